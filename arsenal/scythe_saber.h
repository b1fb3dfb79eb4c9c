#pragma once
// The scythe (ids 17 and 43) and the light saber (id 25).
//
// The scythe's special releases a wide field around the blade that shrinks by 0.16 m of radius a step while
// it follows the blade (about 100 steps), and turns the owner's body ghost for 50 steps; the weapons the
// fighter holds stay opaque and on their own layers. It rests 370 steps (7.4 s). The heal-stealing variant
// (id 43) also shows its effect for 3 s; its bullet takes health from the enemy three times a second apart
// and gives half of it back to the owner, once per round.
//
// The light saber is two objects per side, a main saber and a second one beside it. Every special of the
// main saber switches between the single-bladed form (the second saber shown) and the double-bladed form
// (longer reach, harder hits, full swing), and releases a force power, lightning or a force punch, when one
// is charged: once a second the main saber has a 1 in 15 chance of charging each. The second saber's special
// only plays its sound and rests 10 steps like the main one.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "arsenal/tunables_file.h"
#include "arsenal/weapon_frame.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

class CollisionWeapon;
namespace engine {
class BoxCollider2D;
class CircleCollider2D;
class Collider2D;
class GameObject;
class HingeJoint2D;
class Rigidbody2D;
}  // namespace engine
struct WeaponRow;

// ---- scythe ----

class Faux final : public WeaponFrame {
public:
    // Steps of rest after a release (7.4 s); the field shrinks while more than kShrinkUntil are left, and
    // the ghost ends when kGhostEndsAt are left (50 steps after the release).
    static constexpr int32_t kRestSteps = 370;
    static constexpr int32_t kShrinkUntil = 270;
    static constexpr int32_t kGhostEndsAt = 320;
    static constexpr float kFieldRadius = 15;     // metres, when released
    static constexpr float kFieldShrink = 0.16f;  // metres of radius lost per step
    static constexpr float kFxSeconds = 3;        // the heal-stealing effect shows this long
    // Ready colours of the ultimate's symbol.
    static constexpr engine::Color kSymbolLeft = palette::kMarkLeft;
    static constexpr engine::Color kSymbolRight = palette::kMarkRight;

    engine::Handle<engine::GameObject> ObjectEnvoi;   // the released field, with a circle collider
    engine::Handle<engine::Rigidbody2D> Bras;         // not read
    engine::Handle<engine::GameObject> symboleUlt;    // its sprite shows the ready colour
    bool isBlue = false;                              // the left side
    float masseCopy = 0;                              // not read
    bool StopContinue = false;                        // not read
    engine::Handle<engine::GameObject> PlayerParent;  // the owner fighter's root
    bool isQuyKiem = false;                           // the heal-stealing variant (id 43)
    engine::Handle<engine::GameObject> fxQuyKiem;     // the variant's effect object

    void Start() override;
    void FixedUpdate() override;
    // The button special: the release, with no direction needed.
    void DoAttack() override;

    // The special: the field released around the blade, the owner's body ghost.
    void Release();
    // The field's collider radius, metres (0 once it has shrunk away or when there is no field).
    float FieldRadius() const;

private:
    void ShrinkField();
    void Ghost(bool on);
    void ColourSymbol(engine::Color c);
    engine::Routine HideFxQuyKiem();
    engine::RoutineId hideFx_{};
};

// The heal-steal bullet of the scythe's variant: the first enemy body part that enters its trigger loses
// `dame` three times a second apart, and the owner gains half of each. It hits once: a later contact does
// nothing until the next round's fresh scene.
class BulletQuyKiem final : public engine::Component {
public:
    bool isPlayer = false;  // belongs to player one: hits bodies on layer 11 (else layer 8)
    engine::Handle<PlayerDirection> playerHitDame;   // the enemy's controller
    engine::Handle<PlayerDirection> playerPlusHeal;  // the owner's controller
    float dame = 0.05f;                              // share of a full bar per tick
    bool isHit = false;

    void OnTriggerEnter2D(engine::Collider2D& other) override;
    // The enemy body layer this bullet counts.
    int EnemyLayer() const;
};

// ---- light saber ----

// One form of the saber: what a switch writes on the main saber's collider, hit and hinge.
struct SaberForm {
    engine::Vec2 offset;  // box collider, in the saber's own units (before its scale)
    engine::Vec2 size;
    float DAMAGE;
    float chocpowerMember, chocpowerSmallMember, chocpowerWeapon;
    float lowerAngle, upperAngle;  // hinge limits, degrees
};

