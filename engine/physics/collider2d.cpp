/*
 * Turns collider components into Box2D fixtures and keeps them in line with their transforms.
 * Attach picks a body (a rigidbody up the hierarchy, or a static body made for this collider),
 * computes the collider's frame relative to it, and lets BuildShapes describe the outline to a
 * ShapeBuilder, whose shapes become fixtures. Shape setters rebuild those fixtures while the
 * collider is simulated; SyncWithTransform does so when the collider has moved relative to its
 * body or changed scale. Detach undoes Attach. Attaching, detaching and rebuilding are refused
 * while the world is inside its step.
 */
#include "engine/physics/collider2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/effector2d.h"
#include "engine/physics/joint2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"

namespace engine {

namespace {

// Incremented before use, so the first collider gets id 1, and an id is not handed back when its
// collider dies.
uint32_t g_colliderId = 0;

inline Vec2 V(b2Vec2 v) {
    return {v.x, v.y};
}
inline b2Vec2 B(Vec2 v) {
    return {v.x, v.y};
}
inline float Finite(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}
// A size value as Box2D may take it: not NaN, not negative (clamping to the minimum happens after scale).
inline float Size(float v) {
    return std::isfinite(v) && v > 0 ? v : 0;
}

// Box2D forbids creating or destroying bodies and fixtures during its step, so callers ask here
// first and drop the change on false. A null world counts as unlocked.
bool Unlocked(const PhysicsWorld* w) {
    if (w && w->locked()) {
        log::Error("physics: a collider was changed inside the world's step; ignored");
        return false;
    }
    return true;
}

// Positive when b points counter-clockwise from a: (1, 0) and (0, 1) give 1. The winding,
// convexity and ear tests below rest on this sign.
float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Shoelace formula, positive for counter-clockwise outlines. The square (0,0), (1,0), (1,1), (0,1)
// sums to 0 + 1 + 1 + 0 = 2, halved to 1.
float SignedArea(const std::vector<Vec2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) a += Cross(p[i], p[(i + 1) % p.size()]);
    return a * 0.5f;
}

bool IsConvex(const std::vector<Vec2>& p) {  // counter-clockwise input
    size_t n = p.size();
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = p[i], b = p[(i + 1) % n], c = p[(i + 2) % n];
        // The small tolerance lets nearly straight corners pass despite rounding; a clearer right
        // turn makes the outline concave.
        if (Cross(b - a, c - b) < -1e-7f) return false;
    }
    return true;
}

// Expects a counter-clockwise triangle. Points on an edge count as inside, so a corner touching a
// candidate ear blocks it.
bool PointInTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

// Ear clipping of a simple counter-clockwise polygon into triangles (index triples).
void Triangulate(const std::vector<Vec2>& p, std::vector<int>& tris) {
    std::vector<int> idx(p.size());
    for (size_t i = 0; i < p.size(); ++i) idx[i] = static_cast<int>(i);
    size_t guard = 0;
    // Each round cuts one corner off or leaves the loop. A pentagon takes two rounds, and the
    // three corners left over form the third triangle.
    while (idx.size() > 3 && guard++ < p.size() * p.size()) {
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            int ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
            Vec2 a = p[static_cast<size_t>(ia)], b = p[static_cast<size_t>(ib)],
                 c = p[static_cast<size_t>(ic)];
            // Straight corners are skipped as well, since their triangle would have no area.
            if (Cross(b - a, c - b) <= 0) continue;  // reflex corner
            bool empty = true;
            for (int k : idx) {
                // The ear's own corners lie on its edges and would otherwise always block it.
                if (k == ia || k == ib || k == ic) continue;
                if (PointInTriangle(p[static_cast<size_t>(k)], a, b, c)) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            tris.insert(tris.end(), {ia, ib, ic});
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // self-crossing outline: keep what was cut
    }
    if (idx.size() == 3) tris.insert(tris.end(), {idx[0], idx[1], idx[2]});
}

}  // namespace

// Collects shapes in the collider's local frame and places them in its body's frame, clamping every
// extent above kMinColliderSize so degenerate sizes and scales never reach Box2D.
class ShapeBuilder {
public:
    // Only the member named by `kind` is filled in. Box2D clones a shape when a fixture is
    // created, so these need not outlive that call.
    struct Shape {
        enum Kind { Polygon, Circle, Edge } kind = Polygon;
        b2PolygonShape polygon;
        b2CircleShape circle;
        b2EdgeShape edge;
    };

