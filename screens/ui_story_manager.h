#pragma once
// UIStoryManager: the story map, scene "StoryMode". The story is a row of world maps of ten levels; a level
// earns a star per win, up to three, and a level with three stars is done. The map shows every world with
// its levels, stars and the two boss levels (the fifth and the tenth), lets the player swipe between worlds,
// selects the level to play (its enemy, toughness and computer level), introduces a boss with a typed
// dialogue, starts the match, and pays the story reward track: milestones counting the story wins that
// added a star.
//
// Sound rules beyond the map's plain flow:
//   - a saved story record shorter than the map (a later version with more worlds or levels) is padded with
//     empty levels and saved, so neither the map nor a won level reads past it;
//   - a milestone pays once: the track moves past every milestone it pays, the last one included, and a
//     milestone whose target was passed without a visit still pays at the next visit;
//   - a new boss selection stops the sentence still being typed, so two sentences never mix.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/store/json.h"
#include "framework/singleton.h"

namespace engine {
class Animation;
class GameObject;
class Sprite;
namespace ui {
class FigureImage;
class RectTransform;
class Slider;
class Text;
}  // namespace ui
}  // namespace engine

enum class TypeReward : int32_t { Coin = 0, Gem = 1, Wepon = 2, Character = 3, Wing = 4 };

struct RewardStoryMode {
    int32_t index = 0;  // coins or gems paid, or the weapon index, character list index, wing index
    TypeReward type = TypeReward::Coin;
    int32_t target = 0;  // the progressReward value at which the milestone is reached
};
VL_JSON_FIELDS(RewardStoryMode, index, type, target)

// What assets/story_map.json sets on the map's scene object.
struct StoryWorldData {
    std::string worldName;
    std::vector<std::string> listIDEnemies;  // the enemy of each of the ten levels
};
VL_JSON_FIELDS(StoryWorldData, worldName, listIDEnemies)
struct StoryMapData {
    std::vector<StoryWorldData> worlds;
    std::vector<std::string> listDataString;  // boss sentences, two per world (level 4, then level 9)
    std::vector<RewardStoryMode> listDataRewards;
    float distanceSwipe = 80;   // pixels of horizontal finger travel that make a swipe
    float timeSwipe = 0.4f;     // seconds of the scroll to the next page
    float timeWaitAnim = 0.5f;  // seconds before a boss sentence starts typing
};
VL_JSON_FIELDS(StoryMapData, worlds, listDataString, listDataRewards, distanceSwipe, timeSwipe, timeWaitAnim)
// Reads assets/<relPath>; a missing or damaged file is logged and gives an empty map.
StoryMapData LoadStoryMapData(const std::string& relPath = "story_map.json");

class UIStoryManager final : public Singleton<UIStoryManager> {
public:
    static constexpr const char* kTypeName = "UIStoryManager";
    static constexpr int32_t kLevelsPerWorld = 10;
    static constexpr int32_t kBossLevelMid = 4;
    static constexpr int32_t kBossLevelLast = 9;
    static constexpr int32_t kMaxAiLevel = 9;
    static constexpr float kToughnessPerStar = 0.15f;  // the enemy's health factor grows by this per star
    static constexpr int32_t kMilestonesOnFirstBar = 4;

    struct DataEnemies {
        engine::Handle<engine::GameObject>
            worldMap;  // the world's page; its fourth child is the lock overlay
        std::vector<engine::Handle<engine::ui::RectTransform>> listUIEnemies;  // the ten level buttons
        std::vector<std::string> listIDEnemies;
        std::string worldName;
        engine::Handle<engine::ui::Text> textWorldName;
    };

    // Scene objects and values; any object may be empty.
    engine::Handle<engine::GameObject> contentMap;
    engine::Handle<engine::ui::RectTransform> recContentMap;
    std::vector<float> listXPositionContent;  // one per world and one for the page after the last
    engine::Vec2 vectorContent;
    float distanceSwipe = 80;
    float timeSwipe = 0.4f;
    int32_t indexMapSelect = 0;
    int32_t curWorldMap = 0, curProgress = 0;
    engine::Vec2 initialPos;
    engine::Handle<engine::GameObject> buttonFight;
    engine::Handle<engine::ui::RectTransform> handFocus;
    const engine::Sprite* activeStart = nullptr;
    const engine::Sprite* notActiveStart = nullptr;
    engine::Handle<engine::ui::Text> textWorldMapComingSoon;
    engine::Handle<engine::GameObject> popUpComingSoon;
    engine::Handle<engine::GameObject> popupReward;
    std::vector<engine::Handle<engine::GameObject>> panelTypeReward;  // by TypeReward
    engine::Handle<engine::GameObject> reward1, reward2;
    std::vector<engine::Handle<engine::GameObject>> listUIReward;  // one marker per milestone
    engine::Handle<engine::ui::Slider> slider;
    engine::Handle<engine::Animation> animDialogue;
    engine::Handle<engine::ui::FigureImage> charDialogue;
    engine::Handle<engine::ui::Text> dialogueText;
    std::vector<std::string> listDataString;
    float timeWaitAnim = 0.5f;
    bool isSelectedBoss = false;
    std::vector<DataEnemies> listDataEnemies;
    std::vector<RewardStoryMode> listDataRewards;

    void Awake() override;   // StartAfter
    void Update() override;  // swipes

    void StartAfter();
    void ButtonSelectLevel(int32_t index);
    void ButtonStartStoryMode();
    void ButtonCloseStoryMode();
    void ClosePopupReward();
    void OnSwipeLeft();
    void OnSwipeRight();
    void StartDialogue(int32_t index, int32_t indexCharacter);
    void OutDialogue();
    engine::Routine TypeSentence(std::string sentence);
    void CloseComingSoon();

    // Whether the level of the page being shown can be chosen now.
    bool IsPlayable(int32_t world, int32_t index) const;
    // The computer level of a level: min(9, 2 w + b), b = 1 for levels 0-3, 2 for 4-8, 3 for 9.
    static int32_t AiLevelOf(int32_t world, int32_t index);
    // Whether a milestone waits to be paid by ClosePopupReward.
    bool RewardPending() const { return pendingReward_; }

private:
    void PadStoryRecord();
    void DrawWorlds();
    void ShowRewardTrack();
    void ScrollTo(int32_t page, bool animate);
    int32_t Stars(int32_t world, int32_t index) const;
    bool pendingReward_ = false;
    RewardStoryMode reward_;
    engine::RoutineId typing_;
};
