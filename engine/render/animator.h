#pragma once
// Animators with named states, in the words game code uses: Play, CrossFade, triggers and
// bool / int / float parameters, the current state's name and normalized time. States are made by
// code: a clip is a set of keyframed property curves on the object or its children, a procedural
// callback, or both. A controller (states, transitions, the default state) is shared by every
// animator that uses it; an animator may also add states of its own.
//
//   auto ctl = std::make_shared<engine::AnimatorController>();
//   ctl->AddState(engine::AnimationClip::Procedural("Idle/Idle", 1.0f, true,
//       [](engine::Animator& a, float t) { a.transform().SetLocalScale({1, 1 + 0.05f * std::sin(t * 6.28f),
//       1}); }));
//   ctl->AddTransition({.from = "", .to = "Win", .trigger = "win"});
//   animator->controller = ctl;

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Animator;
class GameObject;
class RenderSystem;

enum class AnimProperty : uint8_t {
    PositionX,
    PositionY,  // local position, metres (canvas units on UI objects)
    ScaleX,
    ScaleY,
    Scale,        // local scale; Scale sets x and y together
    Rotation,     // local rotation about z, degrees
    Active,       // the object is active while the value is at least 0.5
    SpriteAlpha,  // the SpriteRenderer's colour alpha
    Custom,       // `apply` is called with the value
};

struct Keyframe {
    float time;  // seconds from the start of the clip
    float value;
};

struct AnimationCurve {
    std::string path;  // child path from the animated object ("" = the object itself; "Arm/Hand")
    AnimProperty property = AnimProperty::PositionX;
    std::vector<Keyframe> keys;  // in time order; linear in between, held before the first and after the last
    std::function<void(GameObject&, float)> apply;  // AnimProperty::Custom
    float Evaluate(float t) const;
};

struct AnimationEvent {
    float time;  // seconds into the clip; fires once per pass over it
    std::function<void(Animator&)> fn;
};

struct AnimationClip {
    std::string name;
    float length = 1;  // seconds; kept above 0.001
    bool loop = true;
    std::vector<AnimationCurve> curves;
    // Called every frame while the state plays, with the time into the current pass, normalised to
    // 0..1 (a finished clip that does not loop holds 1).
    std::function<void(Animator&, float normalizedTime)> procedural;
    std::vector<AnimationEvent> events;

    static AnimationClip Procedural(std::string name, float length, bool loop,
                                    std::function<void(Animator&, float)> fn);
};

struct AnimatorTransition {
    std::string from{};  // "" = from any state (but not to itself)
    std::string to{};
    std::string trigger{};  // consumed when the transition is taken ("" = none needed)
    std::function<bool(const Animator&)> condition{};  // also needed when set
    bool atEnd = false;  // only once the source state has played to its end (normalized time >= 1)
    float duration = 0;  // cross-fade seconds
};

class AnimatorController {
public:
    std::string defaultState;  // the first state added when left empty
    std::vector<AnimationClip> states;
    std::vector<AnimatorTransition> transitions;

    AnimationClip& AddState(AnimationClip clip);  // a second state of the same name replaces the first
    void AddTransition(AnimatorTransition t) { transitions.push_back(std::move(t)); }
    const AnimationClip* Find(const std::string& name) const;
};

struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0;  // grows past 1 while a looping state repeats (the whole part counts passes)
    float length = 0;
    bool loop = false;
    bool IsName(const std::string& n) const { return name == n; }
};

class Animator : public Component {
public:
    enum class UpdateMode : uint8_t { Normal, UnscaledTime };

    std::shared_ptr<const AnimatorController> controller;
    float speed = 1;
    UpdateMode updateMode = UpdateMode::Normal;

    // A state of this animator only (added to a private copy of the controller).
    AnimationClip& AddState(AnimationClip clip);
    void AddTransition(AnimatorTransition t);
    bool HasState(const std::string& name) const;

    // Unknown names are logged and leave the current state playing.
    void Play(const std::string& state, float normalizedTime = 0);
    void CrossFade(const std::string& state, float seconds);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool v);
    bool GetBool(const std::string& name) const;
    void SetInteger(const std::string& name, int v);
    int GetInteger(const std::string& name) const;
    void SetFloat(const std::string& name, float v);
    float GetFloat(const std::string& name) const;

    const std::string& currentStateName() const;
    float normalizedTime() const;
    bool IsInState(const std::string& name) const { return currentStateName() == name; }
    bool IsInTransition() const { return fadeTotal_ > 0; }
    AnimatorStateInfo GetCurrentAnimatorStateInfo() const;
    // Applies the current state at its present time (what the first frame would show).
    void Evaluate();

    // Advances by a frame (the RenderSystem calls it with the frame's scaled and unscaled seconds).
    void Tick(float scaledDt, float unscaledDt);

    void OnEnable() override;
    void OnDisable() override;
    ~Animator() override;

private:
    friend class RenderSystem;  // registers and orders it
    RenderSystem* registeredIn_ = nullptr;

private:
    struct Param {
        std::string name;
        float value = 0;
        bool trigger = false;
    };
    struct Playing {
        const AnimationClip* clip = nullptr;
        std::string name;
        float time = 0;  // seconds since the state began
    };
    const AnimatorController* Ctl() const;
    Param* FindParam(const std::string& name);
    const Param* FindParam(const std::string& name) const;
    Param& MakeParam(const std::string& name);
    void Enter(const std::string& state, float normalizedTime, float fade);
    void Apply(const Playing& p, float weight, bool blend);
    void FireEvents(const Playing& p, float from, float to);
    void CheckTransitions();
    void StartDefault();
    GameObject* CurveTarget(const AnimationCurve& c);
    void SetProperty(const AnimationCurve& c, float v);
    float GetProperty(const AnimationCurve& c);

    std::shared_ptr<AnimatorController> own_;  // private copy once AddState was used
    std::vector<Param> params_;
    Playing cur_, prev_;
    float fadeTotal_ = 0, fadeTime_ = 0;
    std::vector<float> fadeBase_;  // values of the new state's curves when its cross-fade began
    bool begun_ = false;
};

// The older clip player: `Play("clip")` starts a clip by name from its beginning.
class Animation final : public Animator {
public:
    void AddClip(AnimationClip clip) { AddState(std::move(clip)); }
    bool PlayClip(const std::string& clip);  // false when there is no such clip
    bool isPlaying() const;                  // a non-looping clip stops playing at its end
    bool IsPlaying(const std::string& clip) const { return isPlaying() && currentStateName() == clip; }
};

}  // namespace engine
