#pragma once
// The gauge melee weapons: the sword (id 1), the hammer (id 2), the chainsaw (id 38) and the fire blade
// (id 34, with its twin blade on the second object). A gauge fills by itself, 0.35 every 0.4 s from 0.7 s
// into the round, whatever the player does; once full (-3.4) a flick or the attack button throws the weapon
// along the last aim for at most 100 steps while the gauge drains again (about 65 steps from full). A press
// before the gauge is full is dropped, not queued. While dashing the stick is ignored for the first 70 steps,
// and the fighter's legs lean along the dash.
//
// The sword and the chainsaw dash by moving their body straight along the aim; the hammer and the fire blade
// spin with a force across their own length and, after a dash, keep the legs upright until the gauge is full
// again. The twin blade has no gauge: its special burns for 148 steps with ten times the swing, and is ready
// again 375 steps after it was fired.
//
// Counters are physics steps (0.02 s). The gauge runs downwards: 0 is empty, -3.4 is full.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "arsenal/swing_burst.h"
#include "arsenal/tunables_file.h"
#include "arsenal/weapon_frame.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

class Jambe;
struct WeaponRow;
namespace engine {
class BoxCollider2D;
class CircleCollider2D;
class GameObject;
class PointEffector2D;
class Rigidbody2D;
}  // namespace engine

// The gauge and the dash shared by the four gauge weapons.
class GaugeWeapon : public WeaponFrame {
public:
    static constexpr float kGaugeFull = -3.4f;         // the gauge at or below this fires the dash
    static constexpr float kGaugePerCall = 0.35f;      // filled by each "recupstate" call
    static constexpr float kGaugePerDashStep = 0.07f;  // drained by each dashing step
    static constexpr float kFirstFillSeconds = 0.7f;
    static constexpr float kFillEverySeconds = 0.4f;  // 20 steps
    static constexpr int32_t kDashSteps = 100;        // the longest dash
    static constexpr int32_t kStickIgnoredFrom = 30;  // while RecupHit >= 30 the dash steers itself
    // The sword and the chainsaw stop their legs' lean after a dash only while the gauge is above this.
    static constexpr float kStraightGuardAbove = -3.1f;

    // ---- fields, in the game's order (the frame's own fields serve the rest) ----
    engine::Handle<engine::GameObject> skillEffect;  // shown during the dash
    engine::Vec2 Powerhit;  // the dash vector: twice the last non-zero raw aim (not normalised)
    int32_t RecupHit = 0;   // steps left of the dash, 100 when fired
    engine::Handle<engine::Rigidbody2D> rbSword;  // the weapon's body moved by the dash
    float speed2 = 0;      // dash speed: metres per second per unit of Powerhit (move) or newtons (spin)
    float Propulsion = 0;  // the gauge: 0 empty, -3.4 full
    bool zeroAtteintGaz = false;  // a spinning dash has ended and the gauge has not been full since
    engine::Handle<Jambe> Jambecode1, Jambecode2;       // the fighter's leg controllers
    engine::Handle<engine::GameObject> Jambe1, Jambe2;  // the fighter's two legs

    void Start() override;
    void FixedUpdate() override;
    // The button special: the dash, when the gauge is full and the round's first 100 steps are over.
    void DoAttack() override;

    // One call of the repeating gauge fill.
    void recupstate();
    // The dash special (inline and button); drops the request either way.
    void Dash();
    bool Dashing() const { return RecupHit > 0; }

protected:
    // The hammer and the fire blade spin with a force in their own axes and use the frame's push; the
    // sword and the chainsaw move their body straight along the dash.
    virtual bool Spins() const { return false; }
    virtual void OnDashStarted() {}
    virtual void OnDashEnded() {}

private:
    void MoveStraight();
    void Spin();
    void EndDash();
};

// A weapon pushed by the stick that spins through its dash, with a knock-back field around it. The field
// throws back whatever of the opponent comes within its radius, so it works only while the weapon whirls:
// left on, it would hold the opponent out of reach of every ordinary blow and the weapon could never hurt.
class SpinningGaugeWeapon : public GaugeWeapon {
public:
    static constexpr float kKnockBackForce = 1035;   // N on each body inside the field
    static constexpr float kKnockBackRadius = 1.1f;  // m

    engine::Handle<engine::PointEffector2D> KnockBack;
    engine::Handle<engine::CircleCollider2D> KnockBackTaille;

