/*
 * Drives an object's rotation or scale from its own transform. The spin and the drag work per
 * rendered frame in Update, while the breathing scale advances per physics step. The drag keeps
 * its state between frames in isPress and mPrevPos.
 */
#include "framework/utility/motion.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "engine/ui/input.h"

namespace {
constexpr float kSpinDegreesPerSecond = 100;
}

void Rotate::Start() {
    angle = transform().eulerAngles();
}

void Rotate::Update() {
    angle.y += kSpinDegreesPerSecond * engine::Time::deltaTime();
    transform().SetEulerAngles(angle);
}

void Roate3D::OnEnable() {
    // Read once per enabling; with no main camera the previous axis, at first (1, 0), stays in
    // use.
    if (engine::Camera* cam = engine::Camera::main()) cameraRight_ = cam->transform().right();
}

void Roate3D::OnMouseDown() {
    isPress = true;
    mPrevPos = engine::InputState::Current().mousePosition();
}

void Roate3D::Update() {
    engine::InputState& input = engine::InputState::Current();
    if (!isPress && input.GetMouseButtonDown()) {
        // A press counts when it lands on this object's collider.
        if (auto* collider = gameObject().GetComponent<engine::Collider2D>()) {
            if (engine::Camera* cam = engine::Camera::main()) {
                const engine::Vec3 world = cam->ScreenToWorldPoint(engine::Vec3(input.mousePosition(), 0));
                if (collider->OverlapPoint(world.xy())) OnMouseDown();
            }
        }
    }
    if (!isPress) return;
    const engine::Vec2 pointer = input.mousePosition();
    mPosDelta = (pointer - mPrevPos) * speedRotate;
    if (engine::Vec2::Dot(transform().up(), engine::Vec2::Up()) >= 0) {
        engine::Vec3 e = transform().eulerAngles();
        // With the axis at (1, 0) and speed 0.5, a move of 10 pixels to the right lowers the y
        // angle by 5 degrees.
        e.y -= engine::Vec2::Dot(mPosDelta, cameraRight_);
        transform().SetEulerAngles(e);
    }
    // Updated even when the turn was skipped, so a skipped move is not applied later in one jump.
    mPrevPos = pointer;
    if (input.GetMouseButtonUp() || !input.GetMouseButton()) isPress = false;
}

void makeview::Start() {
    taille = normaltaille = transform().localScale().x;
    Maxtaille = normaltaille * 1.1f;
    Mintaille = normaltaille / 1.1f;
}

void makeview::FixedUpdate() {
    if (newButtonGrwo)
        transform().SetLocalScale({taille, taille * 0.5f + 0.1f, taille});
    else
        transform().SetLocalScale({taille, taille, taille});
    const float step = normaltaille / 150;
    if (grow) {
        taille += step;
        // The limit is tested after the step, so the scale may overshoot it by up to one step
        // before turning.
        if (taille > Maxtaille) grow = false;
    } else {
        taille -= step;
        if (taille < Mintaille) grow = true;
    }
}
