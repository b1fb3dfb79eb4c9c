/*
 * Keeps each scene's registration lists in step with the scene its components belong to, advances
 * what animates, and turns the world into draw commands. Add and Remove change a component's
 * registeredIn_ together with the lists, so it sits in at most one system at a time. Frame first
 * passes on components whose object changed scene, then ticks animators before particles and
 * figures. DrawWorld works across scenes: for each camera it gathers the visible renderers of both
 * scenes, sorts them as one list and lets them emit, relying on a registration counter that all
 * systems share.
 */
#include "engine/render/render_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "engine/render/stick_figure.h"

namespace engine {

namespace {
// Incremented before use, so the first number handed out is 1; 0 is what a renderer holds before
// it first registers.
uint64_t g_seq = 0;

template <class T>
void EraseOne(std::vector<T*>& v, T* p) {
    // Erasing shifts the later entries down and keeps their order; a pointer that is not in the
    // list is ignored.
    auto it = std::find(v.begin(), v.end(), p);
    if (it != v.end()) v.erase(it);
}
}  // namespace

uint64_t NextRenderSeq() {
    return ++g_seq;
}

RenderSystem::~RenderSystem() {
    // What is still registered belongs to objects that moved to another scene (kept across a scene
    // load); they carry on in that scene's system. The others were unregistered when their scene
    // disabled them.
    auto renderers = renderers_;
    auto cameras = cameras_;
    auto animators = animators_;
    renderers_.clear();
    particles_.clear();
    figures_.clear();
    cameras_.clear();
    animators_.clear();
    for (Renderer* r : renderers) {
        // Nulled before Add, or the other system's Add would call Remove on this one in the middle
        // of its destruction.
        r->registeredIn_ = nullptr;
        if (&r->scene() != &scene_ && !r->IsDestroyed()) r->scene().System<RenderSystem>().Add(r);
    }
    for (Camera* c : cameras) {
        c->registeredIn_ = nullptr;
        if (&c->scene() != &scene_ && !c->IsDestroyed()) c->scene().System<RenderSystem>().Add(c);
    }
    for (Animator* a : animators) {
        a->registeredIn_ = nullptr;
        if (&a->scene() != &scene_ && !a->IsDestroyed()) a->scene().System<RenderSystem>().Add(a);
    }
}

void RenderSystem::Add(Renderer* r) {
    if (!r || r->registeredIn_ == this) return;
    // Leaving the old system first keeps the one-system rule. The new number below makes a
    // renderer that changes scene draw after its equals already registered.
    if (r->registeredIn_) r->registeredIn_->Remove(r);
    r->registeredIn_ = this;
    r->registrationSeq_ = NextRenderSeq();
    renderers_.push_back(r);
    if (auto* p = dynamic_cast<ParticleSystem*>(r)) particles_.push_back(p);
    if (auto* f = dynamic_cast<StickFigure*>(r)) figures_.push_back(f);
}

void RenderSystem::Remove(Renderer* r) {
    if (!r || r->registeredIn_ != this) return;
    r->registeredIn_ = nullptr;
    EraseOne(renderers_, r);
    if (auto* p = dynamic_cast<ParticleSystem*>(r)) EraseOne(particles_, p);
    if (auto* f = dynamic_cast<StickFigure*>(r)) EraseOne(figures_, f);
}

void RenderSystem::Add(Camera* c) {
    if (!c || c->registeredIn_ == this) return;
    if (c->registeredIn_) c->registeredIn_->Remove(c);
    c->registeredIn_ = this;
    c->registrationSeq_ = NextRenderSeq();
    cameras_.push_back(c);
}

void RenderSystem::Remove(Camera* c) {
    if (!c || c->registeredIn_ != this) return;
    c->registeredIn_ = nullptr;
    EraseOne(cameras_, c);
}

void RenderSystem::Add(Animator* a) {
    if (!a || a->registeredIn_ == this) return;
    if (a->registeredIn_) a->registeredIn_->Remove(a);
    a->registeredIn_ = this;
    animators_.push_back(a);
}

void RenderSystem::Remove(Animator* a) {
    if (!a || a->registeredIn_ != this) return;
    a->registeredIn_ = nullptr;
    EraseOne(animators_, a);
}

bool RenderSystem::Contains(const Renderer* r) const {
    return std::find(renderers_.begin(), renderers_.end(), r) != renderers_.end();
}

void RenderSystem::Frame(float dt) {
    // Objects kept across a scene load moved scenes while registered here: hand them over.
    for (size_t i = 0; i < renderers_.size();) {
        // The new scene's Add calls Remove on this system, which closes slot i, so i advances only
        // when the renderer stays.
        Renderer* r = renderers_[i];
        if (&r->scene() != &scene_)
            r->scene().System<RenderSystem>().Add(r);
        else
            ++i;
    }
    for (size_t i = 0; i < cameras_.size();) {
        Camera* c = cameras_[i];
        if (&c->scene() != &scene_)
            c->scene().System<RenderSystem>().Add(c);
        else
            ++i;
    }
    for (size_t i = 0; i < animators_.size();) {
        Animator* a = animators_[i];
        if (&a->scene() != &scene_)
            a->scene().System<RenderSystem>().Add(a);
        else
            ++i;
    }

    float unscaled = Time::unscaledDeltaTime();
    // Index loops that re-check the slot: a state callback may disable animators or renderers.
    for (size_t i = 0; i < animators_.size(); ++i) {
        Animator* a = animators_[i];
        a->Tick(dt, unscaled);
        // With A, B, C where A disables itself at i = 0, slot 0 now holds B: i wraps below zero,
        // the loop's ++i brings it back to 0, and B still gets its tick.
        if (i < animators_.size() && animators_[i] != a) --i;
    }
    for (size_t i = 0; i < particles_.size(); ++i) particles_[i]->Simulate(dt, unscaled);
    for (size_t i = 0; i < figures_.size(); ++i) figures_[i]->Advance(dt, unscaled);
}

namespace {
struct SortItem {
    int layer;
    int order;
    float z;
    uint64_t seq;
    const Renderer* r;
};

bool Overlaps(const Rect& a, const Rect& b) {
    // Touching edges count as overlapping, so a zero-size rectangle inside the view still passes.
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}
}  // namespace

void DrawWorld(Engine& engine, DrawList& out) {
    static std::vector<SortItem> items;  // reused: a steady frame allocates nothing
    static std::vector<Camera*> cameras;
    Camera::AllCameras(cameras);
    for (Camera* cam : cameras) {
        CameraView view = cam->View();
        if (cam->clearFlags == CameraClear::SolidColor) out.AddClear(cam->backgroundColor, &view.viewport);
        items.clear();
        for (Scene* s : ScenesOf(engine)) {
            auto* rs = s->FindSystem<RenderSystem>();
            if (!rs) continue;
            for (Renderer* r : rs->renderers()) {
                if (r->IsDestroyed() || !r->isActiveAndEnabled()) continue;
                if (!cam->Sees(r->gameObject().layer())) continue;
                Rect b = r->WorldBounds();
                // The width test is needed because Overlaps alone lets the "nothing to draw"
                // rectangle {0, 0, -1, -1} through: against a view from -8 to 8 on both axes, all
                // four comparisons hold.
                if (b.width < 0 || !Overlaps(b, view.worldBounds)) continue;
                items.push_back({r->sortingLayerIndex(), r->sortingOrder, r->transform().position().z,
                                 r->registrationOrder(), r});
            }
        }
        // std::sort does not keep equal items in order, so the unique registration number settles
        // ties and the order stays the same from frame to frame. Layer outranks order: layer 0
        // with order 5 draws before layer 1 with order 0.
        std::sort(items.begin(), items.end(), [](const SortItem& a, const SortItem& b) {
            if (a.layer != b.layer) return a.layer < b.layer;
            if (a.order != b.order) return a.order < b.order;
            if (a.z != b.z) return a.z > b.z;  // farther (larger z) first
            return a.seq < b.seq;
        });
        // Culling drops only whole renderers; the clip cuts off the parts of the others that reach
        // outside this camera's viewport.
        out.PushClip(view.viewport);
        for (auto& it : items) it.r->Emit(out, view);
        out.PopClip();
    }
}

}  // namespace engine
