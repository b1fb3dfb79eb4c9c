#pragma once
// A wing worn on a fighter's back, one object per wing number; the fighter set-up activates the side's
// chosen one. A wing heals its owner or raises a shield at a fixed period once its object is active. Only
// the wing's identity is here so far: its kind and number.

#include <cstdint>

#include "engine/core/component.h"

enum class TypeWing : int { Healing = 0, Shield = 1 };

class WingController final : public engine::Component {
public:
    TypeWing type = TypeWing::Healing;
    int32_t numberWing = 0;  // 1..6
    float timeReload = 10;   // seconds between two heals or two shields
};
