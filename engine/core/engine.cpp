#include "engine/core/engine.h"

#include <algorithm>
#include <exception>

#include "engine/core/log.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
constexpr int kMaxStepsPerFrame = 8;       // a slow frame drops simulated time rather than spiralling
constexpr double kMaxFrameSeconds = 0.25;  // a stall (debugger, window drag) counts as a quarter second

template <class F>
void Guarded(Component& c, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        log::Error(std::string(what) + " of " + c.gameObject().name() + " threw: " + e.what());
    }
}
}  // namespace

Engine::Engine() {
    VL_ASSERT(g_current == nullptr && "one engine at a time");
    g_current = this;
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
    active_ = std::make_unique<Scene>("");
}

Engine::~Engine() {
    active_.reset();
    persistent_.reset();
    g_current = nullptr;
}

Engine& Engine::Current() {
    VL_ASSERT(g_current != nullptr);
    return *g_current;
}
bool Engine::HasCurrent() {
    return g_current != nullptr;
}

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) {
    VL_ASSERT(!HasScene(name) && "scene names are unique");
    scenes_.emplace_back(name, std::move(builder));
}
void Engine::RegisterPrefab(const std::string& name, PrefabBuilder builder) {
    VL_ASSERT(!HasPrefab(name) && "prefab names are unique");
    prefabs_.emplace_back(name, std::move(builder));
}
bool Engine::HasScene(const std::string& name) const {
    return std::any_of(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.first == name; });
}
bool Engine::HasPrefab(const std::string& name) const {
    return std::any_of(prefabs_.begin(), prefabs_.end(), [&](auto& s) { return s.first == name; });
}

std::vector<Scene*> Engine::LoadedScenes() {
    return {active_.get(), persistent_.get()};
}

void Engine::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        log::Error("LoadScene: no scene named \"" + name + "\"");
        return;
    }
    if (inFrame_)
        pendingLoad_ = name;
    else
        DoLoadScene(name);
}

void Engine::DoLoadScene(const std::string& name) {
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.first == name; });
    if (it == scenes_.end()) return;
    active_.reset();  // every object of the old scene gets OnDisable and OnDestroy
    active_ = std::make_unique<Scene>(name);
    BeginBuild();
    try {
        it->second(*active_);
    } catch (const std::exception& e) {
        log::Error("building scene " + name + " failed: " + e.what());
    }
    EndBuild();
    for (size_t i = 0; i < sceneLoaded.size(); ++i) sceneLoaded[i](*active_);
}

GameObject* Engine::Instantiate(const std::string& prefab, Transform* parent) {
    auto it = std::find_if(prefabs_.begin(), prefabs_.end(), [&](auto& s) { return s.first == prefab; });
    if (it == prefabs_.end()) {
        log::Error("Instantiate: no prefab named \"" + prefab + "\"");
        return nullptr;
    }
    Scene& scene = parent ? parent->gameObject().scene() : *active_;
    BeginBuild();
    GameObject* go = nullptr;
    try {
        go = it->second(scene, parent);
    } catch (const std::exception& e) {
        log::Error("building prefab " + prefab + " failed: " + e.what());
    }
    if (go) go->prefab_ = prefab;
    EndBuild();
    return go;
}

GameObject* InstantiateLike(GameObject* templ, Transform* parent) {
    if (!templ || templ->prefab().empty()) {
        log::Error("InstantiateLike: the template was not built from a prefab");
        return nullptr;
    }
    Transform* p = parent ? parent : templ->transform().parent();
    GameObject* go = Engine::Current().Instantiate(templ->prefab(), p);
    if (!go) return nullptr;
    go->transform().SetLocalPosition(templ->transform().localPosition());
    go->transform().SetLocalEulerAngles(templ->transform().localEulerAngles());
    go->transform().SetLocalScale(templ->transform().localScale());
    go->SetName(templ->name());
    return go;
}

