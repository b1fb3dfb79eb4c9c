/*
 * Pushes, pulls and slows the dynamic bodies that touch the colliders this effector has claimed on
 * its own object. Enabling registers it with the physics world and claims those colliders;
 * disabling undoes both. Each Apply goes through ForEachBodyInside, which reads the Box2D contacts
 * of the claimed colliders, or an overlap query for one just reshaped, and passes each body found
 * to a lambda that adds the force and then the drag. The claimed list, area_, is shared by the
 * binding, filtering and force code, so an effector that has claimed nothing applies nothing.
 */
#include "engine/physics/effector2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"

namespace engine {

namespace {
inline Collider2D* ColliderOf(const b2Fixture* f) {
    // Box2D offers the user data only on a mutable fixture; reading it changes nothing.
    b2Fixture* m = const_cast<b2Fixture*>(f);
    return reinterpret_cast<Collider2D*>(m->GetUserData().pointer);
}
// Below this distance (metres, after distanceScale) the inverse modes stop growing, so a body at the
// centre is not flung away with an unbounded force.
constexpr float kMinEffectorDistance = 0.1f;
}  // namespace

Effector2D::~Effector2D() {
    UnbindColliders();
    if (world_) world_->Unregister(this);
}

void Effector2D::OnEnable() {
    // A non-null world_ also marks the effector as registered, so a repeated enable does nothing.
    if (world_ || IsDestroyed()) return;
    world_ = &PhysicsWorld::For(gameObject());
    world_->Register(this);
    BindColliders();
}

void Effector2D::OnDisable() {
    UnbindColliders();
    if (world_) world_->Unregister(this);
    world_ = nullptr;
}

void Effector2D::OnDestroy() {
    OnDisable();
}

void Effector2D::OnLayerChanged() {
    // Without a mask the matrix row of the effector's own layer decides.
    if (!useMask_)
        for (Collider2D* c : area_) c->Refilter();
}

// Makes no call into the world, which no longer exists; clearing world_ lets a later OnEnable
// register again.
void Effector2D::WorldGone() {
    area_.clear();
    world_ = nullptr;
    index = -1;
}

// A collider that has no fixtures yet, or already belongs to another effector, is passed over.
void Effector2D::BindColliders() {
    for (const auto& c : gameObject().components())
        if (auto* col = dynamic_cast<Collider2D*>(c.get()))
            if (!col->IsDestroyed() && col->usedByEffector() && col->simulated() && !col->effector())
                col->SetEffector(this);
}

void Effector2D::UnbindColliders() {
    // Walks a copy, so the loop stays valid if SetEffector takes the collider out of area_ through
    // RemoveArea.
    std::vector<Collider2D*> area = area_;
    for (Collider2D* c : area) c->SetEffector(nullptr);
    area_.clear();
}

void Effector2D::AddArea(Collider2D* c) {
    if (std::find(area_.begin(), area_.end(), c) == area_.end()) area_.push_back(c);
}
void Effector2D::RemoveArea(Collider2D* c) {
    std::erase(area_, c);
}

void Effector2D::SetUseColliderMask(bool on) {
    if (on == useMask_) return;
    useMask_ = on;
    for (Collider2D* c : area_) c->Refilter();
}

void Effector2D::SetColliderMask(int32_t mask) {
    if (mask == mask_) return;
    mask_ = mask;
    for (Collider2D* c : area_) c->Refilter();
}

bool Effector2D::Affects(int layer) const {
    // The unsigned cast and the & 31 keep the shift defined for bit 31 and for any layer value.
    // With mask 5 (bits 0 and 2), layer 2 gives 5 >> 2 = 1, affected; layer 1 gives 2, whose low
    // bit is 0, not affected.
    if (useMask_) return (static_cast<uint32_t>(mask_) >> (layer & 31)) & 1u;
    return Physics2D::LayersCollide(gameObject().layer(), layer);
}

namespace {

// Looks in a's list only, so callers must ask in both directions.
bool Ignores(const Collider2D& a, const Collider2D& b) {
    return std::find(a.ignored.begin(), a.ignored.end(), b.id()) != a.ignored.end();
}

// The fixtures of other colliders whose shapes overlap one fixture of the area.
struct AreaOverlapQuery final : b2QueryCallback {
    const b2Fixture* area = nullptr;
    std::vector<Collider2D*>* out = nullptr;
    // Returns true on every path, because false would end the query early. The query matches
    // padded bounding boxes, so the shapes themselves are tested before a collider counts.
    bool ReportFixture(b2Fixture* f) override {
        if (f->GetBody() == area->GetBody()) return true;
        Collider2D* c = ColliderOf(f);
        if (!c || c->IsDestroyed()) return true;
        const b2Shape* shape = area->GetShape();
        bool hit = false;
        // A chain shape has one child per edge, so every pair of children is tried until one
        // overlaps.
        for (int32 i = 0; i < shape->GetChildCount() && !hit; ++i)
            for (int32 j = 0; j < f->GetShape()->GetChildCount() && !hit; ++j)
                hit = b2TestOverlap(shape, i, f->GetShape(), j, area->GetBody()->GetTransform(),
                                    f->GetBody()->GetTransform());
        if (hit && std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
        return true;
    }
};

}  // namespace

// Appends to out without clearing it. The found list is shared by all fixtures of the area, so a
// collider overlapping several of them is listed once.
void Effector2D::OverlapsOfReshaped(PhysicsWorld& world, Collider2D& area,
                                    std::vector<Collider2D*>& out) const {
    std::vector<Collider2D*> found;
    AreaOverlapQuery q;
    q.out = &found;
    for (b2Fixture* f : area.fixtures()) {
        q.area = f;
        for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) world.b2().QueryAABB(&q, f->GetAABB(i));
    }
    // The contact filter's rules for an effector's area: its mask (or the layer matrix), the other side's
    // own effector, and colliders told to ignore each other.
    for (Collider2D* other : found) {
        if (!Affects(other->gameObject().layer())) continue;
        if (const Effector2D* e = other->effector(); e && !e->Affects(area.gameObject().layer())) continue;
        if (Ignores(area, *other) || Ignores(*other, area)) continue;
        out.push_back(other);
    }
}

template <class F>
void Effector2D::ForEachBodyInside(PhysicsWorld& world, F&& fn) {
    // Bodies are stamped with this call's number, so no flags need resetting. A body touching
    // three areas of this effector is handled once, with the first area that reaches it, while
    // another effector can still act on it.
    uint32_t visit = world.NextEffectorVisit();
    auto visitOnce = [&](Collider2D& area, Collider2D* other) {
        if (!other || other->IsDestroyed()) return;
        Rigidbody2D* rb = other->attachedRigidbody();
        if (!rb || !rb->body() || rb->bodyType() != RigidbodyType2D::Dynamic) return;
        if (rb->step.effectorVisit == visit) return;  // once per body per step
        rb->step.effectorVisit = visit;
        fn(*rb, area, *other);
    };
    std::vector<Collider2D*> overlaps;
    for (size_t i = 0; i < area_.size(); ++i) {
        Collider2D* area = area_[i];
        b2Body* body = area->body();
        if (!body) continue;
        if (area->reshapedAtStep() == world.stepCount()) {
            // Resized since the last step: what the new shape overlaps stays inside.
            overlaps.clear();
            OverlapsOfReshaped(world, *area, overlaps);
            for (Collider2D* other : overlaps) visitOnce(*area, other);
            continue;
        }
        for (b2ContactEdge* ce = body->GetContactList(); ce; ce = ce->next) {
            b2Contact* c = ce->contact;
            // A Box2D contact exists as soon as the bounding boxes overlap; only a touching one
            // means the shapes meet.
            if (!c->IsTouching()) continue;
            Collider2D* a = ColliderOf(c->GetFixtureA());
            Collider2D* b = ColliderOf(c->GetFixtureB());
            // The list belongs to the whole body, which may carry other colliders; contacts that
            // don't involve this area become null and are dropped.
            visitOnce(*area, a == area ? b : (b == area ? a : nullptr));
        }
    }
}

// Drag as a force that removes at most the whole velocity in one step, however large the drag.
void Effector2D::ApplyDrag(Rigidbody2D& rb, float dt, float drag, float angularDrag) const {
    if (drag > 0) {
        // With dt 0.02 the cap is 50. A drag of 80 becomes 50, so a 2 kg body at 3 m/s gets -300
        // N, which over the step removes exactly 3 m/s. Without the cap it would be thrown
        // backwards.
        float k = std::min(drag, 1.0f / dt);
        rb.AddForce(rb.velocity() * (-k * rb.mass()));
    }
    if (angularDrag > 0) {
        float k = std::min(angularDrag, 1.0f / dt);
        // Angular velocity is in degrees per second, while torque and inertia work in radians.
        rb.AddTorque(-rb.angularVelocity() * kDeg2Rad * k * rb.inertia());
    }
}

namespace {
Vec2 ColliderPoint(const Collider2D& c) {
    return c.transform().TransformPoint(c.offset());
}
}  // namespace

void PointEffector2D::Apply(PhysicsWorld& world, float dt) {
    // A NaN or infinite magnitude would spread into body velocities, so the whole step is skipped,
    // drag included.
    if (area_.empty() || !std::isfinite(magnitude_)) return;
    ForEachBodyInside(world, [&](Rigidbody2D& rb, Collider2D& area, Collider2D& other) {
        Vec2 from = ColliderPoint(area);
        // An area without a body of its own keeps the collider point as the source.
        if (source_ == EffectorSelection2D::Rigidbody)
            if (Rigidbody2D* own = area.attachedRigidbody()) from = own->worldCenterOfMass();
        Vec2 to = target_ == EffectorSelection2D::Rigidbody ? rb.worldCenterOfMass() : ColliderPoint(other);
        Vec2 d = to - from;
        Vec2 dir = d.Normalized();
        float mag = magnitude_ + world.NextVariation(variation_);
        // When source and target coincide there is no direction to push in, so only the drag
        // applies.
        if (dir.SqrMagnitude() > 0) {
            // At distance 3 with distanceScale 2, dist is 6: a magnitude of 12 becomes 2 in
            // InverseLinear and about 0.33 in InverseSquared.
            float dist = std::max(d.Magnitude() * std::fabs(distanceScale_), kMinEffectorDistance);
            if (mode_ == EffectorForceMode2D::InverseLinear)
                mag /= dist;
            else if (mode_ == EffectorForceMode2D::InverseSquared)
                mag /= dist * dist;
            // The direction points away from the source, so a positive magnitude repels and a
            // negative one attracts.
            Vec2 f = dir * mag;
            if (target_ == EffectorSelection2D::Rigidbody)
                rb.AddForce(f);
            else
                rb.AddForceAtPosition(f, to);
        }
        ApplyDrag(rb, dt, drag_, angularDrag_);
    });
}

void AreaEffector2D::Apply(PhysicsWorld& world, float dt) {
    if (area_.empty() || !std::isfinite(magnitude_) || !std::isfinite(angle_)) return;
    // A local angle turns with the object: angle 90 on an object rotated by 90 gives 180, a push
    // to the left.
    float deg = global_ ? angle_ : angle_ + transform().rotation();
    Vec2 dir{std::cos(deg * kDeg2Rad), std::sin(deg * kDeg2Rad)};
    ForEachBodyInside(world, [&](Rigidbody2D& rb, Collider2D&, Collider2D& other) {
        // The variation is drawn for each body, so bodies in one area share the direction but can
        // differ in strength.
        Vec2 f = dir * (magnitude_ + world.NextVariation(variation_));
        if (target_ == EffectorSelection2D::Rigidbody)
            rb.AddForce(f);
        else
            rb.AddForceAtPosition(f, ColliderPoint(other));
        ApplyDrag(rb, dt, drag_, angularDrag_);
    });
}

}  // namespace engine
