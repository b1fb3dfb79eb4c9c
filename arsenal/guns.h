#pragma once
// The hand guns with a magazine: `Gun` (weapon id 4, and the arm blade, id 31, with `isArmBlade`),
// `GunLeblanc` (id 44) and `GunTeemo` (id 42), and the burn bullets their specials fire.
//
// While the stick is held a gun fires pooled shots (each carrying the shot body `arrow`): `Gun` and
// `GunLeblanc` four at least 40 steps apart, then a reload of 110 steps counted from the fourth; `GunTeemo`
// one every 55 steps with no reload. Every shot moves the gun a little (the recoil). A flick, or the attack
// button under two-hand control, fires the special shot: a fan of three (five for the arm blade), one
// Leblanc bullet that burns whoever it touches, or one Teemo dart that poisons. The special's cooldown is the
// general counter `Cooldown` (190 steps, 220 for Teemo); the guns have no ready colour. An empty pool fires
// nothing and does not advance the magazine.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "arsenal/tunables_file.h"
#include "arsenal/weapon_frame.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

class PlayerDirection;
struct WeaponRow;
namespace engine {
class Collider2D;
class GameObject;
class ParticleSystem;
struct Collision2D;
}  // namespace engine

// What the three guns share: the normal-shot pool and its magazine, the recoil and the special's first
// projectile. Each leaf class writes its own step from these pieces.
class MagazineGun : public WeaponFrame {
public:
    // The magazine: shots at least kShotEvery steps apart, kMagazine of them, then kReloadSteps of pause.
    static constexpr int32_t kShotEvery = 40;
    static constexpr int32_t kMagazine = 4;
    static constexpr int32_t kReloadSteps = 110;
    // Cooldown of the special; the flick arms again once Cooldown is back at 0.
    static constexpr int32_t kSpecialSteps = 190;
    // A scene may start Cooldown at this or above: the gun then drifts by its recoil step every step.
    static constexpr int32_t kDriftFrom = 221;
    static constexpr float kSpecialImpulseFactor = 1.5f;

    engine::Handle<engine::ParticleSystem> effectSkill;     // the muzzle flash of every shot and special
    std::vector<engine::Handle<engine::GameObject>> arrow;  // the normal-shot pool
    engine::Handle<engine::GameObject> SuperBullet;         // the special's (first) projectile
    // The recoil step: the gun moves by Power x speed x 0.02 s per special (half of it per normal shot);
    // negative moves it against the aim. Metres per second.
    float speed = 0;
    int32_t ShootNumber = 0;                   // shots fired in the running magazine, 0..3
    int32_t ReloadTime = 0;                    // steps left of the reload pause
    engine::AudioClipRef PowerAbilityBigShot;  // the special's sound (PowerAbility: a normal shot's)

    // Shots launched since the round began, for logs and tests.
    int32_t shotsFired = 0;

    void Start() override;
    void DoAttack() override { Special(true); }
    // The special; `fromButton` allows the fallback direction when no aim was ever given.
    virtual void Special(bool fromButton) = 0;

protected:
    // The part of the step every gun runs before its normal shot: the counters, the drift of a high
    // Cooldown, the aim, the push, the flick and the inline special. `releasesFreeze`: a special's rotation
    // freeze is released on the next step.
    void StepAimAndSpecial(bool releasesFreeze);
    // Moves the gun's body by `delta` metres within the next step (it still collides on the way).
    void MoveBy(engine::Vec2 delta);
    // The recoil of a special: Power x speed x 0.02 s.
    void Recoil(float share = 1);
    // A normal shot when one is due: the first free shot of the pool, placed at the gun, launched with
    // BulletSpeed (y = Speed). Returns the shot, or null when none left (the due time restarts anyway).
    engine::GameObject* NormalShot(int32_t every, bool magazine);
    // Takes `shot` back (a shot still flying starts afresh), places it at the gun turned `degrees` about its
    // own z axis, and launches it with `impulse` in its own axes.
    void LaunchTurned(engine::GameObject& shot, float degrees, engine::Vec2 impulse);
    void PlayMuzzle(const engine::AudioClipRef& clip);
};

class Gun final : public MagazineGun {
public:
    static constexpr float kFanNear = 10;  // degrees either side of the special's first projectile
    static constexpr float kFanFar = 20;   // the arm blade's outer pair

