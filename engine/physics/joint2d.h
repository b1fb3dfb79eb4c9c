#pragma once
// Joints between the Rigidbody2D on the joint's own object and a connected body (or a fixed point in
// the world when there is none).
//
// Anchors are points in each object's local frame (metres before scale), so they follow the objects'
// scale. With autoConfigureConnectedAnchor (on by default) the connected anchor is placed, when the joint
// is first made, where the own anchor is in the world; the reference angle (and a distance joint's
// automatic distance) is also taken once, at first creation, and kept across rebuilds, so a joint switched
// off and on, or rebuilt after a scale change, holds the same pose as before.
//
// Lifecycle: the Box2D joint exists while the component is enabled on an active object and both bodies
// are in the simulation; otherwise it waits and is made at the next step once they are. Hinge limits and
// motor values change in place; changing an anchor, the connected body or enableCollision rebuilds the
// joint; a scale change of either object rebuilds it with the anchors scaled. Destroying or deactivating
// either body removes the joint first. Angles are degrees, angular speeds degrees per second.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

class b2Joint;

namespace engine {

class PhysicsWorld;
class Rigidbody2D;

// Engine internal: what a joint needs to make its Box2D joint (defined in joint2d.cpp).
struct JointBuild;

class Joint2D : public Component {
public:
    ~Joint2D() override;

    Rigidbody2D* attachedRigidbody() const;  // the body on the joint's own object
    Rigidbody2D* connectedBody() const { return connected_.Get(); }
    void SetConnectedBody(Rigidbody2D* rb);  // null: joined to a fixed point in the world
    // Whether the two joined bodies collide with each other (off by default).
    bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool on);

    Vec2 anchor() const { return anchor_; }  // own object's local frame
    void SetAnchor(Vec2 a);
    // Connected object's local frame, or world coordinates when there is no connected body.
    Vec2 connectedAnchor() const { return connectedAnchor_; }
    void SetConnectedAnchor(Vec2 a);  // also turns autoConfigureConnectedAnchor off
    bool autoConfigureConnectedAnchor() const { return autoConnected_; }
    void SetAutoConfigureConnectedAnchor(bool on);

    // Force and torque the joint applied in the last step (N, N m); zero while it does not exist.
    Vec2 reactionForce() const;
    float reactionTorque() const;
    // The Box2D joint exists (both bodies simulated, component enabled on an active object).
    bool IsJointActive() const { return joint_ != nullptr; }

    // Engine callbacks.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Engine internals.
    b2Joint* joint() const { return joint_; }
    bool TryCreate();  // makes the Box2D joint when both bodies exist; true if it exists after
    void DestroyJoint();
    void ForgetJoint();  // Box2D destroyed it with a body
    void WorldGone();
    bool NeedsRebuild();  // a scale change of either object since it was made
    void Rebuild();
    bool wanted() const { return wanted_; }
    int index = -1;  // slot in the world's list

protected:
    Joint2D() = default;
    virtual b2Joint* Make(JointBuild& b) = 0;
    // Called after creation so subclasses push their in-place values (limits, motors).
    virtual void AfterCreate() {}
    b2Joint* joint_ = nullptr;
    bool configured_ = false;   // reference angle and automatic values were taken
    float referenceAngle_ = 0;  // radians: own body angle minus connected body angle, at first creation

private:
    friend struct JointBuild;
    Handle<Rigidbody2D> connected_;
    Handle<Rigidbody2D> ownRb_;       // the body on the own object, looked up when needed
    Rigidbody2D* ownBody_ = nullptr;  // the own body registered with, while the joint exists
    bool hasConnected_ = false;       // a connected body was set (a destroyed one leaves the joint waiting)
    uint64_t madeStampOwn_ = 0;
    uint64_t madeStampConnected_ = 0;
    Rigidbody2D* connectedRaw_ = nullptr;  // the connected body registered with, while the joint exists
    bool enableCollision_ = false;
    bool autoConnected_ = true;
    bool connectedAnchorSet_ = false;  // the automatic connected anchor was taken
    bool wanted_ = false;              // enabled on an active object
    Vec2 anchor_;
    Vec2 connectedAnchor_;
    // Scales the anchors were made with, to notice a scale change.
    Vec2 madeScaleOwn_{1, 1};
    Vec2 madeScaleConnected_{1, 1};
    PhysicsWorld* world_ = nullptr;
};

