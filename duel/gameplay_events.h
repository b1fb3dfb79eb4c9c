#pragma once
// What the duel tells the in-game interface of its scene, which sits in a layer above it: the survival
// waves' rounds and pickups, the revival offer when a survival run ends, and the right fighter's weapon for
// the end screen's offer to try the opponent's kit; and where the next survival section is built, which
// the interface decides when its end-of-round popup closes. The interface implements it and installs its
// lookup with InterfaceLookup<duel::GamePlayEvents>; a duel scene without one (a sandbox) answers null.

#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/routine.h"

namespace duel {

class GamePlayEvents {
public:
    virtual ~GamePlayEvents() = default;

    // A round of the survival waves starts; its enemies are all defeated.
    virtual void StartRoundSurvival() = 0;
    virtual void WinRoundSurvival() = 0;
    // The feedback of a survival pickup that was taken (its effect on health is the waves' own).
    virtual void ItemHealing() = 0;
    virtual void ItemShield() = 0;
    // Where the next survival section is built (metres): (0, 0) until the first round is cleared.
    virtual engine::Vec2 SectionOrigin() const = 0;

    // The revival offer after a survival run ended on `score`, as a timed sequence that the caller starts
    // and owns.
    virtual engine::Routine ShowCountDownSurvival(int32_t score) = 0;

    // The right fighter's weapon index (weapon id minus 1) of this duel.
    virtual void SetIndexWeaponEnemy(int32_t index) = 0;
};

}  // namespace duel
