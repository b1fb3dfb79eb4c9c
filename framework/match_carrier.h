#pragma once
// MatchCarrier: what the framework asks of the persistent carrier of a match's set-up (the duel's
// GameManager, which derives from it): the global volume, the quick match's entry, and the weapon and
// transition of the next duel. `current` is set by the surviving carrier and reads null once it is
// destroyed; a duplicate carrier brought by a later scene never sets it.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"

class MatchCarrier : public engine::Component {
public:
    // The surviving carrier; null until the first one wakes, and again once it is destroyed.
    static inline engine::Handle<MatchCarrier> current;

    // The global sound volume (0..1) that the duel's own audio objects follow every frame.
    virtual float GlobalVolume() const = 0;
    // The quick match's entry: one player against the computer, into the duel.
    virtual void OnSinglePlayClick() = 0;
    // Abandons a transition into the duel that is running (a player who backed out stays in the menu).
    virtual void CancelDuelTransition() = 0;
    // The left fighter's duel weapon id for the next duel (0 asks for a random one).
    virtual void SetWeaponB(int32_t id) = 0;
};