struct JointAngleLimits2D {
    float min = 0;  // degrees
    float max = 0;
};

struct JointMotor2D {
    float motorSpeed = 0;          // degrees per second
    float maxMotorTorque = 10000;  // N m
};

// A pin: the two bodies turn freely about the shared anchor, within limits when useLimits is on. The
// joint angle is the own body's angle minus the connected body's, minus the reference angle.
class HingeJoint2D final : public Joint2D {
public:
    bool useLimits() const { return useLimits_; }
    void SetUseLimits(bool on);
    JointAngleLimits2D limits() const { return limits_; }
    // In place, no rebuild; a lower bound above the upper one is swapped.
    void SetLimits(JointAngleLimits2D l);
    void SetLimits(float minDegrees, float maxDegrees) {
        SetLimits(JointAngleLimits2D{minDegrees, maxDegrees});
    }
    bool useMotor() const { return useMotor_; }
    void SetUseMotor(bool on);
    JointMotor2D motor() const { return motor_; }
    void SetMotor(JointMotor2D m);

    float jointAngle() const;                    // degrees; 0 while the joint does not exist
    float jointSpeed() const;                    // degrees per second
    float referenceAngle() const;                // degrees
    float GetMotorTorque(float timeStep) const;  // N m applied by the motor over a step of timeStep seconds

protected:
    b2Joint* Make(JointBuild& b) override;
    void AfterCreate() override;

private:
    bool useLimits_ = false;
    bool useMotor_ = false;
    JointAngleLimits2D limits_;
    JointMotor2D motor_;
};

// Keeps the anchors `distance` metres apart (or at most that far with maxDistanceOnly: a rope).
class DistanceJoint2D final : public Joint2D {
public:
    float distance() const { return distance_; }
    void SetDistance(float d);  // clamped to at least 0.005 m; in place
    // On by default: the distance is the anchors' distance when the joint is first made.
    bool autoConfigureDistance() const { return autoDistance_; }
    void SetAutoConfigureDistance(bool on);
    bool maxDistanceOnly() const { return maxOnly_; }
    void SetMaxDistanceOnly(bool on);

protected:
    b2Joint* Make(JointBuild& b) override;
    void AfterCreate() override;

private:
    float distance_ = 1;
    bool autoDistance_ = true;
    bool maxOnly_ = false;
};

// A spring between the anchors, at rest at `distance` metres.
class SpringJoint2D final : public Joint2D {
public:
    float distance() const { return distance_; }
    void SetDistance(float d);
    bool autoConfigureDistance() const { return autoDistance_; }
    void SetAutoConfigureDistance(bool on);
    float frequency() const { return frequency_; }  // Hz, 1 by default
    void SetFrequency(float hz);
    float dampingRatio() const { return damping_; }  // 0 (none) to 1 (critical)
    void SetDampingRatio(float r);

protected:
    b2Joint* Make(JointBuild& b) override;
    void AfterCreate() override;

private:
    float distance_ = 1;
    bool autoDistance_ = true;
    float frequency_ = 1;
    float damping_ = 0;
};

// Welds the two bodies in their relative pose at creation; rigid with frequency 0, springy above.
class FixedJoint2D final : public Joint2D {
public:
    float frequency() const { return frequency_; }  // Hz, 0 = rigid
    void SetFrequency(float hz);
    float dampingRatio() const { return damping_; }
    void SetDampingRatio(float r);

protected:
    b2Joint* Make(JointBuild& b) override;

private:
    float frequency_ = 0;
    float damping_ = 0;
};

}  // namespace engine
