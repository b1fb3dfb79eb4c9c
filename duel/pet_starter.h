#pragma once
// The start of a fighting pet, as the fighter set-up sees it: the pet's controller (a component of a
// higher layer, on the side's pet object) derives from this, and the set-up finds it with
// GetComponent<PetStarter>() when it shows the pet.

#include <string>

#include "engine/core/component.h"

class PetStarter : public engine::Component {
public:
    // Starts the pet as kind `type` (0..5, the saved pet number minus 1) with the kind's animation name.
    virtual void CallStart(const std::string& animation, int type) = 0;
};
