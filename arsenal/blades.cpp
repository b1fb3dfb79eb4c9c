#include "arsenal/blades.h"

#include "arsenal/weapon_row.h"
#include "duel/layers.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/effector2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"

using engine::Vec2;

// ---- factories: one behaviour on the main object; a saw's second part carries none ----

WeaponFrame* MakeKatana(engine::GameObject& object, const WeaponRow&, int objectIndex) {
    return objectIndex == 0 ? object.AddComponent<katana>() : nullptr;
}

WeaponFrame* MakeSaw(engine::GameObject& object, const WeaponRow&, int objectIndex) {
    return objectIndex == 0 ? object.AddComponent<SCi>() : nullptr;
}

WeaponFrame* MakeKnife(engine::GameObject& object, const WeaponRow&, int objectIndex) {
    return objectIndex == 0 ? object.AddComponent<Knife>() : nullptr;
}

// ---- katana ----

void katana::Start() {
    BindFrame();
}

void katana::FixedUpdate() {
    CountUp(timeFirsAtt);
    CountDown(Cooldown);
    // The push uses last step's aim: the blade lags one step behind the stick.
    PushTowardAim();
    ReadAim();
    KeepPower();
    UpdateFlick(Cooldown <= 0);
    burst_.Step(*this, FireCooldown, fire.Get());
    if (InlineSpecialAllowed()) FireBurst();
}

void katana::FireBurst() {
    // A burst called again while one burns (the button is not gated by the weapon) renews it without
    // multiplying once more.
    burst_.Fire(*this, FireCooldown, fire.Get());
}

void katana::DoAttack() {
    FireBurst();
}

// ---- saw ----

void SCi::Start() {
    BindFrame();
    ShowSymbolReady();
    if (skillEffect) skillEffect->SetActive(false);
}

void SCi::ShowSymbolReady() {
    if (symboleUlt) symboleUlt->color = isBlue ? palette::kMarkLeft : palette::kMarkRight;
}

void SCi::FixedUpdate() {
    CountUp(timeFirsAtt);
    CountDown(Cooldown);
    // Last step's aim pushes the arm that holds the saw.
    if (Bras) Bras->AddForce(direction * maniment * engine::kFixedStep);
    ReadAim();
    KeepPower();
    if (Cooldown <= 0) {
        UpdateFlick(true);
        ShowSymbolReady();
    }
    if (InlineSpecialAllowed()) Growth();
    if (Cooldown == kShrinkAt) {
        Shrink();
        if (skillEffect) skillEffect->SetActive(false);
    }
}

void SCi::Growth() {
    if (skillEffect) skillEffect->SetActive(true);
    PlayOnce(PowerAbility);
    directionChosen = false;
    Cooldown = kReadyAfter;
    if (symboleUlt) symboleUlt->color = engine::Color::Black();
    // A growth while already doubled (the button is not gated) keeps the double size: the one shrink to
    // come halves it back to the saw's own size, never below or above it.
    if (!grown_) ScaleParts(kGrowth);
    grown_ = true;
}

void SCi::Shrink() {
    if (grown_) ScaleParts(1 / kGrowth);
    grown_ = false;
}

void SCi::DoAttack() {
    Growth();
}

void SCi::ScaleParts(float factor) {
    // Every part of the saw, nested ones too, but not an object that carries the saw's behaviour: its own
    // body holds the hinge on the hand, which must keep its place.
    ScaleTree(transform(), factor);
}

void SCi::ScaleTree(engine::Transform& t, float factor) {
    if (!t.gameObject().GetComponent<SCi>()) {
        engine::Vec3 s = t.localScale();
        t.SetLocalScale({s.x * factor, s.y * factor, s.z});
    }
    for (engine::Transform* child : t.children()) ScaleTree(*child, factor);
}

// ---- knife ----

void Knife::Start() {
    BindFrame();
    rb = nullptr;  // the knife pushes no body toward the aim
    ImageIsReady = gameObject().GetComponent<engine::SpriteRenderer>();
    if (KnockBack) KnockBack->SetForceMagnitude(kKnockBackForce);
    if (KnockBackTaille) KnockBackTaille->SetRadius(kKnockBackRadius);
}

void Knife::FixedUpdate() {
    CountUp(timeFirsAtt);
    CountDown(Cooldown);
    YoyoMoove = ReadAim();
    if (!(YoyoMoove == Vec2{}) && Cooldown <= kAimHeldAbove) YoyoPower = YoyoMoove;
    UpdateFlick(Cooldown <= 0);
    if (InlineSpecialAllowed()) Slice(false);
    if (Cooldown <= 0 && ImageIsReady)
        ImageIsReady->color = IsBlue ? palette::kMarkLeft : palette::kMarkRight;
}

void Knife::Slice(bool fromButton) {
    if (effectSkill) effectSkill->Play();
    PlayOnce(PowerAbility);
    if (SliceKnife && !SliceKnife->activeInHierarchy()) {
        engine::Transform& k = transform();
        engine::Transform& s = SliceKnife->transform();
        s.SetPosition(k.position().xy());
        s.SetRotation(k.rotation());
        SliceKnife->SetActive(true);
        if (fromButton && YoyoPower == Vec2{}) YoyoPower = FallbackDirection();
        if (auto* body = SliceKnife->GetComponent<engine::Rigidbody2D>()) {
            body->SetVelocity({});  // a slice thrown again starts from rest
            body->AddForce(YoyoPower * kSliceImpulse, engine::ForceMode2D::Impulse);
        }
    }
    directionChosen = false;
    Cooldown = kAfterSlice;
    const int32_t before = numberOfUlt++;
    if (before >= kSlicesBeforeRest - 1) {
        if (ImageIsReady) ImageIsReady->color = engine::Color::White();
        Cooldown = kRest;
        numberOfUlt = 0;
    }
}

