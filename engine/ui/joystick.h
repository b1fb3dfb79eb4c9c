#pragma once
// The on-screen stick of one side of the screen. A finger (or the mouse) that goes down on the
// stick's half of the screen takes the stick until it lifts; the offset from where it went down,
// over `radius` pixels and clamped to the unit circle, is the stick's direction. The keyboard drives
// the same stick: player one's side with the arrow keys, player two's with I, J, K and L.
//
// The game reads Direction() (x and y in [-1, 1]) and IsTouching() (a finger or a key is on it).

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class GameObject;

class Joystick final : public Component {
public:
    enum class Side { Left, Right };

    Side side = Side::Left;
    float radius = 90;                              // pixels of finger travel for a full push
    float deadZone = 0.05f;                         // shorter pushes read as zero
    std::string keyUp, keyDown, keyLeft, keyRight;  // empty: this stick has no keys
    Handle<GameObject> knob;  // optional: a child moved with the finger, for the player to see

    Joystick();
    ~Joystick() override;

    // The stick of `side` on an active object of the loaded scenes (the first in the scenes' order when
    // there are several), or null.
    static Joystick* Find(Side side);
    void UseDefaultKeys();  // arrows for the left stick, I J K L for the right one

    // Read lazily once per frame, so a physics step early in the frame already sees this frame's input.
    Vec2 Direction() const { return Read(), direction_; }
    Vec2 RawDirection() const { return Read(), raw_; }
    float Horizontal() const { return Direction().x; }
    float Vertical() const { return Direction().y; }
    bool IsTouching() const { return Read(), touching_; }

    // Tests and simulations steer the stick directly; cleared with ClearOverride.
    void SetOverride(Vec2 direction, bool touching);
    void ClearOverride() { overridden_ = false; }

    void Update() override;
    void OnDisable() override;

private:
    void Read() const;
    mutable Vec2 direction_, raw_;
    mutable bool touching_ = false;
    mutable int pointer_ = -1;
    mutable Vec2 origin_;
    bool overridden_ = false;
    Vec2 overrideDir_;
    bool overrideTouch_ = false;
    mutable int64_t lastFrame_ = -1;
};

}  // namespace engine
