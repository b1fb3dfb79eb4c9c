/*
 * Animates values over time. Each maker wraps a getter and a setter in a TweenState, which the
 * returned handle shares with the TweenSystem of the owner's scene. Frame steps the states: Step
 * uses up the delay, reads the start value, writes eased values and hands the end to Finish. Since
 * handle and system share the state, settings chained after creation still count, and a finished
 * tween can still be asked about. Weak tokens for the target and the optional link end a tween
 * when either goes, which is what allows the closures to hold raw pointers.
 */
#include "engine/ui/tween.h"

// tweeny's header uses fixed-width integers without including <cstdint>.
// clang-format off
#include <cstdint>
#include <tweeny.h>
// clang-format on

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// Copied into each tween when it is made, so a change affects later tweens and not running ones.
Ease Tween::defaultEase = Ease::OutQuad;

// ---- easing through tweeny ----

namespace {
// Relies on InOutElastic being the last enumerator. One added after it would fall outside the
// table, and EaseValue would clamp it to InOutElastic.
constexpr int kEaseCount = static_cast<int>(Ease::InOutElastic) + 1;
// tweeny durations are 16-bit millisecond counts; the curves are sampled by progress (seek), so
// one second of nominal length serves every tween whatever its real duration.
constexpr uint16_t kCurveMillis = 1000;

tweeny::tween<float> MakeCurve(Ease e) {
    auto t = tweeny::from(0.0f).to(1.0f).during(kCurveMillis);
    using namespace tweeny;
    // There is no default branch: an enumerator without a case keeps tweeny's own default easing,
    // so a new Ease needs its line here.
    switch (e) {
        case Ease::Linear:
            t.via(easing::linear);
            break;
        case Ease::InQuad:
            t.via(easing::quadraticIn);
            break;
        case Ease::OutQuad:
            t.via(easing::quadraticOut);
            break;
        case Ease::InOutQuad:
            t.via(easing::quadraticInOut);
            break;
        case Ease::InCubic:
            t.via(easing::cubicIn);
            break;
        case Ease::OutCubic:
            t.via(easing::cubicOut);
            break;
        case Ease::InOutCubic:
            t.via(easing::cubicInOut);
            break;
        case Ease::InQuart:
            t.via(easing::quarticIn);
            break;
        case Ease::OutQuart:
            t.via(easing::quarticOut);
            break;
        case Ease::InOutQuart:
            t.via(easing::quarticInOut);
            break;
        case Ease::InSine:
            t.via(easing::sinusoidalIn);
            break;
        case Ease::OutSine:
            t.via(easing::sinusoidalOut);
            break;
        case Ease::InOutSine:
            t.via(easing::sinusoidalInOut);
            break;
        case Ease::InExpo:
            t.via(easing::exponentialIn);
            break;
        case Ease::OutExpo:
            t.via(easing::exponentialOut);
            break;
        case Ease::InOutExpo:
            t.via(easing::exponentialInOut);
            break;
        case Ease::InBack:
            t.via(easing::backIn);
            break;
        case Ease::OutBack:
            t.via(easing::backOut);
            break;
        case Ease::InOutBack:
            t.via(easing::backInOut);
            break;
        case Ease::InBounce:
            t.via(easing::bounceIn);
            break;
        case Ease::OutBounce:
            t.via(easing::bounceOut);
            break;
        case Ease::InOutBounce:
            t.via(easing::bounceInOut);
            break;
        case Ease::InElastic:
            t.via(easing::elasticIn);
            break;
        case Ease::OutElastic:
            t.via(easing::elasticOut);
            break;
        case Ease::InOutElastic:
            t.via(easing::elasticInOut);
            break;
    }
    return t;
}

// Built on first use and shared by all tweens. Seeking moves a curve's internal position, but each
// sample seeks to an absolute progress, so what another tween left behind does not matter.
std::array<tweeny::tween<float>, kEaseCount>& Curves() {
    static std::array<tweeny::tween<float>, kEaseCount> curves = [] {
        std::array<tweeny::tween<float>, kEaseCount> a;
        for (int i = 0; i < kEaseCount; ++i) a[static_cast<size_t>(i)] = MakeCurve(static_cast<Ease>(i));
        return a;
    }();
    return curves;
}
}  // namespace

