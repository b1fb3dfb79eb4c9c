// The heavy weapons in the sandbox duel, built from their own templates at duel start: the lance's thrust
// strokes on its handle joint and its ready gem, the buster sword's shockwave and ram, the staff's growth and
// stiff arm, the shield's two modes and the stiff arm leaving a freeze of the round alone.

#include "arsenal/heavy_weapons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "arsenal/weapon_row.h"
#include "content/prefab_fighter.h"
#include "content/prefab_weapons.h"
#include "content/weapon_table.h"
#include "duel/weapon_activation.h"
#include "engine/audio/audio.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "engine/store/files.h"
#include "engine/ui/joystick.h"
#include "tests/duel/duel_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec2;

constexpr const char* kScene = "HeavySandbox";

class HeavyDuel : public duel_test::DuelScene {
protected:
    void SetUp() override {
        DuelScene::SetUp();
        for (auto& [name, build] : content::WeaponPrefabs()) engine_->RegisterPrefab(name, build);
        engine_->RegisterScene(kScene, [](engine::Scene& s) {
            content::BuildDuelSandboxScene(s);
            s.CreateObject("weaponChoose")->AddComponent<weaponChoose>();
        });
    }

    // A round with weapon `left` on the left fighter and `right` on the right one, both sides human unless
    // `computers`; stepped once so the weapons have started.
    void Round(int left, int right, bool computers = false) {
        PlayerDirection::AiForPlayerOne = computers;
        if (!carrier_) {
            carrier_ = AddCarrier(5, computers);
            AddManager(GameMode::TwoPlayer);
        }
        // Both ids as given; with one player the right side is the computer.
        Manager::Instance().gameMode = GameMode::TwoPlayer;
        carrier_->OnePlayer = computers;
        carrier_->weaponB = left;
        carrier_->weaponR = right;
        engine_->LoadScene(kScene);
        leftHand = Object("bout")->GetComponent<PlayerDirection>();
        rightHand = Object("bout2")->GetComponent<PlayerDirection>();
        leftBar = Object("BarreGauche")->GetComponent<barre>();
        rightBar = Object("BarreDroite")->GetComponent<barre>();
        Step();
    }

    template <class W>
    W* Weapon(int id, bool right) {
        GameObject* go = Object(WeaponNames(content::FindWeaponEntry(id)->row, right).main);
        return go ? go->GetComponent<W>() : nullptr;
    }
    static engine::Joystick* Stick(bool right) {
        return Object(right ? "Right Joystick" : "Left Joystick")->GetComponent<engine::Joystick>();
    }
    static bool Frozen(const engine::Handle<GameObject>& part) {
        return part && part->GetComponent<engine::Rigidbody2D>()->freezeRotation();
    }
    static bool ArmFrozen(const StiffArmWeapon& w) {
        return Frozen(w.Bras) && Frozen(w.avantBras) && Frozen(w.Corps);
    }
    static bool ArmFree(const StiffArmWeapon& w) {
        return !Frozen(w.Bras) && !Frozen(w.avantBras) && !Frozen(w.Corps);
    }

    GameManager* carrier_ = nullptr;
};

// ---- every id ----

TEST_F(HeavyDuel, BothLanceIdsFightWithTheLanceItself) {
    Round(41, 20);
    EXPECT_NE(Weapon<Lance>(41, false), nullptr);
    EXPECT_NE(Weapon<Lance>(20, true), nullptr);
}

// ---- the lance ----

