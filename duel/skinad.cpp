/*
 * Turns physics contacts on a body part into ghost time, stuns, defeats, touch damage and blasts.
 * OnCollisionEnter2D sorts each contact by layer and tag and starts the ghost and removal
 * counters, which FixedUpdate runs down and acts on. The enabled flag of FollowPlayer1 doubles as
 * the sign that an enemy is still in play: Defeat clears it, and the collision code checks it
 * before a defeat or touch damage. For enemy parts OnDisable puts back the height that OnEnable
 * saved, so the enemy can be used again.
 */
#include "duel/skinad.h"

#include <vector>

#include "duel/balance.h"
#include "duel/barre.h"
#include "duel/duel_context.h"
#include "duel/game_manager.h"
#include "duel/layers.h"
#include "duel/player_direction.h"
#include "duel/survival_hooks.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/physics/effector2d.h"
#include "engine/physics/physics2d.h"
#include "framework/manager.h"

namespace {
constexpr int32_t kRemoveAfterSteps = 25;  // a defeated enemy disappears this many steps after the blow
constexpr float kBlastForce = 1000;        // N, the knock-back effector's force when a blast goes off

// A named object under the same root as `go` (a fighter's own torsos), else anywhere in the scene.
engine::GameObject* FindNear(engine::GameObject& go, const char* name) {
    // Walks the tree depth-first with its own stack, inactive objects included, so a part finds a
    // torso of its own body before a like-named one elsewhere. Only the fallback below can return
    // another body's torso.
    engine::Transform* root = go.transform().root();
    std::vector<engine::Transform*> stack{root};
    while (!stack.empty()) {
        engine::Transform* t = stack.back();
        stack.pop_back();
        if (t->gameObject().name() == name && !t->gameObject().IsDestroyed()) return &t->gameObject();
        for (engine::Transform* ch : t->children()) stack.push_back(ch);
    }
    return engine::FindObject(name);
}

bool ParentNamed(const engine::GameObject& o, const char* name) {
    const engine::Transform* p = o.transform().parent();
    return p && p->gameObject().name() == name;
}
}  // namespace

void skinad::Awake() {
    if (!source)
        if (engine::GameObject* cam = engine::FindObject(duel::name::kMainCamera))
            source = cam->GetComponent<engine::AudioSource>();
    layer = gameObject().layer();
    SkinChoose = GameManager::instance.Get();
    Corps1 = FindNear(gameObject(), Player1 ? duel::name::kRightTorso : duel::name::kLeftTorso);
    Corps2 = FindNear(gameObject(), Player1 ? duel::name::kRightTorso2 : duel::name::kLeftTorso2);
}

void skinad::OnEnable() {
    if (!AiPart) return;
    // OnDisable returns the part to this height, with x and z at 0.
    hauteur = transform().localPosition().y;
    if (engine::GameObject* root = AIParent.Get()) {
        std::vector<engine::Transform*> stack{&root->transform()};
        while (!stack.empty()) {
            engine::Transform* t = stack.back();
            stack.pop_back();
            t->gameObject().SetLayer(duel::kLayerRightBody);
            for (engine::Transform* ch : t->children()) stack.push_back(ch);
        }
    }
}

void skinad::SetEnemyControl(bool on) {
    if (FollowPlayer1) FollowPlayer1->SetEnabled(on);
    if (corpsCode1) corpsCode1->SetEnabled(on);
    if (corpsCode2) corpsCode2->SetEnabled(on);
    if (PiedCode1) PiedCode1->SetEnabled(on);
    if (PiedCode2) PiedCode2->SetEnabled(on);
    if (JambeCode1) JambeCode1->SetEnabled(on);
    if (JambeCode2) JambeCode2->SetEnabled(on);
}

void skinad::OnDisable() {
    if (!AiPart) return;
    // A pooled enemy comes back whole and controlled.
    Desactive = -5;
    // Undoes Defeat; with FollowPlayer1 left disabled, a reused enemy could be neither defeated
    // nor harmful to touch.
    SetEnemyControl(true);
    transform().SetLocalPosition({0, hauteur, 0});
    transform().SetLocalEulerAngles({0, 0, 0});
    if (engine::GameObject* bout = BoutAi.Get()) {
        bout->transform().SetLocalPosition({0, 1.5f, 0});
        bout->transform().SetLocalEulerAngles({0, 0, 0});
    }
}

void skinad::FixedUpdate() {
    // The counter rests at -1, so the layer is restored once, on the step that reaches 0. From
    // rest, four contacts at once give -1 + 80 = 79 and pass kGhostAt, while three give 59 and do
    // not.
    if (invincib >= 0) {
        --invincib;
        if (invincib == 0) {
            const GameManager* gm = SkinChoose.Get();
            // In two-player survival a fighter's part goes to the left body layer whichever side
            // it belongs to. The touch-damage code accepts only that layer, so its right-fighter
            // branch relies on this.
            const bool together = !AiPart && gm && gm->TwoPlayerSurvival;
            gameObject().SetLayer(together ? duel::kLayerLeftBody : layer);
        }
    }
    // Zero or less means no removal is pending; the 25 set by Defeat runs out on the 25th step.
    if (Desactive > 0) {
        --Desactive;
        if (Desactive == 0)
            if (engine::GameObject* all = AIAllBody.Get()) {
                all->SetActive(false);
                // The hook is optional and receives the enemy already switched off.
                if (SurvivalHooks::RemoveAIListCurrentRound) SurvivalHooks::RemoveAIListCurrentRound(*all);
            }
    }
}

