// The small utility components, driven through scenes step by step.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/render/renderer.h"
#include "framework/utility/fades.h"
#include "framework/utility/lifetime.h"
#include "framework/utility/motion.h"
#include "framework/utility/samples.h"
#include "framework/utility/timer_manager.h"
#include "services/ads/ad_manager1.h"
#include "tests/framework/framework_fixture.h"

namespace {

using test::FrameworkTest;

// Drives small scene components and time or advert managers by advancing an almost empty scene a
// counted number of steps. A typical test creates an object in the Sandbox scene that SetUp loads,
// sets the component's public fields before the step that first uses them, then reads its fields,
// renderer or transform back. One step is 0.02 s of real time, so 50 steps make a second and step
// counts stand for durations. The closing tests swap scenes to separate work owned by a scene
// object, which must stop, from work owned by the Manager, which must go on.
class UtilityComponentsTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // The name has to be registered before LoadScene can find it. The builder creates only a
        // camera, so what moves during a test is what the test itself added.
        Engine().RegisterScene("Sandbox", [](engine::Scene& s) { s.CreateObject("Main Camera"); });
        Engine().LoadScene("Sandbox");
    }
    // Asks for the active scene on each call, so an object made after a scene load belongs to the
    // scene then loaded.
    engine::GameObject* Make(const std::string& name) { return engine::ActiveScene().CreateObject(name); }
};

TEST_F(UtilityComponentsTest, DestroyInTimeDeactivatesOnTheStepThatReachesItsCountAndRestartsWhenEnabled) {
    engine::GameObject* fx = Make("Fx");
    auto* d = fx->AddComponent<DestroyInTime>();
    // The limit counts steps, not seconds: 24 steps leave the object active with time at 24, and
    // the 25th hides it and puts time back to 0.
    d->timeToDesactive = 25;
    Step(24);
    EXPECT_TRUE(fx->activeSelf());
    EXPECT_EQ(d->time, 24);
    Step(1);
    EXPECT_FALSE(fx->activeSelf());
    EXPECT_EQ(d->time, 0);

    // Pooled again: a full count from the new enable, even after a partial one.
    fx->SetActive(true);
    // If these 10 steps were carried over the disable, the object would go after 15 more. Being
    // active 24 steps after the new enable shows that the count began again at 0.
    Step(10);
    fx->SetActive(false);
    fx->SetActive(true);
    Step(24);
    EXPECT_TRUE(fx->activeSelf());
    Step(1);
    EXPECT_FALSE(fx->activeSelf());
}

TEST_F(UtilityComponentsTest, AutoDestroyHidesItsObjectAfterItsTimeAndAnEarlyReEnableWaitsAFullTimeAgain) {
    engine::GameObject* fx = Make("Fx");
    auto* a = fx->AddComponent<AutoDestroy>();
    EXPECT_FLOAT_EQ(a->time, 3);
    // The default of 3 s is 150 steps. Were the first enable's wait still running, it would hide
    // the object 50 steps into the second hundred; the second wait ends 150 steps after the
    // re-enable, and 100 + 52 passes that by two.
    Step(100);  // 2 s
    fx->SetActive(false);
    fx->SetActive(true);
    Step(100);  // 4 s since the first enable, 2 s since the second
    EXPECT_TRUE(fx->activeSelf());
    Step(52);
    EXPECT_FALSE(fx->activeSelf());
}

TEST_F(UtilityComponentsTest, SlowMotionReturnsToFullSpeedAfterAboutOnePointNineSecondsOfRealTime) {
    TimerManager& timer = TimerManager::Instance();
    timer.SlowMotion();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.05f);
    // The physics step shrinks with the scale: 0.05 * 0.02 = 0.001.
    EXPECT_NEAR(engine::Time::fixedDeltaTime(), 0.001f, 1e-6f);
    const double start = engine::Time::unscaledTime();
    // Measured in unscaled time, since scaled time itself crawls here. The 5 s limit ends the loop
    // if slow motion never switches itself off, and the check after it then reports that.
    while (timer.isSlowMotion && engine::Time::unscaledTime() - start < 5) {
        Step(1);
        // One physics step per frame throughout: the step follows the scale.
        EXPECT_NEAR(engine::Time::fixedDeltaTime(),
                    engine::Time::timeScale() < 1 ? engine::Time::timeScale() * 0.02f : 0.02f, 1e-6f);
    }
    EXPECT_FALSE(timer.isSlowMotion);
    // The tolerance is just over one 0.02 s step, because the end can only be noticed on a step
    // boundary.
    EXPECT_NEAR(engine::Time::unscaledTime() - start, 1.9, 0.021);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
}

