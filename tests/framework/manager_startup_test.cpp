// The manager's start-up: the first run, reading and migrating a saved record, and records that cannot be
// read.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/application.h"
#include "framework/constant.h"
#include "tests/framework/framework_fixture.h"

namespace {

using engine::OrderedJson;
using test::FrameworkTest;

// A saved record as an older version wrote it: characters "c0".."c<n-1>" with the given ones unlocked,
// `weapons` weapon entries (the first `unlockedWeapons` unlocked), and wings and pets only when asked.
OrderedJson OldRecord(int characters, const std::vector<int>& unlocked, int weapons, int unlockedWeapons,
                      int wings = -1, int pets = -1) {
    OrderedJson j;
    // Coins 777 and gems 33 differ from the 500 and 10 of a first-run record, so a later check for
    // 777 shows that the saved record was read and not replaced.
    j["_coin"] = 777;
    j["_gem"] = 33;
    j["idCharacter"] = "c1";
    j["idWeapon"] = 1;
    j["idWeaponGameplay"] = 2;
    j["isFirstTut"] = true;
    j["control"] = 1;
    j["weapons"] = OrderedJson::array();
    // Unlocked weapons are the leading ones: with 3 of 40, entries 0, 1 and 2 are open and 3 to 39
    // are locked.
    for (int i = 0; i < weapons; ++i)
        j["weapons"].push_back({{"id", ""}, {"countVideo", 0}, {"isUnlock", i < unlockedWeapons}});
    j["tempDictionary"] = OrderedJson::array();
    // Each countVideo equals the character's own number, so c7 carries 7 and a test can see that a
    // value stayed with its key. A number in `unlocked` at or beyond `characters` has no effect.
    for (int i = 0; i < characters; ++i) {
        const std::string id = "c" + std::to_string(i);
        const bool open = std::find(unlocked.begin(), unlocked.end(), i) != unlocked.end();
        j["tempDictionary"].push_back(
            {{"key", id}, {"value", {{"id", id}, {"countVideo", i}, {"isUnlock", open}}}});
    }
    // The default of -1 leaves the key out altogether, while 0 would write an empty array. Any
    // positive count has entry 0 unlocked and the others locked.
    if (wings >= 0) {
        j["wings"] = OrderedJson::array();
        for (int i = 0; i < wings; ++i)
            j["wings"].push_back({{"id", ""}, {"countVideo", 0}, {"isUnlock", i == 0}});
    }
    if (pets >= 0) {
        j["pets"] = OrderedJson::array();
        for (int i = 0; i < pets; ++i)
            j["pets"].push_back({{"id", ""}, {"countVideo", 0}, {"isUnlock", i == 0}});
    }
    j["_totalCoin"] = 5000;
    j["_timePlay"] = 1234;
    return j;
}

// Tests of this fixture put the stored values in place first, then start the game, then look at
// two results: Manager::database for what is held in memory and SavedJson or SavedText for what
// was written back. The order matters, because a record stored after the start plays no part in
// it.
class ManagerStartupTest : public FrameworkTest {
protected:
    // Stores the record together with the first-time flag, as after an earlier run. Passing false
    // for `withAddPet` only skips writing the pet marker; it doesn't remove one already stored.
    void Save(const OrderedJson& record, bool withAddPet = true) {
        Prefs().SetString(Constant::DATABASE, record.dump());
        Prefs().SetInt(Manager::kKeyFirstTime, 1);
        if (withAddPet) Prefs().SetInt(Manager::kKeyAddPet, 1);
    }
    // Keys come out in the database's own iteration order, so comparing with a vector checks the
    // order and any duplicates as well as which keys exist. Call it only after start-up, when the
    // database has been built.
    static std::vector<std::string> CharacterKeys() {
        std::vector<std::string> out;
        for (const auto& [key, value] : Manager::database->characters) out.push_back(key);
        return out;
    }
};

TEST_F(ManagerStartupTest, FirstRunBuildsAndSavesTheRecordFromTheSettings) {
    // Nothing is stored beforehand. The settings ask for 5 characters, 40 weapons with 3 of them
    // open, and 6 wings and pets, which the counts below confirm.
    StartGameWith(SmallSetting(5, 40, 3, 6, 6));
    const OrderedJson saved = SavedJson();
    // A wrong size ends the test here, because the loop below indexes the first five entries.
    ASSERT_EQ(saved["tempDictionary"].size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(saved["tempDictionary"][i]["key"], "c" + std::to_string(i));
        EXPECT_EQ(saved["tempDictionary"][i]["value"]["id"], "c" + std::to_string(i));
        EXPECT_EQ(saved["tempDictionary"][i]["value"]["isUnlock"], i == 0);  // the default character only
    }
    ASSERT_EQ(saved["weapons"].size(), 40u);
    int unlocked = 0;
    for (const auto& w : saved["weapons"]) unlocked += w["isUnlock"].get<bool>() ? 1 : 0;
    EXPECT_EQ(unlocked, 3);
    ASSERT_EQ(saved["wings"].size(), 6u);
    ASSERT_EQ(saved["pets"].size(), 6u);
    for (const auto& p : saved["pets"]) EXPECT_FALSE(p["isUnlock"].get<bool>());
    EXPECT_EQ(saved["_coin"], 500);
    EXPECT_EQ(saved["_gem"], 10);
    EXPECT_EQ(saved["_totalCoin"], 500);
    EXPECT_EQ(saved["control"], 1);
    EXPECT_EQ(saved["idCharacter"], "c0");
    EXPECT_EQ(Prefs().GetInt(Manager::kKeyFirstTime), 1);
    EXPECT_EQ(Prefs().GetInt(Manager::kKeyAddPet), 1);
    // The statistics and the story progress are created with it.
    EXPECT_TRUE(Prefs().HasKey(Manager::kKeyDataTracking));
    EXPECT_TRUE(Prefs().HasKey(Manager::kKeyDataStory));
}

TEST_F(ManagerStartupTest, TheFirstSceneHoldsAPersistentManagerWithTheAssetSettingsAndMovesOnToTheMenu) {
    Manager& m = StartGame();
    EXPECT_EQ(m.gameObject().name(), "Manager");
    // Compares addresses, so it must be the persistent scene itself; being held there is what lets
    // the manager survive the scene loads below.
    EXPECT_EQ(&m.gameObject().scene(), &Engine().PersistentScene());
    EXPECT_EQ(Engine().ActiveScene().name(), "Menu1");
    EXPECT_EQ(engine::Application::targetFrameRate, 50);
    EXPECT_EQ(m.setting.idCharacterDefault, "char_default");
    EXPECT_EQ(m.setting.totalWeapon, 40);
    EXPECT_EQ(m.setting.totalEnemyStory, 10);
    // Stops the test on a null database, since the lines after it dereference the pointer.
    ASSERT_NE(Manager::database, nullptr);
    EXPECT_EQ(Manager::database->characters.size(), m.setting.listIdCharacter.size());
    EXPECT_TRUE(Manager::database->characters.Find("char_default")->isUnlock);
    EXPECT_EQ(Manager::database->weapons.size(), 40u);
    // The manager outlives the menu's own loads.
    Engine().LoadScene("GamePlay");
    EXPECT_EQ(&Manager::Instance(), &m);
}

TEST_F(ManagerStartupTest, TenSavedCharactersReadWithTwelveIdsGainTheTwoNewOnesLockedAtTheEnd) {
    Save(OldRecord(10, {0, 3, 7}, 40, 3, 6, 6));
    StartGameWith(SmallSetting(12));
    std::vector<std::string> expected;
    for (int i = 0; i < 12; ++i) expected.push_back("c" + std::to_string(i));
    EXPECT_EQ(CharacterKeys(), expected);
    for (int i = 0; i < 12; ++i) {
        const CharacterDB* c = Manager::database->characters.Find("c" + std::to_string(i));
        EXPECT_EQ(c->isUnlock, i == 0 || i == 3 || i == 7) << i;
        // Saved counts stay with their characters and added ones start at zero: c9 keeps 9, while
        // c10 and c11 have 0.
        EXPECT_EQ(c->countVideo, i < 10 ? i : 0) << i;
    }
    EXPECT_EQ(Manager::database->Coin(), 777);
    EXPECT_EQ(Manager::database->TimePlay(), 1234);
}

TEST_F(ManagerStartupTest, ARecordFromBeforePetsGetsOneLockedPetPerIdAndIsSavedOnce) {
    // This record has neither a wings nor a pets key, and the pet marker is left unset, so both
    // lists have to be filled up from the settings.
    Save(OldRecord(5, {0}, 40, 3), /*withAddPet=*/false);
    StartGameWith(SmallSetting(5, 40, 3, 6, 6));
    ASSERT_EQ(Manager::database->pets.size(), 6u);
    for (const auto& p : Manager::database->pets) EXPECT_FALSE(p.isUnlock);
    EXPECT_EQ(Manager::database->wings.size(), 6u);
    EXPECT_EQ(Prefs().GetInt(Manager::kKeyAddPet), 1);
    // No SaveData call comes before this, so the six pets can be in the stored text only if
    // start-up wrote it.
    const OrderedJson saved = SavedJson();
    EXPECT_EQ(saved["pets"].size(), 6u);
    EXPECT_EQ(saved["wings"].size(), 6u);
    EXPECT_EQ(saved["_coin"], 777);
}

TEST_F(ManagerStartupTest, AMigratedRecordWithThePetMarkerIsNotRewrittenAtStartUp) {
    // Thirty weapons, two wings and two pets are all fewer than the settings ask for, so there is
    // something to pad. The text is kept to show that start-up leaves the stored string exactly as
    // it was.
    const std::string text = OldRecord(5, {0}, 30, 3, 2, 2).dump();
    Prefs().SetString(Constant::DATABASE, text);
    Prefs().SetInt(Manager::kKeyFirstTime, 1);
    Prefs().SetInt(Manager::kKeyAddPet, 1);
    StartGameWith(SmallSetting(5, 40, 3, 6, 6));
    EXPECT_EQ(Manager::database->weapons.size(), 40u);  // padded in memory
    EXPECT_EQ(SavedText(), text);                       // saved with the next save
    Manager::Instance().SaveData();
    EXPECT_EQ(SavedJson()["weapons"].size(), 40u);
}

TEST_F(ManagerStartupTest, ShorterIdListsNeverDropSavedUnlocks) {
    // Every list is longer than its setting: 12 characters against 10, 45 weapons against 40, 8
    // wings and pets against 6. Character c11 and weapon 44 are unlocked beyond those ends, so
    // cutting a list to the setting's length would lose an unlock.
    OrderedJson rec = OldRecord(12, {0, 11}, 45, 45, 8, 8);
    Save(rec);
    StartGameWith(SmallSetting(10, 40, 3, 6, 6));
    EXPECT_EQ(Manager::database->characters.size(), 12u);
    EXPECT_TRUE(Manager::database->characters.Find("c11")->isUnlock);
    EXPECT_EQ(Manager::database->weapons.size(), 45u);
    EXPECT_TRUE(Manager::database->weapons[44].isUnlock);
    EXPECT_EQ(Manager::database->wings.size(), 8u);
    EXPECT_EQ(Manager::database->pets.size(), 8u);
    QuitGame();
    const OrderedJson saved = SavedJson();
    EXPECT_EQ(saved["tempDictionary"].size(), 12u);
    EXPECT_EQ(saved["tempDictionary"][11]["key"], "c11");
    EXPECT_TRUE(saved["tempDictionary"][11]["value"]["isUnlock"].get<bool>());
    EXPECT_EQ(saved["weapons"].size(), 45u);
}

TEST_F(ManagerStartupTest, AnIdInsertedMidListGetsItsEntryWithoutDuplicatingAnother) {
    Save(OldRecord(3, {2}, 40, 3, 6, 6));
    Manager::Setting s = SmallSetting(3);
    // The new id stands second, where the saved list has c1. Adding entries by count alone would
    // see three saved and four ids, and append the fourth id, c2, a second time. Entries must be
    // matched by id, which leaves the saved order alone and puts c_new last.
    s.listIdCharacter = {"c0", "c_new", "c1", "c2"};
    StartGameWith(s);
    EXPECT_EQ(CharacterKeys(), (std::vector<std::string>{"c0", "c1", "c2", "c_new"}));
    EXPECT_TRUE(Manager::database->characters.Find("c2")->isUnlock);
    EXPECT_FALSE(Manager::database->characters.Find("c_new")->isUnlock);
}

TEST_F(ManagerStartupTest, ACharacterSavedTwiceIsMergedKeepingItsUnlock) {
    // All three characters start locked, and c1 has a count of 1. The second c1 entry added below
    // brings both the unlock and the higher count, 4, and the merged entry must show both.
    OrderedJson rec = OldRecord(3, {}, 40, 3, 6, 6);
    rec["tempDictionary"].push_back(
        {{"key", "c1"}, {"value", {{"id", "c1"}, {"countVideo", 4}, {"isUnlock", true}}}});
    Save(rec);
    // Capture has to begin before the game starts, because the warning is logged while the record
    // is being read.
    test::LogCapture log;
    StartGameWith(SmallSetting(3));
    EXPECT_EQ(CharacterKeys(), (std::vector<std::string>{"c0", "c1", "c2"}));
    EXPECT_TRUE(Manager::database->characters.Find("c1")->isUnlock);
    EXPECT_EQ(Manager::database->characters.Find("c1")->countVideo, 4);
    EXPECT_TRUE(log.Contains("appears twice", engine::LogLevel::Warning));
}

TEST_F(ManagerStartupTest, UnreadableRecordsAreKeptAsideAndTheGameStartsWithAFirstRunRecord) {
    // Valid JSON with one field of the wrong type: parsing succeeds, and the failure comes only
    // when the value is read as a number.
    const std::string wrongType = [] {
        OrderedJson rec = OldRecord(3, {1}, 40, 3, 6, 6);
        rec["_coin"] = "a lot";
        return rec.dump();
    }();
    // The same kind of error one level down, inside a list entry, while the coins remain a
    // readable 777.
    const std::string wrongList = [] {
        OrderedJson rec = OldRecord(3, {1}, 40, 3, 6, 6);
        rec["weapons"] = OrderedJson::array({OrderedJson{{"isUnlock", "yes"}}});
        return rec.dump();
    }();
    const std::string cases[] = {
        "{\"_coin\": 12, \"idCharac", "not json at all", "[1, 2, 3]", "null", wrongType, wrongList, ""};
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        // Each pass needs empty preferences; otherwise the copy kept by the previous pass would
        // still hold number 2 and the expected name would be wrong.
        Prefs().DeleteAll();
        Prefs().SetString(Constant::DATABASE, text);
        Prefs().SetInt(Manager::kKeyFirstTime, 1);
        // Number 1 is already taken, so the damaged record must go to the next free number and
        // leave the earlier text untouched.
        Prefs().SetString("vorlane_corrupt_1", "an earlier damaged text");
        {
            test::LogCapture log;
            StartGameWith(SmallSetting(3));
            EXPECT_TRUE(log.Contains("vorlane_corrupt_2", engine::LogLevel::Warning));
            EXPECT_TRUE(log.Contains("new first-run record", engine::LogLevel::Warning));
        }
        EXPECT_EQ(Prefs().GetString("vorlane_corrupt_1"), "an earlier damaged text");
        EXPECT_EQ(Prefs().GetString("vorlane_corrupt_2"), text);
        ASSERT_NE(Manager::database, nullptr);
        // 500 and not 777 means that nothing is salvaged from a partly readable record: the whole
        // of it is replaced. Likewise c0 is open here although both wrong-type records had only c1
        // unlocked.
        EXPECT_EQ(Manager::database->Coin(), 500);
        EXPECT_TRUE(Manager::database->characters.Find("c0")->isUnlock);
        EXPECT_EQ(SavedJson()["tempDictionary"].size(), 3u);
        EXPECT_EQ(Engine().ActiveScene().name(), "SplashWithSetting");
        Step(5);  // and the game runs on
        // Ends this run so that the next text is met by a new start-up.
        QuitGame();
    }
}

