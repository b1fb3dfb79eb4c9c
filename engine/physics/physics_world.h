#pragma once
// One Box2D world per scene, as a SceneSystem: `scene.System<PhysicsWorld>()` (made on first use; the
// physics components make it when they are enabled).
//
// Each physics step (Engine::RunFrame calls FixedStep after every component's FixedUpdate):
//  1. objects that game code moved, turned or scaled since the last step are pushed into the world
//     (bodies teleported, colliders rebuilt or their static bodies moved), destroyed objects leave it;
//  2. waiting joints are made, effectors push the bodies inside them, constraint flags and the
//     move-to-position/rotation requests set velocities;
//  3. Box2D steps (velocity and position iterations from Physics2D, 8 and 3 by default);
//  4. the bodies' poses are written back to their transforms, parents before children;
//  5. the contacts and triggers gathered during the step are delivered: Enter for pairs that began,
//     Stay for pairs still touching, Exit for pairs that ended (including those ended by a collider being
//     disabled, deactivated or destroyed since the last delivery). Callbacks run outside the world's step,
//     so handlers may create, destroy, activate, move and re-layer anything; their effects on contacts
//     show in the next step's delivery. A pair whose collider was destroyed is dropped, never reported.
// Delivery order is the order in which pairs first touched, so identical runs report identically.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/physics/physics2d.h"

class b2World;
class b2Body;
class b2Fixture;

namespace engine {

class Rigidbody2D;
class Collider2D;
class Joint2D;
class Effector2D;

class PhysicsWorld final : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Physics steps before the other systems' fixed-step work, so they see this step's poses.
    int Order() const override { return -1000; }
    void FixedStep(float dt) override;

    Scene& scene() const { return scene_; }
    Vec2 gravity() const;
    void SetGravity(Vec2 g);  // m/s^2, (0, -9.81) by default (Physics2D::gravity())
    int64_t stepCount() const { return steps_; }

    // Queries on this world alone (Physics2D's run over the loaded scenes).
    Collider2D* OverlapPoint(Vec2 point, int32_t layerMask = kDefaultRaycastLayers) const;
    void OverlapPointAll(Vec2 point, int32_t layerMask, std::vector<Collider2D*>& out) const;
    Collider2D* OverlapCircle(Vec2 point, float radius, int32_t layerMask = kDefaultRaycastLayers) const;
    void OverlapCircleAll(Vec2 point, float radius, int32_t layerMask, std::vector<Collider2D*>& out) const;
    Collider2D* OverlapBox(Vec2 point, Vec2 size, float angle,
                           int32_t layerMask = kDefaultRaycastLayers) const;
    void OverlapBoxAll(Vec2 point, Vec2 size, float angle, int32_t layerMask,
                       std::vector<Collider2D*>& out) const;
    RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = 1e30f,
                         int32_t layerMask = kDefaultRaycastLayers) const;
    void RaycastAll(Vec2 origin, Vec2 direction, float distance, int32_t layerMask,
                    std::vector<RaycastHit2D>& out) const;

    // The world of the scene an object is in, made if needed.
    static PhysicsWorld& For(GameObject& go);
    // Every live world (for settings that apply to all of them).
    static const std::vector<PhysicsWorld*>& All();

    // Engine internals.
    b2World& b2() { return *world_; }
    const b2World& b2() const { return *world_; }
    b2Body* groundBody() const { return ground_; }
    bool locked() const;
    void Register(Rigidbody2D* rb);
    void Unregister(Rigidbody2D* rb);
    void Register(Collider2D* c);
    void Unregister(Collider2D* c);
    void Register(Joint2D* j);
    void Unregister(Joint2D* j);
    void Register(Effector2D* e);
    void Unregister(Effector2D* e);
    void MarkOrderDirty() { orderDirty_ = true; }
    void MarkJointsPending() { jointsPending_ = true; }
    void MarkHierarchyDirty() { hierarchyDirty_ = true; }
    // Fixtures of these layers' colliders are re-filtered (a matrix change); all when either is -1.
    void RefilterLayers(int layerA, int layerB);
    void NoteRefiltered();  // a fixture was re-filtered: look for new pairs before the next step
    // Contact bookkeeping shared with colliders (IsTouching) and effectors.
    bool PairTouching(const Collider2D* a, const Collider2D* b) const;
    float NextVariation(float amplitude);  // uniform in [-amplitude, amplitude], from the world's own seed
    uint32_t NextEffectorVisit() { return ++effectorVisit_; }
    const std::vector<Rigidbody2D*>& bodies() const { return bodies_; }
    const std::vector<Collider2D*>& colliders() const { return colliders_; }

    struct Impl;  // contact listener, filter, pair table (physics_world.cpp)

private:
    void SyncFromTransforms();
    void PrepareBodies(float dt);
    void FinishBodies();
    void SortBodies();
    void CreatePendingJoints();
    void RehomeStrays();

    Scene& scene_;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<Impl> impl_;
    b2Body* ground_ = nullptr;
    std::vector<Rigidbody2D*> bodies_;  // parent-first once sorted
    std::vector<Collider2D*> colliders_;
    std::vector<Joint2D*> joints_;
    std::vector<Effector2D*> effectors_;
    std::vector<Component*> strays_;  // components whose object moved to another scene
    // Step 1 walks the bodies and colliders only when something it looks for may have happened since
    // its last walk: a transform moved by game code, an object or component made, destroyed or moved to
    // another scene, or a body or collider joining or leaving this world.
    uint64_t syncedStamp_ = ~0ull;
    uint64_t syncedStructure_ = ~0ull;
    bool syncNeeded_ = true;
    // Grows whenever a collider joins or leaves this world (its body, and so whom it tells, may change).
    uint64_t attachEpoch_ = 0;
    int64_t steps_ = 0;
    uint64_t rng_ = 0x9e3779b97f4a7c15ull;
    uint32_t effectorVisit_ = 0;
    bool orderDirty_ = false;
    bool jointsPending_ = false;
    bool jointsToCheck_ = false;  // a jointed body's transform changed: look for scale changes
    bool hierarchyDirty_ = false;
};

}  // namespace engine
