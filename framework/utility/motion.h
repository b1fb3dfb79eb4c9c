#pragma once
// Small motion effects: a steady spin, drag-to-turn, and a breathing scale for buttons and icons.

#include "engine/core/component.h"
#include "engine/core/math.h"

// Spins its object about the vertical axis at 100 degrees a second (the turn mirrors a 2D picture as it
// passes 90 degrees).
class Rotate final : public engine::Component {
public:
    engine::Vec3 angle;  // degrees about x, y, z

    void Start() override;
    void Update() override;
};

// Drag to turn: a press on the object's collider starts a drag; while held, the pointer's move along the
// main camera's right axis turns the object about its own up axis (half a degree per pixel by default),
// as long as the object stands upright. Releasing the primary button ends the drag.
class Roate3D final : public engine::Component {
public:
    float speedRotate = 0.5f;  // degrees per pixel of pointer move
    engine::Vec2 mPosDelta;
    engine::Vec2 mPrevPos;
    bool isPress = false;

    void OnEnable() override;
    void Update() override;
    // The press on the collider (also what a pointer router calls).
    void OnMouseDown();

private:
    engine::Vec2 cameraRight_{1, 0};
};

// Breathing scale: the horizontal scale swings between its starting value / 1.1 and x 1.1 in steps of
// 1/150 of it per physics step.
class makeview final : public engine::Component {
public:
    float taille = 0;
    float normaltaille = 0;
    float Maxtaille = 0;
    float Mintaille = 0;
    bool grow = false;           // scene value: starts growing
    bool newButtonGrwo = false;  // scene value: a flat button, its height at half the swing plus 0.1

    void Start() override;
    void FixedUpdate() override;
};
