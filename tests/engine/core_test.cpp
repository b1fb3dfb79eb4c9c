// The object model, the frame order, routines and delayed calls, scene loads and handles.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "tests/support/log_capture.h"

using namespace engine;

namespace {

// Drives an Engine frame by frame and compares what its components report with an exact expected
// sequence. Components call Trace, which appends to the fixture's vector through the global
// g_trace, so callbacks from different objects land in one ordered list. Tests either register a
// scene builder and load it, or create objects straight in the active scene, then run a number of
// frames and inspect the trace, counters and handles. Frame counts stand in for time, so every
// expected number depends on how many frames ran before it.
std::vector<std::string>* g_trace = nullptr;
// With no fixture active the pointer is null and the message is dropped, so a component may call
// this at any moment.
void Trace(const std::string& s) {
    if (g_trace) g_trace->push_back(s);
}

// Reports each lifecycle callback as "id.Callback". Awake also appends value, which shows whether
// the builder's assignment came before or after the component woke.
struct Recorder : Component {
    std::string id;
    int value = 0;  // set by the builder, must be visible in Awake
    // Both counters go on rising after the first call, so tests about timing read them instead of
    // the trace.
    int fixedSteps = 0, updates = 0;
    explicit Recorder(std::string i) : id(std::move(i)) {}
    void Awake() override { Trace(id + ".Awake" + std::to_string(value)); }
    void OnEnable() override { Trace(id + ".OnEnable"); }
    void Start() override { Trace(id + ".Start"); }
    void FixedUpdate() override {
        // Traced on the first call only, which keeps the expected lists short however many frames
        // run. The increment is inside the condition, so each step is still counted.
        if (fixedSteps++ == 0) Trace(id + ".FixedUpdate");
    }
    void Update() override {
        if (updates++ == 0) Trace(id + ".Update");
    }
    void OnDisable() override { Trace(id + ".OnDisable"); }
    void OnDestroy() override { Trace(id + ".OnDestroy"); }
    void OnApplicationPause(bool p) override { Trace(id + (p ? ".Pause" : ".Resume")); }
    void OnApplicationQuit() override { Trace(id + ".Quit"); }
};

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override { g_trace = &trace; }
    // Runs before the fixture's members are destroyed, so callbacks fired while the engine is torn
    // down find a null g_trace and record nothing.
    void TearDown() override { g_trace = nullptr; }
    // Declared before engine and therefore destroyed after it.
    std::vector<std::string> trace;
    Engine engine;
};

TEST_F(CoreTest, BuilderValuesAreSetBeforeAwakeAndOrderFollowsCreation) {
    engine.RegisterScene("A", [](Scene& s) {
        // The value is assigned after AddComponent returns, yet "a.Awake7" is expected. Inside a
        // builder, waking must therefore wait until the builder has finished.
        s.CreateObject("first")->AddComponent<Recorder>("a")->value = 7;
        s.CreateObject("second")->AddComponent<Recorder>("b")->value = 8;
    });
    engine.LoadScene("A");
    engine.RunFrame();
    // Awake and OnEnable come as a pair per component, while Start, FixedUpdate and Update each
    // pass over both components before the next phase begins.
    std::vector<std::string> expected{"a.Awake7", "a.OnEnable",    "b.Awake8",      "b.OnEnable", "a.Start",
                                      "b.Start",  "a.FixedUpdate", "b.FixedUpdate", "a.Update",   "b.Update"};
    EXPECT_EQ(trace, expected);
}

TEST_F(CoreTest, InactiveObjectWakesOnFirstActivationAndDeactivationDisables) {
    GameObject* go = nullptr;
    engine.RegisterScene("A", [&](Scene& s) {
        go = s.CreateObject("x");
        go->AddComponent<Recorder>("x");
        // Switched off while still in the builder, so the component has not woken yet and the
        // whole first frame leaves the trace empty.
        go->SetActive(false);
    });
    engine.LoadScene("A");
    engine.RunFrame();
    EXPECT_TRUE(trace.empty());
    // The first activation brings the postponed Awake and OnEnable. Start then waits for the next
    // frame, and the later deactivation adds OnDisable without OnDestroy.
    go->SetActive(true);
    engine.RunFrame();
    go->SetActive(false);
    std::vector<std::string> expected{"x.Awake0",      "x.OnEnable", "x.Start",
                                      "x.FixedUpdate", "x.Update",   "x.OnDisable"};
    EXPECT_EQ(trace, expected);
}

