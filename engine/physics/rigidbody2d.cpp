/*
 * Keeps a component's settings and its Box2D body in agreement while the component is enabled.
 * Settings are stored in fields at all times and passed on when a body exists, so CreateBody can
 * build the body from them later; velocities set earlier wait in the pending fields. Once there is
 * a body, it is the source for pose, velocity and centre of mass, and the transform or stored
 * values serve only as fallbacks. Changes to shapes, type or rotation locking disturb Box2D's
 * mass, so they are followed by UpdateMass. Move requests and force sums gather in the step state,
 * which belongs to one body's lifetime.
 */
#include "engine/physics/rigidbody2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/joint2d.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {
inline Vec2 V(b2Vec2 v) {
    return {v.x, v.y};
}
inline b2Vec2 B(Vec2 v) {
    return {v.x, v.y};
}
// Replaces NaN and infinity before they reach Box2D, where one bad value would spread through the
// solver.
inline float Finite(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}
constexpr float kMinMass = 0.0001f;  // kg

b2BodyType ToB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        default:
            return b2_dynamicBody;
    }
}

// Nothing may change the world inside its step; our callbacks all run after it, so this only guards.
bool Unlocked(const PhysicsWorld* w) {
    // A null world counts as unlocked, since there is no step that could be running.
    if (w && w->locked()) {
        log::Error("physics: a body was changed inside the world's step; ignored");
        return false;
    }
    return true;
}
}  // namespace

Rigidbody2D::Rigidbody2D() = default;

Rigidbody2D::~Rigidbody2D() {
    if (body_) DestroyBody();
}

void Rigidbody2D::OnEnable() {
    CreateBody();
}
void Rigidbody2D::OnDisable() {
    DestroyBody();
}
void Rigidbody2D::OnDestroy() {
    DestroyBody();
}
void Rigidbody2D::OnParentChanged() {
    if (world_) world_->MarkOrderDirty();
}

void Rigidbody2D::CreateBody() {
    // Calling this twice is harmless: an existing body is kept, along with its velocity and
    // joints.
    if (body_ || IsDestroyed() || !owner()) return;
    world_ = &PhysicsWorld::For(gameObject());
    if (!Unlocked(world_)) return;
    Transform& t = transform();
    b2BodyDef def;
    def.type = ToB2(type_);
    Vec2 p = t.position().xy();
    // A transform with a non-finite position starts its body at the origin.
    def.position = B(IsFinite(p) ? p : Vec2{});
    def.angle = Finite(t.rotation(), 0) * kDeg2Rad;
    def.linearVelocity = B(pendingVelocity_);
    def.fixedRotation = (constraints_ & RigidbodyConstraints2D::FreezeRotation) != 0;
    // A frozen rotation discards any spin that was set while no body existed.
    def.angularVelocity = def.fixedRotation ? 0 : pendingAngular_ * kDeg2Rad;
    def.linearDamping = drag_;
    def.angularDamping = angularDrag_;
    def.gravityScale = gravityScale_;
    def.allowSleep = allowSleep_;
    def.bullet = bullet_;
    def.enabled = simulated_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = world_->b2().CreateBody(&def);
    // The body holds the velocities from here on. DestroyBody does not save them back, so a
    // re-enabled body starts at rest unless new ones were set in between.
    pendingVelocity_ = {};
    pendingAngular_ = 0;
    step = StepState{};
    world_->Register(this);
    // Marks the pose just copied as already matched, so it does not look like a move by game code.
    step.stamp = t.ChangeStamp();
    // Colliders already simulated on a static body of their own (enabled before this body) move here.
    for (Collider2D* c : gameObject().GetComponentsInChildren<Collider2D>())
        if (c->simulated() && c->attachedRigidbody() != this && c->FindBody() == this) {
            // The collider must leave its old body before Attach picks this one. Colliders for
            // which FindBody gives another rigidbody are left where they are.
            c->Detach();
            c->Attach();
        }
    // Runs after the loop so that the mass takes in the fixtures that just arrived.
    UpdateMass();
    ApplyConstraintJoint();
    world_->MarkJointsPending();
}