    ShapeBuilder(Vec2 origin, float angle, Vec2 scale, Vec2 offset, std::vector<Shape>& out)
        : origin_(origin), angle_(angle), scale_(scale), offset_(offset), out_(out) {
        cos_ = std::cos(angle);
        sin_ = std::sin(angle);
        // Sizes use the absolute scale while ToBody keeps the sign, so a scale of -1 mirrors
        // positions without giving a negative extent.
        ax_ = std::fabs(scale.x);
        ay_ = std::fabs(scale.y);
        out_.clear();
    }

    // Applies offset, scale, rotation and origin in that order. Local (1, 0) with offset (1, 0),
    // scale 2, angle 90 degrees and origin (5, 0) becomes (4, 0), then (0, 4), then (5, 4).
    Vec2 ToBody(Vec2 local) const {
        Vec2 q{(local.x + offset_.x) * scale_.x, (local.y + offset_.y) * scale_.y};
        return {origin_.x + cos_ * q.x - sin_ * q.y, origin_.y + sin_ * q.x + cos_ * q.y};
    }
    // A circle cannot turn into an ellipse, so radii follow the larger axis: radius 0.5 under
    // scale (2, 3) becomes 1.5.
    float MaxScale() const { return std::max(ax_, ay_); }

    // A box of full `size` centred on `center`, with corners rounded by `radius`.
    void AddBox(Vec2 center, Vec2 size, float radius = 0) {
        float hx = std::max(Size(size.x) * ax_, kMinColliderSize) * 0.5f;
        float hy = std::max(Size(size.y) * ay_, kMinColliderSize) * 0.5f;
        Shape& s = Next(Shape::Polygon);
        s.polygon.SetAsBox(hx, hy, B(ToBody(center)), angle_);
        // Box2D treats this radius as a skin around the polygon, so rounding makes the box larger
        // on each side instead of cutting into its corners.
        s.polygon.m_radius = std::max(b2_polygonRadius, Size(radius) * MaxScale());
    }

    void AddCircle(Vec2 center, float radius) {
        Shape& s = Next(Shape::Circle);
        s.circle.m_p = B(ToBody(center));
        s.circle.m_radius = std::max(Size(radius) * MaxScale(), kMinColliderSize * 0.5f);
    }

    // Full width and height including the ends; `vertical` runs the long axis along local y.
    void AddCapsule(Vec2 center, Vec2 size, bool vertical) {
        // The capsule is a box between two end circles. A vertical size of (1, 3) gives r = 0.5
        // and half = 1: a box 1 wide and 2 high with circles at +1 and -1, which is 3 high in
        // total.
        float w = std::max(Size(size.x) * ax_, kMinColliderSize);
        float h = std::max(Size(size.y) * ay_, kMinColliderSize);
        float across = vertical ? w : h, along = vertical ? h : w;
        float r = across * 0.5f;
        Vec2 c = ToBody(center);
        // Without a straight part the box would have no length, so one circle of the larger extent
        // stands in. A vertical size of (2, 1) becomes a circle of radius 1.
        if (along <= across + kMinColliderSize) {
            Shape& s = Next(Shape::Circle);
            s.circle.m_p = B(c);
            s.circle.m_radius = std::max(along, across) * 0.5f;
            return;
        }
        float half = along * 0.5f - r;  // centre to each end circle's centre
        // Local y or local x turned into the body's frame, so the end circles follow the
        // collider's rotation.
        Vec2 axis = vertical ? Vec2{-sin_, cos_} : Vec2{cos_, sin_};
        Shape& box = Next(Shape::Polygon);
        if (vertical)
            box.polygon.SetAsBox(r, half, B(c), angle_);
        else
            box.polygon.SetAsBox(half, r, B(c), angle_);
        for (float sgn : {-1.0f, 1.0f}) {
            Shape& s = Next(Shape::Circle);
            s.circle.m_p = B(c + axis * (half * sgn));
            s.circle.m_radius = r;
        }
    }

