/*
 * Keeps objects in a tree, turns local poses into world poses and back, and carries activity
 * changes and destruction down to components and children. World values are not cached: reading
 * one climbs from the transform to its root. World setters convert into the parent's space, store
 * the local result and stamp the change, except for poses written by physics. Active state is
 * cached instead, so a change of flag or parent has to pass through RefreshActive. Destruction
 * takes two steps: marking first, then callbacks and release.
 */
#include "engine/core/game_object.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {

namespace {
uint64_t g_stamp = 0;

// Negative when the matrix mirrors, which is how the rotation code below detects a flipped parent.
float Determinant(const Affine2& m) {
    return m.a * m.d - m.b * m.c;
}
}  // namespace

// The product applies o first, then this. If this moves by (1, 0) and o doubles, the point (1, 0)
// goes to (2, 0) and then (3, 0).
Affine2 Affine2::operator*(const Affine2& o) const {
    Affine2 r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.t = Apply(o.t);
    return r;
}

Affine2 Affine2::Inverse() const {
    float det = Determinant(*this);
    if (std::fabs(det) < 1e-12f) return Affine2{1, 0, 0, 1, {-t.x, -t.y}};  // degenerate: undo the move only
    Affine2 r;
    r.a = d / det;
    r.b = -b / det;
    r.c = -c / det;
    r.d = a / det;
    r.t = {-(r.a * t.x + r.c * t.y), -(r.b * t.x + r.d * t.y)};
    return r;
}

// ---- Transform ----

void Transform::Touch() {
    stamp_ = ++g_stamp;
}

uint64_t Transform::LatestStamp() {
    return g_stamp;
}

// Moving a parent does not touch its children; the climb finds the newer stamp. Stamps come from
// one shared counter, so they compare across transforms.
uint64_t Transform::ChangeStamp() const {
    uint64_t s = stamp_;
    for (Transform* p = parent_; p; p = p->parent_) s = std::max(s, p->stamp_);
    return s;
}

Transform* Transform::GetChild(int i) const {
    if (i < 0 || i >= childCount()) return nullptr;
    return children_[static_cast<size_t>(i)];
}

// Each name follows the first living child that matches, inactive ones included, and never
// backtracks to a later child of the same name. "Body/Arm" looks up "Body", then restarts after
// the slash for "Arm". A missing step gives null.
Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* ch : cur->children_)
            if (!ch->go_.IsDestroyed() && ch->go_.name() == part) {
                next = ch;
                break;
            }
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetAsLastSibling() {
    if (!parent_) return;
    auto& v = parent_->children_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    v.push_back(this);
}

Affine2 Transform::LocalMatrix() const {
    float sx = localScale_.x, sy = localScale_.y;
    // A half turn about y or x flips the drawing, as a sprite turned to face the other way.
    if (std::cos(localEuler_.y * kDeg2Rad) < 0) sx = -sx;
    // Only the cosine's sign counts, so 170 degrees mirrors exactly as 180 does, without narrowing
    // the drawing.
    if (std::cos(localEuler_.x * kDeg2Rad) < 0) sy = -sy;
    float r = localEuler_.z * kDeg2Rad;
    float cs = std::cos(r), sn = std::sin(r);
    return Affine2{cs * sx, sn * sx, -sn * sy, cs * sy, {localPos_.x, localPos_.y}};
}

Affine2 Transform::WorldMatrix() const {
    Affine2 m = LocalMatrix();
    // Outer parents multiply from the left, so the innermost transform is applied to a point
    // first.
    for (Transform* p = parent_; p; p = p->parent_) m = p->LocalMatrix() * m;
    return m;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) {
            log::Error("SetParent: an object cannot become its own descendant");
            return;
        }
    // Read before parent_ changes, because these getters climb through the old parent.
    Vec3 worldPos = position();
    float worldRot = rotation();
    Vec3 worldScale = lossyScale();
    if (parent_) {
        auto& v = parent_->children_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    bool wasActive = go_.activeInHierarchy();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::One();
        auto div = [](float a, float b) { return std::fabs(b) < 1e-9f ? a : a / b; };
        localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
    // Needed even when the world pose is not kept: the new parent may carry older stamps than the
    // old one, and this fresh stamp keeps ChangeStamp growing.
    Touch();
    go_.RefreshActive(wasActive);
    for (auto& c : go_.components())
        if (!c->IsDestroyed()) c->OnParentChanged();
}

