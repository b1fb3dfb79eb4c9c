// The physics layer through real scenes stepped by Engine::RunFrame: contacts and triggers, the layer
// matrix, constraint flags, moves, joints, colliders under odd sizes and scales, effectors, queries, and
// destruction in the middle of contacts.

#include "engine/physics/physics.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"

using namespace engine;

namespace {

// Records every contact callback it receives, by the other object's name.
struct ContactLog : Component {
    // Enters and exits of both kinds land here in delivery order, while stays are only counted, so
    // a test can compare the whole list exactly no matter how many steps a contact lasted.
    std::vector<std::string> events;
    int enters = 0, stays = 0, exits = 0;
    int triggerEnters = 0, triggerStays = 0, triggerExits = 0;
    // A copy of the whole report, kept so that a test can look at normals, points and velocities
    // after the callback has returned. The next enter overwrites it.
    Collision2D lastEnter;
    std::function<void(const Collision2D&)> onEnter;
    std::function<void(const Collision2D&)> onStay;
    std::function<void(Collider2D&)> onTriggerEnter;
    std::vector<std::string>* mirror = nullptr;  // a copy of `events` that outlives this component

    // Each entry goes to both lists at the moment it happens, so the mirror is complete even if
    // the callback that follows destroys this component.
    void Note(const std::string& e) {
        events.push_back(e);
        if (mirror) mirror->push_back(e);
    }

    // Counting and noting come before the hook on purpose: a hook may destroy either object, and
    // by then the name has been read and the entry is already stored.
    void OnCollisionEnter2D(const Collision2D& c) override {
        ++enters;
        lastEnter = c;
        Note("enter:" + c.gameObject->name());
        if (onEnter) onEnter(c);
    }
    void OnCollisionStay2D(const Collision2D& c) override {
        ++stays;
        if (onStay) onStay(c);
    }
    void OnCollisionExit2D(const Collision2D& c) override {
        ++exits;
        Note("exit:" + c.gameObject->name());
    }
    void OnTriggerEnter2D(Collider2D& other) override {
        ++triggerEnters;
        Note("trigger-enter:" + other.gameObject().name());
        if (onTriggerEnter) onTriggerEnter(other);
    }
    void OnTriggerStay2D(Collider2D&) override { ++triggerStays; }
    void OnTriggerExit2D(Collider2D& other) override {
        ++triggerExits;
        Note("trigger-exit:" + other.gameObject().name());
    }
};

// GoogleTest makes a new fixture object for each test, so every test has its own engine. The
// Physics2D settings (layer matrix, layer names, gravity, query flags) are reached through static
// calls and are not part of that object, which is why they are reset separately.
class PhysicsTest : public ::testing::Test {
protected:
    // Reset on both sides of a test: before, so that nothing set elsewhere leaks in, and after, so
    // that gravity or ignored layers set here do not reach the next test, even when an ASSERT ends
    // this one early.
    void SetUp() override { Physics2D::ResetSettings(); }
    void TearDown() override { Physics2D::ResetSettings(); }

    // Builds the scene with `build` (components wake when the build ends, after values are set).
    void Load(const std::function<void(Scene&)>& build) {
        // The build function has run by the time LoadScene returns, so tests let it capture their
        // local pointers by reference and read them right after Load. Those locals must still be
        // in scope if the scene is ever loaded again.
        engine.RegisterScene("Physics", build);
        engine.LoadScene("Physics");
    }
    // Looks up the active scene anew on each call, because a scene load replaces the world. A
    // reference kept from before a load would point at the old one.
    PhysicsWorld& World() { return engine.ActiveScene().System<PhysicsWorld>(); }

    // No Rigidbody2D is added, so the collider is static. With the default place and size the top
    // face is at y = 0 + 1/2 = 0.5, and a unit box rests with its centre at 1.0, the height many
    // tests below expect.
    static GameObject* Ground(Scene& s, const std::string& name = "ground", Vec2 pos = {0, 0},
                              Vec2 size = {20, 1}) {
        GameObject* g = s.CreateObject(name);
        g->transform().SetPosition(pos);
        g->AddComponent<BoxCollider2D>()->SetSize(size);
        return g;
    }
    // A body with the default type and gravity, so unless a test changes them the box starts to
    // fall in the first step. The size is set before the components wake when the box is made
    // inside a build function.
    static GameObject* Box(Scene& s, const std::string& name, Vec2 pos, Vec2 size = {1, 1}) {
        GameObject* b = s.CreateObject(name);
        b->transform().SetPosition(pos);
        b->AddComponent<Rigidbody2D>();
        b->AddComponent<BoxCollider2D>()->SetSize(size);
        return b;
    }
    static GameObject* Ball(Scene& s, const std::string& name, Vec2 pos, float radius = 0.5f) {
        GameObject* b = s.CreateObject(name);
        b->transform().SetPosition(pos);
        b->AddComponent<Rigidbody2D>();
        b->AddComponent<CircleCollider2D>()->SetRadius(radius);
        return b;
    }

    Engine engine;
};

// ---- Contacts ----

TEST_F(PhysicsTest, FallingBoxGetsEnterOnceStayWhileRestingAndExitAfterLeaving) {
    GameObject* box = nullptr;
    ContactLog* boxLog = nullptr;
    ContactLog* groundLog = nullptr;
    Load([&](Scene& s) {
        groundLog = Ground(s)->AddComponent<ContactLog>();
        box = Box(s, "box", {0, 3});
        boxLog = box->AddComponent<ContactLog>();
    });
    // One frame advances physics by one step of 0.02 s, so this is 3 s. The drop from 3 to 1 takes
    // about 0.64 s, or 32 steps, and leaves well over 50 steps of resting. The box lands at about
    // 6 units/s, hence the bound of 3 on the relative velocity.
    engine.RunFrames(150);
    ASSERT_EQ(boxLog->enters, 1);
    EXPECT_EQ(groundLog->enters, 1);
    EXPECT_EQ(boxLog->exits, 0);
    EXPECT_GT(boxLog->stays, 50);
    EXPECT_NEAR(box->transform().position().y, 1.0f, 0.03f);  // resting on the ground's top at 0.5

    // The box's view of the landing: the ground is the other side, its normal points up at the box, and
    // the ground (at rest) approaches the falling box from below.
    const Collision2D& c = boxLog->lastEnter;
    // Names in a report are seen from the receiver: gameObject and rigidbody belong to the object
    // that was hit, while otherRigidbody and otherCollider belong to the receiver's own side. The
    // ground has no body, so rigidbody is null here.
    EXPECT_EQ(c.gameObject->name(), "ground");
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_EQ(c.otherRigidbody, box->GetComponent<Rigidbody2D>());
    ASSERT_GE(c.contactCount, 1);
    EXPECT_NEAR(c.contacts[0].normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(c.contacts[0].point.y, 0.5f, 0.05f);
    EXPECT_GT(c.relativeVelocity.y, 3.0f);
    EXPECT_NEAR(groundLog->lastEnter.contacts[0].normal.y, -1.0f, 1e-3f);

    // Thrown up, it leaves once and lands again once.
    int staysBefore = boxLog->stays;
    // At 8 units/s upward the flight lasts about 2 * 8 / 9.81 = 1.6 s, or 82 steps. Ten frames
    // therefore see only the exit, and the 150 after them include the second landing.
    box->GetComponent<Rigidbody2D>()->SetVelocity({0, 8});
    engine.RunFrames(10);
    EXPECT_EQ(boxLog->exits, 1);
    EXPECT_EQ(groundLog->exits, 1);
    // One more stay is allowed because the pair may still count as touching in the step in which
    // the box lifts off.
    EXPECT_LE(boxLog->stays - staysBefore, 1);
    engine.RunFrames(150);
    EXPECT_EQ(boxLog->enters, 2);
    EXPECT_EQ(boxLog->events, (std::vector<std::string>{"enter:ground", "exit:ground", "enter:ground"}));
}

TEST_F(PhysicsTest, TriggerReportsEnterAndExitToBothSidesAndNoCollision) {
    ContactLog* zoneLog = nullptr;
    ContactLog* ballLog = nullptr;
    GameObject* ball = nullptr;
    Load([&](Scene& s) {
        GameObject* zone = s.CreateObject("zone");
        auto* col = zone->AddComponent<BoxCollider2D>();
        col->SetSize({4, 1});
        col->SetIsTrigger(true);
        zoneLog = zone->AddComponent<ContactLog>();
        ball = Ball(s, "ball", {0, 3});
        ballLog = ball->AddComponent<ContactLog>();
    });
    // Two seconds of free fall cover about 19.6 units, so the ball ends near y = -16.6. A solid
    // zone would have stopped it at about y = 1, its own radius above the zone's top at 0.5.
    engine.RunFrames(100);  // falls straight through the zone
    EXPECT_LT(ball->transform().position().y, -3.0f);
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"trigger-enter:ball", "trigger-exit:ball"}));
    EXPECT_EQ(ballLog->events, (std::vector<std::string>{"trigger-enter:zone", "trigger-exit:zone"}));
    EXPECT_GT(zoneLog->triggerStays, 0);
    // The sum is zero only if neither side had a collision enter: a pair with a trigger in it must
    // report through the trigger callbacks alone.
    EXPECT_EQ(zoneLog->enters + ballLog->enters, 0);
}

