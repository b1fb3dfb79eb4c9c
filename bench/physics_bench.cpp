// The per-step cost of our physics layer against bare Box2D on the same bodies, in one run: 100 bodies
// (boxes and circles) in ten hinged chains falling onto a ground and piling up. Ours is stepped through
// Engine::RunFrame on a scene (transform sync, constraints, write-back and contact delivery included);
// the bare world gets the same bodies, joints and step settings. Prints the time per step of both and
// their ratio (goal: at most 1.1).

#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"

using namespace engine;

namespace {

constexpr int kChains = 10;
constexpr int kLinks = 10;  // 100 bodies
constexpr int kSteps = 1500;
constexpr int kRepeats = 5;
constexpr float kStep = 0.02f;

// Where link j of chain i starts, and its shape: even links boxes, odd links circles.
b2Vec2 LinkPosition(int i, int j) {
    return {-9.0f + 2.0f * static_cast<float>(i) + 0.15f * static_cast<float>(j % 3),
            1.5f + 0.9f * static_cast<float>(j)};
}
bool IsBox(int j) {
    return j % 2 == 0;
}
constexpr float kHalf = 0.3f;    // box half extent, metres
constexpr float kRadius = 0.3f;  // circle radius, metres

void BuildScene(Scene& s) {
    GameObject* ground = s.CreateObject("ground");
    ground->AddComponent<BoxCollider2D>()->SetSize({40, 1});
    for (int i = 0; i < kChains; ++i) {
        Rigidbody2D* prev = nullptr;
        for (int j = 0; j < kLinks; ++j) {
            GameObject* o = s.CreateObject("link");
            b2Vec2 p = LinkPosition(i, j);
            o->transform().SetPosition(Vec2{p.x, p.y});
            auto* rb = o->AddComponent<Rigidbody2D>();
            if (IsBox(j))
                o->AddComponent<BoxCollider2D>()->SetSize({2 * kHalf, 2 * kHalf});
            else
                o->AddComponent<CircleCollider2D>()->SetRadius(kRadius);
            if (prev) {
                auto* h = o->AddComponent<HingeJoint2D>();
                h->SetConnectedBody(prev);
                h->SetAnchor({0, -0.45f});
            }
            prev = rb;
        }
    }
}

// The same bodies in a bare world, with what our layer gives each: unit mass, Unity-like defaults.
struct Bare {
    b2World world{b2Vec2(0, -9.81f)};
    Bare() {
        b2BodyDef gd;
        b2Body* ground = world.CreateBody(&gd);
        b2PolygonShape gs;
        gs.SetAsBox(20, 0.5f);
        b2FixtureDef gf;
        gf.shape = &gs;
        gf.friction = 0.4f;
        ground->CreateFixture(&gf);
        for (int i = 0; i < kChains; ++i) {
            b2Body* prev = nullptr;
            for (int j = 0; j < kLinks; ++j) {
                b2BodyDef bd;
                bd.type = b2_dynamicBody;
                bd.position = LinkPosition(i, j);
                bd.angularDamping = 0.05f;
                b2Body* b = world.CreateBody(&bd);
                b2PolygonShape box;
                box.SetAsBox(kHalf, kHalf);
                b2CircleShape circle;
                circle.m_radius = kRadius;
                b2FixtureDef fd;
                fd.shape = IsBox(j) ? static_cast<b2Shape*>(&box) : &circle;
                fd.density = 1;
                fd.friction = 0.4f;
                b->CreateFixture(&fd);
                b2MassData md;
                b->GetMassData(&md);
                float k = 1.0f / md.mass;
                md.I *= k;
                md.mass = 1;
                b->SetMassData(&md);
                if (prev) {
                    b2RevoluteJointDef jd;
                    b2Vec2 anchor = bd.position + b2Vec2(0, -0.45f);
                    jd.Initialize(prev, b, anchor);
                    world.CreateJoint(&jd);
                }
                prev = b;
            }
        }
    }
};

double TimeOf(const std::function<void()>& fn) {
    auto t0 = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main() {
    log::SetQuiet(true);
    double bestOurs = 1e9, bestBare = 1e9, bestLayer = 1e9;
    float oursY = 0, bareY = 0;
    for (int r = 0; r < kRepeats; ++r) {
        {
            Bare bare;
            double t = TimeOf([&] {
                for (int k = 0; k < kSteps; ++k) bare.world.Step(kStep, 8, 3);
            });
            bestBare = std::min(bestBare, t);
            bareY = bare.world.GetBodyList()->GetPosition().y;
        }
        {
            Physics2D::ResetSettings();
            Engine e;
            e.RegisterScene("Bench", BuildScene);
            e.LoadScene("Bench");
            e.RunFrame();  // starts run; the stepping below is what is timed
            double t = TimeOf([&] {
                for (int k = 0; k < kSteps; ++k) e.RunFrame();
            });
            bestOurs = std::min(bestOurs, t);
            oursY = e.ActiveScene().objects().back()->transform().position().y;
        }
        {
            // The physics layer alone: the world's step called directly, without the frame loop's calls
            // of every component's FixedUpdate, Update and LateUpdate.
            Physics2D::ResetSettings();
            Engine e;
            e.RegisterScene("Bench", BuildScene);
            e.LoadScene("Bench");
            e.RunFrame();
            PhysicsWorld& w = e.ActiveScene().System<PhysicsWorld>();
            double t = TimeOf([&] {
                for (int k = 0; k < kSteps; ++k) w.FixedStep(kStep);
            });
            bestLayer = std::min(bestLayer, t);
        }
    }
    double perOurs = bestOurs / kSteps * 1e6, perBare = bestBare / kSteps * 1e6,
           perLayer = bestLayer / kSteps * 1e6;
    std::printf("physics step, %d bodies, %d steps (best of %d runs)\n", kChains * kLinks, kSteps, kRepeats);
    std::printf("  bare Box2D:         %8.2f us/step\n", perBare);
    std::printf("  engine (RunFrame):  %8.2f us/step\n", perOurs);
    std::printf("  ratio:              %8.3f (goal <= 1.1)\n", perOurs / perBare);
    std::printf("  world step alone:   %8.2f us/step, ratio %.3f (the rest is the frame loop's own work)\n",
                perLayer, perLayer / perBare);
    std::printf("  (a last body rests at y %.2f in ours, a body at y %.2f in bare)\n", oursY, bareY);
    return 0;
}
