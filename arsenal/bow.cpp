#include "arsenal/bow.h"

#include "arsenal/weapon_row.h"
#include "duel/layers.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/joint2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/renderer.h"

using engine::Vec2;

namespace {

void AddForceTo(const engine::Handle<engine::GameObject>& object, Vec2 force) {
    if (!object) return;
    if (auto* body = object->GetComponent<engine::Rigidbody2D>()) body->AddForce(force);
}

}  // namespace

WeaponFrame* MakeArc(engine::GameObject& object, const WeaponRow& row, int objectIndex) {
    // A stand-in bow goes on the main object only; a second object waits for its own class.
    if (objectIndex != 0) return nullptr;
    Arc* bow = object.AddComponent<Arc>();
    if (WeaponFallsBackToBow(row)) bow->standsInForId = row.id;
    return bow;
}

void Arc::Start() {
    BindFrame();
    if (standsInForId != 0)
        engine::log::Info("weapon " + std::to_string(standsInForId) +
                          " fights with the bow until its class lands");
    if (BrasCorrection)
        if (auto* hinge = BrasCorrection->GetComponent<engine::HingeJoint2D>()) {
            hinge->SetUseLimits(true);
            hinge->SetLimits(-1, 1);
        }
    FindArm();
}

void Arc::FindArm() {
    // The drawing arm is the fighter's other arm, found by its fixed names.
    if (!AvantBras)
        AvantBras = engine::FindObject(PlayerOneOrTwo ? duel::name::kRightForearm : duel::name::kLeftForearm);
    if (!Bras)
        Bras = engine::FindObject(PlayerOneOrTwo ? duel::name::kRightHandBone : duel::name::kLeftHandBone);
}

void Arc::FixedUpdate() {
    // Counters first: everything below reads this step's values.
    CountUp(CoolDownShoot);
    CountDown(Cooldown);
    CountDown(CooldownUlt);
    CountUp(timeFirsAtt);

    // The ghost ends 60 steps after the special.
    if (CooldownUlt == kGhostEndsAt && PlayerParent) GhostOff(*PlayerParent);
    // The ready colour, repainted every step while the special is ready.
    if (CooldownUlt < 0) ShowReadyColour();
    // A shot's rotation freeze lasts one step.
    if (Cooldown <= kReleaseFreezeBelow && rb) rb->SetConstraints(engine::RigidbodyConstraints2D::None);
    // The drawing arm.
    FindArm();
    // Aim, push toward it, and remember it for the special.
    ReadAim();
    PushTowardAim();
    KeepPower();
    // The arm draws back while no shot has just left.
    if (Cooldown <= 0 && AimLength() > kAimPushed) PullArm();
    // The flick, and the special it fires inside this step.
    UpdateFlick(CooldownUlt < 0);
    if (InlineSpecialAllowed()) GhostDash(false);
    // Normal shots while the stick is held.
    if (timeFirsAtt > kWeaponArmingSteps && !(direction == Vec2{})) Shoot();
}

void Arc::PullArm() {
    // Ordinary forces, not scaled by the step: the elbow goes back against the aim, the hand and the
    // second segment toward it, a little upward.
    AddForceTo(AvantBras, (-direction + Vec2{0, 0.2f}) * 100);
    AddForceTo(Bras, (direction + Vec2{0, 0.4f}) * (100.0f / 3));
    AddForceTo(AvantBras2, (direction + Vec2{0, 0.4f}) * 25);
}

void Arc::Shoot() {
    if (CoolDownShoot == kDrawSoundAt) PlayOnce(PowerAbility);
    if (CoolDownShoot < kShotEvery) return;
    CoolDownShoot = 0;
    engine::GameObject* arrow = FirstInactive(SuperBullet);
    if (!arrow) return;  // every arrow is out: nothing is launched and the string stays drawn
    Cooldown = kAfterShot;
    LaunchPooledShot(*arrow, kShotImpulseFactor, kShotForward);
    if (rb) rb->SetConstraints(engine::RigidbodyConstraints2D::FreezeRotation);
}

void Arc::GhostDash(bool fromButton) {
    CooldownUlt = kUltSteps;
    directionChosen = false;
    if (gunsprite) gunsprite->color = engine::Color::Black();
    if (PlayerParent) GhostOn(*PlayerParent);
    if (fromButton && Power == Vec2{}) Power = FallbackDirection();
    if (Corps)
        if (auto* body = Corps->GetComponent<engine::Rigidbody2D>())
            body->AddForce(Power * dash, engine::ForceMode2D::Impulse);
}

void Arc::DoAttack() {
    GhostDash(true);
}

void Arc::LateUpdate() {
    if (!ArcFil || Cooldown >= kShotEvery) return;
    auto at = [](const engine::Handle<engine::GameObject>& o) -> engine::Vec3 {
        if (!o) return {0, 0, kStringDepth};
        Vec2 p = o->transform().position().xy();
        return {p.x, p.y, kStringDepth};
    };
    if (ArcFil->positionCount() != 3) ArcFil->SetPositionCount(3);
    ArcFil->SetPosition(0, at(AttachFil1));
    ArcFil->SetPosition(1, at(AttachFil1));
    ArcFil->SetPosition(2, at(AttachFil2));
    if (Cooldown <= 0 && AimLength() > kAimPushed && Bras) ArcFil->SetPosition(1, at(Bras));
}
