// The duel camera's follow and zoom: the size from the fighters' distance per mode, the eased follow, the
// freeze at the end of a round, the end-of-match zoom target and the background's scale.

#include "duel/duel_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "duel/game_manager.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "tests/support/log_capture.h"

namespace {

using engine::GameObject;
using engine::Vec2;

TEST(DuelCameraSize, FollowsTheFightersDistancePerMode) {
    struct Case {
        DuelCameraMode mode;
        float distance;
        float expected;
    };
    const Case cases[] = {
        {DuelCameraMode::DuelOnePlayer, 16.9f, 11.69f},
        {DuelCameraMode::DuelOnePlayer, 26.9f, 13.69f},
        {DuelCameraMode::DuelOnePlayer, 6.9f, 9.69f},
        {DuelCameraMode::DuelTwoPlayers, 26.9f, 14.19f},
        {DuelCameraMode::SurvivalTwoPlayers, 16.9f, 12.0f},  // raised to the focus value 12
        {DuelCameraMode::SurvivalTwoPlayers, 36.9f, 13.69f},
        {DuelCameraMode::SurvivalOnePlayer, 40.0f, 7.5f},  // keeps its current size
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CameraSizeFor(c.mode, c.distance, 7.5f, 12.0f), c.expected, 1e-4f)
            << static_cast<int>(c.mode);
}

TEST(DuelCameraTarget, WeightsPlayerOneInOnePlayerDuelsAndFollowsFasterInTwoPlayerSurvival) {
    Vec2 j1{0, 0}, j2{12, 6};
    EXPECT_EQ(CameraTargetFor(DuelCameraMode::DuelOnePlayer, j1, j2).point, (Vec2{2, 1}));
    EXPECT_EQ(CameraTargetFor(DuelCameraMode::DuelTwoPlayers, j1, j2).point, (Vec2{6, 3}));
    EXPECT_EQ(CameraTargetFor(DuelCameraMode::SurvivalOnePlayer, j1, j2).point, j1);
    EXPECT_EQ(CameraTargetFor(DuelCameraMode::SurvivalTwoPlayers, j1, j2).rateX, 10);
    EXPECT_EQ(CameraTargetFor(DuelCameraMode::DuelOnePlayer, j1, j2).rateX, 3);
    EXPECT_EQ(CameraModeOf(true, true, false), DuelCameraMode::SurvivalTwoPlayers);
    EXPECT_EQ(CameraModeOf(true, false, true), DuelCameraMode::SurvivalOnePlayer);
    EXPECT_EQ(CameraModeOf(false, false, true), DuelCameraMode::DuelOnePlayer);
    EXPECT_EQ(CameraModeOf(false, true, false), DuelCameraMode::DuelTwoPlayers);
}

// A camera, two tracked bodies and a background, without any manager or carrier (a two-player duel).
class DuelCameraScene : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Scene& s = engine_.ActiveScene();
        engine_.BeginBuild();  // values are set before the components wake, as a scene builder does
        j1_ = s.CreateObject("J1");
        j2_ = s.CreateObject("J2");
        bg_ = s.CreateObject("BG");
        bg_->transform().SetLocalScale({2, 2, 1});
        bg_->AddComponent<engine::SpriteRenderer>();
        cam_ = s.CreateObject("Main Camera");
        cam_->transform().SetPosition(engine::Vec3{0, 0, -10});
        camera_ = cam_->AddComponent<engine::Camera>();
        follow_ = cam_->AddComponent<cameraDualJoystick>();
        follow_->Joueur = j1_;
        follow_->Joueur2 = j2_;
        follow_->BG = bg_;
        follow_->tailleCamera = 11.69f;
        engine_.EndBuild();
    }
    engine::Engine engine_;
    engine::GameObject *j1_ = nullptr, *j2_ = nullptr, *bg_ = nullptr, *cam_ = nullptr;
    engine::Camera* camera_ = nullptr;
    cameraDualJoystick* follow_ = nullptr;
};

TEST_F(DuelCameraScene, FirstFrameClosesAShareOfTheGap) {
    // The target is 2 m to the right: at rate 3 and 0.02 s the camera moves 0.12 m.
    j1_->transform().SetPosition(Vec2{2, 0});
    j2_->transform().SetPosition(Vec2{2, 0});
    follow_->Follow(0.02f);
    EXPECT_NEAR(cam_->transform().position().x, 0.12f, 1e-5f);
    EXPECT_NEAR(cam_->transform().position().y, 0.0f, 1e-5f);
    EXPECT_NEAR(cam_->transform().position().z, -10.0f, 1e-5f);
}