TEST_F(HeavyDuel, LanceStrokesOutAndBackUntilCooldown130ThenTheGripJumpsHome) {
    Round(20, 1);
    Lance* lance = Weapon<Lance>(20, false);
    ASSERT_NE(lance, nullptr);
    const float s = lance->NewAnchorSpeed;
    ASSERT_GT(s, 0);
    EXPECT_NEAR(lance->JointManche->anchor().y, Lance::kStrokeBack, 1e-4f);
    const Vec2 hand = Body("bout")->position();
    const float restReach = (lance->rb->position() - hand).Magnitude();

    const uint64_t voices = engine::Audio::VoicesStarted();
    lance->DoAttack();
    EXPECT_TRUE(lance->rb->freezeRotation());
    EXPECT_EQ(lance->ImageIsReady->color, engine::Color::White());
    float y = lance->JointManche->anchor().y;
    bool out = true, wasOut = false;
    int outStrokes = 0, turns = 0;
    float farthest = 0, maxReach = 0;
    for (int step = 1; step <= 69; ++step) {  // Cooldown 199 down to 131
        Step();
        const float next = lance->JointManche->anchor().y;
        const bool goingOut = next > y;
        if (goingOut && !wasOut) ++outStrokes;
        wasOut = goingOut;
        EXPECT_NEAR(next - y, out ? s : -s / Lance::kBackSlower, 1e-4f) << step;
        farthest = std::max(farthest, next);
        // The stroke turns on the step after the grip passes either end.
        if (out ? next > Lance::kStrokeOut : next < Lance::kStrokeBack) {
            out = !out;
            ++turns;
        }
        y = next;
        maxReach = std::max(maxReach, (lance->rb->position() - Body("bout")->position()).Magnitude());
        ASSERT_TRUE(lance->rb->freezeRotation()) << step;
    }
    EXPECT_GT(farthest, Lance::kStrokeOut);
    EXPECT_LE(farthest, Lance::kStrokeOut + s + 1e-4f);
    EXPECT_GE(turns, 2);
    // The point really went out: the lance slid along the held grip.
    EXPECT_GT(maxReach - restReach, 0.4f);
    // One thrust sound per outward stroke, not one per special.
    EXPECT_GE(outStrokes, 2);
    EXPECT_EQ(engine::Audio::VoicesStarted() - voices, static_cast<uint64_t>(outStrokes));
    // Cooldown 130: wherever the stroke was, the grip goes home and the lance turns again.
    Step();
    EXPECT_EQ(lance->Cooldown, Lance::kThrustEndsAt);
    EXPECT_FLOAT_EQ(lance->JointManche->anchor().y, Lance::kStrokeBack);
    EXPECT_FALSE(lance->rb->freezeRotation());
    const float parked = lance->JointManche->anchor().y;
    Step(50);
    EXPECT_FLOAT_EQ(lance->JointManche->anchor().y, parked);
    EXPECT_EQ(lance->ImageIsReady->color, engine::Color::White());
}

// Regression: each anchor move used to re-form the hinge where the lance already was, so the grip worked
// loose and after a few specials the lance floated metres from the hand.
TEST_F(HeavyDuel, LanceGripStaysInTheHandThroughRepeatedThrusts) {
    Round(20, 1);
    Lance* lance = Weapon<Lance>(20, false);
    ASSERT_NE(lance, nullptr);
    const engine::Rigidbody2D* hand = Body("bout");
    const Vec2 handPoint = lance->JointManche->connectedAnchor();
    float worst = 0;
    for (int special = 0; special < 4; ++special) {
        lance->DoAttack();
        for (int step = 0; step < 200; ++step) {  // a whole rest, thrusting for the first 70 steps
            Step();
            const Vec2 grip = lance->transform().TransformPoint(lance->JointManche->anchor());
            worst = std::max(worst, (grip - hand->position()).Magnitude());
        }
    }
    // The hand keeps its point of the grip, and the lance's grip stays on it.
    EXPECT_EQ(lance->JointManche->connectedAnchor(), handPoint);
    EXPECT_LT(worst, 0.3f);  // the hinge gives a little under the thrust; loose, it was about 2 m
}

TEST_F(HeavyDuel, LanceGemShowsEachSidesReadyColourAndWhiteUntilReadyAgain) {
    Round(20, 41);
    struct Case {
        bool right;
        engine::Color ready;
    };
    for (const Case& c : {Case{false, Lance::kReadyBlue}, Case{true, Lance::kReadyYellow}}) {
        Lance* lance = Weapon<Lance>(c.right ? 41 : 20, c.right);
        ASSERT_NE(lance, nullptr);
        EXPECT_EQ(lance->IsBlue, !c.right);
        EXPECT_EQ(lance->ImageIsReady->color, c.ready) << c.right;
        lance->DoAttack();
    }
    Step(199);  // Cooldown 1
    EXPECT_EQ(Weapon<Lance>(20, false)->ImageIsReady->color, engine::Color::White());
    Step();
    EXPECT_EQ(Weapon<Lance>(20, false)->ImageIsReady->color, Lance::kReadyBlue);
    EXPECT_EQ(Weapon<Lance>(41, true)->ImageIsReady->color, Lance::kReadyYellow);
}

