/*
 * Holds the settings and layer matrix that physics worlds read, and spreads queries over the
 * loaded scenes. Names, gravity, iterations and query flags sit in one function-local object,
 * while the matrix is a static class member so the contact filter can read it directly. Setters
 * change the shared state first and then, where worlds hold derived state, push it to every
 * registered world: gravity is copied in, and layer changes refilter colliders. Queries run on
 * each loaded world in turn and merge the answers.
 */
#include "engine/physics/physics2d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {

struct Settings {
    std::array<std::string, kLayerCount> names;
    Vec2 gravity{0, -9.81f};
    int velocityIterations = 8;
    int positionIterations = 3;
    bool hitTriggers = true;
    bool startInColliders = true;
};

Settings Defaults() {
    Settings s;
    s.names[0] = "Default";
    s.names[1] = "TransparentFX";
    s.names[2] = "Ignore Raycast";
    s.names[4] = "Water";
    s.names[5] = "UI";
    return s;
}

// Built on first call, so the defaults are in place even when other static initialisers ask for
// settings.
Settings& S() {
    static Settings s = Defaults();
    return s;
}

// Used by the setters, which log a bad layer; the getters do their own range check and fail
// silently.
bool ValidLayer(int layer, const char* what) {
    if (layer >= 0 && layer < kLayerCount) return true;
    log::Error(std::string(what) + ": layer " + std::to_string(layer) + " is outside 0..31");
    return false;
}

// Visits worlds in LoadedScenes order, which decides which world wins in the single-result
// overlaps. With no current engine nothing is visited, so queries return empty results.
template <class F>
void ForEachLoadedWorld(F&& fn) {
    if (!Engine::HasCurrent()) return;
    for (Scene* s : Engine::Current().LoadedScenes())
        if (PhysicsWorld* w = s->FindSystem<PhysicsWorld>()) fn(*w);
}

}  // namespace

std::string Physics2D::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return "";
    return S().names[static_cast<size_t>(layer)];
}

int Physics2D::NameToLayer(const std::string& name) {
    // Unnamed layers store an empty string, so without this check an empty name would match the
    // first of them, layer 3 by default.
    if (name.empty()) return -1;
    // Names need not be unique: the lowest layer with a matching name wins.
    for (int i = 0; i < kLayerCount; ++i)
        if (S().names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

void Physics2D::SetLayerName(int layer, const std::string& name) {
    if (!ValidLayer(layer, "SetLayerName")) return;
    S().names[static_cast<size_t>(layer)] = name;
}

int32_t Physics2D::GetMask(std::initializer_list<std::string> names) {
    uint32_t mask = 0;
    for (const std::string& n : names) {
        int l = NameToLayer(n);
        if (l < 0) {
            log::Warn("GetMask: no layer named \"" + n + "\"");
            continue;
        }
        // The shift is unsigned because layer 31 uses the sign bit. With default names, "Default"
        // and "Water" give 1 | 16 = 17.
        mask |= 1u << l;
    }
    return static_cast<int32_t>(mask);
}

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a, "IgnoreLayerCollision") || !ValidLayer(b, "IgnoreLayerCollision")) return;
    auto& m = matrix_;
    // Both rows are kept from before the change, so a call that alters nothing can return without
    // refiltering any world.
    uint32_t rowA = m[static_cast<size_t>(a)], rowB = m[static_cast<size_t>(b)];
    if (ignore) {
        m[static_cast<size_t>(a)] &= ~(1u << b);
        m[static_cast<size_t>(b)] &= ~(1u << a);
    } else {
        m[static_cast<size_t>(a)] |= 1u << b;
        m[static_cast<size_t>(b)] |= 1u << a;
    }
    if (rowA == m[static_cast<size_t>(a)] && rowB == m[static_cast<size_t>(b)]) return;
    for (PhysicsWorld* w : PhysicsWorld::All()) w->RefilterLayers(a, b);
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) {
    // LayersCollide wraps its arguments to 0..31, so layer 32 would otherwise be answered as layer
    // 0. Out-of-range layers count as not ignored.
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return !LayersCollide(a, b);
}

int32_t Physics2D::GetLayerCollisionMask(int layer) {
    if (layer < 0 || layer >= kLayerCount) return 0;
    return static_cast<int32_t>(matrix_[static_cast<size_t>(layer)]);
}

void Physics2D::SetLayerCollisionMask(int layer, int32_t mask) {
    if (!ValidLayer(layer, "SetLayerCollisionMask")) return;
    // The matrix stays symmetric: the row and the column change together.
    for (int other = 0; other < kLayerCount; ++other) {
        // Every bit is applied, clear ones too: mask 1 on layer 3 leaves it colliding with layer 0
        // only and clears bit 3 in all other rows, its own included.
        bool on = (static_cast<uint32_t>(mask) >> other) & 1u;
        auto& m = matrix_;
        if (on) {
            m[static_cast<size_t>(layer)] |= 1u << other;
            m[static_cast<size_t>(other)] |= 1u << layer;
        } else {
            m[static_cast<size_t>(layer)] &= ~(1u << other);
            m[static_cast<size_t>(other)] &= ~(1u << layer);
        }
    }
    // Any of the 32 pairs may have changed, so negative layers ask each world to refilter all its
    // colliders.
    for (PhysicsWorld* w : PhysicsWorld::All()) w->RefilterLayers(-1, -1);
}

