#pragma once
// Stick figures stand in for the skeletal characters of the menus and loading screens. A skin is
// looked up by the character's name ("Char/char_venom", "Char_03"); a named animation ("idle", "run",
// "win", ... and the game's state names such as "Idle/Idle", matched by the words they contain) is a
// procedural pose, drawn with lines and circles. Unknown skins get colours made from the name, so
// every character still looks distinct; unknown animations play "idle". Both are logged once.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/render/renderer.h"

namespace engine {

enum class HeadShape : uint8_t { Circle, Square, Triangle };
enum class Accessory : uint8_t { None, Cape, Hat, Horns, Hair, Mask, Crown, Ears };

struct StickSkin {
    Color body = {0.1f, 0.1f, 0.12f, 1};
    Color head = {0.1f, 0.1f, 0.12f, 1};
    Color accent = {0.85f, 0.2f, 0.2f, 1};  // accessory and belt
    HeadShape headShape = HeadShape::Circle;
    Accessory accessory = Accessory::None;
    float limbWidth = 0.09f;  // as a fraction of the figure's height
    bool outline = false;     // a thin white rim so dark figures read on dark backgrounds
};

class StickSkins {
public:
    static void Register(const std::string& name, StickSkin skin);
    static bool Has(const std::string& name);
    // The registered skin, else one derived from the name (same name, same colours).
    static StickSkin Find(const std::string& name);
};

// Joint positions of a figure 1 unit tall standing on (0, 0), facing +x.
struct StickPose {
    enum Joint : uint8_t {
        Hip,
        Neck,
        Head,
        ShoulderL,
        ElbowL,
        HandL,
        ShoulderR,
        ElbowR,
        HandR,
        KneeL,
        FootL,
        KneeR,
        FootR,
        Count
    };
    std::array<Vec2, Count> joints{};
    float headRadius = 0.11f;
    float lean = 0;  // degrees, for accessories that hang (a cape)

    // The pose of animation `name` at `seconds` into it. Known poses: idle, run, walk, jump, fall,
    // win, lose, attack, hit, dance, sit, hold (an idle with the front arm raised as if holding a
    // weapon); "setup" is the standing set-up pose.
    static StickPose Of(const std::string& name, float seconds);
    static bool IsKnown(const std::string& name);
    static const char* Canonical(const std::string& name);  // the known pose `name` plays
};

// Appends a figure: `toPixels` maps pose units (x right, y up; a mirrored map flips the figure) to
// renderer pixels; `pixelHeight` is the figure's height in pixels, for stroke widths.
void EmitStickFigure(DrawList& out, const StickPose& pose, const StickSkin& skin, Color tint,
                     const Affine2& toPixels, float pixelHeight);

// A world figure: stands on the object's position, `height` metres tall.
class StickFigure final : public Renderer {
public:
    float height = 2;
    Color color = Color::White();  // multiplies the skin's colours (alpha fades the figure)
    bool flipX = false;
    float timeScale = 1;
    bool useUnscaledTime = true;  // menus and loading overlays keep moving while the game is frozen

    void SetSkin(const std::string& name);
    const std::string& skinName() const { return skinName_; }
    const StickSkin& skin() const { return skin_; }
    void SetAnimation(const std::string& name, bool loop = true);
    const std::string& animationName() const { return animation_; }
    bool loop() const { return loop_; }
    void SetToSetupPose();  // the standing pose, time back to 0, until the next SetAnimation
    float animationTime() const { return time_; }
    StickPose CurrentPose() const;

    void Advance(float scaledDt, float unscaledDt);  // the RenderSystem calls it every frame

    Rect WorldBounds() const override;
    void Emit(DrawList& out, const CameraView& view) const override;

private:
    std::string skinName_;
    StickSkin skin_;
    std::string animation_ = "idle";
    bool loop_ = true;
    bool setup_ = false;
    float time_ = 0;
};

}  // namespace engine
