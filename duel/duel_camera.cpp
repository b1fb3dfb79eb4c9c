/*
 * Moves the duel cameras after the fighters. For cameraDualJoystick, three free functions hold the
 * rules: CameraModeOf picks the mode, CameraTargetFor the point and rate, CameraSizeFor the view
 * size, and Follow applies them each frame. Bind has to measure the background before the first
 * follow, since later scaling rests on that ratio. ZoomCamera takes over from the follow for good,
 * leaving the camera to two tweens. The two smaller components ease toward a single object at the
 * fixed step.
 */
#include "duel/duel_camera.h"

#include <algorithm>

#include "duel/game_manager.h"
#include "duel/layers.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "framework/manager.h"

using engine::Vec2;
using engine::Vec3;

// Survival is tested first, so the one-player flag has no effect there, and the two-player
// survival flag has none outside it.
DuelCameraMode CameraModeOf(bool survival, bool twoPlayerSurvival, bool onePlayer) {
    if (survival)
        return twoPlayerSurvival ? DuelCameraMode::SurvivalTwoPlayers : DuelCameraMode::SurvivalOnePlayer;
    return onePlayer ? DuelCameraMode::DuelOnePlayer : DuelCameraMode::DuelTwoPlayers;
}

CameraTarget CameraTargetFor(DuelCameraMode mode, Vec2 j1, Vec2 j2) {
    switch (mode) {
        case DuelCameraMode::SurvivalOnePlayer:
            return {j1, 3};
        case DuelCameraMode::SurvivalTwoPlayers:
            return {(j1 + j2) * 0.5f, 10};
        case DuelCameraMode::DuelOnePlayer:
            // Five parts player one to one part player two: with player one at x = 0 and player
            // two at x = 12 the camera aims at x = 2, where the midpoint would be 6.
            return {(j1 * 5 + j2) / 6, 3};
        case DuelCameraMode::DuelTwoPlayers:
            return {(j1 + j2) * 0.5f, 3};
    }
    return {j1, 3};
}

float CameraSizeFor(DuelCameraMode mode, float distance, float current, float twoPlayerFocus) {
    // 11.69 at the fighters' usual distance of 16.9 m; each further metre widens the view by a share.
    switch (mode) {
        case DuelCameraMode::SurvivalOnePlayer:
            return current;
        case DuelCameraMode::DuelOnePlayer:
            // Closer than 16.9 m the same formula narrows the view: 6.9 m apart gives 9.69, and
            // 26.9 m gives 13.69.
            return 11.69f + (distance - 16.9f) / 5;
        case DuelCameraMode::DuelTwoPlayers:
            return 11.69f + (distance - 16.9f) / 4;
        case DuelCameraMode::SurvivalTwoPlayers: {
            float size = 11.69f + (distance - 16.9f) / 10;
            // With a floor of 12, for example, the view holds still until the fighters are 20 m
            // apart, where the formula itself reaches 12.
            return size <= twoPlayerFocus ? twoPlayerFocus : size;
        }
    }
    return current;
}

// ---- cameraDualJoystick ----

void cameraDualJoystick::Bind() {
    // Awake, Start and ZoomCamera all call this, and only the first call may measure. The zoom
    // changes tailleCamera without scaling the background, so measuring again afterwards would
    // give a wrong ratio.
    if (bound_) return;
    bound_ = true;
    if (!cam) cam = gameObject().GetComponent<engine::Camera>();
    if (cam) cam->orthographicSize = tailleCamera;
    SkinChoose = GameManager::instance;
    if (BG) sizeBG = BG->transform().localScale().x;
    // A background drawn at zero width would make every later scale a division by zero.
    if (!(std::abs(sizeBG) > 1e-4f)) sizeBG = 1;
    // View size per unit of background scale. A size of 11.69 with a scale of 2 gives 5.845, and
    // when the view grows to 13.69 Follow sets the scale to 13.69 / 5.845 = 2.34, so the
    // background covers the same part of the view.
    ratioBG = tailleCamera / sizeBG;
    if (!(std::abs(ratioBG) > 1e-4f)) ratioBG = 1;
}

void cameraDualJoystick::Awake() {
    Bind();
}
void cameraDualJoystick::Start() {
    Bind();
}

void cameraDualJoystick::LateUpdate() {
    // The follow freezes when the round ends; the end-of-match zoom then moves the camera by tween only.
    Manager* manager = Manager::LiveInstance();
    // zooming_ is not reset anywhere in this class, so after ZoomCamera the follow stays off for
    // the life of the component.
    if (zooming_ || (manager && manager->gameState == GameState::EndGame)) return;
    Follow(engine::Time::deltaTime());
}

