/*
 * Guns that fire pooled shots in the direction the weapon points while the stick is held, plus a
 * special that launches separate projectiles. Each gun's step first runs StepAimAndSpecial, which
 * advances the counters, reads the aim and may fire that gun's own Special, and then tries
 * NormalShot. Both kinds of launch go through LaunchTurned and push the gun itself through Recoil,
 * sharing BulletSpeed and Power on the way. The burn bullets act on contact: they check the layer
 * touched, find the fighter it belongs to and start the burn there.
 */
#include "arsenal/guns.h"

#include "arsenal/weapon_row.h"
#include "duel/collision_weapon.h"
#include "duel/layers.h"
#include "duel/player_direction.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/particles.h"

using engine::GameObject;
using engine::Vec2;

// ---- factories ----

namespace {

// Returns null for a second object, so callers must test the result before setting fields on it.
template <class T>
WeaponFrame* AddGun(GameObject& object, int objectIndex) {
    // Every gun is a single object.
    if (objectIndex != 0) return nullptr;
    return object.AddComponent<T>();
}

}  // namespace

WeaponFrame* MakeGun(GameObject& object, const WeaponRow& row, int objectIndex) {
    // The downcast is sound because AddGun<Gun> yields either a Gun or null, and null stays null
    // through the cast.
    auto* gun = static_cast<Gun*>(AddGun<Gun>(object, objectIndex));
    if (gun) gun->isArmBlade = row.variant == WeaponVariant::ArmBlade;
    return gun;
}

WeaponFrame* MakeGunLeblanc(GameObject& object, const WeaponRow&, int objectIndex) {
    return AddGun<GunLeblanc>(object, objectIndex);
}

WeaponFrame* MakeGunTeemo(GameObject& object, const WeaponRow&, int objectIndex) {
    return AddGun<GunTeemo>(object, objectIndex);
}

// ---- the shared pieces ----

void MagazineGun::Start() {
    BindFrame();
}

void MagazineGun::MoveBy(Vec2 delta) {
    if (rb) rb->MovePosition(rb->position() + delta);
}

// The step is Power * speed * share * 0.02: with Power (1, 0), speed -50 and share 0.5 the gun
// moves 0.5 m backwards. Power is the remembered aim, so a special fired with the stick at rest
// still recoils.
void MagazineGun::Recoil(float share) {
    MoveBy(Power * speed * share * engine::kFixedStep);
}

void MagazineGun::PlayMuzzle(const engine::AudioClipRef& clip) {
    if (effectSkill) effectSkill->Play();
    PlayOnce(clip);
}

// The impulse is applied in the shot's own axes, so `degrees` turns the flight path as well as the
// sprite. The rotation must therefore be set before the force is added.
void MagazineGun::LaunchTurned(GameObject& shot, float degrees, Vec2 impulse) {
    // Taken back first, even while it still flies: reactivated, it starts at rest where it is placed, so
    // the launch never adds to a leftover velocity, and its shot body forgets an earlier contact.
    engine::Transform& w = transform();
    engine::Transform& t = shot.transform();
    shot.SetActive(false);
    t.SetPosition(w.position());
    t.SetRotation(w.rotation() + degrees);
    shot.SetActive(true);
    if (auto* body = shot.GetComponent<engine::Rigidbody2D>())
        body->AddRelativeForce(impulse, engine::ForceMode2D::Impulse);
}

// Returns the launched shot so that the caller can adjust it, or null when nothing left the gun.
// With `magazine` false neither ShootNumber nor ReloadTime is touched, so that gun never pauses to
// reload.
GameObject* MagazineGun::NormalShot(int32_t every, bool magazine) {
    if (timeFirsAtt <= kWeaponArmingSteps || direction == Vec2{} || ReloadTime > 0 || CoolDownShoot < every)
        return nullptr;
    // Reset before the pool is searched: if no shot is free, the gun still waits a full interval
    // before it tries again.
    CoolDownShoot = 0;
    GameObject* shot = FirstInactive(arrow);
    if (!shot) return nullptr;  // every shot is out: the magazine does not advance
    PlayMuzzle(PowerAbility);
    // The shot that empties the magazine is still launched below; the reload only holds back the
    // ones after it.
    if (magazine && ++ShootNumber >= kMagazine) {
        ShootNumber = 0;
        ReloadTime = kReloadSteps;
    }
    // Written again for each shot because a special may have left another value here, as Teemo's
    // does with SpeedUltime.
    BulletSpeed.y = Speed;
    LaunchTurned(*shot, 0, BulletSpeed);
    Recoil(0.5f);
    CountUp(shotsFired);
    return shot;
}

