// A decided match keeps its reward whatever the player does before the end screen: the coins are in the
// saved record as soon as the deciding round is counted, paid once, and the back key no longer opens the
// pause popup (whose Home would leave before the end screen).

#include "duel/game_manager.h"
#include "engine/platform/analytics.h"
#include "engine/store/json.h"
#include "framework/popup/backkey_manager.h"
#include "tests/screens/ingame_fixture.h"

namespace test {
namespace {

class DecidedMatchTest : public InGameTest {};

TEST_F(DecidedMatchTest, TheRewardIsSavedWhenTheMatchIsDecidedAndPaidOnce) {
    StartMatch(GameMode::Story);
    const int before = Db().Coin();
    PlayRound(true, 0.5f);  // 50 + 200
    EndRound(true, 0.75f);  // 75 + 200 + the 200 of a clean sweep
    EXPECT_EQ(SavedCoin(), before + 725);
    Wait(3.6f);
    ASSERT_TRUE(Active("UI End Game"));
    Wait(3.1f);
    EXPECT_EQ(SavedCoin(), before + 725);
    EXPECT_EQ(Ui().coinRewardStory, 725);
}

TEST_F(DecidedMatchTest, TwoPlayerMatchIsPaidItsTwoHundredAtOnce) {
    StartMatch(GameMode::TwoPlayer);
    const int before = Db().Coin();
    PlayRound(false, 0.5f);
    EndRound(false, 0.5f);
    EXPECT_EQ(SavedCoin(), before + 200);
    Wait(6.7f);
    EXPECT_EQ(SavedCoin(), before + 200);
}

TEST_F(DecidedMatchTest, LeavingBeforeTheEndScreenLosesNothing) {
    StartMatch(GameMode::QuickPlay);
    const int before = Db().Coin();
    PlayRound(true, 0.5f);
    EndRound(true, 0.5f);  // 250 for the first round, 50 + 200 + the 200 of a clean sweep for this one
    // The back key during the end camera: no pause popup, time runs on, the end screen comes.
    PressBack();
    EXPECT_FALSE(Active("Popup Pause"));
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(BackkeyManager::Instance().currentPopup, CurrentPopup::Ingame);
    // A player who gets out anyway (the game closed, the menu loaded) has been paid, and once.
    Engine().LoadScene("Menu1");
    Step(2);
    EXPECT_EQ(SavedCoin(), before + 700);
}

// The "finish_level" event's parameter `key`, or "<missing>".
std::string FinishParam(const char* key) {
    const auto events = engine::LocalAnalytics::Installed()->Events("level_status");
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        bool finish = false;
        for (const auto& p : it->params) finish |= p.key == "action_name" && p.value == "finish_level";
        if (!finish) continue;
        for (const auto& p : it->params)
            if (p.key == key) return p.value;
    }
    return "<missing>";
}

TEST_F(DecidedMatchTest, AQuickMatchEndBooksThePlayStatisticsAndLogsTheFinish) {
    StartMatch(GameMode::QuickPlay);
    ASSERT_NE(engine::LocalAnalytics::Installed(), nullptr);
    PlayRound(true, 0.5f);
    DecideMatch(true, 0.5f);
    Manager::DataTracking saved;
    ASSERT_TRUE(engine::ParseRecord(Prefs().GetString("data_tracking"), saved));
    EXPECT_EQ(saved.total, 1);
    EXPECT_EQ(saved.totalWin, 1);
    EXPECT_EQ(FinishParam("status_mode"), "quick_play");
    EXPECT_EQ(FinishParam("status"), "win");
    EXPECT_EQ(FinishParam("difficulty"), std::to_string(GameManager::instance->AiLevel));
}

TEST_F(DecidedMatchTest, AStoryEndLogsTheFinishWithoutQuickMatchStatistics) {
    StartMatch(GameMode::Story);
    PlayRound(false, 0.5f);
    PlayRound(true, 0.5f);
    DecideMatch(true, 0.5f);
    EXPECT_EQ(FinishParam("status_mode"), "story_mode");
    EXPECT_EQ(FinishParam("status"), "win");
    EXPECT_EQ(M().dataTracking.total, 0);
}

TEST_F(DecidedMatchTest, BetweenRoundsTheBackKeyStillPauses) {
    StartMatch(GameMode::Story);
    EndRound(true, 0.5f);  // one round of three: the match goes on
    PressBack();
    EXPECT_TRUE(Active("Popup Pause"));
    EXPECT_EQ(engine::Time::timeScale(), 0);
}

}  // namespace
}  // namespace test
