/*
 * Ends a round when a fighter touches a kill zone. Both contact callbacks go to Touch, which lets
 * SurvivalFall handle everything in survival and otherwise asks Judge who won and passes the
 * answer to RoundEnd. RoundEnd shuts every zone in the scene, freezes the heads, counts the
 * victory and starts a countdown that FixedUpdate runs on the touched zone alone. The rating
 * answer comes back through checkTouch, which relies on the joystick handles taken in Awake.
 */
#include "duel/endgame.h"

#include <string>

#include "duel/barre.h"
#include "duel/duel_context.h"
#include "duel/game_manager.h"
#include "duel/layers.h"
#include "duel/player_direction.h"
#include "duel/skinad.h"
#include "duel/survival_hooks.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/store/prefs.h"
#include "framework/manager.h"
#include "framework/utility/fades.h"
#include "services/store/store_page.h"

namespace {
constexpr int32_t kRatingAfterRounds = 9;  // more kill-zone rounds than this since the match start: rating
// Counted in fixed steps: the fades go off 160 steps after the round ends, when the count has come
// down from 200 to 40.
constexpr int32_t kResetSteps = 200;
constexpr int32_t kFadeOffAt = 40;  // the countdown value at which the scene fades are switched off

void Show(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

// Tests every component against the marker type, so any component class that derives from it makes
// the object a boot. Components already destroyed but still listed do not count.
bool CarriesBoot(const engine::GameObject& go) {
    for (const auto& c : go.components())
        if (!c->IsDestroyed() && dynamic_cast<const BootWeaponMarker*>(c.get())) return true;
    return false;
}

void endgame::Awake() {
    GameManag = GameManager::instance.Get();
    // The joystick handles are taken once, before RoundEnd can hide the objects, and checkTouch
    // uses the same handles to show them again.
    EndMessage = engine::FindObject(duel::name::kEndMessage);
    RightJoy = engine::FindObject(duel::name::kRightJoystick);
    LeftJoy = engine::FindObject(duel::name::kLeftJoystick);
    ResolveHeads();
}

void endgame::Start() {
    ResolveHeads();
}

// Fills only the handles that are still empty, so it can be called repeatedly; Awake, Start and
// RoundEnd all do.
void endgame::ResolveHeads() {
    // The arena may be placed before the fighters are built: whatever is missing is looked up again later.
    if (!rbjoueur1)
        if (engine::GameObject* h = engine::FindObject(duel::name::kLeftHead))
            rbjoueur1 = h->GetComponent<engine::Rigidbody2D>();
    if (!rbjoueur2)
        if (engine::GameObject* h = engine::FindObject(duel::name::kRightHead))
            rbjoueur2 = h->GetComponent<engine::Rigidbody2D>();
}

// The side that touches the zone loses. Only reads the object and changes nothing, so the verdict
// depends on its layer, name, components and parent.
KillZoneResult endgame::Judge(const engine::GameObject& o, bool trigger) const {
    const int layer = o.layer();
    // The object with this name shares a body layer, but its touching the zone must not cost the
    // fighter the round.
    const bool slice = o.name() == duel::name::kSliceTeleportation;
    // A boot layer alone is not enough: the object must also carry the marker, or it falls through
    // to the tests below.
    if ((layer == duel::kLayerRightBody && !slice) || (layer == duel::kLayerRightBoot && CarriesBoot(o)))
        return KillZoneResult::PlayerOneWins;
    if ((layer == duel::kLayerLeftBody && !slice) || (layer == duel::kLayerLeftBoot && CarriesBoot(o)))
        return KillZoneResult::OpponentWins;
    // The ghost layer does not tell the sides apart, so the parent's name does. This applies to
    // bomb zones and trigger contacts only; under any other parent the touch means nothing.
    if (trigger && Bomb && layer == duel::kLayerGhost) {
        const engine::Transform* parent = o.transform().parent();
        if (parent && parent->gameObject().name() == duel::name::kLeftFighter)
            return KillZoneResult::OpponentWins;
        if (parent && parent->gameObject().name() == duel::name::kRightFighter)
            return KillZoneResult::PlayerOneWins;
    }
    return KillZoneResult::Nothing;
}

void endgame::OnCollisionEnter2D(const engine::Collision2D& c) {
    if (c.gameObject) Touch(*c.gameObject, false);
}

void endgame::OnTriggerEnter2D(engine::Collider2D& other) {
    Touch(other.gameObject(), true);
}

// Survival has no rounds to end here: the waves go on in one scene. A fallen enemy leaves its round
// (without scoring), so that the round can still be cleared; a fallen player is down, as when the health
// bar empties, which opens the revival offer.
bool endgame::SurvivalFall(const engine::GameObject& o) {
    const GameManager* gm = GameManag.Get() ? GameManag.Get() : GameManager::instance.Get();
    if (!gm || !gm->Survival) return false;
    const engine::Transform* parent = o.transform().parent();
    if (const skinad* part = o.GetComponent<skinad>(); part && part->AiPart) {
        // Several parts of one enemy can touch the zone. The first deactivates the whole enemy,
        // and the activeSelf test keeps the others from removing it from the round again.
        if (engine::GameObject* enemy = part->AIAllBody.Get(); enemy && enemy->activeSelf()) {
            enemy->SetActive(false);
            if (SurvivalHooks::RemoveAIListCurrentRound) SurvivalHooks::RemoveAIListCurrentRound(*enemy);
        }
    } else if (o.layer() == duel::kLayerLeftBody && parent) {
        // Only the health is emptied here; no victory is counted and no collider is switched off.
        if (const PlayerDirection* pd = parent->gameObject().GetComponentInChildren<PlayerDirection>(true))
            if (barre* bar = pd->m_HP.Get()) bar->Hp = 0;
    }
    // True for every object in survival, including those neither branch handled, so Touch goes no
    // further and a round cannot end there.
    return true;
}

void endgame::Touch(const engine::GameObject& o, bool trigger) {
    // Turns away any contact still reported after the round was decided, which would otherwise
    // count a second victory.
    if (STOP || collidersOff_) return;
    if (SurvivalFall(o)) return;
    switch (Judge(o, trigger)) {
        case KillZoneResult::PlayerOneWins:
            RoundEnd(true);
            break;
        case KillZoneResult::OpponentWins:
            RoundEnd(false);
            break;
        case KillZoneResult::Nothing:
            break;
    }
}

void endgame::DisableColliders() {
    // The flag backs up the disabled colliders: Touch checks it, and STOP is set only on the zone
    // that was touched.
    collidersOff_ = true;
    for (engine::Collider2D* c : gameObject().GetComponents<engine::Collider2D>()) c->SetEnabled(false);
}

void endgame::RoundEnd(bool playerOneWins) {
    GameManager* gm = GameManag.Get() ? GameManag.Get() : GameManager::instance.Get();
    // Tested before nombreParty goes up for this round. The count must already be 10, so the
    // joysticks are first hidden at the end of the eleventh round, and only while no rating answer
    // is stored.
    if (gm && gm->nombreParty > kRatingAfterRounds && engine::Prefs::Get().GetInt(kKeyHasRated, 0) == 0) {
        Show(LeftJoy.Get(), false);
        Show(RightJoy.Get(), false);
    }
    // Covers all zones, this one included, so a body that falls on into a second zone cannot
    // decide the round again.
    for (endgame* zone : engine::FindObjectsOfType<endgame>(true)) zone->DisableColliders();
    STOP = true;
    // Last chance to find heads that were built after Start; one still missing is simply not
    // frozen.
    ResolveHeads();
    if (rbjoueur1) rbjoueur1->SetConstraints(engine::RigidbodyConstraints2D::FreezeAll);
    if (rbjoueur2) rbjoueur2->SetConstraints(engine::RigidbodyConstraints2D::FreezeAll);
    timeToReset = kResetSteps;
    if (gm) ++gm->nombreParty;
    // Looked up without creating one: in a scene with no manager the victory is still counted and
    // only the story step is skipped.
    Manager* m = duel::FindManager();
    if (playerOneWins) {
        if (gm) ++gm->GaucheVictory;
        if (m) m->EndStoryMode(true);
    } else {
        if (gm) ++gm->DroiteVictory;
        if (m) m->EndStoryMode(false);
    }
}

void endgame::FixedUpdate() {
    // The countdown comes to rest at 1, so both 0 and 1 mean idle and the fades are switched off
    // once per round end.
    if (timeToReset < 2) return;
    --timeToReset;
    if (timeToReset == kFadeOffAt)
        for (TransisionScene* fade : engine::FindObjectsOfType<TransisionScene>(true))
            fade->gameObject().SetActive(false);
}

void endgame::checkTouch(bool btYes) {
    // Stored before the answer is looked at, so yes and no alike keep RoundEnd from hiding the
    // joysticks for a rating again. Only a no brings them back here.
    engine::Prefs::Get().SetInt(kKeyHasRated, 1);
    if (btYes) {
        services::OpenStorePage();
    } else {
        Show(LeftJoy.Get(), true);
        Show(RightJoy.Get(), true);
    }
}

const char* endgame::GetPackageName() {
    // Points into the identifier string itself: the caller must not free it, and it holds only as
    // long as that string is left unchanged.
    return engine::Application::identifier.c_str();
}
