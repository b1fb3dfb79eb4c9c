#pragma once
// The common frame of every weapon: the fields each weapon behaviour shares, what they are filled with when
// the weapon is created, and the per-step pieces its physics step is made of. A weapon is a component on a
// weapon object hanging from one fighter's hand; every physics step it reads its side's aim (a stick, or the
// computer's swing direction), pushes its own body toward the aim, may fire normal shots, watches for a flick
// of the stick and fires its special. DoAttack (IActionWeapon) is the special fired by the attack button.
//
// The weapon classes put these pieces in different orders (some push before they read the aim, some count
// their arming steps after the flick test), so the frame offers the pieces and each class writes its own
// FixedUpdate from them; nothing here imposes one order.
//
// Words used by every weapon:
//  - aim: this step's direction of the side's stick or of the computer, normalised to length 1, or zero;
//  - flick: the stick pushed in a direction and then let go; it completes on the first step in which the aim
//    is zero and the stick is no longer touched;
//  - inline special: the special fired inside the physics step right after a completed flick;
//  - button special: the special fired by DoAttack;
//  - ghost: the fighter drawn translucent, its body parts moved to the ghost layer (20);
//  - pooled shot: a projectile taken from a pool of inactive objects, placed at the weapon and launched;
//  - ready colour: the weapon sprite's colour while its special is ready.
//
// Counters count physics steps (0.02 s). No flick arms and no shot fires in a round's first 100 steps.

#include <cstdint>
#include <vector>

#include "arsenal/weapon_palette.h"
#include "duel/action_weapon.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

class GameManager;
class PlayerDirection;
namespace engine {
class AudioSource;
class GameObject;
class Joystick;
class Rigidbody2D;
class SpriteRenderer;
}  // namespace engine

// Steps after a weapon becomes active during which no flick arms and no shot fires (2 s).
constexpr int32_t kWeaponArmingSteps = 100;
// An aim longer than this is "pushed"; the aim is a unit vector or zero, so this only tells zero from not.
constexpr float kAimPushed = 0.2f;
// A raw direction shorter than this reads as no aim at all.
constexpr float kAimDeadLength = 0.00001f;
// The computer's swing direction is scaled by this before it is normalised into an aim.
constexpr float kComputerAimScale = 0.25f;

// Ready colours of the two sides.
constexpr engine::Color kReadyColourLeft = palette::kReadyLeft;
constexpr engine::Color kReadyColourRight = palette::kReadyRight;
// Sprite alpha of a ghost fighter.
constexpr float kGhostAlpha = 0.35f;

class WeaponFrame : public IActionWeapon {
public:
    // ---- scene values ----
    bool PlayerOneOrTwo = false;  // false: the left fighter (player one, blue); true: the right (red)
    engine::Handle<engine::Joystick> leftJoystick, rightJoystick;  // found by name when unset
    float maniment = 0;  // push toward the aim: a force of aim x maniment x 0.02 s, newtons
    engine::Handle<engine::SpriteRenderer> gunsprite;  // shows the ready colour
    engine::Handle<engine::AudioSource> source;        // the "SoundEffect" object's source when unset
    engine::AudioClipRef PowerAbility;                 // the weapon's sound
    // Two points on the weapon whose difference aims a button special given before any aim.
    engine::Handle<engine::GameObject> positionCenter, positionDirection;
    engine::Vec2 BulletSpeed;  // launch impulse of a shot in its own axes; y is set to Speed each launch
    float Speed = 0;           // forward launch strength

