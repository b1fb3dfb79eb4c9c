// The story progress and play statistics read back at the next start exactly as they were saved, and a whole
// story level played from the menu to the duel and back to the map.

#include <gtest/gtest.h>

#include <string>

#include "engine/store/json.h"
#include "screens/ui_story_manager.h"
#include "tests/screens/screens_fixture.h"

namespace {

using test::ScreensTest;

class ProgressRecordsTest : public ScreensTest {};

TEST_F(ProgressRecordsTest, StatisticsAndStoryProgressReadBackAsSaved) {
    Manager& m = StartGame();
    m.SaveDataTrackingOnline("char_venom", 5, true);
    m.SaveDataTrackingOnline("char_venom", 7, false);
    m.SaveDataTrackingSurvival("char_hawleye", 5, 12);
    m.SaveDataTrackingSurvival("char_hawleye", 2, 4);
    m.dataStory.curProgress = 6;
    m.dataStory.worldMap[0].level = {3, 3, 2, 1, 3, 1, 0, 0, 0, 0};
    m.indexMapSelected = 0;
    m.indexLevelSelected = 6;
    m.WinStory();
    m.dataStory.curIndexReward = 2;
    m.SaveDataStory();
    const Manager::DataTracking tracking = m.dataTracking;
    const Manager::DataStory story = m.dataStory;
    const std::string trackingText = Prefs().GetString(Manager::kKeyDataTracking);
    const std::string storyText = Prefs().GetString(Manager::kKeyDataStory);
    QuitGame();

    Manager& again = StartGame();
    EXPECT_EQ(engine::WriteRecord(again.dataTracking), engine::WriteRecord(tracking));
    EXPECT_EQ(engine::WriteRecord(again.dataStory), engine::WriteRecord(story));
    EXPECT_EQ(again.dataTracking.total, 2);
    EXPECT_EQ(again.dataTracking.totalWin, 1);
    EXPECT_EQ(again.dataTracking.totalSurvival, 2);
    EXPECT_EQ(again.dataTracking.maxRound, 12);
    EXPECT_EQ(again.dataTracking.weapon[5], 2);
    EXPECT_EQ(again.dataStory.curProgress, 7);
    EXPECT_EQ(again.dataStory.worldMap[0].level[6], 1);
    EXPECT_EQ(again.dataStory.curIndexReward, 2);
    // Reading does not rewrite them.
    EXPECT_EQ(Prefs().GetString(Manager::kKeyDataTracking), trackingText);
    EXPECT_EQ(Prefs().GetString(Manager::kKeyDataStory), storyText);
}

TEST_F(ProgressRecordsTest, AStoryLevelPlayedFromTheMenuShowsItsStarOnTheMap) {
    Manager& m = StartMenuAfterTutorial();
    // A character and a weapon from the item panel.
    ASSERT_TRUE(Press("Character 0"));
    ASSERT_TRUE(Press("Weapon 2"));
    ASSERT_EQ(Carrier().weaponB, 3);
    ASSERT_TRUE(Press("ButtonStoryMode"));
    ASSERT_TRUE(StepUntilScene("StoryMode"));
    Step(2);
    ASSERT_TRUE(Press("ButtonFight"));
    EXPECT_TRUE(Active("Loading"));
    EXPECT_EQ(m.gameMode, GameMode::Story);
    ASSERT_TRUE(StepUntilScene("GamePlay", 60));
    // Two rounds won, as the duel reports them.
    for (int round = 0; round < 2; ++round) {
        Step(5);
        m.gameState = GameState::Playing;
        m.EndStoryMode(true);
        Step(120);  // the next round's duel loads 2 s later
        ASSERT_EQ(engine::ActiveScene().name(), "GamePlay");
    }
    EXPECT_EQ(m.playerBo, 2);
    EXPECT_EQ(SavedStory().worldMap[0].level[0], 1);
    EXPECT_EQ(SavedStory().curProgress, 1);
    Engine().LoadScene("StoryMode");
    Step(2);
    UIStoryManager& map = UIStoryManager::Instance();
    engine::Transform* stars = map.listDataEnemies[0].listUIEnemies[0]->transform().GetChild(4);
    EXPECT_EQ(stars->GetChild(0)->gameObject().GetComponent<engine::ui::Image>()->sprite, map.activeStart);
    EXPECT_EQ(stars->GetChild(1)->gameObject().GetComponent<engine::ui::Image>()->sprite, map.notActiveStart);
    EXPECT_EQ(m.indexLevelSelected, 1);  // the new frontier is preselected
}

}  // namespace
