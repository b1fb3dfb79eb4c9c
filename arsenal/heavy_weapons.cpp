/*
 * Runs four weapons whose timing hangs on one counter, Cooldown: a special sets it to 200, and the
 * later stages are comparisons with it. Each weapon's FixedUpdate opens with BeginStep, which
 * counts down, pushes, reads the aim and may call Special, so the code after it already sees 200
 * on the firing step. The shield, the buster sword and the staff then release or freeze the arm
 * from that value, while the lance slides its joint anchor. The shield and the buster sword also
 * share a mode, Power, redrawn when Cooldown is 0.
 */
#include "arsenal/heavy_weapons.h"

#include "duel/player_direction.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/joint2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/renderer.h"

using engine::Vec2;

// ---- the shared beginning ----

void HeavyWeapon::Start() {
    BindFrame();
}

// The counters go down before the special can fire, so an inline special leaves its full 200 for
// the rest of the same step. Cooldown >= 151 then holds for 50 steps (200 to 151) and Cooldown >=
// 131 for 70.
bool HeavyWeapon::BeginStep(float pushStrength) {
    CountUp(timeFirsAtt);
    CountDown(yoyoPower);
    CountDown(Cooldown);
    // The push uses the previous step's aim: it is read only below.
    if (pushStrength != 0 && rb) rb->AddForce(YoyoMoove * pushStrength * engine::kFixedStep);
    YoyoMoove = ReadAim();
    // Late in the recovery the special's direction follows the stick again; during the special it is kept.
    if (!(YoyoMoove == Vec2{}) && Cooldown <= kAimTakenUpTo) YoyoPower = YoyoMoove;
    UpdateFlick(Cooldown <= 0);
    if (!InlineSpecialAllowed()) return false;
    Special();
    return true;
}

bool HeavyWeapon::LeftFighter() const {
    return DirPlayer ? !DirPlayer->PlayerOneOrTwo : !PlayerOneOrTwo;
}

// Only an exact zero is replaced: a direction kept from an earlier aim wins over the facing.
void HeavyWeapon::FacingWhenNoAim() {
    if (LeftFighter() && YoyoPower == Vec2{}) YoyoPower = FallbackDirection();
}

// ---- the stiff arm ----

void StiffArmWeapon::FreezeArm(bool withWeapon) {
    // Runs on every step of the stiff window. The freeze is set again each time, but the record of
    // the earlier state is taken once, until ReleaseArm clears the list.
    auto hold = [this](engine::Rigidbody2D* body) {
        if (!body) return;
        bool known = false;
        for (const Held& h : held_) known |= h.body.Get() == body;
        // Remember what the body had the first time, so the release gives back a freeze it already had.
        if (!known) held_.push_back({body, body->freezeRotation()});
        body->SetFreezeRotation(true);
    };
    if (withWeapon) hold(rb.Get());
    for (const auto* part : {&Bras, &avantBras, &Corps})
        if (*part) hold((*part)->GetComponent<engine::Rigidbody2D>());
}

void StiffArmWeapon::ReleaseArm() {
    for (const Held& h : held_)
        if (h.body && !h.wasFrozen) h.body->SetFreezeRotation(false);
    // With the list empty a further call does nothing, so the weapons can call this on every step.
    // The next freeze records the bodies' state afresh.
    held_.clear();
}

// ---- shockwave and ram ----

void RamWeapon::Start() {
    StiffArmWeapon::Start();
    DrawPower();
}

void RamWeapon::DrawPower() {
    // The upper bound is exclusive: the draw gives 0 or 1.
    Power = engine::Random::Range(0, 2);
}

void RamWeapon::SendShockwave(float turnDegrees) {
    if (Shockwave) {
        engine::GameObject& wave = *Shockwave;
        engine::Transform& t = wave.transform();
        // Switched off first, so its body comes back at the new pose at rest and its timer restarts.
        wave.SetActive(false);
        t.SetPosition(transform().position());
        // The turn must be set before the throw, because the impulse acts in the wave's own axes.
        // With -90 the wave's +y points along the weapon's +x; with -180, along its -y.
        t.SetRotation(transform().rotation() + turnDegrees);
        wave.SetActive(true);
        if (auto* body = wave.GetComponent<engine::Rigidbody2D>())
            body->AddRelativeForce(kShockwaveImpulse, engine::ForceMode2D::Impulse);
    }
    // Played even when no Shockwave object is set.
    PlayOnce(ShockWave);
}

