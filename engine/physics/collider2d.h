#pragma once
// Colliders: the shapes of an object in the physics world. A collider feeds the nearest enabled
// Rigidbody2D on its own object or an ancestor; with none it is static, on a static body of its own that
// follows its transform when game code moves it.
//
// Shapes follow the object's scale: the collider is rebuilt at the next step whenever its lossy scale, or
// its placement relative to its body, changes (a rebuild keeps its contacts: no Exit/Enter is reported for
// it, and the body's mass stays as set). Sizes are clamped above kMinColliderSize, so zero, negative or
// NaN sizes and scales never reach Box2D. Changing a shape value (size, radius, points, offset, trigger
// flag, material) rebuilds at once.
//
// Lifecycle: fixtures are made when the collider is enabled on an active object and removed when it is
// disabled or its object deactivated or destroyed; the other side of a contact then gets an Exit after
// the next step. Contact callbacks go to every awake component of the collider's object, and of its
// body's object when that is another one, disabled components included (so a handler can re-enable
// itself). A trigger collider reports OnTriggerEnter2D/Stay2D/Exit2D instead of collisions. As in Box2D,
// a pair needs a dynamic body on one side: kinematic or static colliders never meet each other, triggers
// included.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics2d.h"

class b2Body;
class b2Fixture;

