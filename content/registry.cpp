#include "content/registry.h"

#include <string>
#include <vector>

#include "content/arenas.h"
#include "content/builders.h"
#include "content/duel_builders.h"
#include "content/prefab_fighter.h"
#include "content/prefab_fighter_gear.h"
#include "content/prefab_weapons.h"
#include "content/survival.h"
#include "engine/core/engine.h"
#include "framework/screen_sprites.h"
#include "screens/screen_sprites.h"

namespace content {
void BuildStoryModeScene(engine::Scene& scene);  // content/scene_storymode.cpp
}

namespace {

struct SceneEntry {
    const char* name;
    engine::SceneBuilder build;
};

struct PrefabEntry {
    const char* name;
    engine::PrefabBuilder build;
};

// Every scene of the game, by the name the game loads it with. "Splash" is the first scene, loaded by the
// runner and never by the game itself.
const std::vector<SceneEntry>& Scenes() {
    static const std::vector<SceneEntry> table = {
        {"Splash", content::BuildSplashScene},
        {"Menu1", content::BuildMenuScene},
        {"GamePlay", content::BuildGamePlayScene},
        {"StoryMode", content::BuildStoryModeScene},
        {content::kDuelSandboxScene, content::BuildDuelSandboxScene},
    };
    return table;
}

// Every prefab of the game, by the name Instantiate takes.
const std::vector<PrefabEntry>& Prefabs() {
    static const std::vector<PrefabEntry> table = {
        {content::kLeftFighterPrefab, content::BuildLeftFighterPrefab},
        {content::kRightFighterPrefab, content::BuildRightFighterPrefab},
    };
    return table;
}

}  // namespace

void RegisterContent(engine::Engine& engine) {
    // What the lower layers ask of the layers above them, installed before any scene is built.
    InstallWeaponCatalog();
    InstallFigureSkinPreparer(screens::EnsureCharacterSkins);
    for (const auto& s : Scenes()) engine.RegisterScene(s.name, s.build);
    for (const auto& p : Prefabs()) engine.RegisterPrefab(p.name, p.build);
    // The arena templates "Map1".."Map39" and "SurvivalMap", one builder each over assets/arenas.json.
    for (const auto& [name, build] : content::ArenaPrefabs()) engine.RegisterPrefab(name, build);
    // The weapon templates "weapon Sword1".."weapon ThienDinhKiem2", two per id of the weapon table.
    for (const auto& [name, build] : content::WeaponPrefabs()) engine.RegisterPrefab(name, build);
    // The wing and pet holders a fighter's dressing puts on.
    for (const auto& [name, build] : content::FighterGearPrefabs()) engine.RegisterPrefab(name, build);
    // The survival enemy templates "Survival Enemy 1".."Survival Enemy 10", one per enemy level.
    for (const auto& [name, build] : content::SurvivalEnemyPrefabs()) engine.RegisterPrefab(name, build);
}