TEST_F(CoreTest, ChildFollowsParentActivityButKeepsItsOwnFlag) {
    Scene& s = engine.ActiveScene();
    GameObject* parent = s.CreateObject("p");
    GameObject* child = s.CreateObject("c", &parent->transform());
    GameObject* off = s.CreateObject("off", &parent->transform());
    off->SetActive(false);
    // Outside a builder the component wakes during AddComponent, so "c.Awake0" and "c.OnEnable"
    // are already traced before the parent is switched off.
    child->AddComponent<Recorder>("c");
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    // Reactivating the parent brings back only children whose own flag is on: c becomes active
    // again, off does not. Awake is not repeated for c, which gets just a second OnEnable.
    parent->SetActive(true);
    EXPECT_TRUE(child->activeInHierarchy());
    EXPECT_FALSE(off->activeInHierarchy());
    EXPECT_EQ(trace, (std::vector<std::string>{"c.Awake0", "c.OnEnable", "c.OnDisable", "c.OnEnable"}));
}

TEST_F(CoreTest, SceneLoadHappensAtEndOfFrameAndDestroysOldObjects) {
    struct Loader : Component {
        // The loader is created before "old", so the request is made before old's Update in the
        // same frame. That makes "old.Update" in the trace proof that the load was postponed.
        void Update() override { LoadScene("B"); }
    };
    engine.RegisterScene("A", [](Scene& s) {
        s.CreateObject("loader")->AddComponent<Loader>();
        s.CreateObject("old")->AddComponent<Recorder>("old");
    });
    engine.RegisterScene("B", [](Scene& s) { s.CreateObject("new")->AddComponent<Recorder>("new"); });
    engine.LoadScene("A");
    // LoadScene outside a frame acts at once, so old's Awake and OnEnable are already recorded and
    // are dropped here.
    trace.clear();
    Handle<GameObject> old = FindObject("old");
    engine.RunFrame();
    // "old" still updated in the frame that asked for the load.
    EXPECT_EQ(trace, (std::vector<std::string>{"old.Start", "old.FixedUpdate", "old.Update", "old.OnDisable",
                                               "old.OnDestroy", "new.Awake0", "new.OnEnable"}));
    EXPECT_FALSE(old);
    EXPECT_EQ(engine.ActiveScene().name(), "B");
}

TEST_F(CoreTest, PersistentObjectsSurviveLoads) {
    engine.RegisterScene("A", [](Scene& s) {
        GameObject* keep = s.CreateObject("keep");
        keep->AddComponent<Recorder>("keep");
        // Only the root is marked. The child has to follow it because it hangs below it in the
        // hierarchy.
        DontDestroyOnLoad(keep);
        s.CreateObject("child", &keep->transform());
    });
    // B builds nothing, so whatever is found after the second load must have survived from A.
    engine.RegisterScene("B", [](Scene&) {});
    engine.LoadScene("A");
    engine.LoadScene("B");
    ASSERT_NE(FindObject("keep"), nullptr);
    EXPECT_NE(FindObject("child"), nullptr);
    EXPECT_EQ(&FindObject("keep")->scene(), &engine.PersistentScene());
}

TEST_F(CoreTest, DestroyIsDeferredButHandlesGoNullAtOnce) {
    struct Killer : Component {
        Handle<GameObject> target;
        // Starts as true so that the test also fails if Update never gets as far as Destroy.
        bool seenAfter = true;
        void Update() override {
            if (!target) return;
            GameObject* t = target.Get();
            Destroy(t);
            // Read directly after Destroy, within the same Update: the handle must already be null
            // although OnDestroy has not run yet.
            seenAfter = static_cast<bool>(target);
        }
    };
    Scene& s = engine.ActiveScene();
    GameObject* victim = s.CreateObject("victim");
    victim->AddComponent<Recorder>("v");
    GameObject* kid = s.CreateObject("kid", &victim->transform());
    Handle<GameObject> kidHandle = kid;
    auto* killer = s.CreateObject("killer")->AddComponent<Killer>();
    killer->target = victim;
    engine.RunFrame();
    EXPECT_FALSE(killer->seenAfter);
    // Destroying the victim takes its child along, and a handle to that child goes null too.
    EXPECT_FALSE(kidHandle);
    EXPECT_EQ(FindObject("victim"), nullptr);
    EXPECT_EQ(trace.back(), "v.OnDestroy");
}