    void Start() override;
    bool KnockBackOn() const;

protected:
    bool Spins() const final { return true; }
    void OnDashStarted() override;
    void OnDashEnded() override;

private:
    void SwitchKnockBack(bool on);
};

class Sword final : public GaugeWeapon {};

class Hammer final : public SpinningGaugeWeapon {};

class FireBlade final : public SpinningGaugeWeapon {};

// The chainsaw cuts with its own box collider, switched on (with the running look) only during the dash.
class ChainSaw final : public GaugeWeapon {
public:
    engine::Handle<engine::BoxCollider2D> box;
    engine::Handle<engine::GameObject> normal, ulti;  // the resting and the running look

    void Start() override;

protected:
    void OnDashStarted() override;
    void OnDashEnded() override;
};

// The fire blade's twin: its special sets the blade burning, swung ten times as hard for 148 steps; the next
// flick arms 375 steps after the special. A second press while burning keeps the swing at ten times its
// resting value (it never compounds) and restarts the burn.
class FireBlade2 final : public WeaponFrame {
public:
    static constexpr int32_t kBurnSteps = 150;     // FireCooldown when fired
    static constexpr int32_t kBurnEndsAt = 2;      // the burn ends as FireCooldown falls from 3 to 2
    static constexpr int32_t kRecoverSteps = 375;  // Cooldown when fired
    static constexpr float kBurnSwing = 10;        // maniment multiplier while burning

    int32_t FireCooldown = 0;                    // steps left of the burn
    engine::Handle<engine::GameObject> fxSkill;  // the burning effect

    void Start() override;
    void FixedUpdate() override;
    void DoAttack() override;  // the burn, with no readiness check

    void Burn();
    bool Burning() const { return burn_.Burning(FireCooldown); }
    // The swing strength outside a burn.
    float RestingManiment() const { return burn_.Resting(); }

private:
    SwingBurst burn_{{kBurnSteps, kBurnEndsAt, kRecoverSteps, kBurnSwing}};
};

// The table's factories: the sword, the hammer (on its main object only), the chainsaw, and the fire blade
// (FireBlade on the main object, FireBlade2 on the second).
WeaponFrame* MakeSword(engine::GameObject& object, const WeaponRow& row, int objectIndex);
WeaponFrame* MakeHammer(engine::GameObject& object, const WeaponRow& row, int objectIndex);
WeaponFrame* MakeChainSaw(engine::GameObject& object, const WeaponRow& row, int objectIndex);
WeaponFrame* MakeFireBlade(engine::GameObject& object, const WeaponRow& row, int objectIndex);

// ---- tunables: assets/weapons_gauge_melee.json ----
// What an editor would set on these weapons' objects. Tuned for the 0.02 s step; metres, kilograms,
// seconds, newtons.
struct GaugeMeleeTuning {
    // sword
    float swordLength = 1.4f;  // hand to tip, m
    float swordWidth = 0.14f;  // m
    float swordMass = 1.2f;    // kg
    float swordSpeed2 = 12;    // dash: metres per second per unit of Powerhit
    float swordDamage = 0.07f;
    // hammer
    float hammerLength = 1.3f;     // hand to the head's centre, m
    float hammerHeadSize = 0.45f;  // side of the head, m
    float hammerMass = 2.2f;       // kg
    float hammerManiment = 2200;   // N
    float hammerSpeed2 = 9000;     // spin force of the dash (applied times 0.02 s), N
    float hammerDamage = 0.09f;
    // chainsaw
    float sawLength = 1.5f;   // hand to the bar's tip, m
    float sawWidth = 0.3f;    // m
    float sawMass = 2;        // kg
    float sawSpeed2 = 8;      // dash: metres per second per unit of Powerhit
    float sawDamage = 0.08f;  // DAMAGE of the saw
    // fire blade
    float fireLength = 1.3f;    // hand to tip, m
    float fireMass = 1.3f;      // kg
    float fireManiment = 1600;  // N
    float fireSpeed2 = 8000;    // spin force of the dash (applied times 0.02 s), N
    float fireDamage = 0.07f;
    float twinManiment = 900;  // the twin blade's resting push, N
    float twinDamage = 0.05f;
};

using GaugeMeleeTunableDef = engine::Tunable<GaugeMeleeTuning>;
// The family's file, assets/weapons_gauge_melee.json.
extern const TunablesFile<GaugeMeleeTuning> kGaugeMeleeTuningFile;
