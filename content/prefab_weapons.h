#pragma once
// The weapon templates: for every id of the weapon table and each side, the prefab "weapon <main object>"
// ("weapon Arc1", "weapon Marteau22") that the weapon activation instantiates under the side's fighter at
// the start of a round. A template builds the weapon's objects hinged on the fighter's weapon hand, with the
// behaviour the table names (the bow for ids whose class is not written yet) and its projectile pool, wired
// to the other fighter's bar and torso. Tunables come from assets/weapons.json.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"

namespace engine {
class GameObject;
class Scene;
class Transform;
}  // namespace engine

namespace content {

// Builds weapon `id` for one side under `fighterRoot` ("Perso" or "Perso 2"; found by name when null).
// Returns the main object, or null for an unknown id or a fighter without its weapon hand.
engine::GameObject* BuildWeapon(engine::Scene& scene, engine::Transform* fighterRoot, int id, bool right);

// Every weapon template by name, for the content registry (checks the weapon table first).
std::vector<std::pair<std::string, engine::PrefabBuilder>> WeaponPrefabs();

}  // namespace content