GameObject* FindObject(const std::string& name, bool includeInactive) {
    for (Scene* s : Engine::Current().LoadedScenes())
        if (GameObject* g = s->Find(name, includeInactive)) return g;
    return nullptr;
}

void Engine::Destroy(GameObject* go, float delaySeconds) {
    if (!go || go->IsDestroyed()) return;
    if (delaySeconds > 0) {
        delayedDestroy_.push_back({go, time.time + delaySeconds});
        return;
    }
    go->MarkForDestroy();
    destroyRequested_ = true;
    if (!inFrame_) {
        for (Scene* s : LoadedScenes()) s->CollectDestroyed();
        destroyRequested_ = false;
    }
}

void Engine::Destroy(Component* c) {
    if (!c || c->IsDestroyed()) return;
    c->MarkDestroyed();
    destroyRequested_ = true;
    if (!inFrame_) {
        c->gameObject().ReleaseComponentsMarked();
        destroyRequested_ = false;
    }
}

void Engine::DontDestroyOnLoad(GameObject* go) {
    if (!go || go->IsDestroyed()) return;
    GameObject* root = &go->transform().root()->gameObject();
    if (&root->scene() == persistent_.get()) return;
    // Move the whole tree, keeping creation order.
    std::vector<GameObject*> tree;
    std::vector<Transform*> stack{&root->transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        tree.push_back(&t->gameObject());
        for (Transform* ch : t->children()) stack.push_back(ch);
    }
    Scene& from = root->scene();
    std::vector<std::unique_ptr<GameObject>> moved;
    for (size_t i = 0; i < from.objects().size();) {
        GameObject* o = from.objects()[i].get();
        if (std::find(tree.begin(), tree.end(), o) != tree.end())
            moved.push_back(from.ReleaseObject(o));
        else
            ++i;
    }
    for (auto& o : moved) persistent_->AdoptObject(std::move(o));
}

void Engine::EndBuild() {
    VL_ASSERT(buildDepth_ > 0);
    if (--buildDepth_ > 0) return;
    // Take the batch first: an Awake that instantiates a prefab opens and closes its own build, which
    // must wake only what it made, not the rest of this batch (nor the component being woken).
    auto batch = std::move(pendingAwake_);
    pendingAwake_.clear();
    for (auto& h : batch)
        if (Component* c = h.Get()) WakeComponent(c);
}

void Engine::QueueAwake(Component* c) {
    pendingAwake_.push_back(c);
}
void Engine::QueueStart(Component* c) {
    if (!c->started_) pendingStart_.push_back(c);
}
void Engine::RegisterTimers(Component* c) {
    timers_.push_back(c);
}

void Engine::WakeComponent(Component* c) {
    if (c->IsDestroyed() || !c->gameObject().activeInHierarchy()) return;
    if (!c->awoken_) {
        c->awoken_ = true;
        Guarded(*c, "Awake", [&] { c->Awake(); });
    }
    if (!c->IsDestroyed() && c->enabled() && !c->enableNotified_ && c->gameObject().activeInHierarchy()) {
        c->enableNotified_ = true;
        Guarded(*c, "OnEnable", [&] { c->OnEnable(); });
        QueueStart(c);
    }
}

void Engine::RunStarts() {
    while (!pendingStart_.empty()) {
        auto batch = std::move(pendingStart_);
        pendingStart_.clear();
        for (auto& h : batch) {
            Component* c = h.Get();
            if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            Guarded(*c, "Start", [&] { c->Start(); });
        }
    }
}

template <class F>
void Engine::ForEachComponent(F&& fn, uint8_t skipFlag, bool activeOnly) {
    // Persistent objects were created first, so they update first. Index loops, because callbacks
    // may create objects and components.
    for (Scene* s : {persistent_.get(), active_.get()}) {
        const auto& objects = s->objects();
        for (size_t i = 0; i < objects.size(); ++i) {
            GameObject* o = objects[i].get();
            if (o->IsDestroyed() || (activeOnly && !o->activeInHierarchy())) continue;
            const auto& comps = o->components();
            for (size_t j = 0; j < comps.size(); ++j) {
                Component* c = comps[j].get();
                if ((c->skip_ & skipFlag) || c->IsDestroyed()) continue;
                if (activeOnly && (!c->enabled() || !c->started_)) continue;
                fn(*c);
            }
        }
    }
}

