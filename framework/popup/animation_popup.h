#pragma once
// AnimationPopup: how every popup of the screens enters and leaves. An entrance activates the popup, then
// plays one or two tweened steps on its rectangle: a scale pop (0 -> 1.1 -> 1), a slide from a side of the
// canvas with a small overshoot (100 canvas units past the centre, then back), or a plain slide. An exit
// mirrors it and deactivates the popup once its last step is done. Offsets are local positions in canvas
// units: 2200 to either side, 1200 above or below, which is off screen on the game's 1280 x 720 canvases.
//
// The steps run in unscaled time, so a popup opened while the game is frozen (time scale 0) still
// arrives, and with the tweening default ease. A new entrance or exit of a popup first stops the steps
// still running on it: a hide issued during a show must not be undone by the show's late second step.

#include "engine/core/object.h"
#include "framework/game_parameter.h"
#include "framework/singleton.h"

namespace engine::ui {
class RectTransform;
}

class AnimationPopup final : public Singleton<AnimationPopup> {
public:
    static constexpr const char* kTypeName = "AnimationPopup";
    static constexpr float kSideOffsetX = 2200;    // canvas units: off screen to the left or right
    static constexpr float kSideOffsetY = 1200;    // canvas units: off screen above or below
    static constexpr float kOvershoot = 100;       // canvas units past the resting place
    static constexpr float kShowHideTime = 0.25f;  // seconds: what Show and Hide use
    static constexpr float kOvershootScale = 1.1f;

    TypePopup typeShowPopup = TypePopup::Scale;  // used by Show
    TypePopup typeHidePopup = TypePopup::Scale;  // used by Hide
    float timeExtra = 0.1f;                      // seconds of the overshoot step

    // Activates obj's object and plays the entrance of `typeShow`; the main step takes `time` seconds.
    // A type outside the enumeration does nothing at all; a null rectangle is logged.
    void ShowPopup(engine::ui::RectTransform* obj, TypePopup typeShow, float time);
    // Plays the exit of `typeHide` from where the popup is, then deactivates its object.
    void HidePopup(engine::ui::RectTransform* obj, TypePopup typeHide, float time);

    // The component's own rectangle with typeShowPopup / typeHidePopup over 0.25 s (for scene buttons).
    void Show();
    void Hide();

    static bool IsKnownType(TypePopup type);
};
