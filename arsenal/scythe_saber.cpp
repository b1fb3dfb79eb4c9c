/*
 * Runs the specials of the scythe and the light saber on top of WeaponFrame, the flight of a
 * released force power and the family's tunables table. In a physics step a weapon counts its
 * timers, pushes along the aim of the step before, reads the new aim and looks for a flick; the
 * special then runs inline or through DoAttack. Both specials restart Cooldown, and later steps
 * compare it with fixed marks to end what was begun. The scythe shrinks its field and ends the
 * ghost that way, while the main saber charges powers on a timer and spends them at its next form
 * switch.
 */
#include "arsenal/scythe_saber.h"

#include <algorithm>
#include <cmath>

#include "arsenal/weapon_row.h"
#include "duel/collision_weapon.h"
#include "duel/layers.h"
#include "duel/player_direction.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/joint2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/renderer.h"

using engine::Vec2;

namespace {

// The field's look is a unit-radius ring on a child of the field object, scaled to the collider's radius
// (scaling the field object itself would scale its collider too).
void ScaleFieldLook(engine::GameObject& field, float radius) {
    // Only direct children that carry a sprite are scaled. The ring has unit radius, so the scale
    // equals the radius: 15 draws a ring of 15 m radius and 0 makes it vanish.
    for (engine::Transform* child : field.transform().children())
        if (child->gameObject().GetComponent<engine::SpriteRenderer>())
            child->SetLocalScale({radius, radius, 1});
}

}  // namespace

// ---- Faux ----

WeaponFrame* MakeFaux(engine::GameObject& object, const WeaponRow& row, int objectIndex) {
    // Only index 0 gets a Faux; for another index the object is left as it is and the caller must
    // accept null.
    if (objectIndex != 0) return nullptr;
    Faux* scythe = object.AddComponent<Faux>();
    scythe->isQuyKiem = row.variant == WeaponVariant::QuyKiem;
    return scythe;
}

void Faux::Start() {
    BindFrame();
    ColourSymbol(isBlue ? kSymbolLeft : kSymbolRight);
}

void Faux::ColourSymbol(engine::Color c) {
    if (!symboleUlt) return;
    if (auto* sprite = symboleUlt->GetComponent<engine::SpriteRenderer>()) sprite->color = c;
}

void Faux::FixedUpdate() {
    CountUp(timeFirsAtt);
    CountDown(Cooldown);
    // The push comes before the new aim is read: it follows last step's aim.
    PushTowardAim();
    ReadAim();
    KeepPower();
    UpdateFlick(Cooldown <= 0);
    // Runs before Release, so on the step of a release the black set there is the colour that
    // stays.
    if (Cooldown <= 0) ColourSymbol(isBlue ? kSymbolLeft : kSymbolRight);
    // UpdateFlick raises directionChosen only once Cooldown has run out, and Release lowers it, so
    // one flick gives one release.
    if (InlineSpecialAllowed()) Release();
    // Comes after Release, so an inline release already shrinks on its own step: the counts 370
    // down to 271 give 100 shrinks.
    if (Cooldown > kShrinkUntil) ShrinkField();
    // Tested for equality, so the body is restored once, as the count passes 320. A count that
    // skipped this value would leave the body ghost.
    if (Cooldown == kGhostEndsAt) Ghost(false);
}

void Faux::DoAttack() {
    Release();
}

// Each call starts the special over with the full radius and the full rest, whatever is left of
// Cooldown; readiness is up to the caller.
void Faux::Release() {
    PlayOnce(PowerAbility);
    // Spends the flick; left set, it would release again on the next step under inline control.
    directionChosen = false;
    Cooldown = kRestSteps;
    if (ObjectEnvoi) {
        engine::Transform& field = ObjectEnvoi->transform();
        field.SetPosition(transform().position().xy());
        // The rotation is taken once, here; ShrinkField later follows the blade's position only.
        field.SetRotation(transform().rotation());
        ObjectEnvoi->SetActive(true);
        if (auto* circle = ObjectEnvoi->GetComponent<engine::CircleCollider2D>()) {
            circle->SetRadius(kFieldRadius);
            // ShrinkField switches the collider off when a field reaches zero, so the next release
            // has to switch it on again along with the full radius.
            circle->SetEnabled(true);
        }
        ScaleFieldLook(*ObjectEnvoi, kFieldRadius);
    }
    if (isQuyKiem && fxQuyKiem) {
        fxQuyKiem->SetActive(true);
        // A second release within 3 s shows the effect for a full 3 s again, not for what was left.
        StopCoroutine(hideFx_);
        hideFx_ = StartCoroutine(HideFxQuyKiem());
    }
    ColourSymbol(engine::Color::Black());
    Ghost(true);
}

