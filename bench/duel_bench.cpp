// The whole per-step cost of a computer-against-computer duel (Engine::RunFrame on the sandbox duel scene:
// every component's physics step, the world's step with its moves, effectors and contact delivery, the frame
// and late work of the systems) against bare Box2D stepping the same bodies, fixtures and joints, rebuilt in
// a fresh b2World from the duel's world after set-up, with the same layer matrix as its only contact filter.
// Each bare step starts from the duel's recorded state of that step (poses and velocities set on the bodies),
// so both worlds solve the same configuration. Both run in this one process, alternating in blocks of 200
// steps; the medians of the blocks are compared.
//
// Prints both costs per step, the ratio (goal: at most 1.3), steps per second and a digest of the duel's
// body poses at the end (it changes only when what the fighters do changes). Then how many times faster
// than real time the headless simulation of whole matches runs. Not a test: nothing here fails on timing.

#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "content/duel_simulation.h"
#include "content/prefab_fighter.h"
#include "content/registry.h"
#include "duel/barre.h"
#include "duel/game_manager.h"
#include "duel/layers.h"
#include "duel/player_direction.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/store/prefs.h"
#include "framework/manager.h"
#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

// The duel's layer matrix, read from the layer each fixture's collider had when the world was copied.
class LayerFilter final : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        return duel::LayersCollide(static_cast<int>(a->GetUserData().pointer),
                                   static_cast<int>(b->GetUserData().pointer));
    }
};

struct BareWorld {
    std::unique_ptr<b2World> world;
    LayerFilter filter;
    std::vector<std::pair<b2Body*, b2Body*>> pairs;  // (duel body, bare body)
    int bodies = 0, fixtures = 0, joints = 0, skippedJoints = 0;
};

// The duel's bodies after one of its steps: the bare world starts each of its steps from there, so both
// step the very same configuration (same contacts) rather than a heap of ragdolls falling asleep.
struct BodyState {
    b2Vec2 p, v;
    float a, w;
    bool awake;
};

// Rebuilds every body (pose, velocity, mass, damping, flags), fixture (shape, material, sensor) and joint of
// `from` in a fresh world.
void CopyWorld(b2World& from, BareWorld& out) {
    out.world = std::make_unique<b2World>(from.GetGravity());
    out.world->SetContactFilter(&out.filter);
    std::unordered_map<b2Body*, b2Body*> map;
    for (b2Body* b = from.GetBodyList(); b; b = b->GetNext()) {
        b2BodyDef def;
        def.type = b->GetType();
        def.position = b->GetPosition();
        def.angle = b->GetAngle();
        def.linearVelocity = b->GetLinearVelocity();
        def.angularVelocity = b->GetAngularVelocity();
        def.linearDamping = b->GetLinearDamping();
        def.angularDamping = b->GetAngularDamping();
        def.gravityScale = b->GetGravityScale();
        def.bullet = b->IsBullet();
        def.fixedRotation = b->IsFixedRotation();
        def.awake = b->IsAwake();
        def.allowSleep = b->IsSleepingAllowed();
        def.enabled = b->IsEnabled();
        b2Body* nb = out.world->CreateBody(&def);
        map[b] = nb;
        out.pairs.emplace_back(b, nb);
        ++out.bodies;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            b2FixtureDef fd;
            fd.shape = f->GetShape();
            fd.density = f->GetDensity();
            fd.friction = f->GetFriction();
            fd.restitution = f->GetRestitution();
            fd.isSensor = f->IsSensor();
            fd.filter = f->GetFilterData();
            const auto* collider = reinterpret_cast<const engine::Collider2D*>(f->GetUserData().pointer);
            fd.userData.pointer = static_cast<uintptr_t>(collider ? collider->gameObject().layer() : 0);
            nb->CreateFixture(&fd);
            ++out.fixtures;
        }
        if (b->GetType() == b2_dynamicBody) {
            b2MassData md;
            b->GetMassData(&md);
            nb->SetMassData(&md);
        }
    }
    for (b2Joint* j = from.GetJointList(); j; j = j->GetNext()) {
        b2Body* a = map[j->GetBodyA()];
        b2Body* b = map[j->GetBodyB()];
        switch (j->GetType()) {
            case e_revoluteJoint: {
                const auto* r = static_cast<const b2RevoluteJoint*>(j);
                b2RevoluteJointDef d;
                d.bodyA = a;
                d.bodyB = b;
                d.localAnchorA = r->GetLocalAnchorA();
                d.localAnchorB = r->GetLocalAnchorB();
                d.referenceAngle = r->GetReferenceAngle();
                d.enableLimit = r->IsLimitEnabled();
                d.lowerAngle = r->GetLowerLimit();
                d.upperAngle = r->GetUpperLimit();
                d.enableMotor = r->IsMotorEnabled();
                d.motorSpeed = r->GetMotorSpeed();
                d.maxMotorTorque = r->GetMaxMotorTorque();
                d.collideConnected = r->GetCollideConnected();
                out.world->CreateJoint(&d);
                break;
            }
            case e_weldJoint: {
                const auto* w = static_cast<const b2WeldJoint*>(j);
                b2WeldJointDef d;
                d.bodyA = a;
                d.bodyB = b;
                d.localAnchorA = w->GetLocalAnchorA();
                d.localAnchorB = w->GetLocalAnchorB();
                d.referenceAngle = w->GetReferenceAngle();
                d.stiffness = w->GetStiffness();
                d.damping = w->GetDamping();
                out.world->CreateJoint(&d);
                break;
            }
            case e_distanceJoint: {
                const auto* dj = static_cast<const b2DistanceJoint*>(j);
                b2DistanceJointDef d;
                d.bodyA = a;
                d.bodyB = b;
                d.localAnchorA = dj->GetLocalAnchorA();
                d.localAnchorB = dj->GetLocalAnchorB();
                d.length = dj->GetLength();
                d.minLength = dj->GetMinLength();
                d.maxLength = dj->GetMaxLength();
                d.stiffness = dj->GetStiffness();
                d.damping = dj->GetDamping();
                out.world->CreateJoint(&d);
                break;
            }
            default:
                ++out.skippedJoints;
                continue;
        }
        ++out.joints;
    }
}