class lightsab final : public WeaponFrame {
public:
    static constexpr SaberForm kSingle{{0, -0.0724f}, {0.27f, 5.011055f}, 0.03f, 15, 20, 5, -90, 90};
    static constexpr SaberForm kDouble{{0, -1.610428f}, {0.27f, 8.0871f}, 0.068f, 20, 25, 7, -180, 180};
    static constexpr int32_t kRestSteps = 10;
    // The lightning's collider goes off when this many steps of rest are left (9 after an inline special).
    static constexpr int32_t kLightningOffAt = 1;
    static constexpr float kDoubleImpulse =
        15;                                 // extra push of the double form, per unit of aim, N s / 0.02 s
    static constexpr int kPowerDraws = 15;  // a draw is 0..14
    static constexpr int32_t kPowerLightning = 3;
    static constexpr int32_t kPowerPunch = 5;

    bool MainSabre = false;  // only the main saber switches forms and owns the force powers
    bool DoubleActive = false;
    engine::Handle<engine::HingeJoint2D> mainHing;               // the saber's own hinge on the hand
    engine::Handle<CollisionWeapon> saberStat;                   // the saber's own hit
    engine::Handle<engine::GameObject> AutreSabre;               // the second saber, shown in the single form
    engine::Handle<engine::GameObject> doubleSabreApp;           // the look of the double blade
    engine::Handle<engine::GameObject> forceEclair, forcePunch;  // signs of a charged power
    engine::Handle<engine::GameObject> forceEclairPower, forcePunchPower;  // the powers, each with a box
    int32_t power = 0;                                                     // the last draw, 0..14
    bool powerAcitavtion = false;  // a power is charged and waits for the next special
    engine::AudioClipRef PowerAbilityElectric, PowerAbilityForcePunch;

    void Start() override;
    void FixedUpdate() override;
    void DoAttack() override;

    // The special: a sound and 10 steps of rest; on the main saber, the form switch and a charged power.
    void Switch();
    // The once-a-second draw of a force power (main saber only).
    void PowerRandom();
    // Writes `form`'s values on the saber's collider, hit, hinge and the two looks.
    void ApplyForm(bool doubleForm);

private:
    void ReleasePower();
    void PlacePower(engine::GameObject& object) const;
};

// The life of a released force power: it flies along its own +y at `speed` (the lightning stands still)
// and leaves after `lifeSteps` steps; switching it on again starts it over.
class ForcePowerFlight final : public engine::Component {
public:
    float speed = 0;         // m/s
    int32_t lifeSteps = 25;  // steps
    int32_t flightSteps = 0;

    void OnEnable() override;
    void FixedUpdate() override;
};

// ---- factories of the weapon table ----

WeaponFrame* MakeFaux(engine::GameObject& object, const WeaponRow& row, int objectIndex);
// Both objects of the saber carry the class; the main object (index 0) is the main saber.
WeaponFrame* MakeLightsab(engine::GameObject& object, const WeaponRow& row, int objectIndex);

// ---- tunables (assets/weapons_scythe_saber.json) ----

struct ScytheSaberTuning {
    // scythe
    float scytheLength = 1.6f;    // the shaft, hand end to blade end, m
    float scytheBlade = 0.9f;     // the blade's reach from the shaft, m
    float scytheMass = 1.6f;      // kg
    float scytheManiment = 1500;  // push toward the aim (times 0.02 s), N
    float scytheDamage = 0.06f;   // DAMAGE of the scythe's own body
    float fieldForce = 60;        // the field's push on the enemy's body parts, N
    float quyKiemDame = 0.05f;    // health stolen per tick by the variant's bullet (three ticks)
    float quyKiemRadius = 0.8f;   // radius of the variant's steal around the blade, m
    // light saber
    float saberScale = 0.3f;        // metres per unit of the saber's own frame (the blade is 5 units)
    float saberMass = 1.2f;         // kg
    float saberManiment = 1500;     // N
    float lightningLength = 7;      // m
    float lightningWidth = 0.5f;    // m
    float lightningDamage = 0.08f;  // DAMAGE of the lightning
    float lightningSteps = 25;      // steps the lightning is drawn
    float punchSize = 1;            // side of the force punch, m
    float punchSpeed = 14;          // m/s along the aim
    float punchDamage = 0.06f;      // DAMAGE of the force punch
    float punchSteps = 30;          // steps the force punch flies
};

using ScytheSaberTunableDef = engine::Tunable<ScytheSaberTuning>;
// The family's file, assets/weapons_scythe_saber.json.
extern const TunablesFile<ScytheSaberTuning> kScytheSaberTuningFile;