void skinad::Stun(float amount) {
    if (AiPart) {
        // An enemy's blow stuns the enemy's own torsos (the names of the fighters' torsos would stun a
        // human instead).
        for (Equilibre* e : {corpsCode1.Get(), corpsCode2.Get()})
            if (e) {
                e->stun += amount;
                equil = e;
            }
        return;
    }
    for (engine::GameObject* torso : {Corps1.Get(), Corps2.Get()})
        if (torso)
            if (Equilibre* e = torso->GetComponent<Equilibre>()) {
                e->stun += amount;
                equil = e;
            }
}

void skinad::Defeat() {
    // Also keeps a second blow during the countdown from restarting it or scoring again.
    SetEnemyControl(false);
    Desactive = kRemoveAfterSteps;
    // Scores only while player one has health left; a BonusScore of 2 gives 3.
    if (barre* bar = JoueurVIe.Get(); bar && bar->Hp > 0) bar->TimeRecord += 1 + BonusScore;
}

void skinad::OnCollisionEnter2D(const engine::Collision2D& c) {
    engine::GameObject* o = c.gameObject;
    if (!o) return;
    const int otherLayer = o->layer();
    if (otherLayer == duel::kLayerLeftBody || otherLayer == duel::kLayerRightBody) {
        invincib += kPerContact;
        if (invincib >= kGhostAt) gameObject().SetLayer(duel::kLayerGhost);
    }
    if (o->CompareTag(duel::tag::kWeapon)) {
        const float r = c.relativeVelocity.Magnitude();
        // A blow at 12 m/s adds 3 * 12 + 100 = 136, and even the slowest adds 100.
        Stun(3 * r + 100);
        // The comparison is strict: at the default ImpactPower a blow of exactly 10 stuns without
        // defeating.
        if (AiPart && r > ImpactPower && FollowPlayer1 && FollowPlayer1->enabled()) Defeat();
    }
    // Tested after Defeat, so the blow that defeats an enemy costs the player no health.
    if (otherLayer != duel::kLayerLeftBody || o->name() == duel::name::kSliceTeleportation || !AiPart ||
        !FollowPlayer1 || !FollowPlayer1->enabled())
        return;
    // A live enemy touching a player.
    if (ParentNamed(*o, duel::name::kLeftFighter)) {
        if (JoueurVIe) JoueurVIe->Hp -= kEnemyTouchDamage;
    } else if (engine::FindObject(duel::name::kRightFighter) && ParentNamed(*o, duel::name::kRightFighter)) {
        if (barre* bar = JoueurVIe2.Get()) {
            const duel::DuelContext ctx = duel::ReadDuelContext();
            // A factor of 2 halves the damage to 0.00469; zero or a negative factor counts as 1,
            // which avoids dividing by zero.
            if (ctx.gameMode == GameMode::Story)
                bar->Hp -= 0.00938f / (ctx.factorHealthStory > 0 ? ctx.factorHealthStory : 1.0f);
            else
                bar->Hp -= kEnemyTouchDamage;
        }
    }
    // The upper bound is excluded, so the draw is 0 to 3 and a blast follows one touch in four.
    randomFrappe = engine::Random::Range(0, 4);
    if (randomFrappe == 2) Blast(c);
}

void skinad::Blast(const engine::Collision2D& c) {
    std::vector<explsionActiveKnockBack*> blasts = engine::FindObjectsOfType<explsionActiveKnockBack>(true);
    engine::GameObject* effector = engine::FindObject(duel::name::kKnockBackEffector);
    for (int i = 0; i < c.contactCount; ++i) {
        const engine::Vec2 at = c.GetContact(i).point;
        for (explsionActiveKnockBack* b : blasts) {
            if (b->gameObject().name() == duel::name::kKnockBackBlast) {
                // Switching off first makes OnEnable run again even when the blast is still active
                // from an earlier contact.
                b->gameObject().SetActive(false);
                b->gameObject().SetActive(true);
                if (effector)
                    if (auto* pe = effector->GetComponent<engine::PointEffector2D>())
                        pe->SetForceMagnitude(kBlastForce);
                // With several contact points the same object is moved each time and ends at the
                // last one.
                b->transform().SetPosition(engine::Vec3(at, 0));
            }
            const int pick = engine::Random::Range(0, 3);
            const engine::AudioClipRef& clip = pick == 0   ? CoupPikkoran1
                                               : pick == 1 ? CoupPikkoran2
                                                           : CoupPikkoran3;
            if (source && clip) source->PlayOneShot(clip);
        }
    }
}

void explsionActiveKnockBack::OnEnable() {
    // Reached again through each off-and-on switch in Blast, so the pusher is on for every new
    // blast.
    if (KnockBack) KnockBack->SetActive(true);
}