// FNV-1a over the bits of every body's pose: the same for every build that only changes the speed.
uint64_t PoseDigest(const b2World& w) {
    uint64_t h = 1469598103934665603ull;
    for (const b2Body* b = w.GetBodyList(); b; b = b->GetNext()) {
        const float values[3] = {b->GetPosition().x, b->GetPosition().y, b->GetAngle()};
        for (float f : values) {
            uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            for (int i = 0; i < 4; ++i) {
                h ^= (bits >> (8 * i)) & 0xffu;
                h *= 1099511628211ull;
            }
        }
    }
    return h;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// How much faster than real time `vorlane --headless --simulate` plays: computer-against-computer matches
// through the real round flow (scene loads, countdowns and end screens included), their physics steps
// times 0.02 s over the wall time they took. The median of a few runs of the same seeded matches.
struct SimulateSpeed {
    double factor = 0;
    int64_t steps = 0;
    double seconds = 0;
};
SimulateSpeed MeasureSimulate(int runs, int matches) {
    engine::Application::isHeadless = true;
    std::vector<double> factors, secondsOf;
    int64_t steps = 0;
    for (int r = 0; r < runs; ++r) {
        test::TempDir dir("vorlane-bench");
        engine::Random::Seed(7);
        {
            engine::Engine eng;
            RegisterContent(eng);
            if (!engine::Prefs::Get().Open(dir.path())) break;
            eng.LoadScene("Splash");
            eng.RunFrame();
            content::SimulationSettings settings;
            settings.matches = matches;
            const int64_t before = eng.time.fixedStepCount;
            const auto t0 = Clock::now();
            content::SimulateMatches(eng, settings);
            const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
            steps = eng.time.fixedStepCount - before;
            secondsOf.push_back(wall);
            factors.push_back(wall > 0 ? static_cast<double>(steps) * engine::kFixedStep / wall : 0);
            eng.Quit();
        }
        engine::Prefs::Get().Close();
    }
    return {Median(factors), steps, Median(secondsOf)};
}

}  // namespace