float EaseValue(Ease ease, float t) {
    if (!(t > 0)) return 0;  // also NaN
    if (t >= 1) return 1;    // every curve ends exactly on its target
    // Keeps a value cast from an out-of-range integer inside the table.
    int i = std::clamp(static_cast<int>(ease), 0, kEaseCount - 1);
    // The argument has to stay a float, because tweeny's integer overload of seek takes
    // milliseconds instead of progress. The flag suppresses tweeny's own callbacks. OutQuad at 0.5
    // gives 0.75; Back and Elastic curves can leave the range 0 to 1.
    return Curves()[static_cast<size_t>(i)].seek(t, true);
}

// ---- state ----

struct Value4 {
    // A tween uses the first `dims` entries; the others stay zero and its setter ignores them.
    float v[4] = {0, 0, 0, 0};
};

struct TweenState {
    std::weak_ptr<char> target;  // the tween ends when this goes
    std::weak_ptr<char> link;    // and when this goes (if set)
    bool hasLink = false;
    Handle<GameObject> owner;  // the target's object, for the scene it lives in
    // Called once, by Begin, while the setter runs on each step that moves the value.
    std::function<Value4()> get;
    std::function<void(const Value4&)> set;
    Value4 from, to;
    int dims = 1;
    bool relative = false;
    Ease ease = Tween::defaultEase;
    float delay = 0, duration = 0;
    bool unscaled = false;
    int loops = 1;  // passes; -1 for ever
    LoopType loopType = LoopType::Restart;
    std::function<void()> onComplete, onUpdate;
    // `elapsed` leaves out the delay and runs on through all passes. Both are doubles so that many
    // small frame times add up with little rounding error.
    double delayDone = 0, elapsed = 0;
    // `finished` is final: nothing sets it back, and the list entry goes at the end of the next
    // Frame.
    bool started = false, paused = false, finished = false;

    // Paused and still-delayed tweens count as alive.
    bool Alive() const {
        if (finished) return false;
        if (target.expired()) return false;
        if (hasLink && link.expired()) return false;
        return true;
    }
    void ApplyAt(float eased) {
        Value4 v;
        // `eased` is not clamped, so an overshooting curve passes the target: from 10 to 20 at 1.1
        // gives 21.
        for (int i = 0; i < dims; ++i) v.v[i] = from.v[i] + (to.v[i] - from.v[i]) * eased;
        if (set) set(v);
    }
    // Runs when the delay is over and not at creation, so the tween starts from the value its
    // target has by then. A relative `to` becomes absolute here: start 5 and `to` 3 give 8. It
    // must run once per tween, or the start would be added again.
    void Begin() {
        started = true;
        if (get) from = get();
        if (relative)
            for (int i = 0; i < dims; ++i) to.v[i] += from.v[i];
    }
};

