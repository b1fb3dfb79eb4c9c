#pragma once
// The game-wide manager: a component on the "Manager" object of the first scene that survives every scene
// load for the whole run. It owns the saved record (Manager::database), the story progress and the play
// statistics, the settings of its scene object, and the state of the current match that the duel and the
// screens read and write directly.
//
// Start-up (its first frame) builds a first-run record or reads and migrates the saved one; it saves on
// pause and on quit. Saved data is never lost: a stored text that cannot be read is kept aside under
// "<key>_corrupt_<n>" before a fresh record replaces it, and saved unlocks outlive shorter id lists.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "engine/store/json.h"
#include "framework/database.h"
#include "framework/game_parameter.h"
#include "framework/singleton.h"
#include "framework/sprite_atlas.h"

namespace engine::ui {
class RawImage;
}

class Manager final : public Singleton<Manager> {
public:
    static constexpr const char* kTypeName = "Manager";

    // Preference keys of the manager.
    static constexpr const char* kKeyFirstTime = "FirstTime2";        // int 1 once a record exists
    static constexpr const char* kKeyAddPet = "AddPet";               // int 1 once the record has its pets
    static constexpr const char* kKeyDataStory = "data_storymode";    // story progress (JSON)
    static constexpr const char* kKeyDataTracking = "data_tracking";  // play statistics (JSON)
    static constexpr const char* kKeyEndStory = "end_story";    // int 1 once the last story level is won
    static constexpr const char* kAvatarFile = "avatarfb.png";  // social avatar in the data folder
    static constexpr const char* kGamePlayScene = "GamePlay";

    // Values set on the scene object; the first scene reads them from assets/manager_settings.json.
    // Id lists may only grow at their end: saved unlocks and statistics are matched by list position.
    struct Setting {
        std::string idCharacterDefault = "char_default";  // the character a new record starts with (unlocked)
        int32_t idWeaponDefault = 0;                      // a new record's weapon card (0-based)
        int32_t idWeaponGameplayDefault = 1;          // a new record's duel weapon id (card + 1; 0 = random)
        int32_t coinDefault = 0;                      // starting coins
        int32_t gemDefault = 0;                       // starting gems
        int32_t totalWeapon = 40;                     // weapon entries of a new record
        int32_t totalFirstUnlockWeapon = 1;           // how many of them start unlocked (the first ones)
        int32_t totalEnemyStory = 10;                 // levels per story world map
        int32_t totalWorldMapStory = 1;               // story world maps
        std::vector<std::string> listIdCharacter;     // character ids in panel order
        std::vector<std::string> listIdWeapon;        // one name per weapon, by 0-based index
        std::vector<std::string> listIdWing;          // one name per wing, by wing number - 1
        std::vector<std::string> listIdPet;           // one name per pet, by pet number - 1
        std::vector<std::string> listIdAnimationPet;  // the pet's animation name, parallel to listIdPet
        std::vector<int32_t> listBloodCharacter;      // kept for the scene format; nothing reads it
    };

    // Story progress: stars per level of every world map and the frontier (the next level to beat).
    struct DataWorldMap {
        std::vector<int32_t> level;  // stars of each level, 0 to 3
    };
    struct DataStory {
        std::vector<DataWorldMap> worldMap;
        int32_t curWorldMap = 0;     // world map of the frontier, from 0
        int32_t curProgress = 0;     // level of the frontier within its map
        int32_t progressReward = 0;  // story wins counted toward the reward track
        int32_t curIndexReward = 0;  // next entry of the reward track
    };
    struct DataLevel {
        int32_t star = 0;  // declared for the format; nothing uses it
    };
    // Play statistics.
    struct DataTracking {
        int32_t maxRound = 0;             // best survival round reached
        int32_t totalSurvival = 0;        // survival runs finished
        int32_t total = 0;                // quick matches finished
        int32_t totalWin = 0;             // quick matches won
        std::vector<int32_t> characters;  // matches per character, by position in listIdCharacter
        std::vector<int32_t> weapon;      // matches per weapon, by 0-based weapon index
    };

    // The saved record; null until start-up has run.
    static inline std::unique_ptr<Database> database;