    // A closed outline of any winding; split into convex pieces of at most 8 corners.
    void AddPolygon(const std::vector<Vec2>& local) {
        pts_.clear();
        for (Vec2 q : local) {
            if (!IsFinite(q)) continue;
            Vec2 p = ToBody(q);
            // Box2D welds corners closer than half a linear slop; drop them here so its hull never fails.
            if (!pts_.empty() && Vec2::Distance(p, pts_.back()) < b2_linearSlop) continue;
            pts_.push_back(p);
        }
        while (pts_.size() > 1 && Vec2::Distance(pts_.front(), pts_.back()) < b2_linearSlop) pts_.pop_back();
        float area = pts_.size() >= 3 ? SignedArea(pts_) : 0;
        // Too few corners, corners in a line, or an outline smaller than half the minimum square
        // all end as the fallback box.
        if (std::fabs(area) < kMinColliderSize * kMinColliderSize * 0.5f) {
            AddFallback();
            return;
        }
        // The convexity test, the ear clipping and AddConvex all expect counter-clockwise corners.
        if (area < 0) std::reverse(pts_.begin(), pts_.end());
        if (IsConvex(pts_)) {
            // A fan of pieces sharing the first corner, each at most 8 corners.
            size_t n = pts_.size();
            // Starts advance by 6, so neighbouring pieces share a corner and leave no gap. Ten
            // corners give 0, 1 to 7 and then 0, 7, 8, 9.
            for (size_t start = 1; start + 1 < n; start += b2_maxPolygonVertices - 2) {
                b2Vec2 piece[b2_maxPolygonVertices];
                int count = 0;
                piece[count++] = B(pts_[0]);
                for (size_t k = start; k < n && count < b2_maxPolygonVertices; ++k)
                    piece[count++] = B(pts_[k]);
                AddConvex(piece, count);
            }
            return;
        }
        tris_.clear();
        Triangulate(pts_, tris_);
        for (size_t t = 0; t + 2 < tris_.size(); t += 3) {
            b2Vec2 tri[3] = {B(pts_[static_cast<size_t>(tris_[t])]),
                             B(pts_[static_cast<size_t>(tris_[t + 1])]),
                             B(pts_[static_cast<size_t>(tris_[t + 2])])};
            AddConvex(tri, 3);
        }
    }

    // An open polyline, two-sided, `radius` thick on each side.
    void AddEdges(const std::vector<Vec2>& local, float radius) {
        float r = std::max(b2_polygonRadius, Size(radius) * MaxScale());
        bool any = false;
        bool havePrev = false;
        Vec2 prev;
        for (Vec2 q : local) {
            if (!IsFinite(q)) continue;
            Vec2 p = ToBody(q);
            // `prev` stays at the last kept point when a step is too short, so a run of tiny steps
            // adds up until it makes a usable segment.
            if (havePrev && Vec2::Distance(p, prev) >= b2_linearSlop) {
                Shape& s = Next(Shape::Edge);
                s.edge.SetTwoSided(B(prev), B(p));
                s.edge.m_radius = r;
                any = true;
                prev = p;
            } else if (!havePrev) {
                prev = p;
                havePrev = true;
            }
        }
        if (!any) {
            // With no usable segment, a minimum-length edge is laid through the first finite
            // point, or through the collider's centre if there was none.
            Vec2 c = havePrev ? prev : ToBody({0, 0});
            Vec2 d = Vec2{cos_, sin_} * (kMinColliderSize * 0.5f);
            Shape& s = Next(Shape::Edge);
            s.edge.SetTwoSided(B(c - d), B(c + d));
            s.edge.m_radius = r;
        }
    }

    // The smallest box, for a shape that collapsed to nothing.
    void AddFallback() {
        // Centred on the average of the corners that survived, or on the collider's own centre
        // when there are none.
        Vec2 c = ToBody({0, 0});
        if (!pts_.empty()) {
            c = {};
            for (Vec2 p : pts_) c += p;
            c = c / static_cast<float>(pts_.size());
        }
        Shape& s = Next(Shape::Polygon);
        s.polygon.SetAsBox(kMinColliderSize * 0.5f, kMinColliderSize * 0.5f, B(c), angle_);
    }

    bool empty() const { return out_.empty(); }

private:
    // The reference holds only until the next call, because growing the list may move its shapes.
    // Finish one shape before asking for another.
    Shape& Next(Shape::Kind k) {
        out_.emplace_back();
        out_.back().kind = k;
        return out_.back();
    }
    void AddConvex(const b2Vec2* v, int n) {
        float area = 0;
        for (int i = 0; i < n; ++i) area += Cross(V(v[i]), V(v[(i + 1) % n]));
        // `area` holds twice the signed area here, so the halving comes in the test. Clockwise
        // pieces come out negative and are dropped too.
        if (area * 0.5f < 1e-7f) return;  // a sliver adds nothing Box2D could use
        Shape& s = Next(Shape::Polygon);
        s.polygon.Set(v, n);
    }

