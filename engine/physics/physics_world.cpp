#include "engine/physics/physics_world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/effector2d.h"
#include "engine/physics/joint2d.h"
#include "engine/physics/rigidbody2d.h"

namespace engine {

namespace {

std::vector<PhysicsWorld*>& Worlds() {
    static std::vector<PhysicsWorld*> all;
    return all;
}

inline Collider2D* ColliderOf(const b2Fixture* f) {
    // Box2D offers the user data only on a mutable fixture; reading it changes nothing.
    b2Fixture* m = const_cast<b2Fixture*>(f);
    return reinterpret_cast<Collider2D*>(m->GetUserData().pointer);
}
inline Vec2 V(b2Vec2 v) {
    return {v.x, v.y};
}
inline b2Vec2 B(Vec2 v) {
    return {v.x, v.y};
}

inline uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}

// Joint user data: a Joint2D, or (low bit set) a body's constraint joint.
inline void ForgetJointOwner(b2Joint* j) {
    uintptr_t p = j->GetUserData().pointer;
    if (!p) return;
    if (p & 1u)
        reinterpret_cast<Rigidbody2D*>(p & ~uintptr_t(1))->ForgetJoint(j);
    else
        reinterpret_cast<Joint2D*>(p)->ForgetJoint();
}

bool Receives(const Collider2D& c) {
    return !c.IsDestroyed() && c.gameObject().activeInHierarchy();
}

}  // namespace

// ---- Contact bookkeeping ----
//
// Contacts are tracked per pair of colliders (a collider may have several fixtures, an edge collider one
// per segment). Box2D's callbacks only count touching contacts up and down and take a snapshot when a pair
// starts touching; the step's delivery compares each pair with what was last reported.
struct PhysicsWorld::Impl final : b2ContactListener, b2ContactFilter, b2DestructionListener {
    struct Pair {
        Collider2D* a = nullptr;  // lower id
        Collider2D* b = nullptr;
        Handle<Collider2D> ha, hb;  // null once destroyed: then nothing is reported
        uint64_t key = 0;
        int touching = 0;       // Box2D contacts of the pair now touching
        bool reported = false;  // touching at the last delivery
        bool broken = false;    // a real end since the last delivery (not a rebuild)
        bool trigger = false;
        b2Contact* live = nullptr;  // one touching contact, for Stay points
        // Whether either side has a component to tell, as of these epochs (see Listens).
        uint64_t listenStructure = ~0ull;
        uint64_t listenAttach = ~0ull;
        bool listens = false;
        // Taken when the pair began touching.
        int pointCount = 0;
        Vec2 points[2];
        float separations[2] = {0, 0};
        Vec2 normal;  // from a towards b
        Vec2 velA, velB;
    };

    explicit Impl(PhysicsWorld& w) : world(w) {}
    PhysicsWorld& world;
    std::vector<Pair> pairs;
    // Open-addressing index: key -> slot + 1 (0 = empty). Capacity is a power of two, at least twice
    // the number of pairs.
    std::vector<uint64_t> keys;
    std::vector<uint32_t> slots;
    bool needFindContacts = false;
    bool delivering = false;
    size_t idle = 0;  // pairs touching no more (touching == 0): only then may Compact drop any
    // Contacts that began or ended since the last delivery walked the pairs. When none did and that walk
    // found nobody to tell (and nothing that decides whom to tell changed), a walk would change nothing.
    uint64_t events = 1;
    bool quiet = false;
    uint64_t quietStructure = 0, quietAttach = 0;

    size_t Mask() const { return keys.size() - 1; }
    static size_t Hash(uint64_t k) {
        k ^= k >> 33;
        k *= 0xff51afd7ed558ccdull;
        k ^= k >> 33;
        return static_cast<size_t>(k);
    }
    void Reindex() {
        size_t cap = 64;
        while (cap < pairs.size() * 2 + 2) cap <<= 1;
        if (keys.size() != cap) {
            keys.assign(cap, 0);
            slots.assign(cap, 0);
        } else {
            std::fill(slots.begin(), slots.end(), 0u);
        }
        for (size_t i = 0; i < pairs.size(); ++i) Insert(pairs[i].key, static_cast<uint32_t>(i));
    }
    void Insert(uint64_t key, uint32_t index) {
        size_t h = Hash(key) & Mask();
        while (slots[h] != 0) h = (h + 1) & Mask();
        keys[h] = key;
        slots[h] = index + 1;
    }
    Pair* Find(uint64_t key) {
        if (keys.empty()) return nullptr;
        size_t h = Hash(key) & Mask();
        while (slots[h] != 0) {
            if (keys[h] == key) return &pairs[slots[h] - 1];
            h = (h + 1) & Mask();
        }
        return nullptr;
    }
    const Pair* Find(uint64_t key) const { return const_cast<Impl*>(this)->Find(key); }
    Pair& Add(Collider2D* a, Collider2D* b, uint64_t key) {
        if (a->id() > b->id()) std::swap(a, b);
        Pair p;
        p.a = a;
        p.b = b;
        p.ha = a;
        p.hb = b;
        p.key = key;
        pairs.push_back(std::move(p));
        if (keys.empty() || pairs.size() * 2 + 2 > keys.size())
            Reindex();
        else
            Insert(key, static_cast<uint32_t>(pairs.size() - 1));
        return pairs.back();
    }

