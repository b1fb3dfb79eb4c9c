/*
 * Moves popups in and out by chaining one or two tweens on a popup's transform. Show and Hide look
 * up the component's own rectangle and pass it to ShowPopup and HidePopup, which check the input,
 * stop the tweens still running on that transform, choose targets by type and hand the steps to
 * Play. Play lets the first step's completion start the second, then runs a callback, which for
 * exits deactivates the object. Entrances put the timeExtra step last, exits put it first.
 */
#include "framework/popup/animation_popup.h"

#include <cmath>
#include <functional>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/tween.h"

namespace {

using engine::Handle;
using engine::Tween;
using engine::Vec3;

// One step of a popup's motion: a move of its local position or a scale of it, to a target.
struct Step {
    enum class Kind { Move, Scale } kind;
    Vec3 to;
    float seconds;
};

Tween Start(engine::Transform& t, const Step& s) {
    Tween tw =
        s.kind == Step::Kind::Move ? Tween::LocalMove(t, s.to, s.seconds) : Tween::Scale(t, s.to, s.seconds);
    return tw.SetUpdate(true);
}

// Plays `first`, then (when `second` is given) `second`, then `done`. The popup's object is held by a
// handle: a popup destroyed between the steps ends the chain quietly.
void Play(engine::GameObject& popup, Step first, const Step* second, std::function<void()> done) {
    Handle<engine::GameObject> h(&popup);
    const bool hasSecond = second != nullptr;
    // Copied because `second` points at a local of ShowPopup or HidePopup, which no longer exists
    // when a later frame completes the first tween. Without a second step the empty Step{} is a
    // filler that is never played.
    const Step next = hasSecond ? *second : Step{};
    Start(popup.transform(), first).OnComplete([h, hasSecond, next, done = std::move(done)] {
        engine::GameObject* go = h.Get();
        if (!go) return;
        if (!hasSecond) {
            if (done) done();
            return;
        }
        // Created only now, so the two steps of a chain do not drive the transform at once. `done`
        // moves to this tween, which holds back an exit's deactivation until the second step has
        // finished too.
        Tween tw = Start(go->transform(), next);
        if (done) tw.OnComplete(done);
    });
}

// Turns NaN, infinite, zero and negative times into 0, so a bad duration becomes a zero-length
// step: -1 gives 0, while 0.25 stays 0.25.
float SafeTime(float seconds) {
    return std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f;
}

}  // namespace

// A range test on the underlying numbers. It relies on Scale being the lowest value and
// DownToUpDefault the highest: a type added outside that range would be refused by ShowPopup and
// HidePopup alike.
bool AnimationPopup::IsKnownType(TypePopup type) {
    const int v = static_cast<int>(type);
    return v >= static_cast<int>(TypePopup::Scale) && v <= static_cast<int>(TypePopup::DownToUpDefault);
}

void AnimationPopup::ShowPopup(engine::ui::RectTransform* obj, TypePopup typeShow, float time) {
    if (!obj) {
        engine::log::Warn("AnimationPopup: ShowPopup without a popup");
        return;
    }
    if (!IsKnownType(typeShow)) return;
    engine::GameObject& popup = obj->gameObject();
    engine::Transform& t = popup.transform();
    const float main = SafeTime(time);
    const float extra = SafeTime(timeExtra);
    // Must come before the start pose is written below, since a tween left from an earlier call
    // would go on overwriting it.
    engine::Tween::KillTweensOf(t);
    popup.SetActive(true);

    const float X = kSideOffsetX, Y = kSideOffsetY, O = kOvershoot;
    using K = Step::Kind;
    // The second step shared by the four overshooting slides. LeftToRight called from Show, with
    // timeExtra at 0.1, starts at x = -2200, reaches 100 after 0.25 s and is back at 0 after 0.35
    // s.
    const Step home{K::Move, {0, 0, 0}, extra};
    switch (typeShow) {
        case TypePopup::Scale: {
            t.SetLocalScale({0, 0, 0});
            const Step settle{K::Scale, {1, 1, 1}, extra};
            Play(popup, {K::Scale, {kOvershootScale, kOvershootScale, kOvershootScale}, main}, &settle,
                 nullptr);
            break;
        }
        case TypePopup::LeftToRight:
            t.SetLocalPosition({-X, 0, 0});
            Play(popup, {K::Move, {O, 0, 0}, main}, &home, nullptr);
            break;
        case TypePopup::RightToLeft:
            t.SetLocalPosition({X, 0, 0});
            Play(popup, {K::Move, {-O, 0, 0}, main}, &home, nullptr);
            break;
        case TypePopup::UpToDown:
            t.SetLocalPosition({0, Y, 0});
            Play(popup, {K::Move, {0, -O, 0}, main}, &home, nullptr);
            break;
        case TypePopup::DownToUp:
            t.SetLocalPosition({0, -Y, 0});
            Play(popup, {K::Move, {0, O, 0}, main}, &home, nullptr);
            break;
        case TypePopup::LeftToRightDefault:
            t.SetLocalPosition({-X, 0, 0});
            Play(popup, {K::Move, {0, 0, 0}, main}, nullptr, nullptr);
            break;
        case TypePopup::RightToLeftDefault:
            t.SetLocalPosition({X, 0, 0});
            Play(popup, {K::Move, {0, 0, 0}, main}, nullptr, nullptr);
            break;
        case TypePopup::UpToDownDefault:
            t.SetLocalPosition({0, Y, 0});
            Play(popup, {K::Move, {0, 0, 0}, main}, nullptr, nullptr);
            break;
        case TypePopup::DownToUpDefault:
            t.SetLocalPosition({0, -Y, 0});
            Play(popup, {K::Move, {0, 0, 0}, main}, nullptr, nullptr);
            break;
    }
}

