#pragma once
// The one interface every weapon behaviour implements: DoAttack fires the weapon's special attack. The
// attack button of player one calls it (through PlayerDirection::scriptWeapon and scriptWeapon2, bound at
// duel start by the weapon activation); the weapon checks none of its own counters there, the button's
// refill is the only gate.
//
// It is a component, so a controller holds it by handle and finds it on an object with
// GetComponent<IActionWeapon>(); a destroyed weapon reads as an unbound one.

#include "engine/core/component.h"

class IActionWeapon : public engine::Component {
public:
    virtual void DoAttack() = 0;
};
