/*
 * Turns pointer events and direct calls into widget state: pressed and hovered flags, a toggle's
 * on state, a slider's value, a scroll view's offset, and the placement of a layout's children.
 * Pointer handlers and code calls end in the same setters, which store the new state before
 * running the callbacks, so a listener reads the value it is told about. Scroll views and layout
 * groups add themselves to their scene's UISystem while enabled and leave it when disabled or
 * destroyed. Rectangles here have y growing upwards, so the top of a view is y + height. The
 * lookup helpers at the end press widgets by object name through the same Click as a real tap.
 */
#include "engine/ui/widgets.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

// ---- Selectable ----

bool Selectable::IsInteractable() const {
    // The walk starts at the widget's own object, so a CanvasGroup beside it counts too. A
    // disabled group is skipped entirely, including its ignoreParentGroups. That flag ends the
    // walk only after the group's own interactable has been tested.
    if (!interactable || IsDestroyed() || !isActiveAndEnabled()) return false;
    for (const Transform* t = &transform(); t; t = t->parent()) {
        if (auto* g = t->gameObject().GetComponent<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) break;
        }
    }
    return true;
}

Color Selectable::StateTint() const {
    // The order is the priority: a disabled widget shows its disabled colour even while pressed or
    // hovered, and pressed wins over hovered.
    if (!IsInteractable()) return disabledColor;
    if (pressed_) return pressedColor;
    if (hovered_) return highlightedColor;
    return normalColor;
}

void Selectable::SetPressed(bool on) {
    pressed_ = on;
    // Only visualScale is touched, so the rectangle's size and anchors stay as they were.
    // Releasing writes 1 and not an earlier value, so a visualScale set elsewhere is lost after a
    // press.
    if (auto* rt = gameObject().GetComponent<RectTransform>()) rt->visualScale = on ? pressedScale : 1.0f;
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) SetPressed(true);
}
void Selectable::OnPointerUp(PointerEventData&) {
    // Not guarded by IsInteractable: a widget that was disabled by a group while held down must
    // still return to full size.
    SetPressed(false);
}
void Selectable::OnPointerEnter(PointerEventData&) {
    hovered_ = true;
}
void Selectable::OnPointerExit(PointerEventData&) {
    hovered_ = false;
}
void Selectable::OnDisable() {
    // Clears both flags so a widget hidden in mid-press does not come back shrunk or highlighted.
    SetPressed(false);
    hovered_ = false;
}

// ---- Button ----

bool Button::Click() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

void Button::OnPointerClick(PointerEventData&) {
    Click();
}

// ---- Toggle ----

void Toggle::Show() {
    if (GameObject* g = graphic.Get()) g->SetActive(isOn_);
}

void Toggle::SetIsOn(bool on) {
    // Setting the same value stops here, so a listener that sets the toggle to the value it was
    // just given does not start another round of callbacks.
    if (on == isOn_) return;
    isOn_ = on;
    Show();
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    Show();
}

bool Toggle::Click() {
    if (!IsInteractable()) return false;
    SetIsOn(!isOn_);
    return true;
}

void Toggle::OnPointerClick(PointerEventData&) {
    Click();
}
void Toggle::Start() {
    // Brings the check mark in line with the initial isOn_; SetIsOn would return early for an
    // unchanged value and leave the mark as it was.
    Show();
}

// ---- Slider ----

void Slider::SetRange(float min, float max) {
    // A min that is not finite becomes 0 and such a max becomes min, after which max is raised to
    // at least min: SetRange(5, 2) gives 5..5. Set then pulls the old value into the range and
    // notifies if that changed it, so 8 in a new range 0..5 becomes 5.
    if (!std::isfinite(min)) min = 0;
    if (!std::isfinite(max)) max = min;
    min_ = min;
    max_ = std::max(min, max);
    Set(value_, true);
}

float Slider::normalizedValue() const {
    // An empty range reads as 0, which also avoids dividing by zero.
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f;
}
void Slider::SetNormalizedValue(float t) {
    SetValue(Lerp(min_, max_, Clamp01(t)));
}
void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::Set(float v, bool notify) {
    if (!std::isfinite(v)) v = min_;
    v = std::clamp(v, min_, max_);
    if (wholeNumbers) v = std::round(v);
    bool changed = v != value_;
    value_ = v;
    // Runs even when the value is unchanged, because the range may have moved under it: value 1
    // fills the whole of 0..1 but only half of 0..2.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(v);
}

