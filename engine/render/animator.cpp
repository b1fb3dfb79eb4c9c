/*
 * Plays a controller's clips on a game object by writing curve values into transforms, sprites and
 * custom targets. A Tick starts the default state if none has begun, takes at most one transition,
 * advances time, writes the pose and then fires the events that were passed. cur_ is the playing
 * state and prev_ the one being faded out, which is set while a cross-fade runs. Both point at
 * clips inside the controller, so they are looked up again by name when its states may have moved.
 */
#include "engine/render/animator.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <unordered_set>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"

namespace engine {

namespace {
// Lengths are divided by, so an empty clip counts as one millisecond long.
float SafeLength(float l) {
    return std::max(l, 0.001f);
}

// Time into the current pass, normalised: loops wrap, one-shot clips hold their end.
float PassFraction(const AnimationClip& c, float seconds) {
    // At 5 seconds a clip of length 2 gives 2.5: a loop is at 0.5 of its third pass, a one-shot
    // clip stays at 1.
    float n = seconds / SafeLength(c.length);
    if (c.loop) return n - std::floor(n);
    return std::clamp(n, 0.0f, 1.0f);
}

// Missing states and children can be met again on every tick, so the same text is logged once per
// run, whichever animator it comes from.
void WarnOnce(const std::string& msg) {
    static std::unordered_set<std::string> said;
    if (said.insert(msg).second) log::Warn(msg);
}
}  // namespace

// Keys must be in ascending time order. Outside their range the first or last value holds; with
// keys (0, 0) and (1, 10), t = 0.25 gives 2.5.
float AnimationCurve::Evaluate(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const Keyframe& a = keys[i - 1];
        const Keyframe& b = keys[i];
        if (t <= b.time) {
            float span = b.time - a.time;
            // Two keys at one time make a step: for values 0, 5, 8, 8 at times 0, 1, 1, 2, t = 1
            // gives 5 and a moment later gives 8. A span too small to divide by takes the later
            // value.
            return span > 1e-9f ? Lerp(a.value, b.value, (t - a.time) / span) : b.value;
        }
    }
    return keys.back().value;
}

// The function receives the fraction of the current pass, from 0 to 1, not seconds.
AnimationClip AnimationClip::Procedural(std::string name, float length, bool loop,
                                        std::function<void(Animator&, float)> fn) {
    AnimationClip c;
    c.name = std::move(name);
    c.length = length;
    c.loop = loop;
    c.procedural = std::move(fn);
    return c;
}

// A clip with a known name replaces the old one in its place, so the first state, which is the
// fallback default, keeps its position. The returned reference may not survive the next added
// state.
AnimationClip& AnimatorController::AddState(AnimationClip clip) {
    for (auto& s : states)
        if (s.name == clip.name) {
            s = std::move(clip);
            return s;
        }
    states.push_back(std::move(clip));
    return states.back();
}