    // b2ContactFilter: our 32-layer matrix, effector masks and ignored pairs instead of Box2D's 16 bits.
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        const Collider2D* a = ColliderOf(fa);
        const Collider2D* b = ColliderOf(fb);
        if (!a || !b) return true;
        int la = a->filterLayer(), lb = b->filterLayer();
        const Effector2D* ea = a->effector();
        const Effector2D* eb = b->effector();
        if (ea || eb) {
            if (ea && !ea->Affects(lb)) return false;
            if (eb && !eb->Affects(la)) return false;
        } else if (!Physics2D::LayersCollide(la, lb)) {
            return false;
        }
        if (!a->ignored.empty() &&
            std::find(a->ignored.begin(), a->ignored.end(), b->id()) != a->ignored.end())
            return false;
        return true;
    }

    void BeginContact(b2Contact* c) override {
        Collider2D* ca = ColliderOf(c->GetFixtureA());
        Collider2D* cb = ColliderOf(c->GetFixtureB());
        if (!ca || !cb) return;
        uint64_t key = PairKey(ca->id(), cb->id());
        ++events;
        Pair* p = Find(key);
        if (!p)
            p = &Add(ca, cb, key);
        else if (p->touching == 0)
            --idle;
        if (++p->touching == 1 || !p->live) p->live = c;
        if (p->touching != 1) return;
        // Snapshot at the moment of touching: points and the velocities before the solver acts.
        p->trigger = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
        bool flip = ca != p->a;  // Box2D's normal points from fixture A to B
        b2Body* bodyA = p->a->body();
        b2Body* bodyB = p->b->body();
        p->pointCount = 0;
        Vec2 at = V(bodyA->GetWorldCenter());
        if (!p->trigger) {
            b2WorldManifold wm;
            c->GetWorldManifold(&wm);
            int n = std::clamp(c->GetManifold()->pointCount, 0, 2);
            p->pointCount = n;
            for (int i = 0; i < n; ++i) {
                p->points[i] = V(wm.points[i]);
                p->separations[i] = wm.separations[i];
            }
            p->normal = flip ? -V(wm.normal) : V(wm.normal);
            if (n > 0) at = p->points[0];
        }
        p->velA = V(bodyA->GetLinearVelocityFromWorldPoint(B(at)));
        p->velB = V(bodyB->GetLinearVelocityFromWorldPoint(B(at)));
    }

    void EndContact(b2Contact* c) override {
        Collider2D* ca = ColliderOf(c->GetFixtureA());
        Collider2D* cb = ColliderOf(c->GetFixtureB());
        if (!ca || !cb) return;
        Pair* p = Find(PairKey(ca->id(), cb->id()));
        if (!p || p->touching == 0) return;
        ++events;
        if (p->live == c) p->live = nullptr;
        if (--p->touching == 0) {
            ++idle;
            p->live = nullptr;
            // A shape rebuilt for a scale change keeps its contacts: if it touches again in the next
            // step the pair simply stays.
            if (!ca->rebuilding() && !cb->rebuilding()) p->broken = true;
        }
    }

    // Box2D destroys a body's joints and fixtures with it; forget them so no pointer dangles.
    void SayGoodbye(b2Joint* j) override { ForgetJointOwner(j); }
    void SayGoodbye(b2Fixture* f) override {
        if (Collider2D* c = ColliderOf(f)) c->ForgetFixture(f);
    }

    b2Contact* FindLive(Pair& p) {
        if (p.live) return p.live;
        b2Body* body = p.a->body();
        if (!body) return nullptr;
        for (b2ContactEdge* ce = body->GetContactList(); ce; ce = ce->next) {
            b2Contact* c = ce->contact;
            if (!c->IsTouching()) continue;
            Collider2D* x = ColliderOf(c->GetFixtureA());
            Collider2D* y = ColliderOf(c->GetFixtureB());
            if ((x == p.a && y == p.b) || (x == p.b && y == p.a)) return p.live = c;
        }
        return nullptr;
    }

    // Builds the event as seen from `self` (true: side a).
    static void Fill(Collision2D& out, const Pair& p, bool sideA, bool withPoints, const Vec2* pts,
                     const float* seps, int n, Vec2 normalAB, Vec2 velA, Vec2 velB) {
        Collider2D* self = sideA ? p.a : p.b;
        Collider2D* other = sideA ? p.b : p.a;
        out.collider = other;
        out.otherCollider = self;
        out.rigidbody = other->attachedRigidbody();
        out.otherRigidbody = self->attachedRigidbody();
        out.gameObject = out.rigidbody ? &out.rigidbody->gameObject() : &other->gameObject();
        out.transform = &out.gameObject->transform();
        Vec2 rel = sideA ? velB - velA : velA - velB;
        out.relativeVelocity = rel;
        out.contactCount = withPoints ? n : 0;
        Vec2 normal = sideA ? -normalAB : normalAB;  // from the other towards this side
        for (int i = 0; i < out.contactCount; ++i) {
            ContactPoint2D& cp = out.contacts[static_cast<size_t>(i)];
            cp.point = pts[i];
            cp.normal = normal;
            cp.separation = seps[i];
            cp.relativeVelocity = rel;
            cp.collider = out.collider;
            cp.otherCollider = out.otherCollider;
            cp.rigidbody = out.rigidbody;
            cp.otherRigidbody = out.otherRigidbody;
        }
    }

    enum class Kind { Enter, Stay, Exit };

    // Calls every awake component on the side's object, and on its body's object when that is another,
    // except those known to lack the callback (`lacks`: a Component::kNo... flag).
    template <class F>
    static void ForReceivers(Collider2D& self, uint8_t lacks, F&& fn) {
        GameObject* objs[2] = {&self.gameObject(), nullptr};
        if (Rigidbody2D* rb = self.attachedRigidbody())
            if (&rb->gameObject() != objs[0]) objs[1] = &rb->gameObject();
        for (GameObject* go : objs) {
            if (!go || go->IsDestroyed() || !go->activeInHierarchy()) continue;
            const auto& comps = go->components();
            for (size_t i = 0; i < comps.size(); ++i) {
                Component* c = comps[i].get();
                if (c->IsDestroyed() || !c->awoken_ || (c->noContact_ & lacks)) continue;
                fn(*c);
                if (go->IsDestroyed() || !go->activeInHierarchy()) break;
            }
        }
    }
    // Whether ForReceivers(self, lacks, ...) would call anyone, as things stand.
    static bool AnyReceiver(Collider2D& self, uint8_t lacks) {
        bool any = false;
        if (!Receives(self) || !self.HasContactListeners()) return false;
        ForReceivers(self, lacks, [&](Component&) { any = true; });
        return any;
    }
    static uint8_t Lacks(bool trigger, Kind kind) {
        switch (kind) {
            case Kind::Enter:
                return trigger ? Component::kNoTriggerEnter : Component::kNoCollisionEnter;
            case Kind::Stay:
                return trigger ? Component::kNoTriggerStay : Component::kNoCollisionStay;
            case Kind::Exit:
                break;
        }
        return trigger ? Component::kNoTriggerExit : Component::kNoCollisionExit;
    }

    void DeliverOne(size_t i, Kind kind) {
        // The pair's data once, seen from side a; each side gets its own view of it.
        Vec2 pts[2];
        float seps[2] = {0, 0};
        int n = 0;
        Vec2 normal, va, vb;
        {
            Pair& p = pairs[i];
            b2Body* ba = p.a->body();
            b2Body* bb = p.b->body();
            if (kind == Kind::Enter) {
                n = p.pointCount;
                for (int k = 0; k < n; ++k) {
                    pts[k] = p.points[k];
                    seps[k] = p.separations[k];
                }
                normal = p.normal;
                va = p.velA;
                vb = p.velB;
            } else if (kind == Kind::Stay) {
                Vec2 at = ba ? V(ba->GetWorldCenter()) : Vec2{};
                // The live contact is looked up as always (it is kept for later steps); its points and
                // velocities only when someone on either side handles a Stay.
                b2Contact* live = p.trigger ? nullptr : FindLive(p);
                const uint8_t lacks = Lacks(p.trigger, kind);
                if (!AnyReceiver(*p.a, lacks) && !AnyReceiver(*p.b, lacks)) return;
                if (b2Contact* c = live) {
                    b2WorldManifold wm;
                    c->GetWorldManifold(&wm);
                    n = std::clamp(c->GetManifold()->pointCount, 0, 2);
                    for (int k = 0; k < n; ++k) {
                        pts[k] = V(wm.points[k]);
                        seps[k] = wm.separations[k];
                    }
                    normal = ColliderOf(c->GetFixtureA()) == p.a ? V(wm.normal) : -V(wm.normal);
                    if (n > 0) at = pts[0];
                }
                va = ba ? V(ba->GetLinearVelocityFromWorldPoint(B(at))) : Vec2{};
                vb = bb ? V(bb->GetLinearVelocityFromWorldPoint(B(at))) : Vec2{};
            } else {
                va = ba ? V(ba->GetLinearVelocity()) : Vec2{};
                vb = bb ? V(bb->GetLinearVelocity()) : Vec2{};
            }
        }
        for (int side = 0; side < 2; ++side) {
            Pair& p = pairs[i];                      // re-read after the first side's handlers
            if (!p.ha.Get() || !p.hb.Get()) return;  // never name a destroyed collider
            Collider2D& self = side == 0 ? *p.a : *p.b;
            Collider2D& other = side == 0 ? *p.b : *p.a;
            if (!Receives(self) || !self.HasContactListeners()) continue;
            Handle<Collider2D> otherHandle(&other);
            const uint8_t lacks = Lacks(p.trigger, kind);
            if (p.trigger) {
                ForReceivers(self, lacks, [&](Component& c) {
                    if (!otherHandle) return;  // destroyed by an earlier handler: stop naming it
                    if (kind == Kind::Enter)
                        c.OnTriggerEnter2D(other);
                    else if (kind == Kind::Stay)
                        c.OnTriggerStay2D(other);
                    else
                        c.OnTriggerExit2D(other);
                });
                continue;
            }
            Collision2D col;
            Fill(col, p, side == 0, kind != Kind::Exit, pts, seps, n, normal, va, vb);
            ForReceivers(self, lacks, [&](Component& c) {
                if (!otherHandle) return;
                if (kind == Kind::Enter)
                    c.OnCollisionEnter2D(col);
                else if (kind == Kind::Stay)
                    c.OnCollisionStay2D(col);
                else
                    c.OnCollisionExit2D(col);
            });
        }
    }

    // Whether either side of a pair whose colliders both live has a component to tell. Kept in the pair
    // while no object or component was made, destroyed or (de)activated and no collider joined or left the
    // world: then neither side's components, nor its body, nor whether it lives, can have changed.
    bool CachedListens(const Pair& p) const {
        return p.listenStructure == Structure::epoch() && p.listenAttach == world.attachEpoch_;
    }
    bool Listens(Pair& p) {
        p.listenStructure = Structure::epoch();
        p.listenAttach = world.attachEpoch_;
        p.listens = p.a->HasContactListeners() || p.b->HasContactListeners();
        return p.listens;
    }

    void Deliver() {
        if (quiet && events == 0 && idle == 0 && quietStructure == Structure::epoch() &&
            quietAttach == world.attachEpoch_)
            return;
        events = 0;
        bool told = false;
        delivering = true;
        size_t n = pairs.size();
        for (size_t i = 0; i < n && i < pairs.size(); ++i) {
            Pair& p = pairs[i];
            bool now = p.touching > 0;
            bool wasOn = p.reported;
            bool broken = p.broken;
            // Record what is reported before any handler runs: handlers may end contacts, which then
            // shows at the next delivery.
            p.reported = now;
            p.broken = false;
            // Objects carrying only physics components have nobody to tell; a destroyed collider is never
            // named. A flag still cached was taken while both colliders lived, and both still do.
            if (CachedListens(p)) {
                if (!p.listens) continue;
            } else {
                if (!p.ha.Get() || !p.hb.Get()) continue;
                if (!Listens(p)) continue;
            }
            told = true;
            if (wasOn && (broken || !now)) DeliverOne(i, Kind::Exit);
            if (now && (!wasOn || broken))
                DeliverOne(i, Kind::Enter);
            else if (now && wasOn)
                DeliverOne(i, Kind::Stay);
        }
        delivering = false;
        quiet = !told;
        quietStructure = Structure::epoch();
        quietAttach = world.attachEpoch_;
        Compact();
    }

    // Drops pairs that touch no more and have nothing left to report.
    void Compact() {
        if (idle == 0) return;  // every pair still touches
        size_t before = pairs.size();
        std::erase_if(pairs, [](const Pair& p) {
            if (p.touching > 0) return false;
            if (!p.ha.Get() || !p.hb.Get()) return true;
            return !p.reported && !p.broken;
        });
        idle = static_cast<size_t>(
            std::count_if(pairs.begin(), pairs.end(), [](const Pair& p) { return p.touching == 0; }));
        if (pairs.size() != before) Reindex();
    }
};

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene) {
    Vec2 g = Physics2D::gravity();
    world_ = std::make_unique<b2World>(b2Vec2(g.x, g.y));
    impl_ = std::make_unique<Impl>(*this);
    world_->SetContactListener(impl_.get());
    world_->SetContactFilter(impl_.get());
    world_->SetDestructionListener(impl_.get());
    b2BodyDef def;
    def.type = b2_staticBody;
    ground_ = world_->CreateBody(&def);
    Worlds().push_back(this);
    bodies_.reserve(64);
    colliders_.reserve(64);
}