TEST_F(PhysicsTest, CallbacksReachTheBodysObjectWhenTheColliderIsOnAChild) {
    ContactLog* parentLog = nullptr;
    ContactLog* childLog = nullptr;
    Load([&](Scene& s) {
        Ground(s);
        GameObject* body = s.CreateObject("body");
        body->transform().SetPosition(Vec2{0, 2});
        body->AddComponent<Rigidbody2D>();
        parentLog = body->AddComponent<ContactLog>();
        // The foot has a collider but no body, so its shape belongs to the parent's body. One
        // landing must be told to both objects: the one with the body and the one with the
        // collider.
        GameObject* foot = s.CreateObject("foot", &body->transform());
        foot->AddComponent<BoxCollider2D>();
        childLog = foot->AddComponent<ContactLog>();
    });
    engine.RunFrames(100);
    EXPECT_EQ(parentLog->enters, 1);
    EXPECT_EQ(childLog->enters, 1);
    // otherCollider names the receiver's own collider, so it is the foot. A parent with several
    // child colliders can tell by it which one was hit.
    EXPECT_EQ(childLog->lastEnter.otherCollider->gameObject().name(), "foot");
}

// ---- Layers ----

TEST_F(PhysicsTest, LayerNamesHaveTheirDefaultsAndTheGameCanAddItsOwn) {
    EXPECT_EQ(Physics2D::LayerToName(0), "Default");
    EXPECT_EQ(Physics2D::LayerToName(2), "Ignore Raycast");
    EXPECT_EQ(Physics2D::NameToLayer("Water"), 4);
    EXPECT_EQ(Physics2D::NameToLayer("UI"), 5);
    EXPECT_EQ(Physics2D::NameToLayer("nothing"), -1);
    // Layers run from 0 to 31, one for each bit of an int mask. A number past the end gives an
    // empty name, and an unknown name gives -1, so a caller must check before shifting by the
    // result.
    EXPECT_EQ(Physics2D::LayerToName(40), "");
    Physics2D::SetLayerName(20, "Ghost");
    EXPECT_EQ(Physics2D::NameToLayer("Ghost"), 20);
    // A mask has one bit per layer: Ghost on 20 gives 1 << 20 and Default on 0 gives 1, together
    // 1048577. The order of the names does not matter.
    EXPECT_EQ(Physics2D::GetMask({"Ghost", "Default"}), (1 << 20) | 1);
    Physics2D::SetLayerName(32, "out of range");  // logged, ignored
    EXPECT_EQ(Physics2D::NameToLayer("out of range"), -1);
}

TEST_F(PhysicsTest, IgnoredLayerPairPassesThroughAndTheMatrixIsSymmetric) {
    // Set for (10, 20) and read back as (20, 10): one call must fill both halves of the matrix,
    // since Box2D may hand a pair to the filter in either order.
    Physics2D::IgnoreLayerCollision(10, 20);
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(20, 10));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(10, 11));
    GameObject* ghost = nullptr;
    GameObject* solid = nullptr;
    Load([&](Scene& s) {
        Ground(s)->SetLayer(10);
        ghost = Box(s, "ghost", {-2, 2});
        ghost->SetLayer(20);
        solid = Box(s, "solid", {2, 2});
        // Layer 11 is not in the ignored pair, so this box lands on the same ground the ghost
        // falls through. It shows that the ground itself is still solid.
        solid->SetLayer(11);
    });
    engine.RunFrames(100);
    EXPECT_LT(ghost->transform().position().y, -2.0f);
    EXPECT_NEAR(solid->transform().position().y, 1.0f, 0.03f);
}

TEST_F(PhysicsTest, ChangingTheLayerAtRunTimeRefiltersAtOnce) {
    // Only 8 against 20 is ignored. The box starts on layer 9, so it first lands as usual and the
    // pair becomes ignored later through the layer change alone.
    Physics2D::IgnoreLayerCollision(8, 20);
    GameObject* box = nullptr;
    ContactLog* log = nullptr;
    Load([&](Scene& s) {
        Ground(s)->SetLayer(20);
        box = Box(s, "box", {0, 1.2f});
        box->SetLayer(9);
        log = box->AddComponent<ContactLog>();
    });
    engine.RunFrames(60);
    ASSERT_EQ(log->enters, 1);
    ASSERT_NEAR(box->transform().position().y, 1.0f, 0.03f);

    box->SetLayer(8);  // now ignores the ground: the contact ends in the very next step
    // The box is still at y = 1.0, touching the ground, when this step begins. The exit must
    // therefore come from the filter and not from the shapes moving apart.
    engine.RunFrame();
    EXPECT_EQ(log->exits, 1);
    engine.RunFrames(40);
    EXPECT_LT(box->transform().position().y, 0.0f);

    // Back on a colliding layer while overlapping the ground: the pair is found again at the next step.
    box->GetComponent<Rigidbody2D>()->Teleport({0, 0.9f}, 0);
    // Teleport only places the body, and after some 40 steps of falling the box is moving at about
    // 8 units/s. Clearing the speed keeps it where it was put: centre at 0.9, bottom at 0.4, which
    // is 0.1 deep in the ground.
    box->GetComponent<Rigidbody2D>()->SetVelocity({0, 0});
    box->SetLayer(9);
    engine.RunFrame();
    EXPECT_EQ(log->enters, 2);
}

TEST_F(PhysicsTest, MatrixChangeWhileTouchingEndsTheContact) {
    GameObject* box = nullptr;
    ContactLog* log = nullptr;
    Load([&](Scene& s) {
        Ground(s)->SetLayer(10);
        box = Box(s, "box", {0, 1.2f});
        box->SetLayer(11);
        log = box->AddComponent<ContactLog>();
    });
    engine.RunFrames(40);
    ASSERT_EQ(log->enters, 1);
    // Unlike a layer change, this touches neither object, so contacts that already exist have to
    // be filtered again because of the matrix alone. The pair is also given in the opposite order
    // to ground and box.
    Physics2D::IgnoreLayerCollision(11, 10);
    engine.RunFrame();
    EXPECT_EQ(log->exits, 1);
}

TEST_F(PhysicsTest, IgnoreCollisionBetweenTwoCollidersOnly) {
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    Load([&](Scene& s) {
        GameObject* g = Ground(s);
        a = Box(s, "a", {-2, 2});
        b = Box(s, "b", {2, 2});
        // Called inside the build, before the components wake, so the ignored pair has to be
        // remembered for the time the shapes exist. Box b has no such entry and lands on the same
        // ground.
        Physics2D::IgnoreCollision(a->GetComponent<Collider2D>(), g->GetComponent<Collider2D>());
    });
    engine.RunFrames(100);
    EXPECT_LT(a->transform().position().y, -2.0f);
    EXPECT_NEAR(b->transform().position().y, 1.0f, 0.03f);
}

// ---- Body constraints ----

struct ConstraintCase {
    int flags;
    // Expected outcome for each degree of freedom: true means it must visibly change during the
    // run, false that it must hold.
    bool xMoves, yMoves, turns;
};

TEST_F(PhysicsTest, ConstraintFlagsCombineBitwiseAndHoldEachStep) {
    // Results are matched to rows by index, and the last part of the test takes bodies.back() as
    // the fully frozen one, so the FreezeAll row must stay last.
    const ConstraintCase cases[] = {
        {RigidbodyConstraints2D::None, true, true, true},
        {RigidbodyConstraints2D::FreezePositionX, false, true, true},
        {RigidbodyConstraints2D::FreezePositionY, true, false, true},
        {RigidbodyConstraints2D::FreezeRotation, true, true, false},
        {RigidbodyConstraints2D::FreezePositionX | RigidbodyConstraints2D::FreezePositionY, false, false,
         true},
        {RigidbodyConstraints2D::FreezePositionX | RigidbodyConstraints2D::FreezeRotation, false, true,
         false},
        {RigidbodyConstraints2D::FreezeAll, false, false, false},
    };
    std::vector<Rigidbody2D*> bodies;
    Load([&](Scene& s) {
        float x = 0;
        for (const ConstraintCase& c : cases) {
            GameObject* o = Box(s, "case" + std::to_string(c.flags), {x, 5});
            x += 3;
            auto* rb = o->GetComponent<Rigidbody2D>();
            rb->SetConstraints(c.flags);
            bodies.push_back(rb);
        }
    });
    engine.RunFrame();
    for (Rigidbody2D* rb : bodies) {
        // Every body gets the same push on all axes, whatever its flags. The constraints are
        // already set, so a frozen axis has to hold against a velocity, a torque impulse and
        // gravity.
        rb->SetVelocity({4, 0});
        rb->SetAngularVelocity(90);
        rb->AddTorque(5, ForceMode2D::Impulse);
    }
    // Poses are taken after the push but before the next step, so the differences below cover
    // exactly the 25 steps that follow and leave out the fall of the first frame.
    std::vector<Vec2> start;
    std::vector<float> startAngle;
    for (Rigidbody2D* rb : bodies) {
        start.push_back(rb->position());
        startAngle.push_back(rb->rotation());
    }
    // In 25 steps (0.5 s) a free body moves about 4 * 0.5 = 2 units in x, falls about 1.2 units
    // and turns 45 degrees from its set spin alone. The limits of 0.05 units and 1 degree leave a
    // wide gap between free and frozen.
    engine.RunFrames(25);
    for (size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE("flags " + std::to_string(cases[i].flags));
        Vec2 d = bodies[i]->position() - start[i];
        float turn = bodies[i]->rotation() - startAngle[i];
        // Comparing two bools checks both directions at once: a frozen axis that drifts fails, and
        // so does a free axis that stands still.
        EXPECT_EQ(std::fabs(d.x) > 0.05f, cases[i].xMoves) << d.x;
        EXPECT_EQ(std::fabs(d.y) > 0.05f, cases[i].yMoves) << d.y;
        EXPECT_EQ(std::fabs(turn) > 1.0f, cases[i].turns) << turn;
        EXPECT_EQ(bodies[i]->constraints(), cases[i].flags);
    }
    // Bits come off one at a time: removing the rotation freeze leaves exactly both position freezes.
    Rigidbody2D* all = bodies.back();
    // Clearing one bit with & ~ keeps the others. The body can now turn: 180 degrees/s over 5
    // steps of 0.02 s is about 18 degrees, well past the limit of 5.
    all->SetConstraints(all->constraints() & ~RigidbodyConstraints2D::FreezeRotation);
    EXPECT_EQ(all->constraints(), RigidbodyConstraints2D::FreezePosition);
    float a0 = all->rotation();
    all->SetAngularVelocity(180);
    engine.RunFrames(5);
    EXPECT_GT(std::fabs(all->rotation() - a0), 5.0f);
}

