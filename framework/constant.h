/*
 * Gives the rest of the program compile-time names for texts that have to match something outside
 * it character for character. Neither struct holds state or needs an object: members are read as
 * Constant::NAME and, being static constexpr, are implicitly inline and need no definition in a
 * .cpp file. The texts are plain C pointers, so == between two of them compares addresses; compare
 * contents through std::string or strcmp.
 */
#pragma once
// Fixed texts shared by every subsystem: the version, the saved-record key, the toast texts, the advert
// placement names, the analytics user-property names and a few preference keys. The odd spellings are
// external names (placements and keys already in use): keep them exactly.

struct Constant {
    static constexpr const char* VERSION = "1.1.6";
    // With another text here, loading would look under a new key and leave the records players
    // already have unread under the old one.
    static constexpr const char* DATABASE = "vorlane";  // preference key of the saved record

    // The English wording of the toasts. Manager::ShowMessage callers show them in the player's language
    // through the string tables' "noti_*" keys, whose English texts are these.
    static constexpr const char* NOTI_NOT_ENOUGH_COIN = "Not enough coins!";
    // Editing a text here does not change a toast taken from the string tables; the English entry
    // of the matching key has to change with it.
    static constexpr const char* NOTI_NOT_ENOUGH_GEM = "Not enough gems!";
    static constexpr const char* NOTI_NO_INTERNET = "No internet connection!";
    static constexpr const char* NOTI_COMMING_SOON = "Coming Soon!";
    static constexpr const char* NOTI_NETWORK_ERROR = "Network Error!";

    // Interstitial placements.
    static constexpr const char* FORCEADS_END_ROUND = "fa_end_round";
    // These four cover the GameMode values but not in their numeric order: quick mode is listed
    // before survival, while Survival is 1 and QuickPlay is 2. Pick one by name, not by offset.
    static constexpr const char* FORCEADS_STORY_MODE = "fa_story_mode";
    static constexpr const char* FORCEADS_QUICK_MODE = "fa_quick_mode";
    static constexpr const char* FORCEADS_SURVIVAL_MODE = "fa_survival_mode";
    static constexpr const char* FORCEADS_2PLAYER_MODE = "fa_2player_mode";
    static constexpr const char* FORCEADS_PAUSE_GAME = "fa_pause_game";
    static constexpr const char* FORCEADS_OPEN_CLOSE_POPUP = "fa_pop_up";
    static constexpr const char* FORCEADS_SELECT_CHARACTER_WEAPON = "fa_select_character_weapon";
    static constexpr const char* FORCEADS_OPEN_GAME = "fa_open_game";
    static constexpr const char* FORCEADS_OPEN_SLOTMACHINE = "fa_open_slotmachine";
    static constexpr const char* FORCEADS_ITEMS_SURVIVAL = "fa_item_survival";
    // A different placement from "fa_end_round", although the two texts nearly match.
    static constexpr const char* FORCEADS_NEXTROUND_SURVIVAL = "fa_endround_survival";