TEST_F(CoreTest, FixedStepsFollowTimeScale) {
    // At normal speed one frame makes one fixed step. Scale 0 makes none while Update still runs,
    // giving 10 steps but 20 updates. Scale 0.5 makes a step every second frame, so 10 frames add
    // 5 and the total is 15.
    auto* r = engine.ActiveScene().CreateObject("r")->AddComponent<Recorder>("r");
    engine.RunFrames(10);
    EXPECT_EQ(r->fixedSteps, 10);
    Time::SetTimeScale(0);
    engine.RunFrames(10);
    EXPECT_EQ(r->fixedSteps, 10);
    EXPECT_EQ(r->updates, 20);
    Time::SetTimeScale(0.5f);
    engine.RunFrames(10);
    EXPECT_EQ(r->fixedSteps, 15);
    // Slow motion that also shortens the step keeps one step per frame.
    Time::SetTimeScale(0.05f);
    // Each frame now advances scaled time by 0.05 of its normal amount, and the step is shortened
    // by the same factor. The ratio is one again, so 10 frames add 10 steps to the 15.
    Time::SetFixedDeltaTime(0.05f * kFixedStep);
    engine.RunFrames(10);
    EXPECT_EQ(r->fixedSteps, 25);
}

// Logs the frame or step number at which each wait ends, so the test can check the exact length of
// each wait as well as the order.
struct Sequencer : Component {
    std::vector<std::string> log;
    bool flag = false;
    Routine Child() {
        log.push_back("child-start");
        co_await NextFrame();
        log.push_back("child-end");
    }
    Routine Main() {
        log.push_back("start@" + std::to_string(Time::frameCount()));
        co_await Seconds(0.1f);
        log.push_back("0.1s@" + std::to_string(Time::frameCount()));
        co_await NextFixedStep();
        log.push_back("step@" + std::to_string(Time::fixedStepCount()));
        // Awaiting another routine runs it up to its own first wait straight away and resumes here
        // once it has finished.
        co_await Child();
        log.push_back("after-child@" + std::to_string(Time::frameCount()));
        co_await Until([this] { return flag; });
        log.push_back("flag@" + std::to_string(Time::frameCount()));
    }
};

TEST_F(CoreTest, RoutineWaitsInOrder) {
    auto* seq = engine.ActiveScene().CreateObject("s")->AddComponent<Sequencer>();
    engine.RunFrame();  // frame 1
    // The routine runs up to its first wait inside this call, hence "start@1" with no further
    // frame.
    seq->StartCoroutine(seq->Main());
    engine.RunFrames(12);
    // Frames 2 to 13 have run by now and the condition was false in all of them, so the next frame
    // is the first that can pass it.
    seq->flag = true;
    engine.RunFrames(2);
    // The 0.1 s wait takes five frames, from 1 to 6. The next fixed step is number 7, in frame 7,
    // where the child starts at once. The child's NextFrame ends in frame 8, and the flag is seen
    // in frame 14.
    std::vector<std::string> expected{"start@1",   "0.1s@6",        "step@7", "child-start",
                                      "child-end", "after-child@8", "flag@14"};
    EXPECT_EQ(seq->log, expected);
}

TEST_F(CoreTest, TimeScaleZeroFreezesScaledWaitsButNotRealOnes) {
    struct Waiter : Component {
        int scaled = 0, real = 0;
        Routine Scaled() {
            co_await Seconds(0.1f);
            scaled = 1;
        }
        Routine Real() {
            co_await RealSeconds(0.1f);
            real = 1;
        }
    };
    auto* w = engine.ActiveScene().CreateObject("w")->AddComponent<Waiter>();
    w->StartCoroutine(w->Scaled());
    w->StartCoroutine(w->Real());
    // Set after both routines have begun waiting, so the scale must affect waits already in
    // progress and not just new ones.
    Time::SetTimeScale(0);
    engine.RunFrames(20);
    EXPECT_EQ(w->scaled, 0);
    EXPECT_EQ(w->real, 1);
}

TEST_F(CoreTest, RoutinesAndInvokesDieWithTheirOwnerAcrossASceneLoad) {
    // Static because a local class cannot use the enclosing function's automatic variables. It
    // also outlives the Timed component, so a late callback could still be counted. The reset
    // below keeps repeated runs in one process independent.
    static int fired = 0;
    fired = 0;
    struct Timed : Component {
        Routine Later() {
            co_await Seconds(1);
            ++fired;
        }
        void Start() override {
            // The name is bound to a callable first, since Invoke finds its target by that name.
            Method("Ping", [] { ++fired; });
            Invoke("Ping", 1);
            StartCoroutine(Later());
        }
    };
    engine.RegisterScene("A", [](Scene& s) { s.CreateObject("t")->AddComponent<Timed>(); });
    engine.RegisterScene("B", [](Scene&) {});
    engine.LoadScene("A");
    // Ten frames are about 0.2 s, well short of the 1 s delays, so both are still pending when B
    // replaces the scene. The 100 frames afterwards are long enough for either to have fired had
    // it survived.
    engine.RunFrames(10);
    engine.LoadScene("B");
    engine.RunFrames(100);
    EXPECT_EQ(fired, 0);
}