namespace {
// Logs a standard exception and carries on, so one failing callback does not keep the other tweens
// from their step. Exceptions of other types pass through.
void Guard(const char* what, const std::function<void()>& fn) {
    if (!fn) return;
    try {
        fn();
    } catch (const std::exception& e) {
        log::Error(std::string("tween ") + what + " threw: " + e.what());
    }
}

// Runs the end of a tween: its final value, then OnComplete.
void Finish(TweenState& s, bool runComplete) {
    if (s.finished) return;
    // A tween completed during its delay has not read its start yet, and without it a relative
    // target would be taken as absolute.
    if (!s.started) s.Begin();
    // A Yoyo with an even number of passes ends where it began: with 2 loops it goes out and comes
    // back, so the final value is the start. An endless one completed by Kill ends on its target.
    bool backwards = s.loopType == LoopType::Yoyo && s.loops > 0 && s.loops % 2 == 0;
    s.ApplyAt(backwards ? 0.0f : 1.0f);
    // Set before the callbacks, so a callback that kills this same tween finds it over and cannot
    // run the ending twice.
    s.finished = true;
    if (runComplete) {
        Guard("OnUpdate", s.onUpdate);
        Guard("OnComplete", s.onComplete);
    }
}

// Frame lengths are float seconds: ten frames of 0.02 s must complete a 0.2 s tween.
constexpr double kTimeSlack = 1e-5;

// Advances one tween by dt seconds of its own clock; returns false once it is over.
bool Step(TweenState& s, float dt) {
    // A tween that lost its target or link ends quietly: no final value, no callbacks. This check
    // also comes before any use of the raw pointers in the closures.
    if (!s.Alive()) {
        s.finished = true;
        return false;
    }
    // Neither the delay nor the elapsed time advances while paused, yet the tween stays in the
    // list.
    if (s.paused) return true;
    if (s.delayDone < s.delay) {
        s.delayDone += dt;
        if (s.delayDone + kTimeSlack < s.delay) return true;
        // Time beyond the delay goes to the animation itself. With a delay of 0.5, 0.49 already
        // done and a step of 0.02, the tween starts with 0.01. The max covers a delay that ended
        // only thanks to the slack, where the difference is slightly negative.
        dt = static_cast<float>(std::max(0.0, s.delayDone - s.delay));
        s.delayDone = s.delay;
    }
    if (!s.started) s.Begin();
    // Also keeps the division below from a zero duration; such a tween ends on its first step
    // after the delay, even with endless loops.
    if (s.duration <= 0) {
        Finish(s, true);
        return false;
    }
    s.elapsed += dt;
    double passes = s.elapsed / s.duration;
    // Tested before the pass is split off: at exactly the end the fraction would be 0 and the
    // value would jump back to the start. A negative loop count skips the test and runs on.
    if (s.loops >= 0 && s.elapsed + kTimeSlack >= static_cast<double>(s.duration) * s.loops) {
        Finish(s, true);
        return false;
    }
    // With a duration of 1 and 1.25 elapsed, pass is 1 and p is 0.25. Restart uses 0.25; Yoyo
    // turns the odd pass round to 0.75.
    double pass = std::floor(passes);
    float p = static_cast<float>(passes - pass);
    if (s.loopType == LoopType::Yoyo && static_cast<int64_t>(pass) % 2 == 1) p = 1 - p;
    // The progress is reversed before easing, so the way back retraces the same curve.
    s.ApplyAt(EaseValue(s.ease, p));
    Guard("OnUpdate", s.onUpdate);
    // OnUpdate may have killed the tween or destroyed its target.
    return s.Alive();
}

// A tween without an owner runs in the scene that is active when it is made.
TweenSystem& SystemFor(const GameObject* go) {
    Scene& scene = go ? go->scene() : Engine::Current().ActiveScene();
    return scene.System<TweenSystem>();
}

Tween Make(const Object& targetObj, const GameObject* owner, int dims, float seconds, Value4 to,
           std::function<Value4()> get, std::function<void(const Value4&)> set) {
    // Gives an empty handle when there is nothing to animate. The handle's methods check for that,
    // so callers can chain settings without testing.
    if (!Engine::HasCurrent() || targetObj.IsDestroyed()) return {};
    auto s = std::make_shared<TweenState>();
    s->target = targetObj.AliveToken();
    s->owner = const_cast<GameObject*>(owner);
    s->dims = dims;
    s->to = to;
    s->get = std::move(get);
    s->set = std::move(set);
    s->ease = Tween::defaultEase;
    // Negative, NaN and infinite lengths become 0, so the tween jumps to its end on its first
    // step.
    s->duration = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    // The value is untouched until that first step, which leaves the caller time to chain SetEase,
    // SetDelay and the rest.
    SystemFor(owner).Add(s);
    return Tween(s);
}

Value4 V(float a, float b = 0, float c = 0, float d = 0) {
    Value4 v;
    v.v[0] = a;
    v.v[1] = b;
    v.v[2] = c;
    v.v[3] = d;
    return v;
}

const GameObject* ObjectOf(const Object* o) {
    // A null result makes SystemFor fall back to the active scene.
    if (!o) return nullptr;
    if (auto* g = dynamic_cast<const GameObject*>(o)) return g;
    if (auto* c = dynamic_cast<const Component*>(o)) return c->owner();
    return nullptr;
}

bool SameToken(const std::weak_ptr<char>& a, const std::weak_ptr<char>& b) {
    // Compares ownership instead of locked pointers, so tokens that have expired can still be told
    // apart.
    return !a.owner_before(b) && !b.owner_before(a);
}
}  // namespace

