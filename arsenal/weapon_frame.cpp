/*
 * Gives weapons their shared groundwork: finding scene objects, turning a stick's or a computer's
 * aim into a unit direction, pushing the body along it, and helpers for sound, pooled shots and
 * ghosting. The member direction links the steps: ReadAim writes it, PushTowardAim and KeepPower
 * use it. A weapon calls BindFrame before its first step; in a step UpdateFlick follows ReadAim,
 * and InlineSpecialAllowed then tells whether the flick fires the special.
 */
#include "arsenal/weapon_frame.h"

#include "duel/game_manager.h"
#include "duel/layers.h"
#include "duel/player_direction.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/renderer.h"
#include "engine/ui/joystick.h"
#include "framework/game_parameter.h"

using engine::Vec2;

// An audio source or joystick set beforehand is kept, while the manager and body are looked up on
// each call. DirPlayer keeps its old value when the hand is not found.
void WeaponFrame::BindFrame() {
    if (!source)
        if (engine::GameObject* s = engine::FindObject(duel::name::kSoundEffect, true))
            source = s->GetComponent<engine::AudioSource>();
    gManag = SkinChoose = GameManager::instance;
    if (gManag) managerObject = &gManag->gameObject();
    rb = gameObject().GetComponent<engine::Rigidbody2D>();
    if (engine::GameObject* hand =
            engine::FindObject(PlayerOneOrTwo ? duel::name::kRightHand : duel::name::kLeftHand, true))
        DirPlayer = hand->GetComponent<PlayerDirection>();
    if (!leftJoystick) leftJoystick = engine::Joystick::Find(engine::Joystick::Side::Left);
    if (!rightJoystick) rightJoystick = engine::Joystick::Find(engine::Joystick::Side::Right);
}

bool WeaponFrame::IsComputer() const {
    return DirPlayer && DirPlayer->AI;
}

Vec2 WeaponFrame::ReadRawAim() {
    // A computer aims its weapon the same way on either side (the left one too, in a simulated match).
    if (IsComputer()) return DirPlayer->direction * kComputerAimScale;
    if (PlayerOneOrTwo) {
        if (!rightJoystick) return {};
        // True while the stick is touched, whatever the name suggests; UpdateFlick uses it to tell
        // a stick let go from one held at its centre.
        JoystickOnZero = rightJoystick->IsTouching();
        return rightJoystick->Direction();
    }
    // In a one-player game the left-handed layout gives player one the right stick.
    const GameManager* carrier = gManag.Get();
    engine::Joystick* stick =
        (carrier && carrier->OnePlayer && !carrier->LeftUser) ? rightJoystick.Get() : leftJoystick.Get();
    if (!stick) return {};
    JoystickOnZero = stick->IsTouching();
    return stick->Direction();
}

Vec2 WeaponFrame::NormalizeAim(Vec2 raw) {
    float length = raw.Magnitude();
    // Written as a negated comparison so that a NaN length also gives no aim. The result is
    // exactly zero or of length 1, and KeepPower's exact test relies on that zero.
    if (!(length > kAimDeadLength)) return {};
    return raw / length;
}

Vec2 WeaponFrame::ReadAim() {
    direction = NormalizeAim(ReadRawAim());
    return direction;
}

void WeaponFrame::PushTowardAim() {
    // With a maniment of 1500 the push is 1500 * 0.02 = 30 N at full aim, and nothing without an
    // aim.
    if (rb) rb->AddForce(direction * maniment * engine::kFixedStep);
}

void WeaponFrame::KeepPower() {
    // A flick fires when the stick is let go, when direction is already zero; the last real aim is
    // kept for the special to use.
    if (!(direction == Vec2{})) Power = direction;
}

void WeaponFrame::UpdateFlick(bool gate) {
    // A closed gate freezes the flick: a push during the rest does not arm it, and one already
    // armed stays armed.
    if (!gate) return;
    float length = AimLength();
    if (length > kAimPushed && timeFirsAtt > kWeaponArmingSteps) PowerhitReady = true;
    if (length == 0 && PowerhitReady && !JoystickOnZero) {
        PowerhitReady = false;
        directionChosen = true;
    }
}