namespace engine {

class PhysicsWorld;
class Rigidbody2D;
class Effector2D;

// Smallest full extent (metres) of any collider along any axis, after scaling.
constexpr float kMinColliderSize = 0.01f;

struct PhysicsMaterial2D {
    float friction = 0.4f;  // Coulomb coefficient, mixed between two colliders as sqrt(a * b)
    float bounciness = 0;   // restitution 0..1, mixed as the larger of the two
};

struct Bounds2D {
    Vec2 min, max;
    Vec2 center() const { return (min + max) * 0.5f; }
    Vec2 size() const { return max - min; }
    Vec2 extents() const { return (max - min) * 0.5f; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// Engine internal: collects a collider's shapes in its own local frame (before scale, offset included)
// and turns them into fixtures on its body. Defined in collider2d.cpp.
class ShapeBuilder;

class Collider2D : public Component {
public:
    Collider2D();
    ~Collider2D() override;

    Vec2 offset() const { return offset_; }  // in the object's local frame, metres before scale
    void SetOffset(Vec2 o);
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool on);
    // Marks the collider as the area of an Effector2D on the same object.
    bool usedByEffector() const { return usedByEffector_; }
    void SetUsedByEffector(bool on);
    PhysicsMaterial2D sharedMaterial() const { return material_; }
    void SetSharedMaterial(PhysicsMaterial2D m);
    float friction() const { return material_.friction; }
    float bounciness() const { return material_.bounciness; }
    // kg/m^2; only used by bodies with useAutoMass.
    float density() const { return density_; }
    void SetDensity(float d);

    // The body this collider feeds, or null when it is static (or not in the simulation).
    Rigidbody2D* attachedRigidbody() const { return rb_; }
    // World-space box around the shapes (zero size at the object's position when not simulated).
    Bounds2D bounds() const;
    bool OverlapPoint(Vec2 worldPoint) const;
    // True while this collider's contact with `other` touches (triggers: overlaps).
    bool IsTouching(const Collider2D* other) const;
    bool IsTouchingLayers(int32_t layerMask = kAllLayers) const;
    // True while the collider is in the simulation (enabled on an active object, fixtures made).
    bool simulated() const { return !fixtures_.empty(); }

    // Engine callbacks.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnLayerChanged() override;
    void OnParentChanged() override;

    // Engine internals.
    virtual void BuildShapes(ShapeBuilder& out) const = 0;
    void Attach();                     // finds its body and makes fixtures
    Rigidbody2D* FindBody() const;     // the nearest simulated body on this object or an ancestor
    void Detach();                     // removes fixtures (and its own static body)
    void Rebuild(bool keepContacts);   // remakes fixtures on the same body
    void Refilter();                   // the layer or the matrix changed
    bool SyncWithTransform();          // per step: follows moves and scale; true if rebuilt
    void ForgetFixture(b2Fixture* f);  // Box2D destroyed it with its body
    void WorldGone();                  // the world was destroyed under it
    uint32_t id() const { return id_; }
    PhysicsWorld* world() const { return world_; }
    b2Body* body() const { return body_; }
    const std::vector<b2Fixture*>& fixtures() const { return fixtures_; }
    bool ownsBody() const { return ownBody_; }
    bool rebuilding() const { return rebuilding_; }
    // The world step count when its shape was last remade keeping its contacts (a resize): Box2D's
    // contacts of the new fixtures exist only from the next world step on. -1 when never.
    int64_t reshapedAtStep() const { return reshapedAt_; }
    // The effector whose mask filters this collider's contacts instead of the layer matrix (or null).
    Effector2D* effector() const { return effector_; }
    void SetEffector(Effector2D* e);
    // Whether its object, or its body's object, carries a component other than the physics ones (which
    // never handle contacts). The components are classified again only when those objects' component
    // lists change (GameObject::componentsVersion).
    bool HasContactListeners();
    // Its object's layer as the contact filter reads it: taken when attached and on every layer change,
    // so the filter (asked for every overlapping pair of boxes in every step) need not reach the object.
    int filterLayer() const { return filterLayer_; }
    std::vector<uint32_t> ignored;  // ids of colliders this one ignores (Physics2D::IgnoreCollision)
    int index = -1;                 // slot in the world's list
    uint64_t stamp = 0;             // transform change stamp last seen

protected:
    // Shape value setters call this.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    struct Frame {  // the collider's frame in its body's frame
        Vec2 origin;
        float angle = 0;  // radians
        Vec2 scale{1, 1};
        bool operator==(const Frame&) const = default;
    };
    Frame ComputeFrame() const;
    void MakeFixtures();
    void DestroyFixtures();
    bool ChainChanged() const;
    Vec2 offset_;
    bool isTrigger_ = false;
    bool usedByEffector_ = false;
    bool rebuilding_ = false;
    int64_t reshapedAt_ = -1;
    bool ownBody_ = false;
    PhysicsMaterial2D material_;
    float density_ = 1;
    uint32_t id_;
    int filterLayer_ = 0;
    Frame frame_;
    PhysicsWorld* world_ = nullptr;
    Rigidbody2D* rb_ = nullptr;
    b2Body* body_ = nullptr;
    Effector2D* effector_ = nullptr;
    std::vector<b2Fixture*> fixtures_;
    std::vector<const Transform*> chain_;  // transforms from this one up to its body's (or the root)
    struct ListenerCache {
        const GameObject* go = nullptr;
        uint32_t version = 0;
        bool any = false;
    };
    ListenerCache listeners_[2];
};

class BoxCollider2D final : public Collider2D {
public:
    Vec2 size() const { return size_; }  // full width and height, metres before scale; (1, 1) by default
    void SetSize(Vec2 s);
    // Rounds the corners by this radius, growing the box by it on every side (metres before scale).
    float edgeRadius() const { return edgeRadius_; }
    void SetEdgeRadius(float r);
    void BuildShapes(ShapeBuilder& out) const override;

private:
    Vec2 size_{1, 1};
    float edgeRadius_ = 0;
};

class CircleCollider2D final : public Collider2D {
public:
    // Metres before scale; 0.5 by default. Scaled by the larger of the object's |x| and |y| scale.
    float radius() const { return radius_; }
    void SetRadius(float r);
    void BuildShapes(ShapeBuilder& out) const override;

private:
    float radius_ = 0.5f;
};

enum class CapsuleDirection2D { Vertical, Horizontal };

class CapsuleCollider2D final : public Collider2D {
public:
    // Full width and height including the round ends, metres before scale; (0.5, 1) by default. A
    // capsule shorter than it is wide along its direction is a circle.
    Vec2 size() const { return size_; }
    void SetSize(Vec2 s);
    CapsuleDirection2D direction() const { return direction_; }
    void SetDirection(CapsuleDirection2D d);
    void BuildShapes(ShapeBuilder& out) const override;

private:
    Vec2 size_{0.5f, 1};
    CapsuleDirection2D direction_ = CapsuleDirection2D::Vertical;
};

// One or more closed outlines (any winding, convex or not, without self-crossings), split into convex
// pieces for Box2D. A unit square by default.
class PolygonCollider2D final : public Collider2D {
public:
    PolygonCollider2D();
    const std::vector<Vec2>& points() const { return paths_[0]; }
    void SetPoints(std::vector<Vec2> pts) { SetPath(0, std::move(pts)); }
    int pathCount() const { return static_cast<int>(paths_.size()); }
    void SetPathCount(int n);  // at least 1
    const std::vector<Vec2>& GetPath(int i) const;
    void SetPath(int i, std::vector<Vec2> pts);  // out-of-range indices are logged and ignored
    // A regular polygon of `sides` (3 to 8) inscribed in a circle of diameter `scale` (metres).
    void CreatePrimitive(int sides, Vec2 scale = {1, 1});
    void BuildShapes(ShapeBuilder& out) const override;

private:
    std::vector<std::vector<Vec2>> paths_;
};

// An open line through its points (two-sided); ((-0.5, 0), (0.5, 0)) by default. Edges never overlap
// each other's area: contacts only. Fewer than two usable points give a short segment at the offset.
class EdgeCollider2D final : public Collider2D {
public:
    EdgeCollider2D();
    const std::vector<Vec2>& points() const { return points_; }
    void SetPoints(std::vector<Vec2> pts);
    int pointCount() const { return static_cast<int>(points_.size()); }
    int edgeCount() const { return points_.size() < 2 ? 0 : static_cast<int>(points_.size()) - 1; }
    float edgeRadius() const { return edgeRadius_; }  // thickness on each side, metres before scale
    void SetEdgeRadius(float r);
    void BuildShapes(ShapeBuilder& out) const override;

private:
    std::vector<Vec2> points_;
    float edgeRadius_ = 0;
};

}  // namespace engine