    engine::Handle<engine::GameObject> SuperBullet1, SuperBullet2, SuperBullet3, SuperBullet4;
    bool isArmBlade = false;  // the arm blade: no normal shots, and the outer pair in the special

    void FixedUpdate() override;
    // The fan of projectiles.
    void Special(bool fromButton) override;
};

class GunLeblanc final : public MagazineGun {
public:
    void FixedUpdate() override;
    void Special(bool fromButton) override;
};

class GunTeemo final : public MagazineGun {
public:
    static constexpr int32_t kShotEvery = 55;
    static constexpr int32_t kSpecialSteps = 220;
    static constexpr float kShotDamage = 0.173f;  // DAMAGE written on every normal shot it fires
    static constexpr float kSpecialTurn = 180;    // degrees: the dart flies tail first in its own axes

    float SpeedUltime = 0;  // forward launch strength of the special, N s (along the dart's turned y)

    void FixedUpdate() override;
    void Special(bool fromButton) override;
};

// A burn bullet hits when the layer it touched is the other side's body: 11 for a bullet of the left team
// (`isPlayer`), 8 for one of the right team.
bool BurnBulletHits(bool isPlayer, int otherLayer);

// The bullets start the burn on the fighter whose body they touched (three ticks of `dame`, one second
// apart; a burn of the same kind already running takes nothing more). The scene's `playerHitDame` serves
// when the touched body belongs to no fighter with a controller. Their flight and disappearance are those
// of their shot body.
class BulletLeblanc final : public engine::Component {
public:
    bool isPlayer = false;                          // a bullet of the left fighter
    engine::Handle<PlayerDirection> playerHitDame;  // the opponent's controller
    float dame = 0.05f;                             // health taken by each of the three ticks

    void OnTriggerEnter2D(engine::Collider2D& other) override;
};

class BulletTeemo final : public engine::Component {
public:
    bool isPlayer = false;
    engine::Handle<PlayerDirection> playerHitDame;
    float dame = 0.05f;

    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
};

// The controller that takes a burn from a touch of `touched`: the fighter's own, found from the fighter's
// root, else `fallback`.
PlayerDirection* BurnTarget(engine::GameObject& touched, PlayerDirection* fallback);

// The table's factories.
WeaponFrame* MakeGun(engine::GameObject& object, const WeaponRow& row, int objectIndex);
WeaponFrame* MakeGunLeblanc(engine::GameObject& object, const WeaponRow& row, int objectIndex);
WeaponFrame* MakeGunTeemo(engine::GameObject& object, const WeaponRow& row, int objectIndex);

// ---- tunables of the guns, assets/weapons_guns.json ----
// Tuned for the fixed step of 0.02 s. Units: metres, kilograms, seconds, newtons.
struct GunTuning {
    float reach = 0.4f;         // from the hand to the gun's middle along the arm, m
    float length = 0.7f;        // barrel, m
    float width = 0.16f;        // m
    float mass = 1.2f;          // kg
    float speed = -4;           // recoil step, m/s (negative: against the aim)
    float Speed = 3;            // forward launch impulse of a shot, N s
    float BulletSpeedX = 0;     // sideways launch impulse of a shot, N s
    float shotPool = 6;         // shots per gun (1 to 32)
    float shotLifeSteps = 100;  // steps a shot that touched nothing flies before it goes back to its pool
    float shotDamage = 0.07f;   // DAMAGE of a normal shot of Gun and GunLeblanc
    float shotMass = 0.1f;      // kg
    float shotGravityScale = 0.3f;
    float shotSize = 0.14f;       // m
    float specialDamage = 0.1f;   // DAMAGE of every special projectile
    float specialMass = 0.15f;    // kg
    float specialSize = 0.24f;    // m
    float armBladeLength = 1.1f;  // m
    float leblancDame = 0.05f;    // health of each of the Leblanc burn's three ticks
    float teemoDame = 0.05f;      // health of each of the Teemo poison's three ticks
    float SpeedUltime = -4;       // Teemo's dart, along its turned y: negative flies forward, N s
};
using GunTunableDef = engine::Tunable<GunTuning>;
// The family's file, assets/weapons_guns.json.
extern const TunablesFile<GunTuning> kGunTuningFile;