// Safe to reach several times, through OnDisable, OnDestroy and the destructor: later calls find
// no body and only clear world_.
void Rigidbody2D::DestroyBody() {
    if (!body_) {
        world_ = nullptr;
        return;
    }
    if (!Unlocked(world_)) return;
    // Makes DetachCollider skip its mass update, which would be wasted work on a body about to go.
    tearingDown_ = true;
    // Box2D wants joints gone before their bodies.
    std::vector<Joint2D*> joints = joints_;
    // The loops run over copies because RemoveJoint and DetachCollider erase from the member
    // lists.
    for (Joint2D* j : joints) j->DestroyJoint();
    if (freezeJoint_) {
        world_->b2().DestroyJoint(freezeJoint_);
        freezeJoint_ = nullptr;
    }
    freezeJointFlags_ = 0;
    // This copy also outlives the clearing of colliders_, since the last loop needs it to find new
    // bodies for them.
    std::vector<Collider2D*> cols = colliders_;
    for (Collider2D* c : cols) c->Detach();
    world_->b2().DestroyBody(body_);
    body_ = nullptr;
    world_->Unregister(this);
    world_ = nullptr;
    colliders_.clear();
    joints_.clear();
    tearingDown_ = false;
    // Colliders still in play (this component alone was disabled or destroyed) fall back to another body
    // up the hierarchy, or become static.
    for (Collider2D* c : cols)
        if (c->isActiveAndEnabled()) c->Attach();
}

// Forgets every pointer without calling Box2D, because a b2World frees its own bodies and joints
// when it is destroyed.
void Rigidbody2D::WorldGone() {
    body_ = nullptr;
    freezeJoint_ = nullptr;
    freezeJointFlags_ = 0;
    world_ = nullptr;
    colliders_.clear();
    joints_.clear();
    step.index = -1;
}

// Keeps each collider once. Unlike DetachCollider this leaves the mass alone, so UpdateMass has to
// run separately, as CreateBody does.
void Rigidbody2D::AttachCollider(Collider2D* c) {
    if (std::find(colliders_.begin(), colliders_.end(), c) == colliders_.end()) colliders_.push_back(c);
}
void Rigidbody2D::DetachCollider(Collider2D* c) {
    std::erase(colliders_, c);
    if (!tearingDown_) UpdateMass();
}
void Rigidbody2D::AddJoint(Joint2D* j) {
    if (std::find(joints_.begin(), joints_.end(), j) == joints_.end()) joints_.push_back(j);
}
void Rigidbody2D::RemoveJoint(Joint2D* j) {
    std::erase(joints_, j);
}
// Does not destroy the joint, so it suits one that is already gone. With the flags back at 0, the
// next ApplyConstraintJoint builds a new one if an axis is still frozen.
void Rigidbody2D::ForgetJoint(b2Joint* j) {
    if (j == freezeJoint_) {
        freezeJoint_ = nullptr;
        freezeJointFlags_ = 0;
    }
}

// Mass as set (not from the shapes' areas): the shapes give the centre and the spread of the mass.
void Rigidbody2D::UpdateMass() {
    if (!body_ || body_->GetType() != b2_dynamicBody || tearingDown_) return;
    // Starts again from the fixtures, otherwise the scaling below would build on an earlier
    // override.
    body_->ResetMassData();
    b2MassData md;
    body_->GetMassData(&md);
    bool shaped = md.I > 0;  // some solid fixture gave an area
    float shapeMass = md.mass;
    Vec2 shapeCenter = V(md.center);
    // Box2D reports inertia about the body's origin; taking off mass times squared distance leaves
    // the spread about the centre of mass.
    float iCenter = shaped ? md.I - shapeMass * md.center.LengthSquared() : 0;
    float m = useAutoMass_ ? shapeMass : mass_;
    // Stores the computed mass, so turning auto mass off later keeps the last value.
    if (useAutoMass_) mass_ = m;
    // Box2D treats a mass of zero or less as 1 kg, so a body without solid shapes gets this small
    // mass instead.
    m = std::max(m, kMinMass);
    // Scales the spread with the mass: a 1 kg unit square has 1/6, so a set mass of 2 gives 1/3.
    float ic =
        shaped && shapeMass > 0 ? iCenter * (m / shapeMass) : m * (1.0f / 6.0f);  // a unit square's spread
    Vec2 c = customCenter_ ? center_ : (shaped ? shapeCenter : Vec2{});
    b2MassData out;
    out.mass = m;
    out.center = B(c);
    // Shifts the inertia back to the origin, as SetMassData expects. With 1/3, a mass of 2 and a
    // centre 1 m away, this gives 1/3 + 2 = 2.33. The floor keeps the spread above zero before the
    // shift.
    out.I = std::max(ic, 1e-9f) + m * (c.x * c.x + c.y * c.y);
    body_->SetMassData(&out);
}

