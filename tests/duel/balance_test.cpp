// Standing and walking: the torso balance, the feet's lift, the legs' gait and foot limits, and a whole
// fighter from the prefab left alone or walked by its stick.

#include "duel/balance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "duel/layers.h"
#include "engine/ui/joystick.h"
#include "tests/duel/duel_fixture.h"

namespace {

using duel_test::FakeContact;

class TorsoBalanceTest : public duel_test::DuelScene {
protected:
    Equilibre* Torso(float degrees) {
        engine::GameObject* go = engine_->ActiveScene().CreateObject("torso");
        go->transform().SetLocalRotation(degrees);
        auto* rb = go->AddComponent<engine::Rigidbody2D>();
        rb->SetGravityScale(0);
        go->AddComponent<engine::CircleCollider2D>();
        return go->AddComponent<Equilibre>();
    }
};

// Each step turns the torso by -100 times the sine of half its tilt, in degrees. At 45 that is 100
// x sin(22.5) = 38.27 back towards upright. A tilt of 350 has to act as -10, so the torso takes
// the short way round and turns by +8.72.
TEST_F(TorsoBalanceTest, TurnsBackByAHundredTimesTheSineOfHalfTheTilt) {
    struct Case {
        float tilt, turn;
    } cases[] = {{10, -8.72f}, {45, -38.27f}, {-10, 8.72f}, {350, 8.72f}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tilt);
        Equilibre* e = Torso(c.tilt);
        Step();  // reads the tilt (and makes the first 1 degree turn)
        EXPECT_NEAR(e->rot, duel::QuaternionZ(c.tilt), 1e-5f);
        // The angle is taken after the first step because the turn measured next uses the tilt
        // that step stored in rot. From 45 degrees, a fresh reading after the 1 degree turn would
        // give about 37.5 or 39.1, well outside the 0.05 allowed.
        const float before = e->rb2D->rotation();
        Step();
        EXPECT_NEAR(engine::DeltaAngle(before, e->rb2D->rotation()), c.turn, 0.05f);
        engine::Destroy(&e->gameObject());
    }
}

// A stun below 1 counts as over, so 0.5 gives no limp step at all. It does not fade by a fixed
// amount per step: going from 100 to 160 adds only 4 steps to the 25. The values 100, 130 and 160
// are what blows of speed 0, 10 and 20 add in the body part tests.
TEST_F(TorsoBalanceTest, AStunKeepsTheTorsoLimpForItsSteps) {
    struct Case {
        float stun;
        int steps;
    } cases[] = {{100, 25}, {130, 27}, {160, 29}, {0.5f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stun);
        Equilibre* e = Torso(30);
        e->stun = c.stun;
        int limp = 0;
        while (e->stun >= 1 && limp < 1000) {
            Step();
            ++limp;
        }
        EXPECT_EQ(limp, c.steps);
        engine::Destroy(&e->gameObject());
    }
}

class FootTest : public duel_test::DuelScene {
protected:
    void SetUp() override {
        DuelScene::SetUp();
        engine::Scene& s = engine_->ActiveScene();
        engine::GameObject* body = s.CreateObject("body");
        lifted = body->AddComponent<engine::Rigidbody2D>();
        lifted->SetGravityScale(0);
        controller = s.CreateObject("hand")->AddComponent<PlayerDirection>();
        controller->AiPause = true;
        foot = s.CreateObject("foot")->AddComponent<Pied>();
        foot->rg = lifted;
        foot->puissanceJump = -3;
        foot->DirectionJoueur = controller;
        Step();
    }
    engine::Rigidbody2D* lifted = nullptr;
    PlayerDirection* controller = nullptr;
    Pied* foot = nullptr;
};

// No exit is reported here, so the contact stays open and only the step count can end the lift. At
// 2.5 m/s and 0.02 s a step the body rises 0.05 m each step, 2.5 m over the first 50.
TEST_F(FootTest, GroundLiftsTheBodyForAtMostAHundredSteps) {
    FakeContact ground(engine_->ActiveScene(), duel::kLayerGround, duel::tag::kGround);
    foot->OnCollisionEnter2D(ground.Report());
    EXPECT_TRUE(foot->haut);
    EXPECT_FLOAT_EQ(foot->jump.y, 2.5f);
    EXPECT_EQ(controller->ColTime, 100);
    const float y0 = lifted->position().y;
    Step(50);
    EXPECT_NEAR(lifted->position().y - y0, 50 * 2.5f * 0.02f, 1e-3f);
    Step(50);
    EXPECT_TRUE(foot->haut);  // 100 steps
    Step();
    EXPECT_FALSE(foot->haut);  // still touching, but the lift is over
}

TEST_F(FootTest, LeavingTheGroundStopsTheLiftAndKeepsTheGroundMemory) {
    FakeContact ground(engine_->ActiveScene(), duel::kLayerGround, duel::tag::kGround);
    foot->OnCollisionEnter2D(ground.Report());
    // The entry already filled ColTime with 100, so it is lowered to 3 to show that the 100 read
    // after the exit was written by the exit itself.
    controller->ColTime = 3;
    foot->OnCollisionExit2D(ground.Report());
    EXPECT_FALSE(foot->haut);
    EXPECT_EQ(controller->ColTime, 100);
    // Leaving anything else stops the lift too, without touching the memory.
    foot->OnCollisionEnter2D(ground.Report());
    FakeContact other(engine_->ActiveScene(), duel::kLayerRightBody, duel::tag::kLimb);
    controller->ColTime = 3;
    foot->OnCollisionExit2D(other.Report());
    EXPECT_FALSE(foot->haut);
    EXPECT_EQ(controller->ColTime, 3);
}

