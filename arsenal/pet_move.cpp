#include "arsenal/pet_move.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/animator.h"

void PetMove::CallStart(const std::string& animation, int type) {
    if (type < 0 || type > static_cast<int>(TypePet::Karon)) {
        engine::log::Warn("PetMove: no pet kind " + std::to_string(type));
        return;
    }
    // One schedule at a time: a new start replaces the previous one.
    CancelInvoke();
    typePet = static_cast<TypePet>(type);
    animationName = animation;
    animPet = gameObject().GetComponent<engine::Animator>();
    ++starts;
}