TEST_F(UtilityComponentsTest, MakeviewBreathesBetweenItsBoundsInStepsOfOneHundredFiftiethOfItsScale) {
    engine::GameObject* icon = Make("Icon");
    auto* m = icon->AddComponent<makeview>();
    // The bounds are read after a first step; until then the component has had no frame to work
    // in. The lower one is the inverse of the upper: 1 / 1.1 = 0.90909.
    Step(1);
    EXPECT_FLOAT_EQ(m->Maxtaille, 1.1f);
    EXPECT_NEAR(m->Mintaille, 0.9090909f, 1e-5f);
    // lo and hi start outside the possible range so that the first reading replaces both.
    float lo = 10, hi = 0, previous = icon->transform().localScale().x;
    // The swing from 0.909 to 1.1 is about 0.191, or some 29 steps of 1/150 each way, so 400 steps
    // cover about seven full breaths and meet both bounds repeatedly.
    for (int i = 0; i < 400; ++i) {
        Step(1);
        const float x = icon->transform().localScale().x;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
        // The absolute difference holds on the way up, on the way down and across a turn: the size
        // never pauses or jumps at a bound.
        EXPECT_NEAR(std::fabs(x - previous), 1.0f / 150, 1e-4f);
        EXPECT_FLOAT_EQ(icon->transform().localScale().y, x);
        previous = x;
    }
    // The scale moves in whole steps and need not land on a bound exactly, so each extreme may be
    // off by one step.
    EXPECT_NEAR(lo, 0.909f, 1.0f / 150);
    EXPECT_NEAR(hi, 1.1f, 1.0f / 150);
}

TEST_F(UtilityComponentsTest, AFlatBreathingButtonKeepsItsHeightAtHalfTheSwingPlusATenth) {
    engine::GameObject* button = Make("Button");
    auto* m = button->AddComponent<makeview>();
    m->newButtonGrwo = true;
    Step(3);
    const engine::Vec3 s = button->transform().localScale();
    // Height follows width at half the rate: a width of 1 gives 0.6, and 1.02 gives 0.61.
    EXPECT_FLOAT_EQ(s.y, s.x * 0.5f + 0.1f);
}

TEST_F(UtilityComponentsTest, FadeOverlaysMoveTheirAlphaEveryStep) {
    engine::GameObject* black = Make("Fade");
    // Inactive while it is assembled, so its first frame comes only after the speed and the
    // starting alpha are set.
    black->SetActive(false);
    auto* fade = black->AddComponent<TransisionScene>();
    auto* sprite = black->AddComponent<engine::SpriteRenderer>();
    fade->SpeedTrans = 0.25f;
    fade->Transparent = 1;
    black->SetActive(true);  // first activation: its first frame switches the fade off, so it clears
    Step(2);
    EXPECT_FLOAT_EQ(fade->Transparent, 0.5f);
    EXPECT_EQ(sprite->color, (engine::Color{0, 0, 0, 0.5f}));
    black->SetActive(false);
    black->SetActive(true);  // later activations fade to black
    // From 0.5 two steps of 0.25 reach 1; the third shows that the alpha stays there instead of
    // growing to 1.25.
    Step(3);
    EXPECT_FLOAT_EQ(fade->Transparent, 1);

    engine::GameObject* tinted = Make("FadeIn");
    auto* in = tinted->AddComponent<transitionInScene>();
    auto* tintSprite = tinted->AddComponent<engine::SpriteRenderer>();
    tintSprite->color = {1, 0, 0, 1};
    in->SpeedTrans = 0.35f;
    in->OneTime = false;
    tinted->SetActive(false);
    // A step taken while inactive does not use up the first frame, which comes with the next
    // activation.
    Step(1);
    tinted->SetActive(true);
    Step(1);  // its first frame: OneTime false, so no fade at all
    EXPECT_FLOAT_EQ(in->Transparent, 0);
    tinted->SetActive(false);
    tinted->SetActive(true);
    Step(2);  // 0.35, 0.7: 0.7 + 0.35 would pass 0.9, so it turns back
    EXPECT_FLOAT_EQ(in->Transparent, 0.7f);
    EXPECT_FALSE(in->Transition);
    Step(1);
    EXPECT_NEAR(in->Transparent, 0.35f, 1e-6f);
    EXPECT_EQ(tintSprite->color.r, 1);  // its own colour is kept
}

TEST_F(UtilityComponentsTest, CopieSpriteShowsItsRendererExactlyWhenTheOtherIs) {
    auto* original = Make("Original")->AddComponent<engine::SpriteRenderer>();
    engine::GameObject* copy = Make("Copy");
    auto* mine = copy->AddComponent<engine::SpriteRenderer>();
    // The state is copied during a step, not when the original changes, so each change below is
    // followed by one step before the check.
    copy->AddComponent<CopieSprite>()->SpriteCopie = original;
    Step(1);
    EXPECT_TRUE(mine->enabled());
    original->SetEnabled(false);
    Step(1);
    EXPECT_FALSE(mine->enabled());
    original->SetEnabled(true);
    Step(1);
    EXPECT_TRUE(mine->enabled());
    // A destroyed original counts as a hidden one: the copy, visible just before, goes off on the
    // next step.
    engine::Destroy(&original->gameObject());
    Step(1);
    EXPECT_FALSE(mine->enabled());
}

TEST_F(UtilityComponentsTest, RotateSpinsAHundredDegreesASecondAboutTheVerticalAxis) {
    engine::GameObject* coin = Make("Coin");
    coin->AddComponent<Rotate>();
    Step(50);
    // 50 steps of 2 degrees each. The 0.5 tolerance is smaller than one step's turn, so a lost or
    // doubled step would show.
    EXPECT_NEAR(coin->transform().eulerAngles().y, 100, 0.5f);
}