PhysicsWorld::~PhysicsWorld() {
    std::erase(Worlds(), this);
    // Components that outlive the world (their object moved to another scene) forget its Box2D objects;
    // those still wanted are remade in their own scene's world.
    std::vector<Rigidbody2D*> rbs = bodies_;
    std::vector<Collider2D*> cols = colliders_;
    std::vector<Joint2D*> joints = joints_;
    std::vector<Effector2D*> effs = effectors_;
    for (Joint2D* j : joints) j->WorldGone();
    for (Effector2D* e : effs) e->WorldGone();
    for (Collider2D* c : cols) c->WorldGone();
    for (Rigidbody2D* r : rbs) r->WorldGone();
    world_->SetDestructionListener(nullptr);
    world_->SetContactListener(nullptr);
    world_->SetContactFilter(nullptr);
    impl_->pairs.clear();
    impl_->idle = 0;
    world_.reset();
    auto elsewhere = [this](Component* c) {
        return !c->IsDestroyed() && c->isActiveAndEnabled() && &c->gameObject().scene() != &scene_;
    };
    for (Rigidbody2D* r : rbs)
        if (elsewhere(r)) r->CreateBody();
    for (Collider2D* c : cols)
        if (elsewhere(c) && !c->world()) c->Attach();
    for (Effector2D* e : effs)
        if (elsewhere(e)) e->OnEnable();
    for (Joint2D* j : joints)
        if (elsewhere(j)) j->OnEnable();
}

