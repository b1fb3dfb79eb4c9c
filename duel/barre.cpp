/*
 * Treats a fighter's health as a polled value: other code writes Hp directly, and FixedUpdate
 * spots the change against HpMemo, then refreshes labels, score and bar shape. Carried-over health
 * and revivals are applied before the test for an empty bar. An empty bar goes through EmptyBar
 * once, guarded by STOP, to either the duel's end or SurvivalFinish. A revival clears STOP on the
 * bars it finds, so a round can end again.
 */
#include "duel/barre.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "duel/duel_context.h"
#include "duel/endgame.h"
#include "duel/game_manager.h"
#include "duel/gameplay_events.h"
#include "duel/layers.h"
#include "duel/skinad.h"
#include "duel/survival_hooks.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "engine/store/prefs.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input.h"
#include "framework/interface_lookup.h"
#include "framework/manager.h"

namespace {
constexpr int32_t kLabelSteps = 100;  // the labels show this many steps after each change of health
constexpr const char* kMenuScene = "Menu1";

void SetLabelAlpha(engine::SpriteRenderer* r, float a) {
    if (r) r->color.a = a;
}
}  // namespace

void barre::Awake() {
    TimeDisappeair = kLabelSteps;
    OptionPlay = GameManager::instance.Get();
    // Kept because FixedUpdate rewrites the whole scale every step, with Hp as x and this height
    // as y.
    HeightBarre = transform().localScale().y;
    EndMessage = engine::FindObject(duel::name::kEndMessage);
}

void barre::FreezeHead(const char* name) {
    if (engine::GameObject* head = engine::FindObject(name))
        if (auto* rb = head->GetComponent<engine::Rigidbody2D>())
            rb->SetConstraints(engine::RigidbodyConstraints2D::FreezeAll);
}

void barre::DisableKillZones() {
    for (endgame* zone : engine::FindObjectsOfType<endgame>(true)) zone->DisableColliders();
}

void barre::FixedUpdate() {
    if (engine::ActiveScene().name() == kMenuScene) Hp = 1;

    if (Manager* m = duel::FindManager())
        if (m->cacheHpEnemyRevival != 0 && m->gameMode == GameMode::Story && playerOne) {
            // The revived round starts with the opponent's health of the lost round.
            Hp = m->cacheHpEnemyRevival;
            // Cleared at once so the carried health is applied a single time; left set, it would
            // overwrite Hp on every step and undo each hit.
            m->cacheHpEnemyRevival = 0;
        }

    if (RewardDisplay) {
        RewardDisplay = false;
        for (skinad* part : engine::FindObjectsOfType<skinad>(true))
            if (auto* rb = part->gameObject().GetComponent<engine::Rigidbody2D>())
                rb->SetConstraints(engine::RigidbodyConstraints2D::None);
        for (barre* bar : engine::FindObjectsOfType<barre>()) {
            bar->Hp = 0.5f;
            // Deliberately different from Hp: 0.5 against 1 makes the comparison below see a
            // change and show the labels.
            bar->HpMemo = 1;
            bar->STOP = false;
        }
    }

    if (Hp != HpMemo) {
        HpMemo = Hp;
        TimeDisappeair = kLabelSteps;
    }
    if (TimeDisappeair > 0) {
        --TimeDisappeair;
        // The red label's alpha stands for both labels, so colours are written only when
        // visibility flips; without a red label the green one is left alone.
        if (TexteRouge && TexteRouge->color.a < 1) {
            SetLabelAlpha(TexteRouge.Get(), 1);
            SetLabelAlpha(TexteVert.Get(), 1);
        }
    } else if (TexteRouge && TexteRouge->color.a > 0) {
        SetLabelAlpha(TexteRouge.Get(), 0);
        SetLabelAlpha(TexteVert.Get(), 0);
    }

    if (timeToReset > 1) --timeToReset;

    if (Hp <= 0) {
        Hp = 0;
        if (!STOP) EmptyBar();
    }

    if (!SurvivalModeOff && score) score->text = std::to_string(static_cast<long>(std::lround(TimeRecord)));

    // Shifting by half the lost width keeps the left end still for a centred sprite one unit wide:
    // at Hp 0.5 the centre is at -0.25 and the width 0.5, so the end stays at -0.5.
    transform().SetLocalPosition({Hp * 0.5f - 0.5f, 0, 0});
    const engine::Vec3 s = transform().localScale();
    transform().SetLocalScale({Hp, HeightBarre, s.z});

    // The flag makes this a one-time switch: healing back above half does not stop the dripping
    // here.
    if (SurvivalModeOff && !showBloodDripping && Hp < 0.5f) {
        showBloodDripping = true;
        if (bloodDripping) bloodDripping->SetActive(true);
    }
}

