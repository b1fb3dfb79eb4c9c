#pragma once
// Objects that other code may hold across frames are reached through handles. A handle reads as
// null from the moment its object is destroyed, so nothing held by a routine, a delayed call or a
// network reply can dangle (the memory itself is freed at the end of the frame).

#include <cstdint>
#include <memory>
#include <type_traits>

namespace engine {

// Grows whenever an object or a component is made, destroyed or released, moves to another scene, or an
// object becomes active or inactive in its hierarchy. Engine modules that cache lists built from objects and
// components (the frame loop's callback lists, the physics world's listener flags) rebuild them when it
// has moved on since they were built.
class Structure {
public:
    static uint64_t epoch() { return epoch_; }
    static void Changed() { ++epoch_; }

private:
    static inline uint64_t epoch_ = 0;
};

class Object {
public:
    Object() : alive_(std::make_shared<char>(0)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    bool IsDestroyed() const { return !alive_; }
    const std::shared_ptr<char>& AliveToken() const { return alive_; }

    // Engine internal: called when destruction is requested, so every handle goes null at once.
    void MarkDestroyed() {
        alive_.reset();
        Structure::Changed();
    }

private:
    std::shared_ptr<char> alive_;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) : ptr_(p) {  // NOLINT: implicit on purpose, handles are taken from raw pointers everywhere
        if (p) token_ = static_cast<const Object*>(p)->AliveToken();
        if (token_.expired()) ptr_ = nullptr;
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& o) : Handle(static_cast<T*>(o.Get())) {}

    T* Get() const { return token_.expired() ? nullptr : ptr_; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() { *this = Handle(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> token_;
};

}  // namespace engine
