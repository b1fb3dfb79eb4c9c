/*
 * Draws the canvases of the loaded scenes and turns pointer input into events on their objects.
 * Canvases, layouts, scroll views and figures register with their scene's system, which first
 * passes on members that changed scene, then routes pointers and advances figures, and late in the
 * frame rebuilds layouts before ticking scroll views. Drawing and hit testing take the same sorted
 * canvas list and walk each tree from its root with the same placement helpers. Pointer state sits
 * in one static list that outlives the frame, so a press, drag and release in different frames
 * belong together.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toast.h"
#include "engine/ui/widgets.h"

namespace engine::ui {

// ---- Canvas ----

float Canvas::scaleFactor() const {
    // A factor near zero or below falls back to 1, because canvasSize() divides by the result.
    if (scaleMode == ScaleMode::ConstantPixelSize)
        return constantScaleFactor > 1e-4f ? constantScaleFactor : 1.0f;
    float rw = referenceResolution.x > 1 ? referenceResolution.x : 1.0f;
    float rh = referenceResolution.y > 1 ? referenceResolution.y : 1.0f;
    // Blending the logarithms makes opposite ratios cancel: twice the width and half the height
    // give 1 and -1, which at a match of 0.5 is scale 1. A 2560x720 screen for a 1280x720 layout
    // gives 1 and 0, so the scale is 2^0.5, about 1.41.
    float lw = std::log2(static_cast<float>(Screen::width()) / rw);
    float lh = std::log2(static_cast<float>(Screen::height()) / rh);
    return std::exp2(Lerp(lw, lh, Clamp01(matchWidthOrHeight)));
}

Vec2 Canvas::canvasSize() const {
    float s = scaleFactor();
    return {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

void Canvas::OnEnable() {
    // A fresh number at each enable moves a re-enabled canvas in front of others with the same
    // sortingOrder.
    enableSeq_ = NextRenderSeq();
    scene().System<UISystem>().Add(this);
}
void Canvas::OnDisable() {
    if (registeredIn_) registeredIn_->Remove(this);
}
Canvas::~Canvas() {
    // Needed for a canvas that dies while still registered; after OnDisable the pointer is null
    // and this does nothing.
    if (registeredIn_) registeredIn_->Remove(this);
}

// ---- UISystem ----

namespace {
template <class T>
void EraseOne(std::vector<T*>& v, T* p) {
    auto it = std::find(v.begin(), v.end(), p);
    if (it != v.end()) v.erase(it);
}

}  // namespace

// The UI system's bookkeeping of its members, the one place that writes their registration.
struct UIRegistry {
    // Keeps a member in at most one system: adding it again to the same one does nothing, and
    // adding it to another takes it out of the old list first.
    template <class T>
    static void AddTo(UISystem* sys, std::vector<T*>& v, T* p) {
        if (!p || p->registeredIn_ == sys) return;
        if (p->registeredIn_) p->registeredIn_->Remove(p);
        p->registeredIn_ = sys;
        v.push_back(p);
    }

    // Ignores a member registered elsewhere, so a late Remove on the old system cannot undo a
    // newer registration.
    template <class T>
    static void RemoveFrom(UISystem* sys, std::vector<T*>& v, T* p) {
        if (!p || p->registeredIn_ != sys) return;
        p->registeredIn_ = nullptr;
        EraseOne(v, p);
    }

    // Hands members whose object moved to another scene over to that scene's system.
    template <class T>
    static void Rehome(Scene& scene, std::vector<T*>& v) {
        // Add on the new system removes p from v through its old registration, so the next member
        // slides into slot i. Stepping on in that case would skip it.
        for (size_t i = 0; i < v.size();) {
            T* p = v[i];
            if (&p->scene() != &scene)
                p->scene().template System<UISystem>().Add(p);
            else
                ++i;
        }
    }

    // For a system being destroyed. Registrations are cleared before Add, so the new system does
    // not call Remove on the dying one, and members that stay behind hold no pointer to it when
    // their own destructors run. The copy is walked because v is already empty.
    template <class T>
    static void HandOver(Scene& scene, std::vector<T*>& v) {
        auto copy = v;
        v.clear();
        for (T* p : copy) {
            p->registeredIn_ = nullptr;
            if (&p->scene() != &scene && !p->IsDestroyed()) p->scene().template System<UISystem>().Add(p);
        }
    }
};

UISystem::~UISystem() {
    UIRegistry::HandOver(scene_, canvases_);
    UIRegistry::HandOver(scene_, layouts_);
    UIRegistry::HandOver(scene_, scrolls_);
    UIRegistry::HandOver(scene_, figures_);
}

void UISystem::Add(Canvas* c) {
    UIRegistry::AddTo(this, canvases_, c);
}
void UISystem::Remove(Canvas* c) {
    UIRegistry::RemoveFrom(this, canvases_, c);
}
void UISystem::Add(LayoutGroup* g) {
    UIRegistry::AddTo(this, layouts_, g);
}
void UISystem::Remove(LayoutGroup* g) {
    UIRegistry::RemoveFrom(this, layouts_, g);
}
void UISystem::Add(ScrollRect* s) {
    UIRegistry::AddTo(this, scrolls_, s);
}
void UISystem::Remove(ScrollRect* s) {
    UIRegistry::RemoveFrom(this, scrolls_, s);
}
void UISystem::Add(FigureImage* f) {
    UIRegistry::AddTo(this, figures_, f);
}
void UISystem::Remove(FigureImage* f) {
    UIRegistry::RemoveFrom(this, figures_, f);
}

void UISystem::Frame(float /*dt*/) {
    // Strays are passed on before the lists are used, so a moved figure is not advanced here on
    // behalf of its old scene.
    UIRegistry::Rehome(scene_, canvases_);
    UIRegistry::Rehome(scene_, layouts_);
    UIRegistry::Rehome(scene_, scrolls_);
    UIRegistry::Rehome(scene_, figures_);
    // One routing pass a frame covers every loaded scene's canvases: the persistent scene's system
    // makes it when there is one, else the active scene's.
    if (Engine::HasCurrent()) {
        Engine& e = Engine::Current();
        Scene& persistent = e.PersistentScene();
        if (&scene_ == &persistent || !persistent.FindSystem<UISystem>()) DispatchPointers(e);
    }
    // Unscaled time is used in place of the dt argument, so figures do not follow the game's time
    // scale.
    float dt = Time::unscaledDeltaTime();
    for (size_t i = 0; i < figures_.size(); ++i) figures_[i]->Advance(dt);
}