bool WeaponFrame::InlineSpecialAllowed() const {
    if (!directionChosen) return false;
    if (GameParameter::controllVersion == ControllVersion::OneHand) return true;
    // A human under TwoHand fires through DoAttack instead, and directionChosen stays set until a
    // special clears it.
    return GameParameter::controllVersion == ControllVersion::TwoHand && DirPlayer && DirPlayer->AI;
}

Vec2 WeaponFrame::FallbackDirection() const {
    if (!positionCenter || !positionDirection) return {};
    // Taken in 3D, as the scene's two points may sit at different depths, then reduced to x and y.
    engine::Vec3 d = positionDirection->transform().position() - positionCenter->transform().position();
    float length = d.Magnitude();
    if (!(length > 1e-6f)) return {};
    // Can be shorter than 1: an offset of (3, 0, 4) has length 5 and gives (0.6, 0).
    return {d.x / length, d.y / length};
}

Vec2 WeaponFrame::PowerOrFallback() const {
    return Power == Vec2{} ? FallbackDirection() : Power;
}

void WeaponFrame::ShowReadyColour() {
    if (gunsprite) gunsprite->color = PlayerOneOrTwo ? kReadyColourRight : kReadyColourLeft;
}

int WeaponFrame::BodyLayer() const {
    if (!PlayerOneOrTwo) return duel::kLayerLeftBody;
    const GameManager* carrier = gManag.Get();
    // In two-player survival both fighters share the left body layer.
    return (carrier && carrier->TwoPlayerSurvival) ? duel::kLayerLeftBody : duel::kLayerRightBody;
}

void WeaponFrame::PlayOnce(const engine::AudioClipRef& clip, float volumeScale) {
    if (source && clip) source->PlayOneShot(clip, volumeScale);
}

// Null means that no pooled object is free, so callers must test the result.
engine::GameObject* WeaponFrame::FirstInactive(const std::vector<engine::Handle<engine::GameObject>>& pool) {
    for (const auto& h : pool)
        if (h && !h->activeInHierarchy()) return h.Get();
    return nullptr;
}

void WeaponFrame::LaunchPooledShot(engine::GameObject& shot, float impulseFactor, float forward) {
    engine::Transform& w = transform();
    engine::Transform& t = shot.transform();
    shot.SetActive(false);
    t.SetPosition(w.position());
    t.SetRotation(w.rotation());
    // The forward offset needs the new rotation, as t.up() is read after it is set.
    t.SetPosition(t.position().xy() + t.up() * forward);
    // Off, moved, then on: a shot still in flight starts afresh from the weapon. The impulse
    // follows once it is active.
    shot.SetActive(true);
    BulletSpeed.y = Speed;
    if (auto* body = shot.GetComponent<engine::Rigidbody2D>())
        body->AddRelativeForce(BulletSpeed * impulseFactor, engine::ForceMode2D::Impulse);
}

namespace {

template <class F>
void ForEachSprite(engine::GameObject& root, F&& f) {
    for (engine::SpriteRenderer* r : root.GetComponentsInChildren<engine::SpriteRenderer>(true)) f(*r);
}

}  // namespace

// Unlike Faux::Ghost, this makes no exception for the weapon tag: weapon sprites under the root
// fade too.
void WeaponFrame::GhostOn(engine::GameObject& fighterRoot) const {
    const int body = BodyLayer();
    ForEachSprite(fighterRoot, [&](engine::SpriteRenderer& r) {
        r.color.a = kGhostAlpha;
        if (r.gameObject().layer() == body) r.gameObject().SetLayer(duel::kLayerGhost);
    });
}

void WeaponFrame::GhostOff(engine::GameObject& fighterRoot) const {
    const int body = BodyLayer();
    ForEachSprite(fighterRoot, [&](engine::SpriteRenderer& r) {
        r.color.a = 1;
        if (r.gameObject().layer() == duel::kLayerGhost) r.gameObject().SetLayer(body);
    });
}
