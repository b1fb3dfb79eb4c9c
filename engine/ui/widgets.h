#pragma once
// Widgets: buttons, toggles, sliders, scroll views and layout groups.

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/events.h"

namespace engine::ui {

class Graphic;
class RectTransform;

// The pressable base. A widget is interactable when its own flag is set, it is enabled and active,
// and no CanvasGroup above it says otherwise. The target graphic (by default the Graphic on the
// same object) is tinted by state when drawn, and shrinks a little while pressed.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    bool interactable = true;
    Handle<Graphic> targetGraphic;
    Color normalColor = Color::White();
    Color highlightedColor = {0.96f, 0.96f, 0.96f, 1};
    Color pressedColor = {0.78f, 0.78f, 0.78f, 1};
    Color disabledColor = {0.78f, 0.78f, 0.78f, 0.5f};
    float pressedScale = 0.94f;

    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }
    bool isHovered() const { return hovered_; }
    // The tint the target graphic is drawn with now.
    Color StateTint() const;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void Awake() override;
    void OnDisable() override;

protected:
    void SetPressed(bool on);
    bool pressed_ = false;
    bool hovered_ = false;
};

class Button final : public Selectable, public IPointerClickHandler {
public:
    Callbacks<> onClick;
    // A tap as a player would make it: runs onClick when the button is interactable and active.
    // Returns whether it ran.
    bool Click();
    void OnPointerClick(PointerEventData& e) override;
};

class Toggle final : public Selectable, public IPointerClickHandler {
public:
    Callbacks<bool> onValueChanged;
    Handle<GameObject> graphic;  // the check mark: active exactly while on

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);  // notifies when the value changes
    void SetIsOnWithoutNotify(bool on);
    bool Click();  // flips it when interactable
    void OnPointerClick(PointerEventData& e) override;
    void Start() override;

private:
    void Show();
    bool isOn_ = true;
};

// A horizontal slider: the fill's right anchor and the handle's anchors follow the normalised value.
class Slider final : public Selectable, public IDragHandler, public IBeginDragHandler {
public:
    Callbacks<float> onValueChanged;
    Handle<RectTransform> fillRect;
    Handle<RectTransform> handleRect;
    bool wholeNumbers = false;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void SetRange(float min, float max);  // max below min is raised to min; the value is re-clamped
    float value() const { return value_; }
    void SetValue(float v);  // clamped (and rounded with wholeNumbers); notifies on change
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void Start() override;

private:
    void Set(float v, bool notify);
    void SetFromPointer(Vec2 screen);
    void UpdateVisuals();
    float min_ = 0, max_ = 1, value_ = 0;
};

// A scroll view: dragging inside the viewport moves `content` (whose rows are usually instantiated
// from a template and placed by a LayoutGroup), clamped to its edges, with inertia after release.
// Normalised positions: 0 = left / bottom, 1 = right / top.
class ScrollRect final : public Component,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public IScrollHandler {
public:
    Handle<RectTransform> content;
    Handle<RectTransform> viewport;  // null: this object's own rectangle
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    float scrollSensitivity = 40;     // canvas units per wheel notch
    Callbacks<Vec2> onValueChanged;

    Vec2 normalizedPosition() const;
    void SetNormalizedPosition(Vec2 p);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float x);
    Vec2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {}; }
    bool isDragging() const { return dragging_; }

    // Inertia and clamping (UISystem, every frame, unscaled time).
    void Tick(float unscaledDt);

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;
    ~ScrollRect() override;

private:
    friend struct UIRegistry;  // registers it with its scene's UI system
    class UISystem* registeredIn_ = nullptr;
    Rect ContentInView() const;  // content's rectangle in the viewport's units
    Rect ViewRect() const;
    void MoveContent(Vec2 deltaCanvas);
    void Clamp();
    Vec2 velocity_;
    Vec2 lastPointer_;
    bool dragging_ = false;
};

// Places the active children of its object in a column, a row or a grid, and (with `fitContent`)
// sizes its own rectangle along the main axis to hold them, as a scroll view's content needs.
class LayoutGroup final : public Component {
public:
    enum class Direction : uint8_t { Vertical, Horizontal, Grid };
    Direction direction = Direction::Vertical;
    float spacing = 0;  // between children (canvas units)
    Vec2 gridSpacing{0, 0};
    Vec2 cellSize{100, 100};  // Grid
    int columns = 0;          // Grid: 0 = as many as fit the width
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    bool controlChildWidth = false;   // Vertical: children take the inner width
    bool controlChildHeight = false;  // Horizontal: children take the inner height
    bool fitContent = true;

    void Rebuild();  // now (UISystem also runs it every frame while enabled)

    void OnEnable() override;
    void OnDisable() override;
    ~LayoutGroup() override;

private:
    friend struct UIRegistry;  // registers it with its scene's UI system
    class UISystem* registeredIn_ = nullptr;
};

// Test and tool helpers, in the player's terms.
// The first active, interactable Button on an object of that name (or "Parent/Child" path) in the
// loaded scenes (active scene first), or null.
class Button* FindButton(const std::string& objectName);
// Clicks it; false with a log line when there is no such button or it cannot be pressed.
bool PressButton(const std::string& objectName);
// Flips the first active, interactable Toggle on that object; false (logged) when there is none.
bool PressToggle(const std::string& objectName);

}  // namespace engine::ui
