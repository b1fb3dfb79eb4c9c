// The rating prompts: the stage rules of the end screens' rating step, and the prompts as the player meets
// them after a won match (the rate gift and its weapon, the five stars and the store page) and in the menu.

#include "screens/rate_prompt.h"

#include "engine/core/application.h"
#include "screens/ui_login_7day.h"
#include "screens/ui_menu_manager.h"
#include "tests/screens/ingame_fixture.h"

namespace test {
namespace {

TEST(RatingStep, StagesRiseOnCountedWinsOfTheirLoginDayAndFiveStarsStopTheRateUs) {
    struct Case {
        const char* what;
        int stage, day, stars;
        int counted, day2, day3;  // counters before the step
        bool won;
        screens::RatePrompt prompt;
        int nextStage;
        int countedAfter, day2After, day3After;
    } cases[] = {
        {"third win: no prompt yet", 0, 1, 0, 2, 0, 0, true, screens::RatePrompt::None, 0, 3, 0, 0},
        {"fourth win: the gift", 0, 1, 0, 3, 0, 0, true, screens::RatePrompt::RateGift, 1, 4, 0, 0},
        {"a loss counts nothing but a held condition still prompts", 0, 1, 0, 4, 0, 0, false,
         screens::RatePrompt::RateGift, 1, 4, 0, 0},
        {"day 2, second win: rate us", 1, 2, 0, 4, 1, 0, true, screens::RatePrompt::RateUs, 2, 4, 2, 0},
        {"day 2, third win: nothing more", 1, 2, 0, 4, 2, 0, true, screens::RatePrompt::None, 1, 4, 3, 0},
        {"stage 1 wins on another day do not count", 1, 3, 0, 4, 0, 0, true, screens::RatePrompt::None, 1, 4,
         0, 0},
        {"day 3, first win: rate us again", 2, 3, 0, 4, 2, 0, true, screens::RatePrompt::RateUs, 3, 4, 2, 1},
        {"five stars given: no rate us", 1, 2, 5, 4, 1, 0, true, screens::RatePrompt::None, 1, 4, 2, 0},
        {"stage 3: never again", 3, 3, 0, 4, 2, 1, true, screens::RatePrompt::None, 3, 4, 2, 1},
    };
    for (const Case& c : cases) {
        Database db;
        db.countShowRate = c.counted;
        db.countShowRateDay2 = c.day2;
        db.countShowRateDay3 = c.day3;
        int next = -1;
        EXPECT_EQ(screens::RatingStep(db, c.won, c.stage, c.day, c.stars, &next), c.prompt) << c.what;
        EXPECT_EQ(next, c.nextStage) << c.what;
        EXPECT_EQ(db.countShowRate, c.countedAfter) << c.what;
        EXPECT_EQ(db.countShowRateDay2, c.day2After) << c.what;
        EXPECT_EQ(db.countShowRateDay3, c.day3After) << c.what;
    }
}

class RatePromptTest : public InGameTest {
protected:
    void SetUp() override {
        InGameTest::SetUp();
        engine::Application::urlOpener = [this](const std::string& url) { opened.push_back(url); };
    }
    void TearDown() override {
        engine::Application::urlOpener = nullptr;
        InGameTest::TearDown();
    }
    std::vector<std::string> opened;  // the pages this test opened
};

TEST_F(RatePromptTest, TheFourthWonMatchOpensTheGiftWhoseWeaponLeadsToTheStars) {
    StartMatch(GameMode::QuickPlay);
    Db().countShowRate = 3;
    ASSERT_GT(Db().weapons.size(), 14u);
    Db().weapons[14].isUnlock = false;
    PlayRound(true, 0.5f);
    DecideMatch(true, 0.5f);
    ASSERT_TRUE(Active("Pop Rate Gift"));
    EXPECT_EQ(Prefs().GetInt(screens::kKeyFirstRate, 0), 1);
    EXPECT_EQ(SavedDatabase().countShowRate, 4);  // saved with the end screen's reward
    // The end screen's back-key state stays in force under the gift.
    EXPECT_EQ(BackkeyManager::Instance().currentPopup, CurrentPopup::IngameWinLose);

    ASSERT_TRUE(Press("Button Close Rate Gift"));
    EXPECT_TRUE(SavedDatabase().weapons[14].isUnlock);
    EXPECT_FALSE(Active("Pop Rate Gift"));
    ASSERT_TRUE(Active("Pop Rate"));
    EXPECT_TRUE(Active("Rate"));
    EXPECT_FALSE(Active("Rate Success"));

    // Four stars: kept, no store page; the thanks after 2 s and the popup closes itself 1 s later.
    ASSERT_TRUE(Press("Star 4"));
    EXPECT_EQ(Prefs().GetInt(screens::kKeyStarRate, 0), 4);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(Ui()._Star[3]->sprite, Ui().starOn);
    EXPECT_EQ(Ui()._Star[4]->sprite, Ui().starOff);
    Wait(2.1f);
    EXPECT_TRUE(Active("Rate Success"));
    Wait(1.5f);
    EXPECT_TRUE(Ui().closeRate);
}

TEST_F(RatePromptTest, FiveStarsInTheMenuOpenTheStorePage) {
    StartMenuAfterTutorial();
    ASSERT_TRUE(Press("ButtonSetting"));
    Step(20);
    ASSERT_TRUE(Press("ButtonRate"));
    Step(2);
    ASSERT_TRUE(Active("PopupRate"));
    ASSERT_TRUE(Press("Star 5"));
    EXPECT_EQ(Prefs().GetInt(screens::kKeyStarRate, 0), 5);
    EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=" + engine::Application::identifier});
    Wait(3.5f);
    EXPECT_FALSE(Active("PopupRate"));
}

}  // namespace
}  // namespace test
