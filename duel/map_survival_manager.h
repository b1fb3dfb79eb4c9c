#pragma once
// Survival: one long duel against waves of computer enemies, all inside one "GamePlay" scene.
//
// MapSurvivalManager reads the round table, lays out one map section per round where the player stands,
// spawns the round's enemies from pools per enemy level (a pool grows from its level's template when no
// element is free, and never shrinks), counts the enemies left and hands a cleared round to the in-game
// interface, whose end-of-round popup calls NextRound. Two pickups (a heal and a shield) stand on every
// section and come back 30 s (game time) after being taken.
//
// The small survival components live here too: ContentMapSurvival (a section's spawn points and pickup
// anchors), ItemSurvival (a pickup), AISurvival (an enemy's level), LoadSkinBossSurvival (dresses a boss in
// a character's parts) and SurvivorMapGeneration (lays out a long strip of stairs, platforms and pads).

#include <cstdint>
#include <string>
#include <vector>

#include "duel/survival_round_table.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "framework/singleton.h"

namespace engine {
class Collider2D;
class GameObject;
class SpriteRenderer;
class Transform;
namespace ui {
class Text;
}
}  // namespace engine
class barre;

enum class TypeItem { Heal = 0, Shield = 1 };

enum class LevelEnemySurvival {
    HP1 = 0,
    HP2,
    HP3,
    HP4,
    HP5,
    HP6,
    HP7,
    HP8,
    HP_Boss1,
    HP_Boss2,
};

// One row of the round table, as the game names it.
struct CustomMap {
    int32_t SumAttackRound = 0;
    int32_t numberAI = 0;
};

// One enemy pool; element `level - 1` of the manager's pools holds the enemies of that level.
struct ListAISurvival {
    int32_t level = 0;  // informative
    std::vector<engine::Handle<engine::GameObject>> listAI;
};

class MapSurvivalManager final : public Singleton<MapSurvivalManager> {
public:
    static constexpr const char* kTypeName = "MapSurvivalManager";
    static constexpr float kItemReturnSeconds = 30;  // a taken pickup shows again this long after (game time)
    static constexpr float kHealAmount = 0.15f;      // a heal pickup's gain of health (full is 1)

    // Fields in the game's order ("scene" = set by the scene builder).
    std::vector<engine::Handle<engine::GameObject>> listMapSurvival;     // scene: the map sections
    std::vector<engine::Handle<engine::GameObject>> listTemplateAI;      // scene: element level - 1 per level
    std::string textCustomMap;                                           // scene: the round table's text
    std::vector<CustomMap> customMap;                                    // the table's usable rows
    std::vector<ListAISurvival> listAISurvival;                          // scene: the pools per level
    std::vector<engine::Handle<engine::GameObject>> listAiCurrentRound;  // the round's enemies still in it
    engine::Handle<engine::ui::Text> textCurrentEnemy;                   // scene: enemies of the round left
    engine::Handle<engine::ui::Text> textSumEnemy;            // scene: enemies the round started with
    engine::Handle<barre> hpPlayer;                           // scene: player one's bar
    engine::Handle<engine::GameObject> itemHeal, itemShield;  // scene: the two pickups
    int32_t currentMap = 0;
    int32_t currentRound = 1;

    void Awake() override;
    void OnDestroy() override;
    void Start() override;

    // Builds the next section at the in-game interface's posCreateMap; -1 picks one at random (the
    // section just left may come again).
    void CreateMap(int index);
    // Places both pickups on the current section's anchors and shows them.
    void SetupPositionItem();
    // A free enemy of `level` (1-based) from its pool, or a new one made from the level's template;
    // null (logged) for a level with neither.
    engine::GameObject* GetAI(int level);
    // Spawns the current round's enemies at the section's spawn points.
    void CreateAI();
    void CreateRound();
    // The next round: a new section, its enemies and the start-round notice.
    void NextRound();
    // A defeated enemy leaves the round; the last one clears it (the win-round notice and popup).
    void RemoveAIListCurrentRound(engine::GameObject& ai);
    // The player is down: every enemy of the round stops where it stands.
    void RemoveAllListCurrentAI();
    // After a revival: the paused enemies fight on, and the round's notice shows again.
    void ResetRound();
    // The heal pickup's effect: player one's health + 0.15, capped at full.
    void ItemHealing();
    // Hides the pickup of `type` and starts its 30 s return.
    void ReloadItem(TypeItem type);
    engine::Routine LoadItem(TypeItem type);

