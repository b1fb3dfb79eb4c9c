#pragma once
// A rigid body: the object's pose is driven by the physics world. Its colliders are the Collider2D
// components on its own object and on child objects that have no body of their own.
//
// Lifecycle: the Box2D body is made when the component is enabled on an active object (OnEnable, which
// inside a scene or prefab build runs when the build ends, so builders set values first) and removed on
// OnDisable/OnDestroy. Deactivating the object removes it from the simulation; reactivating puts it back
// at its transform's pose with zero velocity. Every setter works before the body exists and is applied
// when it is made.
//
// Moves by game code: writing the transform (position, rotation) teleports the body at the start of the
// next step; MovePosition/MoveRotation move it there within the next step by velocity, so it still
// collides on the way. Units: metres, seconds, kilograms, degrees for angles, degrees per second for
// angular speeds, newtons and newton-metres for forces and torques.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics2d.h"

class b2Body;
class b2Joint;

namespace engine {

class PhysicsWorld;
class Collider2D;
class Joint2D;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

// Bit flags, combined with | and compared bit-wise as plain ints:
//   rb->SetConstraints(RigidbodyConstraints2D::FreezePositionX | RigidbodyConstraints2D::FreezeRotation);
struct RigidbodyConstraints2D {
    enum : int {
        None = 0,
        FreezePositionX = 1,
        FreezePositionY = 2,
        FreezePosition = 3,
        FreezeRotation = 4,
        FreezeAll = 7,
    };
};

class Rigidbody2D final : public Component {
public:
    Rigidbody2D();
    ~Rigidbody2D() override;

    // ---- Body settings ----
    RigidbodyType2D bodyType() const { return type_; }
    void SetBodyType(RigidbodyType2D t);
    bool isKinematic() const { return type_ == RigidbodyType2D::Kinematic; }
    void SetIsKinematic(bool on) { SetBodyType(on ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic); }
    // Off: the body stays but takes no part in the simulation (no contacts, no motion).
    bool simulated() const { return simulated_; }
    void SetSimulated(bool on);

    float mass() const { return mass_; }  // kg, 1 by default; the colliders' sizes never change it
    void SetMass(float kg);               // clamped to at least 0.0001 kg
    // When on, the mass comes from the colliders' areas times their density instead of `mass`.
    bool useAutoMass() const { return useAutoMass_; }
    void SetUseAutoMass(bool on);
    float inertia() const;                // kg m^2 about the centre of mass
    float drag() const { return drag_; }  // linear damping, 1/s; 0 by default
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }  // 1/s; 0.05 by default
    void SetAngularDrag(float d);
    float gravityScale() const { return gravityScale_; }  // 1 by default
    void SetGravityScale(float s);
    // Centre of mass in the body's local frame (metres); follows the colliders unless set.
    Vec2 centerOfMass() const;
    void SetCenterOfMass(Vec2 local);
    void ResetCenterOfMass();  // back to following the colliders
    Vec2 worldCenterOfMass() const;
    // Continuous collision against other moving bodies too (Box2D's bullet flag).
    bool isBullet() const { return bullet_; }
    void SetIsBullet(bool on);

    // ---- Constraints: bit flags of RigidbodyConstraints2D, enforced every step ----
    // Frozen position axes are held by a joint to the world (so other bodies bounce off a frozen one);
    // moving the transform or teleporting re-anchors them at the new place. A frozen rotation has no
    // angular velocity: setting one is ignored.
    int constraints() const { return constraints_; }
    void SetConstraints(int flags);  // bits outside FreezeAll are dropped
    bool freezeRotation() const { return (constraints_ & RigidbodyConstraints2D::FreezeRotation) != 0; }
    void SetFreezeRotation(bool on) {
        SetConstraints(on ? (constraints_ | RigidbodyConstraints2D::FreezeRotation)
                          : (constraints_ & ~RigidbodyConstraints2D::FreezeRotation));
    }

    // ---- State ----
    Vec2 position() const;   // the body's origin (the object's world position), metres
    float rotation() const;  // degrees, not wrapped
    Vec2 velocity() const;   // m/s
    void SetVelocity(Vec2 v);
    float angularVelocity() const;  // degrees per second, counter-clockwise positive
    void SetAngularVelocity(float degreesPerSecond);
    // Point velocity of a world point moving with the body.
    Vec2 GetPointVelocity(Vec2 worldPoint) const;
    Vec2 GetRelativePointVelocity(Vec2 localPoint) const;