// ---- handle ----

Tween& Tween::SetEase(Ease ease) {
    if (s_) s_->ease = ease;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (s_) s_->delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    // Replaces an earlier callback; a tween holds one of each kind.
    if (s_) s_->onComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (s_) s_->onUpdate = std::move(fn);
    return *this;
}
Tween& Tween::SetUpdate(bool unscaled) {
    if (s_) s_->unscaled = unscaled;
    return *this;
}
Tween& Tween::SetLoops(int n, LoopType type) {
    if (s_) {
        // Negative counts mean endless and 0 is raised to 1, so there is at least one pass.
        s_->loops = n < 0 ? -1 : std::max(1, n);
        s_->loopType = type;
    }
    return *this;
}
Tween& Tween::SetLink(const Object& owner) {
    if (s_) {
        // The link is a second lifetime next to the target's, and Kill on the linked object finds
        // this tween too.
        s_->link = owner.AliveToken();
        s_->hasLink = true;
    }
    return *this;
}
Tween& Tween::SetRelative(bool relative) {
    // Ignored after the start, because Begin has already turned `to` into an absolute value.
    if (s_ && !s_->started) s_->relative = relative;
    return *this;
}

void Tween::Kill(bool complete) {
    if (!s_ || s_->finished) return;
    // Completing writes the final value and runs OnUpdate and OnComplete; a plain kill leaves the
    // value where it stands and calls nothing.
    if (complete && s_->Alive()) Finish(*s_, true);
    s_->finished = true;
}
void Tween::Pause() {
    if (s_) s_->paused = true;
}
void Tween::Play() {
    if (s_) s_->paused = false;
}
bool Tween::IsActive() const {
    return s_ && s_->Alive();
}
bool Tween::IsPlaying() const {
    // False during the delay, when IsActive is already true.
    return IsActive() && !s_->paused && s_->delayDone >= s_->delay;
}
float Tween::Elapsed() const {
    // Counts all passes and no delay, so it can exceed Duration, the length of a single pass.
    return s_ ? static_cast<float>(s_->elapsed) : 0.0f;
}
float Tween::Duration() const {
    return s_ ? s_->duration : 0.0f;
}

// ---- makers ----

Tween Tween::Move(Transform& t, Vec3 to, float seconds) {
    Transform* tr = &t;
    // The transform makers register the game object as the target, not the Transform, which is why
    // KillTweensOf passes the game object on to Kill.
    return Make(
        t.gameObject(), &t.gameObject(), 3, seconds, V(to.x, to.y, to.z),
        [tr] {
            Vec3 p = tr->position();
            return V(p.x, p.y, p.z);
        },
        [tr](const Value4& v) {
            tr->SetPosition(Vec3{v.v[0], v.v[1], v.v[2]});
        });
}

// Works in the parent's space, so the object still follows a parent that moves during the tween.
Tween Tween::LocalMove(Transform& t, Vec3 to, float seconds) {
    Transform* tr = &t;
    return Make(
        t.gameObject(), &t.gameObject(), 3, seconds, V(to.x, to.y, to.z),
        [tr] {
            Vec3 p = tr->localPosition();
            return V(p.x, p.y, p.z);
        },
        [tr](const Value4& v) {
            tr->SetLocalPosition({v.v[0], v.v[1], v.v[2]});
        });
}