// Picks the ending by mode. The two-player survival test comes first, so it wins over
// SurvivalModeOff. Each branch sets STOP, without which FixedUpdate would call this again on every
// step and count the same victory repeatedly.
void barre::EmptyBar() {
    FreezeHead(duel::name::kLeftHead);
    const GameManager* gm = OptionPlay.Get();
    if (gm && gm->TwoPlayerSurvival) {
        FreezeHead(duel::name::kRightHead);
        STOP = true;
        // Enemies defeated score on player one's bar only: the run's score is the team's, whichever bar
        // emptied (player two's own bar would report 0).
        SurvivalFinish(TimeRecord + (AutreJoueurVie ? AutreJoueurVie->TimeRecord : 0.0f));
    } else if (SurvivalModeOff) {
        FreezeHead(duel::name::kRightHead);
        DisableKillZones();
        timeToReset = 200;
        Manager* m = duel::FindManager();
        // The bar marked playerOne belongs to the opponent, so its emptying adds to GaucheVictory
        // and passes true to the manager.
        if (playerOne) {
            if (GameManager* carrier = GameManager::instance.Get()) ++carrier->GaucheVictory;
            if (m) m->EndStoryMode(true);
        } else {
            if (GameManager* carrier = GameManager::instance.Get()) ++carrier->DroiteVictory;
            if (m) m->EndStoryMode(false);
        }
        STOP = true;
    } else {
        STOP = true;
        timeToReset = 0;
        SurvivalFinish(TimeRecord);
    }
}

bool barre::RecordSurvivalScore(float s) {
    engine::Prefs& prefs = engine::Prefs::Get();
    // A tie is no new best, and neither is 0 on a first run, since a missing key reads as 0.
    if (!(s > prefs.GetFloat(kKeyHighScore, 0))) return false;
    prefs.SetFloat(kKeyHighScore, s);
    // The stored best keeps its fraction while the posted score drops it: 12.9 is posted as 12.
    if (SurvivalHooks::PostPlayerScore) SurvivalHooks::PostPlayerScore(static_cast<int32_t>(s));
    return true;
}

void barre::SurvivalFinish(float s) {
    RecordSurvivalScore(s);
    if (duel::GamePlayEvents* ui = InterfaceLookup<duel::GamePlayEvents>::Find())
        StartCoroutine(ui->ShowCountDownSurvival(static_cast<int32_t>(s)));
    else
        engine::log::Warn("survival end: no in-game interface in \"" + engine::ActiveScene().name() +
                          "\"; no revival offer");
    if (SurvivalHooks::RemoveAllListCurrentAI) SurvivalHooks::RemoveAllListCurrentAI();
}

void barre::Update() {
    // Touches are read once a frame (a physics step may run zero or two times in a frame).
    if (Hp > 0) return;
    for (const engine::PointerState& p : engine::InputState::Current().pointers())
        if (p.pressed) finPartie(engine::Vec3(p.position, 0));
}

void barre::finPartie(engine::Vec3 pos) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const engine::Vec3 world = cam->ScreenToWorldPoint(pos);
    engine::Collider2D* hit = engine::Physics2D::OverlapPoint(world.xy(), engine::kAllLayers);
    if (hit && hit->gameObject().name() == duel::name::kReplaySurvival)
        engine::LoadScene(engine::ActiveScene().name());
}

void barre::CallEffectBlood(engine::Vec2 pos) {
    const size_t count = std::min<size_t>(effectBlood.size(), 2);
    if (count == 0) return;
    engine::ParticleSystem* fx =
        effectBlood[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(count)))].Get();
    if (!fx) return;
    const float z = fx->transform().position().z;
    fx->transform().SetPosition(engine::Vec3(pos, z));
    fx->gameObject().SetActive(true);
    fx->Play();
}

void barre::Healing(float heal) {
    // An empty bar must stay empty: its end is already handled and the head frozen, so added
    // health would not resume the round. Otherwise the labels are shown even when a full bar gains
    // nothing.
    if (Hp <= 0) return;
    TimeDisappeair = kLabelSteps;
    Hp = std::min(Hp + heal, 1.0f);
}
