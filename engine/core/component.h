#pragma once
// The behaviour component: the unit of game code. The engine calls, in this order per object:
// Awake and OnEnable when the object is created (or first activated), Start before its first
// Update or FixedUpdate, then FixedUpdate each physics step, Update and LateUpdate each frame,
// contact callbacks after each step, OnDisable when disabled or deactivated, OnDestroy last.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class Collider2D;
struct Collision2D;

// Returned by StartCoroutine; lets the starter stop that one routine later.
struct RoutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;

    // A disabled component gets no Update/FixedUpdate/LateUpdate; its routines and delayed calls go on.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;

    // Lifecycle callbacks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions only note that the component has no such callback, so the frame loop skips it
    // from then on (most components implement one of the three or none). An override that calls the
    // base version is therefore skipped too.
    virtual void FixedUpdate() { NoteNoCallback(kSkipFixed); }
    virtual void Update() { NoteNoCallback(kSkipUpdate); }
    virtual void LateUpdate() { NoteNoCallback(kSkipLate); }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Contacts, delivered after the physics step that produced them. The base versions note that the
    // component has no such callback, so that contact delivery skips it from then on.
    virtual void OnCollisionEnter2D(const Collision2D&) { noContact_ |= kNoCollisionEnter; }
    virtual void OnCollisionStay2D(const Collision2D&) { noContact_ |= kNoCollisionStay; }
    virtual void OnCollisionExit2D(const Collision2D&) { noContact_ |= kNoCollisionExit; }
    virtual void OnTriggerEnter2D(Collider2D&) { noContact_ |= kNoTriggerEnter; }
    virtual void OnTriggerStay2D(Collider2D&) { noContact_ |= kNoTriggerStay; }
    virtual void OnTriggerExit2D(Collider2D&) { noContact_ |= kNoTriggerExit; }

    // Engine notifications for components that mirror object state elsewhere (physics, rendering).
    virtual void OnLayerChanged() {}
    virtual void OnParentChanged() {}

    // Routines: run at once until their first wait; stopped with this component or its object.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();
    bool HasRoutines() const { return !routines_.empty(); }

    // Delayed and repeating calls by method name, in scaled time. Methods are registered by name
    // first; an unknown name is logged and ignored.
    void Method(const std::string& name, std::function<void()> fn);
    void Invoke(const std::string& name, float delaySeconds);
    void InvokeRepeating(const std::string& name, float delaySeconds, float repeatSeconds);
    void CancelInvoke();
    void CancelInvoke(const std::string& name);
    bool IsInvoking() const { return !invokes_.empty(); }
    bool IsInvoking(const std::string& name) const;

    // The object this component is attached to; null until AddComponent attaches it.
    GameObject* owner() const { return owner_; }
    // Grows whenever a component gains a skip flag: the frame loop's callback lists are then rebuilt
    // without it at the next pass.
    static uint64_t skipEpoch() { return skipEpoch_; }

private:
    // Engine internals: the frame loop, the objects and the physics world drive the lifecycle.
    friend class Engine;
    friend class GameObject;
    friend class Scene;
    friend class PhysicsWorld;
    static constexpr uint8_t kSkipFixed = 1, kSkipUpdate = 2, kSkipLate = 4;
    uint8_t skip_ = 0;  // flags are only ever set, never cleared
    // Contact callbacks the component was seen to lack (set by the base versions, never cleared).
    static constexpr uint8_t kNoCollisionEnter = 1, kNoCollisionStay = 2, kNoCollisionExit = 4,
                             kNoTriggerEnter = 8, kNoTriggerStay = 16, kNoTriggerExit = 32;
    uint8_t noContact_ = 0;
    void TickRoutines(bool fixedTick);
    void TickInvokes();
    bool awoken_ = false;
    bool started_ = false;
    bool enableNotified_ = false;  // OnEnable has run and OnDisable has not
    GameObject* owner_ = nullptr;

    void NoteNoCallback(uint8_t flag) {
        skip_ |= flag;
        ++skipEpoch_;
    }
    static inline uint64_t skipEpoch_ = 0;
    struct RoutineSlot {
        uint64_t id;
        std::coroutine_handle<RoutinePromise> h;
    };
    struct PendingInvoke {
        std::string name;
        double due;
        float repeat;  // 0: once
    };
    struct NamedMethod {
        std::string name;
        std::function<void()> fn;
    };
    bool enabled_ = true;
    std::vector<RoutineSlot> routines_;
    std::vector<PendingInvoke> invokes_;
    std::vector<NamedMethod> methods_;
    bool registeredForTimers_ = false;
    void RegisterForTimers();
};

}  // namespace engine
