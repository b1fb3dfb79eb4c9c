#include "arsenal/gauge_melee.h"

#include "arsenal/weapon_row.h"
#include "duel/balance.h"
#include "duel/layers.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/effector2d.h"
#include "engine/physics/rigidbody2d.h"

using engine::Vec2;

namespace {

void Show(const engine::Handle<engine::GameObject>& object, bool on) {
    if (object) object->SetActive(on);
}

bool IsZero(Vec2 v) {
    return v == Vec2{};
}

}  // namespace

// ---- the gauge weapons ----

void GaugeWeapon::Start() {
    BindFrame();
    Method("recupstate", [this] { recupstate(); });
    InvokeRepeating("recupstate", kFirstFillSeconds, kFillEverySeconds);
    if (Jambe1) Jambecode1 = Jambe1->GetComponent<Jambe>();
    if (Jambe2) Jambecode2 = Jambe2->GetComponent<Jambe>();
}

void GaugeWeapon::recupstate() {
    if (Propulsion > kGaugeFull)
        Propulsion -= kGaugePerCall;
    else
        Propulsion = kGaugeFull;
}

void GaugeWeapon::FixedUpdate() {
    // The legs lean along the dash vector (zero while the weapon rests).
    if (Jambecode1) Jambecode1->WeaponMoove = Powerhit;
    if (Jambecode2) Jambecode2->WeaponMoove = Powerhit;

    // Early in a dash the weapon steers itself along the dash; otherwise the side's stick, not normalised,
    // so a half-pushed stick dashes at half speed.
    const Vec2 raw = RecupHit >= kStickIgnoredFrom ? Powerhit / 2 : ReadRawAim();
    if (!IsZero(raw)) Powerhit = raw * 2;
    direction = NormalizeAim(raw);
    // No counter gates the flick here, and the arming count goes up after it (one step later than the bow).
    UpdateFlick(true);
    CountUp(timeFirsAtt);

    // After a spinning dash the legs stand upright until the gauge is full again.
    if (Propulsion <= kGaugeFull)
        zeroAtteintGaz = false;
    else if (zeroAtteintGaz && (Spins() || Propulsion > kStraightGuardAbove))
        Powerhit = {};

    if (Spins())
        Spin();
    else
        MoveStraight();

    if (InlineSpecialAllowed()) {
        Dash();
        directionChosen = false;
    }
}

void GaugeWeapon::MoveStraight() {
    if (RecupHit <= 0) return;
    --RecupHit;
    if (Propulsion > 0) {
        EndDash();
        return;
    }
    Propulsion += kGaugePerDashStep;
    if (rbSword) rbSword->MovePosition(rbSword->position() + Powerhit * speed2 * engine::kFixedStep);
    // A dash that runs its 100 steps before the gauge is spent ends here too, so its effects never stay on.
    if (RecupHit == 0) EndDash();
}

void GaugeWeapon::Spin() {
    if (RecupHit <= 0) {
        if (rbSword) rbSword->AddForce(direction * maniment * engine::kFixedStep);
        return;
    }
    --RecupHit;
    if (Propulsion > 0) {
        EndDash();
        return;
    }
    Propulsion += kGaugePerDashStep;
    // Across the weapon's length, in the dash's horizontal sense: the weapon whirls round the hand.
    if (rbSword) {
        if (Powerhit.x < 0)
            rbSword->AddRelativeForce({0, speed2 * engine::kFixedStep});
        else if (Powerhit.x > 0)
            rbSword->AddRelativeForce({0, -speed2 * engine::kFixedStep});
    }
    if (RecupHit == 0) EndDash();
}

void GaugeWeapon::EndDash() {
    RecupHit = 0;
    Powerhit = {};
    if (Spins()) zeroAtteintGaz = true;
    Propulsion = 0;
    Show(skillEffect, false);
    OnDashEnded();
}

void GaugeWeapon::Dash() {
    directionChosen = false;
    if (!(Propulsion <= kGaugeFull) || timeFirsAtt <= kWeaponArmingSteps) return;
    Show(skillEffect, true);
    PlayOnce(PowerAbility);
    RecupHit = kDashSteps;
    OnDashStarted();
}

void GaugeWeapon::DoAttack() {
    Dash();
}

void SpinningGaugeWeapon::Start() {
    GaugeWeapon::Start();
    if (KnockBack) KnockBack->SetForceMagnitude(kKnockBackForce);
    if (KnockBackTaille) KnockBackTaille->SetRadius(kKnockBackRadius);
    SwitchKnockBack(false);  // until the first dash
}

bool SpinningGaugeWeapon::KnockBackOn() const {
    return KnockBack && KnockBack->enabled();
}

// The area goes with the push: switched off, it is not left as a bare trigger around the weapon.
void SpinningGaugeWeapon::SwitchKnockBack(bool on) {
    if (KnockBackTaille) KnockBackTaille->SetEnabled(on);
    if (KnockBack) KnockBack->SetEnabled(on);
}

void SpinningGaugeWeapon::OnDashStarted() {
    SwitchKnockBack(true);
}

