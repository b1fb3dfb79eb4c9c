#pragma once
// A loaded scene: its objects in creation order (which is also their update order) and the
// per-scene systems (physics world, renderers, tweens) that other engine modules attach.

#include <algorithm>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

// A per-scene service of an engine module. Systems run in ascending `Order()`, after the
// components' own callbacks of the same phase (see Engine::RunFrame for the whole order).
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual int Order() const { return 0; }
    virtual void FixedStep(float /*dt*/) {}  // after every FixedUpdate of the step
    virtual void Frame(float /*dt*/) {}      // after Update and routines
    virtual void LateFrame(float /*dt*/) {}  // after LateUpdate
};

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }

    // Creates an object (a root, or a child of `parent`). Inside a scene or prefab build its
    // components wake when the build ends, so builders can set their values first.
    GameObject* CreateObject(const std::string& name, Transform* parent = nullptr);

    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    // Finds by name (active objects only, like a player-facing lookup; `includeInactive` widens it).
    GameObject* Find(const std::string& name, bool includeInactive = false) const;
    GameObject* FindWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& o : objects_) {
            if (o->IsDestroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& o : objects_) {
            if (o->IsDestroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
            for (T* t : o->GetComponents<T>()) out.push_back(t);
        }
        return out;
    }

    // The scene's system of type S, created on first use.
    template <class S>
    S& System() {
        std::type_index key(typeid(S));
        for (auto& [k, s] : systems_)
            if (k == key) return static_cast<S&>(*s);
        auto made = std::make_unique<S>(*this);
        S& ref = *made;
        systems_.emplace_back(key, std::move(made));
        std::stable_sort(systems_.begin(), systems_.end(),
                         [](const auto& a, const auto& b) { return a.second->Order() < b.second->Order(); });
        return ref;
    }
    template <class S>
    S* FindSystem() const {
        for (auto& [k, s] : systems_)
            if (k == std::type_index(typeid(S))) return static_cast<S*>(s.get());
        return nullptr;
    }
    const std::vector<std::pair<std::type_index, std::unique_ptr<SceneSystem>>>& systems() const {
        return systems_;
    }

    // Engine internals.
    void AdoptObject(std::unique_ptr<GameObject> o);
    std::unique_ptr<GameObject> ReleaseObject(GameObject* o);
    void CollectDestroyed();
    void DestroyAll();

private:
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::pair<std::type_index, std::unique_ptr<SceneSystem>>> systems_;
};

}  // namespace engine
