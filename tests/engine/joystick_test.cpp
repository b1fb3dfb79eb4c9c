// The on-screen sticks: each half of the screen has its own, driven by the finger that went down on that
// half (or the mouse) and by its keys, with directions clamped to the unit circle.

#include "engine/ui/joystick.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/ui/input.h"
#include "tests/engine/render_test_support.h"
#include "tests/support/temp_dir.h"

using namespace engine;

namespace {

void TwoSticks(Scene& s) {
    auto* left = s.CreateObject("LeftStick")->AddComponent<Joystick>();
    left->side = Joystick::Side::Left;
    left->UseDefaultKeys();
    auto* right = s.CreateObject("RightStick")->AddComponent<Joystick>();
    right->side = Joystick::Side::Right;
    right->UseDefaultKeys();
}

// Two sticks on a 1280 x 720 screen, each with the default radius of 90 pixels.
class JoystickTest : public ::testing::Test {
protected:
    JoystickTest() : rig_(TwoSticks) { rig_.Frames(1); }

    Joystick& Left() { return *Joystick::Find(Joystick::Side::Left); }
    Joystick& Right() { return *Joystick::Find(Joystick::Side::Right); }
    InputState& In() { return InputState::Current(); }
    void Frame() { rig_.Frames(1); }

    test::TempDir dir_;
    test::SceneRig rig_;
};

void ExpectNear(Vec2 got, Vec2 want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
}

TEST_F(JoystickTest, AFingerOnTheLeftHalfDrivesTheLeftStickOnlyUntilItLifts) {
    In().QueuePointerDown(1, {300, 300}, true);
    Frame();
    EXPECT_TRUE(Left().IsTouching());  // held, not yet moved
    ExpectNear(Left().Direction(), {0, 0});
    EXPECT_FALSE(Right().IsTouching());

    In().QueuePointerMove(1, {345, 300});  // half of the radius to the right
    Frame();
    ExpectNear(Left().Direction(), {0.5f, 0});
    EXPECT_FALSE(Right().IsTouching());
    ExpectNear(Right().Direction(), {0, 0});

    // Dragged across the middle, the finger still belongs to the left stick.
    In().QueuePointerMove(1, {900, 300});
    Frame();
    ExpectNear(Left().Direction(), {1, 0});
    EXPECT_FALSE(Right().IsTouching());

    In().QueuePointerUp(1, {900, 300});
    Frame();
    EXPECT_FALSE(Left().IsTouching());
    ExpectNear(Left().Direction(), {0, 0});
    ExpectNear(Left().RawDirection(), {0, 0});
    EXPECT_FALSE(Right().IsTouching());
}

TEST_F(JoystickTest, DirectionsAreClampedToTheUnitCircle) {
    struct Case {
        Vec2 offset;  // pixels from where the finger went down
        Vec2 want;
    };
    const float d = std::sqrt(0.5f);
    const Case cases[] = {
        {{0, 90}, {0, 1}},           // exactly the radius
        {{0, -400}, {0, -1}},        // far past it
        {{300, 300}, {d, d}},        // a diagonal keeps its angle
        {{-54, 72}, {-0.6f, 0.8f}},  // within reach: proportional (90 px away)
        {{27, 36}, {0.3f, 0.4f}},    // half of that
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.offset.x << ", " << c.offset.y);
        In().QueuePointerDown(2, {400, 360}, true);
        In().QueuePointerMove(2, Vec2{400, 360} + c.offset);
        Frame();
        ExpectNear(Left().Direction(), c.want, 1e-3f);
        EXPECT_LE(Left().Direction().Magnitude(), 1.0f + 1e-5f);
        In().QueuePointerUp(2, Vec2{400, 360} + c.offset);
        Frame();
    }
}

TEST_F(JoystickTest, OneFingerOnEachHalfDrivesEachStick) {
    In().QueuePointerDown(1, {200, 300}, true);
    In().QueuePointerDown(2, {1000, 300}, true);
    Frame();
    In().QueuePointerMove(1, {200, 390});
    In().QueuePointerMove(2, {910, 300});
    Frame();
    ExpectNear(Left().Direction(), {0, 1});
    ExpectNear(Right().Direction(), {-1, 0});
    // The right finger lifts: the left one goes on holding its stick.
    In().QueuePointerUp(2, {910, 300});
    Frame();
    EXPECT_TRUE(Left().IsTouching());
    ExpectNear(Left().Direction(), {0, 1});
    EXPECT_FALSE(Right().IsTouching());
    // A second finger landing on the left half does not steal the stick.
    In().QueuePointerDown(3, {600, 100}, true);
    Frame();
    ExpectNear(Left().Direction(), {0, 1});
    EXPECT_FALSE(Right().IsTouching());
}

