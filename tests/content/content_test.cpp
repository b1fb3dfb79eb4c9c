// The content table and the data the first scene reads.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "content/builders.h"
#include "duel/weapon_catalog.h"
#include "tests/framework/framework_fixture.h"

namespace {

using test::FrameworkTest;

class ContentTest : public FrameworkTest {};

// The log capture is created before the load, so a warning raised while the settings are read is
// caught as well as one from the explicit validation.
TEST_F(ContentTest, TheManagerSettingsAssetNeedsNoRepair) {
    Manager::Setting s;
    test::LogCapture log;
    ASSERT_TRUE(LoadManagerSetting(s));
    EXPECT_TRUE(ValidateManagerSetting(s).empty());
    EXPECT_FALSE(log.Contains("manager settings", engine::LogLevel::Warning));

    // Ids that other screens and the duel name.
    for (const char* id : {"char_default", "char_venom", "char_tessarman", "char_hawleye", "char_blackwidow"})
        EXPECT_NE(std::find(s.listIdCharacter.begin(), s.listIdCharacter.end(), id), s.listIdCharacter.end())
            << id;
    EXPECT_EQ(s.totalWeapon, 40);
    EXPECT_EQ(s.listIdWeapon.size(), 40u);
    // A set drops duplicates, so 40 distinct ids here rule out a repeated id that the size check
    // above would let through.
    EXPECT_EQ(std::set<std::string>(s.listIdWeapon.begin(), s.listIdWeapon.end()).size(), 40u);
    EXPECT_GE(s.listIdWing.size(), 6u);  // the tutorial shows wing 6
    EXPECT_EQ(s.listIdPet.size(), 6u);
    EXPECT_EQ(s.listIdAnimationPet.size(), s.listIdPet.size());
    EXPECT_EQ(s.totalEnemyStory, 10);
    EXPECT_LE(s.totalFirstUnlockWeapon, s.totalWeapon);
    EXPECT_LT(s.idWeaponDefault, s.totalWeapon);
    // The two defaults count differently: idWeaponDefault is an index from 0 and must stay below
    // totalWeapon, while the gameplay id starts at 1, so index 0 goes with id 1.
    EXPECT_EQ(s.idWeaponGameplayDefault, s.idWeaponDefault + 1);
}

TEST_F(ContentTest, BrokenSettingsAreRepairedSoThatSavedDataStaysSound) {
    Manager::Setting s;
    s.idCharacterDefault = "hero";
    // The list has a repeated "a", an empty id and no "hero", the default set above. The repair
    // keeps the first "a" and "b" in order, drops the other two entries and appends "hero".
    s.listIdCharacter = {"a", "b", "a", ""};
    s.totalWeapon = 5;
    // More weapons unlocked than exist: 9 is cut to the total of 5, whereas the out-of-range
    // default index 7 goes back to 0 rather than to the last weapon.
    s.totalFirstUnlockWeapon = 9;
    s.idWeaponDefault = 7;
    s.idWeaponGameplayDefault = 12;
    s.totalEnemyStory = 0;
    s.totalWorldMapStory = -2;
    const auto repairs = ValidateManagerSetting(s);
    EXPECT_EQ(s.listIdCharacter, (std::vector<std::string>{"a", "b", "hero"}));
    EXPECT_EQ(s.totalFirstUnlockWeapon, 5);
    EXPECT_EQ(s.idWeaponDefault, 0);
    EXPECT_EQ(s.idWeaponGameplayDefault, 1);
    EXPECT_EQ(s.totalEnemyStory, 10);
    EXPECT_EQ(s.totalWorldMapStory, 1);
    // The count is exact: three fixes to the character list plus five numbers. A new rule that
    // reports on this input changes it.
    EXPECT_EQ(repairs.size(), 8u);
}

TEST_F(ContentTest, TheFirstSceneAndTheMenuLoadAndRunWithoutErrors) {
    for (const char* name : {"Splash", "Menu1"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Engine().HasScene(name));
        // A fresh capture for each scene keeps the errors of one from being counted against the
        // other.
        test::LogCapture log;
        Engine().LoadScene(name);
        // Stepping matters because some errors would only show once the loaded objects update.
        Step(10);
        EXPECT_FALSE(log.Contains("", engine::LogLevel::Error));
    }
}

TEST_F(ContentTest, TheDuelsWeaponCatalogueKnowsEveryIdAndNamesRegisteredTemplates) {
    Engine();  // the game's start-up registers the content and installs the catalogue
    const duel::WeaponCatalog* catalog = duel::GetWeaponCatalog();
    ASSERT_NE(catalog, nullptr);
    for (int id = 1; id <= 45; ++id)
        for (bool right : {false, true}) {
            SCOPED_TRACE(testing::Message() << id << (right ? " right" : " left"));
            EXPECT_TRUE(catalog->Has(id));
            // A name alone is not enough: the template must also be registered with the engine, or
            // the duel would have nothing to build for that side.
            EXPECT_TRUE(Engine().HasPrefab(catalog->Names(id, right).templateName));
        }
    // The hammer is a weapon of two objects; the main one is bound to the attack button.
    EXPECT_EQ(catalog->Names(2, false).templateName, "weapon Marteau11");
    EXPECT_EQ(catalog->Names(2, false).second, "Marteau1");
    EXPECT_EQ(catalog->Names(2, true).templateName, "weapon Marteau22");
    EXPECT_EQ(catalog->Names(2, true).second, "Marteau2");
    // 0 asks for a random weapon and names none; nothing lies beyond the table.
    for (int id : {-1, 0, 46}) {
        EXPECT_FALSE(catalog->Has(id)) << id;
        EXPECT_TRUE(catalog->Names(id, false).templateName.empty()) << id;
        EXPECT_TRUE(catalog->Names(id, true).second.empty()) << id;
    }
}

TEST_F(ContentTest, TheMenuHasAMainCamera) {
    Engine().LoadScene("Menu1");
    // The lookup runs without a step in between, so it relies on the scene being active when
    // LoadScene returns.
    engine::GameObject* camera = engine::ActiveScene().FindWithTag("MainCamera");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->name(), "Main Camera");
}

}  // namespace
