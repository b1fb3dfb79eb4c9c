/*
 * Builds, rebuilds and removes the Box2D joints behind the joint components. TryCreate collects
 * both bodies, the anchors and the reference angle into a JointBuild, and the subclass's Make
 * turns that into a Box2D joint. Setters either write into the live joint or go through Rebuild,
 * which destroys it and tries again. The flags configured_ and connectedAnchorSet_ record which
 * automatic values were already taken, so a rebuild keeps the original pose unless a setter clears
 * them. A joint that cannot be made yet stays wanted_ and can be tried again later.
 */
#include "engine/physics/joint2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"

namespace engine {

namespace {
inline b2Vec2 B(Vec2 v) {
    return {v.x, v.y};
}
inline float Finite(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}
constexpr float kMinDistance = 0.005f;  // metres: Box2D's linear slop

// A world point in the frame a body will have: its object's pose (pushed into the body each step).
b2Vec2 LocalTo(const Transform& t, Vec2 world) {
    // Scale is left out because Box2D bodies have none, so the result is in metres. For an object
    // at (2,0) turned 90 degrees, world point (2,3) has offset (0,3) and becomes (3,0).
    Vec2 p = t.position().xy();
    float a = -Finite(t.rotation(), 0) * kDeg2Rad;
    float c = std::cos(a), s = std::sin(a);
    Vec2 d = world - p;
    return {c * d.x - s * d.y, s * d.x + c * d.y};
}
// The tolerance keeps rounding in lossyScale from forcing a rebuild.
bool SameScale(Vec2 a, Vec2 b) {
    return std::fabs(a.x - b.x) <= 1e-5f && std::fabs(a.y - b.y) <= 1e-5f;
}
}  // namespace

struct JointBuild {
    b2World& world;
    b2Body* bodyA;  // the connected body, or the world's ground body
    b2Body* bodyB;  // the joint's own body
    b2Vec2 localA, localB;
    Vec2 worldA, worldB;   // the anchors in the world now
    float referenceAngle;  // radians, own minus connected
    bool collideConnected;
    bool first;  // the joint is made for the first time: automatic values are taken now
    template <class D>
    void Fill(D& def) const {
        // The connected body is A and the own body is B, so Box2D's B-minus-A angle has the same
        // sign as referenceAngle.
        def.bodyA = bodyA;
        def.bodyB = bodyB;
        def.collideConnected = collideConnected;
    }
};

Joint2D::~Joint2D() {
    if (joint_) DestroyJoint();
    if (world_) world_->Unregister(this);
}

Rigidbody2D* Joint2D::attachedRigidbody() const {
    if (Rigidbody2D* rb = ownRb_.Get()) return rb;
    return owner() ? gameObject().GetComponent<Rigidbody2D>() : nullptr;
}

// wanted_ blocks a second registration. Registering comes before TryCreate so the world already
// knows a joint that has to wait for its bodies.
void Joint2D::OnEnable() {
    if (wanted_ || IsDestroyed()) return;
    wanted_ = true;
    world_ = &PhysicsWorld::For(gameObject());
    world_->Register(this);
    TryCreate();
}

void Joint2D::OnDisable() {
    if (!wanted_) return;
    // Cleared before DestroyJoint so that ForgetJoint does not mark the joint pending again. It
    // also makes the later call from OnDestroy a no-op.
    wanted_ = false;
    DestroyJoint();
    if (world_) world_->Unregister(this);
    world_ = nullptr;
}

void Joint2D::OnDestroy() {
    OnDisable();
}

// Drops the pointers without calling into the world or the bodies. configured_ stays set, so
// enabling the joint again in another world keeps its reference angle.
void Joint2D::WorldGone() {
    joint_ = nullptr;
    ownBody_ = nullptr;
    connectedRaw_ = nullptr;
    world_ = nullptr;
    wanted_ = false;
    index = -1;
}

// False means the joint cannot be made now; the call can be repeated once conditions change.
bool Joint2D::TryCreate() {
    if (joint_) return true;
    if (!wanted_ || IsDestroyed() || !owner()) return false;
    Rigidbody2D* own = ownRb_.Get();
    // Looked up again while the handle is empty, so a body added after the joint is still found.
    if (!own) {
        own = gameObject().GetComponent<Rigidbody2D>();
        ownRb_ = own;
    }
    if (!own || !own->body() || !own->world()) return false;
    Rigidbody2D* con = connected_.Get();
    if (hasConnected_ && !con) return false;  // its connected body is gone: wait rather than pin to the world
    if (con == own) return false;
    // Box2D can only join two bodies of the same world.
    if (con && (!con->body() || con->world() != own->world())) return false;
    PhysicsWorld& w = *own->world();
    // Box2D does not allow joints to be created during its step.
    if (w.locked()) return false;

    const Transform& ot = own->transform();
    Vec2 worldB = transform().TransformPoint(anchor_);
    if (!IsFinite(worldB)) return false;
    // Taken once and then kept. With no connected body, an unrotated, unscaled object at (4,1)
    // with anchor (1,0) stores (5,1), and a later rebuild still pins it there.
    if (autoConnected_ && !connectedAnchorSet_) {
        connectedAnchor_ = con ? con->transform().InverseTransformPoint(worldB) : worldB;
        connectedAnchorSet_ = true;
    }
    Vec2 worldA = con ? con->transform().TransformPoint(connectedAnchor_) : connectedAnchor_;
    bool first = !configured_;
    if (first) {
        float ra = con ? con->transform().rotation() : 0;
        referenceAngle_ = Finite(ot.rotation() - ra, 0) * kDeg2Rad;
    }
    // Without a connected body, worldA serves directly as the local anchor, which relies on the
    // ground body sitting unrotated at the origin.
    JointBuild b{w.b2(),
                 con ? con->body() : w.groundBody(),
                 own->body(),
                 con ? LocalTo(con->transform(), worldA) : B(worldA),
                 LocalTo(ot, worldB),
                 worldA,
                 worldB,
                 referenceAngle_,
                 enableCollision_,
                 first};
    joint_ = Make(b);
    if (!joint_) return false;
    // Set only after Make succeeds, so a failed attempt takes the reference angle and automatic
    // distance afresh next time.
    configured_ = true;
    joint_->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
    ownBody_ = own;
    connectedRaw_ = con;
    own->AddJoint(this);
    if (con) con->AddJoint(this);
    Vec3 so = transform().lossyScale();
    madeScaleOwn_ = {so.x, so.y};
    madeStampOwn_ = transform().ChangeStamp();
    if (con) {
        Vec3 sc = con->transform().lossyScale();
        madeScaleConnected_ = {sc.x, sc.y};
        madeStampConnected_ = con->transform().ChangeStamp();
    }
    AfterCreate();
    return true;
}

void Joint2D::DestroyJoint() {
    if (joint_) {
        PhysicsWorld* w = ownBody_ ? ownBody_->world() : world_;
        if (w && w->locked()) {
            log::Error("physics: a joint was removed inside the world's step; ignored");
            return;
        }
        if (w) w->b2().DestroyJoint(joint_);
    }
    // Also reached when no joint exists, so a Rebuild of a waiting joint still marks it pending.
    ForgetJoint();
}

// Must not touch the Box2D joint, which may already be destroyed. It calls through raw body
// pointers, so it has to run while both bodies still exist.
void Joint2D::ForgetJoint() {
    joint_ = nullptr;
    if (ownBody_) ownBody_->RemoveJoint(this);
    if (connectedRaw_) connectedRaw_->RemoveJoint(this);
    ownBody_ = nullptr;
    connectedRaw_ = nullptr;
    if (wanted_ && world_) world_->MarkJointsPending();
}

bool Joint2D::NeedsRebuild() {
    if (!joint_) return false;
    uint64_t so = transform().ChangeStamp();
    uint64_t sc = connectedRaw_ ? connectedRaw_->transform().ChangeStamp() : 0;
    if (so == madeStampOwn_ && sc == madeStampConnected_) return false;
    // Storing the stamps here means each change is examined once. A caller that ignores a true
    // result gets false next time, until a transform changes again.
    madeStampOwn_ = so;
    madeStampConnected_ = sc;
    Vec3 lo = transform().lossyScale();
    if (!SameScale({lo.x, lo.y}, madeScaleOwn_)) return true;
    if (connectedRaw_) {
        Vec3 lc = connectedRaw_->transform().lossyScale();
        if (!SameScale({lc.x, lc.y}, madeScaleConnected_)) return true;
    }
    return false;
}

void Joint2D::Rebuild() {
    if (!wanted_) return;
    DestroyJoint();
    TryCreate();
}

void Joint2D::SetConnectedBody(Rigidbody2D* rb) {
    // The hasConnected_ test tells a destroyed partner from a deliberate null: both give an empty
    // handle, but passing null after the partner died must still switch to a world point.
    if (connected_.Get() == rb && hasConnected_ == (rb != nullptr)) return;
    connected_ = rb;
    hasConnected_ = rb != nullptr;
    connectedAnchorSet_ = false;
    configured_ = false;  // a new partner: a new reference angle
    Rebuild();
}

void Joint2D::SetEnableCollision(bool on) {
    if (on == enableCollision_) return;
    enableCollision_ = on;
    Rebuild();
}

void Joint2D::SetAnchor(Vec2 a) {
    if (!IsFinite(a) || a == anchor_) return;
    anchor_ = a;
    // The automatic connected anchor follows the new own anchor; one set by hand stays. The
    // reference angle is kept because configured_ is untouched.
    if (autoConnected_) connectedAnchorSet_ = false;
    Rebuild();
}

void Joint2D::SetConnectedAnchor(Vec2 a) {
    if (!IsFinite(a)) return;
    connectedAnchor_ = a;
    autoConnected_ = false;
    connectedAnchorSet_ = true;
    Rebuild();
}

void Joint2D::SetAutoConfigureConnectedAnchor(bool on) {
    if (on == autoConnected_) return;
    autoConnected_ = on;
    // Switching it off needs no rebuild, since the anchor in use simply becomes fixed.
    if (on) {
        connectedAnchorSet_ = false;
        Rebuild();
    }
}

Vec2 Joint2D::reactionForce() const {
    if (!joint_) return {};
    // Box2D divides the step's impulse by time through this inverse. A 0.02 s step gives 50, so an
    // impulse of 0.5 N s reads as 25 N. The floor avoids dividing by zero.
    b2Vec2 f = joint_->GetReactionForce(1.0f / std::max(Time::fixedDeltaTime(), 1e-4f));
    return {f.x, f.y};
}
float Joint2D::reactionTorque() const {
    if (!joint_) return 0;
    return joint_->GetReactionTorque(1.0f / std::max(Time::fixedDeltaTime(), 1e-4f));
}

// ---- Hinge ----

namespace {
// Unchecked cast, valid because joint_ comes from this class's own Make.
b2RevoluteJoint* Revolute(b2Joint* j) {
    return static_cast<b2RevoluteJoint*>(j);
}
}  // namespace

b2Joint* HingeJoint2D::Make(JointBuild& b) {
    b2RevoluteJointDef def;
    b.Fill(def);
    def.localAnchorA = b.localA;
    def.localAnchorB = b.localB;
    // Limits are measured from this angle: with a reference of 45 degrees, limits of -30 to 30
    // allow own minus connected from 15 to 75.
    def.referenceAngle = b.referenceAngle;
    def.enableLimit = useLimits_;
    def.lowerAngle = limits_.min * kDeg2Rad;
    def.upperAngle = limits_.max * kDeg2Rad;
    def.enableMotor = useMotor_;
    def.motorSpeed = motor_.motorSpeed * kDeg2Rad;
    def.maxMotorTorque = motor_.maxMotorTorque;
    return b.world.CreateJoint(&def);
}

// Nothing to push, because Make already puts limits and motor into the definition.
void HingeJoint2D::AfterCreate() {}

void HingeJoint2D::SetUseLimits(bool on) {
    useLimits_ = on;
    if (joint_) Revolute(joint_)->EnableLimit(on);
}

void HingeJoint2D::SetLimits(JointAngleLimits2D l) {
    float lo = Finite(l.min, 0), hi = Finite(l.max, 0);
    // Swapped before use because Box2D asserts that the lower limit is not above the upper one.
    if (lo > hi) std::swap(lo, hi);
    limits_ = {lo, hi};
    if (joint_) Revolute(joint_)->SetLimits(lo * kDeg2Rad, hi * kDeg2Rad);
}

void HingeJoint2D::SetUseMotor(bool on) {
    useMotor_ = on;
    if (joint_) Revolute(joint_)->EnableMotor(on);
}

void HingeJoint2D::SetMotor(JointMotor2D m) {
    motor_.motorSpeed = Finite(m.motorSpeed, 0);
    motor_.maxMotorTorque = std::max(Finite(m.maxMotorTorque, 0), 0.0f);
    if (joint_) {
        Revolute(joint_)->SetMotorSpeed(motor_.motorSpeed * kDeg2Rad);
        Revolute(joint_)->SetMaxMotorTorque(motor_.maxMotorTorque);
    }
}

float HingeJoint2D::jointAngle() const {
    return joint_ ? Revolute(joint_)->GetJointAngle() * kRad2Deg : 0;
}
float HingeJoint2D::jointSpeed() const {
    return joint_ ? Revolute(joint_)->GetJointSpeed() * kRad2Deg : 0;
}
float HingeJoint2D::referenceAngle() const {
    return referenceAngle_ * kRad2Deg;
}
float HingeJoint2D::GetMotorTorque(float timeStep) const {
    // Written as a negation so that NaN is rejected along with zero and negative steps.
    if (!joint_ || !(timeStep > 0)) return 0;
    return Revolute(joint_)->GetMotorTorque(1.0f / timeStep);
}

// ---- Distance ----

namespace {
b2DistanceJoint* Distance(b2Joint* j) {
    return static_cast<b2DistanceJoint*>(j);
}
}  // namespace

b2Joint* DistanceJoint2D::Make(JointBuild& b) {
    // Measured at first creation only; anchors at (0,0) and (3,4) give 5, and later rebuilds reuse
    // that.
    if (b.first && autoDistance_) distance_ = std::max(Vec2::Distance(b.worldA, b.worldB), kMinDistance);
    b2DistanceJointDef def;
    b.Fill(def);
    def.localAnchorA = b.localA;
    def.localAnchorB = b.localB;
    def.length = distance_;
    // Equal minimum and maximum make a rigid rod; the rope instead allows anything from 0.005 m up
    // to distance_.
    def.minLength = maxOnly_ ? kMinDistance : distance_;
    def.maxLength = distance_;
    def.stiffness = 0;  // rigid (or a rope with maxDistanceOnly)
    def.damping = 0;
    return b.world.CreateJoint(&def);
}

void DistanceJoint2D::AfterCreate() {}

void DistanceJoint2D::SetDistance(float d) {
    distance_ = std::max(Finite(d, 1), kMinDistance);
    // Keeps a later first creation, such as after SetConnectedBody, from overwriting the chosen
    // value.
    autoDistance_ = false;
    if (joint_) {
        b2DistanceJoint* j = Distance(joint_);
        j->SetLength(distance_);
        j->SetMaxLength(distance_);
        j->SetMinLength(maxOnly_ ? kMinDistance : distance_);
    }
}

void DistanceJoint2D::SetAutoConfigureDistance(bool on) {
    if (on == autoDistance_) return;
    autoDistance_ = on;
    if (on) {
        // Makes Make see a first creation and measure again. The reference angle is retaken as
        // well.
        configured_ = false;
        Rebuild();
    }
}

void DistanceJoint2D::SetMaxDistanceOnly(bool on) {
    maxOnly_ = on;
    if (joint_) Distance(joint_)->SetMinLength(maxOnly_ ? kMinDistance : distance_);
}

// ---- Spring ----

b2Joint* SpringJoint2D::Make(JointBuild& b) {
    if (b.first && autoDistance_) distance_ = std::max(Vec2::Distance(b.worldA, b.worldB), kMinDistance);
    b2DistanceJointDef def;
    b.Fill(def);
    def.localAnchorA = b.localA;
    def.localAnchorB = b.localB;
    def.length = distance_;
    // The range is left wide open so that the spring alone sets the length.
    def.minLength = kMinDistance;
    def.maxLength = FLT_MAX;
    // Stiffness depends on the bodies' masses at this moment: 1 Hz with a 2 kg body on the ground
    // body gives about 79 N/m. The 0.01 Hz floor keeps a weak spring even when frequency_ is 0.
    b2LinearStiffness(def.stiffness, def.damping, std::max(frequency_, 0.01f), std::max(damping_, 0.0f),
                      b.bodyA, b.bodyB);
    return b.world.CreateJoint(&def);
}

void SpringJoint2D::AfterCreate() {}

void SpringJoint2D::SetDistance(float d) {
    distance_ = std::max(Finite(d, 1), kMinDistance);
    autoDistance_ = false;
    if (joint_) Distance(joint_)->SetLength(distance_);
}

void SpringJoint2D::SetAutoConfigureDistance(bool on) {
    if (on == autoDistance_) return;
    autoDistance_ = on;
    if (on) {
        configured_ = false;
        Rebuild();
    }
}

void SpringJoint2D::SetFrequency(float hz) {
    frequency_ = std::max(Finite(hz, 1), 0.0f);
    // Rebuilt because stiffness and damping are worked out in Make.
    Rebuild();
}

void SpringJoint2D::SetDampingRatio(float r) {
    damping_ = std::max(Finite(r, 0), 0.0f);
    Rebuild();
}

// ---- Fixed ----

b2Joint* FixedJoint2D::Make(JointBuild& b) {
    b2WeldJointDef def;
    b.Fill(def);
    def.localAnchorA = b.localA;
    def.localAnchorB = b.localB;
    def.referenceAngle = b.referenceAngle;
    // At frequency 0 the definition keeps its zero stiffness, which Box2D treats as a rigid weld.
    // Above 0 only the angle becomes springy; the anchors stay held together.
    if (frequency_ > 0)
        b2AngularStiffness(def.stiffness, def.damping, frequency_, damping_, b.bodyA, b.bodyB);
    return b.world.CreateJoint(&def);
}

void FixedJoint2D::SetFrequency(float hz) {
    frequency_ = std::max(Finite(hz, 0), 0.0f);
    // The rebuild keeps the first reference angle, so a weld that has bent returns to its original
    // pose.
    Rebuild();
}

void FixedJoint2D::SetDampingRatio(float r) {
    damping_ = std::max(Finite(r, 0), 0.0f);
    Rebuild();
}

}  // namespace engine
