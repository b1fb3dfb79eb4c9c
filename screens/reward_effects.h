#pragma once
// The small show-pieces of rewards and of the menu: a coin or gem sprite that flies to its counter's icon
// (EffectCoin), a number text that counts up with a grow-and-colour pulse (EffectUpScore), a shine band that
// sweeps across an image or sprite (Shining) and a menu pet that drifts around its spot (PetMenuMove). They
// hold no game state: the balance is saved before any of them starts, and they only show it.
//
// Positions are in the frame the flying sprites move in. On a canvas that is the canvas's own frame (canvas
// units, origin at the canvas centre): the pooled sprites sit centre-anchored in a full-canvas layer, so
// their transform position is where they are drawn, and EffectPoint() gives the drawn place of any other
// interface object (its anchors included) in the same frame.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class GameObject;
class Transform;
namespace ui {
class Text;
}
}  // namespace engine

namespace screens {

// Canvas units per world metre: the menu's flight offsets are given in metres of the world camera (72 pixels
// a metre at the reference resolution).
constexpr float kCanvasUnitsPerMetre = 72;
// Seconds between two sprites of one reward leaving.
constexpr float kFlightInterval = 0.05f;

// Where `t` shows, in the frame the flying sprites of its canvas move in (see above); the world position of
// an object outside any canvas.
engine::Vec3 EffectPoint(const engine::Transform& t);

}  // namespace screens

// One flying coin or gem of a pool. It moves its own object; the screens place it at its start first.
class EffectCoin final : public engine::Component {
public:
    static constexpr float kStraightSeconds = 0.5f;  // SetUp(posEnd)
    static constexpr float kToMidSeconds = 0.6f;
    static constexpr float kToEndSeconds = 0.4f;

    // A gem: its arrival punches the gem icon rather than the coin icon.
    bool isGem = false;

    // Activates the object, moves it to `posEnd` in 0.5 s, then deactivates it.
    void SetUp(engine::Vec3 posEnd);
    // Menu flights: to `posMid` in 0.6 s, to `posEnd` in 0.4 s, then off; on arrival in "Menu1" the menu's
    // icon punches.
    void SetUp(engine::Vec3 posMid, engine::Vec3 posEnd);
    // Duel flights: the same; on arrival in "GamePlay" the duel's coin icon punches.
    void SetUpInGame(engine::Vec3 posMid, engine::Vec3 posEnd);
    // The same two flights toward an object: its place is read when the sprite turns toward it, so an icon on
    // a panel that is still sliding in is met where it stops.
    void SetUp(engine::Vec3 posMid, engine::GameObject& end);
    void SetUpInGame(engine::Vec3 posMid, engine::GameObject& end);

    // A flight is under way (the object is active and moving).
    bool flying() const { return flying_; }
    int arrivals() const { return arrivals_; }  // flights ended at their end since the scene was built

private:
    enum class Punch : uint8_t { None, Menu, InGame };
    void Fly(engine::Vec3 posMid, std::function<engine::Vec3()> end, Punch punch);
    void Arrive(Punch punch);
    bool flying_ = false;
    int arrivals_ = 0;
};

// A number text that counts to a new value over `timeEffect` physics steps while it pulses: it grows and
// turns `colorEffect` for `timeHalfEffect` steps, then shrinks back, and ends on the exact new value in its
// own colour and size. With the defaults a count takes 12 steps (5 growing, 1 turning, 5 shrinking, 1
// ending); the value shown runs on by its step through all of them, so it passes the final value by up to
// two steps' worth just before the final value shows.
class EffectUpScore final : public engine::Component {
public:
    int timeEffect = 10;     // steps over which the count advances by the whole gain
    int timeHalfEffect = 5;  // steps of each half of the pulse: timeEffect / 2 from the first frame on
    engine::Color colorEffect{1, 0.92f, 0.016f, 1};  // yellow, at the top of the pulse
    int addSizeFont = 5;                             // font size added at the top of the pulse

