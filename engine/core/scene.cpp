/*
 * Owns a scene's objects and takes them through creation, lookup, transfer between scenes and
 * destruction. Destruction has two stages: objects are first marked, then CollectDestroyed runs
 * their shutdown callbacks, unlinks them from surviving parents and frees them. Changes to the
 * object list advance the Structure epoch, so lists cached elsewhere get rebuilt.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
    // Shutdown callbacks run here, while the objects and systems they may use still exist.
    DestroyAll();
    // Objects go before the systems they are registered with.
    objects_.clear();
    systems_.clear();
}

GameObject* Scene::CreateObject(const std::string& name, Transform* parent) {
    // A child always lands in its parent's scene, even when the call was made on another one.
    Scene& home = parent ? parent->gameObject().scene() : *this;
    auto o = std::make_unique<GameObject>(home, name);
    GameObject* raw = o.get();
    if (parent) raw->transform().SetParent(parent, false);
    home.objects_.push_back(std::move(o));
    Structure::Changed();
    return raw;
}

// A plain name matches at any depth. In a path such as "A/B/C", "A" must be a root and "B/C" is
// looked up below it; if that fails, the search goes on with the next root named "A".
GameObject* Scene::Find(const std::string& name, bool includeInactive) const {
    size_t slash = name.find('/');
    std::string first = slash == std::string::npos ? name : name.substr(0, slash);
    for (auto& o : objects_) {
        if (o->IsDestroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
        if (slash != std::string::npos && o->transform().parent()) continue;
        if (o->name() != first) continue;
        if (slash == std::string::npos) return o.get();
        Transform* t = o->transform().Find(name.substr(slash + 1));
        if (t && (includeInactive || t->gameObject().activeInHierarchy())) return &t->gameObject();
    }
    return nullptr;
}

GameObject* Scene::FindWithTag(const std::string& tag) const {
    for (auto& o : objects_)
        if (!o->IsDestroyed() && o->activeInHierarchy() && o->tag() == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->IsDestroyed() && o->activeInHierarchy() && o->tag() == tag) out.push_back(o.get());
    return out;
}

// Only the owning pointer moves, so raw pointers to the object stay valid across the transfer.
void Scene::AdoptObject(std::unique_ptr<GameObject> o) {
    o->scene_ = this;
    objects_.push_back(std::move(o));
    Structure::Changed();
}

// Returns null if the object is not in this scene. Its scene_ still points here until AdoptObject
// changes it.
std::unique_ptr<GameObject> Scene::ReleaseObject(GameObject* o) {
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](auto& p) { return p.get() == o; });
    if (it == objects_.end()) return nullptr;
    auto out = std::move(*it);
    objects_.erase(it);
    Structure::Changed();
    return out;
}

void Scene::CollectDestroyed() {
    // A callback may destroy more; a few passes settle it, the rest waits for the next frame.
    for (int pass = 0; pass < 4; ++pass) {
        bool any = false;
        // Walks by index because a callback may create objects and so reallocate the list.
        for (size_t i = 0; i < objects_.size(); ++i) {
            GameObject* o = objects_[i].get();
            if (!o->destroyPending_) {
                o->ReleaseComponentsMarked();
                continue;
            }
            any = true;
            for (size_t j = 0; j < o->components().size(); ++j) {
                Component* c = o->components()[j].get();
                try {
                    if (c->enableNotified_) {
                        // Both flags drop before their callback runs, so a callback that throws or
                        // destroys again is not called twice.
                        c->enableNotified_ = false;
                        c->OnDisable();
                    }
                    if (c->awoken_) {
                        c->awoken_ = false;
                        c->OnDestroy();
                    }
                } catch (const std::exception& e) {
                    log::Error(std::string("exception while destroying ") + o->name() + ": " + e.what());
                }
                c->StopAllCoroutines();
            }
        }
        if (!any) return;
        for (auto& o : objects_) {
            if (!o->destroyPending_) continue;
            Transform* p = o->transform().parent();
            // A parent that is going too needs no unlinking; a surviving one would keep a dangling
            // child pointer.
            if (p && !p->gameObject().destroyPending_) {
                auto& kids = p->children_;
                kids.erase(std::remove(kids.begin(), kids.end(), &o->transform()), kids.end());
            }
        }
        std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyPending_; });
        Structure::Changed();
    }
}

void Scene::DestroyAll() {
    for (auto& o : objects_) o->MarkForDestroy();
    CollectDestroyed();
}

}  // namespace engine