    Vec2 origin_;
    float angle_;
    Vec2 scale_;
    Vec2 offset_;
    float cos_ = 1, sin_ = 0, ax_ = 1, ay_ = 1;
    std::vector<Shape>& out_;
    std::vector<Vec2> pts_;
    std::vector<int> tris_;
};

namespace {
// One buffer serves all colliders, and each new ShapeBuilder empties it. Its shapes must become
// fixtures before another builder is made.
std::vector<ShapeBuilder::Shape>& Scratch() {
    static std::vector<ShapeBuilder::Shape> shapes;  // reused: a rebuild allocates nothing once warm
    return shapes;
}
// The tolerance is absolute for values up to 1 and relative above: with 1e-5, a value of 1000 may
// differ by 0.01.
bool Near(float a, float b, float tol) {
    return std::fabs(a - b) <= tol * std::max(1.0f, std::fabs(a));
}
}  // namespace

// ---- Collider2D ----

Collider2D::Collider2D() : id_(++g_colliderId) {}

// Covers a collider that is freed while still attached; otherwise its fixtures would keep a
// pointer to it.
Collider2D::~Collider2D() {
    if (world_) Detach();
}

void Collider2D::OnEnable() {
    Attach();
}
void Collider2D::OnDisable() {
    Detach();
}
// A second Detach after OnDisable does nothing, because the first one cleared world_.
void Collider2D::OnDestroy() {
    Detach();
}
void Collider2D::OnLayerChanged() {
    filterLayer_ = gameObject().layer();
    Refilter();
}
void Collider2D::OnParentChanged() {
    // The change stamp of the transform grows too; the next step finds the new body.
    if (world_) world_->MarkHierarchyDirty();
}

// The nearest rigidbody wins, starting with the collider's own object. One without a live body in
// this collider's world is passed over, so world_ must be set before the call.
Rigidbody2D* Collider2D::FindBody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        for (const auto& c : t->gameObject().components()) {
            if (c->IsDestroyed()) continue;
            if (auto* rb = dynamic_cast<Rigidbody2D*>(c.get()))
                if (rb->body() && rb->world() == world_) return rb;
        }
    return nullptr;
}

// Does nothing if already attached or not active. The order matters: the world is needed to find
// the body, the body to compute the frame, and the frame to build the fixtures.
void Collider2D::Attach() {
    if (world_ || IsDestroyed() || !owner() || !isActiveAndEnabled()) return;
    PhysicsWorld& w = PhysicsWorld::For(gameObject());
    if (!Unlocked(&w)) return;
    world_ = &w;
    filterLayer_ = gameObject().layer();
    rb_ = FindBody();
    listeners_[0] = listeners_[1] = ListenerCache{};
    Transform& t = transform();
    if (rb_) {
        body_ = rb_->body();
        ownBody_ = false;
    } else {
        b2BodyDef def;
        def.type = b2_staticBody;
        Vec2 p = t.position().xy();
        // A position or angle that is not finite falls back to zero, since Box2D cannot work with
        // one.
        def.position = B(IsFinite(p) ? p : Vec2{});
        def.angle = Finite(t.rotation(), 0) * kDeg2Rad;
        body_ = w.b2().CreateBody(&def);
        ownBody_ = true;
    }
    frame_ = ComputeFrame();
    // Remembers the transforms from here up to the body's own, or up to the root for a static
    // body. ChainChanged compares against it to notice reparenting.
    chain_.clear();
    for (const Transform* q = &t; q; q = q->parent()) {
        chain_.push_back(q);
        if (rb_ && q == &rb_->transform()) break;
    }
    stamp = t.ChangeStamp();
    MakeFixtures();
    w.Register(this);
    if (rb_) {
        rb_->AttachCollider(this);
        // Comes after the fixtures exist, because they contribute to the body's mass.
        rb_->UpdateMass();
    }
    // The first active effector on the same object is taken; later ones are ignored.
    if (usedByEffector_)
        for (const auto& c : gameObject().components())
            if (auto* e = dynamic_cast<Effector2D*>(c.get()))
                if (e->isActiveAndEnabled()) {
                    SetEffector(e);
                    break;
                }
}