engine::Routine Faux::HideFxQuyKiem() {
    co_await engine::Seconds(kFxSeconds);
    // The handle is tested again because the effect object may have gone during the wait.
    if (fxQuyKiem) fxQuyKiem->SetActive(false);
}

float Faux::FieldRadius() const {
    if (!ObjectEnvoi) return 0;
    auto* circle = ObjectEnvoi->GetComponent<engine::CircleCollider2D>();
    return circle ? circle->radius() : 0;
}

// The collider's own radius is the running state: each step reads it back and takes 0.16 off, so
// 15 becomes 14.84, and 0.12 is left after 93 steps. Once at zero, further calls keep it at zero.
void Faux::ShrinkField() {
    if (!ObjectEnvoi) return;
    ObjectEnvoi->transform().SetPosition(transform().position().xy());
    auto* circle = ObjectEnvoi->GetComponent<engine::CircleCollider2D>();
    if (!circle) return;
    // From 15 m the 94th step would ask for a negative radius: the field has shrunk away by then, so it
    // stops at zero and its collider leaves the simulation instead of lingering as a tiny shape.
    const float radius = std::max(circle->radius() - kFieldShrink, 0.0f);
    circle->SetRadius(radius);
    if (radius <= 0) circle->SetEnabled(false);
    ScaleFieldLook(*ObjectEnvoi, radius);
}

void Faux::Ghost(bool on) {
    if (!PlayerParent) return;
    // Only the body turns ghost: objects tagged as weapons keep their colour and layer. Of the rest, the
    // body parts (on the side's body layer) move to the ghost layer and back; anything else keeps its layer.
    const int body = BodyLayer();
    for (engine::SpriteRenderer* r : PlayerParent->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        engine::GameObject& o = r->gameObject();
        if (o.CompareTag(duel::tag::kWeapon)) continue;
        // Leaving the ghost writes a plain 1, not a remembered alpha, so a repeated call changes
        // nothing.
        r->color.a = on ? kGhostAlpha : 1;
        if (on && o.layer() == body) o.SetLayer(duel::kLayerGhost);
        if (!on && o.layer() == duel::kLayerGhost) o.SetLayer(body);
    }
}

// ---- BulletQuyKiem ----

int BulletQuyKiem::EnemyLayer() const {
    return isPlayer ? duel::kLayerRightBody : duel::kLayerLeftBody;
}

// isHit latches on the first contact with the enemy's body layer, so an enemy made of several
// colliders counts once. Both controllers are given the same dame.
void BulletQuyKiem::OnTriggerEnter2D(engine::Collider2D& other) {
    if (isHit || other.gameObject().layer() != EnemyLayer()) return;
    isHit = true;
    if (playerHitDame) playerHitDame->HitDameQuyKiem(dame);
    if (playerPlusHeal) playerPlusHeal->PlusHealQuyKiem(dame);
}

// ---- lightsab ----

WeaponFrame* MakeLightsab(engine::GameObject& object, const WeaponRow&, int objectIndex) {
    lightsab* saber = object.AddComponent<lightsab>();
    saber->MainSabre = objectIndex == 0;
    return saber;
}

void lightsab::Start() {
    mainHing = gameObject().GetComponent<engine::HingeJoint2D>();
    saberStat = gameObject().GetComponent<CollisionWeapon>();
    BindFrame();
    if (MainSabre) {
        // The name registered here must match the one InvokeRepeating asks for. Only the main
        // saber sets up the draw, so the second one never charges a power.
        Method("PowerRandom", [this] { PowerRandom(); });
        InvokeRepeating("PowerRandom", 1, 1);
    }
}