void Knife::DoAttack() {
    Slice(true);
}

// ---- the slice's jump ----

void teleportKnife::OnEnable() {
    time = 0;
}

void teleportKnife::FixedUpdate() {
    const int32_t was = time;
    WeaponFrame::CountUp(time);
    if (was == 0) CollidersOff();
    if (time == kJumpAt) Jump();
    if (time >= kEndsAt) {
        CollidersBack();
        if (PointToChange)
            for (engine::Rigidbody2D* rb : PointToChange->GetComponentsInChildren<engine::Rigidbody2D>(true))
                rb->SetVelocity({xVeloce / kVelocityDivisor, yVeloce / kVelocityDivisor});
        gameObject().SetActive(false);
    }
}

void teleportKnife::OnDisable() {
    // Whatever ends the slice early (a round reset, a scene change), the fighter gets its colliders back:
    // a fighter left without them could neither be hit nor fall out of the arena.
    CollidersBack();
    time = 0;
}

void teleportKnife::CollidersOff() {
    switchedOff_.clear();
    if (!PointToChange) return;
    for (engine::Collider2D* c : PointToChange->GetComponentsInChildren<engine::Collider2D>(true)) {
        if (c->gameObject().name() == duel::name::kSliceTeleportation || !c->enabled()) continue;
        c->SetEnabled(false);
        switchedOff_.emplace_back(c);
    }
}

void teleportKnife::CollidersBack() {
    for (const auto& c : switchedOff_)
        if (c) c->SetEnabled(true);
    switchedOff_.clear();
}

void teleportKnife::Jump() {
    if (!PointToChange || !Corps) return;
    const Vec2 slice = transform().position().xy();
    const Vec2 corps = Corps->transform().position().xy();
    DistanceToTeleport = {slice.x - corps.x, slice.y - corps.y, 0};
    // Half as far again beyond the slice as the slice is from the torso; every body to the same point.
    const Vec2 target = slice + Vec2{DistanceToTeleport.x, DistanceToTeleport.y} / 2;
    if (!engine::IsFinite(target)) return;
    // A move within one step could not go further than the 2 m a body may travel in a step, and would leave
    // the fighter flying on at the move's speed. With the fighter's colliders off nothing can be met on the
    // way, so the bodies jump there outright, keeping their velocities; the hinges unfold the fighter again
    // around that point in the steps left before the colliders come back.
    for (engine::Rigidbody2D* rb : PointToChange->GetComponentsInChildren<engine::Rigidbody2D>(true))
        rb->SetPosition(target);
}

// ---- tunables ----

namespace {

using B = BladeTuning;

const BladeTunableDef kBladeTunables[] = {
    {"blade", "hingeLimit", &B::hingeLimit, "degrees a blade may turn on the hand either way"},
    {"blade", "mass", &B::mass, "kg of a blade object"},
    {"blade", "linearDrag", &B::linearDrag, "linear damping of a blade, 1/s"},
    {"blade", "angularDrag", &B::angularDrag, "angular damping of a blade, 1/s"},

    {"katana", "maniment", &B::katanaManiment,
     "push toward the aim (applied times 0.02 s), N; x10 in the burst"},
    {"katana", "length", &B::katanaLength, "grip end to tip, m"},
    {"katana", "width", &B::katanaWidth, "blade width, m"},
    {"katana", "reach", &B::katanaReach, "from the hand to the grip's end, m"},
    {"katana", "damage", &B::katanaDamage, "DAMAGE of a contact of the blade"},

    {"saw", "maniment", &B::sawManiment, "push on the holding arm toward the aim (applied times 0.02 s), N"},
    {"saw", "length", &B::sawLength, "grip end to the blade's tip, m"},
    {"saw", "width", &B::sawWidth, "blade width, m"},
    {"saw", "wheelRadius", &B::wheelRadius, "radius of the wheel of weapon 35, m"},
    {"saw", "damage", &B::sawDamage, "DAMAGE of a contact of the blade"},

    {"knife", "length", &B::knifeLength, "grip end to tip, m"},
    {"knife", "width", &B::knifeWidth, "blade width, m"},
    {"knife", "damage", &B::knifeDamage, "DAMAGE of a contact of the blade"},
    {"knife", "knockBackOn", &B::knockBackOn,
     "1: the knock-back field (1006 N within 1.2 m) pushes the other side's body parts; 0: off"},
    {"knife", "sliceMass", &B::sliceMass, "kg of the thrown slice (its impulse is 50 N s)"},
    {"knife", "sliceGravityScale", &B::sliceGravityScale, "gravity multiplier of the slice in flight"},
    {"knife", "sliceRadius", &B::sliceRadius, "m"},
    {"knife", "xVeloce", &B::xVeloce, "fighter velocity x after a jump (divided by 1.1), m/s"},
    {"knife", "yVeloce", &B::yVeloce, "fighter velocity y after a jump (divided by 1.1), m/s"},
};

}  // namespace

const TunablesFile<BladeTuning> kBladeTuningFile{{"weapons_blades.json"}, kBladeTunables};
