/*
 * Puts coroutines to sleep and wakes them again. Each awaiter writes into the promise what the
 * routine waits for: a kind, plus a clock value, a counter, a condition or a child. TickRoutine
 * later tests that record and resumes the routine once it is met. A nested routine hangs off its
 * parent's promise, so ticking the outermost handle walks down to the innermost wait.
 */
#include "engine/core/routine.h"

#include <exception>
#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

// The exception ends here: the coroutine still reaches its final suspend point and reads as done,
// so a waiting parent carries on as after a normal finish.
void RoutinePromise::unhandled_exception() {
    failed = true;
    try {
        throw;
    } catch (const std::exception& e) {
        log::Error(std::string("routine ended by an exception: ") + e.what());
    } catch (...) {
        log::Error("routine ended by an unknown exception");
    }
}

// Takes the child frame out of the Routine, so this call or the parent's promise must destroy it.
// A child that finishes without waiting returns false, which resumes the parent at once.
bool Routine::await_suspend(std::coroutine_handle<RoutinePromise> parent) {
    Handle child = Release();
    child.resume();
    if (child.done()) {
        child.destroy();
        return false;
    }
    auto& p = parent.promise();
    p.child = child;
    p.kind = WaitKind::Child;
    return true;
}

// Every frame-clock wait lasts at least until the next frame, so a routine started in Update and
// waiting zero seconds does not resume twice in one frame.
static void SuspendForFrame(RoutinePromise& p, WaitKind kind) {
    p.kind = kind;
    p.count = Time::frameCount() + 1;
}

void Seconds::await_suspend(std::coroutine_handle<RoutinePromise> h) const {
    SuspendForFrame(h.promise(), WaitKind::Seconds);
    h.promise().until = Time::frameTime() + seconds;
}
void RealSeconds::await_suspend(std::coroutine_handle<RoutinePromise> h) const {
    SuspendForFrame(h.promise(), WaitKind::RealSeconds);
    h.promise().until = Time::unscaledTime() + seconds;
}
void NextFrame::await_suspend(std::coroutine_handle<RoutinePromise> h) const {
    SuspendForFrame(h.promise(), WaitKind::Frames);
    // Replaces the count just set: waiting 3 frames at frame 10 gives 13.
    h.promise().count = Time::frameCount() + (frames < 1 ? 1 : frames);
}
void NextFixedStep::await_suspend(std::coroutine_handle<RoutinePromise> h) const {
    auto& p = h.promise();
    p.kind = WaitKind::FixedSteps;
    p.count = Time::fixedStepCount() + (steps < 1 ? 1 : steps);
}
void Until::await_suspend(std::coroutine_handle<RoutinePromise> h) {
    SuspendForFrame(h.promise(), WaitKind::Until);
    h.promise().condition = std::move(condition);
}

// Clocks are sums of float steps; a wait of 0.1 s must not slip a frame over rounding.
constexpr double kClockSlack = 1e-6;

bool TickRoutine(std::coroutine_handle<RoutinePromise> h, bool fixedTick) {
    if (!h || h.done()) return true;
    auto& p = h.promise();
    bool frameWaitOver = !fixedTick && Time::frameCount() >= p.count;
    bool ready = false;
    switch (p.kind) {
        case WaitKind::None:
            ready = true;
            break;
        case WaitKind::Seconds:
            ready = frameWaitOver && Time::frameTime() + kClockSlack >= p.until;
            break;
        case WaitKind::RealSeconds:
            ready = frameWaitOver && Time::unscaledTime() + kClockSlack >= p.until;
            break;
        case WaitKind::Frames:
            ready = frameWaitOver;
            break;
        case WaitKind::FixedSteps:
            ready = fixedTick && Time::fixedStepCount() >= p.count;
            break;
        case WaitKind::Until:
            // The condition is first asked one frame after the wait began, and an empty one counts
            // as met.
            ready = frameWaitOver && (!p.condition || p.condition());
            break;
        case WaitKind::Child:
            if (TickRoutine(p.child, fixedTick)) {
                p.child.destroy();
                p.child = {};
                ready = true;
            }
            break;
    }
    if (ready) {
        // Cleared before the resume, because the body may record its next wait during it.
        p.kind = WaitKind::None;
        p.condition = nullptr;
        h.resume();
    }
    return h.done();
}

}  // namespace engine
