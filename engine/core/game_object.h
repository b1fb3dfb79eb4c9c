#pragma once
// Scene objects: a name, a tag, a layer (0..31), an active flag, a transform and components.
// The transform is 2D: position x, y (metres) with z kept for draw order, a rotation in degrees
// about z, and a scale. A rotation of 180 degrees about y mirrors the object horizontally.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class GameObject;
class Scene;

// 2D affine transform: p' = [a c; b d] p + t.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1;
    Vec2 t;
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + t.x, b * p.x + d * p.y + t.y}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine2 operator*(const Affine2& o) const;
    Affine2 Inverse() const;
};

class Transform {
public:
    explicit Transform(GameObject& go) : go_(go) {}
    GameObject& gameObject() const { return go_; }

    Transform* parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const;
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(const std::string& path) const;
    Transform* root();
    int GetSiblingIndex() const;
    void SetAsLastSibling();

    // Local values, relative to the parent.
    Vec3 localPosition() const { return localPos_; }
    void SetLocalPosition(Vec3 p);
    Vec3 localEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vec3 e);
    float localRotation() const { return localEuler_.z; }
    void SetLocalRotation(float degrees);
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);

    // World values.
    Vec3 position() const;
    void SetPosition(Vec3 p);
    void SetPosition(Vec2 p) { SetPosition(Vec3(p, position().z)); }
    float rotation() const;  // degrees about z in the world
    void SetRotation(float degrees);
    Vec3 eulerAngles() const;
    void SetEulerAngles(Vec3 e);
    Vec3 lossyScale() const;
    Vec2 right() const;  // the object's x axis in the world, unit length
    Vec2 up() const;
    Vec2 TransformPoint(Vec2 local) const { return WorldMatrix().Apply(local); }
    Vec2 InverseTransformPoint(Vec2 world) const { return WorldMatrix().Inverse().Apply(world); }
    Vec2 TransformDirection(Vec2 v) const;
    void Translate(Vec2 delta) { SetPosition(position().xy() + delta); }
    void Rotate(float degrees) { SetLocalRotation(localRotation() + degrees); }

    Affine2 LocalMatrix() const;
    Affine2 WorldMatrix() const;

    // Physics writes a body's pose without counting it as a move by game code.
    void SetWorldPoseFromPhysics(Vec2 p, float degrees);
    // Highest change stamp of this transform and its ancestors; grows whenever game code moves,
    // turns or scales any of them.
    uint64_t ChangeStamp() const;
    // The highest change stamp given to any transform so far: unchanged means no transform was moved,
    // turned, scaled or re-parented by game code since it was last read.
    static uint64_t LatestStamp();

private:
    friend class GameObject;
    friend class Scene;
    void Touch();
    GameObject& go_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPos_;
    Vec3 localEuler_;
    Vec3 localScale_{1, 1, 1};
    uint64_t stamp_ = 0;
};

class GameObject final : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    // Cached: kept up to date by every change of an active flag or a parent.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }
    // The prefab this object was built from, so that a template can be instantiated again.
    const std::string& prefab() const { return prefab_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->IsDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->IsDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first from this object; inactive children are skipped unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* ch : transform_.children())
            if (T* t = ch->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() {
        for (Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Grows whenever a component is added or released, so engine modules can cache facts about the list.
    uint32_t componentsVersion() const { return componentsVersion_; }

private:
    // Engine internals: the scene and the engine create, move and destroy objects.
    friend class Engine;
    friend class Scene;
    friend class Transform;
    void AttachComponent(std::unique_ptr<Component> c);
    void RefreshActive(bool wasActive);  // runs OnEnable/OnDisable after a change of activity
    void MarkForDestroy();
    void ReleaseComponentsMarked();
    std::string prefab_;
    Scene* scene_;
    bool destroyPending_ = false;

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) {
        if (!includeInactive && !activeInHierarchy()) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (Transform* ch : transform_.children())
            ch->gameObject().CollectInChildren<T>(out, includeInactive);
    }
    bool ComputeActiveInHierarchy() const;
    bool activeInHierarchy_ = true;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    uint32_t componentsVersion_ = 0;
};

}  // namespace engine