void UISystem::LateFrame(float /*dt*/) {
    // Layouts come first so that a scroll view's Tick sees the content as rebuilt this frame.
    for (size_t i = 0; i < layouts_.size(); ++i) layouts_[i]->Rebuild();
    float dt = Time::unscaledDeltaTime();
    for (size_t i = 0; i < scrolls_.size(); ++i) scrolls_[i]->Tick(dt);
}

std::vector<Canvas*> SortedCanvases(Engine& engine) {
    std::vector<Canvas*> out;
    SortedCanvases(engine, out);
    return out;
}

void SortedCanvases(Engine& engine, std::vector<Canvas*>& out) {
    out.clear();
    for (Scene* s : ScenesOf(engine))
        if (auto* sys = s->FindSystem<UISystem>())
            for (Canvas* c : sys->canvases()) {
                if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
                // A canvas inside another canvas draws as part of it.
                Transform* p = c->transform().parent();
                // The search starts at the parent, so the canvas does not find itself. Listing a
                // nested canvas here would draw it twice, as DrawNode already reaches it through
                // the tree.
                if (p && p->gameObject().GetComponentInParent<Canvas>()) continue;
                out.push_back(c);
            }
    // std::sort does not keep the order of equal elements, so the enable number has to settle
    // ties.
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->enableOrder() < b->enableOrder();
    });
}

// ---- walking a canvas tree ----