void Slider::UpdateVisuals() {
    // Anchors are fractions of the parent's width, so the visuals follow later resizes without
    // another call. Value 4 in 0..10 stretches the fill over 0..0.4 and puts the handle at 0.4.
    // The y anchors are left alone.
    float t = normalizedValue();
    if (RectTransform* f = fillRect.Get()) {
        f->anchorMin.x = 0;
        f->anchorMax.x = t;
    }
    if (RectTransform* h = handleRect.Get()) {
        h->anchorMin.x = t;
        h->anchorMax.x = t;
    }
}

void Slider::SetFromPointer(Vec2 screen) {
    auto* rt = gameObject().GetComponent<RectTransform>();
    if (!rt || !IsInteractable()) return;
    // The rectangle is in local units, where r.x is the left edge: with r.x = -100 and width 200,
    // a pointer at local x 50 gives (50 + 100) / 200 = 0.75. Positions past either end are clamped
    // by SetNormalizedValue.
    Rect r = rt->rect();
    if (r.width <= 0) return;
    Vec2 local = rt->ScreenToLocal(screen);
    SetNormalizedValue((local.x - r.x) / r.width);
}

void Slider::OnPointerDown(PointerEventData& e) {
    // The base call keeps the pressed look; the value then jumps to the pointer at once, without
    // waiting for a drag.
    Selectable::OnPointerDown(e);
    SetFromPointer(e.position);
}
void Slider::OnBeginDrag(PointerEventData& e) {
    SetFromPointer(e.position);
}
void Slider::OnDrag(PointerEventData& e) {
    SetFromPointer(e.position);
}
void Slider::Start() {
    UpdateVisuals();
}

// ---- ScrollRect ----

namespace {
RectTransform* ViewOf(const ScrollRect& s, const Handle<RectTransform>& viewport) {
    if (RectTransform* v = viewport.Get()) return v;
    return s.gameObject().GetComponent<RectTransform>();
}
}  // namespace

Rect ScrollRect::ViewRect() const {
    RectTransform* v = ViewOf(*this, viewport);
    return v ? v->rect() : Rect{};
}