TEST_F(PhysicsTest, FrozenBodyMovedByItsTransformHoldsAtTheNewPlace) {
    GameObject* box = nullptr;
    Load([&](Scene& s) {
        box = Box(s, "box", {0, 5});
        box->GetComponent<Rigidbody2D>()->SetConstraints(RigidbodyConstraints2D::FreezeAll);
    });
    engine.RunFrames(5);
    // The freeze must take the new pose as its place to hold. If it kept the pose from when the
    // flags were set, the box would be pulled back to (0, 5).
    box->transform().SetPosition(Vec2{3, 7});
    engine.RunFrames(20);
    EXPECT_NEAR(box->transform().position().x, 3.0f, 1e-3f);
    EXPECT_NEAR(box->transform().position().y, 7.0f, 1e-3f);
}

// ---- Moves ----

TEST_F(PhysicsTest, MovePositionArrivesInOneStepEvenUnderGravityAndHugeDrag) {
    Rigidbody2D* rb = nullptr;
    Rigidbody2D* kin = nullptr;
    Load([&](Scene& s) {
        rb = Box(s, "hand", {0, 5})->GetComponent<Rigidbody2D>();
        // Box2D scales velocity by 1 / (1 + step * drag) in each step, here 1/201. The move below
        // needs 0.1 / 0.02 = 5 units/s in x, and left to the drag that would become 0.025 units/s,
        // or 0.0005 units instead of 0.1.
        rb->SetDrag(10000);
        kin = Box(s, "kinematic", {5, 5})->GetComponent<Rigidbody2D>();
        kin->SetBodyType(RigidbodyType2D::Kinematic);
    });
    engine.RunFrame();
    for (int i = 0; i < 5; ++i) {
        Vec2 target = rb->position() + Vec2{0.1f, 0.05f};
        rb->MovePosition(target);
        // Added after MovePosition in the same frame, so the target has to hold against forces
        // that come later than the request, not only against those already there.
        rb->AddForce({30, 0});  // compensated too
        // The body does not move until the step runs. That is why the next line can read the
        // position again and arrive at the same target.
        kin->MovePosition(kin->position() + Vec2{0, 0.2f});
        Vec2 kinTarget = kin->position() + Vec2{0, 0.2f};
        engine.RunFrame();
        EXPECT_NEAR(rb->position().x, target.x, 1e-3f);
        EXPECT_NEAR(rb->position().y, target.y, 1e-3f);
        EXPECT_NEAR(kin->position().y, kinTarget.y, 1e-4f);
    }
    // A moved kinematic body does not drift on afterwards.
    Vec2 kinAt = kin->position();
    // Box2D lets a kinematic body keep its velocity until someone changes it. A move that works by
    // setting a velocity must therefore take it back after its step, or the body would go on by
    // 0.2 units per frame.
    engine.RunFrames(3);
    EXPECT_NEAR(kin->position().y, kinAt.y, 1e-5f);
    // A zero move holds the body where it is, gravity notwithstanding.
    Vec2 at = rb->position();
    for (int i = 0; i < 10; ++i) {
        // A move counts for one step only, so holding a body against gravity means asking again
        // before every frame.
        rb->MovePosition(rb->position());
        engine.RunFrame();
    }
    EXPECT_NEAR(rb->position().y, at.y, 1e-3f);
}

TEST_F(PhysicsTest, MovePositionStillCollidesWithAWall) {
    Rigidbody2D* rb = nullptr;
    ContactLog* log = nullptr;
    Load([&](Scene& s) {
        // Ground is used here as a plain static box: centred on x = 3 and 1 wide, its near face is
        // at x = 2.5.
        GameObject* wall = Ground(s, "wall", {3, 0}, {1, 10});
        (void)wall;
        GameObject* b = Box(s, "mover", {0, 0}, {0.5f, 0.5f});
        rb = b->GetComponent<Rigidbody2D>();
        rb->SetGravityScale(0);
        log = b->AddComponent<ContactLog>();
    });
    engine.RunFrame();
    for (int i = 0; i < 30; ++i) {
        // Half a unit per step is 25 units/s. Each target starts from where the body really is, so
        // once it is blocked the target stays half a unit ahead and does not run away. Without the
        // wall the body would end near x = 15.
        rb->MovePosition(rb->position() + Vec2{0.5f, 0});
        engine.RunFrame();
    }
    // The mover is 0.5 wide, so its centre can reach 2.5 - 0.25 = 2.25. The extra 0.05 allows for
    // the small overlap a solver leaves.
    EXPECT_LT(rb->position().x, 2.5f - 0.25f + 0.05f);  // stopped at the wall's face
    EXPECT_GE(log->enters, 1);
    EXPECT_EQ(log->events.front(), "enter:wall");
}

TEST_F(PhysicsTest, MoveRotationTurnsTheShortWayInOneStep) {
    Rigidbody2D* rb = nullptr;
    Load([&](Scene& s) {
        rb = Box(s, "torso", {0, 5})->GetComponent<Rigidbody2D>();
        rb->SetGravityScale(0);
        // With a drag of 50, Box2D's damping factor is 1 / (1 + 0.02 * 50) = 0.5, so a turn that
        // did not make up for it would cover 15 of the 30 degrees.
        rb->SetAngularDrag(50);
    });
    engine.RunFrame();
    rb->MoveRotation(rb->rotation() + 30);
    float expected = rb->rotation() + 30;
    engine.RunFrame();
    EXPECT_NEAR(rb->rotation(), expected, 0.05f);
    // 350 degrees ahead is 10 degrees behind.
    float before = rb->rotation();
    // The result is compared with before - 10, not with before + 350: the turn takes the short
    // way, and rotation() goes on counting from its old value without wrapping around.
    rb->MoveRotation(before + 350);
    engine.RunFrame();
    EXPECT_NEAR(rb->rotation(), before - 10, 0.05f);
}

TEST_F(PhysicsTest, TransformWritesTeleportAndPhysicsWritesComeBack) {
    GameObject* box = nullptr;
    Load([&](Scene& s) { box = Box(s, "box", {0, 5}); });
    engine.RunFrames(10);
    // Read before the transform is written, because a teleport keeps the velocity and the expected
    // height below is worked out from it.
    Vec2 vel = box->GetComponent<Rigidbody2D>()->velocity();
    EXPECT_LT(box->transform().position().y, 5.0f);  // written back from the body
    box->transform().SetPosition(Vec2{40, 40});
    engine.RunFrame();
    EXPECT_NEAR(box->transform().position().x, 40.0f, 1e-4f);
    // The step first adds gravity to the velocity and then moves by the new velocity. After 10
    // steps the speed is about -1.96, so it becomes -2.16 and the body drops 0.043 from the new
    // height of 40.
    EXPECT_NEAR(box->GetComponent<Rigidbody2D>()->position().y, 40.0f + (vel.y - 9.81f * 0.02f) * 0.02f,
                1e-3f);
}

// ---- Joints ----

