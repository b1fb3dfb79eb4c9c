// The gauge melee weapons in the duel sandbox, built from their own templates by the weapon activation: the
// sword, the hammer, the chainsaw and the fire blade with its twin. The left fighter is steered by its
// stick; the right one is a second human who never touches its stick, unless a case hands both sides to the
// computer.

#include "arsenal/gauge_melee.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "arsenal/weapon_row.h"
#include "content/prefab_fighter.h"
#include "content/weapon_table.h"
#include "duel/balance.h"
#include "duel/game_manager.h"
#include "duel/player_direction.h"
#include "duel/weapon_activation.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics.h"
#include "engine/store/files.h"
#include "engine/ui/joystick.h"
#include "framework/game_parameter.h"
#include "framework/manager.h"
#include "tests/arsenal/weapon_sandbox_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec2;

// Steps from the round's start until the repeating fill has filled the gauge (ten calls: 0.7 s + 9 x 0.4 s
// = 4.3 s = 215 steps), with a few steps to spare.
constexpr int kStepsToFullGauge = 225;

class GaugeMelee : public test::WeaponSandboxTest {
protected:
    // A round of `left` against `right`; `computers` hands both sides to the computer.
    weaponChoose* Round(int left, int right, bool computers = false) {
        Manager::Instance().gameMode = GameMode::TwoPlayer;
        GameManager& carrier = *GameManager::instance;
        carrier.OnePlayer = computers;
        carrier.weaponB = left;
        carrier.weaponR = right;
        PlayerDirection::AiForPlayerOne = computers;
        Engine().LoadScene("WeaponSandbox");
        Step(1);
        choose_ = engine::FindObjectOfType<weaponChoose>();
        stick_ = engine::Joystick::Find(engine::Joystick::Side::Left);
        return choose_;
    }
    template <class W>
    W* Left() const {
        return choose_ && choose_->leftMain ? choose_->leftMain->GetComponent<W>() : nullptr;
    }
    void Push(Vec2 dir) { stick_->SetOverride(dir, true); }
    void LetGo() { stick_->SetOverride({}, false); }
    // Pushes the stick for a few steps and lets it go: one flick.
    void Flick(Vec2 dir) {
        Push(dir);
        Step(3);
        LetGo();
        Step(1);
    }
    static Vec2 Position(const WeaponFrame& w) { return w.transform().position().xy(); }

    weaponChoose* choose_ = nullptr;
    engine::Joystick* stick_ = nullptr;
};

// ---- the gauge ----

TEST_F(GaugeMelee, GaugeFillsByTheRepeatingCallAndHoldsAtFull) {
    Round(1, 1);
    Sword* sword = Left<Sword>();
    ASSERT_NE(sword, nullptr);
    // The calls alone: ready (-3.5) at the tenth, held at -3.4 from the eleventh.
    Sword& s = *sword;
    const float start = s.Propulsion;
    EXPECT_FLOAT_EQ(start, 0);
    for (int call = 1; call <= 9; ++call) s.recupstate();
    EXPECT_GT(s.Propulsion, GaugeWeapon::kGaugeFull);
    s.recupstate();
    EXPECT_NEAR(s.Propulsion, -3.5f, 1e-4f);
    s.recupstate();
    EXPECT_FLOAT_EQ(s.Propulsion, -3.4f);
    s.recupstate();
    EXPECT_FLOAT_EQ(s.Propulsion, -3.4f);

    // And in time, from a fresh round: 0.7 s to the first call, then one every 0.4 s (20 steps).
    Round(1, 1);
    sword = Left<Sword>();
    Step(30);
    EXPECT_FLOAT_EQ(sword->Propulsion, 0);
    Step(10);  // 0.8 s: the first call
    EXPECT_NEAR(sword->Propulsion, -0.35f, 1e-4f);
    Step(20);
    EXPECT_NEAR(sword->Propulsion, -0.7f, 1e-4f);
    Step(kStepsToFullGauge - 61);
    EXPECT_LE(sword->Propulsion, GaugeWeapon::kGaugeFull);
}