TEST_F(FootTest, BouncyGroundAlwaysLiftsAtTwentyFive) {
    FakeContact pad(engine_->ActiveScene(), duel::kLayerGround, duel::tag::kBouncy);
    for (float strength : {-3.0f, 0.0f, 40.0f}) {
        foot->puissanceJump = strength;
        // No exit comes between the passes, so the second and third entries reach a foot that is
        // already lifting and must still set 25. On plain ground a strength of -3 gives 2.5.
        foot->OnCollisionEnter2D(pad.Report());
        EXPECT_FLOAT_EQ(foot->jump.y, 25);
        EXPECT_TRUE(foot->haut);
    }
}

// FootLimits returns the lower limit in x and the upper one in y. A clear direction or weapon push
// opens 90 degrees on its own side. With both at zero the phase picks the side: -40 to 0 for phase
// 1, 0 to 40 for phase 2. A push of only 0.1 without a direction leaves the limits as they were.
TEST(LegFootLimits, ByDirectionWeaponPushAndPhase) {
    struct Case {
        float x, w;
        int phase;
        bool changed;
        float min, max;
    } cases[] = {
        {0.5f, 0, 1, true, 0, 90}, {-0.5f, 0, 1, true, -90, 0}, {0.05f, 0, 2, true, -90, 0},  // the slip
        {0, 0.5f, 1, true, 0, 90}, {0, 0, 1, true, -40, 0},     {0, 0, 2, true, 0, 40},
        {0, 0.1f, 1, false, 0, 0}, {0, -0.5f, 2, true, -90, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.w) + " " + std::to_string(c.phase));
        bool changed = false;
        const engine::Vec2 l = Jambe::FootLimits(c.x, c.w, c.phase, changed);
        EXPECT_EQ(changed, c.changed);
        if (c.changed) {
            EXPECT_EQ(l.x, c.min);
            EXPECT_EQ(l.y, c.max);
        }
    }
}

class LegPhaseTest : public duel_test::DuelScene {};

// Only one leg may give way. If both switched on the same step they would share phase 2 and still
// move together.
TEST_F(LegPhaseTest, TwoLegsInTheSamePhaseAreParted) {
    engine::Scene& s = engine_->ActiveScene();
    engine_->BeginBuild();
    engine::GameObject* a = s.CreateObject("leg a");
    engine::GameObject* b = s.CreateObject("leg b");
    Jambe* ja = a->AddComponent<Jambe>();
    Jambe* jb = b->AddComponent<Jambe>();
    ja->jambe2 = b;
    jb->jambe2 = a;
    ja->state = jb->state = 1;
    engine_->EndBuild();
    Step(2);
    EXPECT_EQ(jb->state, 1);
    Step();  // the first leg's third step pushes the second one to the other phase
    EXPECT_EQ(ja->state, 1);
    EXPECT_EQ(jb->state, 2);
    EXPECT_EQ(ja->direction, -1);
}

class StandingFighter : public duel_test::DuelScene {};

TEST_F(StandingFighter, LeftAloneItStaysUprightForTwentySeconds) {
    Load();
    Object("Perso 2")->SetActive(false);
    engine::Rigidbody2D* torso = Body("Corps");
    engine::Rigidbody2D* head = Body("Tete");
    float worst = 0;
    for (int i = 0; i < 1000; ++i) {
        Step();
        worst = std::max(worst, Tilt(*torso));
        // Checked on each step, so a fall is reported with the step it happened on, and one that
        // rights itself later still fails.
        ASSERT_GT(head->position().y, torso->position().y) << "step " << i;
    }
    EXPECT_LT(worst, 20);
    EXPECT_GT(torso->position().y, 1.0f);  // on its feet, not lying on the ground (top at y = 0)
    EXPECT_NEAR(torso->position().x, -3, 1.5f);
    EXPECT_TRUE(AllBodiesFinite());
}

TEST_F(StandingFighter, HeldToTheRightItWalksWithAlternatingLegs) {
    AddCarrier(5, /*onePlayer=*/false);
    Load();
    Object("Perso 2")->SetActive(false);
    engine::Joystick::Find(engine::Joystick::Side::Left)->SetOverride({1, 0}, true);
    Jambe* back = Object("jambe")->GetComponent<Jambe>();
    engine::Rigidbody2D* torso = Body("Corps");
    int swaps = 0, last = back->state;
    float worst = 0;
    for (int i = 0; i < 200; ++i) {
        Step();
        if (back->state != last) ++swaps;
        last = back->state;
        // The first 21 steps, 0.42 s, are left out of the worst tilt, so the lean of setting off
        // is not judged.
        if (i > 20) worst = std::max(worst, Tilt(*torso));
    }
    EXPECT_GT(torso->position().x, 3);  // from -3: more than 6 m in 4 s (it walks at about 2.5 m/s)
    EXPECT_GE(swaps, 3);                // the legs took turns, stride after stride
    EXPECT_LT(worst, 45);
}

}  // namespace