TEST_F(PhysicsTest, HingeLimitChangedInPlaceHolds) {
    HingeJoint2D* hinge = nullptr;
    Rigidbody2D* arm = nullptr;
    Load([&](Scene& s) {
        GameObject* base = s.CreateObject("base");
        auto* baseRb = base->AddComponent<Rigidbody2D>();
        baseRb->SetBodyType(RigidbodyType2D::Static);
        base->AddComponent<BoxCollider2D>();
        GameObject* a = Box(s, "arm", {1, 0}, {1, 0.2f});
        arm = a->GetComponent<Rigidbody2D>();
        arm->SetGravityScale(0);
        hinge = a->AddComponent<HingeJoint2D>();
        hinge->SetConnectedBody(baseRb);
        // The arm is 1 long and centred on x = 1, so its local (-0.5, 0) is the world point (0.5,
        // 0), on the base's right face. The built pose is the zero that jointAngle() measures
        // from.
        hinge->SetAnchor({-0.5f, 0});
        hinge->SetUseLimits(true);
        hinge->SetLimits(-10, 10);
    });
    for (int i = 0; i < 60; ++i) {
        // A force or torque lasts for one step, so it is given again before each frame to keep the
        // arm pressed against its limit.
        arm->AddTorque(20);
        engine.RunFrame();
    }
    EXPECT_NEAR(hinge->jointAngle(), 10.0f, 1.0f);
    // Kept only to compare addresses later, so its type does not matter and it is not followed.
    const void* before = hinge->joint();
    // The arm is at 10 degrees, below the new lower limit of 30. The joint has to lift it into the
    // range, and the positive torque then takes it on to the upper limit, 40.
    hinge->SetLimits(30, 40);
    for (int i = 0; i < 60; ++i) {
        arm->AddTorque(20);
        engine.RunFrame();
    }
    EXPECT_EQ(hinge->joint(), before);  // the same Box2D joint: changed in place
    EXPECT_NEAR(hinge->jointAngle(), 40.0f, 1.0f);
    // Pushing the other way checks the lower limit too, which shows that both numbers of the new
    // pair took effect.
    for (int i = 0; i < 60; ++i) {
        arm->AddTorque(-20);
        engine.RunFrame();
    }
    EXPECT_NEAR(hinge->jointAngle(), 30.0f, 1.0f);
    // The pin holds the arm's end at the base.
    Vec2 end = arm->transform().TransformPoint({-0.5f, 0});
    EXPECT_NEAR(end.x, 0.5f, 0.02f);
    EXPECT_NEAR(end.y, 0.0f, 0.02f);
}

TEST_F(PhysicsTest, JointWaitsWhileItsBodyIsInactiveAndComesBackOnReactivation) {
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    HingeJoint2D* hinge = nullptr;
    Load([&](Scene& s) {
        a = Box(s, "a", {0, 5});
        b = Box(s, "b", {1, 5});
        hinge = b->AddComponent<HingeJoint2D>();
        hinge->SetConnectedBody(a->GetComponent<Rigidbody2D>());
        hinge->SetAnchor({-0.5f, 0});
    });
    engine.RunFrame();
    ASSERT_TRUE(hinge->IsJointActive());
    a->SetActive(false);  // its body goes, and the joint with it, first
    // Checked with no frame in between. Box2D destroys a body's joints along with the body, so the
    // component must let go of its joint before that happens or it would be left with a dangling
    // pointer.
    EXPECT_FALSE(hinge->IsJointActive());
    // Only the body of a is gone. The joint's own object b stays active and falls alone, and the
    // component has to keep its settings until both ends exist again.
    engine.RunFrames(3);
    a->SetActive(true);
    engine.RunFrame();
    EXPECT_TRUE(hinge->IsJointActive());
    engine.RunFrames(30);
    // The right edge of a and the left edge of b were the same point, (0.5, 5), when built. After
    // 30 steps they must still coincide, wherever the falling pair has got to.
    Vec2 pinA = a->transform().TransformPoint({0.5f, 0});
    Vec2 pinB = b->transform().TransformPoint({-0.5f, 0});
    EXPECT_LT(Vec2::Distance(pinA, pinB), 0.05f);
}

TEST_F(PhysicsTest, DestroyingAConnectedBodyRemovesTheJointFirst) {
    GameObject* a = nullptr;
    HingeJoint2D* hinge = nullptr;
    DistanceJoint2D* rope = nullptr;
    Load([&](Scene& s) {
        a = Box(s, "a", {0, 5});
        GameObject* b = Box(s, "b", {1, 5});
        hinge = b->AddComponent<HingeJoint2D>();
        hinge->SetConnectedBody(a->GetComponent<Rigidbody2D>());
        GameObject* c = Box(s, "c", {3, 5});
        rope = c->AddComponent<DistanceJoint2D>();
        rope->SetConnectedBody(a->GetComponent<Rigidbody2D>());
        // With only a maximum distance the joint acts as a rope: it holds when stretched and lets
        // the bodies come closer.
        rope->SetMaxDistanceOnly(true);
    });
    engine.RunFrames(2);
    ASSERT_TRUE(hinge->IsJointActive());
    ASSERT_TRUE(rope->IsJointActive());
    // Two joints of different types, on two different objects, point at this one body, so both
    // have to be released and not just the first one found.
    Destroy(a);
    engine.RunFrames(5);
    EXPECT_FALSE(hinge->IsJointActive());
    EXPECT_FALSE(rope->IsJointActive());
    EXPECT_EQ(hinge->connectedBody(), nullptr);
}

TEST_F(PhysicsTest, DistanceAndFixedJointsHoldTheirBodies) {
    GameObject* hanging = nullptr;
    GameObject* welded = nullptr;
    Load([&](Scene& s) {
        GameObject* anchor = s.CreateObject("anchor");
        anchor->transform().SetPosition(Vec2{0, 10});
        auto* arb = anchor->AddComponent<Rigidbody2D>();
        arb->SetBodyType(RigidbodyType2D::Static);
        hanging = Ball(s, "hanging", {0, 7});
        // No length is given, so the joint takes it from the placement: the anchor at y = 10 and
        // the ball at y = 7 are 3 apart.
        hanging->AddComponent<DistanceJoint2D>()->SetConnectedBody(arb);
        welded = Box(s, "welded", {1, 7});
        // The welded box sits to one side and pulls the pair into a swing. That is why the checks
        // below compare distances, which the joints keep, and not positions, which they do not.
        welded->AddComponent<FixedJoint2D>()->SetConnectedBody(hanging->GetComponent<Rigidbody2D>());
    });
    engine.RunFrames(100);
    EXPECT_NEAR(Vec2::Distance(hanging->transform().position().xy(), {0, 10}), 3.0f, 0.05f);
    EXPECT_NEAR(Vec2::Distance(hanging->transform().position().xy(), welded->transform().position().xy()),
                1.0f, 0.05f);
}

// ---- Colliders ----

TEST_F(PhysicsTest, DegenerateSizesAndScalesAreClampedNotPassedToBox2D) {
    std::vector<Collider2D*> cols;
    Load([&](Scene& s) {
        Ground(s);
        float x = -8;
        // Places each object 1.5 to the right of the last. The ten of them run from x = -8 to 5.5,
        // all above the ground, which reaches from -10 to 10.
        auto place = [&](const std::string& name) {
            GameObject* o = s.CreateObject(name);
            o->transform().SetPosition(Vec2{x, 3});
            x += 1.5f;
            o->AddComponent<Rigidbody2D>();
            return o;
        };
        cols.push_back(place("zero box")->AddComponent<BoxCollider2D>());
        static_cast<BoxCollider2D*>(cols.back())->SetSize({0, 0});
        cols.push_back(place("negative box")->AddComponent<BoxCollider2D>());
        static_cast<BoxCollider2D*>(cols.back())->SetSize({-1, 2});
        cols.push_back(place("nan box")->AddComponent<BoxCollider2D>());
        // NaN is false in every ordered comparison, so a plain "smaller than the minimum" test
        // would let it through. The clamp has to catch it on its own.
        static_cast<BoxCollider2D*>(cols.back())->SetSize({NAN, 1});
        cols.push_back(place("zero circle")->AddComponent<CircleCollider2D>());
        static_cast<CircleCollider2D*>(cols.back())->SetRadius(0);
        cols.push_back(place("negative circle")->AddComponent<CircleCollider2D>());
        static_cast<CircleCollider2D*>(cols.back())->SetRadius(-3);
        cols.push_back(place("flat polygon")->AddComponent<PolygonCollider2D>());
        // Three points on one line enclose no area, and Box2D cannot make a polygon from them. A
        // count of three is therefore not enough to accept a polygon.
        static_cast<PolygonCollider2D*>(cols.back())->SetPoints({{0, 0}, {1, 0}, {2, 0}});
        cols.push_back(place("empty polygon")->AddComponent<PolygonCollider2D>());
        static_cast<PolygonCollider2D*>(cols.back())->SetPoints({});
        cols.push_back(place("one-point edge")->AddComponent<EdgeCollider2D>());
        static_cast<EdgeCollider2D*>(cols.back())->SetPoints({{0, 0}});
        cols.push_back(place("zero capsule")->AddComponent<CapsuleCollider2D>());
        static_cast<CapsuleCollider2D*>(cols.back())->SetSize({0, -1});
        GameObject* squashed = place("zero scale");
        // The collider's own size is fine here. It is the product of size and scale that becomes
        // zero, so the clamp must come after the scale is applied.
        squashed->transform().SetLocalScale({0, 0, 1});
        cols.push_back(squashed->AddComponent<BoxCollider2D>());
    });
    engine.RunFrames(50);
    for (Collider2D* c : cols) {
        SCOPED_TRACE(c->gameObject().name());
        // A clamped collider is still expected to take part in the simulation: bad sizes give a
        // tiny shape, not a missing one.
        EXPECT_TRUE(c->simulated());
        Vec2 size = c->bounds().size();
        EXPECT_TRUE(std::isfinite(size.x) && std::isfinite(size.y));
        EXPECT_GE(size.x, kMinColliderSize * 0.99f);
        // One bad shape can give its body a NaN mass or position, and contacts would pass that on.
        // Finite positions after a second of falling show that none got in.
        EXPECT_TRUE(IsFinite(c->transform().position().xy()));
    }
    // Sizes fixed at run time rebuild at once.
    auto* box = static_cast<BoxCollider2D*>(cols[0]);
    // No frame runs between the resize and the queries, so the shape must be replaced inside
    // SetSize. The half size is now 1: the local point 0.95 lies inside and 1.1 outside.
    // TransformPoint makes this hold for whatever pose the box landed in.
    box->SetSize({2, 2});
    EXPECT_TRUE(box->OverlapPoint(box->transform().TransformPoint({0.95f, 0.95f})));
    EXPECT_FALSE(box->OverlapPoint(box->transform().TransformPoint({1.1f, 0})));
}