namespace {
// UI space has y pointing up from the bottom, pixels have it pointing down from the top: on a
// screen 720 high, y = 700 becomes 20.
Affine2 FlipToPixels() {
    return Affine2{1, 0, 0, -1, {0, static_cast<float>(Screen::height())}};
}

// Takes the extremes of all four corners, since a flip or rotation can make any of them the
// smallest. For a rotated rectangle the result is its bounding box, which is larger than the
// rectangle itself.
Rect ScreenAabb(const Affine2& m, const Rect& r) {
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

// Rectangles that do not meet give a zero size, not a negative one: spans 0..10 and 20..30 give x
// = 20 with width 0.
Rect IntersectRect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The placement of one object under its parent: its rectangle and local-to-screen matrix.
void Child(const GameObject& g, const Rect& parentRect, const Affine2& parentToScreen, Rect& rect,
           Affine2& toScreen) {
    Vec2 pivotPos;
    RectTransform::Place(g.GetComponent<RectTransform>(), g.transform(), parentRect, rect, pivotPos);
    // Rotation and scale come from the transform, but its translation is replaced by the pivot
    // position worked out from the parent's rectangle.
    Affine2 local = g.transform().LocalMatrix();
    local.t = pivotPos;
    toScreen = parentToScreen * local;
}

// The root rectangle is centred on the origin and the matrix moves that origin to mid-screen. At
// 2560x1440 with scale 2 it spans -640..640 by -360..360, and the corner (-640, -360) lands on (0,
// 0). The canvas object's own position and anchors are not read.
void RootPlacement(const Canvas& c, Rect& rect, Affine2& toScreen) {
    Vec2 cs = c.canvasSize();
    rect = {-cs.x * 0.5f, -cs.y * 0.5f, cs.x, cs.y};
    float sf = c.scaleFactor();
    toScreen =
        Affine2{sf,
                0,
                0,
                sf,
                {static_cast<float>(Screen::width()) * 0.5f, static_cast<float>(Screen::height()) * 0.5f}};
}

struct DrawWalk {
    DrawList& out;
    float canvasScale;
    float time;
};

// Draws an object, then its children over it. Components are scanned before anything is drawn, so
// a group, mask or widget takes effect even when it is listed after the graphic it applies to.
// Matrix and alpha pass down to children; the widget's tint does not.
void DrawNode(DrawWalk& w, const GameObject& g, const Rect& rect, Affine2 toScreen, float alpha) {
    const RectTransform* rt = nullptr;
    const Selectable* sel = nullptr;
    bool mask = false;
    for (auto& c : g.components()) {
        if (c->IsDestroyed()) continue;
        Component* comp = c.get();
        if (auto* grp = dynamic_cast<CanvasGroup*>(comp)) {
            // Under a parent alpha of 0.5, a group of 0.5 gives 0.25, or 0.5 if it ignores parent
            // groups.
            if (grp->enabled()) alpha = grp->ignoreParentGroups ? grp->alpha : alpha * grp->alpha;
        } else if (auto* r = dynamic_cast<RectTransform*>(comp)) {
            rt = r;
        } else if (auto* s = dynamic_cast<Selectable*>(comp)) {
            if (s->enabled()) sel = s;
        } else if (dynamic_cast<RectMask2D*>(comp) && comp->enabled()) {
            mask = true;
        }
    }
    // Returning ahead of PushClip keeps pushes and pops paired. It also cuts off the whole
    // subtree, including groups further down that ignore their parents.
    if (alpha <= 0.002f) return;  // nothing below shows
    if (rt && rt->visualScale != 1) {
        // Scales about the local origin, which is the pivot, and carries on to the children.
        // HitNode does not apply it, so the clickable area keeps its size while the picture
        // shrinks or grows.
        float v = rt->visualScale;
        toScreen = toScreen * Affine2{v, 0, 0, v, {0, 0}};
    }
    Affine2 toPx = FlipToPixels() * toScreen;
    if (mask) w.out.PushClip(ScreenAabb(toPx, rect));
    UIDrawContext ctx;
    ctx.out = &w.out;
    ctx.toPixels = toPx;
    ctx.rect = rect;
    ctx.alpha = alpha;
    ctx.canvasScale = w.canvasScale;
    ctx.unscaledTime = w.time;
    for (auto& c : g.components()) {
        if (c->IsDestroyed() || !c->enabled()) continue;
        if (auto* gr = dynamic_cast<const Graphic*>(c.get())) {
            const Graphic* target = sel ? sel->targetGraphic.Get() : nullptr;
            // The state tint goes to the target graphic, or to all graphics on this object if
            // there is no target. A target on another object is not tinted from here.
            ctx.tint = sel && (target == gr || !target) ? sel->StateTint() : Color::White();
            gr->Populate(ctx);
        }
    }
    for (Transform* ch : g.transform().children()) {
        const GameObject& cg = ch->gameObject();
        // activeSelf is enough: the walk starts at an active canvas and comes down through active
        // parents.
        if (cg.IsDestroyed() || !cg.activeSelf()) continue;
        Rect cr;
        Affine2 cm;
        Child(cg, rect, toScreen, cr, cm);
        DrawNode(w, cg, cr, cm, alpha);
    }
    if (mask) w.out.PopClip();
}

struct HitWalk {
    Vec2 point;
    GameObject* hit = nullptr;
};

// Visits objects in drawing order and overwrites w.hit, so the last match, drawn on top, wins.
// Children are tried even when the parent is missed or blocked, as they can reach outside it or
// have a group that ignores its parents.
void HitNode(HitWalk& w, GameObject& g, const Rect& rect, const Affine2& toScreen, bool clipped,
             const Rect& clip, bool blocked) {
    bool mask = false;
    for (auto& c : g.components()) {
        if (c->IsDestroyed() || !c->enabled()) continue;
        if (auto* grp = dynamic_cast<CanvasGroup*>(c.get())) {
            if (grp->ignoreParentGroups)
                blocked = !grp->blocksRaycasts;
            else
                blocked = blocked || !grp->blocksRaycasts;
        } else if (dynamic_cast<RectMask2D*>(c.get())) {
            mask = true;
        }
    }
    Rect myClip = clip;
    if (mask) {
        // The clip stays in screen space with y up, like the point, and not in the flipped pixels
        // used for drawing. Nested masks narrow it to their overlap.
        Rect r = ScreenAabb(toScreen, rect);
        myClip = clipped ? IntersectRect(clip, r) : r;
        clipped = true;
    }
    if (!blocked && (!clipped || myClip.Contains(w.point))) {
        // Taking the point into local space lets a rotated graphic be tested against its plain
        // rectangle, not its bounding box.
        Vec2 local = toScreen.Inverse().Apply(w.point);
        for (auto& c : g.components()) {
            if (c->IsDestroyed() || !c->enabled()) continue;
            if (auto* gr = dynamic_cast<Graphic*>(c.get()))
                if (gr->raycastTarget && rect.Contains(local) && gr->HitLocal(local, rect)) w.hit = &g;
        }
    }
    for (Transform* ch : g.transform().children()) {
        GameObject& cg = ch->gameObject();
        if (cg.IsDestroyed() || !cg.activeSelf()) continue;
        Rect cr;
        Affine2 cm;
        Child(cg, rect, toScreen, cr, cm);
        HitNode(w, cg, cr, cm, clipped, myClip, blocked);
    }
}
}  // namespace

float UIDrawContext::PixelScale() const {
    // The lengths of the two axis vectors are unaffected by rotation or the y flip; scales of 2
    // and 4 average to 3.
    float sx = std::sqrt(toPixels.a * toPixels.a + toPixels.b * toPixels.b);
    float sy = std::sqrt(toPixels.c * toPixels.c + toPixels.d * toPixels.d);
    return (sx + sy) * 0.5f;
}

void DrawCanvases(Engine& engine, DrawList& out) {
    static std::vector<Canvas*> canvases;  // reused between frames
    SortedCanvases(engine, canvases);
    for (Canvas* c : canvases) {
        Rect rect;
        Affine2 toScreen;
        RootPlacement(*c, rect, toScreen);
        DrawWalk w{out, c->scaleFactor(), static_cast<float>(Time::unscaledTime())};
        DrawNode(w, c->gameObject(), rect, toScreen, 1);
    }
    DrawToast(out);
}

void BuildFrame(Engine& engine, DrawList& out) {
    DrawWorld(engine, out);
    DrawCanvases(engine, out);
}

GameObject* RaycastTop(Engine& engine, Vec2 screenPoint) {
    // Canvases in drawing order; inside each, the last graphic drawn under the point is on top.
    GameObject* hit = nullptr;
    static std::vector<Canvas*> canvases;
    SortedCanvases(engine, canvases);
    for (Canvas* c : canvases) {
        Rect rect;
        Affine2 toScreen;
        RootPlacement(*c, rect, toScreen);
        HitWalk w{screenPoint};
        HitNode(w, c->gameObject(), rect, toScreen, false, Rect{}, false);
        // A canvas without a match leaves the earlier hit in place, so an empty overlay does not
        // hide what lies behind it.
        if (w.hit) hit = w.hit;
    }
    return hit;
}

// ---- pointer routing ----

namespace {
// What is remembered of one pointer between frames. Objects are held by handle because they may be
// destroyed between press and release; `active` is true from the press until the release has been
// handled.
struct Track {
    int id = 0;
    PointerEventData data;
    std::vector<Handle<GameObject>> hovered;  // the hovered object and its parents
    Handle<GameObject> clickTarget;
    bool active = false;
};
std::vector<Track>& Tracks() {
    static std::vector<Track> t;
    return t;
}

template <class I>
bool HasHandler(const GameObject& g) {
    for (auto& c : g.components())
        if (!c->IsDestroyed() && c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return true;
    return false;
}

// Climbs from the hit object to the nearest one with a live handler of this kind, so a press on a
// button's label reaches the button. Returns null for a null start.
template <class I>
GameObject* FindHandler(GameObject* from) {
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent()) {
        GameObject& g = t->gameObject();
        if (g.IsDestroyed()) return nullptr;
        if (HasHandler<I>(g)) return &g;
    }
    return nullptr;
}

// Calls `f` on every live handler of kind I on the object. Index loop: a handler may add
// components or destroy the object.
template <class I, class F>
void Execute(GameObject* g, F&& f) {
    if (!g || g->IsDestroyed()) return;
    // The handle goes empty if a handler destroys the object, which ends the loop before the
    // components are touched again.
    Handle<GameObject> keep(g);
    for (size_t i = 0; keep && i < g->components().size(); ++i) {
        Component* c = g->components()[i].get();
        if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<I*>(c)) {
            // A throwing handler is logged and the rest still run, so the pointer's state is
            // brought up to date regardless.
            try {
                f(*h);
            } catch (const std::exception& e) {
                log::Error("pointer event on " + keep->name() + " threw: " + e.what());
            }
        }
    }
}

bool InChain(const std::vector<Handle<GameObject>>& chain, const GameObject* g) {
    for (auto& h : chain)
        if (h.Get() == g) return true;
    return false;
}

void UpdateHover(Track& t, GameObject* hit) {
    GameObject* first = t.hovered.empty() ? nullptr : t.hovered.front().Get();
    // An empty front handle can also mean that the hovered object died. With no new hit the list
    // is then not empty, so the code goes on and sends exits to the parents that still live.
    if (first == hit && (hit || t.hovered.empty())) return;
    static std::vector<Handle<GameObject>> next;
    next.clear();
    for (Transform* tr = hit ? &hit->transform() : nullptr; tr; tr = tr->parent())
        next.push_back(&tr->gameObject());
    // Exits run from the innermost object outwards, enters from the outermost inwards. Parents in
    // both chains get neither: moving between two buttons of a panel does not leave the panel.
    for (auto& h : t.hovered)
        if (GameObject* g = h.Get(); g && !InChain(next, g))
            Execute<IPointerExitHandler>(g, [&](IPointerExitHandler& x) { x.OnPointerExit(t.data); });
    for (auto it = next.rbegin(); it != next.rend(); ++it)
        if (GameObject* g = it->Get(); g && !InChain(t.hovered, g))
            Execute<IPointerEnterHandler>(g, [&](IPointerEnterHandler& x) { x.OnPointerEnter(t.data); });
    // Replaced last, since both loops compare against the old chain.
    t.hovered = next;
}

// The reference points into a vector, so adding a track for another pointer may invalidate it; use
// it for the current pointer only.
Track& TrackFor(int id) {
    for (auto& t : Tracks())
        if (t.id == id) return t;
    Tracks().push_back({});
    Tracks().back().id = id;
    return Tracks().back();
}
}  // namespace