TEST_F(ManagerStartupTest, UnreadableStatisticsAndStoryProgressAreKeptAsideToo) {
    Save(OldRecord(3, {0}, 40, 3, 6, 6));
    // The two texts fail differently: this one parses but holds a string for a number, and the
    // story text below isn't complete JSON. The main record is readable, so only these two are
    // replaced.
    Prefs().SetString(Manager::kKeyDataTracking, "{\"total\": \"three\"}");
    Prefs().SetString(Manager::kKeyDataStory, "{broken");
    Manager& m = StartGameWith(SmallSetting(3));
    // Copies are numbered separately for each key, so both begin at 1.
    EXPECT_EQ(Prefs().GetString("data_tracking_corrupt_1"), "{\"total\": \"three\"}");
    EXPECT_EQ(Prefs().GetString("data_storymode_corrupt_1"), "{broken");
    EXPECT_EQ(m.dataTracking.characters.size(), 3u);
    EXPECT_EQ(m.dataStory.worldMap.size(), 3u);
}

TEST_F(ManagerStartupTest, TheSavedControlVersionIsInForceAfterStartUp) {
    struct Case {
        int saved;
        ControllVersion expected;
    };
    // 0 and 1 map to the two versions; numbers outside them, here 7 and -1, fall back to TwoHand.
    for (const Case c : {Case{0, ControllVersion::OneHand}, Case{1, ControllVersion::TwoHand},
                         Case{7, ControllVersion::TwoHand}, Case{-1, ControllVersion::TwoHand}}) {
        SCOPED_TRACE(c.saved);
        OrderedJson rec = OldRecord(3, {0}, 40, 3, 6, 6);
        rec["control"] = c.saved;
        Save(rec);
        GameParameter::controllVersion = ControllVersion::TwoHand;  // a fresh process
        StartGameWith(SmallSetting(3));
        EXPECT_EQ(GameParameter::controllVersion, c.expected);
        QuitGame();
        // The corrected number is what gets stored, so a saved 7 doesn't come back at the next
        // start.
        EXPECT_EQ(SavedJson()["control"], static_cast<int>(c.expected));
    }
}

