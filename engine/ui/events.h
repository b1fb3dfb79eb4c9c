#pragma once
// Listener lists and pointer events of the UI.
//
// A component that wants pointer events derives from the handler interfaces it needs:
//   class Stick final : public engine::Component, public engine::ui::IPointerDownHandler,
//                       public engine::ui::IPointerUpHandler { ... };
// Each frame the UI routes every pointer to the topmost raycast-target graphic under it (canvases
// by sort order, then drawing order inside a canvas; CanvasGroups that do not block raycasts and
// masks are respected). An event goes to the first object from the hit upwards that has a handler
// of its kind. Down and up go to the same object; a click follows when the pointer is released over
// the object that took the down and did not start a drag. Enter and exit follow the hovered object
// and its parents.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

struct PointerEventData {
    int pointerId = 0;
    Vec2 position;  // screen pixels, bottom-left origin
    Vec2 delta;
    Vec2 pressPosition;
    Vec2 scrollDelta;
    Handle<GameObject> hit;           // the raycast target under the pointer
    Handle<GameObject> pointerPress;  // who took the down
    Handle<GameObject> pointerDrag;   // who takes the drag
    bool dragging = false;
    bool eligibleForClick = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
// A drag starts once the pointer has moved 10 pixels from where it went down; the object that
// took the down then gets an up and no click.
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};

constexpr float kDragThresholdPixels = 10;

// A list of listeners, called in the order added. A listener added with an owner is skipped (and
// dropped) once its owner is destroyed, so a button never calls into a dead screen. Invoking works
// on a copy: a listener may add or remove listeners, or destroy the button, safely.
template <class... Args>
class Callbacks {
public:
    void AddListener(std::function<void(Args...)> fn) { list_.push_back({std::move(fn), {}, false}); }
    void AddListener(const Object* owner, std::function<void(Args...)> fn) {
        list_.push_back({std::move(fn), owner ? owner->AliveToken() : std::weak_ptr<char>(), true});
    }
    void RemoveAllListeners() { list_.clear(); }
    int listenerCount() const { return static_cast<int>(list_.size()); }
    void Invoke(Args... args) {
        std::erase_if(list_, [](const Entry& e) { return e.owned && e.owner.expired(); });
        auto copy = list_;
        for (auto& e : copy) {
            if (e.owned && e.owner.expired()) continue;
            if (e.fn) e.fn(args...);
        }
    }

private:
    struct Entry {
        std::function<void(Args...)> fn;
        std::weak_ptr<char> owner;
        bool owned;
    };
    std::vector<Entry> list_;
};

}  // namespace engine::ui
