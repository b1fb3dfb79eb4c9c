// Tweens: easing curves, delays and completion in scaled and unscaled time, loops, chains in the
// popup style, and lifetimes tied to their targets.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "tests/engine/render_test_support.h"

using namespace engine;

namespace {
// Builds the scene most tests here share: a white 400 x 300 image on a canvas, so one object
// offers a Transform, an Image and itself as tween targets. The tests start tweens on it, step the
// rig a fixed number of frames, then read the transform, the callback counters and the tween
// handle. A frame lasts 0.02 s, so 5 frames make 0.1 s and 50 make one second.
GameObject* Popup(Scene& s) {
    GameObject* c = ui::MakeCanvas(s, "Canvas");
    return ui::MakeImage(c, "Popup", ui::Place::At({0, 0}, {400, 300}), Color::White());
}
}  // namespace

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    // The cast walks the curves by number, so the loop covers them all only while InOutElastic
    // stays the last enumerator and the values have no gaps.
    for (int i = 0; i <= static_cast<int>(Ease::InOutElastic); ++i) {
        Ease e = static_cast<Ease>(i);
        EXPECT_FLOAT_EQ(EaseValue(e, 0), 0) << i;
        EXPECT_FLOAT_EQ(EaseValue(e, 1), 1) << i;
        // Inputs outside 0 to 1 are clamped and NaN reads as 0, so a bad time cannot spread NaN
        // into the animated value.
        EXPECT_FLOAT_EQ(EaseValue(e, -3), 0) << i;
        EXPECT_FLOAT_EQ(EaseValue(e, 7), 1) << i;
        EXPECT_FLOAT_EQ(EaseValue(e, std::nanf("")), 0) << i;
    }
    EXPECT_NEAR(EaseValue(Ease::Linear, 0.3f), 0.3f, 1e-5f);
    EXPECT_NEAR(EaseValue(Ease::OutQuad, 0.5f), 0.75f, 1e-5f);
    EXPECT_NEAR(EaseValue(Ease::InQuad, 0.5f), 0.25f, 1e-5f);
    EXPECT_GT(EaseValue(Ease::OutBack, 0.7f), 1.0f);  // the overshoot of a popping popup
    EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0.0f);
    EXPECT_NEAR(EaseValue(Ease::InOutSine, 0.5f), 0.5f, 1e-5f);
}

TEST(Tween, DelayEaseAndCompletionInScaledTimeStopWithTimeScaleZero) {
    test::SceneRig rig([](Scene& s) { Popup(s); });
    Transform& t = rig.Find("Popup")->transform();
    int done = 0;
    // The delay takes 0.1 s and the move 0.2 s, so the tween ends after 0.3 s of scaled time,
    // which is 15 frames at time scale 1.
    Tween tw = Tween::LocalMove(t, {100, 0, 0}, 0.2f).SetDelay(0.1f).SetEase(Ease::Linear).OnComplete([&] {
        ++done;
    });
    rig.Frames(5);  // the delay
    EXPECT_NEAR(t.localPosition().x, 0, 1e-3f);
    rig.Frames(5);  // half way
    EXPECT_NEAR(t.localPosition().x, 50, 1);
    Time::SetTimeScale(0);
    // A full second of frames, far more than the 0.1 s the tween has left, so it would finish here
    // if it ran on unscaled time.
    rig.Frames(50);
    EXPECT_NEAR(t.localPosition().x, 50, 1);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(tw.IsActive());
    Time::SetTimeScale(1);
    rig.Frames(5);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(t.localPosition().x, 100);
    EXPECT_FALSE(tw.IsActive());
    rig.Frames(5);
    EXPECT_EQ(done, 1);
}

TEST(Tween, UnscaledTweensRunWhileTheGameIsFrozen) {
    test::SceneRig rig([](Scene& s) { Popup(s); });
    Transform& t = rig.Find("Popup")->transform();
    t.SetLocalScale({0, 0, 0});
    Time::SetTimeScale(0);
    int done = 0;
    // SetUpdate(true) puts both the delay and the scaling on unscaled time. They end at 0.1 + 0.25
    // = 0.35 s, between frame 17 at 0.34 s and frame 18 at 0.36 s.
    Tween::Scale(t, 1.1f, 0.25f).SetUpdate(true).SetDelay(0.1f).OnComplete([&] { ++done; });
    rig.Frames(17);  // 0.34 s
    EXPECT_EQ(done, 0);
    rig.Frames(1);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(t.localScale().x, 1.1f);
}