Tween Tween::MoveX(Transform& t, float to, float seconds) {
    Transform* tr = &t;
    return Make(
        t.gameObject(), &t.gameObject(), 1, seconds, V(to), [tr] { return V(tr->position().x); },
        [tr](const Value4& v) {
            // Reads the position afresh and replaces one coordinate, so a MoveY or other code can
            // drive y at the same time.
            Vec3 p = tr->position();
            p.x = v.v[0];
            tr->SetPosition(p);
        });
}

Tween Tween::MoveY(Transform& t, float to, float seconds) {
    Transform* tr = &t;
    return Make(
        t.gameObject(), &t.gameObject(), 1, seconds, V(to), [tr] { return V(tr->position().y); },
        [tr](const Value4& v) {
            // The counterpart of MoveX: x and z keep whatever they hold at this step.
            Vec3 p = tr->position();
            p.y = v.v[0];
            tr->SetPosition(p);
        });
}

Tween Tween::LocalMoveX(Transform& t, float to, float seconds) {
    Transform* tr = &t;
    return Make(
        t.gameObject(), &t.gameObject(), 1, seconds, V(to), [tr] { return V(tr->localPosition().x); },
        [tr](const Value4& v) {
            // Changes one local coordinate, which lets it run beside LocalMoveY.
            Vec3 p = tr->localPosition();
            p.x = v.v[0];
            tr->SetLocalPosition(p);
        });
}

Tween Tween::LocalMoveY(Transform& t, float to, float seconds) {
    Transform* tr = &t;
    return Make(
        t.gameObject(), &t.gameObject(), 1, seconds, V(to), [tr] { return V(tr->localPosition().y); },
        [tr](const Value4& v) {
            // Leaves the local x and z as found on each step.
            Vec3 p = tr->localPosition();
            p.y = v.v[0];
            tr->SetLocalPosition(p);
        });
}

Tween Tween::Scale(Transform& t, Vec3 to, float seconds) {
    Transform* tr = &t;
    return Make(
        t.gameObject(), &t.gameObject(), 3, seconds, V(to.x, to.y, to.z),
        [tr] {
            Vec3 s = tr->localScale();
            return V(s.x, s.y, s.z);
        },
        [tr](const Value4& v) {
            tr->SetLocalScale({v.v[0], v.v[1], v.v[2]});
        });
}

Tween Tween::Scale(Transform& t, float to, float seconds) {
    // Sets z as well as x and y to the same factor.
    return Scale(t, Vec3{to, to, to}, seconds);
}

Tween Tween::Rotate(Transform& t, float toDegrees, float seconds) {
    Transform* tr = &t;
    // Interpolates the plain number of degrees without looking for the shorter way round: from a
    // reading of 350 to 10 it turns back through 340 degrees.
    return Make(
        t.gameObject(), &t.gameObject(), 1, seconds, V(toDegrees), [tr] { return V(tr->localRotation()); },
        [tr](const Value4& v) { tr->SetLocalRotation(v.v[0]); });
}

Tween Tween::AnchorPos(ui::RectTransform& rt, Vec2 to, float seconds) {
    ui::RectTransform* r = &rt;
    // Registered under the component's token, unlike the transform makers, so Kill should be given
    // this RectTransform. It writes the same local position as LocalMove; when both run on one
    // object, the one added later wins each frame.
    return Make(
        rt, rt.owner(), 2, seconds, V(to.x, to.y),
        [r] {
            Vec2 p = r->anchoredPosition();
            return V(p.x, p.y);
        },
        [r](const Value4& v) {
            r->SetAnchoredPosition({v.v[0], v.v[1]});
        });
}

Tween Tween::Fade(ui::Graphic& g, float alpha, float seconds) {
    ui::Graphic* gr = &g;
    // Changes alpha alone and leaves the colour channels to other code. A ColorTo on the same
    // graphic also writes alpha, so the two would compete.
    return Make(
        g, g.owner(), 1, seconds, V(alpha), [gr] { return V(gr->color.a); },
        [gr](const Value4& v) { gr->color.a = v.v[0]; });
}