TEST_F(GaugeMelee, PressBeforeTheGaugeIsFullIsDroppedNotQueued) {
    Round(1, 1);
    Sword* sword = Left<Sword>();
    ASSERT_NE(sword, nullptr);
    Step(120);  // armed (past 100 steps) but the gauge is far from full
    ASSERT_GT(sword->Propulsion, GaugeWeapon::kGaugeFull);
    Flick({1, 0});
    EXPECT_FALSE(sword->directionChosen);
    EXPECT_FALSE(sword->Dashing());
    sword->DoAttack();
    EXPECT_FALSE(sword->Dashing());
    // Nothing waits for the gauge: once it is full, no dash starts by itself.
    Step(kStepsToFullGauge - 120);
    ASSERT_LE(sword->Propulsion, GaugeWeapon::kGaugeFull);
    Step(5);
    EXPECT_FALSE(sword->Dashing());
    EXPECT_FALSE(sword->skillEffect->activeSelf());
}

TEST_F(GaugeMelee, FullGaugeInTheFirstHundredStepsStillFiresNothing) {
    Round(1, 1);
    Sword* sword = Left<Sword>();
    sword->Propulsion = GaugeWeapon::kGaugeFull;
    sword->DoAttack();
    EXPECT_FALSE(sword->Dashing());
    // The arming count goes up after the flick test, so a pushed stick arms one step after the count
    // passes 100.
    Push({1, 0});
    while (sword->timeFirsAtt < 100) {
        ASSERT_FALSE(sword->PowerhitReady);
        Step(1);
    }
    Step(1);
    EXPECT_EQ(sword->timeFirsAtt, 101);
    EXPECT_FALSE(sword->PowerhitReady);
    Step(1);
    EXPECT_TRUE(sword->PowerhitReady);
}

// ---- the dash ----

TEST_F(GaugeMelee, SwordFlickDashesAlongTheLastAimWithTheStickIgnoredAndEndsWhenTheGaugeIsSpent) {
    Round(1, 1);
    Sword* sword = Left<Sword>();
    ASSERT_NE(sword, nullptr);
    Step(kStepsToFullGauge);
    ASSERT_LE(sword->Propulsion, GaugeWeapon::kGaugeFull);
    Flick({1, 0});
    ASSERT_TRUE(sword->Dashing());
    EXPECT_EQ(sword->RecupHit, GaugeWeapon::kDashSteps);
    EXPECT_TRUE(sword->skillEffect->activeSelf());
    EXPECT_EQ(sword->Powerhit, (Vec2{2, 0}));
    const Vec2 from = Position(*sword);
    // The stick pulled the other way changes nothing in the first 70 steps; the legs lean along the dash.
    Push({-1, 0});
    int steps = 0;
    while (sword->Dashing() && steps < 120) {
        Step(1);
        ++steps;
        if (sword->RecupHit >= GaugeWeapon::kStickIgnoredFrom) {
            ASSERT_EQ(sword->Powerhit, (Vec2{2, 0})) << steps;
            ASSERT_EQ(sword->Jambecode1->WeaponMoove, (Vec2{2, 0})) << steps;
        }
    }
    // From full the gauge is spent after about 65 steps (+0.07 a step against -0.35 every 20).
    EXPECT_GE(steps, 55);
    EXPECT_LE(steps, 75);
    EXPECT_FLOAT_EQ(sword->Propulsion, 0);
    EXPECT_FALSE(sword->skillEffect->activeSelf());
    EXPECT_GT(Position(*sword).x - from.x, 1);
    // The sword keeps leaning along the stick after its dash.
    Step(2);
    EXPECT_EQ(sword->Jambecode1->WeaponMoove, (Vec2{-2, 0}));
}

TEST_F(GaugeMelee, HalfPushedStickDashesSlowerThanOnePushedToTheRim) {
    float travelled[2] = {};
    const float pushes[2] = {1, 0.5f};
    for (int i = 0; i < 2; ++i) {
        Round(1, 1);
        Sword* sword = Left<Sword>();
        Step(kStepsToFullGauge);
        Flick({pushes[i], 0});
        ASSERT_TRUE(sword->Dashing());
        EXPECT_NEAR(sword->Powerhit.x, 2 * pushes[i], 1e-4f);
        const Vec2 from = Position(*sword);
        for (int step = 0; step < 120 && sword->Dashing(); ++step) Step(1);
        travelled[i] = Position(*sword).x - from.x;
    }
    EXPECT_GT(travelled[1], 0);
    EXPECT_GT(travelled[0], travelled[1] * 1.3f);
}