TEST(Tween, APopupShowsInTwoChainedStepsAndHidesByDeactivating) {
    test::SceneRig rig([](Scene& s) { Popup(s); });
    GameObject* popup = rig.Find("Popup");
    Transform& t = popup->transform();
    // Show: scale 0, to 1.1 over 0.25 s, then to 1 over 0.1 s.
    t.SetLocalScale({0, 0, 0});
    Tween::Scale(t, 1.1f, 0.25f).OnComplete([&t] { Tween::Scale(t, 1.0f, 0.1f); });
    // 13 frames are 0.26 s, just past the first step; the tolerance leaves room for the second to
    // have begun. Seven more reach 0.40 s, past the total of 0.35 s.
    rig.Frames(13);
    EXPECT_NEAR(t.localScale().x, 1.1f, 0.02f);
    rig.Frames(7);
    EXPECT_FLOAT_EQ(t.localScale().x, 1.0f);
    // Hide: to 1.1 over 0.1 s, then to 0 over 0.25 s, then the object goes inactive.
    Handle<GameObject> h(popup);
    // The handle is copied through both callbacks and tested before use, so the last step does
    // nothing if the object is gone by then.
    Tween::Scale(t, 1.1f, 0.1f).OnComplete([&t, h] {
        Tween::Scale(t, 0.0f, 0.25f).OnComplete([h] {
            if (h) h->SetActive(false);
        });
    });
    rig.Frames(30);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_FLOAT_EQ(t.localScale().x, 0);
}

TEST(Tween, ATweenDiesWithItsTargetAndNeverFires) {
    test::SceneRig rig([](Scene& s) {
        Popup(s);
        s.CreateObject("Owner");
    });
    int fired = 0, floatCalls = 0;
    GameObject* popup = rig.Find("Popup");
    Tween a = Tween::Fade(*popup->GetComponent<ui::Image>(), 0, 0.5f).OnComplete([&] { ++fired; });
    Tween b = Tween::Scale(popup->transform(), 2.0f, 0.5f).OnComplete([&] { ++fired; });
    // A Float has no target of its own, so its lifetime is tied to the object passed last.
    Tween c = Tween::Float(
                  0, 1, 0.5f, [&](float) { ++floatCalls; }, rig.Find("Owner"))
                  .OnComplete([&] { ++fired; });
    rig.Frames(5);
    // The count must be above zero here, or the later check that no more calls came would prove
    // nothing.
    int callsBefore = floatCalls;
    EXPECT_GT(callsBefore, 0);
    Destroy(popup);
    Destroy(rig.Find("Owner"));
    rig.Frames(50);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(floatCalls, callsBefore);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    EXPECT_FALSE(c.IsActive());
    EXPECT_EQ(Tween::ActiveCount(), 0);
    // Handles of dead tweens stay safe to use.
    a.SetEase(Ease::OutBack).Kill(true);
}

TEST(Tween, KillWithCompleteJumpsToTheEndAndKillByTargetFindsItsTweens) {
    test::SceneRig rig([](Scene& s) { Popup(s); });
    GameObject* popup = rig.Find("Popup");
    Transform& t = popup->transform();
    int done = 0;
    Tween tw = Tween::LocalMoveX(t, 300, 1).OnComplete([&] { ++done; });
    rig.Frames(2);
    // Kill(true) writes the end value and runs the callback inside the call; no frame passes
    // before the checks.
    tw.Kill(true);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(t.localPosition().x, 300);
    tw.Kill(true);  // a second kill does nothing
    EXPECT_EQ(done, 1);

    Tween::LocalMoveY(t, 50, 1).OnComplete([&] { ++done; });
    Tween::Fill(*popup->GetComponent<ui::Image>(), 0.5f, 1);
    Tween::Float(
        0, 1, 1, [](float) {}, popup);
    EXPECT_EQ(Tween::Kill(*popup), 2);  // the transform's tween and the linked value
    // The fill tween belongs to the Image component, so killing by the object left it running and
    // it needs its own call.
    EXPECT_EQ(Tween::Kill(*popup->GetComponent<ui::Image>()), 1);
    // 1.2 s is longer than any of the three would have run. y is still 0 because its tween was
    // killed before its first frame and without completion.
    rig.Frames(60);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(t.localPosition().y, 0);
}