Engine::PassList& Engine::PassFor(Scene& s, int scene, int pass, uint8_t skipFlag) {
    PassList& list = passes_[scene][pass];
    if (list.scene == &s && list.structure == Structure::epoch() && list.skips == Component::skipEpoch())
        return list;
    list.scene = &s;
    list.structure = Structure::epoch();
    list.skips = Component::skipEpoch();
    list.entries.clear();
    const auto& objects = s.objects();
    for (size_t i = 0; i < objects.size(); ++i) {
        GameObject* o = objects[i].get();
        if (o->IsDestroyed() || !o->activeInHierarchy()) continue;
        const auto& comps = o->components();
        for (size_t j = 0; j < comps.size(); ++j) {
            Component* c = comps[j].get();
            if ((c->skip_ & skipFlag) || c->IsDestroyed()) continue;
            list.entries.push_back({c, static_cast<uint32_t>(i), static_cast<uint32_t>(j)});
        }
    }
    return list;
}

// Calls `fn` exactly as ForEachComponent(fn, skipFlag) does, from the pass's cached list. The list holds
// every component the plain walk could call as long as the structure is unchanged; enabled and started
// flags (which do not change the structure) are checked per call. When a callback changes the structure
// (an object made, destroyed, moved or (de)activated), the rest of the pass is the plain walk, resumed
// right after the component last called, so the calls stay those of the plain walk.
template <class F>
void Engine::RunPass(F&& fn, uint8_t skipFlag, int pass) {
    Scene* scenes[2] = {persistent_.get(), active_.get()};
    for (int si = 0; si < 2; ++si) {
        Scene& s = *scenes[si];
        const PassList& list = PassFor(s, si, pass, skipFlag);
        const uint64_t structure = list.structure;
        // Where the plain walk would stand: the object being walked and the next component slot.
        size_t resumeObject = 0, resumeSlot = 0;
        GameObject* current = nullptr;
        bool changed = false;
        for (size_t k = 0; k < list.entries.size(); ++k) {
            const PassEntry e = list.entries[k];
            Component* c = e.component;
            if ((c->skip_ & skipFlag) || c->IsDestroyed() || !c->enabled() || !c->started_) continue;
            fn(*c);
            if (Structure::epoch() != structure) {
                resumeObject = e.object;
                resumeSlot = e.slot + 1;
                current = &c->gameObject();
                changed = true;
                break;
            }
        }
        if (!changed) continue;
        // The plain walk from there on: first the rest of the object being walked (the walk checked the
        // object when it came to it, and holds on to it even if it moved in the list), then the objects
        // after its former place.
        auto visit = [&](GameObject* o, size_t from, bool checkObject) {
            if (checkObject && (o->IsDestroyed() || !o->activeInHierarchy())) return;
            const auto& comps = o->components();
            for (size_t j = from; j < comps.size(); ++j) {
                Component* c = comps[j].get();
                if ((c->skip_ & skipFlag) || c->IsDestroyed()) continue;
                if (!c->enabled() || !c->started_) continue;
                fn(*c);
            }
        };
        visit(current, resumeSlot, false);
        const auto& objects = s.objects();
        for (size_t i = resumeObject + 1; i < objects.size(); ++i) visit(objects[i].get(), 0, true);
    }
}

