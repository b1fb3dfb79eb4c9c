#pragma once
// The fighter's gear prefabs: the wing holders (one per wing number), the pet holder, the extra hair and the
// auras a fighter's dressing switches on. ReSkinCharacter instantiates the side's prefab under its fighter
// when the fighter was built without them.

#include <string>
#include <utility>
#include <vector>

#include "duel/fighter_dress.h"
#include "engine/core/engine.h"

namespace content {

inline constexpr const char* kFighterGearLeft = ReSkinCharacter::kGearPrefabLeft;
inline constexpr const char* kFighterGearRight = ReSkinCharacter::kGearPrefabRight;

// Both gear prefabs by name, for the content registry.
std::vector<std::pair<std::string, engine::PrefabBuilder>> FighterGearPrefabs();

}  // namespace content