TEST_F(GaugeMelee, TwoHandFlickWaitsForTheButtonWhichDashes) {
    GameParameter::controllVersion = ControllVersion::TwoHand;
    Round(1, 1);
    Sword* sword = Left<Sword>();
    Step(kStepsToFullGauge);
    Flick({0, 1});
    EXPECT_TRUE(sword->directionChosen);
    EXPECT_FALSE(sword->Dashing());
    sword->DoAttack();
    EXPECT_TRUE(sword->Dashing());
    EXPECT_FALSE(sword->directionChosen);
    EXPECT_EQ(sword->Powerhit, (Vec2{0, 2}));
}

// After a dash the hammer and the fire blade keep the legs upright until the gauge is full again; the sword
// and the chainsaw lean along the stick at once.
struct LegCase {
    int id;
    bool uprightAfterDash;
};

class GaugeMeleeLegs : public GaugeMelee, public ::testing::WithParamInterface<LegCase> {};

TEST_P(GaugeMeleeLegs, LegsAfterADash) {
    const LegCase c = GetParam();
    Round(c.id, c.id);
    GaugeWeapon* w = Left<GaugeWeapon>();
    ASSERT_NE(w, nullptr);
    Step(kStepsToFullGauge);
    Flick({1, 0});
    ASSERT_TRUE(w->Dashing());
    for (int i = 0; i < 120 && w->Dashing(); ++i) Step(1);
    ASSERT_FALSE(w->Dashing());
    Push({0, 1});
    Step(3);
    Jambe& leg = *w->Jambecode2;
    if (c.uprightAfterDash) {
        EXPECT_TRUE(w->zeroAtteintGaz);
        EXPECT_EQ(leg.WeaponMoove, Vec2{});
        // Until the gauge is full again.
        for (int i = 0; i < 400 && w->Propulsion > GaugeWeapon::kGaugeFull; ++i) {
            Step(1);
            ASSERT_TRUE(w->Propulsion <= GaugeWeapon::kGaugeFull || leg.WeaponMoove == Vec2{}) << i;
        }
        Step(2);
    } else {
        EXPECT_FALSE(w->zeroAtteintGaz);
    }
    EXPECT_EQ(leg.WeaponMoove, (Vec2{0, 2}));
}

INSTANTIATE_TEST_SUITE_P(Ids, GaugeMeleeLegs,
                         ::testing::Values(LegCase{1, false}, LegCase{2, true}, LegCase{34, true},
                                           LegCase{38, false}));

TEST_F(GaugeMelee, HammerWhirlsInTheDashsHorizontalSenseAndIsPushedByTheStickOtherwise) {
    float spins[2] = {};
    const float sense[2] = {1, -1};
    for (int i = 0; i < 2; ++i) {
        Round(2, 2);
        Hammer* hammer = Left<Hammer>();
        ASSERT_NE(hammer, nullptr);
        auto* body = hammer->rbSword.Get();
        Step(kStepsToFullGauge);
        Flick({sense[i], 0});
        ASSERT_TRUE(hammer->Dashing());
        const float before = body->rotation();
        Step(15);
        spins[i] = body->rotation() - before;
    }
    // A dash to the right turns the hammer clockwise (its rotation falls), one to the left the other way.
    EXPECT_LT(spins[0], -20);
    EXPECT_GT(spins[1], 20);
}

// Regression: the knock-back field was on all the time and held the opponent out of reach of every
// ordinary blow. It throws back only while the weapon whirls through its dash.
class GaugeMeleeKnockBack : public GaugeMelee, public ::testing::WithParamInterface<int> {};