// Safe to repeat when already detached, but refused during a world step, in which case the
// collider stays attached with its pointers intact.
void Collider2D::Detach() {
    if (!world_) return;
    if (!Unlocked(world_)) return;
    if (effector_) {
        effector_->RemoveArea(this);
        effector_ = nullptr;
    }
    DestroyFixtures();
    if (ownBody_ && body_) world_->b2().DestroyBody(body_);
    // Kept in a local because the member is cleared before the rigidbody is told. By then this
    // collider already reads as detached, so a nested Detach returns at once.
    Rigidbody2D* rb = rb_;
    body_ = nullptr;
    rb_ = nullptr;
    ownBody_ = false;
    chain_.clear();
    world_->Unregister(this);
    world_ = nullptr;
    if (rb) rb->DetachCollider(this);
}

// Drops the Box2D pointers without destroying what they point to, and without notifying the
// rigidbody or effector. Use it only when the world frees those objects itself.
void Collider2D::WorldGone() {
    fixtures_.clear();
    body_ = nullptr;
    rb_ = nullptr;
    effector_ = nullptr;
    ownBody_ = false;
    world_ = nullptr;
    chain_.clear();
    index = -1;
}

// For a fixture that is freed elsewhere: left in the list, it would be destroyed a second time by
// DestroyFixtures.
void Collider2D::ForgetFixture(b2Fixture* f) {
    std::erase(fixtures_, f);
}

// Gives the collider's place as seen from its body. With a static body of its own, or a rigidbody
// on the same object, origin and angle stay at their defaults and only the scale counts.
Collider2D::Frame Collider2D::ComputeFrame() const {
    const Transform& t = transform();
    Vec3 s3 = t.lossyScale();
    Frame f;
    f.scale = {Finite(s3.x, 1), Finite(s3.y, 1)};
    if (ownBody_ || !rb_) return f;
    const Transform& bt = rb_->transform();
    if (&bt == &t) return f;
    Vec2 d = t.position().xy() - bt.position().xy();
    float rb = Finite(bt.rotation(), 0);
    // Turning the world offset back by the body's rotation gives body coordinates. A body at (2,
    // 0) turned 90 degrees and a collider at (2, 3) have d = (0, 3), which becomes the origin (3,
    // 0).
    float a = -rb * kDeg2Rad;
    float c = std::cos(a), s = std::sin(a);
    f.origin = {c * d.x - s * d.y, s * d.x + c * d.y};
    if (!IsFinite(f.origin)) f.origin = {};
    f.angle = WrapAngle(Finite(t.rotation(), 0) - rb) * kDeg2Rad;
    return f;
}

void Collider2D::MakeFixtures() {
    if (!body_) return;
    auto& shapes = Scratch();
    ShapeBuilder sb(frame_.origin, frame_.angle, frame_.scale, IsFinite(offset_) ? offset_ : Vec2{}, shapes);
    BuildShapes(sb);
    // A collider whose points or paths yield nothing still gets a fixture, so it keeps a place in
    // the world.
    if (sb.empty()) sb.AddFallback();
    // Triggers add no mass. The collider's own density counts only when the rigidbody derives its
    // mass from its colliders; otherwise solid fixtures use 1.
    float density = isTrigger_ ? 0.0f : (rb_ && rb_->useAutoMass() ? std::max(density_, 0.0f) : 1.0f);
    for (const ShapeBuilder::Shape& s : shapes) {
        b2FixtureDef def;
        switch (s.kind) {
            case ShapeBuilder::Shape::Polygon:
                def.shape = &s.polygon;
                break;
            case ShapeBuilder::Shape::Circle:
                def.shape = &s.circle;
                break;
            case ShapeBuilder::Shape::Edge:
                def.shape = &s.edge;
                break;
        }
        def.density = density;
        def.friction = std::max(Finite(material_.friction, 0.4f), 0.0f);
        def.restitution = std::clamp(Finite(material_.bounciness, 0), 0.0f, 1.0f);
        def.isSensor = isTrigger_;
        // The way back from a fixture to its collider; IsTouchingLayers relies on it.
        def.userData.pointer = reinterpret_cast<uintptr_t>(this);
        fixtures_.push_back(body_->CreateFixture(&def));
    }
}

