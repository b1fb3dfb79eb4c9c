#pragma once
// Fade overlays for scene changes and a renderer that copies another's visibility. The alpha moves by
// `SpeedTrans` every physics step (0.02 s), so a SpeedTrans of 0.05 fades fully in 20 steps (0.4 s).

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class SpriteRenderer;
}

// A black full-screen fade: enabling it fades to black; on its first frame it starts fading out.
class TransisionScene final : public engine::Component {
public:
    float Transparent = 0;  // alpha, 0..1
    float SpeedTrans = 0;   // alpha change per physics step (scene value)
    bool Transition = false;

    void Start() override { Transition = false; }
    void OnEnable() override { Transition = true; }
    void FixedUpdate() override;
};

// A fade that keeps its sprite's colour: enabling it fades in; unless `OneTime`, it turns back and fades
// out once the alpha would pass 0.9.
class transitionInScene final : public engine::Component {
public:
    float Transparent = 0;
    float SpeedTrans = 0;
    bool Transition = false;
    bool OneTime = false;  // scene value: stay faded in

    void Start() override { Transition = OneTime; }
    void OnEnable() override { Transition = true; }
    void FixedUpdate() override;
};

// Shows its own sprite renderer exactly when `SpriteCopie` is shown.
class CopieSprite final : public engine::Component {
public:
    engine::Handle<engine::SpriteRenderer> SpriteCopie;  // scene value

    void Update() override;
};