    // The round table in force (a damaged row is skipped when the table is read).
    const std::vector<duel::SurvivalRound>& Rounds() const { return rounds_; }

private:
    void ReadTable();
    engine::GameObject* Section(int index) const;
    void ShowCount(engine::ui::Text* text, size_t count);
    engine::GameObject* ItemOf(TypeItem type) const;

    std::vector<duel::SurvivalRound> rounds_;
    bool roundCleared_ = false;  // the round's last enemy has gone: its end is handed over once
};

// On each map section: where its enemies appear and where its pickups stand.
class ContentMapSurvival final : public engine::Component {
public:
    // Objects stand in for transforms (a transform is its object's): only their positions are read.
    std::vector<engine::Handle<engine::GameObject>> listPosCreateAI;  // scene: enemy spawn points
    engine::Handle<engine::GameObject> posItemHeal, posItemShield;    // scene: pickup anchors
};

// A pickup: taken by player one's body (layer 8, parent "Perso"); player two cannot take it.
class ItemSurvival final : public engine::Component {
public:
    TypeItem type = TypeItem::Heal;  // scene

    void OnTriggerEnter2D(engine::Collider2D& other) override;
};

// An enemy's level; its health is written at every spawn, but one qualifying blow defeats any level.
class AISurvival final : public engine::Component {
public:
    LevelEnemySurvival level = LevelEnemySurvival::HP1;  // scene
    int32_t HP_Enemy_Survival = 1;

    void Awake() override { ResetHP(); }
    void ResetHP() { HP_Enemy_Survival = static_cast<int32_t>(level) + 1; }
};

// Dresses a boss enemy in a character's parts from the character atlas and switches the hot characters'
// effects on. Nothing in the game calls it yet; a boss template may.
class LoadSkinBossSurvival final : public engine::Component {
public:
    engine::Handle<engine::SpriteRenderer> sprHead, than, than1, taytrai, taytrai1, tayphai, tayphai1,
        chantrai, chantrai1, chanphai, chanphai1;   // scene
    std::string charAtlas = "characters";           // scene: the sprite sheet of character parts
    engine::Handle<engine::GameObject> wonderHair;  // scene
    std::vector<engine::Handle<engine::GameObject>> listFxNaruto, listFxLuffy, listFxGoku;  // scene

    void LoadSkin(const std::string& id);
    void SetupFxHotCharacter(const std::string& id);
};

// Lays out, at creation, a ground row of stairs with launch pads and three upper rows of platforms with
// pads, each up to x = 240 m. No scene of the game carries it at present.
class SurvivorMapGeneration final : public engine::Component {
public:
    engine::Handle<engine::GameObject> EscalierMonte, EscalierDescend, EscalierStable, Propulseur, Plateform;
    int32_t TypeObject = 1;
    float profond = 6.1f;
    float escalierHauteur = 7.67f;
    float escalieStablerHauteur = 1.5f;
    float separationEntreElement = 17.66f;
    float separationEntreElement1 = 0, separationEntreElement2 = 0, separationEntreElement3 = 0;
    float separationHauteurElement1 = 20.6f, separationHauteurElement2 = 35.6f,
          separationHauteurElement3 = 50.6f;
    float positionDoc1 = 1.5f;
    float positionfx1 = 15, positionfx2 = 30, positionfx3 = 45;
    int32_t NumberReset = 1;

    static constexpr float kRowEnd = 240;  // metres: every row is laid out up to here

    void Awake() override;
    void CreationElement();
    void CreationElementUpper();

private:
    void Place(engine::GameObject* templ, float x, float y, float zTurn);
};