// Runs before NormalShot in each gun's step, so the shot test sees this step's counters and aim.
void MagazineGun::StepAimAndSpecial(bool releasesFreeze) {
    CountUp(CoolDownShoot);
    CountDown(Cooldown);
    CountUp(timeFirsAtt);
    // A scene that starts the counter this high makes the gun drift; otherwise a special's rotation freeze
    // is released on the next step (Teemo's gun never touches its body's constraints).
    if (Cooldown >= kDriftFrom)
        Recoil();
    else if (releasesFreeze && rb)
        rb->SetConstraints(engine::RigidbodyConstraints2D::None);
    ReadAim();
    PushTowardAim();
    KeepPower();
    // The flick is armed only once Cooldown has run out, and a flick accepted here can fire the
    // special within the same step.
    UpdateFlick(Cooldown <= 0);
    if (InlineSpecialAllowed()) Special(false);
    // Counted down before the caller's NormalShot: a reload begun in step s allows the next shot
    // in step s + kReloadSteps at the earliest, if the shot interval is over too.
    if (ReloadTime > 0) --ReloadTime;
}

// ---- Gun ----

void Gun::FixedUpdate() {
    StepAimAndSpecial(true);
    if (!isArmBlade) NormalShot(kShotEvery, true);
}

// Launches a fan from one point: three projectiles at 0 and +-kFanNear degrees, and for the arm
// blade two more at +-kFanFar. Projectiles missing from the scene are skipped.
void Gun::Special(bool fromButton) {
    PlayMuzzle(PowerAbilityBigShot);
    directionChosen = false;
    Cooldown = kSpecialSteps;
    BulletSpeed.y = Speed;
    const Vec2 impulse = BulletSpeed * kSpecialImpulseFactor;
    if (SuperBullet) LaunchTurned(*SuperBullet, 0, impulse);
    // An inline special comes after this step's release of the constraints, so the freeze holds
    // until the next step.
    if (rb) rb->SetFreezeRotation(true);
    // Must precede Recoil, which multiplies by Power: a zero aim would leave the gun where it is.
    if (fromButton && Power == Vec2{}) Power = FallbackDirection();
    Recoil();
    if (SuperBullet1) LaunchTurned(*SuperBullet1, kFanNear, impulse);
    if (SuperBullet2) LaunchTurned(*SuperBullet2, -kFanNear, impulse);
    if (!isArmBlade) return;
    if (SuperBullet3) LaunchTurned(*SuperBullet3, kFanFar, impulse);
    if (SuperBullet4) LaunchTurned(*SuperBullet4, -kFanFar, impulse);
}

// ---- GunLeblanc ----

void GunLeblanc::FixedUpdate() {
    StepAimAndSpecial(true);
    NormalShot(kShotEvery, true);
}

// The same sequence as Gun's special, with a single projectile and no fan.
void GunLeblanc::Special(bool fromButton) {
    PlayMuzzle(PowerAbilityBigShot);
    directionChosen = false;
    Cooldown = kSpecialSteps;
    BulletSpeed.y = Speed;
    if (SuperBullet) LaunchTurned(*SuperBullet, 0, BulletSpeed * kSpecialImpulseFactor);
    if (rb) rb->SetFreezeRotation(true);
    if (fromButton && Power == Vec2{}) Power = FallbackDirection();
    Recoil();
}

// ---- GunTeemo ----

void GunTeemo::FixedUpdate() {
    StepAimAndSpecial(false);
    // The damage is set on the shot at each launch, so whatever value the pooled object carried
    // before is replaced.
    if (GameObject* shot = NormalShot(kShotEvery, false))
        if (auto* hit = shot->GetComponent<CollisionWeapon>()) hit->DAMAGE = kShotDamage;
}