    // Counts from 0 to `score`.
    void StartEffect(double score);
    // Counts from `currentScore` to `score`. A new start replaces a running count.
    void StartEffect(double score, double currentScore);
    // Ends a running count at once on its final value, in the text's own colour and size (a balance written
    // directly must not be overwritten by a count that is still running).
    void Stop();

    bool running() const { return mesEffect; }
    double target() const { return scoreNew; }

    void Start() override;
    void FixedUpdate() override;

private:
    void Init();
    void Show(double value);
    void Restore();
    bool init_ = false;
    engine::Handle<engine::ui::Text> myText;
    engine::Color oldColor = engine::Color::White();
    float oldSize = 20;
    bool mesEffect = false;
    bool runUp = true;
    int runTime = 0;
    // Doubles, so that any balance an int holds counts to its exact value.
    double scoreNew = 0;
    double scoreRun = 0;
    double stepScore = 0;
    float stepSize = 0;
    engine::Color stepColor{0, 0, 0, 0};
};

// A shine band sweeping across the image (or else the sprite renderer) of its object, over and over while
// the object is enabled: the band's width goes on, its place runs 0 -> 1 over `shiningTime`, a 1 s pause,
// the band goes off and the next sweep begins. The band is the engine's material floats "_Width" and
// "_TimeController", which images and sprite renderers draw as a light diagonal strip over the picture.
class Shining final : public engine::Component {
public:
    static constexpr float kPauseSeconds = 1;
    float width = 0.2f;     // fraction of the picture
    float shiningTime = 1;  // seconds of one sweep

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine Sweep();
    void SetFloat(const char* name, float value);
    engine::RoutineId routine_;
};

// A menu pet that drifts around its spot for ever: to a new target (local position) every `timeMove`
// seconds, crossing from one side of its spot to the other on every move.
class PetMenuMove final : public engine::Component {
public:
    engine::Vec3 posEnd;  // the current target; the start position until the first move
    float timeMove = 4;   // seconds a move takes

    void Start() override;
    // The next target after `previous`: x in [-1.5, -1] after a target right of the spot, else [1, 2]; y in
    // [-2, 2]; z in [-0.5, 0] after a target in front, else [0, 0.5] (metres).
    static engine::Vec3 NextTarget(engine::Vec3 previous);

private:
    void Move();
};

namespace screens {

// How the sprites of one reward leave: where each starts, how far its midpoint strays from its start (a
// uniform offset in +-spread on x and y), and whether they are the duel's coins (whose arrival punches the
// duel's icon through SetUpInGame).
struct FlightPlan {
    std::function<engine::Vec3()> start;
    engine::Vec2 spread;
    bool inGame = false;
};

// Sends every sprite of `pool`, in order, 0.05 s apart, from its start over its midpoint to `end`; a sprite
// still flying from an earlier reward is re-placed. Missing sprites are skipped, an empty pool ends at once.
engine::Routine SendPool(std::vector<engine::Handle<EffectCoin>> pool, FlightPlan plan,
                         engine::Handle<engine::GameObject> end);

// The gem splash of a screen that has just been paid `gem` gems: its gem counter counts up to the balance
// and the pool's gems fly from the centre, straying up to `spreadMetres`, to `end`. `flight` is the
// screen's one running gem flight, replaced by this one.
void StartGemSplash(engine::Component& screen, engine::RoutineId& flight,
                    const engine::Handle<engine::ui::Text>& text,
                    const std::vector<engine::Handle<EffectCoin>>& pool,
                    const engine::Handle<engine::GameObject>& end, int32_t gem, float spreadMetres);

// The counter of `text` counts from `from` to `to`; a text without a counter shows `to` at once.
void StartCount(const engine::Handle<engine::ui::Text>& text, double from, double to);
// Shows `value` on `text`, ending a count that runs on it.
void SetCounterText(const engine::Handle<engine::ui::Text>& text, int64_t value);

// The coin sound and a punch of `icon`'s scale to 1.2 over 0.05 s and back to 1 over 0.05 s.
void PunchIcon(const engine::Handle<engine::GameObject>& icon);

}  // namespace screens
