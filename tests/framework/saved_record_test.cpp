// The saved record's JSON form and its properties.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/platform/analytics.h"
#include "engine/store/json.h"
#include "framework/database.h"
#include "tests/framework/framework_fixture.h"

namespace {

using test::FrameworkTest;

// Checks how a player's record is written to JSON and read back, and what its setters book and
// send to analytics. Most tests build a Database directly, call its setters or the record reader
// and writer, and compare fields, JSON keys or the entries of the installed analytics log. The
// last two go through a started game instead, where the Manager fills, saves and reloads the
// record. The key list here is compared as a sequence, so it fixes the order of the written fields
// as well as their names.
const std::vector<std::string> kSavedKeys = {"_coin",
                                             "_gem",
                                             "idCharacter",
                                             "idCharacter2",
                                             "idWeapon",
                                             "idWeaponGameplay",
                                             "idWeapon2",
                                             "idWeaponGameplay2",
                                             "isFirstTut",
                                             "isFirstLogin7Day",
                                             "countPlayNoAds",
                                             "countShowRate",
                                             "countShowRateDay2",
                                             "countShowRateDay3",
                                             "idWing1",
                                             "idWing2",
                                             "idPet1",
                                             "idPet2",
                                             "isLikePageFB",
                                             "progressStory",
                                             "control",
                                             "weapons",
                                             "tempDictionary",
                                             "wings",
                                             "pets",
                                             "_levelStoryy",
                                             "_socialID",
                                             "_totalCoin",
                                             "_spendCoin",
                                             "_timePlay",
                                             "_timePlayLevel",
                                             "_adsCount"};

// Walks the object in its stored order, which OrderedJson keeps as written, so comparing the
// result with a list also checks the order.
std::vector<std::string> Keys(const engine::OrderedJson& j) {
    std::vector<std::string> out;
    for (auto it = j.begin(); it != j.end(); ++it) out.push_back(it.key());
    return out;
}

// What the analytics log received, as "name=value" lines.
std::vector<std::string> PropertiesSent() {
    std::vector<std::string> out;
    // Entries of other kinds are skipped, so a test sees the properties alone, in the order they
    // were sent.
    for (const auto& e : engine::LocalAnalytics::Installed()->entries())
        if (e.kind == engine::AnalyticsEntry::Kind::UserProperty) out.push_back(e.name + "=" + e.value);
    return out;
}

class SavedRecordTest : public FrameworkTest {};

TEST_F(SavedRecordTest, WritesEveryFieldInDeclarationOrderAndNeverTheDictionary) {
    Database db("char_venom", 2, 3, 500, 7);
    // The same character goes into both the dictionary and its list form, so the checks below can
    // tell which of the two was written.
    db.characters.Add("char_venom", CharacterDB("char_venom", true));
    db.tempDictionary.emplace_back("char_venom", CharacterDB("char_venom", true));
    db.weapons.emplace_back(true);
    const auto j = engine::OrderedJson::parse(engine::WriteRecord(db));
    // One comparison catches a missing key, an extra key and a changed order.
    EXPECT_EQ(Keys(j), kSavedKeys);
    EXPECT_FALSE(j.contains("characters"));
    EXPECT_EQ(j["control"], 1);  // TwoHand, as its number
    EXPECT_EQ(j["_totalCoin"], 500);
    EXPECT_EQ(j["_socialID"], "");
    // The nested objects have a fixed key order too. The list entry is a key and value pair, which
    // is how a dictionary entry is kept in the file.
    EXPECT_EQ(Keys(j["weapons"][0]), (std::vector<std::string>{"id", "countVideo", "isUnlock"}));
    EXPECT_EQ(Keys(j["tempDictionary"][0]), (std::vector<std::string>{"key", "value"}));
}

// Constructing with 500 coins must count them as earned, giving a total of 500 and a spend of 0,
// without sending the properties that SetCoin would send.
TEST_F(SavedRecordTest, NewRecordSendsNoPropertyAndStartsItsTotalsFromTheStartingCoins) {
    Database db("char_default", 0, 1, 500, 10);
    EXPECT_TRUE(PropertiesSent().empty());
    EXPECT_EQ(db.Coin(), 500);
    EXPECT_EQ(db.TotalCoin(), 500);
    EXPECT_EQ(db.SpendCoin(), 0);
    EXPECT_EQ(db.control, ControllVersion::TwoHand);
    EXPECT_TRUE(db.idCharacter2.empty());
    EXPECT_TRUE(db.tempDictionary.empty());
}

TEST_F(SavedRecordTest, MissingKeysReadAsZeroValues) {
    // The reader fills a default-built record, so a key absent from the text must end as zero,
    // false or empty.
    Database db;
    std::string error;
    // A record from before wings and pets existed, with a few scalars missing too.
    ASSERT_TRUE(
        engine::ParseRecord(R"({"_coin": 120, "idCharacter": "char_venom", "weapons": [{"isUnlock": true}],
                                        "tempDictionary": [{"key": "char_venom", "value": {"id": "char_venom",
                                        "countVideo": 2, "isUnlock": true}}], "unknownKey": [1, 2]})",
                            db, &error))
        << error;
    // The keys that are present must be read even though others are missing, and unknownKey must
    // not make the parse fail.
    EXPECT_EQ(db.Coin(), 120);
    EXPECT_EQ(db.Gem(), 0);
    EXPECT_EQ(db.idCharacter, "char_venom");
    EXPECT_TRUE(db.idCharacter2.empty());
    EXPECT_FALSE(db.isFirstTut);
    EXPECT_EQ(db.control, ControllVersion::OneHand);  // the zero value, not a new record's TwoHand
    EXPECT_TRUE(db.wings.empty());
    EXPECT_TRUE(db.pets.empty());
    ASSERT_EQ(db.weapons.size(), 1u);
    EXPECT_TRUE(db.weapons[0].isUnlock);
    // Missing keys inside a list entry follow the same rule: the weapon's unlock flag is read and
    // its id stays empty.
    EXPECT_TRUE(db.weapons[0].id.empty());
    ASSERT_EQ(db.tempDictionary.size(), 1u);
    EXPECT_EQ(db.tempDictionary[0].value.countVideo, 2);
    EXPECT_TRUE(db.characters.empty());  // the dictionary is rebuilt by the manager, not by the reader
}