TEST_F(PhysicsTest, ColliderFollowsItsObjectsScaleAndKeepsItsContactAndMass) {
    GameObject* box = nullptr;
    ContactLog* log = nullptr;
    Load([&](Scene& s) {
        Ground(s);
        box = Box(s, "box", {0, 1.2f});
        box->GetComponent<Rigidbody2D>()->SetMass(3);
        log = box->AddComponent<ContactLog>();
    });
    engine.RunFrames(40);
    ASSERT_EQ(log->enters, 1);
    auto* col = box->GetComponent<BoxCollider2D>();
    EXPECT_NEAR(col->bounds().size().x, 1.0f, 0.05f);
    // Growing from the top of the ground: the box is pushed up, its contact goes on.
    for (int i = 0; i < 10; ++i) {
        // The scale is read anew each time, so the growth compounds to 1.1^10 = 2.59. The first
        // step alone pushes the lower edge 0.05 into the ground, and the solver has to push the
        // box out again.
        Vec3 s = box->transform().localScale();
        box->transform().SetLocalScale({s.x * 1.1f, s.y * 1.1f, 1});
        engine.RunFrame();
    }
    engine.RunFrames(40);
    float grown = std::pow(1.1f, 10.0f);
    EXPECT_NEAR(col->bounds().size().x, grown, 0.05f);
    // Resting on the top at 0.5, the grown box has its centre half its height above: 0.5 + 2.59 /
    // 2 = 1.80.
    EXPECT_NEAR(box->transform().position().y, 0.5f + grown / 2, 0.05f);
    // Replacing a shape ends its contacts inside Box2D. The listeners must not notice: a pair that
    // still touches after the rebuild counts as the same contact.
    EXPECT_EQ(log->enters, 1);
    EXPECT_EQ(log->exits, 0);
    // Box2D works out mass from the shapes' density and area, and the area is now about 6.7 times
    // larger. The mass set by hand must be put back after each rebuild.
    EXPECT_FLOAT_EQ(box->GetComponent<Rigidbody2D>()->mass(), 3.0f);
    // Mirroring by a half turn about y keeps a working shape.
    box->transform().SetLocalEulerAngles({0, 180, 0});
    // Seen from the front, a half turn about y flips x. That reverses the order of a polygon's
    // corners, which Box2D needs counter-clockwise, so the shape has to be built from reordered
    // points.
    engine.RunFrames(5);
    EXPECT_NEAR(col->bounds().size().x, grown, 0.05f);
}

TEST_F(PhysicsTest, ChildColliderAndConcavePolygonShapeTheBody) {
    GameObject* body = nullptr;
    Load([&](Scene& s) {
        Ground(s);
        body = s.CreateObject("L");
        body->transform().SetPosition(Vec2{0, 3});
        body->AddComponent<Rigidbody2D>();
        // An L shape: concave, cut into convex pieces.
        body->AddComponent<PolygonCollider2D>()->SetPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
        GameObject* tail = s.CreateObject("tail", &body->transform());
        tail->transform().SetLocalPosition({-1, 0.5f, 0});
        tail->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
    });
    engine.RunFrame();
    auto* rb = body->GetComponent<Rigidbody2D>();
    // Colliders are counted, not Box2D fixtures: the L is one collider however many pieces it was
    // cut into, and the child's circle is the second.
    EXPECT_EQ(rb->attachedColliderCount(), 2);
    EXPECT_TRUE(body->GetComponent<PolygonCollider2D>()->OverlapPoint({0.5f, 4.5f}));   // upper arm of the L
    EXPECT_FALSE(body->GetComponent<PolygonCollider2D>()->OverlapPoint({1.5f, 4.5f}));  // the notch
    engine.RunFrames(150);
    EXPECT_GT(body->transform().position().y, 0.2f);  // rests on the ground, not through it
}

TEST_F(PhysicsTest, RemovingTheBodyLeavesItsCollidersStatic) {
    GameObject* box = nullptr;
    Load([&](Scene& s) { box = Box(s, "box", {0, 5}); });
    engine.RunFrames(5);
    // The colliders must leave the body before it goes, since Box2D destroys a body's fixtures
    // with it. They then carry on without a body, at the pose the object had reached.
    Destroy(box->GetComponent<Rigidbody2D>());
    engine.RunFrames(5);
    auto* col = box->GetComponent<BoxCollider2D>();
    EXPECT_TRUE(col->simulated());
    EXPECT_EQ(col->attachedRigidbody(), nullptr);
    float y = box->transform().position().y;
    engine.RunFrames(10);
    EXPECT_FLOAT_EQ(box->transform().position().y, y);
    // A box that merely stopped moving could also have lost its shape. The query shows that the
    // shape is still there, at the height where the fall ended.
    EXPECT_EQ(Physics2D::OverlapPoint({0, y}, kAllLayers), col);
}

// ---- Effectors ----

TEST_F(PhysicsTest, PointEffectorPushesAwayOnlyTheLayersInItsMask) {
    GameObject* pushed = nullptr;
    GameObject* ignored = nullptr;
    PointEffector2D* eff = nullptr;
    Load([&](Scene& s) {
        // A global setting changed inside the build. Without gravity, any velocity found later
        // comes from the effector alone.
        Physics2D::SetGravity({0, 0});
        GameObject* blast = s.CreateObject("blast");
        auto* area = blast->AddComponent<CircleCollider2D>();
        area->SetRadius(3);
        area->SetIsTrigger(true);
        // An effector works through a collider on its own object. It needs this flag, and as a
        // trigger the area lets bodies in without blocking them.
        area->SetUsedByEffector(true);
        eff = blast->AddComponent<PointEffector2D>();
        eff->SetForceMagnitude(40);
        eff->SetForceMode(EffectorForceMode2D::Constant);
        // One bit, for layer 11. The second ball is just as far from the centre but on layer 8, so
        // the mask is the only reason it stays put.
        eff->SetColliderMask(1 << 11);
        pushed = Ball(s, "pushed", {1, 0}, 0.25f);
        pushed->SetLayer(11);
        ignored = Ball(s, "ignored", {-1, 0}, 0.25f);
        ignored->SetLayer(8);
    });
    engine.RunFrames(10);
    EXPECT_GT(pushed->GetComponent<Rigidbody2D>()->velocity().x, 1.0f);
    EXPECT_NEAR(pushed->GetComponent<Rigidbody2D>()->velocity().y, 0.0f, 1e-4f);
    EXPECT_EQ(ignored->GetComponent<Rigidbody2D>()->velocity(), (Vec2{0, 0}));
    // A negative magnitude pulls in.
    eff->SetForceMagnitude(-400);
    // Three frames are enough. At mass 1 the ball has about 40 * 9 * 0.02 = 7.2 units/s outward,
    // and each step of -400 takes off 8. Many more frames would carry it through the centre, where
    // the pull changes sign.
    engine.RunFrames(3);
    EXPECT_LT(pushed->GetComponent<Rigidbody2D>()->velocity().x, 0.0f);
}

TEST_F(PhysicsTest, AreaEffectorPushesAlongItsAngle) {
    GameObject* ball = nullptr;
    Load([&](Scene& s) {
        Physics2D::SetGravity({0, 0});
        GameObject* wind = s.CreateObject("wind");
        auto* area = wind->AddComponent<BoxCollider2D>();
        area->SetSize({10, 10});
        area->SetIsTrigger(true);
        area->SetUsedByEffector(true);
        auto* eff = wind->AddComponent<AreaEffector2D>();
        // The angle counts from the x axis, so 90 pushes straight up. As a global angle it does
        // not turn with the wind object.
        eff->SetForceAngle(90);
        eff->SetUseGlobalAngle(true);
        eff->SetForceMagnitude(10);
        ball = Ball(s, "ball", {0, 0}, 0.25f);
    });
    engine.RunFrames(10);
    Vec2 v = ball->GetComponent<Rigidbody2D>()->velocity();
    EXPECT_NEAR(v.x, 0.0f, 1e-3f);
    // F/m per step, from the step after the ball's first contact with the area (the contact is found
    // during the first step, after the effector's push).
    EXPECT_NEAR(v.y, 10.0f * 9 * 0.02f, 1e-3f);
}

