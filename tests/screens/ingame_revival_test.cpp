// The story's revival offer as the player meets it: the countdown and its late no-thanks button, the back
// key declining it, and the revival by a watched video replaying the round without counting it.

#include "tests/screens/ingame_fixture.h"

namespace test {
namespace {

class InGameRevivalTest : public InGameTest {
protected:
    // A story match at 1-1 whose next loss opens the offer.
    void OpenStoryOffer() {
        StartMatch(GameMode::Story);
        PlayRound(true, 0.5f);
        PlayRound(false, 0.4f);
        Release();
        Ui().hpEnemy->Hp = 0.35f;
        M().EndStoryMode(false);
        Step(1);
        ASSERT_TRUE(Ui().revivalOfferOpen);
    }
    std::string CountText() { return Ui().textCountDownRevival->text; }
};

TEST_F(InGameRevivalTest, CountdownRunsToZeroAndTheOfferStaysWithItsNoThanksAfterThreeSeconds) {
    OpenStoryOffer();
    ASSERT_FLOAT_EQ(Ui().timeCountDownRevival, 5);
    EXPECT_TRUE(Active("Text Notice Revival Story"));
    EXPECT_FALSE(Active("Text Notice Revival Survival"));
    EXPECT_FALSE(Active("Button No Thanks"));
    EXPECT_EQ(BackkeyManager::Instance().currentPopup, CurrentPopup::SurvivalRevival);
    std::vector<std::string> seen;
    for (int i = 0; i < 350; ++i) {
        if (seen.empty() || seen.back() != CountText()) seen.push_back(CountText());
        if (i == 140) {
            EXPECT_FALSE(Active("Button No Thanks"));
        }
        if (i == 160) {
            EXPECT_TRUE(Active("Button No Thanks"));
        }
        Step(1);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"4", "3", "2", "1", "0"}));
    EXPECT_FLOAT_EQ(Ui().imgBGRevival->fillAmount, 0);
    // Nothing is decided at zero.
    EXPECT_TRUE(Active("Popup Revival"));
    EXPECT_EQ(M().enemyBo, 1);
}

TEST_F(InGameRevivalTest, BackKeyDeclinesTheOfferAndLeavesTheEndScreensState) {
    OpenStoryOffer();
    PressBack();
    EXPECT_FALSE(Active("Popup Revival"));
    EXPECT_EQ(M().enemyBo, 2);
    EXPECT_EQ(BackkeyManager::Instance().currentPopup, CurrentPopup::IngameWinLose);
}

TEST_F(InGameRevivalTest, WatchedRevivalReplaysTheRoundWithTheEnemysHealthAndWithoutCountingIt) {
    OpenStoryOffer();
    const int coins = SavedCoin();
    ASSERT_TRUE(Press("Button Revival"));
    EXPECT_FLOAT_EQ(M().cacheHpEnemyRevival, 0.35f);  // kept before the video
    WatchVideo();
    Step(2);
    EXPECT_EQ(engine::ActiveScene().name(), "GamePlay");
    EXPECT_TRUE(M().isRevivalStoryOnce);
    EXPECT_EQ(M().playerBo, 1);
    EXPECT_EQ(M().enemyBo, 1);
    EXPECT_FALSE(Ui().revivalOfferOpen);
    // The replayed round is fought again; a second loss now ends the match with no second offer.
    EndRound(false, 0.5f);
    Step(1);
    EXPECT_FALSE(Ui().revivalOfferOpen);
    EXPECT_EQ(M().enemyBo, 2);
    Wait(3.6f);
    EXPECT_GT(SavedCoin(), coins);
}

TEST_F(InGameRevivalTest, RevivalVideoClosedEarlyKeepsTheOfferOpen) {
    OpenStoryOffer();
    ASSERT_TRUE(Press("Button Revival"));
    Step(1);
    ASSERT_TRUE(Press("AdvertClose"));
    Wait(1);
    EXPECT_TRUE(Ui().revivalOfferOpen);
    EXPECT_TRUE(Active("Popup Revival"));
    EXPECT_EQ(M().enemyBo, 1);
}

// Survival: the player's bar opens the offer with the run's score.
class InGameSurvivalOfferTest : public InGameRevivalTest {
protected:
    void OpenSurvivalOffer(int32_t score) {
        StartMatch(GameMode::Survival);
        Ui().StartCoroutine(Ui().ShowCountDownSurvival(score));
        Step(1);
        ASSERT_TRUE(Ui().revivalOfferOpen);
    }
};

TEST_F(InGameSurvivalOfferTest, DeclinedOfferEndsTheRunWithItsScoreAndTheVideoTriplesIt) {
    OpenSurvivalOffer(7);
    EXPECT_TRUE(Active("Text Notice Revival Survival"));
    EXPECT_FALSE(Active("Text Notice Revival Story"));
    const int before = SavedCoin();
    Wait(3.1f);
    ASSERT_TRUE(Press("Button No Thanks"));
    Wait(1.4f);
    EXPECT_FALSE(Active("UI End Game"));
    Wait(0.2f);
    ASSERT_TRUE(Active("UI End Game"));
    const int reward = 10 * 7;  // the duel scene pays 10 coins a survival point
    EXPECT_EQ(Ui().coinRewardSurvival, reward);
    EXPECT_EQ(SavedCoin(), before + reward);
    EXPECT_EQ(Find("Text Score")->GetComponent<engine::ui::Text>()->text, "7");
    EXPECT_EQ(BackkeyManager::Instance().currentPopup, CurrentPopup::IngameWinLose);
    ASSERT_TRUE(Press("Button X2 Coin"));
    WatchVideo();
    EXPECT_EQ(SavedCoin(), before + 3 * reward);
    Wait(3);
    EXPECT_TRUE(Active("Button Replay"));
    ASSERT_TRUE(Press("Button Replay"));
    Step(2);
    EXPECT_EQ(engine::ActiveScene().name(), "GamePlay");
    EXPECT_EQ(SavedCoin(), before + 3 * reward);
}

TEST_F(InGameSurvivalOfferTest, ScoreOfZeroPaysNothing) {
    OpenSurvivalOffer(0);
    const int before = SavedCoin();
    PressBack();
    Wait(1.6f);
    ASSERT_TRUE(Active("UI End Game"));
    EXPECT_EQ(SavedCoin(), before);
    EXPECT_EQ(Find("Text X2 Coin")->GetComponent<engine::ui::Text>()->text, "0");
}

TEST_F(InGameSurvivalOfferTest, WatchedRevivalRevivesEveryBarAndGoesBackToTheRound) {
    OpenSurvivalOffer(3);
    ASSERT_TRUE(Press("Button Revival"));
    WatchVideo();
    EXPECT_FALSE(Ui().revivalOfferOpen);
    EXPECT_FALSE(Active("Popup Revival"));
    EXPECT_EQ(BackkeyManager::Instance().currentPopup, CurrentPopup::Ingame);
    // Each bar has taken the revival at its next physics step (half health) or still holds it.
    for (barre* bar : engine::FindObjectsOfType<barre>(true))
        EXPECT_TRUE(bar->RewardDisplay || bar->Hp == 0.5f);
    EXPECT_FALSE(Active("UI End Game"));
}

}  // namespace
}  // namespace test