TEST_F(CoreTest, DeactivationStopsRoutinesButNotInvokes) {
    struct Timed : Component {
        int routine = 0, invoked = 0;
        Routine Tick() {
            // Never finishes by itself, so a counter that stands still shows the routine was
            // stopped from outside.
            for (;;) {
                co_await NextFrame();
                ++routine;
            }
        }
    };
    GameObject* go = engine.ActiveScene().CreateObject("t");
    auto* t = go->AddComponent<Timed>();
    t->Method("Hit", [t] { ++t->invoked; });
    t->StartCoroutine(t->Tick());
    t->InvokeRepeating("Hit", 0.1f, 0.1f);
    engine.RunFrames(5);
    int before = t->routine;
    go->SetActive(false);
    engine.RunFrames(20);
    EXPECT_EQ(t->routine, before);
    // Over 25 frames a 0.1 s interval gives about five calls, and the bound of 4 leaves room for
    // rounding. The five frames before deactivation can supply only about one, so the rest must
    // have come while the object was inactive.
    EXPECT_GE(t->invoked, 4);
    EXPECT_TRUE(t->IsInvoking("Hit"));
    t->CancelInvoke("Hit");
    EXPECT_FALSE(t->IsInvoking("Hit"));
    EXPECT_FALSE(t->StartCoroutine(t->Tick()));  // cannot start while inactive
}

TEST_F(CoreTest, InvokeOfUnknownMethodIsLoggedNotFatal) {
    test::LogCapture log;
    auto* c = engine.ActiveScene().CreateObject("c")->AddComponent<Recorder>("c");
    // The call is accepted and the name is looked up when it falls due. The frames that follow
    // must log the error and drop the entry, leaving nothing pending.
    c->Invoke("Nope", 0);
    engine.RunFrames(2);
    EXPECT_FALSE(c->IsInvoking());
    EXPECT_TRUE(log.Contains("no method named \"Nope\"", engine::LogLevel::Error));
    // and the object goes on with its other work
    const int updates = c->updates;
    engine.RunFrames(2);
    EXPECT_EQ(c->updates, updates + 2);
}

TEST_F(CoreTest, StoppingARoutineFromInsideItselfIsSafe) {
    struct Self : Component {
        int after = 0;
        Routine Run() {
            co_await NextFrame();
            // The routine is executing while it is stopped, so its frame must stay valid until
            // control leaves it. The code runs on to the next co_await and is never resumed from
            // there, which keeps after at 0.
            StopAllCoroutines();
            co_await NextFrame();
            ++after;
        }
    };
    auto* s = engine.ActiveScene().CreateObject("s")->AddComponent<Self>();
    s->StartCoroutine(s->Run());
    engine.RunFrames(5);
    EXPECT_EQ(s->after, 0);
    EXPECT_FALSE(s->HasRoutines());
}

TEST_F(CoreTest, PauseAndQuitReachComponents) {
    engine.ActiveScene().CreateObject("a")->AddComponent<Recorder>("a");
    engine.RunFrame();
    trace.clear();
    engine.SetApplicationPaused(true);
    engine.SetApplicationPaused(false);
    engine.Quit();
    // A second Quit must not notify components again: the trace holds a single "a.Quit".
    engine.Quit();
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Pause", "a.Resume", "a.Quit"}));
    EXPECT_TRUE(engine.quitting());
}

