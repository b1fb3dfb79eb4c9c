#pragma once
// The saved record of a player's progress and settings, stored as one JSON text under the preference key
// "vorlane" (Constant::DATABASE). Keys are written in field declaration order; a key the text lacks reads
// as its field's zero value, which is why every field below starts at zero and only the five-value
// constructor (a new record) sets the control version and the starting totals.
//
// The one live record is Manager::database. Setters of the currency, total and play-time properties send an
// analytics user property; none of them saves: callers change fields and then call Manager::SaveData.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/store/json.h"
#include "framework/game_parameter.h"
#include "framework/ordered_dictionary.h"

// The unlock record of one item. `id` is set for characters only; weapons, wings and pets are identified
// by their list position and keep it empty (the saved text then holds "").
struct CharacterDB {
    std::string id;
    int32_t countVideo = 0;  // rewarded videos watched toward unlocking this item
    bool isUnlock = false;

    CharacterDB() = default;
    CharacterDB(std::string id_, bool isUnlock_) : id(std::move(id_)), isUnlock(isUnlock_) {}
    explicit CharacterDB(bool isUnlock_) : isUnlock(isUnlock_) {}
};
VL_JSON_FIELDS(CharacterDB, id, countVideo, isUnlock)

// The saved form of one entry of the character dictionary.
struct DictionaryCustom {
    std::string key;  // the character id
    CharacterDB value;

    DictionaryCustom() = default;
    DictionaryCustom(std::string key_, CharacterDB value_) : key(std::move(key_)), value(std::move(value_)) {}
};
VL_JSON_FIELDS(DictionaryCustom, key, value)

class Database {
public:
    // A record read from text starts here: every field zero, false or empty.
    Database() = default;
    // A new record: the five values as given (no user property is sent), TwoHand control, the coin total
    // starting at the starting coins, empty lists.
    Database(std::string idChar, int32_t idWeapon, int32_t idWeaponGameplay, int32_t coin, int32_t gem);

    // Fields in saved order.
    int32_t _coin = 0;
    int32_t _gem = 0;
    std::string idCharacter;       // player one's character id, such as "char_venom"
    std::string idCharacter2;      // player two's character id; empty when absent
    int32_t idWeapon = 0;          // 0-based index of player one's weapon card
    int32_t idWeaponGameplay = 0;  // duel weapon id of player one: idWeapon + 1, or 0 for a random one
    int32_t idWeapon2 = 0;
    int32_t idWeaponGameplay2 = 0;
    bool isFirstTut = false;  // the first-run tutorial is finished
    bool isFirstLogin7Day = false;
    int32_t countPlayNoAds = 0;  // duel rounds started outside survival
    int32_t countShowRate = 0;
    int32_t countShowRateDay2 = 0;
    int32_t countShowRateDay3 = 0;
    int32_t idWing1 = 0;  // wing number: 0 none, k the entry wings[k - 1]
    int32_t idWing2 = 0;
    int32_t idPet1 = 0;  // pet number: 0 none, k the entry pets[k - 1]
    int32_t idPet2 = 0;
    bool isLikePageFB = false;
    int32_t progressStory = 0;                           // kept for the format; nothing uses it
    ControllVersion control = ControllVersion::OneHand;  // the control version at the last save
    std::vector<CharacterDB> weapons;                    // position = 0-based weapon index
    OrderedDictionary<CharacterDB> characters;           // never saved: tempDictionary is its saved form
    std::vector<DictionaryCustom> tempDictionary;        // rebuilt from `characters` at every save
    std::vector<CharacterDB> wings;                      // position = wing number - 1
    std::vector<CharacterDB> pets;                       // position = pet number - 1
    int32_t _levelStoryy = 0;
    std::string _socialID;
    int32_t _totalCoin = 0;      // coins ever gained
    int32_t _spendCoin = 0;      // coins ever spent
    int32_t _timePlay = 0;       // seconds of play in total
    int32_t _timePlayLevel = 0;  // seconds spent in the duel scene
    int32_t _adsCount = 0;       // rewarded videos started

    // Properties.
    int32_t Coin() const { return _coin; }
    // Books the change: a rise into TotalCoin, a fall (or no change) into SpendCoin.
    void SetCoin(int32_t value);
    int32_t TotalCoin() const { return _totalCoin; }
    void SetTotalCoin(int32_t value);
    int32_t SpendCoin() const { return _spendCoin; }
    void SetSpendCoin(int32_t value);
    int32_t Gem() const { return _gem; }
    void SetGem(int32_t value);
    // Grants and charges: the balance moves by `amount`, held within the 32-bit range rather than wrapping
    // (a huge reward or a long-hoarded balance must never turn into a debt).
    void AddCoin(int64_t amount);
    void AddGem(int64_t amount);
    int32_t LevelStory() const { return _levelStoryy; }
    void SetLevelStory(int32_t value) { _levelStoryy = value; }
    const std::string& SocialID() const { return _socialID; }
    void SetSocialID(const std::string& value);
    int32_t TimePlay() const { return _timePlay; }
    void SetTimePlay(int32_t value);
    int32_t TimePlayLevel() const { return _timePlayLevel; }
    void SetTimePlayLevel(int32_t value);
    int32_t AdsCount() const { return _adsCount; }
    void SetAdsCount(int32_t value);
};
VL_JSON_FIELDS(Database, _coin, _gem, idCharacter, idCharacter2, idWeapon, idWeaponGameplay, idWeapon2,
               idWeaponGameplay2, isFirstTut, isFirstLogin7Day, countPlayNoAds, countShowRate,
               countShowRateDay2, countShowRateDay3, idWing1, idWing2, idPet1, idPet2, isLikePageFB,
               progressStory, control, weapons, tempDictionary, wings, pets, _levelStoryy, _socialID,
               _totalCoin, _spendCoin, _timePlay, _timePlayLevel, _adsCount)