    DataTracking dataTracking;
    DataStory dataStory;
    Setting setting;
    SpriteAtlas characterAtlas;  // portraits named by character id
    SpriteAtlas weaponAtlas;     // icons "_1".."_N" (weapon index + 1)
    SpriteAtlas wingAtlas;       // icons "wing" + number
    SpriteAtlas petAtlas;        // icons "pet" + number

    // The current match (not saved).
    GameMode gameMode = GameMode::Story;
    GameState gameState = GameState::CountDown;
    bool isRandomWeapon = false;
    int32_t totalCurCoinReward = 0;  // coins won so far in this match
    std::string idCurEnemyStory;     // the computer opponent's character id
    int32_t curBo = 0;               // rounds played
    int32_t playerBo = 0;            // rounds won by player one
    int32_t enemyBo = 0;             // rounds won by the enemy or player two
    bool isShowStoryPopup = false;
    int32_t scoreSurvival = 0;
    float lastTimePlayBo3 = 0;
    float factorHealthStory = 1;     // story difficulty factor
    int32_t indexMapSelected = 0;    // story world map being played
    int32_t indexLevelSelected = 0;  // story level being played
    float cacheHpEnemyRevival = 0;   // the enemy's health kept over a story revival
    bool isRevivalStoryOnce = false;
    int32_t cacheMapRevivalStoryOnce = 0;
    bool isCacheMap = false;
    std::string idTempCharacter;  // character being tried
    int32_t idTempWeapon = 0;     // duel weapon id being tried
    bool isTryCharacer = false;
    bool isTryCharacer1 = false;  // the character try is for player one
    bool isTryWeapon = false;
    bool isTryPlayer1 = false;  // the weapon try is for player one
    int32_t cacheWeaponOnline = 0;
    bool cacheWingOnline = false;
    int32_t cachePetOnline = 0;
    float lastTimePlay = 0;       // GameClock() at the last booking of TimePlay
    float lastTimePlayLevel = 0;  // GameClock() at the last booking of TimePlayLevel (and at duel start)
    float scaleScreen = 0;
    int32_t idMap = 0;
    bool isIos = false;

    // The clock that play time is booked against: seconds since the run started, unscaled, so a paused
    // duel (time scale 0) or a slow motion still counts as time played.
    static float GameClock();

    // Lifecycle.
    void Awake() override;
    void Start() override;  // start-up
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // Writes the whole record under Constant::DATABASE; nothing happens before start-up.
    void SaveData();
    // Reads and migrates the saved record (start-up only).
    void ReadData();

    // The dictionary entry of setting.listIdCharacter[index]; nullptr for an index outside the list.
    CharacterDB* GetCharacterByIndex(int32_t index);
    // The record's locked weapon entries (the record's own objects), in index order.
    std::vector<CharacterDB*> GetListWeaponNotUnlock();

    // Atlas sprites; nullptr when the atlas has no such sprite.
    const engine::Sprite* GetAvatarSprite(const std::string& id) const;
    const engine::Sprite* GetAvatarWeapon(int32_t index) const;  // "_" + (index + 1)
    const engine::Sprite* GetAvatarWing(int32_t index) const;    // "wing" + index
    const engine::Sprite* GetAvatarPet(int32_t index) const;     // "pet" + index

    // Decodes the data folder's avatar file into a new texture for `rawImage`. A missing or unreadable
    // file is logged and leaves the image empty (false); the caller goes on either way.
    bool SetAvatarLocal(engine::ui::RawImage* rawImage);

    // A short toast: how the game tells the player of a refusal.
    static void ShowMessage(const std::string& msg);
    static const std::string& LastMessage();
    // Synchronous, no request: noInternet (or the toast "No internet connection!" when it is empty) when
    // there is no network, else hasConnected.
    static void CheckInternet(const std::function<void()>& hasConnected,
                              const std::function<void()>& noInternet = {});
    // "hh:mm:ss" with at least two digits of hours; a negative count reads as 0.
    static std::string ConvertTimeToString(int32_t seconds);