void GunTeemo::Special(bool fromButton) {
    PlayMuzzle(PowerAbilityBigShot);
    directionChosen = false;
    Cooldown = kSpecialSteps;
    // The dart takes SpeedUltime as it is, without an impulse factor; kSpecialTurn rotates its y
    // axis, so the sign of SpeedUltime decides which way it flies.
    BulletSpeed.y = SpeedUltime;
    if (SuperBullet) LaunchTurned(*SuperBullet, kSpecialTurn, BulletSpeed);
    if (fromButton && Power == Vec2{}) Power = FallbackDirection();
    Recoil();
}

// ---- burn bullets ----

bool BurnBulletHits(bool isPlayer, int otherLayer) {
    // A bullet with isPlayer set burns only what is on the right body layer, any other only the
    // left; all other layers are ignored.
    return otherLayer == (isPlayer ? duel::kLayerRightBody : duel::kLayerLeftBody);
}

// Climbs to the topmost parent and takes the first controller found beneath it. The fallback
// serves only when there is none and may itself be null, so callers check the result.
PlayerDirection* BurnTarget(GameObject& touched, PlayerDirection* fallback) {
    // A body part hangs under its fighter's root, which also holds that fighter's controller. In survival
    // every enemy is on the right body layer, so the scene's one reference would burn the wrong fighter.
    engine::Transform* root = &touched.transform();
    while (root->parent()) root = root->parent();
    const std::vector<PlayerDirection*> controllers =
        root->gameObject().GetComponentsInChildren<PlayerDirection>(true);
    return controllers.empty() ? fallback : controllers.front();
}

void BulletLeblanc::OnTriggerEnter2D(engine::Collider2D& other) {
    GameObject& touched = other.gameObject();
    if (!BurnBulletHits(isPlayer, touched.layer())) return;
    if (PlayerDirection* pd = BurnTarget(touched, playerHitDame.Get())) pd->ShowFxFireBulletLeblanc(dame);
}

void BulletTeemo::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (!collision.gameObject || !BurnBulletHits(isPlayer, collision.gameObject->layer())) return;
    if (PlayerDirection* pd = BurnTarget(*collision.gameObject, playerHitDame.Get()))
        pd->ShowFxFireBulletTeemo(dame);
}

// ---- tunables ----

namespace {

using T = GunTuning;

// "speed" and "Speed" are two different entries told apart only by case: the first scales the
// recoil, the second is the launch impulse.
const GunTunableDef kTunables[] = {
    {"gun", "reach", &T::reach, "from the hand to the gun's middle along the arm, m"},
    {"gun", "length", &T::length, "barrel length, m"},
    {"gun", "width", &T::width, "m"},
    {"gun", "mass", &T::mass, "kg of a gun"},
    {"gun", "speed", &T::speed,
     "recoil step: the gun moves Power x speed x 0.02 s per special, half per shot; negative: against the "
     "aim"},
    {"gun", "Speed", &T::Speed, "forward launch impulse of a shot and of the special's projectiles, N s"},
    {"gun", "BulletSpeedX", &T::BulletSpeedX, "sideways launch impulse of a shot, N s"},
    {"shot", "pool", &T::shotPool, "normal shots per gun (1 to 32)"},
    {"shot", "lifeSteps", &T::shotLifeSteps,
     "steps (0.02 s) a shot that touched nothing flies before it goes back to its pool"},
    {"shot", "damage", &T::shotDamage, "DAMAGE of a normal shot of the gun and of Leblanc's gun"},
    {"shot", "mass", &T::shotMass, "kg"},
    {"shot", "gravityScale", &T::shotGravityScale, "gravity multiplier of a shot in flight"},
    {"shot", "size", &T::shotSize, "m"},
    {"special", "damage", &T::specialDamage, "DAMAGE of every special projectile"},
    {"special", "mass", &T::specialMass, "kg"},
    {"special", "size", &T::specialSize, "m"},
    {"armBlade", "length", &T::armBladeLength, "blade length, m"},
    {"leblanc", "dame", &T::leblancDame, "health taken by each of the burn's three ticks, one second apart"},
    {"teemo", "dame", &T::teemoDame, "health taken by each of the poison's three ticks, one second apart"},
    {"teemo", "SpeedUltime", &T::SpeedUltime,
     "launch impulse of the dart along its turned y axis (negative: forward), N s"},
};

}  // namespace

const TunablesFile<GunTuning> kGunTuningFile{{"weapons_guns.json"}, kTunables};