TEST_P(GaugeMeleeKnockBack, FieldThrowsBackOnlyDuringTheDash) {
    Round(GetParam(), 1);
    auto* spin = Left<SpinningGaugeWeapon>();
    ASSERT_NE(spin, nullptr);
    ASSERT_TRUE(spin->KnockBack && spin->KnockBackTaille);
    EXPECT_FALSE(spin->KnockBackOn()) << "at rest the opponent can come within reach";
    EXPECT_FALSE(spin->KnockBackTaille->enabled());
    Step(kStepsToFullGauge);
    EXPECT_FALSE(spin->KnockBackOn());
    Flick({1, 0});
    ASSERT_TRUE(spin->Dashing());
    EXPECT_TRUE(spin->KnockBackOn());
    EXPECT_TRUE(spin->KnockBackTaille->simulated());
    EXPECT_FLOAT_EQ(spin->KnockBack->forceMagnitude(), 1035);
    EXPECT_FLOAT_EQ(spin->KnockBackTaille->radius(), 1.1f);
    int dashSteps = 0;
    while (spin->Dashing() && dashSteps < 100) {
        ASSERT_TRUE(spin->KnockBackOn()) << dashSteps;
        Step(1);
        ++dashSteps;
    }
    EXPECT_FALSE(spin->Dashing());
    EXPECT_FALSE(spin->KnockBackOn()) << "off again once the dash is over";
    EXPECT_FALSE(spin->KnockBackTaille->enabled());
}

INSTANTIATE_TEST_SUITE_P(HammerAndFireBlade, GaugeMeleeKnockBack, ::testing::Values(2, 34));

TEST_F(GaugeMelee, ChainSawCutsWithItsBoxOnlyDuringTheDash) {
    Round(38, 38);
    ChainSaw* saw = Left<ChainSaw>();
    ASSERT_NE(saw, nullptr);
    ASSERT_TRUE(saw->box);
    Step(1);
    EXPECT_FALSE(saw->box->enabled());
    EXPECT_TRUE(saw->normal->activeSelf());
    EXPECT_FALSE(saw->ulti->activeSelf());
    Step(kStepsToFullGauge);
    EXPECT_FALSE(saw->box->enabled());
    Flick({1, 0});
    ASSERT_TRUE(saw->Dashing());
    EXPECT_TRUE(saw->box->enabled());
    EXPECT_FALSE(saw->normal->activeSelf());
    EXPECT_TRUE(saw->ulti->activeSelf());
    for (int i = 0; i < 120 && saw->Dashing(); ++i) {
        ASSERT_TRUE(saw->box->enabled());
        Step(1);
    }
    EXPECT_FALSE(saw->box->enabled());
    EXPECT_TRUE(saw->normal->activeSelf());
    EXPECT_FALSE(saw->ulti->activeSelf());
}

// A dash that runs all its 100 steps before the gauge is spent (a fill keeping pace) still ends: the saw's
// box and running look never stay on after it.
TEST_F(GaugeMelee, DashThatOutlastsItsHundredStepsStillSwitchesItsEffectsOff) {
    Round(38, 38);
    ChainSaw* saw = Left<ChainSaw>();
    Step(kStepsToFullGauge);
    Flick({1, 0});
    ASSERT_TRUE(saw->Dashing());
    saw->CancelInvoke("recupstate");
    saw->Propulsion = -100;  // far more than 100 dashing steps can spend
    // A finger resting on the stick: the dash's own aim, armed as a flick, never completes into a new dash.
    stick_->SetOverride({}, true);
    Step(GaugeWeapon::kDashSteps);
    EXPECT_FALSE(saw->Dashing());
    EXPECT_FALSE(saw->box->enabled());
    EXPECT_FALSE(saw->ulti->activeSelf());
    EXPECT_FALSE(saw->skillEffect->activeSelf());
    EXPECT_EQ(saw->Powerhit, Vec2{});
}

// ---- the twin blade ----

TEST_F(GaugeMelee, TwinBladeBurnsTenTimesAsHardFor148StepsWithNoReadinessCheck) {
    Round(34, 34);
    ASSERT_TRUE(choose_->leftSecond);
    FireBlade2* twin = choose_->leftSecond->GetComponent<FireBlade2>();
    ASSERT_NE(twin, nullptr);
    Step(2);
    const float resting = twin->maniment;
    ASSERT_GT(resting, 0);
    twin->DoAttack();  // long before the round's first 100 steps: no check
    EXPECT_FLOAT_EQ(twin->maniment, resting * 10);
    EXPECT_TRUE(twin->fxSkill->activeSelf());
    EXPECT_EQ(twin->Cooldown, FireBlade2::kRecoverSteps);
    Step(147);
    EXPECT_FLOAT_EQ(twin->maniment, resting * 10);
    EXPECT_TRUE(twin->fxSkill->activeSelf());
    Step(1);
    EXPECT_FLOAT_EQ(twin->maniment, resting);
    EXPECT_FALSE(twin->fxSkill->activeSelf());
}

