/*
 * Finds where a UI object's rectangle lies by walking down from its topmost canvas, laying each
 * object out against its parent's rectangle and multiplying the transforms on the way. The size,
 * screen and hit queries go through that walk and cache nothing, so they follow a changed anchor,
 * size or transform at once, at the price of one climb of the parent chain per call. The setters
 * change the walk's inputs: anchors, sizeDelta and local position.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/screen.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

namespace {
// Size of Resolve's stack array. A longer parent chain is cut at the 64th object, which then
// serves as the root.
constexpr int kMaxDepth = 64;

// The topmost canvas above (or on) `go`: a canvas inside a canvas is part of it.
const GameObject* TopCanvasObject(const GameObject& go) {
    const GameObject* top = nullptr;
    for (const Transform* t = &go.transform(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) top = &t->gameObject();
    return top;
}

// Start of the walk. A canvas is centred on its origin, which goes to the middle of the screen:
// with size 800x600 and scale 2 on a 1600x1200 screen, the corner (-400, -300) lands on pixel (0,
// 0).
void RootOf(const GameObject& root, Rect& rect, Affine2& toScreen) {
    if (const Canvas* c = root.GetComponent<Canvas>()) {
        Vec2 cs = c->canvasSize();
        rect = {-cs.x * 0.5f, -cs.y * 0.5f, cs.x, cs.y};
        float sf = c->scaleFactor();
        toScreen = Affine2{
            sf,
            0,
            0,
            sf,
            {static_cast<float>(Screen::width()) * 0.5f, static_cast<float>(Screen::height()) * 0.5f}};
        return;
    }
    // Without a canvas there is nothing to anchor to: the empty parent leaves a RectTransform just
    // its sizeDelta.
    Vec2 pivotPos;
    RectTransform::Place(root.GetComponent<RectTransform>(), root.transform(), Rect{}, rect, pivotPos);
    Affine2 m = root.transform().LocalMatrix();
    m.t = pivotPos;
    toScreen = m;
}

void Resolve(const GameObject& go, Rect& rect, Affine2& toScreen) {
    const GameObject* chain[kMaxDepth];
    int n = 0;
    const GameObject* top = TopCanvasObject(go);
    for (const Transform* t = &go.transform(); t && n < kMaxDepth; t = t->parent()) {
        chain[n++] = &t->gameObject();
        if (&t->gameObject() == top) break;
    }
    RootOf(*chain[n - 1], rect, toScreen);
    for (int i = n - 2; i >= 0; --i) {
        const GameObject& g = *chain[i];
        Rect own;
        Vec2 pivotPos;
        RectTransform::Place(g.GetComponent<RectTransform>(), g.transform(), rect, own, pivotPos);
        Affine2 local = g.transform().LocalMatrix();
        // The matrix's own translation is replaced because the pivot position from Place also
        // includes the anchor reference point.
        local.t = pivotPos;
        toScreen = toScreen * local;
        rect = own;
    }
}
}  // namespace

void RectTransform::Place(const RectTransform* rt, const Transform& t, const Rect& parent, Rect& own,
                          Vec2& pivotInParent) {
    Vec2 aMin{0, 0}, aMax{1, 1}, pivot{0.5f, 0.5f}, delta{0, 0};
    if (rt) {
        aMin = rt->anchorMin;
        aMax = rt->anchorMax;
        pivot = rt->pivot;
        delta = rt->sizeDelta;
    }
    Vec2 pMin{parent.x, parent.y}, pSize{parent.width, parent.height};
    // For x with a parent from -400 to 400, anchors 0..1, sizeDelta -20 and pivot 0.5: lo = -400,
    // hi = 400, size = 780, ref = 0, and the own rectangle starts at -390.
    Vec2 lo{pMin.x + pSize.x * aMin.x, pMin.y + pSize.y * aMin.y};
    Vec2 hi{pMin.x + pSize.x * aMax.x, pMin.y + pSize.y * aMax.y};
    Vec2 size = hi - lo + delta;
    Vec2 ref{lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y};
    pivotInParent = ref + t.localPosition().xy();
    own = {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    Vec3 lp = transform().localPosition();
    transform().SetLocalPosition({p.x, p.y, lp.z});
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    SetAnchoredPosition({0, 0});
}

void RectTransform::SetSize(Vec2 size) {
    SetSizeWithCurrentAnchors(0, size.x);
    SetSizeWithCurrentAnchors(1, size.y);
}

// Solves Place's size formula for sizeDelta. With a parent 800 wide and anchors 0..1, a width of
// 700 gives -100; with point anchors sizeDelta is the size itself. Changing the anchors afterwards
// changes the size again.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Transform* p = transform().parent();
    Rect parent = p ? RectOf(p->gameObject()) : Rect{};
    if (axis == 0)
        sizeDelta.x = size - parent.width * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - parent.height * (anchorMax.y - anchorMin.y);
}

Rect RectTransform::rect() const {
    return RectOf(gameObject());
}
Affine2 RectTransform::LocalToScreen() const {
    return LocalToScreenOf(gameObject());
}

Rect RectTransform::ScreenRect() const {
    Rect r;
    Affine2 m;
    Resolve(gameObject(), r, m);
    // Rotation or a negative scale can make any corner the extreme one, so all four are compared.
    Vec2 c[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.width, r.y}), m.Apply({r.x + r.width, r.y + r.height}),
                 m.Apply({r.x, r.y + r.height})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    Rect r;
    Affine2 m;
    Resolve(gameObject(), r, m);
    // Testing in local space keeps a rotated element exact, where ScreenRect would also take in
    // the empty corners around it.
    return r.Contains(m.Inverse().Apply(screen));
}

Vec2 RectTransform::ScreenToLocal(Vec2 screen) const {
    return LocalToScreen().Inverse().Apply(screen);
}

// Under nested canvases this differs from the canvas that layout starts from, which is the
// topmost.
Canvas* RectTransform::canvas() const {
    return const_cast<GameObject&>(gameObject()).GetComponentInParent<Canvas>();
}

Rect RectOf(const GameObject& go) {
    Rect r;
    Affine2 m;
    Resolve(go, r, m);
    return r;
}

Affine2 LocalToScreenOf(const GameObject& go) {
    Rect r;
    Affine2 m;
    Resolve(go, r, m);
    return m;
}

}  // namespace engine::ui