const std::vector<PhysicsWorld*>& PhysicsWorld::All() {
    return Worlds();
}

PhysicsWorld& PhysicsWorld::For(GameObject& go) {
    return go.scene().System<PhysicsWorld>();
}

Vec2 PhysicsWorld::gravity() const {
    return V(world_->GetGravity());
}
void PhysicsWorld::SetGravity(Vec2 g) {
    if (!IsFinite(g)) return;
    world_->SetGravity(B(g));
}
bool PhysicsWorld::locked() const {
    return world_->IsLocked();
}

void PhysicsWorld::Register(Rigidbody2D* rb) {
    rb->step.index = static_cast<int>(bodies_.size());
    bodies_.push_back(rb);
    orderDirty_ = true;
    syncNeeded_ = true;
}
void PhysicsWorld::Unregister(Rigidbody2D* rb) {
    syncNeeded_ = true;
    int i = rb->step.index;
    if (i < 0 || i >= static_cast<int>(bodies_.size()) || bodies_[static_cast<size_t>(i)] != rb) return;
    bodies_.erase(bodies_.begin() + i);  // keeps parent-first order
    for (size_t k = static_cast<size_t>(i); k < bodies_.size(); ++k)
        bodies_[k]->step.index = static_cast<int>(k);
    rb->step.index = -1;
}
template <class T>
static void SwapRemove(std::vector<T*>& v, T* x) {
    int i = x->index;
    if (i < 0 || i >= static_cast<int>(v.size()) || v[static_cast<size_t>(i)] != x) return;
    v[static_cast<size_t>(i)] = v.back();
    v[static_cast<size_t>(i)]->index = i;
    v.pop_back();
    x->index = -1;
}
template <class T>
static void Append(std::vector<T*>& v, T* x) {
    x->index = static_cast<int>(v.size());
    v.push_back(x);
}
void PhysicsWorld::Register(Collider2D* c) {
    Append(colliders_, c);
    syncNeeded_ = true;
    ++attachEpoch_;
}
void PhysicsWorld::Unregister(Collider2D* c) {
    SwapRemove(colliders_, c);
    syncNeeded_ = true;
    ++attachEpoch_;
}
void PhysicsWorld::Register(Joint2D* j) {
    Append(joints_, j);
    jointsPending_ = true;
}
void PhysicsWorld::Unregister(Joint2D* j) {
    SwapRemove(joints_, j);
}
void PhysicsWorld::Register(Effector2D* e) {
    Append(effectors_, e);
}
void PhysicsWorld::Unregister(Effector2D* e) {
    SwapRemove(effectors_, e);
}