const AnimationClip* AnimatorController::Find(const std::string& name) const {
    for (auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

// ---- Animator ----

const AnimatorController* Animator::Ctl() const {
    // The private copy wins once it exists; assigning another shared controller then has no effect
    // on what plays.
    return own_ ? own_.get() : controller.get();
}

AnimationClip& Animator::AddState(AnimationClip clip) {
    // The first change copies the shared controller, so other animators using it don't see the new
    // state.
    if (!own_)
        own_ = controller ? std::make_shared<AnimatorController>(*controller)
                          : std::make_shared<AnimatorController>();
    AnimationClip& added = own_->AddState(std::move(clip));
    // The states moved: find the playing ones again by name.
    cur_.clip = own_->Find(cur_.name);
    prev_.clip = own_->Find(prev_.name);
    return added;
}

void Animator::AddTransition(AnimatorTransition t) {
    if (!own_)
        own_ = controller ? std::make_shared<AnimatorController>(*controller)
                          : std::make_shared<AnimatorController>();
    own_->AddTransition(std::move(t));
}

bool Animator::HasState(const std::string& name) const {
    const AnimatorController* c = Ctl();
    return c && c->Find(name);
}

Animator::Param* Animator::FindParam(const std::string& name) {
    for (auto& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}
const Animator::Param* Animator::FindParam(const std::string& name) const {
    for (auto& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}
// Triggers, bools, integers and floats share one float per name, so setting a name through one
// kind changes what the others read.
Animator::Param& Animator::MakeParam(const std::string& name) {
    if (Param* p = FindParam(name)) return *p;
    params_.push_back({name, 0, false});
    return params_.back();
}

void Animator::SetTrigger(const std::string& name) {
    Param& p = MakeParam(name);
    p.trigger = true;
    p.value = 1;
}
void Animator::ResetTrigger(const std::string& name) {
    if (Param* p = FindParam(name)) p->value = 0;
}
void Animator::SetBool(const std::string& name, bool v) {
    MakeParam(name).value = v ? 1.0f : 0.0f;
}
bool Animator::GetBool(const std::string& name) const {
    const Param* p = FindParam(name);
    return p && p->value != 0;
}
void Animator::SetInteger(const std::string& name, int v) {
    MakeParam(name).value = static_cast<float>(v);
}
int Animator::GetInteger(const std::string& name) const {
    const Param* p = FindParam(name);
    // Rounds to nearest with halves away from zero: a float parameter of 2.5 reads as 3. An
    // unknown name reads as 0.
    return p ? static_cast<int>(std::lround(p->value)) : 0;
}
void Animator::SetFloat(const std::string& name, float v) {
    MakeParam(name).value = v;
}
float Animator::GetFloat(const std::string& name) const {
    const Param* p = FindParam(name);
    return p ? p->value : 0;
}

const std::string& Animator::currentStateName() const {
    return cur_.name;
}

// Not wrapped: a looping clip of length 2 at 5 seconds gives 2.5, so the whole part counts
// finished passes. CheckTransitions and isPlaying compare it with 1.
float Animator::normalizedTime() const {
    if (!cur_.clip) return 0;
    return cur_.time / SafeLength(cur_.clip->length);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo() const {
    AnimatorStateInfo info;
    info.name = cur_.name;
    info.normalizedTime = normalizedTime();
    if (cur_.clip) {
        info.length = cur_.clip->length;
        info.loop = cur_.clip->loop;
    }
    return info;
}

void Animator::Enter(const std::string& state, float normalizedTime, float fade) {
    const AnimatorController* c = Ctl();
    const AnimationClip* clip = c ? c->Find(state) : nullptr;
    // Leaving before anything is changed keeps the present state playing, and a default start that
    // is still due stays due.
    if (!clip) {
        WarnOnce("animator on " + gameObject().name() + " has no state \"" + state + "\"");
        return;
    }
    // Marks the animator as started, so a state played before the first Tick isn't replaced by the
    // default.
    begun_ = true;
    if (fade > 0 && cur_.clip) {
        // Starting a fade during another drops the oldest state; the one that was fading in
        // becomes the one to fade from.
        prev_ = cur_;
        fadeTotal_ = fade;
        fadeTime_ = 0;
    } else {
        prev_ = {};
        fadeTotal_ = 0;
    }
    cur_.clip = clip;
    cur_.name = state;
    // The start may lie beyond the first pass: 1.5 with a length of 2 starts at 3 seconds.
    // Negative starts count as 0.
    cur_.time = std::max(0.0f, normalizedTime) * SafeLength(clip->length);
    fadeBase_.clear();
    if (fadeTotal_ > 0)
        for (auto& curve : clip->curves) fadeBase_.push_back(GetProperty(curve));
}

void Animator::Play(const std::string& state, float normalizedTime) {
    Enter(state, normalizedTime, 0);
}
void Animator::CrossFade(const std::string& state, float seconds) {
    Enter(state, 0, std::max(0.0f, seconds));
}

void Animator::StartDefault() {
    // Set even if there is nothing to start, so the attempt isn't repeated until OnDisable clears
    // the flag.
    begun_ = true;
    const AnimatorController* c = Ctl();
    if (!c || c->states.empty()) return;
    const std::string& name = c->defaultState.empty() ? c->states.front().name : c->defaultState;
    Enter(name, 0, 0);
}

// The first transition in list order that passes its tests wins.
void Animator::CheckTransitions() {
    const AnimatorController* c = Ctl();
    if (!c || !cur_.clip) return;
    for (auto& t : c->transitions) {
        // An empty source means any state except the target itself; otherwise the target would
        // restart on each tick while the condition holds.
        bool fromOk = t.from.empty() ? t.to != cur_.name : t.from == cur_.name;
        if (!fromOk) continue;
        Param* trig = nullptr;
        if (!t.trigger.empty()) {
            trig = FindParam(t.trigger);
            if (!trig || trig->value == 0) continue;
        }
        if (t.condition && !t.condition(*this)) continue;
        // Tested after the trigger but before it is used up, so a trigger set early waits for the
        // clip to end. Loops qualify too, once their first pass is over.
        if (t.atEnd && normalizedTime() < 1.0f) continue;
        if (trig) trig->value = 0;  // a trigger is used up by the transition it fires
        Enter(t.to, 0, t.duration);
        return;
    }
}

GameObject* Animator::CurveTarget(const AnimationCurve& c) {
    if (c.path.empty()) return &gameObject();
    // Looked up on each use, so a child added or replaced during play is found.
    Transform* tr = transform().Find(c.path);
    if (!tr) {
        WarnOnce("animator on " + gameObject().name() + ": no child \"" + c.path + "\"");
        return nullptr;
    }
    return &tr->gameObject();
}

float Animator::GetProperty(const AnimationCurve& c) {
    GameObject* target = CurveTarget(c);
    if (!target) return 0;
    Transform& tr = target->transform();
    switch (c.property) {
        case AnimProperty::PositionX:
            return tr.localPosition().x;
        case AnimProperty::PositionY:
            return tr.localPosition().y;
        case AnimProperty::ScaleX:
        case AnimProperty::Scale:
            // Uniform scale is written to x and y alike, so x stands for both.
            return tr.localScale().x;
        case AnimProperty::ScaleY:
            return tr.localScale().y;
        case AnimProperty::Rotation:
            return tr.localRotation();
        case AnimProperty::Active:
            return target->activeSelf() ? 1.0f : 0.0f;
        case AnimProperty::SpriteAlpha:
            if (auto* sr = target->GetComponent<SpriteRenderer>()) return sr->color.a;
            return 0;
        case AnimProperty::Custom:
            // A custom property can be written through its callback but not read back, so the
            // curve's own start value serves as the base of the fade.
            return c.Evaluate(0);
    }
    return 0;
}

void Animator::SetProperty(const AnimationCurve& c, float v) {
    GameObject* target = CurveTarget(c);
    if (!target) return;
    Transform& tr = target->transform();
    switch (c.property) {
        case AnimProperty::PositionX: {
            // The vector is read, changed in one axis and written back, so curves for different
            // axes can work side by side.
            Vec3 p = tr.localPosition();
            p.x = v;
            tr.SetLocalPosition(p);
            break;
        }
        case AnimProperty::PositionY: {
            Vec3 p = tr.localPosition();
            p.y = v;
            tr.SetLocalPosition(p);
            break;
        }
        case AnimProperty::ScaleX: {
            Vec3 s = tr.localScale();
            s.x = v;
            tr.SetLocalScale(s);
            break;
        }
        case AnimProperty::ScaleY: {
            Vec3 s = tr.localScale();
            s.y = v;
            tr.SetLocalScale(s);
            break;
        }
        case AnimProperty::Scale: {
            Vec3 s = tr.localScale();
            s.x = s.y = v;
            tr.SetLocalScale(s);
            break;
        }
        case AnimProperty::Rotation:
            tr.SetLocalRotation(v);
            break;
        case AnimProperty::Active:
            // The curve's number acts as a switch with its threshold at one half, the inverse of
            // the 1 and 0 that GetProperty reads.
            target->SetActive(v >= 0.5f);
            break;
        case AnimProperty::SpriteAlpha:
            if (auto* sr = target->GetComponent<SpriteRenderer>()) sr->color.a = v;
            break;
        case AnimProperty::Custom:
            if (c.apply) c.apply(*target, v);
            break;
    }
}

void Animator::Apply(const Playing& p, float weight, bool blend) {
    if (!p.clip) return;
    // p can be cur_ itself, which a custom callback may change by calling Play, so the clip and
    // its time are taken before any property is written.
    const AnimationClip& clip = *p.clip;
    float frac = PassFraction(clip, p.time);
    float t = frac * SafeLength(clip.length);
    for (size_t i = 0; i < clip.curves.size(); ++i) {
        const AnimationCurve& c = clip.curves[i];
        float v = c.Evaluate(t);
        if (blend) {
            // From what the old state shows for the same property, else from the value the
            // property had when the fade began.
            float base = i < fadeBase_.size() ? fadeBase_[i] : v;
            if (const AnimationClip* old = prev_.clip)
                for (auto& oc : old->curves)
                    if (oc.path == c.path && oc.property == c.property) {
                        // The old value is computed from its curve at the old state's own time,
                        // which goes on running during the fade.
                        base = oc.Evaluate(PassFraction(*old, prev_.time) * SafeLength(old->length));
                        break;
                    }
            // With an old value of 10, a new one of 20 and a weight of 0.25 the result is 12.5.
            // Active can't be mixed, so it switches over at half the fade.
            v = c.property == AnimProperty::Active ? (weight >= 0.5f ? v : base) : Lerp(base, v, weight);
        }
        SetProperty(c, v);
    }
    // A function's effect can't be weighted, so an incoming procedural state waits until the fade
    // is over, while an outgoing one keeps running through it.
    if (clip.procedural && !blend) {
        try {
            clip.procedural(*this, frac);
        } catch (const std::exception& e) {
            log::Error("animation state " + clip.name + " on " + gameObject().name() + " threw: " + e.what());
        }
    }
}

// Covers the time from `from`, normally excluded because the last tick fired it, up to and
// including `to`. With no time passed nothing fires, so an event at 0 waits for the first tick
// that moves.
void Animator::FireEvents(const Playing& p, float from, float to) {
    if (!p.clip || p.clip->events.empty() || to <= from) return;
    const AnimationClip& clip = *p.clip;
    float len = SafeLength(clip.length);
    // An event fires when the clip's time passes it; one at 0 fires as each pass begins.
    auto fire = [&](float a, float b, bool includeA) {
        for (auto& e : clip.events)
            if (e.fn && (includeA ? e.time >= a : e.time > a) && e.time <= b) e.fn(*this);
    };
    if (!clip.loop) {
        if (from >= len) return;
        fire(from, std::min(to, len), from == 0);
        return;
    }
    // Splits the step at pass boundaries. For length 1, a step from 0.9 to 1.2 fires what lies
    // after 0.9 up to 1.0, then from 0 up to 0.2, where the start is included because the pass
    // began within the step. At most eight passes are handled, which bounds the callbacks after a
    // long stall.
    float pass = std::floor(from / len);
    for (int guard = 0; guard < 8 && pass * len < to; ++guard, pass += 1) {
        float start = pass * len;
        float a = std::max(from, start) - start;
        float b = std::min(to, start + len) - start;
        fire(a, b, from == 0 || start > from);
    }
}

void Animator::Evaluate() {
    if (!begun_) StartDefault();
    if (fadeTotal_ > 0 && prev_.clip) {
        // The old state is written in full first, so properties it alone animates keep moving; the
        // new state then overwrites the shared ones with blended values.
        Apply(prev_, 1, false);
        Apply(cur_, std::clamp(fadeTime_ / fadeTotal_, 0.0f, 1.0f), true);
    } else {
        Apply(cur_, 1, false);
    }
}

void Animator::Tick(float scaledDt, float unscaledDt) {
    if (!isActiveAndEnabled()) return;
    const AnimatorController* c = Ctl();
    if (!c) return;
    if (!begun_) StartDefault();
    // The controller may have been swapped: find the playing states in it again.
    if (cur_.clip && c->Find(cur_.name) != cur_.clip) cur_.clip = c->Find(cur_.name);
    // Speed scales the fade as well: at speed 2 a fade of 0.5 seconds takes 0.25. A negative speed
    // holds the pose instead of playing backwards.
    float dt = (updateMode == UpdateMode::UnscaledTime ? unscaledDt : scaledDt) * speed;
    if (dt < 0) dt = 0;
    // Comes before time advances, so a clip that reached its end was shown for a tick before it is
    // left. `before` is read afterwards because a transition resets the time; the new state's
    // events then count from 0.
    CheckTransitions();
    float before = cur_.time;
    cur_.time += dt;
    if (fadeTotal_ > 0) {
        prev_.time += dt;
        fadeTime_ += dt;
        if (fadeTime_ >= fadeTotal_) {
            // Cleared before Evaluate, so this same tick already shows the new state at full
            // weight.
            fadeTotal_ = 0;
            prev_ = {};
        }
    }
    Evaluate();
    // The copy stays as it is if an event callback calls Play, which overwrites cur_.
    Playing snapshot = cur_;
    FireEvents(snapshot, before, snapshot.time);
}

void Animator::OnEnable() {
    scene().System<RenderSystem>().Add(this);
}

void Animator::OnDisable() {
    if (registeredIn_) registeredIn_->Remove(this);
    // Like a freshly enabled animator elsewhere, it starts over from its default state next time,
    // unless code plays a state before then.
    begun_ = false;
    cur_ = {};
    prev_ = {};
    fadeTotal_ = 0;
}

Animator::~Animator() {
    // Also covers destruction while still registered, so the render system isn't left holding a
    // dead pointer.
    if (registeredIn_) registeredIn_->Remove(this);
}

// ---- Animation ----

bool Animation::PlayClip(const std::string& clip) {
    // Checked here because Play returns nothing and warns only once for a missing state; the
    // caller gets an answer on each attempt.
    if (!HasState(clip)) {
        log::Warn("Animation on " + gameObject().name() + " has no clip \"" + clip + "\"");
        return false;
    }
    Play(clip, 0);
    return true;
}

// A one-shot clip holds its last pose after the end but no longer counts as playing; a loop counts
// until it is replaced or the component is disabled.
bool Animation::isPlaying() const {
    AnimatorStateInfo s = GetCurrentAnimatorStateInfo();
    if (s.name.empty()) return false;
    return s.loop || s.normalizedTime < 1.0f;
}

}  // namespace engine