TEST_F(UtilityComponentsTest, LoadXmlDataReadsEveryLevel) {
    auto* reader = Make("Levels")->AddComponent<LoadXmlData>();
    // The text is set before the first step, which is when it is read. Plain elements are stored
    // under their tag, but an object under its name attribute, so <object name="Cube">2</object>
    // becomes Cube = 2.
    reader->GameAsset = R"(<levels>
        <level><name>One</name><tutorial>Jump</tutorial><object name="Cube">2</object>
               <object name="Sphere">1</object><finaltext>Done</finaltext></level>
        <level><name>Two</name></level></levels>)";
    Step(1);
    ASSERT_EQ(reader->levels.size(), 2u);
    EXPECT_EQ(reader->levels[0].at("name"), "One");
    EXPECT_EQ(reader->levels[0].at("tutorial"), "Jump");
    EXPECT_EQ(reader->levels[0].at("Cube"), "2");
    EXPECT_EQ(reader->levels[0].at("Sphere"), "1");
    EXPECT_EQ(reader->levels[0].at("finaltext"), "Done");
    EXPECT_EQ(reader->levels[1].at("name"), "Two");
    // The second level has no finaltext: it reads as empty text, and the first level's "Done" does
    // not carry over.
    EXPECT_EQ(reader->levels[1].at("finaltext"), "");

    auto* broken = Make("Broken")->AddComponent<LoadXmlData>();
    // Neither element is closed. Malformed text yields no levels at all, not the one that was
    // opened.
    broken->GameAsset = "<levels><level>";
    Step(1);
    EXPECT_TRUE(broken->levels.empty());
}

TEST_F(UtilityComponentsTest, TheAdvertTestButtonAsksForAnInterstitialWithNoPlacementName) {
    auto* t = Make("Test")->AddComponent<Testtt>();
    {
        // With no manager in the scene both buttons must only log. The capture ends with this
        // block, before a manager exists.
        test::LogCapture log;
        t->ShowAds();
        t->ShowReward();
        EXPECT_TRUE(log.Contains("no advert manager"));
    }
    auto* ads = Make("AdManager1")->AddComponent<AdManager1>();
    t->ShowAds();
    ASSERT_EQ(ads->requests.size(), 1u);
    EXPECT_EQ(ads->requests[0].position, "");
    EXPECT_FALSE(ads->requests[0].ignoreCountdown);
    EXPECT_EQ(ads->requests[0].gate, 1);
}

// A scene component that starts a routine and a delayed call, both of which would count after the scene
// is gone.
class Ticker final : public engine::Component {
public:
    // Static, so the counts can still be read after the scene load has destroyed the component.
    static inline int routineTicks = 0;
    static inline int invoked = 0;
    void Start() override {
        // Invoke refers to its callback by this name, so the name is bound first.
        Method("Late", [] { ++invoked; });
        Invoke("Late", 1.0f);
        StartCoroutine(Count());
    }

private:
    engine::Routine Count() {
        // Has no exit of its own; only the end of its owner stops it.
        for (;;) {
            co_await engine::Seconds(0.1f);
            ++routineTicks;
        }
    }
};

TEST_F(UtilityComponentsTest, RoutinesAndDelayedCallsDieWithTheirOwnerAcrossASceneLoad) {
    // Statics outlive a test, so they are cleared to keep a repeated run from starting with old
    // counts.
    Ticker::routineTicks = Ticker::invoked = 0;
    Engine().RegisterScene("WithTicker",
                           [](engine::Scene& s) { s.CreateObject("Ticker")->AddComponent<Ticker>(); });
    Engine().LoadScene("WithTicker");
    // Room for about five ticks of 0.1 s, with one allowed to be late. It also stops short of the
    // 1 s delay, so the delayed call is still pending when the scene goes.
    Step(25);  // 0.5 s
    const int ticks = Ticker::routineTicks;
    EXPECT_GE(ticks, 4);
    Engine().LoadScene("Sandbox");
    // In these 2 s a surviving routine would add about 20 ticks and the delayed call would come
    // due.
    Step(100);
    EXPECT_EQ(Ticker::routineTicks, ticks);
    EXPECT_EQ(Ticker::invoked, 0);
}

TEST_F(UtilityComponentsTest, TheManagersRoutinesLiveOnAcrossSceneLoads) {
    Manager& m = StartGame();
    int ticks = 0;
    // The counter is passed as a parameter, not captured: the coroutine keeps its parameters in
    // its own frame, while captures would die with the temporary lambda at the end of this
    // statement.
    m.StartCoroutine([](int& n) -> engine::Routine {
        for (;;) {
            co_await engine::Seconds(0.1f);
            ++n;
        }
    }(ticks));
    // Loaded before any step is taken, so every tick counted below happens after the scene change.
    Engine().LoadScene("Sandbox");
    Step(25);
    EXPECT_GE(ticks, 4);
}

}  // namespace