void PhysicsWorld::RefilterLayers(int layerA, int layerB) {
    for (Collider2D* c : colliders_) {
        int l = c->gameObject().layer();
        if (layerA < 0 || layerB < 0 || l == layerA || l == layerB || c->effector()) c->Refilter();
    }
}

bool PhysicsWorld::PairTouching(const Collider2D* a, const Collider2D* b) const {
    if (!a || !b) return false;
    const Impl::Pair* p = impl_->Find(PairKey(a->id(), b->id()));
    return p && p->touching > 0;
}

float PhysicsWorld::NextVariation(float amplitude) {
    if (!(amplitude > 0)) return 0;
    // xorshift64*: the world's own sequence, so effector noise repeats run to run.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    uint64_t r = rng_ * 0x2545F4914F6CDD1Dull;
    float u = static_cast<float>(r >> 40) / static_cast<float>(1ull << 24);  // [0, 1)
    return (u * 2 - 1) * amplitude;
}

void PhysicsWorld::SortBodies() {
    for (Rigidbody2D* rb : bodies_) {
        int d = 0;
        for (const Transform* t = rb->transform().parent(); t; t = t->parent()) ++d;
        rb->step.depth = d;
    }
    std::stable_sort(bodies_.begin(), bodies_.end(), [](const Rigidbody2D* a, const Rigidbody2D* b) {
        return a->step.depth < b->step.depth;
    });
    for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->step.index = static_cast<int>(i);
    orderDirty_ = false;
}

void PhysicsWorld::RehomeStrays() {
    // Objects moved to another scene (kept across loads) continue in that scene's world.
    auto moved = std::move(strays_);
    strays_.clear();
    for (Component* c : moved) {
        if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
        if (auto* rb = dynamic_cast<Rigidbody2D*>(c))
            rb->CreateBody();
        else if (auto* col = dynamic_cast<Collider2D*>(c))
            col->Attach();
    }
}