void Collider2D::DestroyFixtures() {
    if (!body_) {
        fixtures_.clear();
        return;
    }
    // Each removal ends the fixture's contacts (the listener hears it while this collider still exists).
    while (!fixtures_.empty()) {
        b2Fixture* f = fixtures_.back();
        // Taken off the list before it is destroyed, so a contact callback fired by the removal
        // does not find a dying fixture there.
        fixtures_.pop_back();
        body_->DestroyFixture(f);
    }
}

// Replaces the fixtures on the same body. With keepContacts, rebuilding_ is raised during the swap
// and the step number is noted, which marks the contacts ending here as a reshape and not a real
// parting.
void Collider2D::Rebuild(bool keepContacts) {
    if (!body_ || !world_ || !Unlocked(world_)) return;
    rebuilding_ = keepContacts;
    DestroyFixtures();
    frame_ = ComputeFrame();
    MakeFixtures();
    rebuilding_ = false;
    if (keepContacts) reshapedAt_ = world_->stepCount();
    if (rb_) rb_->UpdateMass();
}

// Asks Box2D to judge existing contacts again under the current filter. The world is told only if
// there were fixtures to refilter.
void Collider2D::Refilter() {
    for (b2Fixture* f : fixtures_) f->Refilter();
    if (world_ && !fixtures_.empty()) world_->NoteRefiltered();
}

// Walks the parents alongside the stored chain. A different, added or missing transform counts as
// a change, and so does reaching the rigidbody earlier or later than before. Stored pointers are
// only compared, not followed.
bool Collider2D::ChainChanged() const {
    size_t i = 0;
    for (const Transform* t = &transform(); t; t = t->parent(), ++i) {
        if (i >= chain_.size() || chain_[i] != t) return true;
        if (rb_ && t == &rb_->transform()) return i + 1 != chain_.size();
    }
    return i != chain_.size();
}

// Returns true when the collider was attached anew or its fixtures were rebuilt. Merely moving its
// own static body returns false, because the fixtures stay.
bool Collider2D::SyncWithTransform() {
    uint64_t s = transform().ChangeStamp();
    if (s == stamp) return false;
    stamp = s;
    if (ChainChanged()) {
        // A new parent chain may lead to another body, so the collider starts over; Attach stores
        // a fresh stamp and chain.
        Detach();
        Attach();
        return true;
    }
    if (ownBody_) {
        Vec2 p = transform().position().xy();
        float a = Finite(transform().rotation(), 0) * kDeg2Rad;
        b2Vec2 bp = body_->GetPosition();
        // Skips the call when nothing moved, sparing Box2D the update of its broad-phase entries.
        if (IsFinite(p) && (bp.x != p.x || bp.y != p.y || body_->GetAngle() != a))
            body_->SetTransform(B(p), a);
    }
    // A collider that moves together with its rigidbody keeps the same frame, so ordinary motion
    // does not rebuild anything. The tolerance absorbs the rounding left by subtracting world
    // positions.
    Frame f = ComputeFrame();
    constexpr float tol = 1e-5f;
    bool same = Near(f.origin.x, frame_.origin.x, tol) && Near(f.origin.y, frame_.origin.y, tol) &&
                Near(f.angle, frame_.angle, tol) && Near(f.scale.x, frame_.scale.x, tol) &&
                Near(f.scale.y, frame_.scale.y, tol);
    if (same) return false;
    Rebuild(true);
    return true;
}

namespace {
bool IsPhysicsComponent(const Component* c) {
    return dynamic_cast<const Rigidbody2D*>(c) || dynamic_cast<const Collider2D*>(c) ||
           dynamic_cast<const Joint2D*>(c) || dynamic_cast<const Effector2D*>(c);
}
}  // namespace

// Counts any component that is not a physics one as a possible listener, on this object and on the
// rigidbody's. The type checks are repeated only when an object or its components version changes.
bool Collider2D::HasContactListeners() {
    const GameObject* objs[2] = {&gameObject(), nullptr};
    if (rb_ && &rb_->gameObject() != objs[0]) objs[1] = &rb_->gameObject();
    bool any = false;
    for (int k = 0; k < 2; ++k) {
        ListenerCache& c = listeners_[k];
        const GameObject* go = objs[k];
        if (!go) continue;
        if (c.go != go || c.version != go->componentsVersion()) {
            c.go = go;
            c.version = go->componentsVersion();
            c.any = std::any_of(go->components().begin(), go->components().end(),
                                [](const auto& comp) { return !IsPhysicsComponent(comp.get()); });
        }
        any = any || c.any;
    }
    return any;
}