TEST_F(HeavyDuel, LanceFlickFiresInlineOnlyAfterTheArmingStepsUnderOneHandControl) {
    Round(20, 1);
    Lance* lance = Weapon<Lance>(20, false);
    engine::Joystick* stick = Stick(false);
    stick->SetOverride({1, 0}, true);
    Step(50);
    stick->SetOverride({0, 0}, false);
    Step();
    EXPECT_LT(lance->Cooldown, 0);  // inside the round's first 100 steps nothing arms
    stick->SetOverride({1, 0}, true);
    Step(60);
    EXPECT_EQ(lance->YoyoPower, (Vec2{1, 0}));
    stick->SetOverride({0, 0}, false);
    Step();
    EXPECT_EQ(lance->Cooldown, HeavyWeapon::kSpecialSteps);
    EXPECT_FALSE(lance->directionChosen);
    EXPECT_TRUE(lance->rb->freezeRotation());
    // During the special the thrust direction holds even when the stick turns.
    stick->SetOverride({0, 1}, true);
    Step(10);
    EXPECT_EQ(lance->YoyoPower, (Vec2{1, 0}));
    EXPECT_EQ(lance->YoyoMoove, (Vec2{0, 1}));
}

// ---- the buster sword ----

TEST_F(HeavyDuel, BusterSwordThrowsItsShockwaveOffTheBladeInBothModes) {
    for (int mode : {0, 1}) {
        Round(37, 1);
        BusterSword* sword = Weapon<BusterSword>(37, false);
        ASSERT_NE(sword, nullptr);
        sword->Power = mode;
        GameObject* wave = sword->Shockwave.Get();
        const Vec2 edge = -sword->transform().up();  // the weapon's own -y
        sword->DoAttack();
        EXPECT_TRUE(wave->activeSelf()) << mode;
        EXPECT_NEAR((wave->transform().position().xy() - sword->transform().position().xy()).Magnitude(), 0,
                    1e-4f);
        Step();
        const Vec2 v = wave->GetComponent<engine::Rigidbody2D>()->velocity();
        const float mass = wave->GetComponent<engine::Rigidbody2D>()->mass();
        EXPECT_GT(Vec2::Dot(v.Normalized(), edge), 0.95f) << mode;
        EXPECT_NEAR(v.Magnitude(), RamWeapon::kShockwaveImpulse.y / mass, 1.0f) << mode;
        // It switches itself off.
        Step(600);
        EXPECT_FALSE(wave->activeSelf()) << mode;
    }
}

TEST_F(HeavyDuel, BusterSwordRamsStifflyForFortyNineStepsAfterAButtonSpecialInModeZeroOnly) {
    for (int mode : {0, 1}) {
        Round(37, 1);
        BusterSword* sword = Weapon<BusterSword>(37, false);
        sword->Power = mode;
        sword->YoyoPower = {1, 0};
        const Vec2 start = sword->rb->position();
        sword->DoAttack();
        for (int step = 1; step <= 49; ++step) {
            Step();
            ASSERT_EQ(ArmFrozen(*sword), mode == 0) << mode << " step " << step;
            ASSERT_EQ(sword->rb->freezeRotation(), mode == 0) << mode << " step " << step;
        }
        const float travelled = Vec2::Dot(sword->rb->position() - start, Vec2{1, 0});
        if (mode == 0) {
            EXPECT_GT(travelled, 3.0f);  // 0.8 m a step asked, against the fighter it drags along
        } else {
            EXPECT_LT(travelled, 1.5f);
        }
        Step();
        EXPECT_TRUE(ArmFree(*sword)) << mode;
        EXPECT_FALSE(sword->rb->freezeRotation()) << mode;
    }
}

TEST_F(HeavyDuel, RamWithoutAnyAimFollowsTheWeaponsFacingOnTheLeftAndStaysPutOnTheRight) {
    Round(37, 37);
    BusterSword* left = Weapon<BusterSword>(37, false);
    BusterSword* right = Weapon<BusterSword>(37, true);
    for (BusterSword* w : {left, right}) {
        w->Power = 0;
        ASSERT_EQ(w->YoyoPower, (Vec2{0, 0}));
    }
    const Vec2 rightStart = right->rb->position();
    const Vec2 facing = left->FallbackDirection();
    left->DoAttack();
    right->DoAttack();
    Step();
    EXPECT_NEAR(left->YoyoPower.x, facing.x, 1e-4f);
    EXPECT_NEAR(left->YoyoPower.y, facing.y, 1e-4f);
    EXPECT_NEAR(left->YoyoPower.Magnitude(), 1, 1e-4f);
    EXPECT_EQ(right->YoyoPower, (Vec2{0, 0}));
    Step(20);
    EXPECT_EQ(right->YoyoPower, (Vec2{0, 0}));
    // Held still by its own ram (a move to where it is), the right sword hardly drifts.
    EXPECT_LT((right->rb->position() - rightStart).Magnitude(), 0.5f);
}