// Frozen axes are held by a joint to the world's ground body, so the solver treats them as fixed
// (contacts push other bodies off a frozen one, not the other way round). Rotation uses Box2D's own flag.
void Rigidbody2D::ApplyConstraintJoint() {
    if (!body_ || !world_ || !Unlocked(world_)) return;
    // Rotation is settled first, because the early returns for position below would skip it.
    bool fixRot = (constraints_ & RigidbodyConstraints2D::FreezeRotation) != 0;
    if (body_->IsFixedRotation() != fixRot) {
        body_->SetFixedRotation(fixRot);  // resets the mass data
        UpdateMass();
    }
    int pos = constraints_ & RigidbodyConstraints2D::FreezePosition;
    // Keeps a joint that already matches. RecreateFreezeJoint sets the stored flags to -1, which
    // equals no masked value, to get past this test.
    if (pos == freezeJointFlags_ && (pos == 0 || freezeJoint_)) return;
    if (freezeJoint_) {
        world_->b2().DestroyJoint(freezeJoint_);
        freezeJoint_ = nullptr;
    }
    freezeJointFlags_ = pos;
    if (pos == 0) return;
    b2Body* ground = world_->groundBody();
    b2Vec2 at = body_->GetPosition();
    if (pos == RigidbodyConstraints2D::FreezePosition) {
        b2RevoluteJointDef def;
        def.bodyA = ground;
        def.bodyB = body_;
        // The world position serves as an anchor in the ground body's frame, which relies on that
        // body sitting unrotated at the origin.
        def.localAnchorA = at;
        def.localAnchorB.SetZero();
        def.referenceAngle = 0;
        // An aligned object's address has a zero low bit, so setting it tells this value from the
        // plain pointer stored on the body. A reader must clear the bit before using the address.
        def.userData.pointer = reinterpret_cast<uintptr_t>(this) | 1u;
        freezeJoint_ = world_->b2().CreateJoint(&def);
    } else {
        // A point-on-line joint: free along the axis that is not frozen, free to turn.
        b2WheelJointDef def;
        def.bodyA = ground;
        def.bodyB = body_;
        def.localAnchorA = at;
        def.localAnchorB.SetZero();
        // With X frozen the axis is (0, 1), so the body can slide up and down but not sideways.
        def.localAxisA = pos == RigidbodyConstraints2D::FreezePositionX ? b2Vec2(0, 1) : b2Vec2(1, 0);
        def.userData.pointer = reinterpret_cast<uintptr_t>(this) | 1u;
        freezeJoint_ = world_->b2().CreateJoint(&def);
    }
    body_->SetAwake(true);
}

void Rigidbody2D::RecreateFreezeJoint() {
    if (!freezeJoint_) return;
    freezeJointFlags_ = -1;  // force a new joint at the current place
    ApplyConstraintJoint();
}

// ---- Settings ----

void Rigidbody2D::SetBodyType(RigidbodyType2D t) {
    if (t == type_) return;
    type_ = t;
    if (body_ && Unlocked(world_)) {
        body_->SetType(ToB2(t));
        // SetType recomputes mass from the shapes, so the chosen mass is put back. For static and
        // kinematic bodies UpdateMass returns at once.
        UpdateMass();
        body_->SetAwake(true);
    }
}

void Rigidbody2D::SetSimulated(bool on) {
    if (on == simulated_) return;
    simulated_ = on;
    if (body_ && Unlocked(world_)) body_->SetEnabled(on);
}

