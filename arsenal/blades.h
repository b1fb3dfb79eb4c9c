#pragma once
// Three blades held in the hand.
//  - katana (ids 14 and 45): its special sets the blade on fire and makes it ten times handier for 148
//    pushes; ready again 375 steps after it fired. It shows no ready colour.
//  - SCi, the saw (ids 18 and 35): its special doubles the size of the saw's parts (not of the object that
//    carries the behaviour) for 85 steps; ready again 220 steps after it fired. It pushes the arm, not
//    itself.
//  - Knife (id 12): its special throws a slice (teleportKnife) that carries the fighter along with it, three
//    times at least 20 steps apart, then rests 250 steps, white. A slice asked for while the previous one is
//    still flying is not thrown but counts toward the three. The knife has no push toward the aim.
// teleportKnife is the slice's own behaviour: the fighter's colliders off for 14 steps, the fighter gathered
// beyond the slice at its 8th step, colliders back and the slice gone at its 15th. Contacts change nothing.
//
// Counters count physics steps (0.02 s).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "arsenal/swing_burst.h"
#include "arsenal/tunables_file.h"
#include "arsenal/weapon_frame.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

struct WeaponRow;
namespace engine {
class CircleCollider2D;
class Collider2D;
class GameObject;
class ParticleSystem;
class PointEffector2D;
class Rigidbody2D;
class SpriteRenderer;
class Transform;
}  // namespace engine

// ---- katana ----

class katana final : public WeaponFrame {
public:
    static constexpr int32_t kReadyAfter = 375;  // steps from the burst to the next ready special
    static constexpr int32_t kBurstSteps = 150;  // FireCooldown at the burst
    static constexpr int32_t kBurstEndsAt = 2;   // the handling bonus ends as FireCooldown falls to this
    static constexpr float kHandling = 10;       // maniment factor during the burst

    engine::Handle<engine::GameObject> fire;  // the flames shown during the burst
    int32_t FireCooldown = 0;                 // steps of burst left

    void Start() override;
    void FixedUpdate() override;
    void DoAttack() override;

    // The fire burst (inline and button special alike).
    void FireBurst();
    // True between a burst and the step that ends its handling bonus.
    bool Burning() const { return burst_.Burning(FireCooldown); }

private:
    SwingBurst burst_{{kBurstSteps, kBurstEndsAt, kReadyAfter, kHandling}};
};

// ---- saw ----

class SCi final : public WeaponFrame {
public:
    static constexpr int32_t kReadyAfter = 220;  // steps from the growth to the next ready special
    static constexpr int32_t kShrinkAt = 135;    // Cooldown at which the saw shrinks back (85 steps later)
    static constexpr float kGrowth = 2;          // factor on the parts' local x and y scale

    engine::Handle<engine::Rigidbody2D> Bras;           // the arm body pushed toward the aim
    engine::Handle<engine::GameObject> skillEffect;     // shown while the saw is doubled
    engine::Handle<engine::SpriteRenderer> symboleUlt;  // the ready symbol
    bool isBlue = false;                                // the saw belongs to the left (blue) fighter

    void Start() override;
    void FixedUpdate() override;
    void DoAttack() override;

    void Growth();
    void Shrink();
    bool Grown() const { return grown_; }

private:
    void ScaleParts(float factor);
    static void ScaleTree(engine::Transform& t, float factor);
    void ShowSymbolReady();
    bool grown_ = false;
};

// ---- knife and its slice ----

class Knife final : public WeaponFrame {
public:
    static constexpr int32_t kAfterSlice = 20;     // steps between two slices at the earliest
    static constexpr int32_t kRest = 250;          // steps of rest after the third slice
    static constexpr int32_t kAimHeldAbove = 149;  // the slice direction follows the aim only at or below
    static constexpr int32_t kSlicesBeforeRest = 3;
    static constexpr float kSliceImpulse = 50;       // N s per unit of direction
    static constexpr float kKnockBackForce = 1006;   // N, the knock-back field around the knife
    static constexpr float kKnockBackRadius = 1.2f;  // m

