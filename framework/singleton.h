#pragma once
// The base of the scene managers: `Instance()` returns the live instance of T, else finds an active one in
// the loaded scenes, else creates one on a new persistent object named "<T> (Singleton)". `Find()` is the
// same lookup without the creation, for callers that must not leave a stray manager behind.
//
//     class SoundManager final : public Singleton<SoundManager> {
//     public:
//         static constexpr const char* kTypeName = "SoundManager";
//     };
//
// A found instance stays in its scene and is found again after the next load; only a created one lives
// on, and while it lives a later scene's own T is not consulted. A created manager has none of the objects
// a scene would have bound to it, so every manager must tolerate its scene fields being empty.

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"

// The type name used for a created singleton's object. C++ has no type-name reflection: each manager
// declares `static constexpr const char* kTypeName`, or specialises this trait.
template <class T>
struct SingletonName {
    static constexpr const char* value = T::kTypeName;
};

template <class T>
class Singleton : public engine::Component {
public:
    // Never null while an engine runs; asserts when none does.
    static T& Instance();

    // The stored instance if it is still alive, without finding or creating one.
    static T* LiveInstance() { return m_Instance.Get(); }

    // The live instance, else one found in the loaded scenes (an active one unless `includeInactive`), else
    // null; never creates one, and does not keep what it found. Null while no engine runs.
    static T* Find(bool includeInactive = false);

protected:
    Singleton() = default;

private:
    static inline engine::Handle<T> m_Instance;
};

template <class T>
T* Singleton<T>::Find(bool includeInactive) {
    if (T* live = m_Instance.Get()) return live;
    if (!engine::Engine::HasCurrent()) return nullptr;
    return engine::FindObjectOfType<T>(includeInactive);
}

template <class T>
T& Singleton<T>::Instance() {
    if (T* found = Find()) {
        m_Instance = found;
        return *found;
    }
    engine::Engine& engine = engine::Engine::Current();
    const std::string name = std::string(SingletonName<T>::value) + " (Singleton)";
    // Loud on purpose: a scene that lacks its manager gets an empty one that shadows later scenes' own.
    engine::log::Warn("no " + std::string(SingletonName<T>::value) + " in the loaded scenes; creating \"" +
                      name + "\", which survives scene loads");
    engine::GameObject* go = engine.ActiveScene().CreateObject(name);
    T* made = go->AddComponent<T>();
    m_Instance = made;
    engine.DontDestroyOnLoad(go);
    return *made;
}