void Transform::SetLocalPosition(Vec3 p) {
    localPos_ = p;
    Touch();
}
void Transform::SetLocalEulerAngles(Vec3 e) {
    localEuler_ = e;
    Touch();
}
void Transform::SetLocalRotation(float degrees) {
    localEuler_.z = degrees;
    Touch();
}
void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    Touch();
}

Vec3 Transform::position() const {
    // An object's own turn and scale do not move its origin, so the parent's matrix is enough.
    // Depth is a plain sum that ignores scale: z 1 under a parent at z 2 gives 3.
    Vec2 p = parent_ ? parent_->WorldMatrix().Apply(localPos_.xy()) : localPos_.xy();
    float z = localPos_.z;
    for (Transform* q = parent_; q; q = q->parent_) z += q->localPos_.z;
    return {p, z};
}

void Transform::SetPosition(Vec3 p) {
    Vec2 local = parent_ ? parent_->WorldMatrix().Inverse().Apply(p.xy()) : p.xy();
    float z = p.z;
    for (Transform* q = parent_; q; q = q->parent_) z -= q->localPos_.z;
    localPos_ = {local, z};
    Touch();
}

// World rotation with mirroring kept in the scale: world = R(rotation) * S(lossyScale).
float Transform::rotation() const {
    float r = localEuler_.z;
    for (Transform* p = parent_; p; p = p->parent_) {
        // A mirroring parent reverses the sense of the child's turn. A local 30 under a mirrored
        // parent turned by 10 becomes -30, then -20 in the world; SetRotation undoes this by
        // taking -20 - 10 = -30 and flipping it to 30.
        if (Determinant(p->LocalMatrix()) < 0) r = -r;
        r += p->localEuler_.z;
    }
    return r;
}

void Transform::SetRotation(float degrees) {
    if (!parent_) {
        localEuler_.z = degrees;
    } else {
        float local = degrees - parent_->rotation();
        if (Determinant(parent_->WorldMatrix()) < 0) local = -local;
        localEuler_.z = local;
    }
    Touch();
}

Vec3 Transform::eulerAngles() const {
    Vec3 e = localEuler_;
    e.z = rotation();
    return e;
}
void Transform::SetEulerAngles(Vec3 e) {
    localEuler_.x = e.x;
    localEuler_.y = e.y;
    // Also stamps the x and y written above.
    SetRotation(e.z);
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    if (std::cos(localEuler_.y * kDeg2Rad) < 0) s.x = -s.x;
    if (std::cos(localEuler_.x * kDeg2Rad) < 0) s.y = -s.y;
    // Multiplies axis by axis and ignores turns between levels. A child turned 90 degrees under a
    // parent scaled (2, 1) reports x 2, though its x axis keeps length 1 in the world.
    for (Transform* p = parent_; p; p = p->parent_) {
        Vec3 ps = p->localScale_;
        if (std::cos(p->localEuler_.y * kDeg2Rad) < 0) ps.x = -ps.x;
        if (std::cos(p->localEuler_.x * kDeg2Rad) < 0) ps.y = -ps.y;
        s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
    }
    return s;
}

Vec2 Transform::right() const {
    return WorldMatrix().ApplyVector({1, 0}).Normalized();
}
Vec2 Transform::up() const {
    return WorldMatrix().ApplyVector({0, 1}).Normalized();
}
// Turns only, without scale or mirroring. For an unparented object with y at 180 and z at 0,
// right() is (-1, 0) but this leaves (1, 0) as it is.
Vec2 Transform::TransformDirection(Vec2 v) const {
    float r = rotation() * kDeg2Rad;
    float c = std::cos(r), s = std::sin(r);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

void Transform::SetWorldPoseFromPhysics(Vec2 p, float degrees) {
    if (!parent_) {
        localPos_.x = p.x;
        localPos_.y = p.y;
        localEuler_.z = degrees;
        return;
    }
    const Affine2 parentWorld = parent_->WorldMatrix();  // once for both uses: every body, every step
    // Uses the parent's pose as it stands now, so a parent moved afterwards carries this object
    // with it. Depth and the x and y angles are left alone.
    Vec2 local = parentWorld.Inverse().Apply(p);
    localPos_.x = local.x;
    localPos_.y = local.y;
    float r = degrees - parent_->rotation();
    if (Determinant(parentWorld) < 0) r = -r;
    localEuler_.z = r;
}

// ---- GameObject ----

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    // Components go first, while the object they point to still exists.
    components_.clear();
}