TEST_F(CoreTest, TransformsComposeAndMirror) {
    Scene& s = engine.ActiveScene();
    GameObject* p = s.CreateObject("p");
    GameObject* c = s.CreateObject("c", &p->transform());
    // The parent sits at (10, 0) turned by 90 degrees, so the child's local (1, 0) points up and
    // lands at world (10, 1).
    p->transform().SetPosition(Vec2{10, 0});
    p->transform().SetLocalRotation(90);
    c->transform().SetLocalPosition({1, 0, 0});
    Vec3 w = c->transform().position();
    EXPECT_NEAR(w.x, 10, 1e-5);
    EXPECT_NEAR(w.y, 1, 1e-5);
    // The reverse direction: world (10, 2) is (0, 2) from the parent, and undoing the 90 degree
    // turn gives local (2, 0).
    c->transform().SetPosition(Vec2{10, 2});
    EXPECT_NEAR(c->transform().localPosition().x, 2, 1e-5);
    // Facing the other way mirrors children and their rotation.
    p->transform().SetLocalRotation(0);
    p->transform().SetLocalEulerAngles({0, 180, 0});
    c->transform().SetLocalRotation(30);
    // The child's local x is still 2. Turning the parent by 180 degrees about y negates it, so the
    // world x is 10 - 2 = 8, and a local rotation of 30 reads as -30 in the world.
    EXPECT_NEAR(c->transform().position().x, 8, 1e-5);
    EXPECT_NEAR(c->transform().rotation(), -30, 1e-4);
    EXPECT_LT(c->transform().lossyScale().x, 0);
    // Setting a world rotation has to undo the mirroring as well, so -45 is stored as a local 45.
    c->transform().SetRotation(-45);
    EXPECT_NEAR(c->transform().localRotation(), 45, 1e-4);
    // Reparenting keeps the world pose.
    c->transform().SetParent(nullptr);
    EXPECT_NEAR(c->transform().position().x, 8, 1e-5);
    EXPECT_NEAR(c->transform().rotation(), -45, 1e-4);
}

TEST_F(CoreTest, FindByNamePathTypeAndTag) {
    Scene& s = engine.ActiveScene();
    GameObject* root = s.CreateObject("Canvas");
    GameObject* panel = s.CreateObject("Panel", &root->transform());
    panel->SetTag("Player");
    panel->AddComponent<Recorder>("p");
    // A slash in the name walks down the hierarchy, from Canvas to its child Panel.
    EXPECT_EQ(FindObject("Canvas/Panel"), panel);
    EXPECT_EQ(s.FindWithTag("Player"), panel);
    EXPECT_NE(FindObjectOfType<Recorder>(), nullptr);
    panel->SetActive(false);
    // Searches by name and by type skip inactive objects unless the extra argument is true.
    // Transform::Find, checked last, returns the child although it is inactive.
    EXPECT_EQ(FindObject("Panel"), nullptr);
    EXPECT_EQ(FindObject("Panel", true), panel);
    EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
    EXPECT_NE(FindObjectOfType<Recorder>(true), nullptr);
    EXPECT_EQ(root->transform().Find("Panel"), &panel->transform());
}

TEST_F(CoreTest, PrefabsBuildFreshTreesAndTemplatesInstantiateAgain) {
    // The builder receives the parent to attach to and returns the root of the new tree. Its
    // components wake after it returns, which is why value = 3 appears in "e.Awake3".
    engine.RegisterPrefab("Enemy", [](Scene& s, Transform* parent) {
        GameObject* go = s.CreateObject("Enemy", parent);
        go->AddComponent<Recorder>("e")->value = 3;
        s.CreateObject("Head", &go->transform());
        return go;
    });
    GameObject* a = Instantiate("Enemy");
    ASSERT_NE(a, nullptr);
    a->transform().SetPosition(Vec2{4, 5});
    // The new object takes over a's position and has its own Head child. It wakes with value 3
    // like the first, so the trace shows the same pair of callbacks twice.
    GameObject* b = InstantiateLike(a);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(b->transform().position().x, 4);
    EXPECT_NE(b->transform().Find("Head"), nullptr);
    // An unregistered name yields null, so callers have to check the result.
    EXPECT_EQ(Instantiate("Missing"), nullptr);
    EXPECT_EQ(trace, (std::vector<std::string>{"e.Awake3", "e.OnEnable", "e.Awake3", "e.OnEnable"}));
}
}  // namespace

