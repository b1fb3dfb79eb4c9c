#include "framework/utility/timer_manager.h"

#include <algorithm>

#include "engine/core/time.h"

namespace {
// The physics step follows the time scale, so a slowed frame still runs one step of 0.02 s x scale and
// every step-counted rule keeps its count per frame; back at full speed the step is 0.02 s again.
void ApplyStepForScale(float scale) {
    engine::Time::SetFixedDeltaTime(scale * engine::kFixedStep);
}
}  // namespace

void TimerManager::SlowMotion() {
    isSlowMotion = true;
    engine::Time::SetTimeScale(slowdownFactor);
    ApplyStepForScale(engine::Time::timeScale());
}

void TimerManager::Update() {
    if (!isSlowMotion) return;
    const float rate = slowdownLength > 0 ? 1 / slowdownLength : 1e6f;
    const float scale =
        std::clamp(engine::Time::timeScale() + rate * engine::Time::unscaledDeltaTime(), 0.0f, 1.0f);
    engine::Time::SetTimeScale(scale);
    if (scale >= 1) {
        isSlowMotion = false;
        engine::Time::SetFixedDeltaTime(engine::kFixedStep);
    } else {
        ApplyStepForScale(scale);
    }
}