TEST_F(ManagerStartupTest, SavedIndexesOutsideTheirListsAreRepaired) {
    OrderedJson rec = OldRecord(3, {0}, 40, 3, 6, 6);
    rec["idCharacter"] = "char_gone";
    rec["idCharacter2"] = "char_also_gone";
    // The two weapon numbers count differently. With 40 weapons, idWeapon runs from 0 to 39 and
    // idWeaponGameplay from 1 to 40, so 99 is repaired to 0 and -4 to 1, while 39 and 40 further
    // down are the last valid values.
    rec["idWeapon"] = 99;
    rec["idWeaponGameplay"] = -4;
    rec["idWeapon2"] = 39;
    rec["idWeaponGameplay2"] = 40;  // the last weapon's duel id: valid
    rec["idWing1"] = -3;
    rec["idWing2"] = 6;  // wing number 6 of 6: valid
    rec["idPet1"] = 50;
    Save(rec);
    test::LogCapture log;
    StartGameWith(SmallSetting(3));
    const Database& db = *Manager::database;
    EXPECT_EQ(db.idCharacter, "c0");
    // A lost second character is cleared, unlike the first, which falls back to c0.
    EXPECT_TRUE(db.idCharacter2.empty());
    EXPECT_EQ(db.idWeapon, 0);
    EXPECT_EQ(db.idWeaponGameplay, 1);
    EXPECT_EQ(db.idWeapon2, 39);
    EXPECT_EQ(db.idWeaponGameplay2, 40);
    EXPECT_EQ(db.idWing1, 0);
    EXPECT_EQ(db.idWing2, 6);
    EXPECT_EQ(db.idPet1, 0);
    EXPECT_TRUE(log.Contains("idWeapon 99 is out of range", engine::LogLevel::Warning));
}