// Step 1: game code's moves into the world; destroyed and departed objects out of it.
void PhysicsWorld::SyncFromTransforms() {
    // The counters as they stand before the walk: whatever changes during it is looked at next step.
    const uint64_t stamp = Transform::LatestStamp(), structure = Structure::epoch();
    if (!syncNeeded_ && stamp == syncedStamp_ && structure == syncedStructure_) {
        if (orderDirty_) SortBodies();
        return;
    }
    syncedStamp_ = stamp;
    syncedStructure_ = structure;
    syncNeeded_ = false;
    for (size_t i = bodies_.size(); i-- > 0;) {
        if (i >= bodies_.size()) continue;
        Rigidbody2D* rb = bodies_[i];
        if (rb->IsDestroyed()) {
            rb->DestroyBody();  // leaves the simulation now; its OnDisable at the frame's end finds nothing
            continue;
        }
        if (&rb->gameObject().scene() != &scene_) {
            rb->DestroyBody();
            strays_.push_back(rb);
            continue;
        }
        uint64_t s = rb->transform().ChangeStamp();
        if (s != rb->step.stamp) {
            rb->step.stamp = s;
            Transform& t = rb->transform();
            Vec2 p = t.position().xy();
            float a = t.rotation() * kDeg2Rad;
            b2Body* body = rb->body();
            b2Vec2 bp = body->GetPosition();
            if (bp.x != p.x || bp.y != p.y || body->GetAngle() != a) {
                body->SetTransform(B(p), a);
                body->SetAwake(true);
                rb->RecreateFreezeJoint();
            }
            int d = 0;
            for (const Transform* q = t.parent(); q; q = q->parent()) ++d;
            if (d != rb->step.depth) orderDirty_ = true;
            // Its joints look for a scale change (their anchors scale with the objects).
            if (!rb->joints().empty()) jointsToCheck_ = true;
        }
    }
    for (size_t i = colliders_.size(); i-- > 0;) {
        if (i >= colliders_.size()) continue;
        Collider2D* c = colliders_[i];
        if (c->IsDestroyed()) {
            c->Detach();
            continue;
        }
        if (&c->gameObject().scene() != &scene_) {
            c->Detach();
            strays_.push_back(c);
            continue;
        }
        c->SyncWithTransform();
    }
    if (!strays_.empty()) RehomeStrays();
    if (orderDirty_) SortBodies();
}

// A joint that cannot be made yet waits for the event that could change that (a body made, a joint
// enabled or re-connected), which sets jointsPending_ again; nothing is retried every step.
void PhysicsWorld::CreatePendingJoints() {
    for (size_t i = 0; i < joints_.size(); ++i) {
        Joint2D* j = joints_[i];
        if (j->IsDestroyed()) {
            j->DestroyJoint();
            continue;
        }
        if (j->joint()) {
            if (jointsToCheck_ && j->NeedsRebuild()) j->Rebuild();
            continue;
        }
        if (jointsPending_) j->TryCreate();
    }
    jointsPending_ = false;
    jointsToCheck_ = false;
}

// Step 2: velocities for moves and constraints, with this step's forces and gravity compensated.
void PhysicsWorld::PrepareBodies(float dt) {
    b2Vec2 g = world_->GetGravity();
    for (Rigidbody2D* rb : bodies_) {
        b2Body* body = rb->body();
        Rigidbody2D::StepState& st = rb->step;
        st.awakeBefore = body->IsAwake() && body->IsEnabled();
        if (!st.hasMove && !st.hasTurn) continue;
        if (!body->IsEnabled()) {
            st.hasMove = st.hasTurn = false;
            continue;
        }
        bool dynamic = body->GetType() == b2_dynamicBody;
        if (st.hasMove) {
            b2Vec2 p = body->GetPosition();
            Vec2 need = (st.moveTarget - V(p)) / dt;
            st.keptVelocity = V(body->GetLinearVelocity());
            Vec2 v = need;
            if (dynamic) {
                // Box2D integrates v' = (v + dt (g gs + F/m)) / (1 + dt drag); solve for v.
                float m = body->GetMass();
                Vec2 acc = V(g) * body->GetGravityScale() + (m > 0 ? st.force / m : Vec2{});
                v = need * (1 + dt * body->GetLinearDamping()) - acc * dt;
            }
            body->SetLinearVelocity(B(v));
            body->SetAwake(true);
        }
        if (st.hasTurn && !body->IsFixedRotation()) {
            float need = WrapAngle(st.turnTarget - body->GetAngle() * kRad2Deg) * kDeg2Rad / dt;
            st.keptAngular = body->GetAngularVelocity();
            float w = need;
            if (dynamic) {
                float inertia = body->GetInertia() - body->GetMass() * body->GetLocalCenter().LengthSquared();
                w = need * (1 + dt * body->GetAngularDamping()) -
                    (inertia > 0 ? st.torque / inertia : 0) * dt;
            }
            body->SetAngularVelocity(w);
            body->SetAwake(true);
        }
    }
}