void SpinningGaugeWeapon::OnDashEnded() {
    SwitchKnockBack(false);
}

void ChainSaw::Start() {
    GaugeWeapon::Start();
    if (!box) box = gameObject().GetComponent<engine::BoxCollider2D>();
    if (box) box->SetEnabled(false);
    Show(normal, true);
    Show(ulti, false);
}

void ChainSaw::OnDashStarted() {
    if (box) box->SetEnabled(true);
    Show(normal, false);
    Show(ulti, true);
}

void ChainSaw::OnDashEnded() {
    if (box) box->SetEnabled(false);
    Show(normal, true);
    Show(ulti, false);
}

// ---- the twin blade ----

void FireBlade2::Start() {
    BindFrame();
    burn_.SetResting(maniment);
}

void FireBlade2::FixedUpdate() {
    CountUp(timeFirsAtt);
    CountDown(Cooldown);
    // The push uses the previous step's aim: it comes before this step's aim is read.
    PushTowardAim();
    ReadAim();
    KeepPower();
    UpdateFlick(Cooldown <= 0);
    burn_.Step(*this, FireCooldown, fxSkill.Get());
    if (InlineSpecialAllowed()) Burn();
}

void FireBlade2::Burn() {
    burn_.Fire(*this, FireCooldown, fxSkill.Get());
}

void FireBlade2::DoAttack() {
    Burn();
}

// ---- factories ----

WeaponFrame* MakeSword(engine::GameObject& object, const WeaponRow&, int objectIndex) {
    return objectIndex == 0 ? object.AddComponent<Sword>() : nullptr;
}

WeaponFrame* MakeHammer(engine::GameObject& object, const WeaponRow&, int objectIndex) {
    // The second object of the hammer is its head's knock-back field: no behaviour of its own.
    return objectIndex == 0 ? object.AddComponent<Hammer>() : nullptr;
}

WeaponFrame* MakeChainSaw(engine::GameObject& object, const WeaponRow&, int objectIndex) {
    return objectIndex == 0 ? object.AddComponent<ChainSaw>() : nullptr;
}

WeaponFrame* MakeFireBlade(engine::GameObject& object, const WeaponRow&, int objectIndex) {
    if (objectIndex == 0) return object.AddComponent<FireBlade>();
    return object.AddComponent<FireBlade2>();
}

// ---- tunables ----

namespace {

using T = GaugeMeleeTuning;

const GaugeMeleeTunableDef kTunables[] = {
    {"sword", "length", &T::swordLength, "from the hand to the tip, m"},
    {"sword", "width", &T::swordWidth, "width of the blade, m"},
    {"sword", "mass", &T::swordMass, "kg"},
    {"sword", "speed2", &T::swordSpeed2, "dash speed, m/s per unit of the dash vector (twice the raw aim)"},
    {"sword", "damage", &T::swordDamage, "DAMAGE of a contact of the blade"},

    {"hammer", "length", &T::hammerLength, "from the hand to the middle of the head, m"},
    {"hammer", "headSize", &T::hammerHeadSize, "side of the square head, m"},
    {"hammer", "mass", &T::hammerMass, "kg"},
    {"hammer", "maniment", &T::hammerManiment,
     "force pushing the hammer along the aim (applied times 0.02 s), N"},
    {"hammer", "speed2", &T::hammerSpeed2,
     "spin force across the hammer during its dash (applied times 0.02 s), N"},
    {"hammer", "damage", &T::hammerDamage, "DAMAGE of a contact of the hammer"},

    {"chainsaw", "length", &T::sawLength, "from the hand to the tip of the bar, m"},
    {"chainsaw", "width", &T::sawWidth, "height of the bar, m"},
    {"chainsaw", "mass", &T::sawMass, "kg"},
    {"chainsaw", "speed2", &T::sawSpeed2, "dash speed, m/s per unit of the dash vector (twice the raw aim)"},
    {"chainsaw", "damage", &T::sawDamage,
     "DAMAGE of a contact of the saw (its bar cuts only while it dashes)"},

    {"fireblade", "length", &T::fireLength, "from the hand to the tip of either blade, m"},
    {"fireblade", "mass", &T::fireMass, "kg of either blade"},
    {"fireblade", "maniment", &T::fireManiment,
     "force pushing the main blade along the aim (applied times 0.02 s), N"},
    {"fireblade", "speed2", &T::fireSpeed2,
     "spin force across the main blade during its dash (applied times 0.02 s), N"},
    {"fireblade", "damage", &T::fireDamage, "DAMAGE of a contact of the main blade"},
    {"fireblade", "twinManiment", &T::twinManiment,
     "resting force pushing the twin blade along the aim (ten times while it burns), N"},
    {"fireblade", "twinDamage", &T::twinDamage, "DAMAGE of a contact of the twin blade"},
};

}  // namespace

const TunablesFile<GaugeMeleeTuning> kGaugeMeleeTuningFile{{"weapons_gauge_melee.json"}, kTunables};
