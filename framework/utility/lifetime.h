#pragma once
// Timed deactivation of pooled objects: they are switched off, not destroyed, so their pool can place
// them again.

#include <cstdint>

#include "engine/core/component.h"

// Deactivates its object `timeToDesactive` physics steps (0.02 s each) after it was enabled; enabling
// it again restarts the count.
class DestroyInTime final : public engine::Component {
public:
    int32_t time = 0;             // steps since enabled
    int32_t timeToDesactive = 0;  // steps to live (scene value)

    void OnEnable() override { time = 0; }
    void FixedUpdate() override;
};

// Deactivates its object `time` seconds (scaled) after it was enabled, through the delayed call "Hide".
// A pending "Hide" dies when the object is switched off, so an early re-enable starts a full new wait.
class AutoDestroy final : public engine::Component {
public:
    float time = 3;  // seconds

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};