void Rigidbody2D::SetMass(float kg) {
    // NaN becomes 1 kg and -5 becomes 0.0001. With auto mass on, UpdateMass replaces the value on
    // a dynamic body.
    mass_ = std::max(Finite(kg, 1), kMinMass);
    UpdateMass();
}
void Rigidbody2D::SetUseAutoMass(bool on) {
    useAutoMass_ = on;
    if (body_) {
        for (Collider2D* c : std::vector<Collider2D*>(colliders_)) c->Rebuild(true);  // densities change
        UpdateMass();
    }
}
float Rigidbody2D::inertia() const {
    if (!body_) return 0;
    // GetInertia is about the body's origin, so the offset is removed: 2.33 - 2 * 1 gives back 1/3
    // for a 2 kg body centred 1 m away.
    return body_->GetInertia() - body_->GetMass() * body_->GetLocalCenter().LengthSquared();
}
void Rigidbody2D::SetDrag(float d) {
    drag_ = std::max(Finite(d, 0), 0.0f);
    if (body_) body_->SetLinearDamping(drag_);
}
void Rigidbody2D::SetAngularDrag(float d) {
    angularDrag_ = std::max(Finite(d, 0), 0.0f);
    if (body_) body_->SetAngularDamping(angularDrag_);
}
void Rigidbody2D::SetGravityScale(float s) {
    gravityScale_ = Finite(s, 1);
    if (body_) {
        body_->SetGravityScale(gravityScale_);
        // A sleeping body would not feel the new gravity until something else woke it.
        body_->SetAwake(true);
    }
}
Vec2 Rigidbody2D::centerOfMass() const {
    return body_ ? V(body_->GetLocalCenter()) : center_;
}
void Rigidbody2D::SetCenterOfMass(Vec2 local) {
    if (!IsFinite(local)) return;
    customCenter_ = true;
    center_ = local;
    UpdateMass();
}
void Rigidbody2D::ResetCenterOfMass() {
    customCenter_ = false;
    UpdateMass();
}
Vec2 Rigidbody2D::worldCenterOfMass() const {
    return body_ ? V(body_->GetWorldCenter()) : transform().TransformPoint(center_);
}
void Rigidbody2D::SetIsBullet(bool on) {
    bullet_ = on;
    if (body_) body_->SetBullet(on);
}

void Rigidbody2D::SetConstraints(int flags) {
    constraints_ = flags & RigidbodyConstraints2D::FreezeAll;
    ApplyConstraintJoint();
}

// ---- State ----

Vec2 Rigidbody2D::position() const {
    // A transform moved by game code shows here only after the world has pushed it into the body.
    return body_ ? V(body_->GetPosition()) : transform().position().xy();
}
float Rigidbody2D::rotation() const {
    return body_ ? body_->GetAngle() * kRad2Deg : transform().rotation();
}
Vec2 Rigidbody2D::velocity() const {
    return body_ ? V(body_->GetLinearVelocity()) : pendingVelocity_;
}
void Rigidbody2D::SetVelocity(Vec2 v) {
    if (!IsFinite(v)) return;
    if (body_)
        body_->SetLinearVelocity(B(v));
    else
        pendingVelocity_ = v;
}
float Rigidbody2D::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * kRad2Deg : pendingAngular_;
}
void Rigidbody2D::SetAngularVelocity(float dps) {
    if (!std::isfinite(dps)) return;
    // Box2D would keep turning a fixed-rotation body at a set speed; a frozen rotation means none.
    if (constraints_ & RigidbodyConstraints2D::FreezeRotation) dps = 0;
    if (body_)
        body_->SetAngularVelocity(dps * kDeg2Rad);
    else
        pendingAngular_ = dps;
}
Vec2 Rigidbody2D::GetPointVelocity(Vec2 p) const {
    return body_ ? V(body_->GetLinearVelocityFromWorldPoint(B(p))) : Vec2{};
}
Vec2 Rigidbody2D::GetRelativePointVelocity(Vec2 p) const {
    return body_ ? V(body_->GetLinearVelocityFromLocalPoint(B(p))) : Vec2{};
}

void Rigidbody2D::SetPosition(Vec2 p) {
    Teleport(p, rotation());
}
void Rigidbody2D::SetRotation(float degrees) {
    Teleport(position(), degrees);
}

// Moves body and transform together at once, without sweeping through what lies between. Velocity
// is kept.
void Rigidbody2D::Teleport(Vec2 p, float degrees) {
    if (!IsFinite(p) || !std::isfinite(degrees)) return;
    if (!body_) {
        transform().SetPosition(p);
        transform().SetRotation(degrees);
        return;
    }
    if (!Unlocked(world_)) return;
    body_->SetTransform(B(p), degrees * kDeg2Rad);
    body_->SetAwake(true);
    transform().SetWorldPoseFromPhysics(p, degrees);
    // Taken after the transform is written, so the next step does not push this same pose in again
    // as a game move.
    step.stamp = transform().ChangeStamp();
    // Drops waiting move requests, which would otherwise pull the body away from its new place.
    step.hasMove = step.hasTurn = false;
    // The old joint is anchored at the previous position and would drag the body back.
    RecreateFreezeJoint();
}

