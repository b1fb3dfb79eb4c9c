#pragma once
// GameBegin: the set-up of the duel scene "GamePlay", which every round (and every survival match) loads
// afresh. At creation it marks the round as counting down, freezes both fighters, prepares survival,
// chooses the map and places its arena, shows the health bars and the score, styles the fighters' outlines,
// remembers the map for a story revival and logs the level-enter event. Every physics step it counts the
// countdown down and, at its end, releases the fighters and starts the round.
//
// The set-up runs in Awake. The scene builder creates this object first, so the set-up runs before any
// other component of the scene wakes: weapons, skins and controllers find the arena, the flags and the
// survival layers already in place, and objects it activates (the bars) wake normally.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "duel/map_table.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class LineRenderer;
class Rigidbody2D;
class Scene;
class TextMesh;
}  // namespace engine
class GameManager;
class cameraDualJoystick;
class endgame;

class GameBegin final : public engine::Component {
public:
    // The "level_status" event of a match's end, from its end screen: `value` is the story index (the
    // survival score in survival) and `status` whether the left fighter won. A quick match or a survival
    // run first books its play statistics (which post them once the leaderboard client is signed in).
    static void LogLevelStatusFinishMode(int32_t value, bool status);

    GameBegin();

    // Fields in the game's order; object references are set by the scene builder.
    engine::Handle<endgame> _endGame;               // the scene's first kill zone, found at the end of set-up
    engine::Handle<engine::Rigidbody2D> rbjoueur1;  // the fighter bodies frozen during the countdown
    engine::Handle<engine::Rigidbody2D> rbjoueur2;
    int32_t count = 100;       // countdown in physics steps: the fighters go at step count - 1 (2 s at 100)
    int32_t MapSelection = 0;  // the survival set-up's map; otherwise overwritten with the carrier's map
    int32_t RandomMap = 0;     // the map of this round; -1 is the survival arena
    engine::Handle<engine::LineRenderer> SwordCharge;  // a line restyled per map
    int32_t TotalMap = 0;                              // 0 for survival; not otherwise used
    int32_t minMap = 0;                       // lowest map number of a random choice (-1 for survival)
    std::string SurvivalMap = "SurvivalMap";  // the survival arena's template
    // The arena templates Map1..Map39: MapTemplates[k - 1] is the prefab name of "Mapk".
    std::array<std::string, duel::kArenaTemplateCount> MapTemplates;
    engine::Handle<engine::GameObject> NuageSystem;  // the clouds of the sky
    engine::Handle<engine::GameObject> Soleil;       // the sun
    engine::Handle<GameManager> SkinChoose;          // the match set-up carrier
    engine::Handle<engine::GameObject> BarreGauche;  // the left and right health bars
    engine::Handle<engine::GameObject> BarreDroite;
    std::vector<engine::Handle<engine::GameObject>> LimiteDeLaMap;  // the objects marking the arena's limits
    engine::Handle<engine::GameObject> TwoPLayer;                   // "Perso 2", found in two-player survival
    engine::Handle<engine::GameObject> Player1;                     // the left and right fighters
    engine::Handle<engine::GameObject> Player2;
    engine::Handle<engine::TextMesh> ScoreGauche;  // the round score of each side
    engine::Handle<engine::TextMesh> ScoreDroite;
    engine::Handle<cameraDualJoystick> camScript;  // the duel camera, found at set-up

    // Where the round's arena is placed (the scene's root when empty), and the arena placed (null when none).
    engine::Handle<engine::GameObject> mapHolder;
    engine::Handle<engine::GameObject> placedMap;

    void Awake() override;
    void FixedUpdate() override;

    // The rating prompt's answer, forwarded to the scene's kill zone.
    void OnClickRate(bool isYes);

    // Two-player survival: the right fighter joins the left team. Every object of the loaded scenes on
    // layer 11 moves to 8, on 19 to 18, and on 12 to 9 after the area and point effectors on it are
    // re-aimed (in their masks 8 becomes 11, 9 becomes 12 and 18 becomes 19). Objects created later (the
    // survival enemies) are placed on the enemy layers by their own builders.
    static void MoveRightFighterToLeftTeam();
    // The re-aim of one effector mask.
    static int32_t ReaimEffectorMask(int32_t mask);

private:
    void PrepareSurvival(bool twoPlayers);
    void ApplyOutline(bool outlineOn, engine::Color colour, engine::GameObject* fighter);
    void PlaceMap(int number);
    void PlaceTemplate(const std::string& prefab);
    void SetLimitsShown(bool shown);
    void SetFrozen(bool frozen);
    static void LogLevelStatusEnterMode();
};