bool GameObject::ComputeActiveInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        log::Error("SetLayer: layer " + std::to_string(layer) + " is outside 0..31 on " + name_);
        return;
    }
    if (layer == layer_) return;
    layer_ = layer;
    // Indexed because a callback may add a component and reallocate the list, which would
    // invalidate iterators.
    for (size_t i = 0; i < components_.size(); ++i)
        if (!components_[i]->IsDestroyed()) components_[i]->OnLayerChanged();
}

void GameObject::SetActive(bool on) {
    if (on == activeSelf_) return;
    bool was = activeInHierarchy();
    activeSelf_ = on;
    RefreshActive(was);
}

void GameObject::RefreshActive(bool wasActive) {
    bool now = ComputeActiveInHierarchy();
    // The cache is updated before any callback, so components read the new state, and it is kept
    // right even when nothing needs notifying.
    if (now != activeInHierarchy_) Structure::Changed();
    activeInHierarchy_ = now;
    if (now == wasActive || IsDestroyed()) return;
    Engine* eng = Engine::HasCurrent() ? &Engine::Current() : nullptr;
    bool building = eng && eng->building();
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->IsDestroyed()) continue;
        if (now) {
            if (!c->awoken_) {
                if (building || !eng) continue;  // woken when the build ends
                eng->WakeComponent(c);
                continue;
            }
            if (c->enabled() && !c->enableNotified_) {
                // Set before the call so that a nested refresh does not notify twice; it also
                // pairs each OnDisable with an earlier OnEnable.
                c->enableNotified_ = true;
                c->OnEnable();
                if (eng) eng->QueueStart(c);
            }
        } else {
            if (c->enableNotified_) {
                c->enableNotified_ = false;
                c->OnDisable();
            }
            // Disabled components lose their coroutines too, and reactivation does not restart
            // them here.
            c->StopAllCoroutines();
        }
    }
    // Children whose own flag is off do not change.
    auto kids = transform_.children();
    // A child whose own flag is on was as active as this object, so wasActive holds for it as
    // well. The list is a copy because callbacks may re-parent children.
    for (Transform* ch : kids)
        if (ch->gameObject().activeSelf_) ch->gameObject().RefreshActive(wasActive);
}

// The owner is set only here, after the component's constructor has run, so constructors cannot
// rely on it. During a build waking is queued, which lets the builder finish setting up first.
void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    components_.push_back(std::move(c));
    ++componentsVersion_;
    Structure::Changed();
    if (!Engine::HasCurrent()) return;
    Engine& eng = Engine::Current();
    if (eng.building())
        eng.QueueAwake(raw);
    else
        eng.WakeComponent(raw);
}

// Marks the whole subtree without callbacks or freeing anything, so pointers stay valid while
// lookups such as GetComponent already skip the marked components.
void GameObject::MarkForDestroy() {
    if (destroyPending_) return;
    destroyPending_ = true;
    MarkDestroyed();
    for (auto& c : components_) c->MarkDestroyed();
    for (Transform* ch : transform_.children()) ch->gameObject().MarkForDestroy();
}

void GameObject::ReleaseComponentsMarked() {
    // Callbacks run in this pass and freeing follows in the next, so OnDestroy can still reach
    // sibling components. A component that never woke gets no OnDestroy.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->IsDestroyed()) continue;
        if (c->enableNotified_) {
            c->enableNotified_ = false;
            c->OnDisable();
        }
        if (c->awoken_) c->OnDestroy();
    }
    if (std::erase_if(components_, [](const std::unique_ptr<Component>& c) { return c->IsDestroyed(); }) >
        0) {
        ++componentsVersion_;
        Structure::Changed();
    }
}

}  // namespace engine
