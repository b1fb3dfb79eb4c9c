/*
 * Answers clock queries from the current engine's TimeState. During a physics step deltaTime and
 * time switch to the fixed clock, while the other readers return the same field in either phase.
 */
#include "engine/core/time.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

// The idle state is separate storage: a value set before an engine exists does not carry over to
// it.
static TimeState& State() {
    static TimeState idle;  // before any engine exists, clocks read zero
    return Engine::HasCurrent() ? Engine::Current().time : idle;
}

float Time::deltaTime() {
    auto& t = State();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() {
    return State().unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
    return State().fixedDeltaTime;
}
double Time::time() {
    return State().inFixedStep ? State().fixedTime : State().time;
}
double Time::frameTime() {
    return State().time;
}
double Time::unscaledTime() {
    return State().unscaledTime;
}
double Time::fixedTime() {
    return State().fixedTime;
}
float Time::timeScale() {
    return State().timeScale;
}
int64_t Time::frameCount() {
    return State().frameCount;
}
int64_t Time::fixedStepCount() {
    return State().fixedStepCount;
}
void Time::SetTimeScale(float scale) {
    State().timeScale = std::clamp(scale, 0.0f, 100.0f);
}
void Time::SetFixedDeltaTime(float seconds) {
    // The floor keeps the step above zero, so simulated time can advance.
    State().fixedDeltaTime = std::max(seconds, 0.0005f);
}

}  // namespace engine