TEST_F(DuelCameraScene, SizeAndBackgroundTrackTheDistance) {
    engine_.RunFrame();  // Start: the background's ratio to the starting size
    j1_->transform().SetPosition(Vec2{-13.45f, 0});
    j2_->transform().SetPosition(Vec2{13.45f, 0});
    follow_->Follow(0.02f);
    // Two-player duel (no carrier): 11.69 + (26.9 - 16.9) / 4.
    EXPECT_NEAR(camera_->orthographicSize, 14.19f, 1e-4f);
    // The background keeps filling the view: its scale grows with the size from its starting 2 at 11.69.
    EXPECT_NEAR(bg_->transform().localScale().x, 2 * 14.19f / 11.69f, 1e-4f);
}

TEST_F(DuelCameraScene, LongFrameNeverOvershootsTheTarget) {
    // A stalled frame of 0.3 s at the fastest rate would carry the camera past its target, and further
    // each frame; it counts as a short frame instead.
    GameManager::instance.Reset();
    j1_->transform().SetPosition(Vec2{10, 0});
    j2_->transform().SetPosition(Vec2{10, 0});
    float before = 10;
    for (int i = 0; i < 20; ++i) {
        follow_->Follow(0.3f);
        float gap = std::fabs(10 - cam_->transform().position().x);
        EXPECT_LT(gap, before);
        before = gap;
    }
    EXPECT_LT(before, 1.0f);
}

TEST_F(DuelCameraScene, ZoomTurnsToTheWinnerAndEasesIn) {
    engine::GameObject* winner = engine_.ActiveScene().CreateObject("Win");
    winner->transform().SetPosition(Vec2{4, 2});
    engine::GameObject* loser = engine_.ActiveScene().CreateObject("Lose");
    loser->transform().SetPosition(Vec2{-4, 2});
    follow_->player = winner;
    follow_->enemy = loser;
    follow_->zoomOthor = 5;
    follow_->timeZoom = 1;
    follow_->xMofify = 1;
    engine_.RunFrame();
    const float start = camera_->orthographicSize;
    follow_->ZoomCamera(false);  // no manager: not survival, so a lost match shows the enemy's side
    engine_.RunFrames(25);       // half-way (0.5 s of 1 s)
    // Ease-in-quad: a quarter of the way at half time; the follow no longer moves the camera.
    EXPECT_NEAR(camera_->orthographicSize, start + (5 - start) * 0.25f, 0.15f);
    engine_.RunFrames(40);
    EXPECT_NEAR(camera_->orthographicSize, 5, 1e-3f);
    EXPECT_NEAR(cam_->transform().position().x, -3, 1e-3f);
    EXPECT_NEAR(cam_->transform().position().y, 2, 1e-3f);
    EXPECT_NEAR(cam_->transform().position().z, -10, 1e-3f);
}

TEST_F(DuelCameraScene, BackgroundNumbersOutsideTheListAreIgnored) {
    const engine::Sprite day("test", "day", {}, {0, 0, 1, 1}, 100);
    const engine::Sprite night("test", "night", {}, {0, 0, 1, 1}, 100);
    follow_->listBG = {&day, &night};
    auto* picture = bg_->GetComponent<engine::SpriteRenderer>();
    follow_->ChangeBG(1);
    EXPECT_EQ(picture->sprite, &night);
    test::LogCapture log;
    for (int number : {2, 7, -1}) {
        follow_->ChangeBG(number);
        EXPECT_EQ(picture->sprite, &night) << number;
        EXPECT_TRUE(
            log.Contains("no background number " + std::to_string(number), engine::LogLevel::Warning));
    }
    follow_->HideBG();
    EXPECT_FALSE(bg_->activeSelf());
}

TEST(DuelFollowers, TrailTheirTargetEveryPhysicsStep) {
    engine::Engine engine;
    engine::Scene& s = engine.ActiveScene();
    engine.BeginBuild();
    s.CreateObject("Tete")->transform().SetPosition(Vec2{3, 0});
    s.CreateObject("Tete (3)")->transform().SetPosition(Vec2{0, -3});
    auto* headLeft = s.CreateObject("suiveur 1")->AddComponent<suiveur>();
    auto* headRight = s.CreateObject("suiveur 2")->AddComponent<suiveur>();
    headRight->Player1 = true;
    headRight->delay = 1;
    GameObject* leader = s.CreateObject("leader");
    leader->transform().SetPosition(Vec2{0, 2});
    auto* follow = s.CreateObject("follow")->AddComponent<camerafollow>();
    follow->Joueur = leader;
    follow->delay = 1;
    engine.EndBuild();
    engine.RunFrame();  // Start finds the heads, then one step
    // Each closes speed x 0.02 s of its gap (3 a second), plus its lead.
    EXPECT_NEAR(headLeft->transform().position().x, 3 * 3 * 0.02f, 1e-5f);
    EXPECT_NEAR(headRight->transform().position().y, (-3 + 1) * 3 * 0.02f, 1e-5f);
    EXPECT_NEAR(follow->transform().position().x, 1 * 3 * 0.02f, 1e-5f);
    EXPECT_NEAR(follow->transform().position().y, 2 * 3 * 0.02f, 1e-5f);
}

}  // namespace
