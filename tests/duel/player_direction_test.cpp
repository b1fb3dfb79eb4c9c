// The fighter controller: the computer's decision bands, the gauge with its jump and shield, the weakening
// shield, the ground memory, the stunned hand, the buttons, and the burns and heals over time.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "duel/action_weapon.h"
#include "duel/body_extras.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/joystick.h"
#include "engine/ui/widgets.h"
#include "framework/utility/lifetime.h"
#include "tests/duel/duel_fixture.h"

namespace {

// Feeding in each possible draw once gives the exact width of the bands without any randomness.
// The widths add up to 75, 99 and 152 for levels 1, 5 and 9, so a draw must be taken over Sum()
// and not over a fixed 100.
TEST(ComputerDecisions, BandSizesByLevel) {
    struct Case {
        int level;
        std::array<int, 5> counts;  // seek, wander, shield, jump, idle over every draw 0..S-1
        int attackChance;           // draws c in 0..99 with c <= R_Ability
    } cases[] = {
        {1, {17, 24, 1, 2, 31}, 2},
        {5, {61, 12, 1, 10, 15}, 41},
        {9, {105, 0, 30, 17, 0}, 97},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        AiWeights w = AiWeights::ForLevel(c.level);
        // The expected widths hold for the weights after both calls, ForLevel first and then the
        // adjustment for the same level.
        w.AdjustForLevel(c.level);
        std::array<int, 5> counts{};
        // The picked band serves directly as an index, so the order of its values has to match the
        // order of the counts above.
        for (int a = 0; a < w.Sum(); ++a) ++counts[static_cast<size_t>(PickAiBand(w, a))];
        EXPECT_EQ(counts, c.counts);
        // The comparison includes equality and draws start at 0, so the chance is one more than
        // the weight: 41 in 100 at level 5 means R_Ability is 40.
        EXPECT_EQ(w.R_Ability + 1, c.attackChance);
    }
}

// The sum is the range of the decision draw, so it has to stay above 0 for any level, and a
// negative weight would upset the bands.
TEST(ComputerDecisions, LevelsOutsideOneToNineAreClampedToPositiveWeights) {
    for (int level : {-3, 0, 10, 1000}) {
        AiWeights w = AiWeights::ForLevel(level);
        EXPECT_GT(w.Sum(), 0);
        EXPECT_GE(w.R_Random, 0);
        EXPECT_GE(w.R_Rienfaire, 0);
    }
    EXPECT_EQ(AiWeights::ForLevel(12).R_Cherche, AiWeights::ForLevel(9).R_Cherche);
}

// Stands in for a real weapon and counts the calls, so a test can tell one shot from two or none.
struct CountingWeapon final : IActionWeapon {
    int attacks = 0;
    void DoAttack() override { ++attacks; }
};

// One controller with its torso and shield, no ragdoll: every input and counter is set by the test.
class ControllerTest : public duel_test::DuelScene {
protected:
    // The base set-up runs first because the engine used below comes from it. The controller sits
    // on the hand object and reaches the stick, torso and shield through the fields wired here.
    void SetUp() override {
        DuelScene::SetUp();
        engine::Scene& s = engine_->ActiveScene();
        engine_->BeginBuild();
        engine::GameObject* stickObject = s.CreateObject("Right Joystick");
        stick = stickObject->AddComponent<engine::Joystick>();
        stick->side = engine::Joystick::Side::Right;
        engine::GameObject* torsoObject = s.CreateObject("torso");
        torso = torsoObject->AddComponent<engine::Rigidbody2D>();
        // Without gravity the torso moves only when the controller or the test makes it. Its mass
        // of 10 turns a jump impulse of 175 into a speed of 17.5.
        torso->SetGravityScale(0);
        torso->SetMass(10);
        engine::GameObject* shieldObject = s.CreateObject("Bouclier");
        timer = shieldObject->AddComponent<DestroyInTime>();
        timer->timeToDesactive = PlayerDirection::kShieldLifetime;
        bubble = shieldObject->AddComponent<BouclierAbility>();
        // The shield starts switched off, so a test that finds it active knows the controller
        // raised it.
        shieldObject->SetActive(false);
        sound = s.CreateObject("SoundEffect")->AddComponent<engine::AudioSource>();
        engine::GameObject* handObject = s.CreateObject("bout");
        hand = handObject->AddComponent<engine::Rigidbody2D>();
        hand->SetGravityScale(0);
        pd = handObject->AddComponent<PlayerDirection>();
        pd->rb = hand;
        pd->rightJoystick = stick;
        pd->RelativeCorpsPoint = torso;
        pd->Shield = shieldObject;
        // 2205 samples at 22050 per second make a sound of a tenth of a second.
        pd->PowerBlock = engine::MakeClip("block", 22050, std::vector<int16_t>(2205, 1000));
        engine_->EndBuild();
    }
    // The override stays in force over the following steps until the next call, so one call can
    // cover a long hold.
    void Hold(engine::Vec2 dir) { stick->SetOverride(dir, true); }
    engine::Joystick* stick = nullptr;
    engine::Rigidbody2D* torso = nullptr;
    engine::Rigidbody2D* hand = nullptr;
    DestroyInTime* timer = nullptr;
    BouclierAbility* bubble = nullptr;
    engine::AudioSource* sound = nullptr;
    PlayerDirection* pd = nullptr;
};

// Gravity is switched back on for the hand, so staying in place over 50 steps has to be the
// controller's doing.
TEST_F(ControllerTest, AReleasedStickHoldsTheHandInPlace) {
    hand->SetGravityScale(1);
    Step();
    const engine::Vec2 p = hand->position();
    Step(50);
    EXPECT_NEAR((hand->position() - p).Magnitude(), 0, 1e-3f);
    Hold({1, 0});
    Step(10);
    // A step lasts 0.02 s, so ten steps at full stick cover 0.2 s of travel at the controller's
    // speed.
    EXPECT_NEAR(hand->position().x - p.x, 10 * pd->speed * 0.02f, 1e-2f);
}

// AbilityControl grows by one per step while up is held, and the 45th step spends it on the jump.
// The large ColTime keeps the ground memory from running out on the way.
TEST_F(ControllerTest, HoldingUpJumpsOnTheFortyFifthStep) {
    Hold({0, 1});
    pd->ColTime = 1000;
    for (int step = 1; step <= 44; ++step) {
        Step();
        ASSERT_EQ(pd->AbilityControl, step);
        // lol follows the count divided by 41, so it passes 1 shortly before the jump: 44 / 41 is
        // about 1.07.
        EXPECT_NEAR(pd->lol, static_cast<float>(step) / 41, 1e-6f);
    }
    EXPECT_EQ(torso->velocity().y, 0);
    Step();
    EXPECT_EQ(pd->AbilityControl, 0);
    EXPECT_NEAR(torso->velocity().y, 175.0f / 10, 1e-3f);
}

// The count needs an unbroken hold: after 30 steps up and one sideways, 44 more give 44 and not
// 74, so no jump comes.
TEST_F(ControllerTest, OneStepInTheMiddleRestartsTheCount) {
    Hold({0, 1});
    pd->ColTime = 1000;
    Step(30);
    Hold({1, 0});
    Step();
    EXPECT_EQ(pd->AbilityControl, 0);
    Hold({0, 1});
    Step(44);
    EXPECT_EQ(pd->AbilityControl, 44);
}

// Down fills the gauge to 10 here too, but up then leaves it at 10 for 20 steps, neither adding to
// it nor clearing it.
TEST_F(ControllerTest, UnderTwoHandControlHoldingUpNeitherChargesNorResets) {
    GameParameter::controllVersion = ControllVersion::TwoHand;
    pd->ColTime = 1000;
    Hold({0, -1});
    Step(10);
    EXPECT_EQ(pd->AbilityControl, 10);
    Hold({0, 1});
    Step(20);
    EXPECT_EQ(pd->AbilityControl, 10);
    EXPECT_EQ(torso->velocity().y, 0);
}

// ColTime falls by one per step from 60. The gauge stops on the 31st step, while the upward
// direction lasts until the 61st, so the two limits are separate.
TEST_F(ControllerTest, WithoutRecentGroundTheGaugeStopsAndUpIsCut) {
    Hold({0, 1});
    pd->ColTime = 60;
    Step(30);
    EXPECT_EQ(pd->AbilityControl, 30);  // counted while ColTime was above 30
    Step();
    EXPECT_EQ(pd->AbilityControl, 0);
    Step(29);
    EXPECT_EQ(pd->DirectionHaut, 1);
    Step();  // 61 steps after the last foot event: the memory has run out
    EXPECT_EQ(pd->DirectionHaut, 0);
    Step();
    // The cut of DirectionHaut reaches the movement direction one step later, which is why another
    // step is taken first.
    EXPECT_EQ(pd->direction, engine::Vec2(0, 0));
    Hold({1, 1});
    Step();
    // The diagonal is normalised before its upward part is removed, so x stays at 1/√2, about
    // 0.7071, and is not stretched back to 1.
    EXPECT_NEAR(pd->direction.x, 0.7071f, 1e-4f);
    EXPECT_EQ(pd->direction.y, 0);
}

// Each raise divides the shield's life and size by 1.4, with the life cut to a whole number: 140
// gives 100, then 71, 50, 35 and 25, while the size goes from 6 to 4.2857 and on down.
TEST_F(ControllerTest, EachShieldRaiseWeakensItAndOnlyTheFirstFourSound) {
    Hold({0, -1});
    pd->ColTime = 100000;
    const int expectedLife[] = {100, 71, 50, 35, 25};
    const float expectedSize[] = {4.2857f, 3.0612f, 2.1866f, 1.5619f, 1.1156f};
    for (int raise = 0; raise < 5; ++raise) {
        SCOPED_TRACE(raise + 1);
        const uint64_t voices = engine::Audio::VoicesStarted();
        // 45 steps are just enough for one raise and too few for a restore: ShieldIntensity starts
        // at 40 and returns to 0 with each raise, so it stays under 100.
        Step(45);
        EXPECT_TRUE(pd->Shield->activeSelf());
        EXPECT_EQ(timer->timeToDesactive, expectedLife[raise]);
        EXPECT_NEAR(bubble->sizeMax, expectedSize[raise], 1e-3f);
        EXPECT_EQ(pd->ShieldIntensity, 0);
        // The voice counter only gives a running total, so the sounds of one raise are the
        // difference across it.
        EXPECT_EQ(engine::Audio::VoicesStarted() - voices, raise < 4 ? 1u : 0u);
    }
}

TEST_F(ControllerTest, AHundredStepsDownRestoreTheShield) {
    // From creation the shield is down with ShieldIntensity 40: it is restored 60 steps in.
    timer->timeToDesactive = 35;
    bubble->sizeMax = 1.5f;
    Step(59);
    // One step early nothing has changed yet: the restore sets life and size back in a single step
    // instead of growing them gradually.
    EXPECT_EQ(timer->timeToDesactive, 35);
    Step();
    EXPECT_EQ(timer->timeToDesactive, 140);
    EXPECT_FLOAT_EQ(bubble->sizeMax, 6);
}

// timeShield counts down after a raise, and the torso's velocity is zeroed on the way, except on
// the step that brings the count to 1.
TEST_F(ControllerTest, AfterAShieldTheTorsoIsHeldStillExceptOneStep) {
    Hold({0, -1});
    pd->ColTime = 100000;
    Step(45);
    ASSERT_EQ(pd->timeShield, 9);  // counted once in the raise's own step
    Hold({0, 0});
    for (int left = 8; left >= 0; --left) {
        // The push is renewed on each pass; otherwise the zero left by the step before would look
        // like a torso still being held.
        torso->SetVelocity({3, 0});
        Step();
        EXPECT_EQ(pd->timeShield, left);
        if (left == 1) {
            EXPECT_GT(torso->velocity().x, 2.9f);
        } else {
            EXPECT_EQ(torso->velocity().x, 0);
        }
    }
}

// stunBras is divided by 1.4 per step and the hand is free once it falls below 1. From 100 it is
// about 1.26 after 13 steps and 0.9 after 14.
TEST_F(ControllerTest, AStunnedHandIsLeftToThePhysicsAndKeepsItsAbility) {
    Hold({1, 0});
    pd->stunBras = 100;
    pd->ability = 0;
    Step();
    const engine::Vec2 p = hand->position();
    Step(12);
    EXPECT_NEAR(hand->position().x, p.x, 1e-4f);
    EXPECT_EQ(pd->ability, 0);
    Step();  // the 14th step: 100 / 1.4^14 < 1
    EXPECT_EQ(pd->ability, 1);
}

// One press fires both weapon slots and empties the charge. A press after 199 steps does nothing,
// and the next step makes the attack ready again.
TEST_F(ControllerTest, TheAttackButtonFiresBothWeaponsThenRefillsOverTwoHundredFrames) {
    GameParameter::controllVersion = ControllVersion::TwoHand;
    CountingWeapon* a = engine_->ActiveScene().CreateObject("w1")->AddComponent<CountingWeapon>();
    CountingWeapon* b = engine_->ActiveScene().CreateObject("w2")->AddComponent<CountingWeapon>();
    pd->scriptWeapon = a;
    pd->scriptWeapon2 = b;
    Step();
    pd->Attack();
    EXPECT_EQ(a->attacks, 1);
    EXPECT_EQ(b->attacks, 1);
    Step(199);
    pd->Attack();
    EXPECT_EQ(a->attacks, 1);
    Step();
    EXPECT_TRUE(pd->attackIsReady);
    // The key press has to go through the same readiness as the Attack call, so it fires once
    // here, now that the refill is complete.
    engine::InputState::Current().QueueKeyDown("A");  // player one's attack key
    Step();
    EXPECT_EQ(a->attacks, 2);
    // Unbound slots only run the refill.
    pd->scriptWeapon = nullptr;
    pd->scriptWeapon2 = nullptr;
    Step(200);
    pd->Attack();
    // With both slots empty the press still uses up the charge, and neither null pointer may be
    // called.
    EXPECT_FALSE(pd->attackIsReady);
}

// The button is gated twice: a ColTime of 10 is too little ground memory for a jump, and after a
// jump jumpIsReady blocks the next one.
TEST_F(ControllerTest, TheJumpButtonNeedsGroundAndWaitsTwoSeconds) {
    Step();
    pd->ColTime = 10;
    pd->Jump();
    EXPECT_EQ(torso->velocity().y, 0);
    pd->ColTime = 1000;
    pd->Jump();
    EXPECT_NEAR(torso->velocity().y, 16, 1e-3f);
    EXPECT_FALSE(pd->jumpIsReady);
    // Clearing the speed lets the second call show by itself that it adds nothing.
    torso->SetVelocity({});
    pd->Jump();
    EXPECT_EQ(torso->velocity().y, 0);
    // 101 steps of 0.02 s are 2.02 s, just past the two-second wait.
    Step(101);
    EXPECT_TRUE(pd->jumpIsReady);
}

// A burn takes its damage at once and again after about one and two seconds, so 0.1 costs 0.3 in
// total.
TEST_F(ControllerTest, BurnsTickThreeTimesAndAHealNeverRevivesNorOverfills) {
    engine::GameObject* barObject = engine_->ActiveScene().CreateObject("bar");
    barre* bar = barObject->AddComponent<barre>();
    pd->m_HP = bar;
    Step();
    pd->ShowFxFireBulletLeblanc(0.1f);
    pd->ShowFxFireBulletLeblanc(0.1f);  // ignored while the first burns
    EXPECT_NEAR(bar->Hp, 0.9f, 1e-5f);
    Step(51);
    EXPECT_NEAR(bar->Hp, 0.8f, 1e-5f);
    Step(50);
    EXPECT_NEAR(bar->Hp, 0.7f, 1e-5f);
    pd->HitDameQuyKiem(0.05f);
    pd->HitDameQuyKiem(0.05f);  // scythe burns stack
    EXPECT_NEAR(bar->Hp, 0.6f, 1e-5f);
    Step(101);
    // Both scythe burns have two ticks left at 0.6, and four times 0.05 brings the bar to 0.4.
    EXPECT_NEAR(bar->Hp, 0.4f, 1e-5f);
    EXPECT_TRUE(pd->isFireLeblanc == false);
    pd->PlusHeal(0.9f);
    // 0.4 + 0.9 would be 1.3, so the heal is capped at a full bar.
    EXPECT_FLOAT_EQ(bar->Hp, 1);
    bar->Hp = 0;
    pd->PlusHeal(0.5f);
    // A bar at 0 has already lost, so a heal must leave it there.
    EXPECT_EQ(bar->Hp, 0);
}

// PowerWeapon is the number of steps the figure stands still. The target to the right gives it a
// direction otherwise, so three of the six steps read zero.
TEST_F(ControllerTest, SimpleFiguresStopForAsManyStepsAsTheyDrew) {
    pd->IsHuman = false;
    pd->AI = true;
    pd->Charge = -1;
    engine::GameObject* aim = engine_->ActiveScene().CreateObject("aim");
    aim->transform().SetPosition(engine::Vec2{5, 0});
    pd->target = aim;
    Step();
    pd->PowerWeapon = 3;
    int zero = 0;
    for (int i = 0; i < 6; ++i) {
        Step();
        if (pd->direction == engine::Vec2{}) ++zero;
    }
    EXPECT_EQ(zero, 3);
}

// Unlike the controller tests above, these load the whole duel scene and check how the level held
// by the carrier reaches the fighters.
class ComputerSide : public duel_test::DuelScene {};

TEST_F(ComputerSide, TheSwitchMakesTheLeftFighterAComputerAimingAtTheRightOne) {
    AddCarrier(7);
    // The switch is static and has to be set before the load, since the fighters' roles are
    // checked straight after it.
    PlayerDirection::AiForPlayerOne = true;
    Load();
    EXPECT_TRUE(leftHand->AI);
    EXPECT_TRUE(rightHand->AI);
    EXPECT_EQ(leftHand->Level, 7);
    // This is the seek weight of level 7, so the left fighter received the weights and not just
    // the level number.
    EXPECT_EQ(leftHand->R_Cherche, 82);
    Step();
    // The wander offsets and both counters are overridden by hand, so that the next step shows the
    // aim alone.
    leftHand->Devx = leftHand->Devy = 0;
    leftHand->PowerWeapon = -10;
    leftHand->Charge = -10;
    Step();
    EXPECT_GT(leftHand->direction.x, 0.5f);  // toward "Corps d", to its right
}

TEST_F(ComputerSide, OffByDefaultPlayerOneIsHuman) {
    AddCarrier(3);
    Load();
    EXPECT_FALSE(leftHand->AI);
    EXPECT_TRUE(rightHand->AI);
    EXPECT_EQ(rightHand->Level, 3);
}

TEST_F(ComputerSide, ALevelOutsideOneToNineIsClamped) {
    AddCarrier(14);
    Load();
    // The clamped level itself is stored, not just the weights taken from it; at level 9 both
    // weights below are 0.
    EXPECT_EQ(rightHand->Level, 9);
    EXPECT_EQ(rightHand->R_Random, 0);
    EXPECT_EQ(rightHand->R_Rienfaire, 0);
}

}  // namespace