    // Rewarded-video placements.
    static constexpr const char* REWARDADS_X2_STORY_MODE = "ra_x2coin_story_mode";
    static constexpr const char* REWARDADS_X2_QUICK_MODE = "ra_x2coin_quick_mode";
    static constexpr const char* REWARDADS_X2_SURVIVAL_MODE = "ra_x2coin_survival_mode";
    static constexpr const char* REWARDADS_X2_2PLAYER_MODE = "ra_x2coin_2player_mode";
    static constexpr const char* REWARDADS_TRY_CHARACER = "ra_try_character";
    static constexpr const char* REWARDADS_TRY_WEAPON = "ra_try_weapon";
    static constexpr const char* REWARDADS_UNLOCK_WEAPON = "ra_unlock_weapon";
    static constexpr const char* REWARDADS_UNLOCK_CHARACTER = "ra_unlock_character";
    // Identifier and text differ here, chess against chest. Renaming the identifier leaves the
    // placement as it is; editing the text names another one.
    static constexpr const char* REWARDADS_OPEN_FREE_CHESS = "ra_open_free_chest";
    static constexpr const char* REWARDADS_REOPEN_FREE_CHESS = "ra_reopen_free_chest";
    static constexpr const char* REWARDADS_OPEN_X3_REWARDLOGIN = "ra_open_x3_rewardlogin";
    static constexpr const char* REWARDADS_REVIVAL_SRUVIVAL_MODE = "ra_revival_survival_mode";
    static constexpr const char* REWARDADS_REVIVAL_STORY_MODE = "ra_revival_story_mode";
    static constexpr const char* REWARDADS_TRY_CHARACTER_WEAPON_INGAME = "ra_try_character_weapon_ingame";
    static constexpr const char* REWARDADS_FREE_COIN_MENU = "ra_free_coin_menu";
    static constexpr const char* REWARDADS_HEALING_SURVIVAL = "ra_headling_survival";
    static constexpr const char* REWARDADS_FREEWEAPON_SHOP = "ra_freeweapon_shop";
    static constexpr const char* REWARDADS_UNLOCK_WING = "ra_unlock_wing";
    static constexpr const char* REWARDADS_UNLOCK_PET = "ra_unlock_pet";

    // Analytics user properties.
    static constexpr const char* USER_PROPERTY_LEVEL = "level";
    static constexpr const char* USER_PROPERTY_SOCIAL_ID = "social_id";
    // Database::SetCoin sends this one first, then "total_coin" after a rise or "spend_coin"
    // otherwise, so one call reports two properties.
    static constexpr const char* USER_PROPERTY_CURRENT_COIN = "current_coin";
    static constexpr const char* USER_PROPERTY_TOTAL_COIN = "total_coin";
    static constexpr const char* USER_PROPERTY_SPEND_COIN = "spend_coin";
    static constexpr const char* USER_PROPERTY_TIME_PLAY = "time_play";
    static constexpr const char* USER_PROPERTY_TIME_PLAY_LEVEL = "time_play_level";
    static constexpr const char* USER_PROPERTY_CURRENT_GEM = "current_gem";
    // Reports the saved record's count of rewarded videos started; paid ones are counted apart,
    // under GameParameter::CountRewardAds.
    static constexpr const char* USER_PROPERTY_ADS_COUNT = "ads_count";

    // Free chest.
    static constexpr const char* CHEST_FREE_TIME_COUNTDOWN = "chest_free_timecd";
    // 180 minutes are 3 hours, or 10800 seconds, so code that counts in seconds has to multiply by
    // 60 first.
    static constexpr float CHEST_FREE_TIME_RECEIVE_MINUTE = 180;  // minutes between free chests
    static constexpr const char* CHEST_FREE_TIME_RECEIVE_REMAIN = "chest_free_timeremain";
};

// One letter apart from Constant but unrelated to it. The two share no member name, so picking the
// wrong struct fails to compile instead of yielding another text.
struct Constants {
    static constexpr const char* HANDLE_TRIGGER = "HandleTrigger";
    static constexpr const char* PLAYER = "Player";
    static constexpr const char* ZOMBIE_IDLE = "Idle";
    static constexpr const char* ZOMBIE_WALK = "Walk";
    static constexpr const char* ZOMBIE_ATTACK = "Attack";
    static constexpr const char* ZOMBIE_FOLLOW = "Follow";
    static constexpr const char* ZOMBIE_DEAD = "Dead";
    // Preference keys of the seven-day login gift.
    static constexpr const char* LOGIN7DAY_COUNT = "count_login";
    // The login keys are preference entries outside the JSON record, whose isFirstLogin7Day is a
    // field of its own; replacing the record leaves them as they were.
    static constexpr const char* LOGIN7DAY_LAST_DAY_PLAY = "last_day_play";
    static constexpr const char* LOGIN7DAY_CLAIMED = "login_7_claimed";
    static constexpr const char* EFFECT_BLOOD = "effect_blood";
};
