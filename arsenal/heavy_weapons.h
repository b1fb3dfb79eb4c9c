#pragma once
// The heavy weapons, whose specials work on the fighter's own body and on the weapon's size or joint: the
// lance (ids 20 and 41) thrusts back and forth on its handle joint for 70 steps; the buster sword (id 37)
// always throws a shockwave and, in its ramming mode, drives itself, the arm and the body stiffly along the
// last aim for 50 steps; the staff (id 36) grows to 1.7 times its size for 80 steps and stiffens the arm for
// the first 50; the shield (id 22) either throws a shockwave or, in its ramming mode, grows, turns immovable
// and rams like the buster sword. The shield's and the buster sword's mode is drawn at creation and again
// when the special is ready, 200 steps after it fired. None of them shows a ready colour but the lance.
//
// Counters are physics steps (0.02 s). The arm's rotation is frozen only by the weapon and released only from
// what the weapon froze, so a freeze the round set on the fighter (the countdown's) is never lifted here.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "arsenal/tunables_file.h"
#include "arsenal/weapon_frame.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

struct WeaponRow;
namespace engine {
class GameObject;
class HingeJoint2D;
class Rigidbody2D;
class SpriteRenderer;
}  // namespace engine

// What the four share beyond the frame: the aim kept as YoyoMoove, the special's direction YoyoPower and the
// step counter yoyoPower, and the beginning of every physics step.
class HeavyWeapon : public WeaponFrame {
public:
    static constexpr int32_t kSpecialSteps = 200;  // Cooldown right after a special
    static constexpr int32_t kAimTakenUpTo = 149;  // YoyoPower follows the aim while Cooldown <= 149

    engine::Vec2 YoyoMoove;  // this step's aim; the next step pushes along it before reading a new one
    engine::Vec2 YoyoPower;  // the direction of the ram or the thrust
    int32_t yoyoPower = 0;   // step counter, down by 1 a step

    void Start() override;
    // The button special, with no readiness check.
    void DoAttack() override { Special(); }
    // The special, inline or from the button.
    virtual void Special() = 0;

protected:
    // Counters, the push with the previous step's aim (`pushStrength` x 0.02 s; 0 for no push), the aim,
    // YoyoPower, and the flick while Cooldown <= 0. Then fires the inline special when the frame's control
    // rule allows it; true when it fired.
    bool BeginStep(float pushStrength);
    // The left fighter, as its controller tells (the weapon's own side flag when it has none).
    bool LeftFighter() const;
    // For the left fighter a YoyoPower of exactly zero becomes the weapon's own facing.
    void FacingWhenNoAim();
};

// The shield, the staff and the buster sword hold the fighter's upper arm, forearm and body stiff (rotation
// frozen) during their special.
class StiffArmWeapon : public HeavyWeapon {
public:
    static constexpr int32_t kStiffFrom = 151;  // frozen while Cooldown >= 151: the 50 steps after a special

    engine::Handle<engine::GameObject> Bras, avantBras, Corps;  // the weapon arm's segments and the torso

    void OnDisable() override { ReleaseArm(); }

protected:
    // Freezes the rotation of the arm and the body (and of the weapon's own body with `withWeapon`).
    void FreezeArm(bool withWeapon);
    // Lifts the freeze FreezeArm set, on the bodies that were not frozen before it.
    void ReleaseArm();

private:
    struct Held {
        engine::Handle<engine::Rigidbody2D> body;
        bool wasFrozen = false;
    };
    std::vector<Held> held_;
};

// The shield and the buster sword: a mode drawn at random, a shockwave, and the ram.
class RamWeapon : public StiffArmWeapon {
public:
    static constexpr float kRamSpeed = 40;                   // m/s along YoyoPower: 0.8 m a step
    static constexpr engine::Vec2 kShockwaveImpulse{0, 60};  // N s, in the shockwave's own axes

    engine::Handle<engine::GameObject> Shockwave;  // an object with its own body that switches itself off
    engine::AudioClipRef ShockWave;                // the shockwave's sound
    // The special's mode, 0 or 1: the shield rams in 0 and throws the shockwave in 1; the buster sword always
    // throws it and rams as well in 0. This hides the frame's aim memory, which these weapons keep as
    // YoyoPower.
    int32_t Power = 0;

    void Start() override;

protected:
    void DrawPower();
    // Places the shockwave at the weapon, turned `turnDegrees` about its own axis, and throws it.
    void SendShockwave(float turnDegrees);
    // Every step in mode 0: the stiff arm released once the counter ran out, and during the 50 steps after
    // a special the weapon, arm and body frozen and moved along YoyoPower.
    void Ram();
};

class Bouclier final : public RamWeapon {
public:
    static constexpr int32_t kGiantSteps = 30;    // yoyoPower after a ramming special
    static constexpr float kGrowth = 1.7f;        // the giant shield's scale factor
    static constexpr float kGiantDrag = 10000;    // linear drag of the giant shield, 1/s: it does not drift
    static constexpr int32_t kShrinksAt = 120;    // Cooldown at which the giant shield is undone
    static constexpr float kShockwaveTurn = -90;  // degrees: the wave leaves along the shield's face (+x)

