// Two small survival components: the boss's character skin (LoadSkinBossSurvival) and the generator of a
// long strip of stairs, platforms and launch pads (SurvivorMapGeneration). The generator lays everything out
// once, in Awake, and ignores later changes of its fields; a missing template simply leaves its pieces out.

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "duel/map_survival_manager.h"
#include "duel/skinad.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace {

void SetAllActive(const std::vector<engine::Handle<engine::GameObject>>& list, bool on) {
    for (const auto& h : list)
        if (engine::GameObject* go = h.Get()) go->SetActive(on);
}

// Generator tuning, metres along x unless said otherwise.
constexpr float kGroundStep = 17.66f;  // the ground cursor's advance past an empty slot or a stair
constexpr int kGroundGapMin = 30;      // gap after a stair: a whole number of metres in [30, 60)
constexpr int kGroundGapEnd = 60;
constexpr int kUpperGapMin = 30;  // an upper row's advance after a platform: [30, 70)
constexpr int kUpperGapEnd = 70;
constexpr float kPadJitter = 8;        // a pad stands up to this far either side of its stair or platform
constexpr float kPadTurnDegrees = 90;  // pads stand on end (about z)
constexpr float kUpperStartMin = -10;  // upper rows start somewhere in [-10, 17.66]
constexpr float kUpperStartMax = 17.66f;
// A layout takes a few dozen steps; this many means a cursor that cannot move (non-finite or too large for
// a step to change it), so the loop gives up rather than hang the scene load.
constexpr int kMaxSteps = 10000;

// A row still to be laid out: its cursor is a real number short of the end. A NaN or infinite cursor can
// never reach the end, so it counts as finished.
bool RowOpen(float cursor) {
    return std::isfinite(cursor) && cursor < SurvivorMapGeneration::kRowEnd;
}

}  // namespace

// ---- LoadSkinBossSurvival ----

void LoadSkinBossSurvival::LoadSkin(const std::string& id) {
    // Made empty on first use, so a sheet that content has not filled yet reads as all sprites missing.
    const engine::SpriteSheet& atlas = engine::Sprites::Sheet(charAtlas);
    const std::pair<engine::SpriteRenderer*, const char*> parts[] = {
        {sprHead.Get(), "_head"},    {than.Get(), "_body1"},      {than1.Get(), "_body2"},
        {tayphai.Get(), "_hand1"},   {taytrai.Get(), "_hand1"},   {taytrai1.Get(), "_hand2"},
        {tayphai1.Get(), "_hand2"},  {chanphai.Get(), "_foot1"},  {chantrai.Get(), "_foot1"},
        {chanphai1.Get(), "_foot2"}, {chantrai1.Get(), "_foot2"},
    };
    for (const auto& [renderer, suffix] : parts) {
        if (!renderer) continue;
        // A missing part keeps the sprite the boss already wears (the sheet logs the name once) rather
        // than leaving a hole in the body.
        if (const engine::Sprite* s = atlas.GetSprite(id + suffix)) renderer->sprite = s;
    }
    if (engine::GameObject* hair = wonderHair.Get()) hair->SetActive(id == "char_wonderwoman");
}

void LoadSkinBossSurvival::SetupFxHotCharacter(const std::string& id) {
    if (id == "char_goku") {
        SetAllActive(listFxGoku, true);
    } else if (id == "char_luffy") {
        SetAllActive(listFxLuffy, true);
    } else if (id == "char_naruto") {
        SetAllActive(listFxNaruto, true);
    } else {
        SetAllActive(listFxNaruto, false);
        SetAllActive(listFxLuffy, false);
        SetAllActive(listFxGoku, false);
    }
}

// ---- SurvivorMapGeneration ----