// At full aim the double form's impulse is 15 * 0.02 = 0.3 N s a step, equal to a steady 15 N, and
// comes on top of the ordinary push.
void lightsab::FixedUpdate() {
    // The double blade swings harder: an extra impulse along last step's aim.
    if (DoubleActive && rb)
        rb->AddForceAtPosition(direction * kDoubleImpulse * engine::kFixedStep, rb->position(),
                               engine::ForceMode2D::Impulse);
    CountUp(timeFirsAtt);
    CountDown(Cooldown);
    PushTowardAim();
    ReadAim();
    KeepPower();
    UpdateFlick(Cooldown <= 0);
    // This ends the lightning's hits only; its look lives by ForcePowerFlight's own step count,
    // which may run longer than the rest of 10 steps.
    if (MainSabre && Cooldown == kLightningOffAt && forceEclairPower)
        if (auto* box = forceEclairPower->GetComponent<engine::BoxCollider2D>()) box->SetEnabled(false);
    if (InlineSpecialAllowed()) Switch();
}

void lightsab::DoAttack() {
    Switch();
}

void lightsab::Switch() {
    PlayOnce(PowerAbility);
    directionChosen = false;
    Cooldown = kRestSteps;
    if (!MainSabre) return;
    DoubleActive = !DoubleActive;
    ApplyForm(DoubleActive);
    if (powerAcitavtion) {
        // Cleared so that PowerRandom may draw again; power itself still holds the charged kind,
        // which ReleasePower reads next.
        powerAcitavtion = false;
        ReleasePower();
    }
}

// Leaves DoubleActive alone: the caller must set it to match, since the extra impulse in
// FixedUpdate goes by that flag. The hit and hinge values are written only once Start has found
// saberStat and mainHing.
void lightsab::ApplyForm(bool doubleForm) {
    const SaberForm& f = doubleForm ? kDouble : kSingle;
    if (auto* box = gameObject().GetComponent<engine::BoxCollider2D>()) {
        // Offset and size change together so that one end of the blade stays put. The single form
        // spans -0.0724 ± 2.5055, about -2.58 to 2.43, and the double form -1.6104 ± 4.0436, about
        // -5.65 to 2.43, so only the lower end grows.
        box->SetOffset(f.offset);
        box->SetSize(f.size);
    }
    if (saberStat) {
        saberStat->DAMAGE = f.DAMAGE;
        saberStat->chocpowerMember = f.chocpowerMember;
        saberStat->chocpowerSmallMember = f.chocpowerSmallMember;
        saberStat->chocpowerWeapon = f.chocpowerWeapon;
    }
    if (mainHing) mainHing->SetLimits(f.lowerAngle, f.upperAngle);
    if (AutreSabre) {
        if (!doubleForm) {
            // Back beside the main saber, hinged on the same hand.
            AutreSabre->transform().SetPosition(transform().position().xy());
            AutreSabre->transform().SetRotation(transform().rotation());
        }
        // Shown only after it has been moved, so it does not appear where it was last hidden.
        AutreSabre->SetActive(!doubleForm);
    }
    if (doubleSabreApp) doubleSabreApp->SetActive(doubleForm);
}

void lightsab::PlacePower(engine::GameObject& object) const {
    // A special given before any aim goes along the saber's own direction.
    const Vec2 along = PowerOrFallback();
    object.transform().SetPosition(rb ? rb->position() : transform().position().xy());
    // A power's forward is its own +y, hence the 90 degrees taken off: an aim of (1, 0) gives an
    // angle of 0 and a rotation of -90, which turns +y onto +x.
    object.transform().SetRotation(std::atan2(along.y, along.x) * engine::kRad2Deg - 90);
}

void lightsab::ReleasePower() {
    if (power == kPowerLightning) {
        if (forceEclair) forceEclair->SetActive(false);
        if (forceEclairPower) {
            PlacePower(*forceEclairPower);
            // Switched off and on again, so a lightning still shown starts over.
            forceEclairPower->SetActive(false);
            // FixedUpdate turns this box off near the end of a rest, so each release has to turn
            // it on again.
            if (auto* box = forceEclairPower->GetComponent<engine::BoxCollider2D>()) box->SetEnabled(true);
            forceEclairPower->SetActive(true);
        }
        PlayOnce(PowerAbilityElectric, 0.7f);
    } else if (power == kPowerPunch) {
        if (forcePunch) forcePunch->SetActive(false);
        if (forcePunchPower) {
            PlacePower(*forcePunchPower);
            if (auto* box = forcePunchPower->GetComponent<engine::BoxCollider2D>()) box->SetEnabled(true);
            forcePunchPower->SetActive(true);
        }
        PlayOnce(PowerAbilityForcePunch, 0.8f);
    }
}