// Keeps both sides in step: the old effector forgets this collider before the new one learns of
// it. Refiltering comes last, so existing contacts are judged with the new effector in place.
void Collider2D::SetEffector(Effector2D* e) {
    if (effector_ == e) return;
    if (effector_) effector_->RemoveArea(this);
    effector_ = e;
    if (e) e->AddArea(this);
    Refilter();
}

// While the collider is not simulated, the new values simply wait for the next Attach.
void Collider2D::ShapeChanged() {
    if (simulated()) Rebuild(true);
}

void Collider2D::SetOffset(Vec2 o) {
    if (!IsFinite(o) || o == offset_) return;
    offset_ = o;
    ShapeChanged();
}

void Collider2D::SetIsTrigger(bool on) {
    if (on == isTrigger_) return;
    isTrigger_ = on;
    // A collider turning into a trigger (or back) ends its contacts for real: they are another kind now.
    if (simulated()) Rebuild(false);
}

// The flag is kept even when not simulated, and Attach then does the same search for an active
// effector.
void Collider2D::SetUsedByEffector(bool on) {
    if (on == usedByEffector_) return;
    usedByEffector_ = on;
    if (!simulated()) return;
    if (!on) {
        SetEffector(nullptr);
        return;
    }
    for (const auto& c : gameObject().components())
        if (auto* e = dynamic_cast<Effector2D*>(c.get()))
            if (e->isActiveAndEnabled()) {
                SetEffector(e);
                return;
            }
}

// Friction and bounciness are copied into fixtures at creation, so a new material needs new
// fixtures.
void Collider2D::SetSharedMaterial(PhysicsMaterial2D m) {
    material_ = m;
    ShapeChanged();
}

// A density that is not finite becomes 1 and a negative one 0. Existing fixtures are rebuilt only
// if the rigidbody takes its mass from them.
void Collider2D::SetDensity(float d) {
    density_ = std::max(Finite(d, 1), 0.0f);
    if (rb_ && rb_->useAutoMass()) ShapeChanged();
}

Bounds2D Collider2D::bounds() const {
    Vec2 p = transform().position().xy();
    // Without fixtures the result is an empty box at the transform's position.
    if (fixtures_.empty() || !body_) return {p, p};
    b2AABB box;
    box.lowerBound.SetZero();
    box.upperBound.SetZero();
    bool first = true;
    for (const b2Fixture* f : fixtures_)
        for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) {
            b2AABB b;
            f->GetShape()->ComputeAABB(&b, body_->GetTransform(), i);
            // The first box replaces the zeroed one. Combining with it would stretch a box from
            // (5, 5) to (6, 6) all the way to the world origin.
            if (first)
                box = b;
            else
                box.Combine(b);
            first = false;
        }
    return {V(box.lowerBound), V(box.upperBound)};
}

// Box2D edges have no interior, so an edge collider does not contain any point.
bool Collider2D::OverlapPoint(Vec2 p) const {
    if (!IsFinite(p)) return false;
    for (const b2Fixture* f : fixtures_)
        if (f->TestPoint(B(p))) return true;
    return false;
}

bool Collider2D::IsTouching(const Collider2D* other) const {
    return world_ && other && other != this && world_->PairTouching(this, other);
}

bool Collider2D::IsTouchingLayers(int32_t mask) const {
    if (!body_) return false;
    // The list covers the whole body, which several colliders may share, so pairs that do not
    // involve this collider are filtered out below.
    for (const b2ContactEdge* ce = body_->GetContactList(); ce; ce = ce->next) {
        const b2Contact* c = ce->contact;
        if (!c->IsTouching()) continue;
        auto* a = reinterpret_cast<const Collider2D*>(
            const_cast<b2Fixture*>(c->GetFixtureA())->GetUserData().pointer);
        auto* b = reinterpret_cast<const Collider2D*>(
            const_cast<b2Fixture*>(c->GetFixtureB())->GetUserData().pointer);
        const Collider2D* other = a == this ? b : (b == this ? a : nullptr);
        // Masking with 31 keeps the shift within 32 bits. Layer 2 tests bit 2, so mask 4 matches
        // it and mask 3 does not.
        if (other && ((static_cast<uint32_t>(mask) >> (other->gameObject().layer() & 31)) & 1u)) return true;
    }
    return false;
}

// ---- Shapes ----

