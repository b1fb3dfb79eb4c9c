#pragma once
// Game time. Frames run at 50 a second and physics at a fixed 0.02 s step; gameplay counts
// physics steps or reads these clocks, never a wall clock.

#include <cstdint>

namespace engine {

constexpr float kFixedStep = 0.02f;  // seconds; every tunable of the duel assumes this step

struct TimeState {
    double time = 0;          // scaled seconds since start
    double unscaledTime = 0;  // real seconds since start (frame clock)
    double fixedTime = 0;     // scaled seconds of physics simulated
    float deltaTime = 0;      // scaled length of this frame
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = kFixedStep;
    float timeScale = 1;
    int64_t frameCount = 0;
    int64_t fixedStepCount = 0;
    double accumulator = 0;
    bool inFixedStep = false;
};

class Time {
public:
    // Inside FixedUpdate and contact callbacks this is the physics step, as game code expects.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static double time();
    static double frameTime();  // scaled clock of the frame, also inside a physics step
    static double unscaledTime();
    static double fixedTime();
    static float timeScale();
    static int64_t frameCount();
    static int64_t fixedStepCount();
    static void SetTimeScale(float scale);         // clamped to [0, 100]
    static void SetFixedDeltaTime(float seconds);  // clamped to at least 0.0005 s
};

}  // namespace engine
