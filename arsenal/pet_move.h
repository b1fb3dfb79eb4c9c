#pragma once
// The fighting pet's controller on a side's pet object. The fighter set-up shows the pet and starts it with
// CallStart (the kind's animation name and the kind); from then on the pet stays by its owner and attacks the
// other side at the period of its kind. Only the start is here so far: the pet records its kind and
// animation, and a second CallStart replaces the first rather than adding a second attack schedule.

#include <cstdint>
#include <string>

#include "duel/pet_starter.h"
#include "engine/core/object.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

enum class TypePet : int { Drone3 = 0, Drone4 = 1, Ulong = 2, Puer = 3, Chyaotze = 4, Karon = 5 };

class PetMove final : public PetStarter {
public:
    // Attack periods by kind, seconds.
    static constexpr float kTimeAtt[6] = {16, 14, 12, 10, 8, 15};

    TypePet typePet = TypePet::Drone3;
    std::string animationName;
    bool isPlayer = false;  // the pet of the left fighter
    engine::Handle<engine::Animator> animPet;
    int32_t starts = 0;  // CallStart calls since creation

    // Starts the pet as kind `type` (0..5; other values are logged and ignored) with its animation.
    void CallStart(const std::string& animation, int type) override;
    // The attack period of the current kind, seconds.
    float AttackPeriod() const { return kTimeAtt[static_cast<int>(typePet)]; }
};
