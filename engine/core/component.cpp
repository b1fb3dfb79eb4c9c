/*
 * Runs a component's enable and disable notices, its coroutines and its delayed calls by name.
 * Starting a routine or scheduling a call registers the component with the engine, which then
 * ticks routines in physics steps and after Update, and delayed calls once a frame. Callbacks may
 * change the very lists being walked, so stopped routines are only marked, then freed at the end
 * of a tick, and due calls are gathered before the first one runs.
 */
#include "engine/core/component.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

namespace {
uint64_t g_routineId = 0;
}

Component::~Component() {
    for (auto& r : routines_)
        if (r.h) r.h.destroy();
}

Transform& Component::transform() const {
    return owner_->transform();
}
Scene& Component::scene() const {
    return owner_->scene();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !IsDestroyed() && owner_ && owner_->activeInHierarchy();
}

void Component::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    // The flag is kept even when no notice can go out now; the engine's WakeComponent reads it
    // before it calls OnEnable.
    if (IsDestroyed() || !owner_ || !awoken_ || !owner_->activeInHierarchy()) return;
    if (on && !enableNotified_) {
        enableNotified_ = true;
        OnEnable();
        if (Engine::HasCurrent()) Engine::Current().QueueStart(this);
    } else if (!on && enableNotified_) {
        enableNotified_ = false;
        OnDisable();
    }
}

void Component::RegisterForTimers() {
    if (registeredForTimers_ || !Engine::HasCurrent()) return;
    registeredForTimers_ = true;
    Engine::Current().RegisterTimers(this);
}

RoutineId Component::StartCoroutine(Routine routine) {
    auto h = routine.Release();
    if (!h) return {};
    if (IsDestroyed() || !owner_ || !owner_->activeInHierarchy()) {
        log::Warn("a routine cannot start on an inactive or destroyed object" +
                  (owner_ ? " (" + owner_->name() + ")" : std::string()));
        h.destroy();
        return {};
    }
    RegisterForTimers();
    // Counting starts at 1, which leaves 0 free to mark a stopped slot and an empty RoutineId.
    RoutineId id{++g_routineId};
    // Runs up to the first wait inside this call. A routine that finishes here gets no slot, yet
    // its id is non-zero and simply matches nothing later.
    h.resume();
    if (h.done()) {
        h.destroy();
        return id;
    }
    routines_.push_back({id.value, h});
    return id;
}

void Component::StopCoroutine(RoutineId id) {
    // Zeroing the id instead of destroying the frame lets a routine stop itself while it is still
    // running.
    for (auto& r : routines_)
        if (r.id == id.value) r.id = 0;  // reaped after the current tick
}

void Component::StopAllCoroutines() {
    for (auto& r : routines_) r.id = 0;
}

void Component::TickRoutines(bool fixedTick) {
    if (routines_.empty()) return;
    // Index loop: a resumed routine may start another (push_back) or stop any of them.
    for (size_t i = 0; i < routines_.size(); ++i) {
        if (IsDestroyed()) break;
        if (routines_[i].id == 0) continue;
        // A copy, since a routine started during the tick can reallocate the slots; the id is
        // reached by index for the same reason.
        auto h = routines_[i].h;
        if (TickRoutine(h, fixedTick)) routines_[i].id = 0;
    }
    for (auto& r : routines_)
        if (r.id == 0 && r.h) {
            r.h.destroy();
            r.h = {};
        }
    std::erase_if(routines_, [](const RoutineSlot& r) { return !r.h; });
}

void Component::Method(const std::string& name, std::function<void()> fn) {
    for (auto& m : methods_)
        if (m.name == name) {
            // Pending calls pick up the replacement, because they look the name up only when they
            // fall due.
            m.fn = std::move(fn);
            return;
        }
    methods_.push_back({name, std::move(fn)});
}

void Component::Invoke(const std::string& name, float delaySeconds) {
    InvokeRepeating(name, delaySeconds, 0);
}

void Component::InvokeRepeating(const std::string& name, float delaySeconds, float repeatSeconds) {
    RegisterForTimers();
    // A repeat shorter than a millisecond would spin; treat it as one call per frame at most.
    if (repeatSeconds > 0 && repeatSeconds < 0.001f) repeatSeconds = 0.001f;
    invokes_.push_back(
        {name, Time::frameTime() + std::max(0.0f, delaySeconds), std::max(0.0f, repeatSeconds)});
}

void Component::CancelInvoke() {
    invokes_.clear();
}

void Component::CancelInvoke(const std::string& name) {
    std::erase_if(invokes_, [&](const PendingInvoke& p) { return p.name == name; });
}

bool Component::IsInvoking(const std::string& name) const {
    return std::any_of(invokes_.begin(), invokes_.end(),
                       [&](const PendingInvoke& p) { return p.name == name; });
}

void Component::TickInvokes() {
    if (invokes_.empty()) return;
    double now = Time::frameTime() + 1e-6;  // slack for float-summed clocks
    std::vector<std::string> due;
    for (auto it = invokes_.begin(); it != invokes_.end();) {
        if (it->due <= now) {
            due.push_back(it->name);
            if (it->repeat > 0) {
                it->due += it->repeat;
                // With repeat 0.1 and due 1.0, a frame at 1.35 calls once: 1.1 is already past, so
                // the next call is due at about 1.45.
                if (it->due <= now) it->due = now + it->repeat;  // never more than one call per frame
                ++it;
            } else {
                it = invokes_.erase(it);
            }
        } else {
            ++it;
        }
    }
    for (const auto& name : due) {
        // An earlier call in this batch may have destroyed the component.
        if (IsDestroyed()) return;
        auto m = std::find_if(methods_.begin(), methods_.end(),
                              [&](const NamedMethod& x) { return x.name == name; });
        if (m == methods_.end() || !m->fn) {
            log::Error("Invoke: no method named \"" + name + "\" on " +
                       (owner_ ? owner_->name() : std::string("?")));
            continue;
        }
        auto fn = m->fn;  // the call may register methods and move the table
        fn();
    }
}

}  // namespace engine
