#pragma once
// Effectors push the bodies inside their area each step, before the world steps. The area is the
// colliders on the effector's own object that have usedByEffector set (normally triggers). With
// useColliderMask on, only objects whose layer is in colliderMask are affected, and that mask decides
// which contacts the area makes instead of the layer matrix. Each body is pushed once per step however
// many of its colliders are inside, from the step after it first touches the area (the push comes before
// the step that finds the contact). Force variation is drawn from the world's own seeded random source,
// so runs repeat.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics2d.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class PhysicsWorld;

enum class EffectorSelection2D { Rigidbody, Collider };  // where a force is taken from or applied
enum class EffectorForceMode2D { Constant, InverseLinear, InverseSquared };

class Effector2D : public Component {
public:
    ~Effector2D() override;

    bool useColliderMask() const { return useMask_; }
    void SetUseColliderMask(bool on);
    int32_t colliderMask() const { return mask_; }  // layer bits; all layers by default
    void SetColliderMask(int32_t mask);
    // Whether an object on `layer` is affected (the mask when used, else the layer matrix against the
    // effector's own layer).
    bool Affects(int layer) const;

    // Engine callbacks.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnLayerChanged() override;

    // Engine internals: pushes the bodies overlapping its colliders, once per step.
    virtual void Apply(PhysicsWorld& world, float dt) = 0;
    int index = -1;  // slot in the world's list
    void AddArea(Collider2D* c);
    void RemoveArea(Collider2D* c);
    void WorldGone();
    const std::vector<Collider2D*>& area() const { return area_; }

protected:
    Effector2D() = default;
    // Calls fn(body, areaCollider, bodyCollider) once for every distinct dynamic body touching the area.
    template <class F>
    void ForEachBodyInside(PhysicsWorld& world, F&& fn);
    // The colliders overlapping an area whose shape was remade since the last world step (its Box2D
    // contacts are gone until the next one), filtered as its contacts would be.
    void OverlapsOfReshaped(PhysicsWorld& world, Collider2D& area, std::vector<Collider2D*>& out) const;
    void ApplyDrag(Rigidbody2D& rb, float dt, float drag, float angularDrag) const;
    void BindColliders();
    void UnbindColliders();
    PhysicsWorld* world_ = nullptr;
    std::vector<Collider2D*> area_;  // its colliders with usedByEffector, while simulated

private:
    bool useMask_ = true;
    int32_t mask_ = kAllLayers;
};

// Pushes away from (positive magnitude) or pulls towards (negative) a point: the effector's collider
// position (or its body's centre of mass) to the target body's centre of mass (or its collider).
class PointEffector2D final : public Effector2D {
public:
    float forceMagnitude() const { return magnitude_; }  // N at distance 1 m for the inverse modes
    void SetForceMagnitude(float f) { magnitude_ = f; }
    float forceVariation() const {
        return variation_;
    }  // a random amount in [-variation, variation] N is added each step
    void SetForceVariation(float v) { variation_ = v; }
    float distanceScale() const { return distanceScale_; }  // distances are multiplied by this first
    void SetDistanceScale(float s) { distanceScale_ = s; }
    EffectorForceMode2D forceMode() const { return mode_; }
    void SetForceMode(EffectorForceMode2D m) { mode_ = m; }
    EffectorSelection2D forceSource() const { return source_; }
    void SetForceSource(EffectorSelection2D s) { source_ = s; }
    EffectorSelection2D forceTarget() const { return target_; }
    void SetForceTarget(EffectorSelection2D t) { target_ = t; }
    float drag() const { return drag_; }  // linear drag added inside the area, 1/s
    void SetDrag(float d) { drag_ = d; }
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d) { angularDrag_ = d; }

    void Apply(PhysicsWorld& world, float dt) override;

private:
    float magnitude_ = 0;
    float variation_ = 0;
    float distanceScale_ = 1;
    EffectorForceMode2D mode_ = EffectorForceMode2D::InverseSquared;
    EffectorSelection2D source_ = EffectorSelection2D::Collider;
    EffectorSelection2D target_ = EffectorSelection2D::Rigidbody;
    float drag_ = 0;
    float angularDrag_ = 0;
};

// Pushes along one direction: `forceAngle` degrees in the world (useGlobalAngle) or in the effector
// object's frame.
class AreaEffector2D final : public Effector2D {
public:
    float forceAngle() const { return angle_; }
    void SetForceAngle(float degrees) { angle_ = degrees; }
    bool useGlobalAngle() const { return global_; }
    void SetUseGlobalAngle(bool on) { global_ = on; }
    float forceMagnitude() const { return magnitude_; }  // N
    void SetForceMagnitude(float f) { magnitude_ = f; }
    float forceVariation() const { return variation_; }
    void SetForceVariation(float v) { variation_ = v; }
    EffectorSelection2D forceTarget() const { return target_; }
    void SetForceTarget(EffectorSelection2D t) { target_ = t; }
    float drag() const { return drag_; }
    void SetDrag(float d) { drag_ = d; }
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d) { angularDrag_ = d; }

    void Apply(PhysicsWorld& world, float dt) override;

private:
    float angle_ = 0;
    bool global_ = false;
    float magnitude_ = 0;
    float variation_ = 0;
    EffectorSelection2D target_ = EffectorSelection2D::Rigidbody;
    float drag_ = 0;
    float angularDrag_ = 0;
};

}  // namespace engine