void SurvivorMapGeneration::Awake() {
    positionDoc1 = 1.5f;
    TypeObject = 1;
    profond = 6.1f;
    escalierHauteur = 7.67f;
    escalieStablerHauteur = 1.5f;
    separationEntreElement = kGroundStep;
    separationEntreElement1 = engine::Random::Range(kUpperStartMin, kUpperStartMax);
    separationEntreElement2 =
        engine::Random::Range(kUpperStartMin, kUpperStartMax) + separationEntreElement1 / 2;
    separationEntreElement3 =
        engine::Random::Range(kUpperStartMin, kUpperStartMax) + separationEntreElement2 / 2;
    separationHauteurElement1 = 20.6f;
    separationHauteurElement2 = 35.6f;
    separationHauteurElement3 = 50.6f;
    positionfx1 = 15;
    positionfx2 = 30;
    positionfx3 = 45;

    // The ground row ends on an empty slot (TypeObject 2 next), past the end of the strip.
    int steps = 0;
    while ((RowOpen(separationEntreElement) || TypeObject != 2) && steps < kMaxSteps) {
        CreationElement();
        ++steps;
    }
    if (steps == kMaxSteps) engine::log::Error("SurvivorMapGeneration: the ground row did not reach its end");

    // An upper step may pick no row (or a finished one) and place nothing; each draw has a chance of at
    // least 1 in 4 to advance an open row by 30 m or more, so the rows end after a few dozen steps.
    steps = 0;
    while ((RowOpen(separationEntreElement1) || RowOpen(separationEntreElement2) ||
            RowOpen(separationEntreElement3)) &&
           steps < kMaxSteps) {
        CreationElementUpper();
        ++steps;
    }
    if (steps == kMaxSteps)
        engine::log::Error("SurvivorMapGeneration: the upper rows did not reach their end");

    // Body parts, of fighters and enemies alike, active or not, move and turn freely.
    for (skinad* part : engine::FindObjectsOfType<skinad>(true))
        for (engine::Rigidbody2D* rb : part->gameObject().GetComponents<engine::Rigidbody2D>())
            rb->SetConstraints(engine::RigidbodyConstraints2D::None);
}

void SurvivorMapGeneration::CreationElement() {
    switch (TypeObject) {
        case 2:
            Place(EscalierStable.Get(), separationEntreElement, positionDoc1, 0);
            TypeObject = 3;
            if (engine::Random::Range(0, 6) > 0)  // 5 times in 6
                Place(Propulseur.Get(),
                      separationEntreElement + engine::Random::Range(-kPadJitter, kPadJitter),
                      escalierHauteur, kPadTurnDegrees);
            separationEntreElement += kGroundStep;
            break;
        case 3:
            separationEntreElement += static_cast<float>(engine::Random::Range(kGroundGapMin, kGroundGapEnd));
            TypeObject = 1;
            break;
        default:
            // 1, and any value set from outside: an empty slot, so that every step moves the cursor and the
            // cycle 1, 2, 3 starts again rather than stalling on an unknown step.
            TypeObject = 2;
            separationEntreElement += kGroundStep;
            break;
    }
}

void SurvivorMapGeneration::CreationElementUpper() {
    const int r = engine::Random::Range(0, 3);
    TypeObject = engine::Random::Range(0, 4);
    if (TypeObject < 1 || TypeObject > 3) return;  // 0: this step leaves every row as it is
    struct Row {
        float* cursor;
        float platformY, padY;
    };
    const Row rows[] = {
        {&separationEntreElement1, positionfx1, separationHauteurElement1},
        {&separationEntreElement2, positionfx2, separationHauteurElement2},
        {&separationEntreElement3, positionfx3, separationHauteurElement3},
    };
    const Row& row = rows[TypeObject - 1];
    if (!RowOpen(*row.cursor)) return;
    Place(Plateform.Get(), *row.cursor, row.platformY, 0);
    if (r != 1)  // 2 times in 3
        Place(Propulseur.Get(), *row.cursor + engine::Random::Range(-kPadJitter, kPadJitter), row.padY,
              kPadTurnDegrees);
    *row.cursor += static_cast<float>(engine::Random::Range(kUpperGapMin, kUpperGapEnd));
}

void SurvivorMapGeneration::Place(engine::GameObject* templ, float x, float y, float zTurn) {
    if (!templ) return;
    engine::GameObject* copy = engine::InstantiateLike(templ);
    if (!copy) return;  // not built from a prefab: logged by the engine
    copy->transform().SetPosition(engine::Vec3{x, y, profond});
    copy->transform().SetEulerAngles(engine::Vec3{0, 0, zTurn});
}