// A resized area (a field that shrinks every step) rebuilds its shape, and with it Box2D's contacts; what
// still lies inside the new shape is pushed all the same, in every step.
struct ShrinkEveryStep : Component {
    BoxCollider2D* area = nullptr;
    // FixedUpdate comes before the physics step, so each step sees a shape that was just rebuilt.
    // Ten steps take the area from 10 to 9.9, and the ball at its centre stays well inside.
    void FixedUpdate() override { area->SetSize(area->size() - Vec2{0.01f, 0.01f}); }
};

TEST_F(PhysicsTest, EffectorAreaResizedEveryStepKeepsPushingWhatStaysInside) {
    GameObject* ball = nullptr;
    Load([&](Scene& s) {
        Physics2D::SetGravity({0, 0});
        GameObject* wind = s.CreateObject("wind");
        auto* area = wind->AddComponent<BoxCollider2D>();
        area->SetSize({10, 10});
        area->SetIsTrigger(true);
        area->SetUsedByEffector(true);
        auto* eff = wind->AddComponent<AreaEffector2D>();
        eff->SetForceAngle(90);
        eff->SetUseGlobalAngle(true);
        eff->SetForceMagnitude(10);
        wind->AddComponent<ShrinkEveryStep>()->area = area;
        ball = Ball(s, "ball", {0, 0}, 0.25f);
    });
    // Ten pushes of 10 * 0.02 add up to 2.0, against 1.8 for the area left alone in the test
    // above. A rebuild that lost the overlap for even one step would show as a missing 0.2.
    engine.RunFrames(10);
    // F/m in every step: the first resize comes before the first step, and the new shape's overlap counts
    // from then on (an area left alone pushes from the step after its contact is found).
    EXPECT_NEAR(ball->GetComponent<Rigidbody2D>()->velocity().y, 10.0f * 10 * 0.02f, 1e-3f);
}

// ---- Queries ----

TEST_F(PhysicsTest, OverlapCircleAndRaycastHonourTheLayerMask) {
    Collider2D* near8 = nullptr;
    Collider2D* far9 = nullptr;
    Load([&](Scene& s) {
        GameObject* a = Ground(s, "near", {2, 0}, {1, 1});
        a->SetLayer(8);
        near8 = a->GetComponent<Collider2D>();
        GameObject* b = Ground(s, "far", {5, 0}, {1, 1});
        b->SetLayer(9);
        far9 = b->GetComponent<Collider2D>();
    });
    engine.RunFrame();
    // The near box spans x = 1.5 to 2.5 and the far one 4.5 to 5.5. A circle at 3.5 with radius
    // 1.2 reaches from 2.3 to 4.7 and so touches both, while radius 0.5 fits in the gap and finds
    // nothing.
    EXPECT_EQ(Physics2D::OverlapCircle({3.5f, 0}, 1.2f, 1 << 9), far9);
    EXPECT_EQ(Physics2D::OverlapCircle({3.5f, 0}, 0.5f, kAllLayers), nullptr);
    auto all = Physics2D::OverlapCircleAll({3.5f, 0}, 1.2f, kAllLayers);
    EXPECT_EQ(all.size(), 2u);
    EXPECT_EQ(Physics2D::OverlapCircleAll({3.5f, 0}, 1.2f, 1 << 8), std::vector<Collider2D*>{near8});
    EXPECT_EQ(Physics2D::OverlapPoint({2.2f, 0.2f}, 1 << 8), near8);
    EXPECT_EQ(Physics2D::OverlapPoint({2.2f, 0.2f}, 1 << 9), nullptr);
    EXPECT_EQ(Physics2D::OverlapBox({5, 0}, {0.2f, 0.2f}, 45, kAllLayers), far9);

    RaycastHit2D hit = Physics2D::Raycast({0, 0}, {1, 0}, 100, kAllLayers);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, near8);
    // The ray starts at x = 0 and meets the near face at 2 - 0.5 = 1.5. The normal points back
    // towards the start.
    EXPECT_NEAR(hit.distance, 1.5f, 0.02f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    // The direction has length 2, so only its heading may count and not its length. The mask makes
    // the ray pass through the near box as if it were not there.
    RaycastHit2D skip = Physics2D::Raycast({0, 0}, {2, 0}, 100, 1 << 9);
    ASSERT_TRUE(skip);
    EXPECT_EQ(skip.collider, far9);
    // A length of 1 ends half a unit before the near face at 1.5. A miss converts to false, so a
    // hit must be tested before its fields are used.
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 1.0f, kAllLayers));  // too short
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 0}, 100, kAllLayers));   // no direction
    EXPECT_EQ(Physics2D::RaycastAll({0, 0}, {1, 0}, 100, kAllLayers).size(), 2u);
    RaycastHit2D inside = Physics2D::Raycast({2, 0}, {1, 0}, 10, 1 << 8);
    ASSERT_TRUE(inside);
    // The ray starts at the centre of the box. Such a start counts as a hit at distance 0; Box2D's
    // own ray cast does not report a shape that the ray starts in.
    EXPECT_EQ(inside.distance, 0.0f);
    // Triggers answer queries unless turned off.
    far9->SetIsTrigger(true);
    // Asked right after the switch, with no frame between: turning into a trigger must not hide
    // the collider from queries, not even for a moment.
    EXPECT_EQ(Physics2D::OverlapPoint({5, 0}, kAllLayers), far9);
    Physics2D::SetQueriesHitTriggers(false);
    EXPECT_EQ(Physics2D::OverlapPoint({5, 0}, kAllLayers), nullptr);
}

TEST_F(PhysicsTest, QueriesNeverReportDestroyedOrInactiveColliders) {
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    Load([&](Scene& s) {
        a = Ground(s, "a", {0, 0}, {1, 1});
        b = Ground(s, "b", {3, 0}, {1, 1});
    });
    engine.RunFrame();
    b->SetActive(false);
    // Deactivation takes effect at once for queries, and the same holds for Destroy below,
    // although the object itself may be removed only later.
    EXPECT_EQ(Physics2D::OverlapPoint({3, 0}, kAllLayers), nullptr);
    engine.RunFrame();
    // Destroyed during a frame: handles go null at once, the query must not hand the collider out.
    engine.RunFrame();
    Destroy(a);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, kAllLayers), nullptr);
    engine.RunFrame();
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, kAllLayers), nullptr);
}

// ---- Destruction and deactivation around contacts (run under ASan) ----

TEST_F(PhysicsTest, DestroyingObjectsInsideContactCallbacksIsSafe) {
    ContactLog* hammerLog = nullptr;
    ContactLog* survivorLog = nullptr;
    std::vector<std::string> survivorEvents;
    GameObject* victim = nullptr;
    Load([&](Scene& s) {
        Ground(s);
        // The victim is hit by both the hammer and the survivor in the same step.
        victim = Box(s, "victim", {0, 1.0f}, {3, 1});
        // Kinematic, so the victim does not give way when hit. Its top is at 1.5 and both small
        // boxes start with their lower edge at 1.55, so they fall the same 0.05 and arrive in the
        // same step.
        victim->GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
        GameObject* hammer = Box(s, "hammer", {-1, 1.8f}, {0.5f, 0.5f});
        hammerLog = hammer->AddComponent<ContactLog>();
        GameObject* survivor = Box(s, "survivor", {1, 1.8f}, {0.5f, 0.5f});
        survivorLog = survivor->AddComponent<ContactLog>();
        // The survivor destroys itself, and its log goes with it. The mirror is a local of the
        // test, so what the log heard can still be read afterwards.
        survivorLog->mirror = &survivorEvents;
        hammerLog->onEnter = [](const Collision2D& c) {
            // The name is checked because the hammer falls on to the ground once the victim is
            // gone, and that landing must not destroy the ground.
            if (c.gameObject->name() == "victim") Destroy(c.gameObject);
        };
        // The survivor destroys itself on the same contact.
        survivorLog->onEnter = [](const Collision2D& c) { Destroy(&c.otherCollider->gameObject()); };
    });
    engine.RunFrames(30);
    ASSERT_FALSE(hammerLog->events.empty());
    EXPECT_EQ(hammerLog->events.front(), "enter:victim");
    EXPECT_EQ(std::count(hammerLog->events.begin(), hammerLog->events.end(), "enter:victim"), 1);
    // Whichever pair is delivered first, nobody hears about the victim after it was destroyed: no second
    // enter and never an exit from it (its memory is gone by the next delivery).
    for (const auto* events : {&hammerLog->events, &survivorEvents}) {
        // At most one, not exactly one: if the hammer's pair is delivered first, the victim is
        // already destroyed and the survivor does not hear of it at all.
        EXPECT_LE(std::count(events->begin(), events->end(), "enter:victim"), 1);
        EXPECT_EQ(std::count(events->begin(), events->end(), "exit:victim"), 0);
    }
    engine.RunFrames(30);
    EXPECT_EQ(engine.ActiveScene().Find("victim"), nullptr);
}