    // Teleports: the body jumps there now (no sweep, no collision on the way); velocity is kept.
    // The transform follows at once.
    void SetPosition(Vec2 p);
    void SetRotation(float degrees);
    void Teleport(Vec2 p, float degrees);

    // Moves within the next step by setting the velocity that arrives there in one step (gravity, drag
    // and this step's forces are compensated), so the body collides on the way. The last call before a
    // step wins. A dynamic body keeps the arrival velocity afterwards; a kinematic one gets back the
    // velocity it had. A static body is teleported.
    void MovePosition(Vec2 target);
    void MoveRotation(float degrees);  // the turn taken is the shortest one, at most 90 degrees a step

    // ---- Forces (world axes unless named relative). Force lasts one step; impulse changes velocity now.
    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddRelativeForce(Vec2 localForce, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);  // N m (impulse: N m s)

    // ---- Sleeping ----
    bool IsSleeping() const;
    bool IsAwake() const { return !IsSleeping(); }
    void Sleep();
    void WakeUp();
    bool allowSleep() const { return allowSleep_; }
    void SetAllowSleep(bool on);

    // ---- Frames ----
    Vec2 GetPoint(Vec2 worldPoint) const;          // world to body-local
    Vec2 GetRelativePoint(Vec2 localPoint) const;  // body-local to world
    Vec2 GetVector(Vec2 worldVector) const;
    Vec2 GetRelativeVector(Vec2 localVector) const;

    // The colliders feeding this body (enabled, on active objects).
    const std::vector<Collider2D*>& attachedColliders() const { return colliders_; }
    // The joints using this body, on either side, while they exist.
    const std::vector<Joint2D*>& joints() const { return joints_; }
    int attachedColliderCount() const { return static_cast<int>(colliders_.size()); }
    // True while any of its colliders touches `other` (or anything, for the second form).
    bool IsTouching(const Collider2D* other) const;
    bool IsTouchingLayers(int32_t layerMask = kAllLayers) const;

    // Engine callbacks.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnParentChanged() override;

    // Engine internals (PhysicsWorld, colliders and joints).
    b2Body* body() const { return body_; }
    PhysicsWorld* world() const { return world_; }
    void CreateBody();
    void DestroyBody();
    void UpdateMass();
    void ApplyConstraintJoint();
    void AttachCollider(Collider2D* c);
    void DetachCollider(Collider2D* c);
    void AddJoint(Joint2D* j);
    void RemoveJoint(Joint2D* j);
    void ForgetJoint(b2Joint* j);  // Box2D destroyed it with the body
    void WorldGone();              // the world was destroyed under it
    void RecreateFreezeJoint();    // after a teleport: the frozen axes hold at the new place

    struct StepState {
        uint64_t stamp = 0;  // transform change stamp last seen
        int depth = 0;       // hierarchy depth, for parent-first write-back
        bool hasMove = false;
        bool hasTurn = false;
        Vec2 moveTarget;
        float turnTarget = 0;  // degrees
        Vec2 keptVelocity;     // kinematic moves give it back after the step
        float keptAngular = 0;
        Vec2 force;  // forces of this step, N (to compensate moves)
        float torque = 0;
        uint32_t effectorVisit = 0;
        int index = -1;            // slot in the world's list
        bool awakeBefore = false;  // awake when the step began (write back its last move)
    };
    StepState step;

private:
    void ApplySettingsToBody();
    RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
    bool simulated_ = true;
    bool useAutoMass_ = false;
    bool bullet_ = false;
    bool allowSleep_ = true;
    bool customCenter_ = false;
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    float gravityScale_ = 1;
    Vec2 center_;
    int constraints_ = RigidbodyConstraints2D::None;
    // Kept while no body exists, applied when it is made.
    Vec2 pendingVelocity_;
    float pendingAngular_ = 0;
    b2Body* body_ = nullptr;
    b2Joint* freezeJoint_ = nullptr;  // ties frozen axes to the world's ground body
    int freezeJointFlags_ = 0;        // which position axes that joint holds
    PhysicsWorld* world_ = nullptr;
    bool tearingDown_ = false;  // no mass updates while the body goes
    std::vector<Collider2D*> colliders_;
    std::vector<Joint2D*> joints_;  // joints using this body on either side
};

}  // namespace engine