Tween Tween::Fade(SpriteRenderer& r, float alpha, float seconds) {
    SpriteRenderer* sr = &r;
    return Make(
        r, r.owner(), 1, seconds, V(alpha), [sr] { return V(sr->color.a); },
        [sr](const Value4& v) { sr->color.a = v.v[0]; });
}

Tween Tween::Fade(ui::CanvasGroup& g, float alpha, float seconds) {
    ui::CanvasGroup* cg = &g;
    // Changes the group's own alpha and leaves the colours of its graphics as they are.
    return Make(
        g, g.owner(), 1, seconds, V(alpha), [cg] { return V(cg->alpha); },
        [cg](const Value4& v) { cg->alpha = v.v[0]; });
}

Tween Tween::ColorTo(ui::Graphic& g, Color to, float seconds) {
    ui::Graphic* gr = &g;
    // All four channels move together, alpha included; pass the present alpha in `to` to keep it.
    return Make(
        g, g.owner(), 4, seconds, V(to.r, to.g, to.b, to.a),
        [gr] {
            Color c = gr->color;
            return V(c.r, c.g, c.b, c.a);
        },
        [gr](const Value4& v) {
            gr->color = {v.v[0], v.v[1], v.v[2], v.v[3]};
        });
}

Tween Tween::ColorTo(SpriteRenderer& r, Color to, float seconds) {
    SpriteRenderer* sr = &r;
    return Make(
        r, r.owner(), 4, seconds, V(to.r, to.g, to.b, to.a),
        [sr] {
            Color c = sr->color;
            return V(c.r, c.g, c.b, c.a);
        },
        [sr](const Value4& v) {
            sr->color = {v.v[0], v.v[1], v.v[2], v.v[3]};
        });
}

Tween Tween::Fill(ui::Image& img, float amount, float seconds) {
    ui::Image* im = &img;
    // Both ends are clamped to 0..1, so a stored fill of 1.5 starts at 1 instead of spending part
    // of the time above full.
    return Make(
        img, img.owner(), 1, seconds, V(Clamp01(amount)), [im] { return V(Clamp01(im->fillAmount)); },
        [im](const Value4& v) { im->fillAmount = v.v[0]; });
}

Tween Tween::TextureOffset(Renderer& r, Vec2 to, float seconds) {
    Renderer* rr = &r;
    // The offset is not wrapped here: going from 0 to 3 passes through every value between.
    return Make(
        r, r.owner(), 2, seconds, V(to.x, to.y),
        [rr] {
            Vec2 o = rr->GetTextureOffset();
            return V(o.x, o.y);
        },
        [rr](const Value4& v) {
            rr->SetTextureOffset(Vec2{v.v[0], v.v[1]});
        });
}

namespace {
// Tweens with no target of their own are held by a token that lives as long as the tween.
struct Anchor final : Object {};
}  // namespace

Tween Tween::Float(float from, float to, float seconds, std::function<void(float)> setter,
                   const Object* link) {
    if (!Engine::HasCurrent()) return {};
    // A link that is already destroyed gives an empty handle, so the setter is never called.
    if (link && link->IsDestroyed()) return {};
    // Make needs a target whose token stays alive. The getter closure inside the state owns this
    // anchor, so it goes with the state; without that capture the token would expire on return and
    // the first step would end the tween.
    auto anchor = std::make_shared<Anchor>();
    float start = from;
    auto fn = std::move(setter);
    Tween t = Make(
        *anchor, ObjectOf(link), 1, seconds, V(to),
        [anchor, start] { return V(start); },  // the closure keeps the anchor alive
        [fn](const Value4& v) {
            if (fn) fn(v.v[0]);
        });
    // No caller can name the anchor, so the link is what Kill can find this tween by.
    if (link) t.SetLink(*link);
    return t;
}

Tween Tween::Delay(float seconds, const Object* link) {
    // Animates a value nobody receives, so that OnComplete fires after `seconds`. The wait is the
    // tween's duration, not its delay, so IsPlaying is true meanwhile.
    return Float(0, 1, seconds, nullptr, link);
}

