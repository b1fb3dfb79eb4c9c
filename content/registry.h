#pragma once
// Registers every scene and prefab of the game with the engine, from one explicit table (content/
// registry.cpp). Names are unique: the engine asserts on a second registration of a name. It also installs
// what the lower layers ask of content through their own interfaces (the duel's weapon catalogue, the
// loading overlay's figure skins).

namespace engine {
class Engine;
}

void RegisterContent(engine::Engine& engine);

// The duel's weapon catalogue over the weapon table (content/weapon_catalog.cpp); RegisterContent installs
// it, and so may a test that builds a duel without the game's content.
void InstallWeaponCatalog();