// SetCoin compares the new amount with the old one. A rise adds the difference to the total; a
// fall or no change adds it to the spend. Either way it sends the current amount first and then
// the one sum it booked.
TEST_F(SavedRecordTest, CoinChangesAreBookedIntoTotalOrSpend) {
    struct Case {
        int from, to;
        int totalAfter, spendAfter;
        std::vector<std::string> sent;
    };
    // With the total at 1000 and the spend at 0, going from 500 to 200 books a spend of 300. Going
    // from 200 to 500 raises the total to 1300 and leaves the spend alone.
    const Case cases[] = {
        {500, 200, 1000, 300, {"current_coin=200", "spend_coin=300"}},
        {200, 500, 1300, 0, {"current_coin=500", "total_coin=1300"}},
        {500, 500, 1000, 0, {"current_coin=500", "spend_coin=0"}},  // no change still books a spend of 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        Database db("c", 0, 1, 0, 0);
        // The fields are written directly, because going through SetCoin would book and send a
        // change of its own before the one under test.
        db._coin = c.from;
        db._totalCoin = 1000;
        // Empties the log so that the comparison below sees only what this case sends.
        Analytics().Clear();
        db.SetCoin(c.to);
        EXPECT_EQ(db.Coin(), c.to);
        EXPECT_EQ(db.TotalCoin(), c.totalAfter);
        EXPECT_EQ(db.SpendCoin(), c.spendAfter);
        EXPECT_EQ(PropertiesSent(), c.sent);
    }
}

// The two sums are independent and only grow here: the fall from 500 to 200 gives a spend of 300,
// and the climb back adds 300 to the starting total of 500, giving 800. The earlier spend is not
// taken back.
TEST_F(SavedRecordTest, LoweringThenRaisingCoinsBooksBothWays) {
    Database db("c", 0, 1, 500, 0);
    db.SetCoin(200);
    EXPECT_EQ(db.SpendCoin(), 300);
    db.SetCoin(500);
    EXPECT_EQ(db.TotalCoin(), 800);
    EXPECT_EQ(db.SpendCoin(), 300);
}

TEST_F(SavedRecordTest, CoinBookingOfExtremeSavedValuesSaturatesInsteadOfOverflowing) {
    Database db("c", 0, 1, 0, 0);
    db._coin = INT_MIN;
    db._totalCoin = INT_MAX - 5;
    // The rise from INT_MIN to INT_MAX is 4294967295, which does not fit in an int, so the
    // difference itself must be computed in a wider type before the total is capped.
    db.SetCoin(INT_MAX);
    EXPECT_EQ(db.TotalCoin(), INT_MAX);
    db._spendCoin = INT_MAX - 1;
    // The same distance downwards, now booked as spend, which starts one below the cap.
    db.SetCoin(INT_MIN);
    EXPECT_EQ(db.SpendCoin(), INT_MAX);
}

