// The story map: which levels can be chosen, what a chosen level sets up, the stars a won level earns and
// shows, the reward track, and a saved story record older and smaller than the map.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "screens/screen_sprites.h"
#include "screens/ui_story_manager.h"
#include "tests/screens/screens_fixture.h"

namespace {

using test::ScreensTest;

// Each test edits the story record held in memory by Manager, reopens the map so that it is built
// from that record, and then checks both the live objects and SavedStory(), which is parsed back
// from the preferences. A value that changed in memory but was not written out therefore still
// fails.
class StoryMapTest : public ScreensTest {
protected:
    // Loads the scene afresh on each call, so a record edited beforehand shows up in the new map.
    // Tests that reopen the map take the new reference and leave the earlier one alone.
    UIStoryManager& OpenMap() {
        Engine().LoadScene("StoryMode");
        Step(2);
        return UIStoryManager::Instance();
    }
    // The stars a level button shows.
    static int ShownStars(UIStoryManager& map, int world, int level) {
        engine::ui::RectTransform* button = map.listDataEnemies.at(static_cast<size_t>(world))
                                                .listUIEnemies.at(static_cast<size_t>(level))
                                                .Get();
        // The button's children are addressed by position: child 4 holds the three star images. A
        // star counts as lit when its image carries the same sprite that ScreenSprite gives for
        // "star_on".
        engine::Transform* stars = button->transform().GetChild(4);
        int on = 0;
        for (int k = 0; k < 3; ++k)
            if (stars->GetChild(k)->gameObject().GetComponent<engine::ui::Image>()->sprite ==
                screens::ScreenSprite("star_on"))
                ++on;
        return on;
    }
    // Object names count from 1 while the code's indexes count from 0, so LevelName(4) is "Level
    // 5".
    static std::string LevelName(int level) { return "Level " + std::to_string(level + 1); }
};

TEST_F(StoryMapTest, TheMapIsReachedFromTheMenuAndPreselectsTheFrontier) {
    Manager& m = StartMenuAfterTutorial();
    // Changed after the menu has loaded but before the story button is pressed, so the map opens
    // with level index 3 of world 0 as its frontier.
    m.dataStory.curProgress = 3;
    ASSERT_TRUE(Press("ButtonStoryMode"));
    ASSERT_TRUE(StepUntilScene("StoryMode"));
    Step(2);
    UIStoryManager& map = UIStoryManager::Instance();
    ASSERT_EQ(map.listDataEnemies.size(), 5u);
    EXPECT_TRUE(Active("ButtonFight"));
    EXPECT_EQ(m.indexLevelSelected, 3);
    EXPECT_EQ(m.idCurEnemyStory, map.listDataEnemies[0].listIDEnemies[3]);
    EXPECT_EQ(map.handFocus->transform().parent(), &map.listDataEnemies[0].listUIEnemies[3]->transform());
    // Worlds past the frontier are locked; the level numbers run on across worlds.
    EXPECT_TRUE(map.listDataEnemies[1].worldMap->transform().GetChild(3)->gameObject().activeSelf());
    // With ten levels to a world, the first level of world 1 shows 1 * 10 + 0 + 1 = 11.
    EXPECT_EQ(map.listDataEnemies[1]
                  .listUIEnemies[0]
                  ->transform()
                  .GetChild(3)
                  ->gameObject()
                  .GetComponent<engine::ui::Text>()
                  ->text,
              "11");
    ASSERT_TRUE(Press("ButtonCloseStoryMode"));
    EXPECT_TRUE(StepUntilScene("Menu1"));
}

TEST_F(StoryMapTest, OnlyLevelsUpToTheFrontierWithFewerThanThreeStarsCanBeChosen) {
    struct Case {
        const char* what;
        int frontierMap, frontierLevel;
        int stars;  // of the tapped level
        int world, level;
        bool ended;
        bool playable;
    };
    // Columns after the name: frontier world and level, stars of the tapped level, its world and
    // level, story ended, expected result. With the frontier at world 0, level 9, the first level
    // of world 1 is still refused, because the frontier has to be won before it moves on.
    const Case cases[] = {
        {"the frontier", 0, 4, 0, 0, 4, false, true},
        {"an earlier level", 0, 4, 2, 0, 1, false, true},
        {"beyond the frontier", 0, 4, 0, 0, 5, false, false},
        {"a later world", 0, 9, 0, 1, 0, false, false},
        {"three stars", 0, 4, 3, 0, 1, false, false},
        {"after the end, anything below three", 4, 9, 1, 3, 7, true, true},
        {"after the end, three stars", 4, 9, 3, 2, 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Manager& m = StartGame();
        m.dataStory.curWorldMap = c.frontierMap;
        m.dataStory.curProgress = c.frontierLevel;
        m.dataStory.worldMap[static_cast<size_t>(c.world)].level[static_cast<size_t>(c.level)] = c.stars;
        // The end of the story is a preference of its own, apart from the story record, and it has
        // to be set before the map opens because it decides whether a level is preselected.
        if (c.ended) Prefs().SetInt(Manager::kKeyEndStory, 1);
        UIStoryManager& map = OpenMap();
        if (c.ended) {
            EXPECT_FALSE(Active("ButtonFight"));  // nothing is preselected after the end
        }
        map.indexMapSelect = c.world;
        // Opening the map may already have selected the frontier. Without this reset the first
        // case, which taps level 4 with the frontier at 4, would pass even if the tap did nothing.
        m.indexLevelSelected = -1;
        map.ButtonSelectLevel(c.level);
        EXPECT_EQ(m.indexLevelSelected == c.level && m.indexMapSelected == c.world, c.playable);
        // Ends the session and empties the preferences, so that stars or the end flag of one case
        // cannot reach the next.
        QuitGame();
        Prefs().DeleteAll();
    }
}

TEST_F(StoryMapTest, AChosenLevelSetsItsEnemyToughnessAndComputerLevel) {
    const std::pair<std::pair<int, int>, int> ai[] = {{{0, 0}, 1}, {{0, 9}, 3}, {{3, 4}, 8},
                                                      {{4, 2}, 9}, {{4, 9}, 9}, {{1, 5}, 4}};
    // The computer's level grows from 1 at the very first level, and both samples from the last
    // world give 9.
    for (const auto& [at, level] : ai) EXPECT_EQ(UIStoryManager::AiLevelOf(at.first, at.second), level);

    Manager& m = StartGame();
    m.dataStory.curProgress = 9;
    // Two stars keep level 4 choosable, and the frontier at 9 leaves levels 4 and 2 both within
    // reach.
    m.dataStory.worldMap[0].level[4] = 2;
    UIStoryManager& map = OpenMap();
    ASSERT_TRUE(Press(LevelName(4)));
    EXPECT_FLOAT_EQ(m.factorHealthStory, 1.3f);
    EXPECT_EQ(Carrier().AiLevel, 2);
    EXPECT_EQ(Db().idWing2, 1);  // the boss wears wing 1
    EXPECT_TRUE(map.isSelectedBoss);
    Step(150);  // the wait, then one character a frame
    EXPECT_EQ(map.dialogueText->text, map.listDataString[0]);
    // Choosing an ordinary level straight after a boss must undo what the boss set: the health
    // factor, the wing and the boss flag would otherwise carry over into the wrong fight.
    ASSERT_TRUE(Press(LevelName(2)));
    EXPECT_FLOAT_EQ(m.factorHealthStory, 1.0f);
    EXPECT_EQ(Db().idWing2, 0);
    EXPECT_FALSE(map.isSelectedBoss);
}

TEST_F(StoryMapTest, ANewBossStopsTheSentenceBeingTyped) {
    Manager& m = StartGame();
    m.dataStory.curProgress = 9;
    UIStoryManager& map = OpenMap();  // preselects level 9, a boss
    // Thirty frames let the level 9 boss begin its sentence. If that typing went on after the next
    // press, its characters would mix with those of the level 4 boss and the final text would not
    // match.
    Step(30);
    ASSERT_TRUE(Press(LevelName(4)));
    Step(150);
    EXPECT_EQ(map.dialogueText->text, map.listDataString[0]);
}

TEST_F(StoryMapTest, AWonLevelEarnsOneStarPerWinAndTheMapShowsThem) {
    for (int starsBefore = 0; starsBefore <= 3; ++starsBefore) {
        SCOPED_TRACE(starsBefore);
        Manager& m = StartGame();
        m.dataStory.curProgress = 5;
        m.dataStory.worldMap[0].level[2] = starsBefore;
        UIStoryManager& map = OpenMap();
        // The map has preselected the frontier, level 5, so the index becomes 2 only when this
        // call accepts the level.
        map.ButtonSelectLevel(2);
        const bool playable = starsBefore < 3;
        EXPECT_EQ(m.indexLevelSelected == 2, playable);
        // A level with three stars was refused above, so the selection is set by hand to make
        // WinStory act on level 2 in all four passes.
        m.indexMapSelected = 0;
        m.indexLevelSelected = 2;
        m.WinStory();
        const int expected = std::min(starsBefore + 1, 3);
        EXPECT_EQ(SavedStory().worldMap[0].level[2], expected);
        // The reward track advances with a newly earned star: winning again at three stars adds
        // nothing.
        EXPECT_EQ(SavedStory().progressReward, starsBefore < 3 ? 1 : 0);
        EXPECT_EQ(SavedStory().curProgress, 5);  // not the frontier: it stays
        UIStoryManager& again = OpenMap();
        EXPECT_EQ(ShownStars(again, 0, 2), expected);
        engine::Transform* button = &again.listDataEnemies[0].listUIEnemies[2]->transform();
        // Child 2 is shown at three stars and child 1 below that, never both together.
        EXPECT_EQ(button->GetChild(2)->gameObject().activeSelf(), expected == 3);
        EXPECT_EQ(button->GetChild(1)->gameObject().activeSelf(), expected < 3);
        QuitGame();
        Prefs().DeleteAll();
    }
}

TEST_F(StoryMapTest, WinningTheFrontierMovesItOnAndOpensTheNextWorld) {
    Manager& m = StartGame();
    m.dataStory.curProgress = 9;
    // WinStory works on the selected level, so the map is opened first to select the frontier,
    // index 9, the last level of world 0.
    OpenMap();
    ASSERT_EQ(m.indexLevelSelected, 9);
    m.WinStory();
    EXPECT_EQ(SavedStory().curWorldMap, 1);
    EXPECT_EQ(SavedStory().curProgress, 0);
    UIStoryManager& map = OpenMap();
    EXPECT_EQ(map.indexMapSelect, 1);
    EXPECT_FALSE(map.listDataEnemies[1].worldMap->transform().GetChild(3)->gameObject().activeSelf());
    EXPECT_EQ(m.indexMapSelected, 1);
    EXPECT_EQ(m.indexLevelSelected, 0);
    EXPECT_FLOAT_EQ(map.recContentMap->anchoredPosition().x, map.listXPositionContent[1]);
    // A done boss shows its greyed portrait.
    m.dataStory.worldMap[0].level[9] = 3;
    // Reopened so that the portrait is chosen from the three stars just set.
    UIStoryManager& later = OpenMap();
    const auto* portrait = later.listDataEnemies[0]
                               .listUIEnemies[9]
                               ->transform()
                               .GetChild(5)
                               ->gameObject()
                               .GetComponent<engine::ui::Image>();
    ASSERT_NE(portrait->sprite, nullptr);
    EXPECT_EQ(portrait->sprite->name(), later.listDataEnemies[0].listIDEnemies[9] + "_disable");
}

TEST_F(StoryMapTest, SwipesMoveBetweenWorldsUpToThePageAfterTheLast) {
    StartGame();
    UIStoryManager& map = OpenMap();
    // The press gets a frame of its own, while the move and the release are queued together for
    // the next, so the swipe is judged on its whole travel.
    auto swipe = [&](float fromX, float toX) {
        engine::InputState::Current().QueuePointerDown(0, {fromX, 300});
        Step(1);
        engine::InputState::Current().QueuePointerMove(0, {toX, 300});
        engine::InputState::Current().QueuePointerUp(0, {toX, 300});
        Step(1);
    };
    swipe(600, 560);  // too short
    EXPECT_EQ(map.indexMapSelect, 0);
    swipe(300, 900);  // the finger moves right: back, but there is no world before the first
    EXPECT_EQ(map.indexMapSelect, 0);
    // Five swipes go from world 0 to page 5, one past the last world's index of 4. The other three
    // check that the map stops there.
    for (int i = 0; i < 8; ++i) swipe(900, 300);
    EXPECT_EQ(map.indexMapSelect, 5);
    Step(40);
    EXPECT_FLOAT_EQ(map.recContentMap->anchoredPosition().x, map.listXPositionContent[5]);
    EXPECT_EQ(map.textWorldMapComingSoon->text, "RAVIV 2");
}

TEST_F(StoryMapTest, EachMilestoneOfTheRewardTrackPaysOnce) {
    Manager& m = StartGame();
    // A pointer, because it is aimed at a new map after each load.
    UIStoryManager* map = &OpenMap();
    ASSERT_GE(map->listDataRewards.size(), 5u);
    const RewardStoryMode first = map->listDataRewards[0];
    ASSERT_EQ(first.type, TypeReward::Coin);
    EXPECT_FALSE(Active("PopupReward"));
    m.dataStory.progressReward = first.target;
    map = &OpenMap();
    EXPECT_TRUE(Active("PopupReward"));
    const int coins = Db().Coin();
    ASSERT_TRUE(Press("ButtonClaimReward"));
    // For a coin reward, index holds the number of coins paid.
    EXPECT_EQ(SavedDatabase().Coin(), coins + first.index);
    EXPECT_EQ(SavedStory().curIndexReward, 1);
    map = &OpenMap();
    EXPECT_FALSE(Active("PopupReward"));
    EXPECT_TRUE(map->listUIReward[0]->transform().GetChild(1)->gameObject().activeSelf());  // claimed

    // The last milestone, reached: paid once, then never again.
    const auto last = static_cast<int>(map->listDataRewards.size()) - 1;
    m.dataStory.curIndexReward = last;
    m.dataStory.progressReward = map->listDataRewards.back().target;
    OpenMap();
    ASSERT_TRUE(Active("PopupReward"));
    ASSERT_TRUE(Press("ButtonClaimReward"));
    // This equals the size of the list, so the following load must cope with an index that has no
    // milestone.
    EXPECT_EQ(SavedStory().curIndexReward, last + 1);
    OpenMap();
    EXPECT_FALSE(Active("PopupReward"));
}

TEST_F(StoryMapTest, AMilestonePassedWithoutAVisitStillPays) {
    Manager& m = StartGame();
    m.dataStory.progressReward = 9;  // past the first two targets
    UIStoryManager& map = OpenMap();
    EXPECT_TRUE(map.RewardPending());
    ASSERT_TRUE(Press("ButtonClaimReward"));
    EXPECT_EQ(SavedStory().curIndexReward, 1);
    // One claim pays one milestone. Progress 9 also covers the second target, so the next visit
    // has a reward waiting again.
    EXPECT_TRUE(OpenMap().RewardPending());
}

TEST_F(StoryMapTest, AMilestoneLeftUnclaimedIsNeitherLostNorSavedAsTaken) {
    Manager& m = StartGame();
    const RewardStoryMode first = OpenMap().listDataRewards.at(0);
    ASSERT_EQ(first.type, TypeReward::Coin);
    m.dataStory.progressReward = first.target;
    OpenMap();
    ASSERT_TRUE(Active("PopupReward"));
    const int coins = Db().Coin();
    // Leaving before the popup has been claimed, and a later win saving the story record.
    ASSERT_TRUE(Press("ButtonCloseStoryMode"));
    Step(2);
    // Saves while the milestone is still unclaimed: had merely showing the popup advanced the
    // index, that would now be stored and the reward lost.
    m.SaveDataStory();
    EXPECT_EQ(SavedStory().curIndexReward, 0);
    EXPECT_EQ(SavedDatabase().Coin(), coins);
    // The next visit offers it again, and claiming it pays it once.
    EXPECT_TRUE(OpenMap().RewardPending());
    ASSERT_TRUE(Press("ButtonClaimReward"));
    EXPECT_EQ(SavedDatabase().Coin(), coins + first.index);
    EXPECT_EQ(SavedStory().curIndexReward, 1);
}

TEST_F(StoryMapTest, AShorterSavedStoryRecordIsPaddedToTheMap) {
    // Written before StartGame, which reads the record: one world with three levels, against the
    // map's five worlds of ten.
    Prefs().SetString(
        Manager::kKeyDataStory,
        R"({"worldMap":[{"level":[3,2,1]}],"curWorldMap":0,"curProgress":2,"progressReward":6,"curIndexReward":1})");
    Manager& m = StartGame();
    ASSERT_EQ(m.dataStory.worldMap.size(), 1u);
    UIStoryManager& map = OpenMap();
    // Starting the game left the record at one world. Opening the map pads it and saves it, which
    // is why the stored copy is checked without an explicit save.
    const auto saved = SavedStory();
    ASSERT_EQ(saved.worldMap.size(), map.listDataEnemies.size());
    for (const auto& world : saved.worldMap) EXPECT_EQ(world.level.size(), 10u);
    EXPECT_EQ(saved.worldMap[0].level[0], 3);
    EXPECT_EQ(saved.worldMap[0].level[2], 1);
    EXPECT_EQ(saved.progressReward, 6);
    EXPECT_EQ(ShownStars(map, 0, 1), 2);
    // The frontier moves on into the padded levels.
    m.indexMapSelected = 0;
    m.indexLevelSelected = 2;
    // Wins level 2, the frontier: its single star becomes two and the frontier goes from 2 to 3, a
    // level the saved record did not have.
    m.WinStory();
    EXPECT_EQ(SavedStory().curProgress, 3);
    EXPECT_EQ(SavedStory().worldMap[0].level[2], 2);
    m.dataStory.curProgress = 9;
    // Index 9 exists in world 0 thanks to the padding, and winning it must lead into world 1,
    // which was also padded in.
    m.indexLevelSelected = 9;
    m.WinStory();
    EXPECT_EQ(SavedStory().curWorldMap, 1);
}

}  // namespace