TEST_F(JoystickTest, TheMouseDrivesTheStickOfTheHalfItPressedOn) {
    In().QueuePointerMove(0, {1100, 200});
    Frame();
    EXPECT_FALSE(Right().IsTouching());  // hovering is not touching
    In().QueuePointerDown(0, {1100, 200});
    In().QueuePointerMove(0, {1100, 155});
    Frame();
    EXPECT_TRUE(Right().IsTouching());
    ExpectNear(Right().Direction(), {0, -0.5f});
    EXPECT_FALSE(Left().IsTouching());
    In().QueuePointerUp(0, {1100, 155});
    Frame();
    EXPECT_FALSE(Right().IsTouching());
}

TEST_F(JoystickTest, ArrowKeysDriveTheLeftStickAndIJKLTheRightOne) {
    struct Case {
        const char* keys[2];
        bool left;  // which stick they belong to
        Vec2 want;
    };
    const float d = std::sqrt(0.5f);
    const Case cases[] = {
        {{"Up", nullptr}, true, {0, 1}},    {{"Left", nullptr}, true, {-1, 0}},
        {{"Down", "Right"}, true, {d, -d}},  // a diagonal is as long as a straight push
        {{"Left", "Right"}, true, {0, 0}},   // opposite keys cancel, but the stick is held
        {{"I", nullptr}, false, {0, 1}},    {{"J", "K"}, false, {-d, -d}},
        {{"L", nullptr}, false, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.keys[0] << (c.keys[1] ? std::string("+") + c.keys[1] : ""));
        for (const char* k : c.keys)
            if (k) In().QueueKeyDown(k);
        Frame();
        Joystick& on = c.left ? Left() : Right();
        Joystick& off = c.left ? Right() : Left();
        EXPECT_TRUE(on.IsTouching());
        ExpectNear(on.Direction(), c.want);
        EXPECT_FALSE(off.IsTouching());
        ExpectNear(off.Direction(), {0, 0});
        for (const char* k : c.keys)
            if (k) In().QueueKeyUp(k);
        Frame();
        EXPECT_FALSE(on.IsTouching());
        ExpectNear(on.Direction(), {0, 0});
    }
}

TEST_F(JoystickTest, ATinyPushReadsAsZeroWhileTheStickIsHeld) {
    In().QueuePointerDown(1, {300, 300}, true);
    In().QueuePointerMove(1, {303, 300});  // 3 px: below the dead zone of 0.05 x 90 px
    Frame();
    EXPECT_TRUE(Left().IsTouching());
    ExpectNear(Left().Direction(), {0, 0});
    EXPECT_GT(Left().RawDirection().x, 0);
}

TEST_F(JoystickTest, ADisabledStickLetsGoAndReadsNothing) {
    In().QueuePointerDown(1, {300, 300}, true);
    In().QueuePointerMove(1, {390, 300});
    Frame();
    ExpectNear(Left().Direction(), {1, 0});
    Joystick& left = Left();
    left.gameObject().SetActive(false);
    EXPECT_FALSE(left.IsTouching());
    ExpectNear(left.Direction(), {0, 0});
    EXPECT_EQ(Joystick::Find(Joystick::Side::Left), nullptr);
    EXPECT_FALSE(Right().IsTouching());
    // Hidden, it does not take new fingers or keys either: a fighter holding it must not move.
    In().QueuePointerUp(1, {390, 300});
    Frame();
    In().QueuePointerDown(2, {200, 200}, true);
    In().QueuePointerMove(2, {290, 200});
    In().QueueKeyDown("Up");
    Frame();
    EXPECT_FALSE(left.IsTouching());
    ExpectNear(left.Direction(), {0, 0});
}

// Which stick a fighter finds for its side: one on an active object of a loaded scene, the active scene's
// before one kept across loads, never one that is switched off or destroyed.
TEST_F(JoystickTest, FindTakesTheFirstLiveStickOfTheSideInTheScenesOrder) {
    Joystick* left = &Left();
    Joystick* right = &Right();
    auto extraLeft = [&](const char* name) {
        auto* j = rig_.scene().CreateObject(name)->AddComponent<Joystick>();
        j->side = Joystick::Side::Left;
        return j;
    };
    Joystick* kept = extraLeft("KeptStick");
    DontDestroyOnLoad(&kept->gameObject());
    Joystick* later = extraLeft("LaterStick");
    EXPECT_EQ(Joystick::Find(Joystick::Side::Left), left);  // the active scene first, then creation order
    EXPECT_EQ(Joystick::Find(Joystick::Side::Right), right);
    left->gameObject().SetActive(false);
    EXPECT_EQ(Joystick::Find(Joystick::Side::Left), later);
    Destroy(&later->gameObject());
    EXPECT_EQ(Joystick::Find(Joystick::Side::Left), kept);
    kept->gameObject().SetActive(false);
    EXPECT_EQ(Joystick::Find(Joystick::Side::Left), nullptr);
    right->SetEnabled(false);  // a disabled stick on an active object is still found, as before
    EXPECT_EQ(Joystick::Find(Joystick::Side::Right), right);
}

}  // namespace