// Step 4: poses back to the transforms, parents first; per-step state cleared.
void PhysicsWorld::FinishBodies() {
    for (Rigidbody2D* rb : bodies_) {
        b2Body* body = rb->body();
        Rigidbody2D::StepState& st = rb->step;
        if (body->GetType() == b2_kinematicBody) {
            if (st.hasMove) body->SetLinearVelocity(B(st.keptVelocity));
            if (st.hasTurn) body->SetAngularVelocity(st.keptAngular);
        }
        st.hasMove = st.hasTurn = false;
        st.force = {};
        st.torque = 0;
        if (body->GetType() == b2_staticBody || !(st.awakeBefore || body->IsAwake()) || !body->IsEnabled())
            continue;
        b2Vec2 p = body->GetPosition();
        rb->transform().SetWorldPoseFromPhysics({p.x, p.y}, body->GetAngle() * kRad2Deg);
    }
    // Writing poses from physics leaves the change stamps alone, so the stamps taken in step 1 still
    // stand: only game code's moves from here on count at the next step.
}

void PhysicsWorld::FixedStep(float dt) {
    if (!(dt > 0)) return;
    SyncFromTransforms();
    if (jointsPending_ || jointsToCheck_) CreatePendingJoints();
    for (size_t i = 0; i < effectors_.size(); ++i) effectors_[i]->Apply(*this, dt);
    PrepareBodies(dt);
    if (impl_->needFindContacts) {
        // Pairs allowed again by a layer change start touching in this step, not one later.
        const_cast<b2ContactManager&>(world_->GetContactManager()).FindNewContacts();
        impl_->needFindContacts = false;
    }
    world_->Step(dt, std::max(1, Physics2D::velocityIterations()),
                 std::max(1, Physics2D::positionIterations()));
    ++steps_;
    FinishBodies();
    impl_->Deliver();
}

void PhysicsWorld::NoteRefiltered() {
    impl_->needFindContacts = true;
}

// ---- Queries ----

namespace {

bool Accept(const b2Fixture* f, int32_t mask) {
    const Collider2D* c = ColliderOf(f);
    if (!c || c->IsDestroyed()) return false;
    if (f->IsSensor() && !Physics2D::queriesHitTriggers()) return false;
    return (mask >> (c->gameObject().layer() & 31)) & 1;
}

void AddUnique(std::vector<Collider2D*>& out, Collider2D* c) {
    if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
}

// Reports fixtures whose shape overlaps `shape` (placed at xf) exactly.
struct OverlapQuery final : b2QueryCallback {
    const b2Shape* shape;
    b2Transform xf;
    int32_t mask;
    bool all;
    std::vector<Collider2D*>* out;
    Collider2D* first = nullptr;
    bool ReportFixture(b2Fixture* f) override {
        if (!Accept(f, mask)) return true;
        const b2Body* body = f->GetBody();
        bool hit = false;
        for (int32 i = 0; i < f->GetShape()->GetChildCount() && !hit; ++i)
            hit = b2TestOverlap(shape, 0, f->GetShape(), i, xf, body->GetTransform());
        if (!hit) return true;
        if (!all) {
            first = ColliderOf(f);
            return false;
        }
        AddUnique(*out, ColliderOf(f));
        return true;
    }
};

struct PointQuery final : b2QueryCallback {
    b2Vec2 point;
    int32_t mask;
    bool all;
    std::vector<Collider2D*>* out;
    Collider2D* first = nullptr;
    bool ReportFixture(b2Fixture* f) override {
        if (!Accept(f, mask) || !f->TestPoint(point)) return true;
        if (!all) {
            first = ColliderOf(f);
            return false;
        }
        AddUnique(*out, ColliderOf(f));
        return true;
    }
};

struct RayQuery final : b2RayCastCallback {
    int32_t mask;
    bool all;
    std::vector<RaycastHit2D>* out;
    RaycastHit2D best;
    float length = 1;
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        if (!Accept(f, mask)) return -1;  // ignore and go on
        RaycastHit2D h;
        h.collider = ColliderOf(f);
        h.rigidbody = h.collider->attachedRigidbody();
        h.transform = h.rigidbody ? &h.rigidbody->transform() : &h.collider->transform();
        h.point = V(point);
        h.normal = V(normal);
        h.fraction = fraction;
        h.distance = fraction * length;
        if (all) {
            out->push_back(h);
            return 1;
        }
        best = h;
        return fraction;  // clip to the closest so far
    }
};

constexpr float kMaxRayLength = 1e5f;  // metres

}  // namespace

Collider2D* PhysicsWorld::OverlapPoint(Vec2 point, int32_t layerMask) const {
    if (!IsFinite(point)) return nullptr;
    PointQuery q;
    q.point = B(point);
    q.mask = layerMask;
    q.all = false;
    b2AABB box;
    box.lowerBound = B(point - Vec2{1e-4f, 1e-4f});
    box.upperBound = B(point + Vec2{1e-4f, 1e-4f});
    world_->QueryAABB(&q, box);
    return q.first;
}