// The order of one frame. Each entry's place matters:
//  1. input is polled before any game code reads it;
//  2. pending Starts run before the first FixedUpdate or Update of their component;
//  3. physics steps from the accumulator: FixedUpdate of every component, then the scene systems
//     (the physics world steps and delivers its contacts), then routines waiting for a step;
//  4. Update, then routines and delayed calls waiting on the frame clocks;
//  5. scene systems' frame work (tweens, animators, particles), then LateUpdate (cameras follow
//     what moved), then the systems' late work;
//  6. drawing; then destruction and a requested scene load, so nothing vanishes mid-frame.
void Engine::RunFrame(double realDelta) {
    if (quit_) return;
    inFrame_ = true;
    realDelta = std::clamp(realDelta, 0.0, kMaxFrameSeconds);
    TimeState& t = time;
    t.frameCount++;
    t.unscaledDeltaTime = static_cast<float>(realDelta);
    t.unscaledTime += realDelta;
    t.deltaTime = static_cast<float>(realDelta * t.timeScale);
    t.time += t.deltaTime;

    if (backend) backend->BeginFrame();
    RunStarts();

    t.accumulator += t.deltaTime;
    int steps = 0;
    while (t.accumulator + 1e-7 >= t.fixedDeltaTime && steps < kMaxStepsPerFrame) {
        t.accumulator -= t.fixedDeltaTime;
        ++steps;
        t.fixedStepCount++;
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedStep = true;
        RunStarts();
        RunPass([](Component& c) { Guarded(c, "FixedUpdate", [&] { c.FixedUpdate(); }); },
                Component::kSkipFixed, 0);
        for (Scene* s : {persistent_.get(), active_.get()})
            for (size_t i = 0; i < s->systems().size(); ++i)
                s->systems()[i].second->FixedStep(t.fixedDeltaTime);
        for (size_t i = 0; i < timers_.size(); ++i)
            if (Component* c = timers_[i].Get()) c->TickRoutines(true);
        t.inFixedStep = false;
    }
    if (steps == kMaxStepsPerFrame) t.accumulator = 0;

    RunStarts();
    RunPass([](Component& c) { Guarded(c, "Update", [&] { c.Update(); }); }, Component::kSkipUpdate, 1);
    for (size_t i = 0; i < timers_.size(); ++i)
        if (Component* c = timers_[i].Get()) {
            c->TickRoutines(false);
            c->TickInvokes();
        }
    std::erase_if(timers_, [](const Handle<Component>& h) { return !h; });
    for (Scene* s : {persistent_.get(), active_.get()})
        for (size_t i = 0; i < s->systems().size(); ++i) s->systems()[i].second->Frame(t.deltaTime);
    RunPass([](Component& c) { Guarded(c, "LateUpdate", [&] { c.LateUpdate(); }); }, Component::kSkipLate, 2);
    for (Scene* s : {persistent_.get(), active_.get()})
        for (size_t i = 0; i < s->systems().size(); ++i) s->systems()[i].second->LateFrame(t.deltaTime);

    if (backend) {
        backend->Render(*this);
        if (backend->QuitRequested()) Quit();
    }
    EndOfFrame();
    inFrame_ = false;
}

void Engine::EndOfFrame() {
    if (!delayedDestroy_.empty()) {
        auto due = std::move(delayedDestroy_);
        delayedDestroy_.clear();
        for (auto& d : due) {
            if (!d.go) continue;
            if (d.due <= time.time) {
                d.go->MarkForDestroy();
                destroyRequested_ = true;
            } else {
                delayedDestroy_.push_back(d);
            }
        }
    }
    if (destroyRequested_) {
        destroyRequested_ = false;
        for (Scene* s : LoadedScenes()) s->CollectDestroyed();
    }
    if (!pendingLoad_.empty()) {
        std::string name = std::move(pendingLoad_);
        pendingLoad_.clear();
        DoLoadScene(name);
    }
}

void Engine::SetApplicationPaused(bool paused) {
    ForEachComponent(
        [&](Component& c) { Guarded(c, "OnApplicationPause", [&] { c.OnApplicationPause(paused); }); }, 0);
}

void Engine::Quit() {
    if (quit_) return;
    ForEachComponent([](Component& c) { Guarded(c, "OnApplicationQuit", [&] { c.OnApplicationQuit(); }); },
                     0);
    quit_ = true;
}

}  // namespace engine
