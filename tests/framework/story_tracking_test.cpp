// Story progress (stars and the frontier) and play statistics kept by the manager.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/framework/framework_fixture.h"

namespace {

using test::FrameworkTest;

// Drives the manager's win and statistics calls, then checks mostly what reached the preferences
// rather than only the object in memory. A case starts a game with small settings, sets story
// fields directly, makes its calls and parses the saved record back. A record the game should find
// on start has to be stored before Start, because that is where the manager takes it in. The
// fixture's helpers share the preferences with the manager, so they see a change once it has been
// saved.
class StoryTrackingTest : public FrameworkTest {
protected:
    // The 4 and 40 set the lengths of the character and weapon counts that the tests rely on:
    // weapon 39 is the last one and 40 is the first outside.
    Manager& Start(int worldMaps = 3) {
        Manager::Setting s = SmallSetting(4, 40);
        s.totalWorldMapStory = worldMaps;
        return StartGameWith(s);
    }
    // A failed parse marks the test as failed but does not stop it, so the caller goes on with a
    // default record. Check sizes with ASSERT before indexing into the result.
    static Manager::DataStory SavedStory() {
        Manager::DataStory out;
        EXPECT_TRUE(engine::ParseRecord(engine::Prefs::Get().GetString(Manager::kKeyDataStory), out));
        return out;
    }
    static Manager::DataTracking SavedTracking() {
        Manager::DataTracking out;
        EXPECT_TRUE(engine::ParseRecord(engine::Prefs::Get().GetString(Manager::kKeyDataTracking), out));
        return out;
    }
};

TEST_F(StoryTrackingTest, AFirstRunCreatesEmptyStoryAndStatisticsRecords) {
    Start(3);
    const auto story = SavedStory();
    ASSERT_EQ(story.worldMap.size(), 3u);
    // Ten levels to a map, so level indexes run from 0 to 9.
    for (const auto& map : story.worldMap) EXPECT_EQ(map.level, std::vector<int32_t>(10, 0));
    const auto tracking = SavedTracking();
    EXPECT_EQ(tracking.characters, std::vector<int32_t>(4, 0));
    EXPECT_EQ(tracking.weapon, std::vector<int32_t>(40, 0));
}

TEST_F(StoryTrackingTest, WinStoryAddsStarsAndMovesTheFrontier) {
    struct Case {
        const char* what;
        int maps;
        int frontierMap, frontierLevel;  // before
        int playedMap, playedLevel, starsBefore;
        int starsAfter, frontierMapAfter, frontierLevelAfter, rewardAdded, endStory;
    };
    // In the second row the frontier is map 0, level 9 and that level is won, so it moves to map
    // 1, level 0. In the third row no map follows, so it stays at 2, 9 and the end flag becomes 1.
    const Case cases[] = {
        {"mid-map frontier", 3, 0, 4, 0, 4, 0, 1, 0, 5, 1, 0},
        {"last level of a map with more maps", 3, 0, 9, 0, 9, 0, 1, 1, 0, 1, 0},
        {"last level of the last map", 3, 2, 9, 2, 9, 0, 1, 2, 9, 1, 1},
        {"an earlier level", 3, 1, 3, 0, 5, 1, 2, 1, 3, 1, 0},
        {"a level with three stars", 3, 1, 3, 0, 5, 3, 3, 1, 3, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Manager& m = Start(c.maps);
        m.dataStory.curWorldMap = c.frontierMap;
        m.dataStory.curProgress = c.frontierLevel;
        m.dataStory.worldMap[c.playedMap].level[c.playedLevel] = c.starsBefore;
        m.indexMapSelected = c.playedMap;
        m.indexLevelSelected = c.playedLevel;
        m.WinStory();
        const auto saved = SavedStory();
        EXPECT_EQ(saved.worldMap[c.playedMap].level[c.playedLevel], c.starsAfter);
        EXPECT_EQ(saved.curWorldMap, c.frontierMapAfter);
        EXPECT_EQ(saved.curProgress, c.frontierLevelAfter);
        // The total equals the amount added by this win because every row starts from empty
        // preferences.
        EXPECT_EQ(saved.progressReward, c.rewardAdded);
        EXPECT_EQ(Prefs().GetInt(Manager::kKeyEndStory), c.endStory);
        QuitGame();
        // Wiping makes the next row a first run. It comes after quitting so that anything saved on
        // the way out goes too.
        Prefs().DeleteAll();
    }
}

TEST_F(StoryTrackingTest, ReplayingTheLastLevelAddsStarsUpToThreeThenNothing) {
    Manager& m = Start(1);
    m.dataStory.curProgress = 9;
    m.indexLevelSelected = 9;
    // The first three wins each add a star and a reward. The fourth and fifth add neither, hence 3
    // for both.
    for (int i = 0; i < 5; ++i) m.WinStory();
    EXPECT_EQ(m.dataStory.worldMap[0].level[9], 3);
    EXPECT_EQ(m.dataStory.curProgress, 9);
    EXPECT_EQ(m.dataStory.progressReward, 3);
    EXPECT_EQ(Prefs().GetInt(Manager::kKeyEndStory), 1);
}

TEST_F(StoryTrackingTest, WinStoryIgnoresALevelOutsideTheSavedRecord) {
    Manager& m = Start(2);
    const std::string before = Prefs().GetString(Manager::kKeyDataStory);
    // With two maps of ten levels, 2 and 10 are the first indexes past the end, and -1 is just
    // below the start.
    for (auto [map, level] : {std::pair{2, 0}, std::pair{0, 10}, std::pair{-1, 0}, std::pair{0, -1}}) {
        m.indexMapSelected = map;
        m.indexLevelSelected = level;
        m.WinStory();
    }
    EXPECT_EQ(Prefs().GetString(Manager::kKeyDataStory), before);
}

TEST_F(StoryTrackingTest, AnExistingStoryRecordKeepsItsShapeAndAFrontierOutsideItIsClamped) {
    Prefs().SetString(
        Manager::kKeyDataStory,
        R"({"worldMap":[{"level":[3,2,0]}],"curWorldMap":4,"curProgress":7,"progressReward":5})");
    Manager& m = Start(3);
    ASSERT_EQ(m.dataStory.worldMap.size(), 1u);
    EXPECT_EQ(m.dataStory.worldMap[0].level, (std::vector<int32_t>{3, 2, 0}));
    // The record holds one map of three levels, so map 4 becomes 0 and level 7 becomes 2, although
    // the setting asks for three maps.
    EXPECT_EQ(m.dataStory.curWorldMap, 0);
    EXPECT_EQ(m.dataStory.curProgress, 2);
    EXPECT_EQ(m.dataStory.progressReward, 5);
}

TEST_F(StoryTrackingTest, StoryIndexesAreFlatLevelNumbers) {
    Manager& m = Start(3);
    m.dataStory.curWorldMap = 2;
    m.dataStory.curProgress = 4;
    m.indexMapSelected = 1;
    m.indexLevelSelected = 7;
    // The frontier gives 2 * 10 + 4 = 24, the selected level 1 * 10 + 7 = 17.
    EXPECT_EQ(m.GetIndexStoryMode(), 24);
    EXPECT_EQ(m.GetCurrentIndexStoryMode(), 17);
}

TEST_F(StoryTrackingTest, TheLargestEntryGoesToTheLastOfEqualValues) {
    const std::pair<std::vector<int32_t>, int> cases[] = {
        {{2, 5, 5, 1}, 2}, {{0, 0, 0, 0}, 3}, {{7}, 0}, {{1, 3, 2}, 1}, {{}, 0},
    };
    // An empty list also gives 0, so the result alone does not prove that an entry exists.
    for (const auto& [list, index] : cases) EXPECT_EQ(Manager::GetIndexMaxOfList(list), index);
}

TEST_F(StoryTrackingTest, AQuickMatchIsCountedPerCharacterAndWeaponAndSaved) {
    Manager& m = Start();
    m.SaveDataTrackingOnline("c2", 5, true);
    m.SaveDataTrackingOnline("c2", 5, false);
    m.SaveDataTrackingOnline("unknown", 39, false);
    const auto saved = SavedTracking();
    EXPECT_EQ(saved.total, 3);
    EXPECT_EQ(saved.totalWin, 1);
    EXPECT_EQ(saved.characters, (std::vector<int32_t>{1, 0, 2, 0}));  // an unknown id counts for the first
    EXPECT_EQ(saved.weapon[5], 2);
    EXPECT_EQ(saved.weapon[39], 1);
}

TEST_F(StoryTrackingTest, AWeaponIndexOutsideTheStatisticsIsNotCounted) {
    Manager& m = Start();
    test::LogCapture log;
    m.SaveDataTrackingOnline("c1", 40, false);
    m.SaveDataTrackingSurvival("c1", -1, 4);
    const auto saved = SavedTracking();
    EXPECT_EQ(saved.weapon, std::vector<int32_t>(40, 0));
    // Both calls still count the character; only the weapon count is skipped.
    EXPECT_EQ(saved.characters[1], 2);
    EXPECT_TRUE(log.Contains("out of range", engine::LogLevel::Warning));
}

TEST_F(StoryTrackingTest, ASurvivalRunKeepsTheBestRound) {
    Manager& m = Start();
    m.SaveDataTrackingSurvival("c3", 0, 7);
    m.SaveDataTrackingSurvival("c3", 0, 4);
    const auto saved = SavedTracking();
    EXPECT_EQ(saved.totalSurvival, 2);
    EXPECT_EQ(saved.maxRound, 7);
    EXPECT_EQ(saved.characters[3], 2);
}

TEST_F(StoryTrackingTest, SavedStatisticsArePaddedToTheIdListsAndTheZerosSavedWithTheNextUpdate) {
    Manager::DataTracking old;
    old.total = 9;
    old.characters = {1, 2};
    old.weapon = std::vector<int32_t>(30, 1);
    Prefs().SetString(Manager::kKeyDataTracking, engine::WriteRecord(old));
    Manager& m = Start();
    EXPECT_EQ(m.dataTracking.characters, (std::vector<int32_t>{1, 2, 0, 0}));
    EXPECT_EQ(m.dataTracking.weapon.size(), 40u);
    // Padding happens in memory on start, so the stored record keeps its 30 weapons until an
    // update saves it.
    EXPECT_EQ(SavedTracking().weapon.size(), 30u);
    m.SaveDataTrackingOnline("c0", 35, true);
    EXPECT_EQ(SavedTracking().weapon.size(), 40u);
    EXPECT_EQ(SavedTracking().weapon[35], 1);
    EXPECT_EQ(SavedTracking().total, 10);
}

}  // namespace