// Ends tweens that have `target` as their target or their link and returns how many. Each loaded
// scene is searched, because a tween is listed in its owner's scene and not in the caller's.
int Tween::Kill(const Object& target, bool complete) {
    if (!Engine::HasCurrent()) return 0;
    int n = 0;
    for (Scene* s : Engine::Current().LoadedScenes())
        if (auto* ts = s->FindSystem<TweenSystem>()) n += ts->Kill(target.AliveToken(), complete);
    return n;
}

int Tween::KillTweensOf(const Transform& t, bool complete) {
    return Kill(t.gameObject(), complete);
}

int Tween::KillAll(bool complete) {
    if (!Engine::HasCurrent()) return 0;
    int n = 0;
    for (Scene* s : Engine::Current().LoadedScenes())
        if (auto* ts = s->FindSystem<TweenSystem>()) n += ts->KillAll(complete);
    return n;
}

int Tween::ActiveCount() {
    // Paused and delayed tweens are counted too.
    if (!Engine::HasCurrent()) return 0;
    int n = 0;
    for (Scene* s : Engine::Current().LoadedScenes())
        if (auto* ts = s->FindSystem<TweenSystem>()) n += ts->activeCount();
    return n;
}

// ---- system ----

TweenSystem::~TweenSystem() {
    // Tweens on objects kept across a scene load go on in their object's new scene.
    auto list = std::move(tweens_);
    tweens_.clear();
    for (auto& s : list) {
        // Finished tweens, and those whose object is gone or still belongs to this scene, are
        // dropped without callbacks.
        if (!s->Alive()) continue;
        GameObject* o = s->owner.Get();
        if (o && &o->scene() != &scene_) o->scene().System<TweenSystem>().Add(s);
    }
}

void TweenSystem::Add(std::shared_ptr<TweenState> s) {
    // The order of adding is the order of stepping, so of two tweens on one value the later one
    // has the last word.
    tweens_.push_back(std::move(s));
}

int TweenSystem::Kill(const std::weak_ptr<char>& token, bool complete) {
    int n = 0;
    // Over a copy: a completion may start or kill other tweens.
    auto copy = tweens_;
    for (auto& s : copy) {
        // Checked inside the loop because the completion of an earlier entry may have ended this
        // one.
        if (s->finished) continue;
        if (!SameToken(s->target, token) && !(s->hasLink && SameToken(s->link, token))) continue;
        if (complete && s->Alive()) Finish(*s, true);
        // Entries are marked and not erased: Kill can be called from a callback while Frame is
        // walking the list by index. Frame removes them after its loop.
        s->finished = true;
        ++n;
    }
    return n;
}

int TweenSystem::KillAll(bool complete) {
    int n = 0;
    // Working on a snapshot also means that tweens started by a completion survive this call.
    auto copy = tweens_;
    for (auto& s : copy) {
        if (s->finished) continue;
        if (complete && s->Alive()) Finish(*s, true);
        s->finished = true;
        ++n;
    }
    return n;
}

int TweenSystem::activeCount() const {
    int n = 0;
    for (auto& s : tweens_)
        if (s->Alive()) ++n;
    return n;
}

void TweenSystem::Frame(float dt) {
    float unscaled = Time::unscaledDeltaTime();
    // Tweens started by a callback during this pass wait for the next frame.
    size_t n = tweens_.size();
    // Goes by index because a callback may add a tween and make the vector reallocate. The second
    // bound covers a list that became shorter meanwhile.
    for (size_t i = 0; i < n && i < tweens_.size(); ++i) {
        std::shared_ptr<TweenState> s = tweens_[i];  // kept alive through its callbacks
        if (s->finished) continue;
        // The result can be ignored, since the sweep below tests each state again and so also
        // catches tweens ended by a later tween's callback.
        Step(*s, s->unscaled ? unscaled : dt);
    }
    std::erase_if(tweens_, [](const std::shared_ptr<TweenState>& s) { return s->finished || !s->Alive(); });
}

}  // namespace engine