void PhysicsWorld::OverlapPointAll(Vec2 point, int32_t layerMask, std::vector<Collider2D*>& out) const {
    if (!IsFinite(point)) return;
    PointQuery q;
    q.point = B(point);
    q.mask = layerMask;
    q.all = true;
    q.out = &out;
    b2AABB box;
    box.lowerBound = B(point - Vec2{1e-4f, 1e-4f});
    box.upperBound = B(point + Vec2{1e-4f, 1e-4f});
    world_->QueryAABB(&q, box);
}

namespace {
bool CircleQuery(const b2World& w, Vec2 point, float radius, int32_t mask, bool all,
                 std::vector<Collider2D*>* out, Collider2D** first) {
    if (!IsFinite(point) || !std::isfinite(radius)) return false;
    b2CircleShape circle;
    circle.m_radius = std::max(radius, 1e-4f);
    OverlapQuery q;
    q.shape = &circle;
    q.xf.Set(B(point), 0);
    q.mask = mask;
    q.all = all;
    q.out = out;
    b2AABB box;
    circle.ComputeAABB(&box, q.xf, 0);
    w.QueryAABB(&q, box);
    if (first) *first = q.first;
    return true;
}
bool BoxQuery(const b2World& w, Vec2 point, Vec2 size, float angle, int32_t mask, bool all,
              std::vector<Collider2D*>* out, Collider2D** first) {
    if (!IsFinite(point) || !IsFinite(size) || !std::isfinite(angle)) return false;
    b2PolygonShape poly;
    poly.SetAsBox(std::max(std::fabs(size.x) * 0.5f, 1e-3f), std::max(std::fabs(size.y) * 0.5f, 1e-3f));
    OverlapQuery q;
    q.shape = &poly;
    q.xf.Set(B(point), angle * kDeg2Rad);
    q.mask = mask;
    q.all = all;
    q.out = out;
    b2AABB box;
    poly.ComputeAABB(&box, q.xf, 0);
    w.QueryAABB(&q, box);
    if (first) *first = q.first;
    return true;
}
}  // namespace

Collider2D* PhysicsWorld::OverlapCircle(Vec2 point, float radius, int32_t layerMask) const {
    Collider2D* first = nullptr;
    CircleQuery(*world_, point, radius, layerMask, false, nullptr, &first);
    return first;
}
void PhysicsWorld::OverlapCircleAll(Vec2 point, float radius, int32_t layerMask,
                                    std::vector<Collider2D*>& out) const {
    CircleQuery(*world_, point, radius, layerMask, true, &out, nullptr);
}
Collider2D* PhysicsWorld::OverlapBox(Vec2 point, Vec2 size, float angle, int32_t layerMask) const {
    Collider2D* first = nullptr;
    BoxQuery(*world_, point, size, angle, layerMask, false, nullptr, &first);
    return first;
}
void PhysicsWorld::OverlapBoxAll(Vec2 point, Vec2 size, float angle, int32_t layerMask,
                                 std::vector<Collider2D*>& out) const {
    BoxQuery(*world_, point, size, angle, layerMask, true, &out, nullptr);
}

RaycastHit2D PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, int32_t layerMask) const {
    RaycastHit2D none;
    Vec2 dir = direction.Normalized();
    if (!IsFinite(origin) || dir.SqrMagnitude() == 0 || std::isnan(distance)) return none;
    float len = std::min(distance, kMaxRayLength);
    if (Physics2D::queriesStartInColliders()) {
        if (Collider2D* inside = OverlapPoint(origin, layerMask)) {
            RaycastHit2D h;
            h.collider = inside;
            h.rigidbody = inside->attachedRigidbody();
            h.transform = h.rigidbody ? &h.rigidbody->transform() : &inside->transform();
            h.point = origin;
            h.normal = -dir;
            return h;
        }
    }
    if (!(len > 1e-6f)) return none;
    RayQuery q;
    q.mask = layerMask;
    q.all = false;
    q.length = len;
    world_->RayCast(&q, B(origin), B(origin + dir * len));
    return q.best;
}

void PhysicsWorld::RaycastAll(Vec2 origin, Vec2 direction, float distance, int32_t layerMask,
                              std::vector<RaycastHit2D>& out) const {
    Vec2 dir = direction.Normalized();
    if (!IsFinite(origin) || dir.SqrMagnitude() == 0 || std::isnan(distance)) return;
    float len = std::min(distance, kMaxRayLength);
    size_t start = out.size();
    if (Physics2D::queriesStartInColliders()) {
        std::vector<Collider2D*> inside;
        OverlapPointAll(origin, layerMask, inside);
        for (Collider2D* c : inside) {
            RaycastHit2D h;
            h.collider = c;
            h.rigidbody = c->attachedRigidbody();
            h.transform = h.rigidbody ? &h.rigidbody->transform() : &c->transform();
            h.point = origin;
            h.normal = -dir;
            out.push_back(h);
        }
    }
    if (len > 1e-6f) {
        RayQuery q;
        q.mask = layerMask;
        q.all = true;
        q.out = &out;
        q.length = len;
        world_->RayCast(&q, B(origin), B(origin + dir * len));
    }
    std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(),
                     [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.fraction < b.fraction; });
}

}  // namespace engine
