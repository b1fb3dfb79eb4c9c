#include "arsenal/swing_burst.h"

#include "arsenal/weapon_frame.h"
#include "engine/core/game_object.h"

void SwingBurst::Fire(WeaponFrame& weapon, int32_t& count, engine::GameObject* effect) {
    // Outside a burst the present swing is the resting one (a scene or a test may have changed it since).
    if (!Burning(count)) resting_ = weapon.maniment;
    weapon.PlayOnce(weapon.PowerAbility);
    if (effect) effect->SetActive(true);
    weapon.directionChosen = false;
    weapon.Cooldown = timing_.recoverSteps;
    count = timing_.steps;
    weapon.maniment = resting_ * timing_.factor;
}

void SwingBurst::Step(WeaponFrame& weapon, int32_t& count, engine::GameObject* effect) const {
    if (count <= 0) return;
    --count;
    if (count == timing_.endsAt) {
        weapon.maniment = resting_;
        if (effect) effect->SetActive(false);
    }
}