void lightsab::PowerRandom() {
    // No draw is made while a power waits: it would overwrite power, and ReleasePower would then
    // release something other than the sign shown.
    if (powerAcitavtion) return;
    // Of the 15 equally likely values, 3 and 5 charge a power and the other 13 do nothing, so a
    // charge takes 7.5 draws on average.
    power = engine::Random::Range(0, kPowerDraws);
    if (power == kPowerLightning) {
        if (forceEclair) forceEclair->SetActive(true);
        PlayOnce(PowerAbilityElectric, 0.2f);
        powerAcitavtion = true;
    } else if (power == kPowerPunch) {
        if (forcePunch) forcePunch->SetActive(true);
        PlayOnce(PowerAbilityForcePunch, 0.6f);
        powerAcitavtion = true;
    }
}

// ---- ForcePowerFlight ----

void ForcePowerFlight::OnEnable() {
    // The object is reused between releases. Without this reset the count would still stand at
    // lifeSteps, and the next flight would end on its first step.
    flightSteps = 0;
}

void ForcePowerFlight::FixedUpdate() {
    // The velocity is written anew each step, so it follows the object's present rotation and a
    // contact cannot slow the flight for good.
    if (auto* body = gameObject().GetComponent<engine::Rigidbody2D>())
        body->SetVelocity(transform().up() * speed);
    // Switched off, not destroyed, so that ReleasePower can show the same object again.
    if (++flightSteps >= lifeSteps) gameObject().SetActive(false);
}

// ---- tunables ----

namespace {

using T = ScytheSaberTuning;

// Group and name together identify an entry in the JSON file. After a rename here, an existing
// file's entry counts as unknown and the field falls back to its default in ScytheSaberTuning.
const ScytheSaberTunableDef kTunables[] = {
    {"scythe", "length", &T::scytheLength, "the shaft, hand end to blade end, m"},
    {"scythe", "blade", &T::scytheBlade, "the blade's reach from the shaft, m"},
    {"scythe", "mass", &T::scytheMass, "kg"},
    {"scythe", "maniment", &T::scytheManiment, "push toward the aim (applied times 0.02 s), N"},
    {"scythe", "damage", &T::scytheDamage, "DAMAGE of a contact of the scythe's own body"},
    {"scythe", "fieldForce", &T::fieldForce, "push of the released field on the enemy's body parts, N"},
    {"scythe", "quyKiemDame", &T::quyKiemDame,
     "share of a full bar the variant's bullet takes per tick (three ticks, half given to the owner)"},
    {"scythe", "quyKiemRadius", &T::quyKiemRadius, "radius of the variant's steal around the blade, m"},

    {"saber", "scale", &T::saberScale, "metres per unit of the saber's own frame (its blade is 5 units)"},
    {"saber", "mass", &T::saberMass, "kg of each saber"},
    {"saber", "maniment", &T::saberManiment, "push toward the aim (applied times 0.02 s), N"},
    {"saber", "lightningLength", &T::lightningLength, "m"},
    {"saber", "lightningWidth", &T::lightningWidth, "m"},
    {"saber", "lightningDamage", &T::lightningDamage, "DAMAGE of the lightning"},
    {"saber", "lightningSteps", &T::lightningSteps, "steps (0.02 s) the lightning is shown"},
    {"saber", "punchSize", &T::punchSize, "side of the force punch, m"},
    {"saber", "punchSpeed", &T::punchSpeed, "speed of the force punch along the aim, m/s"},
    {"saber", "punchDamage", &T::punchDamage, "DAMAGE of the force punch"},
    {"saber", "punchSteps", &T::punchSteps, "steps (0.02 s) the force punch flies"},
};

}  // namespace

// The descriptor holds a span over kTunables, not a copy, so the table must live as long as the
// descriptor does.
const TunablesFile<ScytheSaberTuning> kScytheSaberTuningFile{{"weapons_scythe_saber.json"}, kTunables};
