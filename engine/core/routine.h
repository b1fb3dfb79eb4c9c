#pragma once
// Timed sequences as C++20 coroutines. A routine belongs to the component that started it: it is
// stopped when that component is destroyed or its object deactivated, and never resumes after.
//
//   engine::Routine Blink() {
//       co_await engine::Seconds(0.5f);        // scaled game time
//       co_await engine::RealSeconds(1.0f);    // unscaled time, runs while the game is frozen
//       co_await engine::NextFrame();
//       co_await engine::NextFixedStep();      // resumes after the next physics step
//       co_await engine::Until([&] { return ready; });
//       co_await Other();                       // waits for a nested routine to finish
//   }

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

class Routine;

enum class WaitKind : uint8_t { None, Seconds, RealSeconds, Frames, FixedSteps, Until, Child };

struct RoutinePromise {
    WaitKind kind = WaitKind::None;
    double until = 0;   // Seconds / RealSeconds: the clock value to reach
    int64_t count = 0;  // the frame (or, for FixedSteps, the step) number to reach first
    std::function<bool()> condition;
    std::coroutine_handle<RoutinePromise> child;  // owned; destroyed with this frame
    bool failed = false;

    Routine get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    ~RoutinePromise() {
        if (child) child.destroy();
    }
};

// The return type of a routine. Move-only; owns its coroutine frame until handed to a component.
class Routine {
public:
    using promise_type = RoutinePromise;
    using Handle = std::coroutine_handle<RoutinePromise>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle Release() { return std::exchange(h_, {}); }

    // co_await on a nested routine: the child runs at once and the parent resumes when it ends.
    bool await_ready() const noexcept { return !h_; }
    bool await_suspend(std::coroutine_handle<RoutinePromise> parent);
    void await_resume() const noexcept {}

private:
    Handle h_;
};

inline Routine RoutinePromise::get_return_object() {
    return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this));
}

// Advances a suspended routine whose wait is over; returns true once it has finished.
// `fixedTick` selects which waits may end: physics-step waits after a step, the others after Update.
bool TickRoutine(std::coroutine_handle<RoutinePromise> h, bool fixedTick);

struct Seconds {
    float seconds;
    explicit Seconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h) const;
    void await_resume() const noexcept {}
};
struct RealSeconds {
    float seconds;
    explicit RealSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h) const;
    void await_resume() const noexcept {}
};
struct NextFrame {
    int frames = 1;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h) const;
    void await_resume() const noexcept {}
};
struct NextFixedStep {
    int steps = 1;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h) const;
    void await_resume() const noexcept {}
};
struct Until {
    std::function<bool()> condition;
    explicit Until(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h);
    void await_resume() const noexcept {}
};

}  // namespace engine