TEST_F(PhysicsTest, DeactivatingOrDestroyingTheOtherSideBetweenSteps) {
    GameObject* box = nullptr;
    GameObject* plate = nullptr;
    ContactLog* log = nullptr;
    Load([&](Scene& s) {
        plate = Ground(s, "plate");
        box = Box(s, "box", {0, 1.2f});
        log = box->AddComponent<ContactLog>();
    });
    engine.RunFrames(20);
    ASSERT_EQ(log->enters, 1);
    plate->SetActive(false);  // the pair ends: an exit, naming the (still existing) plate
    engine.RunFrame();
    EXPECT_EQ(log->exits, 1);
    EXPECT_EQ(log->events.back(), "exit:plate");
    plate->SetActive(true);
    // With the plate gone the box has begun to fall, so it is put back to the resting height
    // before the pair is expected to touch again.
    box->GetComponent<Rigidbody2D>()->Teleport({0, 1.0f}, 0);
    engine.RunFrames(5);
    EXPECT_EQ(log->enters, 2);
    // Destroyed: nothing is reported about it any more (it is gone before the next delivery).
    int exits = log->exits;
    // The opposite of the case above: deactivating leaves an object that an exit can name,
    // destroying does not, so here the count has to stay as it was.
    Destroy(plate);
    engine.RunFrames(5);
    EXPECT_EQ(log->exits, exits);
    EXPECT_LT(box->transform().position().y, 1.0f);  // and it no longer holds the box up
}

TEST_F(PhysicsTest, DeactivatingInsideAStayCallbackThenReactivating) {
    GameObject* box = nullptr;
    ContactLog* log = nullptr;
    int stayCalls = 0;
    Load([&](Scene& s) {
        Ground(s);
        box = Box(s, "box", {0, 1.2f});
        log = box->AddComponent<ContactLog>();
        log->onStay = [&](const Collision2D&) {
            // Tests for exactly 3. The counter goes on after the box is reactivated, and with >=
            // the next stay would switch it off again.
            if (++stayCalls == 3) box->SetActive(false);
        };
    });
    engine.RunFrames(30);
    EXPECT_FALSE(box->activeSelf());
    EXPECT_EQ(log->exits, 0);  // its own side is inactive: nobody there to tell
    box->SetActive(true);
    // Reactivation makes a new body, which must not take up the old velocity. This is read before
    // any step, so gravity has not yet added to it.
    EXPECT_EQ(box->GetComponent<Rigidbody2D>()->velocity(), (Vec2{0, 0}));  // back at rest
    engine.RunFrames(5);
    // The contact ended without an exit, so it must also have been forgotten. If it were still on
    // record, the second landing would count as a stay and not as an enter.
    EXPECT_EQ(log->enters, 2);
}

TEST_F(PhysicsTest, SceneReloadTearsDownEverything) {
    engine.RegisterScene("A", [](Scene& s) {
        Ground(s);
        GameObject* a = Box(s, "a", {0, 3});
        GameObject* b = Box(s, "b", {1, 3});
        b->AddComponent<HingeJoint2D>()->SetConnectedBody(a->GetComponent<Rigidbody2D>());
        b->AddComponent<ContactLog>();
    });
    engine.LoadScene("A");
    engine.RunFrames(60);
    // Plain numbers copied out of the world, so they can still be compared after that world has
    // been destroyed.
    struct Count {
        int bodies, joints, contacts;
    };
    // Takes the world as a parameter so that it works both for the active scene's world and for
    // one picked from PhysicsWorld::All().
    auto count = [](const PhysicsWorld& w) {
        const b2World& b = w.b2();
        return Count{b.GetBodyCount(), b.GetJointCount(), b.GetContactCount()};
    };
    const Count first = count(World());
    ASSERT_GE(first.bodies, 2);    // the two boxes, at least
    ASSERT_EQ(first.joints, 1);    // the hinge
    ASSERT_GE(first.contacts, 1);  // the boxes have landed
    Scene& firstScene = engine.ActiveScene();
    // Handles and not raw pointers: a handle turns null when its object is destroyed, so it can be
    // tested after the reload, when a raw pointer would dangle.
    const Handle<Rigidbody2D> oldA = firstScene.Find("a")->GetComponent<Rigidbody2D>();
    const Handle<Rigidbody2D> oldB = firstScene.Find("b")->GetComponent<Rigidbody2D>();
    const Handle<HingeJoint2D> oldHinge = firstScene.Find("b")->GetComponent<HingeJoint2D>();
    const Handle<ContactLog> oldLog = firstScene.Find("b")->GetComponent<ContactLog>();
    ASSERT_TRUE(oldA && oldB && oldHinge && oldLog);
    ASSERT_GE(oldLog->enters, 1);

    engine.LoadScene("A");
    // The old scene's bodies, joint and logger are gone, and so is its world: one world is left, holding
    // exactly one copy of the scene, with no contact carried over from the old one.
    EXPECT_FALSE(oldA);
    EXPECT_FALSE(oldB);
    EXPECT_FALSE(oldHinge);
    EXPECT_FALSE(oldLog);
    ASSERT_EQ(PhysicsWorld::All().size(), 1u);
    const Count fresh = count(*PhysicsWorld::All().front());
    EXPECT_EQ(fresh.bodies, first.bodies);
    EXPECT_EQ(fresh.joints, 1);
    auto* newLog = engine.ActiveScene().Find("b")->GetComponent<ContactLog>();
    // No frame has run since the reload, so an enter at this point could only have come from the
    // old scene.
    EXPECT_EQ(newLog->enters, 0);
    EXPECT_TRUE(newLog->events.empty());
    engine.RunFrames(60);
    const Count settled = count(World());
    EXPECT_EQ(settled.bodies, first.bodies);
    EXPECT_EQ(settled.joints, 1);
    // The same scene run for the same 60 frames must settle into the same contacts. A higher
    // number would mean something was left behind by the first load.
    EXPECT_EQ(settled.contacts, first.contacts);
    EXPECT_GE(newLog->enters, 1);
}

// ---- Components added at run time work like built ones ----

TEST_F(PhysicsTest, ComponentsAddedAtRunTimeInAnyOrder) {
    Load([&](Scene& s) { Ground(s); });
    engine.RunFrame();
    Scene& s = engine.ActiveScene();
    // Collider first (a static body), then the body: the collider moves onto it.
    GameObject* late = s.CreateObject("late");
    late->transform().SetPosition(Vec2{0, 3});
    late->AddComponent<BoxCollider2D>();
    auto* rb = late->AddComponent<Rigidbody2D>();
    // Read before any frame runs: adding the body must take over the colliders already present at
    // once. Otherwise the box would stay on its static body and hang at y = 3.
    EXPECT_EQ(late->GetComponent<BoxCollider2D>()->attachedRigidbody(), rb);
    engine.RunFrames(100);
    EXPECT_NEAR(late->transform().position().y, 1.0f, 0.03f);
}

// Whom a contact is told to is looked at again when components come and go, even while every pair keeps
// touching and nothing else in the scene changes.
TEST_F(PhysicsTest, AListenerAddedToARestingBodyHearsItsContactFromTheNextStep) {
    GameObject* box = nullptr;
    Load([&](Scene& s) {
        Ground(s);
        // Placed exactly at the resting height, so the contact exists from the start and keeps
        // going through the whole test.
        box = Box(s, "box", {0, 1});
    });
    engine.RunFrames(100);  // resting; nobody has been told anything
    auto* log = box->AddComponent<ContactLog>();
    engine.RunFrames(3);
    EXPECT_EQ(log->enters, 0);  // the contact began before it was there
    // Exactly one stay for each of the three frames, the first included. A list of listeners kept
    // from the start of the contact would leave this at 0.
    EXPECT_EQ(log->stays, 3);
    auto* late = engine.ActiveScene().Find("ground")->AddComponent<ContactLog>();
    // Both sides gain exactly one stay in this frame: the new listener on the ground is found, and
    // the one on the box is neither dropped nor told twice.
    engine.RunFrame();
    EXPECT_EQ(late->stays, 1);
    EXPECT_EQ(log->stays, 4);
}

// ---- Hierarchies ----

TEST_F(PhysicsTest, ChildBodiesAreWrittenBackAfterTheirParents) {
    GameObject* parent = nullptr;
    GameObject* child = nullptr;
    Load([&](Scene& s) {
        Ground(s);
        parent = Box(s, "parent", {0, 3});
        parent->transform().SetRotation(20);
        child = s.CreateObject("child", &parent->transform());
        // The local offset turns with the parent: at 20 degrees the child starts at about (1.13,
        // 0.41) from it. The child's body, however, is simulated in world space like any other.
        child->transform().SetLocalPosition({1.2f, 0, 0});
        auto* rb = child->AddComponent<Rigidbody2D>();
        child->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
        child->AddComponent<FixedJoint2D>()->SetConnectedBody(parent->GetComponent<Rigidbody2D>());
        (void)rb;
    });
    for (int i = 0; i < 80; ++i) {
        // A child's transform is stored relative to its parent. If the child were written first
        // and the parent then dropped by 0.1, the child would be carried 0.1 below its own body.
        // Checking after every frame catches an error that a resting pose would hide.
        engine.RunFrame();
        // The child's transform, read through its moving parent, is where its own body is.
        Vec2 viaTransform = child->transform().position().xy();
        Vec2 body = child->GetComponent<Rigidbody2D>()->position();
        ASSERT_NEAR(viaTransform.x, body.x, 1e-3f) << "step " << i;
        ASSERT_NEAR(viaTransform.y, body.y, 1e-3f) << "step " << i;
    }
}