void Rigidbody2D::MovePosition(Vec2 target) {
    if (!IsFinite(target)) return;
    if (type_ == RigidbodyType2D::Static) {
        SetPosition(target);
        return;
    }
    // Only records the target for the next step; a second call before then replaces it. CreateBody
    // resets the step state, so a request made without a body is lost.
    step.hasMove = true;
    step.moveTarget = target;
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (!std::isfinite(degrees)) return;
    if (type_ == RigidbodyType2D::Static) {
        SetRotation(degrees);
        return;
    }
    step.hasTurn = true;
    step.turnTarget = degrees;
}

// ---- Forces ----

void Rigidbody2D::AddForce(Vec2 f, ForceMode2D mode) {
    if (!body_ || body_->GetType() != b2_dynamicBody || !IsFinite(f)) return;
    if (mode == ForceMode2D::Impulse) {
        body_->ApplyLinearImpulseToCenter(B(f), true);
    } else {
        body_->ApplyForceToCenter(B(f), true);
        // Keeps a sum beside Box2D's own accumulator, which has no getter. Impulses change
        // velocity immediately and are not counted.
        step.force += f;
    }
}

void Rigidbody2D::AddRelativeForce(Vec2 local, ForceMode2D mode) {
    if (!body_) return;
    // Turns the force by the body's rotation: at 90 degrees, a local (1, 0) pushes along world (0,
    // 1).
    AddForce(V(body_->GetWorldVector(B(local))), mode);
}

void Rigidbody2D::AddForceAtPosition(Vec2 f, Vec2 p, ForceMode2D mode) {
    if (!body_ || body_->GetType() != b2_dynamicBody || !IsFinite(f) || !IsFinite(p)) return;
    if (mode == ForceMode2D::Impulse) {
        body_->ApplyLinearImpulse(B(f), B(p), true);
    } else {
        body_->ApplyForce(B(f), B(p), true);
        Vec2 r = p - V(body_->GetWorldCenter());
        step.force += f;
        // The lever arm crossed with the force: r = (2, 0) and f = (0, 3) give 6, a
        // counterclockwise turn.
        step.torque += r.x * f.y - r.y * f.x;
    }
}

void Rigidbody2D::AddTorque(float t, ForceMode2D mode) {
    if (!body_ || body_->GetType() != b2_dynamicBody || !std::isfinite(t)) return;
    if (mode == ForceMode2D::Impulse) {
        body_->ApplyAngularImpulse(t, true);
    } else {
        body_->ApplyTorque(t, true);
        step.torque += t;
    }
}

// ---- Sleeping ----

bool Rigidbody2D::IsSleeping() const {
    return body_ ? !body_->IsAwake() : false;
}
void Rigidbody2D::Sleep() {
    // Box2D also zeroes the velocities and pending forces of a body put to sleep this way.
    if (body_) body_->SetAwake(false);
}
void Rigidbody2D::WakeUp() {
    if (body_) body_->SetAwake(true);
}
void Rigidbody2D::SetAllowSleep(bool on) {
    allowSleep_ = on;
    // Turning sleep off also wakes the body.
    if (body_) body_->SetSleepingAllowed(on);
}

// ---- Frames ----

Vec2 Rigidbody2D::GetPoint(Vec2 w) const {
    // The body's frame has position and rotation but no scale. For a body at (2, 0) turned 90
    // degrees, world (2, 1) becomes (1, 0).
    return body_ ? V(body_->GetLocalPoint(B(w))) : transform().InverseTransformPoint(w);
}
Vec2 Rigidbody2D::GetRelativePoint(Vec2 l) const {
    return body_ ? V(body_->GetWorldPoint(B(l))) : transform().TransformPoint(l);
}
Vec2 Rigidbody2D::GetVector(Vec2 w) const {
    // Directions are only rotated, never shifted; without a body they come back unchanged.
    return body_ ? V(body_->GetLocalVector(B(w))) : w;
}
Vec2 Rigidbody2D::GetRelativeVector(Vec2 l) const {
    return body_ ? V(body_->GetWorldVector(B(l))) : l;
}

bool Rigidbody2D::IsTouching(const Collider2D* other) const {
    // Asks each attached collider, including those on child objects, and is false when there are
    // none.
    for (const Collider2D* c : colliders_)
        if (c->IsTouching(other)) return true;
    return false;
}

bool Rigidbody2D::IsTouchingLayers(int32_t mask) const {
    for (const Collider2D* c : colliders_)
        if (c->IsTouchingLayers(mask)) return true;
    return false;
}

}  // namespace engine
