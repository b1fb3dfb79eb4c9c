#pragma once
// Project-wide physics settings and queries: 32 named layers, the 32x32 layer collision matrix, pairs of
// colliders that ignore each other, and overlap and ray queries on the loaded scenes' worlds.
//
// Units: metres, seconds, kilograms; angles that game code reads are degrees. Queries look at the active
// scene's world, then the persistent scene's (objects kept across loads). Results list colliders that are
// enabled on active objects; a collider of a destroyed object is never returned.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class GameObject;
class Transform;

constexpr int kLayerCount = 32;
// Layer masks are bit sets over layers: bit n set = layer n included.
constexpr int32_t kAllLayers = -1;
// Queries skip the "Ignore Raycast" layer (2) unless a mask names it.
constexpr int32_t kDefaultRaycastLayers = ~(1 << 2);

// One point of a contact, as seen from the object receiving the callback.
struct ContactPoint2D {
    Vec2 point;                             // world position of the contact, metres
    Vec2 normal;                            // unit normal pointing from the other collider towards this one
    float separation = 0;                   // negative when the shapes overlap, metres
    Vec2 relativeVelocity;                  // velocity of the other body minus this body's, at the point, m/s
    Collider2D* collider = nullptr;         // the other collider
    Collider2D* otherCollider = nullptr;    // this side's collider
    Rigidbody2D* rigidbody = nullptr;       // the other collider's body (null for a static collider)
    Rigidbody2D* otherRigidbody = nullptr;  // this side's body (null when static)
};

// What OnCollisionEnter2D/Stay2D/Exit2D receive. Every pointer is valid for the duration of the callback
// (the engine never reports a destroyed collider). Enter carries the points and the relative velocity taken
// when the contact began, before the solver separated the bodies; Stay carries the current points; Exit
// carries no points.
struct Collision2D {
    Collider2D* collider = nullptr;         // the other collider
    Collider2D* otherCollider = nullptr;    // this side's collider
    Rigidbody2D* rigidbody = nullptr;       // the other collider's body, null when it is static
    Rigidbody2D* otherRigidbody = nullptr;  // this side's body
    // The other object: the one carrying the other body when there is one, else the other collider's.
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    Vec2 relativeVelocity;  // the other body's velocity minus this one's at the first point, m/s
    int contactCount = 0;   // 0 to 2
    std::array<ContactPoint2D, 2> contacts{};
    const ContactPoint2D& GetContact(int i) const {
        return contacts[static_cast<size_t>(i < 0 ? 0 : (i > 1 ? 1 : i))];
    }
};

// The result of a ray cast; reads false when nothing was hit.
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    Transform* transform = nullptr;
    Vec2 point;          // world position of the hit, metres
    Vec2 normal;         // surface normal at the hit, unit length
    float distance = 0;  // metres from the origin along the ray
    float fraction = 0;  // distance as a share of the ray's length
    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
public:
    // ---- Layers ----
    // Defaults: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI"; the rest unnamed ("").
    static std::string LayerToName(int layer);                     // "" for an unnamed or out-of-range layer
    static int NameToLayer(const std::string& name);               // -1 when no layer has that name
    static void SetLayerName(int layer, const std::string& name);  // out-of-range layers are logged, ignored
    // The mask of the named layers; unknown names are logged and add nothing.
    static int32_t GetMask(std::initializer_list<std::string> names);

    // ---- Collision matrix (every pair collides by default) ----
    // Takes effect at once: contacts between the two layers end (Exit is reported after the next step) or
    // may begin again from the next step.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    // Bit n set = `layer` collides with layer n.
    static int32_t GetLayerCollisionMask(int layer);
    static void SetLayerCollisionMask(int layer, int32_t mask);

    // Two particular colliders ignore each other (or stop doing so); kept while both exist.
    static void IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider2D* a, const Collider2D* b);

    // ---- World settings ----
    // Gravity of worlds created from now on, and of the worlds of the loaded scenes (m/s^2).
    static Vec2 gravity();
    static void SetGravity(Vec2 g);
    // Solver iterations of every world (Box2D's velocity and position iterations; 8 and 3 by default).
    static int velocityIterations();
    static int positionIterations();
    static void SetIterations(int velocity, int position);
    // Whether queries report trigger colliders (true by default).
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool on);
    // Whether a ray starting inside a collider reports it at distance 0 (true by default).
    static bool queriesStartInColliders();
    static void SetQueriesStartInColliders(bool on);

    // Back to the defaults above (names, matrix, gravity, iterations, query flags). For tests and start-up.
    static void ResetSettings();

    // ---- Queries (see the header comment for which worlds they read) ----
    static Collider2D* OverlapPoint(Vec2 point, int32_t layerMask = kDefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapPointAll(Vec2 point, int32_t layerMask = kDefaultRaycastLayers);
    static Collider2D* OverlapCircle(Vec2 point, float radius, int32_t layerMask = kDefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapCircleAll(Vec2 point, float radius,
                                                     int32_t layerMask = kDefaultRaycastLayers);
    // A box of full `size` (metres) centred on `point`, turned by `angle` degrees.
    static Collider2D* OverlapBox(Vec2 point, Vec2 size, float angle,
                                  int32_t layerMask = kDefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapBoxAll(Vec2 point, Vec2 size, float angle,
                                                  int32_t layerMask = kDefaultRaycastLayers);
    // The closest hit along `direction` (need not be unit length; a zero direction hits nothing) within
    // `distance` metres (infinite distances are capped at 100 km).
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = 1e30f,
                                int32_t layerMask = kDefaultRaycastLayers);
    // Every hit, nearest first.
    static std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance = 1e30f,
                                                int32_t layerMask = kDefaultRaycastLayers);
    static RaycastHit2D Linecast(Vec2 start, Vec2 end, int32_t layerMask = kDefaultRaycastLayers);

    // Engine internals: the filter's view of the settings (asked for every pair of overlapping boxes in
    // every step, so read straight from the matrix).
    static bool LayersCollide(int layerA, int layerB) {
        return (matrix_[static_cast<size_t>(layerA & 31)] >> (layerB & 31)) & 1u;
    }

private:
    static std::array<uint32_t, kLayerCount> DefaultMatrix() {
        std::array<uint32_t, kLayerCount> m;
        m.fill(0xFFFFFFFFu);
        return m;
    }
    static inline std::array<uint32_t, kLayerCount> matrix_ =
        DefaultMatrix();  // bit b of row a: a and b collide
};

// Unity-style spellings for the layer helpers.
struct LayerMask {
    static int32_t GetMask(std::initializer_list<std::string> names) { return Physics2D::GetMask(names); }
    static int NameToLayer(const std::string& name) { return Physics2D::NameToLayer(name); }
    static std::string LayerToName(int layer) { return Physics2D::LayerToName(layer); }
};

}  // namespace engine