TEST_F(HeavyDuel, ModeIsRedrawnWhenTheCooldownReachesZeroAndIsAlwaysZeroOrOne) {
    Round(37, 22);
    std::set<int> seen;
    for (int i = 0; i < 40; ++i) {
        for (bool right : {false, true}) {
            RamWeapon* w = right ? static_cast<RamWeapon*>(Weapon<Bouclier>(22, true))
                                 : static_cast<RamWeapon*>(Weapon<BusterSword>(37, false));
            w->Cooldown = 1;
            w->Power = 7;  // a value only the draw can replace
        }
        Step();
        seen.insert(Weapon<BusterSword>(37, false)->Power);
        seen.insert(Weapon<Bouclier>(22, true)->Power);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1}));
    // Outside Cooldown 0 the mode stays.
    Weapon<BusterSword>(37, false)->Cooldown = 50;
    Weapon<BusterSword>(37, false)->Power = 1;
    Step(20);
    EXPECT_EQ(Weapon<BusterSword>(37, false)->Power, 1);
}

// ---- the staff ----

TEST_F(HeavyDuel, StaffGrowsForEightyStepsAndStiffensTheArmForTheFirstFifty) {
    Round(36, 1);
    GayNhuY* staff = Weapon<GayNhuY>(36, false);
    ASSERT_NE(staff, nullptr);
    const float rest = staff->transform().localScale().x;
    staff->DoAttack();
    EXPECT_FLOAT_EQ(staff->transform().localScale().x, rest * GayNhuY::kGrowth);
    EXPECT_TRUE(staff->Grown());
    for (int step = 1; step <= 79; ++step) {
        Step();
        ASSERT_FLOAT_EQ(staff->transform().localScale().x, rest * GayNhuY::kGrowth) << step;
        ASSERT_EQ(ArmFrozen(*staff), step <= 49) << step;
        ASSERT_TRUE(step <= 49 || ArmFree(*staff)) << step;
        ASSERT_FALSE(staff->rb->freezeRotation()) << step;  // the staff itself keeps turning
    }
    Step();  // Cooldown 120
    EXPECT_FLOAT_EQ(staff->transform().localScale().x, rest);
    EXPECT_FALSE(staff->Grown());
}

TEST_F(HeavyDuel, StaffSpecialInItsShrinkingStepOrWhileGrownGrowsItOnlyOnce) {
    Round(36, 1);
    GameParameter::controllVersion = ControllVersion::OneHand;
    GayNhuY* staff = Weapon<GayNhuY>(36, false);
    const float rest = staff->transform().localScale().x;
    staff->DoAttack();
    staff->DoAttack();  // the button is not gated: a second press while grown
    EXPECT_FLOAT_EQ(staff->transform().localScale().x, rest * GayNhuY::kGrowth);
    staff->Cooldown = GayNhuY::kShrinksAt + 1;
    staff->directionChosen = true;  // a flick completed: fires inline in the step Cooldown reaches 120
    Step();
    EXPECT_EQ(staff->Cooldown, HeavyWeapon::kSpecialSteps);
    EXPECT_FLOAT_EQ(staff->transform().localScale().x, rest * GayNhuY::kGrowth);
    Step(80);
    EXPECT_FLOAT_EQ(staff->transform().localScale().x, rest);
}

// ---- the shield ----