TEST(Tween, LoopsRestartOrGoBackAndForth) {
    test::SceneRig rig([](Scene& s) { Popup(s); });
    Transform& t = rig.Find("Popup")->transform();
    // Starts outside the tween's range, so the final 0 can come only from the callback.
    float value = -1;
    int done = 0;
    Tween::Float(0, 10, 0.2f, [&](float v) { value = v; })
        .SetEase(Ease::Linear)
        .SetLoops(2, true)
        .OnComplete([&] { ++done; });
    rig.Frames(15);  // 0.3 s: the way back, half done
    EXPECT_NEAR(value, 5, 0.6f);
    // This reaches 0.42 s, past two passes of 0.2 s. The completion callback runs once for the
    // whole run, not once per pass.
    rig.Frames(6);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(value, 0);  // an even number of yoyo passes ends where it began

    Tween forever = Tween::Rotate(t, 360, 0.5f).SetEase(Ease::Linear).SetLoops(-1);
    rig.Frames(200);
    EXPECT_TRUE(forever.IsActive());
    forever.Kill();
    EXPECT_FALSE(forever.IsActive());
}

TEST(Tween, LongTweensAreNotCutAtSixtyFiveSeconds) {
    test::SceneRig rig([](Scene& s) { Popup(s); });
    float value = 0;
    Tween tw = Tween::Float(0, 100, 100, [&](float v) { value = v; }).SetEase(Ease::Linear);
    // At one unit per second the value equals the seconds run. The later 31 s bring the total to
    // 101 s, just past the end.
    rig.Frames(50 * 70);  // 70 s
    EXPECT_TRUE(tw.IsActive());
    EXPECT_NEAR(value, 70, 0.5f);
    rig.Frames(50 * 31);
    EXPECT_FALSE(tw.IsActive());
    EXPECT_EQ(value, 100);
}

TEST(Tween, ATweenOnAKeptObjectOutlivesASceneLoad) {
    int loads = 0;
    test::SceneRig rig([&](Scene& s) {
        // The builder runs again on LoadScene, so the counter keeps it from making a second
        // Overlay.
        if (loads++ == 0) s.CreateObject("Overlay");
    });
    GameObject* overlay = rig.Find("Overlay");
    Transform& t = overlay->transform();
    int done = 0;
    // Started in the first scene, then the object is kept: the tween must follow it.
    Tween::LocalMoveX(t, 10, 0.5f).SetEase(Ease::Linear).OnComplete([&] { ++done; });
    rig.Frames(5);
    DontDestroyOnLoad(overlay);
    LoadScene("Test");
    rig.Frames(30);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(t.localPosition().x, 10);
}

TEST(Tween, DefaultEaseIsOutQuadAndCanBeChanged) {
    test::SceneRig rig([](Scene& s) { Popup(s); });
    Transform& t = rig.Find("Popup")->transform();
    Tween::LocalMoveX(t, 100, 0.4f);
    rig.Frames(10);
    EXPECT_NEAR(t.localPosition().x, 75, 1);  // OutQuad at one half
    // The default is static and shared by every tween, so it is saved here and put back at the end
    // for the tests that follow.
    Ease keep = Tween::defaultEase;
    Tween::defaultEase = Ease::Linear;
    // Created after the change, so it runs linearly: 0.2 s of 0.4 s gives 50. The x tween is still
    // running on the same transform and must not disturb y.
    Tween::LocalMoveY(t, 100, 0.4f);
    rig.Frames(10);
    EXPECT_NEAR(t.localPosition().y, 50, 1);
    Tween::defaultEase = keep;
}