    void Start() override;
    void FixedUpdate() override;
    void Special() override;

    bool Giant() const { return giant_; }

private:
    engine::Vec3 restScale_{1, 1, 1};
    float restDrag_ = 0;
    bool giant_ = false;
};

class BusterSword final : public RamWeapon {
public:
    static constexpr float kShockwaveTurn = -180;  // degrees: the wave leaves off the blade's edge (-y)

    void FixedUpdate() override;
    void Special() override;
};

class GayNhuY final : public StiffArmWeapon {
public:
    static constexpr int32_t kGrownCounter = 30;  // yoyoPower after a special
    static constexpr float kGrowth = 1.7f;
    static constexpr int32_t kShrinksAt = 120;

    void Start() override;
    void FixedUpdate() override;
    void Special() override;

    bool Grown() const { return grown_; }

private:
    engine::Vec3 restScale_{1, 1, 1};
    bool grown_ = false;
};

// The lance's special thrusts it out and back on its handle joint: the joint's anchor on the lance moves
// up its shaft by NewAnchorSpeed a step until it passes 0.65 m, back by two thirds of that until it is below
// -0.1 m, and so on for 70 steps; then the anchor goes back to -0.1 m and the lance turns freely again. The
// thrust sound plays once per outward stroke. The lance's point lies along its own -y, so a growing anchor
// drives the point away from the hand.
class Lance final : public HeavyWeapon {
public:
    static constexpr int32_t kThrustFrom = 131;  // thrusting while Cooldown >= 131
    static constexpr int32_t kThrustEndsAt = 130;
    static constexpr float kStrokeOut = 0.65f;   // m: past this the stroke comes back
    static constexpr float kStrokeBack = -0.1f;  // m: below this it goes out again; also the resting anchor
    static constexpr float kBackSlower = 1.5f;   // the way back is this many times slower
    static constexpr float kThrustForce = 5;     // times speed, along YoyoPower while going out
    static constexpr engine::Color kReadyBlue = palette::kMarkLeft;
    static constexpr engine::Color kReadyYellow = palette::kMarkRight;

    float speed = 0;                                   // strength of the pushes, N (applied times 0.02 s)
    engine::Handle<engine::HingeJoint2D> JointManche;  // hand to lance; its anchor is moved to thrust
    float NewAnchorSpeed = 0;                          // m a step going out
    bool AvantArriere = false;                         // the stroke is coming back
    bool avant = false;                                // the thrust sound has played for this outward stroke
    engine::Handle<engine::SpriteRenderer> ImageIsReady;  // the ready indicator
    bool IsBlue = false;                                  // the lance of the left (blue) fighter

    void FixedUpdate() override;
    void Special() override;

private:
    void Thrust();
};

// The table's factories (one object per side; ids 20 and 41 both get the lance).
WeaponFrame* MakeLance(engine::GameObject& object, const WeaponRow& row, int objectIndex);
WeaponFrame* MakeBusterSword(engine::GameObject& object, const WeaponRow& row, int objectIndex);
WeaponFrame* MakeGayNhuY(engine::GameObject& object, const WeaponRow& row, int objectIndex);
WeaponFrame* MakeBouclier(engine::GameObject& object, const WeaponRow& row, int objectIndex);

// ---- tunables: assets/weapons_heavy.json ----
// What an editor would set on these weapons' objects. Tuned for the 0.02 s step; metres, kilograms,
// seconds, newtons.
struct HeavyTuning {
    // lance
    float lanceLength = 2.2f;        // butt to point, m
    float lanceMass = 1.4f;          // kg
    float lanceSpeed = 1500;         // push along the aim (applied times 0.02 s), N
    float lanceAnchorSpeed = 0.06f;  // m a step the grip slides going out
    float lanceDamage = 0.08f;
    // buster sword
    float busterLength = 1.7f;    // hand to tip, m
    float busterWidth = 0.36f;    // m
    float busterMass = 2.6f;      // kg
    float busterManiment = 2200;  // N
    float busterDamage = 0.1f;
    // staff
    float staffLength = 2;   // end to end, m
    float staffMass = 1.6f;  // kg
    float staffDamage = 0.07f;
    // shield
    float shieldSize = 0.9f;      // height of the shield, m
    float shieldMass = 2.4f;      // kg
    float shieldManiment = 1800;  // N
    float shieldDamage = 0.05f;
    // shockwave of the shield and the buster sword
    float waveWidth = 1.2f;    // m
    float waveMass = 2;        // kg: the throw of 60 N s sends it at 30 m/s
    float waveLifeSteps = 25;  // steps before it switches itself off
    float waveDamage = 0.12f;
};

using HeavyTunableDef = engine::Tunable<HeavyTuning>;
// The family's file, assets/weapons_heavy.json.
extern const TunablesFile<HeavyTuning> kHeavyTuningFile;
