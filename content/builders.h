#pragma once
// The scene and prefab builders of content/, one file per scene or prefab family. registry.cpp lists them.

#include "framework/manager.h"

namespace engine {
class Scene;
class GameObject;
}  // namespace engine

namespace content {

// The object carrying the string tables, loaded at once in the player's language. Every scene builder makes
// it first, so any label it sets reads the tables.
engine::GameObject* BuildStringTables(engine::Scene& scene);

// The first scene ("Splash"): the persistent manager, then the start of the game.
void BuildSplashScene(engine::Scene& scene);
// The main menu ("Menu1").
void BuildMenuScene(engine::Scene& scene);

// The manager's object as the first scene holds it, named "Manager": `setting` (repaired where it would
// damage saved data) as its settings, and its atlases.
engine::GameObject* BuildManagerObject(engine::Scene& scene, const Manager::Setting& setting);
// The settings of the first scene's manager: assets/manager_settings.json over the built-in defaults.
Manager::Setting LoadFirstSceneSetting();

}  // namespace content
