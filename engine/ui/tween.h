#pragma once
// Tweens in the words the game uses, interpolated by tweeny:
//
//   engine::Tween::Scale(popup.transform(), 1.1f, 0.25f)
//       .SetEase(engine::Ease::OutBack)
//       .SetUpdate(true)                       // unscaled: runs while time scale is 0
//       .OnComplete([h = engine::Handle<GameObject>(&popup)] { if (h) h->SetActive(false); });
//
// A tween lives in the TweenSystem of its target's scene and dies with its target: a tween on a
// transform ends (without completing) when the object is destroyed, one on a component when that
// component is. Tweens run in scaled time unless SetUpdate(true). The start value is taken when the
// tween starts moving, after its delay, so chained steps start where the previous one ended.
// Without SetEase the ease is `Tween::defaultEase` (OutQuad, the usual tweening default).
// A handle is cheap to copy; a default-made or finished one accepts every call and does nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine {

class Renderer;
class SpriteRenderer;
class Transform;
namespace ui {
class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
}  // namespace ui

enum class Ease : uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    InElastic,
    OutElastic,
    InOutElastic,
};
// The eased fraction of `t` in 0..1 (back and elastic eases overshoot outside 0..1 in between).
float EaseValue(Ease ease, float t);

enum class LoopType : uint8_t { Restart, Yoyo };

struct TweenState;

class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenState> s) : s_(std::move(s)) {}

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& SetUpdate(bool unscaled);
    // n passes in all (-1: for ever); yoyo plays every second pass backwards.
    Tween& SetLoops(int n, LoopType type = LoopType::Restart);
    Tween& SetLoops(int n, bool yoyo) { return SetLoops(n, yoyo ? LoopType::Yoyo : LoopType::Restart); }
    // Ties the tween to another object as well: it dies when either is destroyed.
    Tween& SetLink(const Object& owner);
    Tween& SetRelative(bool relative = true);  // the end value is added to the start value

    // Stops it; with `complete` it first jumps to its end value and runs OnComplete.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    void Pause();
    void Play();
    bool IsActive() const;   // created and neither finished nor killed
    bool IsPlaying() const;  // active, not paused, past its delay
    float Elapsed() const;   // seconds moved so far (after the delay, all loops)
    float Duration() const;  // one pass

    // Transforms (world and local positions are metres, or canvas units on UI objects).
    static Tween Move(Transform& t, Vec3 to, float seconds);
    static Tween LocalMove(Transform& t, Vec3 to, float seconds);
    static Tween MoveX(Transform& t, float to, float seconds);
    static Tween MoveY(Transform& t, float to, float seconds);
    static Tween LocalMoveX(Transform& t, float to, float seconds);
    static Tween LocalMoveY(Transform& t, float to, float seconds);
    static Tween Scale(Transform& t, Vec3 to, float seconds);
    static Tween Scale(Transform& t, float to, float seconds);
    static Tween Rotate(Transform& t, float toDegrees, float seconds);  // local z rotation
    static Tween AnchorPos(ui::RectTransform& rt, Vec2 to, float seconds);
    // Alpha and colour.
    static Tween Fade(ui::Graphic& g, float alpha, float seconds);  // Image, RawImage, Text, FigureImage
    static Tween Fade(SpriteRenderer& r, float alpha, float seconds);
    static Tween Fade(ui::CanvasGroup& g, float alpha, float seconds);
    static Tween ColorTo(ui::Graphic& g, Color to, float seconds);
    static Tween ColorTo(SpriteRenderer& r, Color to, float seconds);
    // Image fill.
    static Tween Fill(ui::Image& img, float amount, float seconds);
    // A renderer's texture offset (a scrolling reel or beam).
    static Tween TextureOffset(Renderer& r, Vec2 to, float seconds);
    // Any value; `link` (optional) ends the tween when it is destroyed, as the setter usually
    // captures something of it.
    static Tween Float(float from, float to, float seconds, std::function<void(float)> setter,
                       const Object* link = nullptr);
    // A pause in a chain: completes after `seconds` (used with OnComplete).
    static Tween Delay(float seconds, const Object* link = nullptr);

    // Kills every tween tied to `target` (an object, a component); returns how many.
    static int Kill(const Object& target, bool complete = false);
    static int KillTweensOf(const Transform& t, bool complete = false);
    static int KillAll(bool complete = false);
    static int ActiveCount();  // in the loaded scenes

    static Ease defaultEase;

    const std::shared_ptr<TweenState>& state() const { return s_; }

private:
    std::shared_ptr<TweenState> s_;
};

class TweenSystem final : public SceneSystem {
public:
    explicit TweenSystem(Scene& scene) : scene_(scene) {}
    ~TweenSystem() override;
    int Order() const override { return 50; }  // before animators and drawing
    void Frame(float dt) override;

    void Add(std::shared_ptr<TweenState> s);
    int Kill(const std::weak_ptr<char>& token, bool complete);
    int KillAll(bool complete);
    int activeCount() const;
    Scene& scene() const { return scene_; }

private:
    Scene& scene_;
    std::vector<std::shared_ptr<TweenState>> tweens_;
};

}  // namespace engine