TEST_F(GaugeMelee, TwinBladePressedAgainWhileBurningNeverCompoundsItsSwing) {
    Round(34, 34);
    FireBlade2* twin = choose_->leftSecond->GetComponent<FireBlade2>();
    Step(2);
    const float resting = twin->maniment;
    twin->DoAttack();
    Step(50);
    twin->DoAttack();
    EXPECT_FLOAT_EQ(twin->maniment, resting * 10);
    Step(147);
    EXPECT_FLOAT_EQ(twin->maniment, resting * 10);  // the second burn runs its own 148 steps
    Step(1);
    EXPECT_FLOAT_EQ(twin->maniment, resting);
}

TEST_F(GaugeMelee, FireBladeFlickFiresBothBladesAndTheTwinWaits375StepsForTheNext) {
    Round(34, 34);
    FireBlade* blade = Left<FireBlade>();
    FireBlade2* twin = choose_->leftSecond->GetComponent<FireBlade2>();
    ASSERT_NE(blade, nullptr);
    Step(kStepsToFullGauge);
    Flick({1, 0});
    EXPECT_TRUE(blade->Dashing());
    EXPECT_TRUE(twin->Burning());
    EXPECT_EQ(twin->FireCooldown, FireBlade2::kBurnSteps);
    // Flicks during the recovery arm nothing.
    Step(200);
    Flick({0, 1});
    EXPECT_FALSE(twin->Burning());
    EXPECT_GT(twin->Cooldown, 0);
    Step(twin->Cooldown + 1);
    Flick({0, 1});
    EXPECT_TRUE(twin->Burning());
}

// ---- the computer ----

class GaugeMeleeComputerFlick : public GaugeMelee, public ::testing::WithParamInterface<ControllVersion> {};

TEST_P(GaugeMeleeComputerFlick, SwingBackToZeroFiresTheDashInlineUnderBothControlVersions) {
    GameParameter::controllVersion = GetParam();
    Round(1, 1, true);
    Sword* sword = choose_->rightMain->GetComponent<Sword>();
    ASSERT_NE(sword, nullptr);
    PlayerDirection* computer = sword->DirPlayer.Get();
    ASSERT_NE(computer, nullptr);
    ASSERT_TRUE(computer->AI);
    computer->SetEnabled(false);  // the case says what the computer decided
    computer->direction = {};
    Step(kStepsToFullGauge);
    computer->direction = {-1, 0};
    Step(2);
    EXPECT_TRUE(sword->PowerhitReady);
    computer->direction = {};
    Step(1);
    ASSERT_TRUE(sword->Dashing());
    EXPECT_FALSE(sword->directionChosen);
    // The computer's swing counts a quarter: its dash vector is half the length of a stick at the rim.
    EXPECT_NEAR(sword->Powerhit.x, -0.5f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Controls, GaugeMeleeComputerFlick,
                         ::testing::Values(ControllVersion::OneHand, ControllVersion::TwoHand));

// ---- tunables ----

TEST(GaugeMeleeTuning, DamagedEntryKeepsItsDefaultAndIsReported) {
    std::vector<std::string> problems;
    const GaugeMeleeTuning t =
        kGaugeMeleeTuningFile.Parse(R"({"sword": {"speed2": {"value": "fast"}, "lenght": 2}})", &problems);
    EXPECT_FLOAT_EQ(t.swordSpeed2, GaugeMeleeTuning{}.swordSpeed2);
    bool speed = false, typo = false;
    for (const std::string& p : problems) {
        speed |= p.find("sword.speed2") != std::string::npos;
        typo |= p.find("sword.lenght") != std::string::npos;
    }
    EXPECT_TRUE(speed);
    EXPECT_TRUE(typo);
}

}  // namespace