void BoxCollider2D::SetSize(Vec2 s) {
    if (s == size_) return;
    size_ = s;
    ShapeChanged();
}
void BoxCollider2D::SetEdgeRadius(float r) {
    edgeRadius_ = std::max(Finite(r, 0), 0.0f);
    ShapeChanged();
}
// Centred on zero because ToBody adds the collider's offset; passing it here would count it twice.
void BoxCollider2D::BuildShapes(ShapeBuilder& out) const {
    out.AddBox({0, 0}, size_, edgeRadius_);
}

// The value is stored as given. AddCircle turns a zero, negative or NaN radius into the smallest
// allowed one when the fixture is built.
void CircleCollider2D::SetRadius(float r) {
    if (r == radius_) return;
    radius_ = r;
    ShapeChanged();
}
void CircleCollider2D::BuildShapes(ShapeBuilder& out) const {
    out.AddCircle({0, 0}, radius_);
}

void CapsuleCollider2D::SetSize(Vec2 s) {
    if (s == size_) return;
    size_ = s;
    ShapeChanged();
}
void CapsuleCollider2D::SetDirection(CapsuleDirection2D d) {
    if (d == direction_) return;
    direction_ = d;
    ShapeChanged();
}
// Direction decides which side of the size is the long axis; a size that is wider than long along
// it becomes a circle.
void CapsuleCollider2D::BuildShapes(ShapeBuilder& out) const {
    out.AddCapsule({0, 0}, size_, direction_ == CapsuleDirection2D::Vertical);
}

PolygonCollider2D::PolygonCollider2D()
    : paths_{{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}} {}

// Added paths start empty and contribute no shape until SetPath fills them; at least one path
// always remains.
void PolygonCollider2D::SetPathCount(int n) {
    paths_.resize(static_cast<size_t>(std::clamp(n, 1, 1000)));
    ShapeChanged();
}

const std::vector<Vec2>& PolygonCollider2D::GetPath(int i) const {
    // Static, so the reference returned for a bad index stays valid after the call.
    static const std::vector<Vec2> none;
    if (i < 0 || i >= pathCount()) return none;
    return paths_[static_cast<size_t>(i)];
}

void PolygonCollider2D::SetPath(int i, std::vector<Vec2> pts) {
    if (i < 0 || i >= pathCount()) {
        log::Error("PolygonCollider2D::SetPath: no path " + std::to_string(i));
        return;
    }
    paths_[static_cast<size_t>(i)] = std::move(pts);
    ShapeChanged();
}

// Places the corners on an ellipse as wide and high as `scale`, starting on the positive x axis.
// Four sides with scale (2, 2) give (1, 0), (0, 1), (-1, 0), (0, -1), a diamond. The result
// replaces all existing paths.
void PolygonCollider2D::CreatePrimitive(int sides, Vec2 scale) {
    int n = std::clamp(sides, 3, 8);
    std::vector<Vec2> pts;
    for (int k = 0; k < n; ++k) {
        float a = 2 * kPi * static_cast<float>(k) / static_cast<float>(n);
        pts.push_back({std::cos(a) * scale.x * 0.5f, std::sin(a) * scale.y * 0.5f});
    }
    paths_.assign(1, std::move(pts));
    ShapeChanged();
}

// Each path is cut up separately and adds its own pieces. Paths with fewer than three points are
// skipped; if no path is left, MakeFixtures supplies the smallest box.
void PolygonCollider2D::BuildShapes(ShapeBuilder& out) const {
    for (const auto& path : paths_)
        if (path.size() >= 3) out.AddPolygon(path);
}

EdgeCollider2D::EdgeCollider2D() : points_{{-0.5f, 0}, {0.5f, 0}} {}

// Points may repeat or be too few: AddEdges drops steps that are too short and still produces one
// tiny edge.
void EdgeCollider2D::SetPoints(std::vector<Vec2> pts) {
    points_ = std::move(pts);
    ShapeChanged();
}
// Thickens the line on both sides. A negative or NaN radius is stored as 0, which AddEdges raises
// to Box2D's own minimum skin.
void EdgeCollider2D::SetEdgeRadius(float r) {
    edgeRadius_ = std::max(Finite(r, 0), 0.0f);
    ShapeChanged();
}
void EdgeCollider2D::BuildShapes(ShapeBuilder& out) const {
    out.AddEdges(points_, edgeRadius_);
}

}  // namespace engine
