// The end of a duel match as the player meets it: the round coins summed into the end screen and saved at
// once, the x2 offer paid by a watched video (three times the reward in all, once), and the story revival
// declined by its button and by the back key.

#include "duel/weapon_activation.h"
#include "tests/screens/ingame_fixture.h"

namespace test {
namespace {

class InGameEndTest : public InGameTest {};

TEST_F(InGameEndTest, StoryMatchWonTwoToOnePaysTheRoundCoinsAndSavesThem) {
    StartMatch(GameMode::Story);
    const int before = Db().Coin();
    PlayRound(true, 0.5f);    // 50 + 200
    PlayRound(false, 0.3f);   // 150 - 30
    DecideMatch(true, 0.8f);  // 80 + 200: no 2-0 bonus at 2-1
    const int reward = 250 + 120 + 280;
    EXPECT_EQ(Ui().coinRewardStory, reward);
    EXPECT_EQ(SavedCoin(), before + reward);
    EXPECT_EQ(Db().Coin(), before + reward);
    EXPECT_EQ(Find("Text Score")->GetComponent<engine::ui::Text>()->text, "2 - 1");
    EXPECT_EQ(Find("Text X2 Coin")->GetComponent<engine::ui::Text>()->text, std::to_string(3 * reward));
    EXPECT_TRUE(Active("Img BG Win"));
    EXPECT_FALSE(Active("Img BG Lose"));
    // A won story match continues to the map; replay is for a lost one.
    EXPECT_TRUE(Active("Button Continue Story"));
    EXPECT_FALSE(Active("Button Replay"));
    EXPECT_TRUE(Active("Button Home End Game"));
    EXPECT_EQ(BackkeyManager::Instance().currentPopup, CurrentPopup::IngameWinLose);
}

TEST_F(InGameEndTest, CleanSweepPaysTheSecondWinsBonus) {
    StartMatch(GameMode::Story);
    const int before = Db().Coin();
    PlayRound(true, 0.5f);
    DecideMatch(true, 0.75f);
    EXPECT_EQ(Ui().coinRewardStory, 725);
    EXPECT_EQ(SavedCoin(), before + 725);
    EXPECT_EQ(Find("Text X2 Coin")->GetComponent<engine::ui::Text>()->text, "2175");
}

TEST_F(InGameEndTest, AWinOnAHoardedBalanceStopsAtTheMostCoinsThereCanBe) {
    StartMatch(GameMode::Story);
    Db()._coin = 2147483647 - 100;
    PlayRound(true, 0.5f);
    DecideMatch(true, 0.75f);  // 725 coins, more than the room left
    EXPECT_EQ(SavedCoin(), 2147483647);
}

TEST_F(InGameEndTest, TwoPlayerMatchPaysTwoHundredWhoeverWins) {
    for (bool leftWins : {true, false}) {
        StartMatch(GameMode::TwoPlayer);
        const int before = Db().Coin();
        PlayRound(!leftWins, 1.0f);
        PlayRound(leftWins, 0.1f);
        DecideMatch(leftWins, 0.9f);
        EXPECT_EQ(SavedCoin(), before + 200) << leftWins;
        EXPECT_TRUE(Active("Img BG Win")) << leftWins;
        EXPECT_TRUE(Active("Button Replay")) << leftWins;
    }
}

TEST_F(InGameEndTest, DoubleByVideoPaysThreeTimesTheRewardOnceAndSkipsTheInterstitial) {
    StartMatch(GameMode::Story);
    const int before = Db().Coin();
    PlayRound(true, 1.0f);
    DecideMatch(true, 1.0f);  // 300 + 500
    const int reward = 800;
    ASSERT_EQ(SavedCoin(), before + reward);
    ASSERT_TRUE(Press("Button X2 Coin"));
    Step(1);
    // A second press while the video plays shows no second video and pays nothing.
    Press("Button X2 Coin");
    WatchVideo();
    EXPECT_EQ(SavedCoin(), before + 3 * reward);
    EXPECT_TRUE(Ui().isWatchedX2Coin);
    EXPECT_FALSE(Active("Button X2 Coin"));
    Wait(2);
    EXPECT_EQ(SavedCoin(), before + 3 * reward);
    // After the paid video the way home shows no interstitial.
    AdManager1::instance->requests.clear();
    ASSERT_TRUE(Press("Button Home End Game"));
    Step(2);
    EXPECT_EQ(engine::ActiveScene().name(), "Menu1");
    EXPECT_TRUE(AdManager1::instance->requests.empty());
    EXPECT_EQ(SavedCoin(), before + 3 * reward);
}

TEST_F(InGameEndTest, VideoClosedEarlyPaysNothingAndTheOfferStays) {
    StartMatch(GameMode::Story);
    PlayRound(false, 0.5f);
    PlayRound(true, 0.5f);
    M().isRevivalStoryOnce = true;  // no revival offer in the way of the lost deciding round
    DecideMatch(false, 0.5f);
    const int paid = SavedCoin();
    ASSERT_TRUE(Press("Button X2 Coin"));
    Step(1);
    ASSERT_TRUE(engine::platform::Adverts::Local().IsShowing());
    ASSERT_TRUE(Press("AdvertClose"));
    Wait(1);
    EXPECT_EQ(SavedCoin(), paid);
    EXPECT_TRUE(Active("Button X2 Coin"));
    // A lost story match offers the replay, which reloads the duel after the loading overlay's second.
    EXPECT_TRUE(Active("Button Replay"));
    AdManager1::instance->requests.clear();
    ASSERT_TRUE(Press("Button Replay"));
    ASSERT_EQ(AdManager1::instance->requests.size(), 1u);
    EXPECT_EQ(AdManager1::instance->requests[0].position, "fa_story_mode");
    Wait(1.1f);
    EXPECT_EQ(engine::ActiveScene().name(), "GamePlay");
    EXPECT_EQ(M().playerBo + M().enemyBo, 0);
}

TEST_F(InGameEndTest, QuickMatchLossOffersTheOpponentsKitOnlyWhenSomethingOfItIsLocked) {
    for (bool owned : {true, false}) {
        StartMatch(GameMode::QuickPlay);
        CharacterDB* enemy = Db().characters.Find(M().idCurEnemyStory);
        ASSERT_NE(enemy, nullptr) << M().idCurEnemyStory;
        ASSERT_FALSE(Db().weapons.empty());
        enemy->isUnlock = owned;
        Db().weapons[0].isUnlock = true;
        Ui().indexWeaponEnemy = 0;
        PlayRound(false, 0.5f);
        Ui().indexWeaponEnemy = 0;
        DecideMatch(false, 0.5f);
        EXPECT_EQ(Active("Button Try Character"), !owned) << owned;
        EXPECT_EQ(Active("Button Replay Quickplay Lose"), owned) << owned;
        EXPECT_EQ(Active("Button Replay Quickplay Lose 2"), !owned) << owned;
        EXPECT_TRUE(Active("Button Home End Game")) << owned;
    }
}

TEST_F(InGameEndTest, TheInterfaceKnowsTheOpponentsWeaponOfEveryRound) {
    StartMatch(GameMode::QuickPlay);
    const int32_t first = Ui().indexWeaponEnemy;
    EXPECT_GE(first, 0);
    EXPECT_LT(first, 40);
    EXPECT_EQ(first, weaponChoose::lastIndexWeaponEnemy);
    PlayRound(true, 0.5f);
    // The quick match's opponent keeps its weapon, and the new round's interface knows it.
    EXPECT_EQ(Ui().indexWeaponEnemy, first);
}

TEST_F(InGameEndTest, QuickReplayWithoutInternetGivesTheButtonBackAndWorksOnceOnline) {
    StartMatch(GameMode::QuickPlay);
    PlayRound(true, 0.5f);
    DecideMatch(true, 0.5f);
    ASSERT_TRUE(Active("Button Replay"));
    engine::net::SetReachableOverride(false);
    ASSERT_TRUE(Press("Button Replay"));
    Step(2);
    EXPECT_EQ(Toast(), "No internet connection!");
    EXPECT_TRUE(Active("Button Replay"));
    EXPECT_FALSE(BackkeyManager::Instance().isClickButtonEndGame);
    EXPECT_EQ(engine::ActiveScene().name(), "GamePlay");
    engine::net::SetReachableOverride(true);
    ASSERT_TRUE(Press("Button Replay"));
    Wait(7);  // the opponent search, or the reload without its overlay
    EXPECT_EQ(M().playerBo + M().enemyBo, 0);
}

// The story's one revival, declined: the lost round is counted and the match paid once, whether the player
// presses "no thanks", the back key, or both.
TEST_F(InGameEndTest, DecliningTheRevivalByButtonAndBackKeyPaysOnce) {
    struct Case {
        const char* name;
        bool button;
        bool backKey;
    };
    for (const Case c :
         {Case{"button", true, false}, Case{"back key", false, true}, Case{"both", true, true}}) {
        StartMatch(GameMode::Story);
        const int before = Db().Coin();
        PlayRound(true, 0.5f);   // 250
        PlayRound(false, 0.4f);  // 110
        EndRound(false, 0.2f);   // the offer: this loss would end the match
        Step(1);
        ASSERT_TRUE(Ui().revivalOfferOpen) << c.name;
        Wait(3.1f);  // the no-thanks button shows 3 s after the offer
        if (c.button) {
            ASSERT_TRUE(Press("Button No Thanks")) << c.name;
        }
        if (c.backKey) PressBack();
        Step(1);
        if (c.button) PressBack();  // a late back key after the answer does nothing more
        Wait(3.6f);
        EXPECT_EQ(M().enemyBo, 2) << c.name;
        const int reward = 250 + 110 + 130;
        EXPECT_EQ(Ui().coinRewardStory, reward) << c.name;
        EXPECT_EQ(SavedCoin(), before + reward) << c.name;
        Wait(4);
        EXPECT_EQ(SavedCoin(), before + reward) << c.name;
    }
}

}  // namespace
}  // namespace test