void AnimationPopup::HidePopup(engine::ui::RectTransform* obj, TypePopup typeHide, float time) {
    if (!obj) {
        engine::log::Warn("AnimationPopup: HidePopup without a popup");
        return;
    }
    if (!IsKnownType(typeHide)) return;
    engine::GameObject& popup = obj->gameObject();
    engine::Transform& t = popup.transform();
    const float main = SafeTime(time);
    const float extra = SafeTime(timeExtra);
    engine::Tween::KillTweensOf(t);

    Handle<engine::GameObject> h(&popup);
    // Holds a handle and not the reference, because it runs after HidePopup has returned, when the
    // object may already be destroyed.
    auto deactivate = [h] {
        if (engine::GameObject* go = h.Get()) go->SetActive(false);
    };
    // Read after the tweens are stopped, so an exit issued during an entrance starts from wherever
    // the popup had got to. LeftToRight from rest goes from 0 to -100, then to 2200; caught at x =
    // 40 it goes to -60 first.
    const Vec3 p = t.localPosition();
    const float X = kSideOffsetX, Y = kSideOffsetY, O = kOvershoot;
    using K = Step::Kind;
    switch (typeHide) {
        case TypePopup::Scale: {
            const Step vanish{K::Scale, {0, 0, 0}, main};
            Play(popup, {K::Scale, {kOvershootScale, kOvershootScale, kOvershootScale}, extra}, &vanish,
                 deactivate);
            break;
        }
        case TypePopup::LeftToRight: {
            // The type names the direction of travel, as in ShowPopup: a popup that came in from
            // -X leaves towards +X, after a short pull the other way.
            const Step away{K::Move, {X, 0, 0}, main};
            Play(popup, {K::Move, {p.x - O, 0, 0}, extra}, &away, deactivate);
            break;
        }
        case TypePopup::RightToLeft: {
            const Step away{K::Move, {-X, 0, 0}, main};
            Play(popup, {K::Move, {p.x + O, 0, 0}, extra}, &away, deactivate);
            break;
        }
        case TypePopup::UpToDown: {
            const Step away{K::Move, {0, -Y, 0}, main};
            Play(popup, {K::Move, {0, p.y + O, 0}, extra}, &away, deactivate);
            break;
        }
        case TypePopup::DownToUp: {
            const Step away{K::Move, {0, Y, 0}, main};
            Play(popup, {K::Move, {0, p.y - O, 0}, extra}, &away, deactivate);
            break;
        }
        case TypePopup::LeftToRightDefault:
            Play(popup, {K::Move, {X, 0, 0}, main}, nullptr, deactivate);
            break;
        case TypePopup::RightToLeftDefault:
            Play(popup, {K::Move, {-X, 0, 0}, main}, nullptr, deactivate);
            break;
        case TypePopup::UpToDownDefault:
            Play(popup, {K::Move, {0, -Y, 0}, main}, nullptr, deactivate);
            break;
        case TypePopup::DownToUpDefault:
            Play(popup, {K::Move, {0, Y, 0}, main}, nullptr, deactivate);
            break;
    }
}

void AnimationPopup::Show() {
    auto* rt = gameObject().GetComponent<engine::ui::RectTransform>();
    if (!rt) {
        engine::log::Warn("AnimationPopup: " + gameObject().name() + " has no rectangle to show");
        return;
    }
    ShowPopup(rt, typeShowPopup, kShowHideTime);
}

void AnimationPopup::Hide() {
    auto* rt = gameObject().GetComponent<engine::ui::RectTransform>();
    if (!rt) {
        engine::log::Warn("AnimationPopup: " + gameObject().name() + " has no rectangle to hide");
        return;
    }
    HidePopup(rt, typeHidePopup, kShowHideTime);
}
