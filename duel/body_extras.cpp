/*
 * Drives head facing, a shield bubble, a growth pickup and a simple enemy figure. HeadDirection
 * works out facing afresh each frame, while the others keep flags that decide whether a contact
 * counts: the bubble must have grown, the pickup be armed, the figure not yet be dying. Bubble and
 * figure can be switched off and on again, so OnEnable restores their starting state.
 */
#include "duel/body_extras.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "duel/barre.h"
#include "duel/game_manager.h"
#include "duel/layers.h"
#include "duel/player_direction.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/renderer.h"
#include "engine/ui/joystick.h"

// ---- HeadDirection ----

void HeadDirection::Update() {
    const engine::GameObject* player = posPlayer.Get();
    const engine::GameObject* enemy = posEnemy.Get();
    const float gap =
        player && enemy ? player->transform().position().x - enemy->transform().position().x : 0.0f;
    const float x = joystick ? joystick->RawDirection().x : 0.0f;
    // With the player at x = -3 and the enemy at 2, gap is -5: the player faces right and the
    // enemy left. The stick overrides only the player's side. At gap 0, also used when a fighter
    // is missing, both face left.
    const bool playerFacesLeft = x != 0 ? x < 0 : gap >= 0;
    if (headPlayer) headPlayer->flipX = playerFacesLeft;
    if (dirPet1) dirPet1->transform().SetLocalScale(playerFacesLeft ? dirPetDefault2 : dirPetDefault1);
    const GameManager* gm = GameManager::instance.Get();
    if (gm && gm->Survival) return;
    const bool enemyFacesLeft = gap <= 0;
    if (headEnemy) headEnemy->flipX = enemyFacesLeft;
    if (dirPet2) dirPet2->transform().SetLocalScale(enemyFacesLeft ? dirPetDefault2 : dirPetDefault1);
}

// ---- BouclierAbility ----

void BouclierAbility::Awake() {
    baseSize = transform().localScale().x;
}

void BouclierAbility::ApplyScale() {
    transform().SetLocalScale({size, size, size});
}

void BouclierAbility::OnEnable() {
    size = baseSize;
    ApplyScale();
    attackedShield = false;
    reachMaxSize = false;
}

void BouclierAbility::FixedUpdate() {
    if (size < sizeMax && !attackedShield) {
        size += growFactor;
        ApplyScale();
    }
    // With sizeMax 6 the bubble takes hits once past 5. The flag then holds until the next
    // OnEnable, so a bubble shrunk below 5 still loses 1 per hit.
    if (size > sizeMax / 1.2f) reachMaxSize = true;
}

void BouclierAbility::OnCollisionEnter2D(const engine::Collision2D& c) {
    if (!reachMaxSize || !c.gameObject || !c.gameObject->CompareTag(duel::tag::kWeapon)) return;
    attackedShield = true;
    if (size > 0) {
        // Never below zero: a negative size would mirror the bubble and hand its collider a negative radius.
        size = std::max(size - 1, 0.0f);
        ApplyScale();
    }
}

// ---- ColideResetJump ----

void ColideResetJump::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!mutation) return;
    const int layer = other.gameObject().layer();
    if (layer != duel::kLayerLeftWeapon && layer != duel::kLayerRightBody) return;
    // Disarmed before growing, so a second body part touching the pickup cannot scale the fighter
    // again.
    mutation = false;
    Pikkoran = &other.gameObject();
    Bigger();
}

void ColideResetJump::Bigger() {
    gameObject().SetActive(false);
    engine::GameObject* taker = Pikkoran.Get();
    if (!taker) return;
    // The taker's parent is the fighter's root; a root object taking it grows itself.
    engine::Transform* top = taker->transform().parent() ? taker->transform().parent() : &taker->transform();
    std::vector<engine::Transform*> stack{top};
    while (!stack.empty()) {
        engine::Transform* t = stack.back();
        stack.pop_back();
        const engine::Vec3 s = t->localScale();
        // Local scales multiply down the tree: the top object grows 1.3 times, its child 1.69
        // times in the world.
        t->SetLocalScale({s.x * 1.3f, s.y * 1.3f, s.z});
        for (engine::Transform* ch : t->children()) stack.push_back(ch);
    }
}

// ---- Ai_HP ----

void Ai_HP::Awake() {
    rb = gameObject().GetComponent<engine::Rigidbody2D>();
    Method("fixeJoueur", [this] { fixeJoueur(); });
    InvokeRepeating("fixeJoueur", 0.7f, 0.4f);
}

void Ai_HP::OnEnable() {
    HasTouch = false;
    if (yeuxMort) yeuxMort->SetActive(false);
    if (yeuxNormal) yeuxNormal->SetActive(true);
    if (PlayerDirection* mv = MouvementAi.Get()) {
        mv->SetEnabled(true);
        // Each return of the figure makes it faster, up to 8 m/s.
        if (mv->speed < 7.5f) mv->speed += 0.5f;
    }
}

void Ai_HP::OnDisable() {
    HasTouch = false;
    // The countdown ends at -1; without this reset FixedUpdate would switch a returning figure off
    // again at once.
    time = 3;
}

void Ai_HP::Die() {
    HasTouch = true;
    if (MouvementAi) MouvementAi->SetEnabled(false);
    time = 3;
    if (yeuxMort) yeuxMort->SetActive(true);
}

void Ai_HP::OnCollisionEnter2D(const engine::Collision2D& c) {
    engine::log::Info("AI collision");
    if (!c.gameObject || HasTouch) return;
    if (c.gameObject->CompareTag(duel::tag::kWeapon)) {
        Die();
    } else if (c.gameObject->layer() == duel::kLayerLeftBody) {
        // The bar picks this up on its next step and clamps a negative result to 0; HasTouch
        // limits each figure to one such hit.
        if (JoueurVIe) JoueurVIe->Hp -= 0.15f;
        Die();
    }
}

void Ai_HP::fixeJoueur() {
    if (HasTouch) {
        // From 3 it takes four calls to fall below zero, so at 0.4 s apart the figure vanishes
        // roughly 1.2 to 1.6 s after dying.
        --time;
        return;
    }
    if (!MouvementAi) return;
    const engine::Vec2 d = MouvementAi->direction;
    // A direction of (0, 1) gives 90 degrees, from which the sprite's own offset is taken.
    transform().SetRotation(std::atan2(d.y, d.x) * engine::kRad2Deg - angleRot);
}

void Ai_HP::FixedUpdate() {
    if (time < 0) gameObject().SetActive(false);
}