    // ---- working values ----
    engine::Vec2 direction;        // this step's aim
    engine::Vec2 Power;            // the last non-zero aim: the special's direction
    int32_t timeFirsAtt = 0;       // steps since the weapon became active
    bool PowerhitReady = false;    // a flick is armed
    bool directionChosen = false;  // a flick completed: the special is requested
    // A finger is on the side's stick this step (never written for the computer).
    bool JoystickOnZero = false;
    int32_t Cooldown = 0;                              // general counter, down by 1 a step
    int32_t CoolDownShoot = 0;                         // steps since the last normal shot
    engine::Handle<engine::Rigidbody2D> rb;            // the weapon object's own body
    engine::Handle<PlayerDirection> DirPlayer;         // this side's fighter controller
    engine::Handle<GameManager> SkinChoose, gManag;    // the match set-up carrier (both the same)
    engine::Handle<engine::GameObject> managerObject;  // the carrier's object ("GameManager")

    // ---- creation ----
    // Fills source, the carrier, rb and DirPlayer (the controller of "bout" or, for the right side,
    // "bout2"), and the sticks when unset. Every weapon's Start calls it.
    void BindFrame();

    // ---- per-step pieces ----
    // One step up or down on a counter. Counters that only ever move one way stop a million steps out
    // (five and a half hours), far from overflow however long a round lasts, and far from every threshold.
    static void CountUp(int32_t& counter) { counter = counter < kCounterLimit ? counter + 1 : kCounterLimit; }
    static void CountDown(int32_t& counter) {
        counter = counter > -kCounterLimit ? counter - 1 : -kCounterLimit;
    }
    static constexpr int32_t kCounterLimit = 1000000;
    bool IsComputer() const;  // this side played by the computer
    // The raw aim of this step: the computer's direction / 4, or the side's stick; writes JoystickOnZero
    // for a human side.
    engine::Vec2 ReadRawAim();
    // Unit length, or zero for anything shorter than kAimDeadLength.
    static engine::Vec2 NormalizeAim(engine::Vec2 raw);
    // ReadRawAim, normalised, stored in `direction`.
    engine::Vec2 ReadAim();
    float AimLength() const { return direction.Magnitude(); }
    // A force direction x maniment x 0.02 s on rb (an ordinary force, not an impulse).
    void PushTowardAim();
    // Power = direction when the aim is not zero.
    void KeepPower();
    // The flick while `gate` is open: arms on a pushed aim once past the arming steps, completes (sets
    // directionChosen) on the first zero aim with the stick let go.
    void UpdateFlick(bool gate);
    // A completed flick fires the special inside the step under one-hand control, and for the computer
    // under both; a human side under two-hand control fires only by the attack button.
    bool InlineSpecialAllowed() const;
    // The unit vector from positionCenter to positionDirection, for a button special given before any aim.
    engine::Vec2 FallbackDirection() const;
    // Power, or the fallback direction when Power is exactly zero.
    engine::Vec2 PowerOrFallback() const;
    // Colours gunsprite with this side's ready colour.
    void ShowReadyColour();
    // The side's body layer: 8 for the left fighter, 11 for the right one (8 in two-player survival).
    int BodyLayer() const;
    // Plays `clip` once on source (nothing without either).
    void PlayOnce(const engine::AudioClipRef& clip, float volumeScale = 1);

    // ---- pooled shots ----
    // The first element of `pool` that is not active in the scene, or null.
    static engine::GameObject* FirstInactive(const std::vector<engine::Handle<engine::GameObject>>& pool);
    // Takes `shot` back, places it at the weapon's position and rotation moved `forward` metres along its own
    // y axis, activates it and gives its body the impulse BulletSpeed (with y = Speed) x `impulseFactor` in
    // its own axes.
    void LaunchPooledShot(engine::GameObject& shot, float impulseFactor, float forward);

    // ---- ghost ----
    // Turns the body of the fighter under `fighterRoot` ghost: every sprite translucent, every body part
    // (objects on this side's body layer) moved to the ghost layer. Sprites of other objects (weapons,
    // wings, pets) are coloured but keep their layers, so they never become body parts.
    void GhostOn(engine::GameObject& fighterRoot) const;
    // Ends it: every sprite opaque again, and the parts on the ghost layer back on the side's body layer.
    void GhostOff(engine::GameObject& fighterRoot) const;
};