void ResetPointerRouting() {
    // No exit or up events are sent. Do not call this from a handler, because DispatchPointers
    // holds a reference into the list while handlers run.
    Tracks().clear();
}

void DispatchPointers(Engine& engine) {
    InputState& in = InputState::Current();
    for (const PointerState& p : in.pointers()) {
        Track& t = TrackFor(p.id);
        PointerEventData& d = t.data;
        d.pointerId = p.id;
        d.position = p.position;
        d.delta = p.delta;
        // A mouse hovers with no button held, but a finger counts only while it touches or in the
        // frame it lifts.
        bool present = !p.isTouch || p.down || p.pressed || p.released;
        GameObject* hit = present ? RaycastTop(engine, p.position) : nullptr;
        d.hit = hit;
        UpdateHover(t, hit);

        // Press, drag and release are handled in that order in one pass, so a tap that starts and
        // ends within a frame still gets its down, up and click.
        if (p.pressed) {
            d.pressPosition = p.pressPosition;
            d.eligibleForClick = true;
            d.dragging = false;
            GameObject* press = FindHandler<IPointerDownHandler>(hit);
            t.clickTarget = FindHandler<IPointerClickHandler>(hit);
            // An object that handles clicks but not presses still becomes the pressed one, so a
            // drag taken elsewhere can cancel its click.
            d.pointerPress = press ? press : t.clickTarget.Get();
            d.pointerDrag = FindHandler<IDragHandler>(hit);
            t.active = true;
            if (press)
                Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
        }
        if (t.active && (p.down || p.released)) {
            GameObject* drag = d.pointerDrag.Get();
            // Distance is measured from the press point, not from the last frame, so a slow
            // movement adds up to a drag.
            if (drag && !d.dragging && Vec2::Distance(p.position, d.pressPosition) >= kDragThresholdPixels) {
                d.dragging = true;
                Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
                // A drag taken by someone else (a scroll view under a button) ends the press.
                GameObject* press = d.pointerPress.Get();
                // When the dragged object is also the pressed one, the press is kept and a click
                // can still follow on release.
                if (press && press != drag) {
                    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
                    d.pointerPress.Reset();
                    d.eligibleForClick = false;
                }
            }
            if (d.dragging && drag && (p.delta.x != 0 || p.delta.y != 0))
                Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
        }
        if (t.active && p.released) {
            if (GameObject* press = d.pointerPress.Get())
                Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
            GameObject* clickAt = t.clickTarget.Get();
            // The release must resolve to the same click handler as the press; going down on a
            // button's label and up on its background still counts.
            if (d.eligibleForClick && clickAt && FindHandler<IPointerClickHandler>(hit) == clickAt)
                Execute<IPointerClickHandler>(clickAt, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
            if (d.dragging)
                if (GameObject* drag = d.pointerDrag.Get())
                    Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
            // Cleared after the events, so up, click and end-drag handlers can still read the
            // press and drag objects.
            d.pointerPress.Reset();
            d.pointerDrag.Reset();
            t.clickTarget.Reset();
            d.dragging = false;
            d.eligibleForClick = false;
            t.active = false;
        }
        if (p.isTouch && p.released) UpdateHover(t, nullptr);  // a lifted finger hovers nothing
        // The wheel belongs to pointer 0 alone; otherwise it would scroll once per finger. Execute
        // accepts the null found when nothing under the pointer scrolls.
        if (p.id == 0) {
            Vec2 wheel = in.scrollDelta();
            if (wheel.x != 0 || wheel.y != 0) {
                d.scrollDelta = wheel;
                Execute<IScrollHandler>(FindHandler<IScrollHandler>(hit),
                                        [&](IScrollHandler& h) { h.OnScroll(d); });
            }
        }
    }
    // Fingers that lifted are forgotten (after their exits were sent above).
    std::erase_if(Tracks(), [&](const Track& t) {
        // Track 0 is kept, and so is a track whose release has not been handled yet, even if its
        // pointer is gone.
        if (t.id == 0 || t.active) return false;
        const PointerState* p = in.Pointer(t.id);
        return !p;
    });
}

}  // namespace engine::ui