TEST_F(ManagerStartupTest, ARecordWithoutTheFirstRunFlagIsReadNotOverwritten) {
    // Written directly and not through Save, which would also set the first-time flag. The stored
    // record alone must be enough to have it read, and start-up then sets the flag.
    Prefs().SetString(Constant::DATABASE, OldRecord(3, {2}, 40, 3, 6, 6).dump());
    StartGameWith(SmallSetting(3));
    EXPECT_EQ(Manager::database->Coin(), 777);
    EXPECT_TRUE(Manager::database->characters.Find("c2")->isUnlock);
    EXPECT_EQ(Prefs().GetInt(Manager::kKeyFirstTime), 1);
}

TEST_F(ManagerStartupTest, AFirstRunFlagWithoutARecordStartsWithANewOne) {
    // The reverse case: the flag claims an earlier run but no record exists, so start-up warns,
    // builds one from the settings and saves it.
    Prefs().SetInt(Manager::kKeyFirstTime, 1);
    test::LogCapture log;
    StartGameWith(SmallSetting(4));
    EXPECT_TRUE(log.Contains("no saved record", engine::LogLevel::Warning));
    EXPECT_EQ(SavedJson()["tempDictionary"].size(), 4u);
    EXPECT_EQ(Prefs().GetInt(Manager::kKeyAddPet), 1);
}

TEST_F(ManagerStartupTest, SaveDataBeforeStartUpWritesNothing) {
    Engine().RegisterScene("Bare",
                           [](engine::Scene& s) { s.CreateObject("Manager")->AddComponent<Manager>(); });
    Engine().LoadScene("Bare");  // built and awake, but its first frame has not run
    // Confirms the state under test: the manager exists, but its database hasn't been built.
    ASSERT_EQ(Manager::database, nullptr);
    Manager::Instance().SaveData();
    // The key must stay absent, because start-up reads whatever is stored under it even without
    // the first-time flag.
    EXPECT_FALSE(Prefs().HasKey(Constant::DATABASE));
}

}  // namespace