void RamWeapon::Ram() {
    // The release must come before the freeze. The shield's counter of 30 runs out at Cooldown
    // 170, so from there to 151 each step releases and freezes again, ending frozen; at 150 only
    // the release runs. In the opposite order the arm would be loose for those steps.
    if (yoyoPower <= 0) ReleaseArm();
    if (Cooldown < kStiffFrom) return;
    FreezeArm(true);
    FacingWhenNoAim();
    // YoyoPower takes a new aim only from Cooldown 149 down, so the stick cannot steer a ram. A
    // direction of length 1 gives 40 x 0.02 = 0.8 m a step.
    if (rb) rb->MovePosition(rb->position() + YoyoPower * kRamSpeed * engine::kFixedStep);
}

// ---- the shield ----

void Bouclier::Start() {
    RamWeapon::Start();
    // Special scales from this size and FixedUpdate restores it, so it has to be read before the
    // first special.
    restScale_ = transform().localScale();
    restDrag_ = rb ? rb->drag() : 0;
}

void Bouclier::FixedUpdate() {
    BeginStep(maniment);
    if (Power == 0) {
        // Power is redrawn only at Cooldown 0, so the mode that grew the shield still holds at
        // 120, 80 steps after the special, and this branch is reached.
        if (giant_ && Cooldown == kShrinksAt) {
            transform().SetLocalScale(restScale_);
            if (rb) rb->SetDrag(restDrag_);
            giant_ = false;
        }
        Ram();
    } else {
        ReleaseArm();
    }
    // While Cooldown stays at 0 the mode is drawn anew each step, so a special uses the latest
    // draw. Firing sets 200, which keeps that mode for the whole recovery.
    if (Cooldown == 0) DrawPower();
}

void Bouclier::Special() {
    if (Power == 1) {
        SendShockwave(kShockwaveTurn);
    } else {
        PlayOnce(PowerAbility);
        yoyoPower = kGiantSteps;
        // Grown from the resting size, so a second special while giant does not grow it further.
        transform().SetLocalScale(restScale_ * kGrowth);
        if (rb) rb->SetDrag(kGiantDrag);
        giant_ = true;
    }
    directionChosen = false;
    Cooldown = kSpecialSteps;
}

// ---- the buster sword ----

void BusterSword::FixedUpdate() {
    BeginStep(maniment);
    // It never sets yoyoPower, so outside the 50 frozen steps the ram releases the arm every step.
    if (Power == 0)
        Ram();
    else
        ReleaseArm();
    if (Cooldown == 0) DrawPower();
}

void BusterSword::Special() {
    // Thrown in either mode; Power decides only whether FixedUpdate rams afterwards.
    SendShockwave(kShockwaveTurn);
    directionChosen = false;
    Cooldown = kSpecialSteps;
}

// ---- the staff ----

void GayNhuY::Start() {
    StiffArmWeapon::Start();
    restScale_ = transform().localScale();
}

void GayNhuY::FixedUpdate() {
    const bool fired = BeginStep(0);  // the staff is swung by the arm alone
    if (!fired && grown_ && Cooldown == kShrinksAt) {
        transform().SetLocalScale(restScale_);
        grown_ = false;
    }
    // Same order as in Ram: the counter of 30 ends before the 50 stiff steps do, so the freeze
    // below has to follow the release.
    if (yoyoPower <= 0) ReleaseArm();
    // The staff's own body is left out, so it can still turn while the arm is stiff.
    if (Cooldown >= kStiffFrom) FreezeArm(false);
}

void GayNhuY::Special() {
    PlayOnce(PowerAbility);
    yoyoPower = kGrownCounter;
    // Grown from the resting size: a special while grown keeps 1.7 times, never 1.7 squared.
    transform().SetLocalScale(restScale_ * kGrowth);
    grown_ = true;
    directionChosen = false;
    Cooldown = kSpecialSteps;
}

// ---- the lance ----

void Lance::FixedUpdate() {
    BeginStep(speed);
    if (Cooldown >= kThrustFrom) Thrust();
    // The 70 steps can end in the middle of a stroke, hence the fixed reset on the first step
    // after them.
    if (Cooldown == kThrustEndsAt) {
        // Wherever the stroke was, the grip goes back to its resting place and the lance turns again.
        if (JointManche) JointManche->SetAnchor({0, kStrokeBack});
        if (rb) rb->SetConstraints(engine::RigidbodyConstraints2D::None);
    }
    if (Cooldown <= 0 && ImageIsReady) ImageIsReady->color = IsBlue ? kReadyBlue : kReadyYellow;
}