    engine::Vec2 YoyoMoove;                               // this step's aim
    engine::Vec2 YoyoPower;                               // the slice's direction
    int32_t numberOfUlt = 0;                              // slices since the last long rest: 0, 1 or 2
    engine::Handle<engine::GameObject> SliceKnife;        // the slice, carrying teleportKnife
    engine::Handle<engine::ParticleSystem> effectSkill;   // played at each slice
    engine::Handle<engine::SpriteRenderer> ImageIsReady;  // the knife's own sprite: the ready colour
    bool IsBlue = false;                                  // the knife belongs to the left (blue) fighter
    engine::Handle<engine::PointEffector2D> KnockBack;
    engine::Handle<engine::CircleCollider2D> KnockBackTaille;

    void Start() override;
    void FixedUpdate() override;
    void DoAttack() override;

    // The slice; `fromButton` allows the fallback direction when no direction was ever given.
    void Slice(bool fromButton);
};

class teleportKnife final : public engine::Component {
public:
    static constexpr int32_t kJumpAt = 8;   // the step of the slice's life at which the fighter is moved
    static constexpr int32_t kEndsAt = 15;  // the step at which everything is given back and the slice ends
    static constexpr float kVelocityDivisor = 1.1f;

    engine::Handle<engine::GameObject> PointToChange;  // the fighter: colliders switched, bodies moved
    engine::Handle<engine::GameObject> Corps;          // the reference of the jump
    engine::Vec3 DistanceToTeleport;                   // from Corps to the slice, taken at the jump
    float xVeloce = 0, yVeloce = 0;                    // m/s (before the division by 1.1) at the end
    int32_t time = 0;                                  // steps since the slice was switched on

    void OnEnable() override;
    void FixedUpdate() override;
    void OnDisable() override;

private:
    void CollidersOff();
    void CollidersBack();
    void Jump();
    // The colliders this slice switched off (only those come back on: one that was off stays off).
    std::vector<engine::Handle<engine::Collider2D>> switchedOff_;
};

// ---- the table's factories ----

WeaponFrame* MakeKatana(engine::GameObject& object, const WeaponRow& row, int objectIndex);
WeaponFrame* MakeSaw(engine::GameObject& object, const WeaponRow& row, int objectIndex);
WeaponFrame* MakeKnife(engine::GameObject& object, const WeaponRow& row, int objectIndex);

// ---- tunables (assets/weapons_blades.json) ----
// Tuned for the fixed step of 0.02 s. Units: metres, kilograms, seconds, newtons.
struct BladeTuning {
    float hingeLimit = 25;  // degrees the blade may turn on the hand either way
    float mass = 1.2f;      // kg of a blade object
    float linearDrag = 0.3f;
    float angularDrag = 2;

    float katanaManiment = 1500;  // push toward the aim (applied times 0.02 s), N
    float katanaLength = 1.6f;    // m
    float katanaWidth = 0.11f;    // m
    float katanaReach = 0.15f;    // from the hand to the grip's end, m
    float katanaDamage = 0.07f;

    float sawManiment = 4000;   // push on the arm (applied times 0.02 s), N
    float sawLength = 1.1f;     // m
    float sawWidth = 0.32f;     // m
    float wheelRadius = 0.42f;  // the wheel's radius (id 35), m
    float sawDamage = 0.06f;

    float knifeLength = 0.75f;  // m
    float knifeWidth = 0.14f;   // m
    float knifeDamage = 0.09f;
    // The knock-back field is built with the force and area the knife sets at creation (1006 N within
    // 1.2 m), but that pushes a 3 to 8 kg body part at 125 m/s^2 and more: fighters thrown out of the arena
    // and never reaching each other. It stays off until the game's balance is tuned around it.
    float knockBackOn = 0;   // 1: the field pushes the other side's body parts; 0: off
    float sliceMass = 2.5f;  // kg: the impulse of 50 N s sends it at 20 m/s
    float sliceGravityScale = 0;
    float sliceRadius = 0.3f;  // m
    float xVeloce = 0;         // fighter velocity after a jump (divided by 1.1), m/s
    float yVeloce = 4;         // m/s
};

using BladeTunableDef = engine::Tunable<BladeTuning>;
// The family's file, assets/weapons_blades.json.
extern const TunablesFile<BladeTuning> kBladeTuningFile;