TEST_F(HeavyDuel, ShieldModeOneOnlyThrowsAShockwaveAlongItsFace) {
    Round(22, 1);
    Bouclier* shield = Weapon<Bouclier>(22, false);
    ASSERT_NE(shield, nullptr);
    shield->Power = 1;
    const float scale = shield->transform().localScale().x;
    const float drag = shield->rb->drag();
    const Vec2 face = shield->transform().right();
    shield->DoAttack();
    EXPECT_TRUE(shield->Shockwave->activeSelf());
    EXPECT_EQ(shield->Cooldown, HeavyWeapon::kSpecialSteps);
    Step();
    EXPECT_GT(
        Vec2::Dot(shield->Shockwave->GetComponent<engine::Rigidbody2D>()->velocity().Normalized(), face),
        0.95f);
    for (int step = 0; step < 100; ++step) {
        ASSERT_FLOAT_EQ(shield->transform().localScale().x, scale);
        ASSERT_FLOAT_EQ(shield->rb->drag(), drag);
        ASSERT_TRUE(ArmFree(*shield)) << step;
        ASSERT_FALSE(shield->rb->freezeRotation());
        Step();
    }
}

TEST_F(HeavyDuel, ShieldModeZeroTurnsGiantAndImmovableForEightyStepsRammingForFifty) {
    Round(22, 1);
    Bouclier* shield = Weapon<Bouclier>(22, false);
    shield->Power = 0;
    const float scale = shield->transform().localScale().x;
    const float drag = shield->rb->drag();
    const Vec2 start = shield->rb->position();
    shield->DoAttack();
    shield->DoAttack();  // pressed twice: still 1.7 times, not 1.7 squared
    EXPECT_FALSE(shield->Shockwave->activeSelf());
    EXPECT_FLOAT_EQ(shield->transform().localScale().x, scale * Bouclier::kGrowth);
    EXPECT_FLOAT_EQ(shield->rb->drag(), Bouclier::kGiantDrag);
    EXPECT_EQ(shield->yoyoPower, Bouclier::kGiantSteps);
    for (int step = 1; step <= 79; ++step) {
        Step();
        ASSERT_TRUE(shield->Giant()) << step;
        ASSERT_EQ(ArmFrozen(*shield), step <= 49) << step;
        ASSERT_EQ(shield->rb->freezeRotation(), step <= 49) << step;
    }
    // No aim was given: the left shield rammed along its own face.
    EXPECT_GT(Vec2::Dot(shield->rb->position() - start, shield->FallbackDirection()), 2.0f);
    Step();  // Cooldown 120
    EXPECT_FALSE(shield->Giant());
    EXPECT_FLOAT_EQ(shield->transform().localScale().x, scale);
    EXPECT_FLOAT_EQ(shield->rb->drag(), drag);
    EXPECT_FALSE(shield->Shockwave->activeSelf());
}

// ---- the stiff arm and the round ----

// A torso frozen by the round (the countdown freezes it whole) stays frozen: the stiff arm releases only
// what it froze itself, however often its release runs.
TEST_F(HeavyDuel, StiffArmNeverLiftsAFreezeTheRoundSetOnTheFighter) {
    for (int id : {22, 36, 37}) {
        Round(id, 1);
        auto* w = Object(WeaponNames(content::FindWeaponEntry(id)->row, false).main)
                      ->GetComponent<StiffArmWeapon>();
        ASSERT_NE(w, nullptr);
        if (auto* ram = dynamic_cast<RamWeapon*>(w)) ram->Power = 0;
        auto* torso = w->Corps->GetComponent<engine::Rigidbody2D>();
        torso->SetConstraints(engine::RigidbodyConstraints2D::FreezeAll);
        Step(5);  // yoyoPower is below 0: the release runs every step
        EXPECT_EQ(torso->constraints(), engine::RigidbodyConstraints2D::FreezeAll) << id;
        w->DoAttack();
        Step(120);
        EXPECT_EQ(torso->constraints(), engine::RigidbodyConstraints2D::FreezeAll) << id;
        EXPECT_TRUE(ArmFree(*w) || Frozen(w->Corps)) << id;
        EXPECT_FALSE(Frozen(w->Bras)) << id;
    }
}

// ---- tunables ----

TEST(HeavyTuning, DamagedEntriesKeepTheirDefaults) {
    std::vector<std::string> problems;
    HeavyTuning t =
        kHeavyTuningFile.Parse(R"({"lance": {"anchorSpeed": {"value": "fast"}}, "staff": 3})", &problems);
    EXPECT_FLOAT_EQ(t.lanceAnchorSpeed, HeavyTuning{}.lanceAnchorSpeed);
    EXPECT_FLOAT_EQ(t.staffLength, HeavyTuning{}.staffLength);
    EXPECT_FALSE(problems.empty());
}

}  // namespace