// The stroke's position lives in the joint's anchor, and AvantArriere tells which way it goes.
// With the default 0.06 m, a stroke from -0.1 passes 0.65 after 13 steps, at 0.68; coming back at
// 0.04 m it drops below -0.1 after 20 steps, at -0.12.
void Lance::Thrust() {
    const float y = JointManche ? JointManche->anchor().y : 0;
    float next = y;
    if (AvantArriere) {
        next = y - NewAnchorSpeed / kBackSlower;
        avant = false;
    } else {
        next = y + NewAnchorSpeed;
        FacingWhenNoAim();
        // Comes on top of BeginStep's push: at the default speed of 1500, 5 x 1500 x 0.02 = 150 N
        // for a direction of length 1, against 30 N. The way back gets no such force.
        if (rb) rb->AddForce(YoyoPower * kThrustForce * speed * engine::kFixedStep);
        if (!avant) {
            PlayOnce(PowerAbility);
            avant = true;
        }
    }
    // Without the joint the stroke never turns round, since the limits below are not tested.
    if (!JointManche) return;
    JointManche->SetAnchor({0, next});
    // The direction flips only after the anchor has passed a limit, so each stroke overshoots by
    // less than one step.
    if (next > kStrokeOut) AvantArriere = true;
    if (next < kStrokeBack) AvantArriere = false;
}

void Lance::Special() {
    directionChosen = false;
    Cooldown = kSpecialSteps;
    if (ImageIsReady) ImageIsReady->color = engine::Color::White();
    // Holds the lance's angle during the thrust; FixedUpdate lifts it at Cooldown 130.
    if (rb) rb->SetConstraints(engine::RigidbodyConstraints2D::FreezeRotation);
}

// ---- factories ----

WeaponFrame* MakeLance(engine::GameObject& object, const WeaponRow&, int objectIndex) {
    // Only the first object of a side gets the component; any other index yields null and adds
    // nothing. The other factories follow the same rule.
    return objectIndex == 0 ? object.AddComponent<Lance>() : nullptr;
}

WeaponFrame* MakeBusterSword(engine::GameObject& object, const WeaponRow&, int objectIndex) {
    return objectIndex == 0 ? object.AddComponent<BusterSword>() : nullptr;
}

WeaponFrame* MakeGayNhuY(engine::GameObject& object, const WeaponRow&, int objectIndex) {
    return objectIndex == 0 ? object.AddComponent<GayNhuY>() : nullptr;
}

WeaponFrame* MakeBouclier(engine::GameObject& object, const WeaponRow&, int objectIndex) {
    return objectIndex == 0 ? object.AddComponent<Bouclier>() : nullptr;
}

// ---- tunables ----

namespace {

using T = HeavyTuning;

// Each row ties a group and a key to a HeavyTuning field, with a text giving its meaning and unit.
// A new field needs its own row to be part of this table.
const HeavyTunableDef kTunables[] = {
    {"lance", "length", &T::lanceLength, "from the butt to the point, m"},
    {"lance", "mass", &T::lanceMass, "kg"},
    {"lance", "speed", &T::lanceSpeed,
     "force pushing the lance along the aim (applied times 0.02 s; five times along the thrust), N"},
    {"lance", "anchorSpeed", &T::lanceAnchorSpeed,
     "how far the grip slides up the shaft per step of an outward stroke (two thirds coming back), m"},
    {"lance", "damage", &T::lanceDamage, "DAMAGE of a contact of the lance"},

    {"busterSword", "length", &T::busterLength, "from the hand to the tip, m"},
    {"busterSword", "width", &T::busterWidth, "width of the blade, m"},
    {"busterSword", "mass", &T::busterMass, "kg"},
    {"busterSword", "maniment", &T::busterManiment,
     "force pushing the sword along the aim (applied times 0.02 s), N"},
    {"busterSword", "damage", &T::busterDamage, "DAMAGE of a contact of the blade"},

    {"staff", "length", &T::staffLength, "from end to end at rest (1.7 times while grown), m"},
    {"staff", "mass", &T::staffMass, "kg"},
    {"staff", "damage", &T::staffDamage, "DAMAGE of a contact of the staff"},

    {"shield", "size", &T::shieldSize, "height of the shield at rest (1.7 times while giant), m"},
    {"shield", "mass", &T::shieldMass, "kg"},
    {"shield", "maniment", &T::shieldManiment,
     "force pushing the shield along the aim (applied times 0.02 s), N"},
    {"shield", "damage", &T::shieldDamage, "DAMAGE of a contact of the shield"},

    {"shockwave", "width", &T::waveWidth, "width of the shockwave, m"},
    {"shockwave", "mass", &T::waveMass, "kg; it is thrown with an impulse of 60 N s"},
    {"shockwave", "lifeSteps", &T::waveLifeSteps, "steps (0.02 s) before the shockwave switches itself off"},
    {"shockwave", "damage", &T::waveDamage, "DAMAGE of the shockwave on the opponent's body"},
};

}  // namespace

// The extern declaration in the header gives this const object external linkage; without it the
// name would be local to this source file.
const TunablesFile<HeavyTuning> kHeavyTuningFile{{"weapons_heavy.json"}, kTunables};