// Each collider stores the other's id. Both lists must be written, because the contact filter
// searches only the list of whichever collider comes first, and GetIgnoreCollision only that of
// its first argument.
void Physics2D::IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore) {
    if (!a || !b || a == b || a->IsDestroyed() || b->IsDestroyed()) return;
    auto set = [&](Collider2D* x, Collider2D* y) {
        auto& v = x->ignored;
        auto it = std::find(v.begin(), v.end(), y->id());
        // An id is added only when absent, so repeated calls leave one entry and a single erase is
        // enough to undo them.
        if (ignore && it == v.end()) v.push_back(y->id());
        if (!ignore && it != v.end()) v.erase(it);
    };
    set(a, b);
    set(b, a);
    // Refiltering waits until both lists are updated, so the filter cannot see a half-made change.
    a->Refilter();
    b->Refilter();
}

bool Physics2D::GetIgnoreCollision(const Collider2D* a, const Collider2D* b) {
    if (!a || !b) return false;
    return std::find(a->ignored.begin(), a->ignored.end(), b->id()) != a->ignored.end();
}

Vec2 Physics2D::gravity() {
    return S().gravity;
}
void Physics2D::SetGravity(Vec2 g) {
    if (!IsFinite(g)) {
        log::Error("SetGravity: gravity must be finite");
        return;
    }
    S().gravity = g;
    // Existing worlds hold their own copy of gravity and must be told; a new world reads the
    // setting in its constructor.
    for (PhysicsWorld* w : PhysicsWorld::All()) w->SetGravity(g);
}
int Physics2D::velocityIterations() {
    return S().velocityIterations;
}
int Physics2D::positionIterations() {
    return S().positionIterations;
}
void Physics2D::SetIterations(int velocity, int position) {
    // Worlds read these at each step, so nothing is pushed. Values are clamped: 0 becomes 1 and
    // 250 becomes 100.
    S().velocityIterations = std::clamp(velocity, 1, 100);
    S().positionIterations = std::clamp(position, 1, 100);
}
bool Physics2D::queriesHitTriggers() {
    return S().hitTriggers;
}
void Physics2D::SetQueriesHitTriggers(bool on) {
    S().hitTriggers = on;
}
bool Physics2D::queriesStartInColliders() {
    return S().startInColliders;
}
void Physics2D::SetQueriesStartInColliders(bool on) {
    S().startInColliders = on;
}

// Gravity and the matrix are pushed to the worlds; the iterations and query flags are read when
// used. Pairs set through IgnoreCollision live on the colliders and are kept.
void Physics2D::ResetSettings() {
    S() = Defaults();
    matrix_ = DefaultMatrix();
    for (PhysicsWorld* w : PhysicsWorld::All()) {
        w->SetGravity(S().gravity);
        w->RefilterLayers(-1, -1);
    }
}

// ---- Queries over the loaded scenes ----

Collider2D* Physics2D::OverlapPoint(Vec2 point, int32_t mask) {
    Collider2D* hit = nullptr;
    ForEachLoadedWorld([&](PhysicsWorld& w) {
        // The walk cannot stop early, so this test skips the query in later worlds once one has
        // answered.
        if (!hit) hit = w.OverlapPoint(point, mask);
    });
    return hit;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 point, int32_t mask) {
    std::vector<Collider2D*> out;
    ForEachLoadedWorld([&](PhysicsWorld& w) { w.OverlapPointAll(point, mask, out); });
    return out;
}

Collider2D* Physics2D::OverlapCircle(Vec2 point, float radius, int32_t mask) {
    Collider2D* hit = nullptr;
    ForEachLoadedWorld([&](PhysicsWorld& w) {
        if (!hit) hit = w.OverlapCircle(point, radius, mask);
    });
    return hit;
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 point, float radius, int32_t mask) {
    std::vector<Collider2D*> out;
    ForEachLoadedWorld([&](PhysicsWorld& w) { w.OverlapCircleAll(point, radius, mask, out); });
    return out;
}

Collider2D* Physics2D::OverlapBox(Vec2 point, Vec2 size, float angle, int32_t mask) {
    Collider2D* hit = nullptr;
    ForEachLoadedWorld([&](PhysicsWorld& w) {
        if (!hit) hit = w.OverlapBox(point, size, angle, mask);
    });
    return hit;
}

std::vector<Collider2D*> Physics2D::OverlapBoxAll(Vec2 point, Vec2 size, float angle, int32_t mask) {
    std::vector<Collider2D*> out;
    ForEachLoadedWorld([&](PhysicsWorld& w) { w.OverlapBoxAll(point, size, angle, mask, out); });
    return out;
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, int32_t mask) {
    RaycastHit2D best;
    ForEachLoadedWorld([&](PhysicsWorld& w) {
        RaycastHit2D h = w.Raycast(origin, direction, distance, mask);
        // World distances are comparable because each world normalises the direction. The strict
        // comparison keeps the earlier world's hit on a tie.
        if (h && (!best || h.distance < best.distance)) best = h;
    });
    return best;
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance, int32_t mask) {
    std::vector<RaycastHit2D> out;
    ForEachLoadedWorld([&](PhysicsWorld& w) { w.RaycastAll(origin, direction, distance, mask, out); });
    // Each world appends its own sorted run, so the joined list needs sorting again: runs 2, 7 and
    // 4 become 2, 4, 7. Being stable, the sort keeps equal distances in world order.
    std::stable_sort(out.begin(), out.end(),
                     [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.distance < b.distance; });
    return out;
}

RaycastHit2D Physics2D::Linecast(Vec2 start, Vec2 end, int32_t mask) {
    Vec2 d = end - start;
    float len = d.Magnitude();
    // A zero direction would be rejected by the world's ray cast, so a unit one stands in; with
    // length 0 only the start-inside test can hit, and only while queriesStartInColliders is on.
    if (!(len > 0)) return Raycast(start, Vec2{1, 0}, 0, mask);  // only a collider the point is inside
    return Raycast(start, d, len, mask);
}

}  // namespace engine
