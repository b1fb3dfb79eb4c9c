#include "duel/plain_weapon.h"

#include "duel/game_manager.h"
#include "duel/player_direction.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/ui/joystick.h"
#include "framework/game_parameter.h"

using engine::Vec2;

void PlainMeleeWeapon::Awake() {
    rb = gameObject().GetComponent<engine::Rigidbody2D>();
    if (!leftJoystick) leftJoystick = engine::Joystick::Find(engine::Joystick::Side::Left);
    if (!rightJoystick) rightJoystick = engine::Joystick::Find(engine::Joystick::Side::Right);
}

void PlainMeleeWeapon::Start() {
    // A weapon of the roster built on this fighter replaces the stick.
    engine::Transform* root = transform().root();
    for (IActionWeapon* w : root->gameObject().GetComponentsInChildren<IActionWeapon>())
        if (w != this) {
            gameObject().SetActive(false);
            return;
        }
    if (PlayerDirection* pd = DirPlayer.Get(); pd && !PlayerOneOrTwo && !pd->scriptWeapon)
        pd->scriptWeapon = this;
}

Vec2 PlainMeleeWeapon::RawAim(bool& touching) const {
    touching = false;
    const PlayerDirection* pd = DirPlayer.Get();
    // The computer swings along its controller's direction, on whichever side it plays.
    if (pd && pd->AI) return pd->direction * 0.25f;
    const engine::Joystick* stick = rightJoystick.Get();
    if (!PlayerOneOrTwo) {
        const GameManager* gm = GameManager::instance.Get();
        const bool rightStick = gm ? gm->OnePlayer && !gm->LeftUser : true;
        stick = rightStick ? rightJoystick.Get() : leftJoystick.Get();
    }
    if (!stick) return {};
    touching = stick->IsTouching();
    return stick->Direction();
}

void PlainMeleeWeapon::FixedUpdate() {
    ++timeFirsAtt;
    bool touching = false;
    const Vec2 raw = RawAim(touching);
    const float len = raw.Magnitude();
    direction = len > 0.00001f ? raw / len : Vec2{};
    if (rb) rb->AddForce(direction * (maniment * engine::kFixedStep));
    if (!(direction == Vec2{})) Power = direction;

    // The flick: pushed, then let go. One-hand control (and the computer always) thrusts at once; a human
    // under two-hand control thrusts by the attack button only.
    if (direction.Magnitude() > 0.2f && timeFirsAtt > kArmingSteps) PowerhitReady = true;
    if (direction == Vec2{} && PowerhitReady && !touching) {
        PowerhitReady = false;
        const PlayerDirection* pd = DirPlayer.Get();
        const bool computer = pd && pd->AI;
        if (GameParameter::controllVersion == ControllVersion::OneHand || computer) DoAttack();
    }
}

void PlainMeleeWeapon::DoAttack() {
    if (rb) rb->AddForce(Power * thrust, engine::ForceMode2D::Impulse);
}
