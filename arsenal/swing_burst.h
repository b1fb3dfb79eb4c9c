#pragma once
// A burst of a weapon's swing, shared by the katana's fire and the twin fire blade's burn: for a number of
// steps the weapon's maniment is a multiple of its resting value and an effect shows, and the special
// recovers from the burst. Fired again while it burns, it renews its length without multiplying once more;
// it ends on the step its count falls to `endsAt`, giving the resting swing back exactly. The count is the
// weapon's own field (FireCooldown), which scenes and tests read.

#include <cstdint>

namespace engine {
class GameObject;
}
class WeaponFrame;

class SwingBurst {
public:
    struct Timing {
        int32_t steps;         // the count at the burst
        int32_t endsAt;        // the burst ends as the count falls to this
        int32_t recoverSteps;  // the weapon's Cooldown at the burst
        float factor;          // maniment multiplier while it burns
    };

    explicit constexpr SwingBurst(Timing timing) : timing_(timing) {}

    // Starts the burst, or renews one that burns: plays the weapon's sound, shows `effect` (may be null),
    // consumes the flick and restarts the weapon's Cooldown.
    void Fire(WeaponFrame& weapon, int32_t& count, engine::GameObject* effect);
    // One physics step of the count: ends the burst (resting swing back, `effect` hidden) on the step it
    // reaches endsAt.
    void Step(WeaponFrame& weapon, int32_t& count, engine::GameObject* effect) const;

    bool Burning(int32_t count) const { return count > timing_.endsAt; }
    // The swing outside a burst.
    float Resting() const { return resting_; }
    void SetResting(float maniment) { resting_ = maniment; }

private:
    Timing timing_;
    float resting_ = 0;
};