Rect ScrollRect::ContentInView() const {
    RectTransform* c = content.Get();
    RectTransform* v = ViewOf(*this, viewport);
    if (!c || !v) return {};
    Rect cr = c->rect();
    // Goes from content units to the screen and back into viewport units, so differing scales
    // between the two are accounted for. Mapping two opposite corners is enough while the content
    // is not rotated against the viewport; min and fabs keep the size positive if an axis is
    // mirrored.
    Affine2 m = v->LocalToScreen().Inverse() * c->LocalToScreen();
    Vec2 a = m.Apply({cr.x, cr.y}), b = m.Apply({cr.x + cr.width, cr.y + cr.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

void ScrollRect::MoveContent(Vec2 deltaView) {
    RectTransform* c = content.Get();
    RectTransform* v = ViewOf(*this, viewport);
    if (!c || !v) return;
    // Disabled axes are dropped here for every caller, so the corrections Clamp computes for such
    // an axis are not applied either.
    if (!horizontal) deltaView.x = 0;
    if (!vertical) deltaView.y = 0;
    if (deltaView.x == 0 && deltaView.y == 0) return;
    // From the viewport's units to the content's parent's units.
    Transform* parent = c->transform().parent();
    Affine2 parentToScreen = parent ? LocalToScreenOf(parent->gameObject()) : Affine2{};
    Affine2 viewToParent = parentToScreen.Inverse() * v->LocalToScreen();
    // ApplyVector because this is a displacement, not a point. If the content's parent is drawn at
    // twice the viewport's scale, 10 viewport units become 5 parent units, the units
    // anchoredPosition is added in.
    Vec2 d = viewToParent.ApplyVector(deltaView);
    c->SetAnchoredPosition(c->anchoredPosition() + d);
}

void ScrollRect::Clamp() {
    Rect view = ViewRect(), cont = ContentInView();
    if (!content) return;
    // Finds the shift that leaves no gap at an edge. With a view over y 0..300 and content 500
    // high, content.y may lie in -200..0: at 20 there is a gap below and the shift is -20, at -230
    // there is a gap at the top and it is +30.
    Vec2 fix{0, 0};
    if (cont.width <= view.width)
        fix.x = view.x - cont.x;  // narrower than the view: pinned left
    else if (cont.x > view.x)
        fix.x = view.x - cont.x;
    else if (cont.x + cont.width < view.x + view.width)
        fix.x = view.x + view.width - (cont.x + cont.width);
    if (cont.height <= view.height)
        fix.y = (view.y + view.height) - (cont.y + cont.height);  // pinned to the top
    else if (cont.y + cont.height < view.y + view.height)
        fix.y = view.y + view.height - (cont.y + cont.height);
    else if (cont.y > view.y)
        fix.y = view.y - cont.y;
    // The tolerance keeps rounding noise from moving the content every frame. An axis that had to
    // be corrected has hit its edge, so its speed is dropped.
    if (std::fabs(fix.x) > 1e-3f || std::fabs(fix.y) > 1e-3f) {
        MoveContent(fix);
        if (std::fabs(fix.x) > 1e-3f) velocity_.x = 0;
        if (std::fabs(fix.y) > 1e-3f) velocity_.y = 0;
    }
}

Vec2 ScrollRect::normalizedPosition() const {
    Rect view = ViewRect(), cont = ContentInView();
    // An axis on which the content fits reports left or top. Otherwise the hidden length is the
    // divisor: view height 300 and content 500 give 200, so content.y = -200 reads as 1 (top) and
    // 0 as 0 (bottom).
    Vec2 n{0, 1};
    if (cont.width > view.width) n.x = Clamp01((view.x - cont.x) / (cont.width - view.width));
    if (cont.height > view.height) n.y = Clamp01((view.y - cont.y) / (cont.height - view.height));
    return n;
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
    Rect view = ViewRect(), cont = ContentInView();
    Vec2 d{0, 0};
    // The inverse of normalizedPosition: the wanted content edge minus the present one. With 200
    // units hidden and view.y = 0, p.y = 0.25 wants content.y = -50. An axis that fits gets no
    // shift.
    if (cont.width > view.width) d.x = (view.x - Clamp01(p.x) * (cont.width - view.width)) - cont.x;
    if (cont.height > view.height) d.y = (view.y - Clamp01(p.y) * (cont.height - view.height)) - cont.y;
    bool h = horizontal, v = vertical;
    horizontal = vertical = true;  // a programmatic position applies on both axes
    MoveContent(d);
    horizontal = h;
    vertical = v;
    // Leftover inertia would carry the content away from the position just set.
    velocity_ = {};
    onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::SetVerticalNormalizedPosition(float y) {
    // The other axis is read and passed back, so it stays where it is.
    SetNormalizedPosition({normalizedPosition().x, y});
}
void ScrollRect::SetHorizontalNormalizedPosition(float x) {
    SetNormalizedPosition({x, normalizedPosition().y});
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    dragging_ = true;
    // Grabbing the content stops any inertia still running.
    velocity_ = {};
    lastPointer_ = e.position;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* v = ViewOf(*this, viewport);
    if (!v) return;
    // The step is measured from the previous event, not from the start of the drag, so
    // lastPointer_ must be updated each time or movement would be counted twice.
    Vec2 d = v->LocalToScreen().Inverse().ApplyVector(e.position - lastPointer_);
    lastPointer_ = e.position;
    MoveContent(d);
    Clamp();
    // Unscaled time keeps dragging usable while the game is paused, and the floor of 1 ms prevents
    // a division by zero. The blend smooths uneven pointer steps: a speed of 100 followed by a
    // measured 200 gives 160.
    float dt = std::max(Time::unscaledDeltaTime(), 1e-3f);
    Vec2 inst{horizontal ? d.x / dt : 0, vertical ? d.y / dt : 0};
    velocity_ = Vec2::Lerp(velocity_, inst, 0.6f);
    onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
    // With inertia on, the last blended speed is kept, and Tick carries on from it.
    if (!inertia) velocity_ = {};
}

void ScrollRect::OnScroll(PointerEventData& e) {
    Vec2 d{0, 0};
    // A positive wheel step moves the content down and so shows what is above: one notch at
    // sensitivity 40 shifts it by -40. In a view that only scrolls horizontally the same wheel
    // drives x; a real sideways delta replaces that value.
    if (vertical)
        d.y = -e.scrollDelta.y * scrollSensitivity;
    else if (horizontal)
        d.x = e.scrollDelta.y * scrollSensitivity;
    if (horizontal && e.scrollDelta.x != 0) d.x = -e.scrollDelta.x * scrollSensitivity;
    MoveContent(d);
    Clamp();
    onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::Tick(float dt) {
    if (!content || !isActiveAndEnabled()) return;
    if (!dragging_ && inertia && (velocity_.x != 0 || velocity_.y != 0) && dt > 0) {
        MoveContent(velocity_ * dt);
        // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135 a speed of
        // 1000 is 135 after one second, however many frames that took. Decay alone would not reach
        // zero in reasonable time, so speeds under 1 unit per second are cut off.
        velocity_ *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
        if (velocity_.Magnitude() < 1) velocity_ = {};
        onValueChanged.Invoke(normalizedPosition());
    }
    // Runs without movement too, so content that was resized or has lost rows is brought back to
    // its edges.
    Clamp();
}

void ScrollRect::OnEnable() {
    scene().System<UISystem>().Add(this);
}
void ScrollRect::OnDisable() {
    // A drag cut short by disabling may get no end event, and a flag left set would keep inertia
    // off afterwards.
    dragging_ = false;
    if (registeredIn_) registeredIn_->Remove(this);
}
ScrollRect::~ScrollRect() {
    // The system was given a raw pointer, so it must be dropped before this object is gone.
    if (registeredIn_) registeredIn_->Remove(this);
}

// ---- LayoutGroup ----

void LayoutGroup::Rebuild() {
    auto* self = gameObject().GetComponent<RectTransform>();
    if (!self) return;
    Rect own = self->rect();
    // Padding is taken off first; children are then placed within the inner area.
    float innerW = own.width - paddingLeft - paddingRight;
    float innerH = own.height - paddingTop - paddingBottom;
    float along = 0;
    int index = 0;
    // One gap is added to the width because the last column needs none after it: inner width 320,
    // cells of 100 and gaps of 10 give 330 / 110 = 3 columns. At least one column is kept, as the
    // index is divided by this.
    int cols = columns > 0 ? columns
                           : std::max(1, static_cast<int>((innerW + gridSpacing.x) /
                                                          std::max(1.0f, cellSize.x + gridSpacing.x)));
    float rowsHeight = 0;
    for (Transform* ch : transform().children()) {
        GameObject& g = ch->gameObject();
        // Skipped children do not advance index or along, so hidden ones leave no hole.
        if (g.IsDestroyed() || !g.activeSelf()) continue;
        auto* rt = g.GetComponent<RectTransform>();
        if (!rt) continue;
        // Children hang from the top-left corner; their size is their sizeDelta.
        rt->anchorMin = rt->anchorMax = {0, 1};
        Vec2 size = rt->sizeDelta;
        Vec2 topLeft;
        switch (direction) {
            case Direction::Vertical:
                // A child that keeps its own width is centred: inner width 300, child 100 and left
                // padding 10 put its left edge at 110. The y offsets are negative because children
                // hang down from the top.
                if (controlChildWidth) size.x = innerW;
                topLeft = {paddingLeft + (controlChildWidth ? 0 : (innerW - size.x) * 0.5f),
                           -(paddingTop + along)};
                along += size.y + spacing;
                break;
            case Direction::Horizontal:
                if (controlChildHeight) size.y = innerH;
                topLeft = {paddingLeft + along,
                           -(paddingTop + (controlChildHeight ? 0 : (innerH - size.y) * 0.5f))};
                along += size.x + spacing;
                break;
            case Direction::Grid: {
                size = cellSize;
                // Cells fill row by row: with 3 columns, index 5 lands in column 2 of row 1. The
                // last child placed leaves the total height, without a gap after the final row:
                // two rows of 100 with a gap of 10 make 210.
                int c = index % cols, r = index / cols;
                topLeft = {paddingLeft + static_cast<float>(c) * (cellSize.x + gridSpacing.x),
                           -(paddingTop + static_cast<float>(r) * (cellSize.y + gridSpacing.y))};
                rowsHeight = static_cast<float>(r + 1) * (cellSize.y + gridSpacing.y) - gridSpacing.y;
                break;
            }
        }
        rt->sizeDelta = size;
        // The anchored position refers to the pivot, so the top-left corner is shifted by the
        // pivot's share of the size: corner (10, -10), size 100 x 40 and a centred pivot give (60,
        // -30).
        rt->SetAnchoredPosition({topLeft.x + rt->pivot.x * size.x, topLeft.y - (1 - rt->pivot.y) * size.y});
        ++index;
    }
    if (!fitContent) return;
    if (direction == Direction::Vertical) {
        // along still holds the spacing after the last child: three children of 50 with spacing 10
        // reach 180, and 170 is wanted. With no children only the padding remains. The comparison
        // avoids resizing every frame for rounding noise.
        float h = (index ? along - spacing : 0) + paddingTop + paddingBottom;
        if (std::fabs(h - own.height) > 1e-3f) self->SetSizeWithCurrentAnchors(1, h);
    } else if (direction == Direction::Horizontal) {
        float w = (index ? along - spacing : 0) + paddingLeft + paddingRight;
        if (std::fabs(w - own.width) > 1e-3f) self->SetSizeWithCurrentAnchors(0, w);
    } else {
        float h = rowsHeight + paddingTop + paddingBottom;
        if (std::fabs(h - own.height) > 1e-3f) self->SetSizeWithCurrentAnchors(1, h);
    }
}

void LayoutGroup::OnEnable() {
    scene().System<UISystem>().Add(this);
}
void LayoutGroup::OnDisable() {
    if (registeredIn_) registeredIn_->Remove(this);
}
LayoutGroup::~LayoutGroup() {
    if (registeredIn_) registeredIn_->Remove(this);
}

// ---- helpers ----

namespace {
bool Matches(GameObject& g, const std::string& name) {
    if (name.find('/') == std::string::npos) return g.name() == name;
    // A path: the object's own name is the last part, its parents the earlier ones.
    const Transform* t = &g.transform();
    // Compares from the last part upwards, with end just past the current part. "Menu/Play" needs
    // an object Play whose direct parent is Menu; anything above Menu is not looked at.
    size_t end = name.size();
    while (true) {
        size_t slash = name.rfind('/', end - 1);
        size_t start = slash == std::string::npos ? 0 : slash + 1;
        if (!t || t->gameObject().name() != name.substr(start, end - start)) return false;
        if (slash == std::string::npos) return true;
        end = slash;
        t = t->parent();
        // Reached when the path starts with a slash: such a path never matches, and stopping here
        // keeps end - 1 from wrapping round.
        if (end == 0) return false;
    }
}

template <class W>
W* FindWidget(const std::string& objectName, bool& sawInactive) {
    // Set when a matching widget was found but cannot be used, so a caller that gets null can tell
    // that case from a wrong name. The search goes on past such widgets, since a later object of
    // the same name may be usable.
    sawInactive = false;
    if (!Engine::HasCurrent()) return nullptr;
    for (Scene* s : Engine::Current().LoadedScenes())
        for (size_t i = 0; i < s->objects().size(); ++i) {
            GameObject* g = s->objects()[i].get();
            if (g->IsDestroyed() || !Matches(*g, objectName)) continue;
            W* w = g->GetComponent<W>();
            if (!w) continue;
            if (w->IsInteractable()) return w;
            sawInactive = true;
        }
    return nullptr;
}
}  // namespace

Button* FindButton(const std::string& objectName) {
    bool inactive = false;
    return FindWidget<Button>(objectName, inactive);
}

bool PressButton(const std::string& objectName) {
    bool inactive = false;
    Button* b = FindWidget<Button>(objectName, inactive);
    if (!b) {
        log::Warn("PressButton: " +
                  std::string(inactive ? "the button \"" + objectName + "\" is inactive or not interactable"
                                       : "no button named \"" + objectName + "\""));
        return false;
    }
    // Goes straight to Click, so onClick runs but the pressed look is not shown.
    return b->Click();
}

bool PressToggle(const std::string& objectName) {
    bool inactive = false;
    Toggle* t = FindWidget<Toggle>(objectName, inactive);
    if (!t) {
        log::Warn("PressToggle: " +
                  std::string(inactive ? "the toggle \"" + objectName + "\" is inactive or not interactable"
                                       : "no toggle named \"" + objectName + "\""));
        return false;
    }
    // Flips through Click, so onValueChanged runs as it does for a tap.
    return t->Click();
}

}  // namespace engine::ui