    // Story progress and play statistics.
    void ReadDataStory();
    void ReadDataTracking();
    void SaveDataStory();
    void WinStory();
    int32_t GetIndexStoryMode() const;         // flat index of the frontier level
    int32_t GetCurrentIndexStoryMode() const;  // flat index of the level being played
    void SaveDataTrackingOnline(const std::string& idCharacter, int32_t idWeapon, bool isWin);
    void SaveDataTrackingSurvival(const std::string& idCharacter, int32_t idWeapon, int32_t maxRound);
    // Index of the largest entry, ties to the last; 0 for an empty list.
    static int32_t GetIndexMaxOfList(const std::vector<int32_t>& list);

    // A new record as the first run builds it from `setting`.
    std::unique_ptr<Database> NewRecord() const;

    // Best-of-three round flow (manager_round.cpp).
    // The duel's round end, reported once per round (a second report finds the round over already).
    void EndStoryMode(bool isPlayerWin);
    // Counts a round and moves the match on: next round, the tutorial's way back, or the end of the match.
    void ActionWhenEndRound(bool isPlayerWin);
    // Waits `timeWait` seconds, then loads `sceneName` if the round's duel scene is still the open one.
    engine::Routine LoadScene(std::string sceneName, float timeWait);
    // The delayed call "LoadMenu": ends a weapon try and goes back to "Menu1".
    void LoadMenu();
    // A new best-of-three: every counter and the revival state back to zero.
    void ResetStory();
    int32_t GetScoreStory() const { return playerBo - enemyBo; }
    // The best of three has a winner; the scene only shows the end of it now.
    bool MatchDecided() const { return playerBo >= 2 || enemyBo >= 2; }
    // The quick-match opponent: a character of the panel list at random.
    void RandomIdEnemy();
    // The end of a match: 2 s, the camera turns to the winner, 1.5 s, the end screen.
    engine::Routine ShowPopUpWinAfter();

private:
    // The duel scene a waiting round-flow step belongs to: it acts only while that very scene is open, so
    // a player who went home and started another match meanwhile is not pulled out of it.
    struct SceneToken {
        std::string name;
        engine::Handle<engine::GameObject> anchor;  // an object of that scene; null once it is unloaded
        bool StillOpen() const;
    };
    static SceneToken CurrentSceneToken();
    SceneToken menuToken_;  // the scene of the pending "LoadMenu"
    void StartWithNewRecord();
    void MigrateRecord();
    void GuardRecordIndexes();
    void RebuildTempDictionary();
    void BookPlayTime();
    void SaveDataTracking();
    void CountTrackedMatch(const std::string& idCharacter, int32_t idWeapon);
    std::string TopCharacterId() const;

    Database* startedRecord_ = nullptr;  // the record this manager's start-up made live
};

VL_JSON_FIELDS(Manager::Setting, idCharacterDefault, idWeaponDefault, idWeaponGameplayDefault, coinDefault,
               gemDefault, totalWeapon, totalFirstUnlockWeapon, totalEnemyStory, totalWorldMapStory,
               listIdCharacter, listIdWeapon, listIdWing, listIdPet, listIdAnimationPet, listBloodCharacter)
VL_JSON_FIELDS(Manager::DataWorldMap, level)
VL_JSON_FIELDS(Manager::DataStory, worldMap, curWorldMap, curProgress, progressReward, curIndexReward)
VL_JSON_FIELDS(Manager::DataLevel, star)
VL_JSON_FIELDS(Manager::DataTracking, maxRound, totalSurvival, total, totalWin, characters, weapon)

// Reads the manager's settings from the asset at `relPath` (under assets/) into `out`; a key the asset lacks
// keeps its built-in default. A missing or unreadable asset is logged and leaves `out` as it was (false).
bool LoadManagerSetting(Manager::Setting& out, const std::string& relPath = "manager_settings.json");
// Repairs what would break saved data (duplicate or missing character ids, counts out of range), logging
// each repair, and warns of harmless mismatches; returns one line per repair made. The first scene's
// builder runs it on whatever settings it is given.
std::vector<std::string> ValidateManagerSetting(Manager::Setting& setting);

// Stores `text` under "<key>_corrupt_<n>" (the first free n from 1) and logs why; returns the key used.
std::string KeepAsideUnreadable(const std::string& key, const std::string& text, const std::string& reason);
