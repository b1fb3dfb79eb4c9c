#pragma once
// The engine: the registered scenes and prefabs, the loaded scenes, the clocks and the frame loop.
// One Engine exists per run (tests make a fresh one per case); game code reaches it through the
// free functions below rather than holding it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine {

class Engine;

// Windowed runners put input, drawing and sound behind this; headless runs use none.
class Backend {
public:
    virtual ~Backend() = default;
    virtual void BeginFrame() {}     // poll input before any game code of the frame runs
    virtual void Render(Engine&) {}  // draw after LateUpdate
    virtual bool QuitRequested() { return false; }
};

using SceneBuilder = std::function<void(Scene&)>;
using PrefabBuilder = std::function<GameObject*(Scene&, Transform* parent)>;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    // Registration (content/ fills these tables once at start-up; names must be unique).
    void RegisterScene(const std::string& name, SceneBuilder builder);
    void RegisterPrefab(const std::string& name, PrefabBuilder builder);
    bool HasScene(const std::string& name) const;
    bool HasPrefab(const std::string& name) const;

    // Scenes. LoadScene happens at the end of the current frame (at once when no frame runs).
    void LoadScene(const std::string& name);
    Scene& ActiveScene() { return *active_; }
    Scene& PersistentScene() { return *persistent_; }
    std::vector<Scene*> LoadedScenes();  // the active scene first, then the persistent one
    const std::string& PendingSceneLoad() const { return pendingLoad_; }
    // Called after every scene load, with the new scene.
    std::vector<std::function<void(Scene&)>> sceneLoaded;

    // Objects.
    GameObject* Instantiate(const std::string& prefab, Transform* parent = nullptr);
    void Destroy(GameObject* go, float delaySeconds = 0);
    void Destroy(Component* c);
    void DontDestroyOnLoad(GameObject* go);

    // The loop. RunFrame advances one frame of `realDelta` seconds (headless: exactly 0.02).
    void RunFrame(double realDelta = kFixedStep);
    void RunFrames(int n) {
        for (int i = 0; i < n && !quit_; ++i) RunFrame();
    }
    void SetApplicationPaused(bool paused);
    void Quit();  // sends OnApplicationQuit once and ends the loop
    bool quitting() const { return quit_; }
    bool inFrame() const { return inFrame_; }

    TimeState time;
    Backend* backend = nullptr;

    // Build batches: components created inside wake (Awake, OnEnable) when the outermost ends.
    void BeginBuild() { ++buildDepth_; }
    void EndBuild();
    bool building() const { return buildDepth_ > 0; }
    void QueueAwake(Component* c);
    void QueueStart(Component* c);
    void RegisterTimers(Component* c);
    void WakeComponent(Component* c);

private:
    void RunStarts();
    template <class F>
    void ForEachComponent(F&& fn, uint8_t skipFlag, bool activeOnly = true);
    // The components a frame pass may call, in call order: those of the scene's active objects that have
    // not said they lack the pass's callback. Kept across frames and rebuilt when the scene's structure
    // or a skip flag changed.
    struct PassEntry {
        Component* component;
        uint32_t object;  // index in the scene's object list
        uint32_t slot;    // index in the object's component list
    };
    struct PassList {
        const Scene* scene = nullptr;
        uint64_t structure = ~0ull;
        uint64_t skips = ~0ull;
        std::vector<PassEntry> entries;
    };
    PassList& PassFor(Scene& s, int scene, int pass, uint8_t skipFlag);
    template <class F>
    void RunPass(F&& fn, uint8_t skipFlag, int pass);
    PassList passes_[2][3];  // [persistent, active][fixed, update, late]
    void DoLoadScene(const std::string& name);
    void EndOfFrame();

    struct DelayedDestroy {
        Handle<GameObject> go;
        double due;
    };
    std::vector<std::pair<std::string, SceneBuilder>> scenes_;
    std::vector<std::pair<std::string, PrefabBuilder>> prefabs_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::string pendingLoad_;
    std::vector<Handle<Component>> pendingAwake_;
    std::vector<Handle<Component>> pendingStart_;
    std::vector<Handle<Component>> timers_;
    std::vector<DelayedDestroy> delayedDestroy_;
    int buildDepth_ = 0;
    bool inFrame_ = false;
    bool quit_ = false;
    bool destroyRequested_ = false;
    friend class GameObject;
    friend class Component;
};

// Free functions in the words game code uses.
inline Scene& ActiveScene() {
    return Engine::Current().ActiveScene();
}
inline void LoadScene(const std::string& name) {
    Engine::Current().LoadScene(name);
}
inline GameObject* Instantiate(const std::string& prefab, Transform* parent = nullptr) {
    return Engine::Current().Instantiate(prefab, parent);
}
// Builds the template's prefab again (templates are prefab-built objects), placed like it.
GameObject* InstantiateLike(GameObject* templ, Transform* parent = nullptr);
inline void Destroy(GameObject* go, float delay = 0) {
    Engine::Current().Destroy(go, delay);
}
inline void Destroy(Component* c) {
    Engine::Current().Destroy(c);
}
inline void DontDestroyOnLoad(GameObject* go) {
    Engine::Current().DontDestroyOnLoad(go);
}
// Looks through the loaded scenes (active first, then persistent).
GameObject* FindObject(const std::string& name, bool includeInactive = false);
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    for (Scene* s : Engine::Current().LoadedScenes())
        if (T* t = s->FindObjectOfType<T>(includeInactive)) return t;
    return nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (Scene* s : Engine::Current().LoadedScenes())
        for (T* t : s->FindObjectsOfType<T>(includeInactive)) out.push_back(t);
    return out;
}

}  // namespace engine
