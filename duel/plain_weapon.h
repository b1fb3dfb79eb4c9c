#pragma once
// The plain melee weapon every fighter holds until the weapon activation gives it one of the roster: a stick
// hinged on the weapon hand. Every physics step it is pushed toward the side's aim (the stick, or the
// computer's swing direction), so it swings around the hand as the hand moves; its CollisionWeapon deals the
// damage. Its special (the attack button, or a flick) is a thrust along the last aim.
//
// It steps aside for a real weapon: when another weapon behaviour is on its fighter at the start of the
// round, the stick switches itself off. Without one it binds itself to the left fighter's attack button.

#include <cstdint>

#include "duel/action_weapon.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

class PlayerDirection;
namespace engine {
class Joystick;
class Rigidbody2D;
}  // namespace engine

class PlainMeleeWeapon final : public IActionWeapon {
public:
    bool PlayerOneOrTwo = false;                // false: the left fighter's
    engine::Handle<PlayerDirection> DirPlayer;  // the side's controller (the prefab sets it)
    engine::Handle<engine::Rigidbody2D> rb;     // its own body
    engine::Handle<engine::Joystick> leftJoystick, rightJoystick;  // found when unset
    float maniment = 3000;       // N: push toward the aim, applied times 0.02 s a step
    float thrust = 40;           // N s: the special's impulse along the last aim
    engine::Vec2 direction;      // this step's aim: unit length or zero
    engine::Vec2 Power{1, 0};    // the last non-zero aim
    int32_t timeFirsAtt = 0;     // steps since the round started
    bool PowerhitReady = false;  // a flick is armed

    static constexpr int32_t kArmingSteps = 100;  // no flick in a round's first 2 s

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void DoAttack() override;

private:
    engine::Vec2 RawAim(bool& touching) const;
};