void cameraDualJoystick::Follow(float dt) {
    if (!Joueur) return;
    // At the longest step of 0.05 s, rate 10 closes half of the gap and rate 3 closes 15 percent.
    // A negative time counts as 0.
    dt = std::clamp(dt, 0.0f, kCameraMaxFrame);
    const GameManager* carrier = SkinChoose.Get();
    // Without a carrier all three flags are false, which gives the two-player duel rule.
    DuelCameraMode mode = CameraModeOf(carrier && carrier->Survival, carrier && carrier->TwoPlayerSurvival,
                                       carrier && carrier->OnePlayer);
    Vec2 j1 = Joueur->transform().position().xy();
    // With no second fighter the distance is 0 and the target is player one, so a one-player duel
    // narrows to 11.69 - 16.9 / 5 = 8.31.
    Vec2 j2 = Joueur2 ? Joueur2->transform().position().xy() : j1;
    CameraTarget target = CameraTargetFor(mode, j1, j2);
    engine::Transform& t = transform();
    Vec2 c = t.position().xy();
    // delay is part of the gap, so the camera comes to rest that far beyond the target point
    // rather than on it. The vertical rate stays 3 even where the horizontal one is 10.
    xpos = (target.point.x - c.x + delay) * target.rateX;
    ypos = (target.point.y - c.y) * 3;
    // Moves in the camera's own axes, horizontal first, as the follow always has.
    t.SetPosition(t.position().xy() + t.right() * (xpos * dt));
    t.SetPosition(t.position().xy() + t.up() * (ypos * dt));
    // One-player survival leaves both the view and the background at their starting size.
    if (mode == DuelCameraMode::SurvivalOnePlayer) return;

    tailleCamera = CameraSizeFor(mode, Vec2::Distance(j1, j2), tailleCamera, TwoPlayerFocusValue);
    // The size is set outright, not eased: it follows the fighters' distance within the same
    // frame.
    if (cam) cam->orthographicSize = tailleCamera;
    if (BG) {
        float s = tailleCamera / ratioBG;
        BG->transform().SetLocalScale({s, s, 1});
    }
}

void cameraDualJoystick::ZoomCamera(bool isPlayerWin) {
    // Covers a call that arrives before Awake or Start has run; without it cam could still be null
    // and the size would not zoom.
    Bind();
    Manager* manager = Manager::LiveInstance();
    bool survival = manager && manager->gameMode == GameMode::Survival;
    engine::GameObject* target = (survival || isPlayerWin) ? player.Get() : enemy.Get();
    // Set before the tweens start, so that LateUpdate does not pull the camera back toward the
    // fighters while they run.
    zooming_ = true;
    // Tweens of an earlier call are stopped first, or two of them would write the same size and
    // position.
    zoomSize_.Kill();
    zoomMove_.Kill();
    float seconds = std::max(timeZoom, 0.0f);
    if (cam) {
        engine::Handle<engine::Camera> c = cam;
        zoomSize_ = engine::Tween::Float(
                        cam->orthographicSize, zoomOthor, seconds,
                        [c, this](float v) {
                            if (c) c->orthographicSize = v;
                            // Kept equal to the real view size, so the field does not hold a stale
                            // value after the zoom.
                            tailleCamera = v;
                        },
                        this)
                        .SetEase(engine::Ease::InQuad);
    }
    if (target) {
        Vec3 p = target->transform().position();
        // The depth is fixed at -10 and the target's own z is ignored; moving to p.z would put the
        // camera in the plane of what it should show.
        zoomMove_ = engine::Tween::Move(transform(), {p.x + xMofify, p.y + yMofify, -10}, seconds)
                        .SetEase(engine::Ease::InQuad);
    } else {
        engine::log::Warn("cameraDualJoystick: no zoom target for the end of the match");
    }
}

void cameraDualJoystick::ChangeBG(int number) {
    // With three backgrounds 0 to 2 are accepted, and with an empty list every number is refused.
    // This comes before the test of BG, so a bad number is logged even in a scene without a
    // background.
    if (number < 0 || number >= static_cast<int>(listBG.size())) {
        engine::log::Warn("cameraDualJoystick: no background number " + std::to_string(number));
        return;
    }
    if (!BG) return;
    if (auto* r = BG->GetComponent<engine::SpriteRenderer>()) r->sprite = listBG[static_cast<size_t>(number)];
}

void cameraDualJoystick::HideBG() {
    if (BG) BG->SetActive(false);
}

// ---- camerafollow ----

void camerafollow::FixedUpdate() {
    if (!Joueur) return;
    const float dt = engine::kFixedStep;
    engine::Transform& t = transform();
    Vec2 target = Joueur->transform().position().xy();
    // Read once before either move, so both gaps are measured from the same starting position.
    Vec2 own = t.position().xy();
    xpos = (target.x - own.x + delay) * 3;
    ypos = (target.y - own.y) * 3;
    t.SetPosition(t.position().xy() + t.right() * (xpos * dt));
    t.SetPosition(t.position().xy() + t.up() * (ypos * dt));
}

// ---- suiveur ----

void suiveur::Start() {
    // The head is looked up just this once, so it has to exist by now. With Player1 set, a failed
    // search keeps the Joueur from the scene; without it, Joueur takes whatever the search
    // returns, and a null stops the trailing.
    if (prefDev) return;
    if (!Player1) {
        Joueur = engine::FindObject(duel::name::kLeftHead);
    } else if (engine::GameObject* head = engine::FindObject(duel::name::kRightHead)) {
        Joueur = head;
    }
}

void suiveur::FixedUpdate() {
    if (!Joueur) return;
    const float dt = engine::kFixedStep;
    engine::Transform& t = transform();
    Vec2 target = Joueur->transform().position().xy();
    Vec2 own = t.position().xy();
    xpos = (target.x - own.x) * speed;
    // Here delay lifts the resting point above the head instead of leading it sideways.
    ypos = (target.y - own.y + delay) * speed;
    // Moves along the world axes, unlike the two cameras above, so turning this object does not
    // bend its path.
    t.SetPosition(own + Vec2{xpos * dt, 0});
    t.SetPosition(t.position().xy() + Vec2{0, ypos * dt});
}