TEST_F(SavedRecordTest, GrantsAndChargesStayInRangeInsteadOfWrapping) {
    Database db("c", 0, 1, 0, 0);
    db._coin = INT_MAX - 10;
    db._gem = INT_MAX - 1;
    // INT_MAX - 10 plus 650 would pass the limit by 640, so the amount stops at INT_MAX.
    db.AddCoin(650);
    db.AddGem(3);
    EXPECT_EQ(db.Coin(), INT_MAX);
    EXPECT_EQ(db.Gem(), INT_MAX);
    // The excess cut off above is forgotten: the charge of 300 counts from INT_MAX.
    db.AddCoin(-300);
    EXPECT_EQ(db.Coin(), INT_MAX - 300);
    // The lower end holds as well: INT_MIN + 2 minus 5 stops at INT_MIN.
    db._gem = INT_MIN + 2;
    db.AddGem(-5);
    EXPECT_EQ(db.Gem(), INT_MIN);
}

// The expected list follows the order of the calls. SetLevelStory comes last, so a property sent
// by it would show up as an extra entry, while the getter proves that the value was still stored.
TEST_F(SavedRecordTest, EveryPropertySendsItsOwnNameAndOnlyLevelStorySendsNothing) {
    Database db("c", 0, 1, 0, 0);
    db.SetGem(4);
    db.SetTimePlay(90);
    db.SetTimePlayLevel(30);
    db.SetAdsCount(2);
    db.SetSocialID("fb-77");
    db.SetLevelStory(9);
    EXPECT_EQ(PropertiesSent(),
              (std::vector<std::string>{"current_gem=4", "time_play=90", "time_play_level=30", "ads_count=2",
                                        "social_id=fb-77"}));
    EXPECT_EQ(db.LevelStory(), 9);
}

TEST_F(SavedRecordTest, PropertiesReachTheAnalyticsLogFileAsJsonLines) {
    Database db("c", 0, 1, 0, 0);
    db.SetGem(12);
    const auto text = test::ReadFileText(dir_ / "analytics.log");
    ASSERT_FALSE(text.empty());
    // The log holds one JSON object per line, so only the text up to the first newline is parsed.
    // Building the record sends nothing, which makes the gem change the first line.
    const auto line = engine::OrderedJson::parse(text.substr(0, text.find('\n')));
    EXPECT_EQ(line["user_property"], "current_gem");
    // The value is logged as a string, even for a number.
    EXPECT_EQ(line["value"], "12");
}

TEST_F(SavedRecordTest, CharacterUnlocksSurviveASaveAndReadThroughTheirMirrorAlone) {
    Manager& m = StartGame();
    // The change is made in the dictionary alone. SaveData has to copy it into the list form
    // before writing, or it would be lost.
    Manager::database->characters.Find("char_venom")->isUnlock = true;
    Manager::database->characters.Find("char_venom")->countVideo = 2;
    m.SaveData();
    EXPECT_FALSE(SavedJson().contains("characters"));
    // Ends the first game, so the second one has to rebuild its dictionary from the stored record.
    QuitGame();

    StartGame();
    // Looked up anew, since the pointers of the first game don't belong to this one.
    const CharacterDB* venom = Manager::database->characters.Find("char_venom");
    ASSERT_NE(venom, nullptr);
    EXPECT_TRUE(venom->isUnlock);
    EXPECT_EQ(venom->countVideo, 2);
}

TEST_F(SavedRecordTest, ANewRecordUnlocksExactlyTheFirstWeapons) {
    // The setting offers 40 weapons with the first 3 unlocked, so indexes 0 to 2 must be open and
    // 3 to 39 locked.
    StartGameWith(SmallSetting(5, 40, 3));
    // Stops the test on a wrong size, because the loop below indexes the list up to 39.
    ASSERT_EQ(Manager::database->weapons.size(), 40u);
    for (size_t i = 0; i < 40; ++i)
        EXPECT_EQ(Manager::database->weapons[i].isUnlock, i < 3) << "weapon " << i;
}

}  // namespace
