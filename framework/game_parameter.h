#pragma once
// The shared enumerations and the static game parameters. The enumeration numbers are written into saved
// data and compared in code: never renumber them.

enum class GameMode : int { Story = 0, Survival = 1, QuickPlay = 2, TwoPlayer = 3 };

enum class GameState : int { CountDown = 0, Playing = 1, Pause = 2, EndGame = 3 };

// Saved as the record's `control`.
enum class ControllVersion : int { OneHand = 0, TwoHand = 1 };

enum class MenuVersion : int { Menu1 = 0, Menu2 = 1 };

// The screen the back key acts on. There is no 8.
enum class CurrentPopup : int {
    Menu = 0,
    MenuInfo = 1,
    MenuSetting = 2,
    MenuShop = 3,
    MenuStoryMode = 4,
    MenuSurvivalMode = 5,
    MenuSlotMachine = 6,
    MenuStartReward = 7,
    Menu2PlayerMode = 9,
    MenuPopup7Day = 10,
    MenuRanking = 11,
    Ingame = 12,
    IngamePause = 13,
    IngameWinLose = 14,
    SurvivalRevival = 15,
    IngameRating = 16,
    IngameRateGift = 17,
};

// Popup entrance and exit styles.
enum class TypePopup : int {
    Scale = 0,
    LeftToRight = 1,
    RightToLeft = 2,
    UpToDown = 3,
    DownToUp = 4,
    LeftToRightDefault = 5,
    RightToLeftDefault = 6,
    UpToDownDefault = 7,
    DownToUpDefault = 8,
};

enum class TypeSoundClick : int { Button = 0, Back = 1, ButtonWeapon = 2, ButtonCharacter = 3 };

enum class TypeSoundBG : int { Menu = 0, Gameplay = 1, SlotMachine = 2 };

// Static settings shared by every subsystem. Only `controllVersion` and `epControll2Player` change at run
// time; `controllVersion` starts as TwoHand and is overwritten from the saved record at start-up.
struct GameParameter {
    static inline ControllVersion controllVersion = ControllVersion::TwoHand;
    // True while a two-player match has switched a TwoHand player to OneHand; the menu restores TwoHand.
    static inline bool epControll2Player = false;

    static constexpr float timeSkillCooldown = 200;            // length of a skill cooldown
    static constexpr float coefficientEnemyStoryMode = 0.67f;  // factor on damage the story opponent takes

    // Preference keys.
    static constexpr const char* MusicMute = "MusicMute";               // int 1: music and clicks muted
    static constexpr const char* ControllVersion2 = "ControllVersion";  // unused, kept for the format
    static constexpr const char* HighScore_Survival = "HighScore";      // best survival score
    static constexpr const char* KeyStar = "StarRate";                  // stars given in the rating prompt
    static constexpr const char* FirstShowRate = "FirstRate";           // rating prompt step
    static constexpr const char* FirstSlotMachine = "FirstSlotMachine";
    static constexpr const char* showRateSlotMachine = "ShowRateSlotMachine";
    static constexpr const char* countAdsUnlockWeapon = "countAdsUnlockWeapon";  // unused
    static constexpr const char* CountClickAds = "count_clickads";               // interstitials clicked
    static constexpr const char* CountRewardAds = "count_rewardads";             // rewarded videos paid
};