namespace {

// Regression: a prefab instantiated from an Awake during a scene load used to wake the rest of the
// scene's batch from inside that Awake, so the waking component got OnEnable before its Awake ended.
TEST_F(CoreTest, InstantiateInsideAwakeWakesOnlyTheNewPrefab) {
    struct Spawner : Component {
        void Awake() override {
            Trace("spawner.Awake-begin");
            // The new object is awake and enabled by the time this returns. Its two entries must
            // therefore fall between the begin and end marks, while "later" from the outer batch
            // keeps waiting.
            Instantiate("Thing");
            Trace("spawner.Awake-end");
        }
        void OnEnable() override { Trace("spawner.OnEnable"); }
    };
    engine.RegisterPrefab("Thing", [](Scene& s, Transform* parent) {
        GameObject* go = s.CreateObject("Thing", parent);
        go->AddComponent<Recorder>("thing");
        return go;
    });
    engine.RegisterScene("A", [](Scene& s) {
        s.CreateObject("spawner")->AddComponent<Spawner>();
        s.CreateObject("later")->AddComponent<Recorder>("later");
    });
    engine.LoadScene("A");
    std::vector<std::string> expected{"spawner.Awake-begin", "thing.Awake0",     "thing.OnEnable",
                                      "spawner.Awake-end",   "spawner.OnEnable", "later.Awake0",
                                      "later.OnEnable"};
    EXPECT_EQ(trace, expected);
}

// What one Update does to the objects after it shows in the same frame's walk: a later object switched
// on updates, one switched off or destroyed does not; a component added meanwhile waits for its Start. The
// walk runs from lists kept across frames, so each case runs after a few frames have settled them.
TEST_F(CoreTest, ChangesMadeDuringUpdateShowInTheSameFramesWalk) {
    enum class Act { Activate, Deactivate, Destroy, AddComponent };
    struct Actor : Component {
        Act act = Act::Activate;
        GameObject* target = nullptr;
        // Set by the test just before the measured frame, so the settling frames pass without the
        // actor doing anything.
        bool armed = false;
        void Update() override {
            if (!armed) return;
            // Cleared before acting, so the action happens once per case.
            armed = false;
            Trace("actor.Update");
            switch (act) {
                case Act::Activate:
                    target->SetActive(true);
                    break;
                case Act::Deactivate:
                    target->SetActive(false);
                    break;
                case Act::Destroy:
                    engine::Destroy(target);
                    break;
                case Act::AddComponent:
                    target->AddComponent<Recorder>("added");
                    break;
            }
        }
    };
    struct Case {
        // Objects are created in the order actor, target, after. The target's turn is thus still
        // to come when the actor acts, and "after" shows that the walk carried on past the change.
        Act act;
        bool targetActiveBefore;
        std::vector<std::string> expected;  // the frame's trace after the actor's Update
    };
    const Case cases[] = {
        {Act::Activate, false, {"actor.Update", "target.OnEnable", "target.Update", "after.Update"}},
        {Act::Deactivate, true, {"actor.Update", "target.OnDisable", "after.Update"}},
        {Act::Destroy, true, {"actor.Update", "after.Update", "target.OnDisable", "target.OnDestroy"}},
        {Act::AddComponent,
         true,
         {"actor.Update", "added.Awake0", "added.OnEnable", "target.Update", "after.Update"}},
    };
    // Unlike Recorder it traces every Update, since the objects have already been updating for
    // several frames when the measured one begins.
    struct Counter : Component {
        std::string id;
        explicit Counter(std::string i) : id(std::move(i)) {}
        void OnEnable() override { Trace(id + ".OnEnable"); }
        void Update() override { Trace(id + ".Update"); }
        void OnDisable() override { Trace(id + ".OnDisable"); }
        void OnDestroy() override { Trace(id + ".OnDestroy"); }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.act));
        Actor* actor = nullptr;
        GameObject* target = nullptr;
        // Each case gets a scene name of its own, "Case0" to "Case3". Loading it destroys the
        // previous case's objects, and the builder points actor and target at the new ones.
        engine.RegisterScene("Case" + std::to_string(static_cast<int>(c.act)), [&](Scene& s) {
            actor = s.CreateObject("actor")->AddComponent<Actor>();
            target = s.CreateObject("target");
            target->AddComponent<Counter>("target");
            s.CreateObject("after")->AddComponent<Counter>("after");
        });
        engine.LoadScene("Case" + std::to_string(static_cast<int>(c.act)));
        engine.RunFrames(3);  // started, and the walk's lists settled
        // In the Activate case the target has already started by now and is switched off
        // afterwards. Reactivating it therefore gives OnEnable and an Update in the same frame,
        // with no Start to wait for.
        target->SetActive(c.targetActiveBefore);
        engine.RunFrames(2);
        actor->act = c.act;
        actor->target = target;
        actor->armed = true;
        // Drops the loading and settling entries, including the OnDisable and OnDestroy of the
        // previous case's objects.
        trace.clear();
        engine.RunFrame();
        EXPECT_EQ(trace, c.expected);
    }
}

}  // namespace