namespace {

int DuelAgainstBare(int blocks) {
    constexpr int kStepsPerBlock = 200;  // 4 s of play per block
    engine::log::SetQuiet(true);
    engine::Random::Seed(7);

    engine::Engine eng;
    eng.RegisterScene(content::kDuelSandboxScene, content::BuildDuelSandboxScene);
    // The persistent objects of the first scene, as in the game: the carrier and the manager (its start-up
    // runs on an in-memory preference store).
    auto* carrier = eng.ActiveScene().CreateObject("GameManager")->AddComponent<GameManager>();
    carrier->AiLevel = 7;
    Manager* manager = eng.ActiveScene().CreateObject("Manager")->AddComponent<Manager>();
    eng.RunFrame();
    manager->gameMode = GameMode::QuickPlay;
    manager->gameState = GameState::Playing;
    PlayerDirection::AiForPlayerOne = true;
    eng.LoadScene(content::kDuelSandboxScene);
    // The bars never empty here: the fight goes on for the whole measurement, with every hit still counted.
    for (barre* bar : engine::FindObjectsOfType<barre>()) bar->Hp = 1e6f;
    eng.RunFrames(50);  // set-up done, fighters in reach

    engine::PhysicsWorld* pw = eng.ActiveScene().FindSystem<engine::PhysicsWorld>();
    if (!pw) {
        std::fprintf(stderr, "the duel scene has no physics world\n");
        return 1;
    }
    BareWorld bare;
    CopyWorld(pw->b2(), bare);

    const size_t n = bare.pairs.size();
    std::vector<BodyState> record(n * kStepsPerBlock);  // made once: the loops below allocate nothing
    std::vector<double> ours, theirs, applying;
    int bareContacts = 0;
    auto apply = [&](int i) {
        const BodyState* row = &record[static_cast<size_t>(i) * n];
        for (size_t k = 0; k < n; ++k) {
            b2Body* b = bare.pairs[k].second;
            b->SetTransform(row[k].p, row[k].a);
            b->SetLinearVelocity(row[k].v);
            b->SetAngularVelocity(row[k].w);
            b->SetAwake(row[k].awake);
        }
    };
    for (int block = 0; block < blocks; ++block) {
        auto t0 = Clock::now();
        for (int i = 0; i < kStepsPerBlock; ++i) {
            BodyState* row = &record[static_cast<size_t>(i) * n];
            for (size_t k = 0; k < n; ++k) {
                const b2Body* b = bare.pairs[k].first;
                row[k] = {b->GetPosition(), b->GetLinearVelocity(), b->GetAngle(), b->GetAngularVelocity(),
                          b->IsAwake()};
            }
            eng.RunFrame();
        }
        auto t1 = Clock::now();
        for (int i = 0; i < kStepsPerBlock; ++i) {
            apply(i);
            bare.world->Step(engine::kFixedStep, engine::Physics2D::velocityIterations(),
                             engine::Physics2D::positionIterations());
        }
        auto t2 = Clock::now();
        bareContacts = bare.world->GetContactCount();
        // What placing the recorded states costs on its own, taken off the bare steps.
        for (int i = 0; i < kStepsPerBlock; ++i) apply(i);
        auto t3 = Clock::now();
        ours.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / kStepsPerBlock);
        theirs.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count() / kStepsPerBlock);
        applying.push_back(std::chrono::duration<double, std::micro>(t3 - t2).count() / kStepsPerBlock);
    }
    const double a = Median(ours), placing = Median(applying), b = Median(theirs) - placing;
    std::printf("duel world: %d bodies, %d fixtures, %d joints (%d of other kinds not copied)\n", bare.bodies,
                bare.fixtures, bare.joints, bare.skippedJoints);
    std::printf("contacts at the end: duel %d, bare %d\n", pw->b2().GetContactCount(), bareContacts);
    std::printf("duel step (Engine::RunFrame): %8.2f us  (%.0f steps/s)\n", a, a > 0 ? 1e6 / a : 0);
    std::printf(
        "bare Box2D step:              %8.2f us  (%.0f steps/s; placing the states, %.2f us, taken off)\n", b,
        b > 0 ? 1e6 / b : 0, placing);
    std::printf("ratio duel / bare: %.2f (goal: at most 1.3)\n", b > 0 ? a / b : 0);
    std::printf("duel pose digest after %d steps: %016llx\n", blocks * kStepsPerBlock,
                static_cast<unsigned long long>(PoseDigest(pw->b2())));
    PlayerDirection::AiForPlayerOne = false;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int blocks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const int code = DuelAgainstBare(blocks);
    if (code != 0) return code;
    constexpr int kMatches = 3, kRuns = 3;
    const SimulateSpeed sim = MeasureSimulate(kRuns, kMatches);
    std::printf(
        "simulate: %.0f x real time (%d matches, seed 7: %lld steps of 0.02 s in %.3f s, median of %d)\n",
        sim.factor, kMatches, static_cast<long long>(sim.steps), sim.seconds, kRuns);
    return 0;
}