TEST_F(PhysicsTest, ScalingARagdollRootRebuildsCollidersAndJointAnchors) {
    GameObject* root = nullptr;
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    Load([&](Scene& s) {
        Physics2D::SetGravity({0, 0});
        // The root has no body, so nothing in physics moves or scales it. The two bodies below it
        // have to notice the change through their transforms.
        root = s.CreateObject("Perso");
        a = s.CreateObject("a", &root->transform());
        a->AddComponent<Rigidbody2D>();
        a->AddComponent<BoxCollider2D>();
        b = s.CreateObject("b", &root->transform());
        b->transform().SetLocalPosition({1, 0, 0});
        b->AddComponent<Rigidbody2D>();
        b->AddComponent<BoxCollider2D>();
        auto* h = b->AddComponent<HingeJoint2D>();
        h->SetConnectedBody(a->GetComponent<Rigidbody2D>());
        h->SetAnchor({-0.5f, 0});
    });
    engine.RunFrames(2);
    // Everything under the root doubles: b goes from x = 1 to 2, the boxes become 2 wide, and the
    // anchor at local -0.5 is now 1 unit from b's centre. An anchor left at its old length would
    // pull the bodies back towards a distance of 1.
    root->transform().SetLocalScale({2, 2, 1});
    engine.RunFrames(30);
    EXPECT_NEAR(a->GetComponent<BoxCollider2D>()->bounds().size().x, 2.0f, 0.05f);
    EXPECT_NEAR(Vec2::Distance(a->transform().position().xy(), b->transform().position().xy()), 2.0f, 0.05f);
    Vec2 pinA = a->transform().TransformPoint({0.5f, 0});
    Vec2 pinB = b->transform().TransformPoint({-0.5f, 0});
    EXPECT_LT(Vec2::Distance(pinA, pinB), 0.05f);
}

TEST_F(PhysicsTest, DisablingAColliderEndsItsContactsAndEnablingStartsThemAgain) {
    GameObject* box = nullptr;
    ContactLog* log = nullptr;
    Load([&](Scene& s) {
        Ground(s);
        box = Box(s, "box", {0, 1.0f});
        box->GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
        box->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
        log = box->AddComponent<ContactLog>();
    });
    // A kinematic trigger meets the static ground through its own body only if one side is dynamic:
    // give the ground a body too.
    engine.RunFrames(3);
    // The boxes overlap, yet nothing is reported: Box2D makes contacts only for pairs in which at
    // least one body is dynamic, and here one is kinematic and the other static.
    EXPECT_EQ(log->triggerEnters, 0);
    Rigidbody2D* g = engine.ActiveScene().Find("ground")->AddComponent<Rigidbody2D>();
    g->SetGravityScale(0);
    // The ground's body is dynamic now, which is what the pair needs, and fully frozen so that it
    // stays where it is.
    g->SetConstraints(RigidbodyConstraints2D::FreezeAll);
    engine.RunFrames(2);
    EXPECT_EQ(log->triggerEnters, 1);
    auto* col = box->GetComponent<BoxCollider2D>();
    // No step sees the collider switched off. The change must still be remembered, so that the
    // next step delivers an exit and then a new enter instead of one more stay.
    col->SetEnabled(false);
    col->SetEnabled(true);  // off and on between two steps: a fresh enter, as a re-armed weapon expects
    engine.RunFrame();
    EXPECT_EQ(log->triggerExits, 1);
    EXPECT_EQ(log->triggerEnters, 2);
    EXPECT_TRUE(col->IsTouching(engine.ActiveScene().Find("ground")->GetComponent<Collider2D>()));
    // The mask tests the layer of the other collider. The ground was left on layer 0, so bit 0
    // matches and bit 8 does not.
    EXPECT_TRUE(col->IsTouchingLayers(1 << 0));
    EXPECT_FALSE(col->IsTouchingLayers(1 << 8));
}

TEST_F(PhysicsTest, LastMoveBeforeAStepWins) {
    Rigidbody2D* rb = nullptr;
    Load([&](Scene& s) {
        rb = Box(s, "torso", {0, 5})->GetComponent<Rigidbody2D>();
        rb->SetGravityScale(0);
    });
    engine.RunFrame();
    // Two feet each lift the same body from its current position: one lift, not two.
    Vec2 from = rb->position();
    // Both requests are worked out from the same start. If they added up the body would rise by
    // 0.2; since the later one replaces the earlier, it rises by 0.1.
    rb->MovePosition(from + Vec2{0, 0.1f});
    rb->MovePosition(from + Vec2{0, 0.1f});
    engine.RunFrame();
    EXPECT_NEAR(rb->position().y, from.y + 0.1f, 1e-4f);
}

TEST_F(PhysicsTest, BodyKeptAcrossASceneLoadGoesOnInThePersistentWorld) {
    GameObject* keeper = nullptr;
    engine.RegisterScene("Next", [](Scene& s) { s.CreateObject("empty"); });
    Load([&](Scene& s) {
        keeper = Box(s, "keeper", {0, 50});
        keeper->AddComponent<ContactLog>();
        Ground(s);
    });
    engine.RunFrames(5);
    // Must come before the load, which destroys whatever still belongs to the old scene. The
    // object itself lives on, so the raw pointer stays usable after the load.
    DontDestroyOnLoad(keeper);
    engine.LoadScene("Next");
    engine.RunFrames(5);
    float y = keeper->transform().position().y;
    engine.RunFrames(10);
    EXPECT_LT(keeper->transform().position().y, y);  // still falling, now in the persistent world
    // Every scene has a physics world of its own, so moving the object to the persistent scene
    // means moving its body to another Box2D world.
    EXPECT_EQ(&keeper->GetComponent<Rigidbody2D>()->world()->scene(), &engine.PersistentScene());
    // The active scene's world does not contain the keeper, so the static queries have to look
    // through all worlds.
    EXPECT_EQ(Physics2D::OverlapPoint(keeper->transform().position().xy(), kAllLayers),
              keeper->GetComponent<Collider2D>());
}

// ---- Determinism ----

std::vector<float> RunPile() {
    // This runs without the fixture, so it resets the global settings itself. Each call also makes
    // its own engine, so the two runs share no state.
    Physics2D::ResetSettings();
    Engine e;
    e.RegisterScene("Pile", [](Scene& s) {
        GameObject* g = s.CreateObject("ground");
        g->AddComponent<BoxCollider2D>()->SetSize({30, 1});
        Rigidbody2D* prev = nullptr;
        for (int i = 0; i < 30; ++i) {
            GameObject* o = s.CreateObject("piece" + std::to_string(i));
            o->transform().SetPosition(
                Vec2{static_cast<float>(i % 6) * 0.7f - 2, 2.0f + static_cast<float>(i / 6)});
            // Six columns and five rows: piece 7 stands in column 1 at x = 0.7 - 2 = -1.3 and in
            // row 1 at y = 3, turned by 119 degrees. The uneven angles and the overlaps make the
            // solver work hard, which is where a difference in order would show.
            o->transform().SetRotation(static_cast<float>(i * 17));
            auto* rb = o->AddComponent<Rigidbody2D>();
            if (i % 2)
                o->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
            else
                o->AddComponent<BoxCollider2D>()->SetSize({0.6f, 0.4f});
            // Pieces are hinged to the one before them within a row. The first of each row (i % 6
            // == 0) gets no joint, which gives five separate chains of six.
            if (prev && i % 6) {
                auto* h = o->AddComponent<HingeJoint2D>();
                h->SetConnectedBody(prev);
                h->SetAnchor({-0.35f, 0});
            }
            prev = rb;
        }
    });
    e.LoadScene("Pile");
    e.RunFrames(200);
    std::vector<float> out;
    // Poses are read in the scene's own object order, so that order must be the same in both runs
    // as well.
    for (auto& o : e.ActiveScene().objects()) {
        Vec3 p = o->transform().position();
        out.push_back(p.x);
        out.push_back(p.y);
        out.push_back(o->transform().rotation());
    }
    return out;
}

TEST(PhysicsDeterminism, TwoIdenticalRunsGiveIdenticalPoses) {
    std::vector<float> a = RunPile();
    std::vector<float> b = RunPile();
    // Has to stop the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(a.size(), b.size());
    // Exact equality without any tolerance: the same steps on the same input must give the same
    // bits. Each object adds three values, so value 7 is the y of the third object (7 / 3 = 2,
    // remainder 1).
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << "value " << i;
}

}  // namespace
