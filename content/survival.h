#pragma once
// The survival content of the duel scene: the ten enemy templates (one per enemy level), the survival
// arena of map sections, and the survival objects "GamePlay" gets when the match is a survival run (the
// manager with its templates, pools, round table and counters, the two pickups, and player one's bar made
// the survival bar with its score).
//
// The enemies' numbers per level (colour, size, hand speed, stick damage, the blow that defeats them and
// their bonus score) are read from assets/survival_enemies.json.

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"

class barre;
namespace engine {
class GameObject;
class Scene;
class Transform;
}  // namespace engine

namespace content {

// ---- enemies ----

inline constexpr int kSurvivalEnemyLevels = 10;  // HP1..HP8, HP_Boss1, HP_Boss2
inline constexpr int kFirstBossLevel = 9;        // levels 9 and 10 are the bosses
// The enemy prefabs, element level - 1 per level.
inline constexpr std::array<const char*, kSurvivalEnemyLevels> kSurvivalEnemyPrefabs = {
    "Survival Enemy 1", "Survival Enemy 2", "Survival Enemy 3", "Survival Enemy 4", "Survival Enemy 5",
    "Survival Enemy 6", "Survival Enemy 7", "Survival Enemy 8", "Survival Enemy 9", "Survival Enemy 10",
};

// One enemy level's numbers.
struct SurvivalEnemyLevel {
    float scale = 1;        // body size against a fighter's (lengths times this, masses times its square)
    float handSpeed = 3;    // m/s of the weapon hand
    float damage = 0.02f;   // the stick's DAMAGE, a share of a full bar before the survival factor
    float impactPower = 8;  // m/s: a blow must hit faster than this to defeat the enemy
    float bonusScore = 0;   // score on top of the 1 every defeat gives
    float charge = 50;      // steps after each spawn before it starts aiming at the player
    engine::Color body{0.5f, 0.5f, 0.5f, 1};  // colour of the torso and upper arms; limbs are a darker shade
};

struct SurvivalEnemyTable {
    std::array<SurvivalEnemyLevel, kSurvivalEnemyLevels> levels;
};

// The built-in numbers, kept when the asset lacks a level or a value.
const SurvivalEnemyTable& DefaultSurvivalEnemies();
// Reads a table from JSON text; every missing or damaged value keeps its default and is listed in
// `problems`. False when the text is not a table at all (then every default is kept).
bool ParseSurvivalEnemies(const std::string& text, SurvivalEnemyTable& out,
                          std::vector<std::string>* problems);
// The game's table, read from assets/survival_enemies.json once (problems are logged).
const SurvivalEnemyTable& SurvivalEnemies();

// Builds the enemy of `level` (1..10, clamped) under `parent`. Its scene references (player one's and player
// two's bars "BarreGauche" and "BarreDroite", player one's torso "Corps") are looked up in `scene`, so a copy
// made at run time comes out wired as the template was.
engine::GameObject* BuildSurvivalEnemy(engine::Scene& scene, engine::Transform* parent, int level);
// The ten enemy prefabs by name, for the content registry.
std::vector<std::pair<std::string, engine::PrefabBuilder>> SurvivalEnemyPrefabs();

// ---- the survival arena ----

// The sections of the survival arena, each an entry of assets/arenas.json.
inline constexpr std::array<const char*, 5> kSurvivalSections = {
    "SurvivalSection1", "SurvivalSection2", "SurvivalSection3", "SurvivalSection4", "SurvivalSection5",
};
// The prefab "SurvivalMap": under a root of that name, every section with its ground, end walls,
// platforms, kill zone, enemy spawn points and pickup anchors; only the first section starts active.
engine::GameObject* BuildSurvivalMap(engine::Scene& scene, engine::Transform* parent);

// ---- the survival objects of the duel scene ----

// What the duel scene hands to the survival build.
struct SurvivalSceneParts {
    engine::GameObject* canvas = nullptr;          // the duel's canvas, for the counters and the score
    barre* playerOneBar = nullptr;                 // "BarreGauche": becomes the survival bar
    engine::GameObject* playerOneFrame = nullptr;  // its frame, kept shown in survival
    engine::GameObject* playerTwoFrame = nullptr;  // "BarreDroite"'s frame, shown in a two-player run
};

// Builds the "MapSurvivalManager" object (round table, enemy templates, pools, counters, pickups, player
// one's bar) and turns player one's bar into the survival bar. Called by the duel scene builder only when
// the match is a survival run. Returns the manager's object.
engine::GameObject* BuildSurvival(engine::Scene& scene, const SurvivalSceneParts& parts);

}  // namespace content
