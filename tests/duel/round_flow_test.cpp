// The best-of-three round flow of the manager, on a small duel scene: each load of "GamePlay" starts a round
// (as the duel set-up does at its release) and holds the in-game interface with two full health bars. The
// rounds end by calling the manager's round-end entry as a health bar or a kill zone does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/builders.h"
#include "duel/barre.h"
#include "duel/game_manager.h"
#include "engine/core/engine.h"
#include "engine/store/prefs.h"
#include "framework/manager.h"
#include "screens/gameplay/ui_gameplay_manager.h"
#include "services/ads/ad_manager1.h"
#include "tests/support/temp_dir.h"

namespace {

// Starts the round at once, as the duel set-up does when its countdown ends.
class RoundStarter final : public engine::Component {
public:
    void Awake() override { Manager::Instance().gameState = GameState::Playing; }
};

class RoundFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::Get().Open(dir_.path());
        engine_ = std::make_unique<engine::Engine>();
        engine_->RegisterScene("Splash", [](engine::Scene& s) {
            content::BuildManagerObject(s, content::LoadFirstSceneSetting());
            s.CreateObject("GameManager")->AddComponent<GameManager>();
            s.CreateObject("AdManager1")->AddComponent<AdManager1>();
        });
        engine_->RegisterScene("Menu1", [](engine::Scene& s) { s.CreateObject("Menu"); });
        engine_->RegisterScene(
            "Sandbox", [](engine::Scene& s) { s.CreateObject("Round")->AddComponent<RoundStarter>(); });
        engine_->RegisterScene("GamePlay", [](engine::Scene& s) {
            s.CreateObject("Round")->AddComponent<RoundStarter>();
            auto* ui = s.CreateObject("UIGamePlayManager")->AddComponent<UIGamePlayManager>();
            ui->hpPlayer = s.CreateObject("BarreGauche")->AddComponent<barre>();
            ui->hpEnemy = s.CreateObject("BarreDroite")->AddComponent<barre>();
        });
        engine_->sceneLoaded.push_back([this](engine::Scene& s) { loads_.push_back(s.name()); });
        engine_->LoadScene("Splash");
        engine_->RunFrame();  // the manager's start-up builds the record
        ASSERT_TRUE(Manager::database);
        Manager::database->isFirstTut = true;
        engine_->LoadScene("GamePlay");
        loads_.clear();
    }
    void TearDown() override {
        engine_.reset();
        engine::Prefs::Get().Close();
    }

    Manager& M() { return Manager::Instance(); }
    UIGamePlayManager& Ui() { return UIGamePlayManager::Instance(); }
    std::vector<AdManager1::Request>& Ads() { return AdManager1::instance->requests; }
    std::string Active() { return engine_->ActiveScene().name(); }
    void Wait(float seconds) { engine_->RunFrames(static_cast<int>(std::lround(seconds / 0.02f))); }

    // A new match of `mode`, as a mode button starts it.
    void NewMatch(GameMode mode) {
        M().gameMode = mode;
        M().ResetStory();
    }
    // Ends the round that is being played and waits until the next one is loaded (2 s).
    void PlayRound(bool playerWins) {
        ASSERT_EQ(M().gameState, GameState::Playing);
        M().EndStoryMode(playerWins);
    }
    void PlayRoundAndReload(bool playerWins) {
        PlayRound(playerWins);
        Wait(2.0f);
    }
    int GamePlayLoads() const {
        int n = 0;
        for (const auto& s : loads_) n += s == "GamePlay";
        return n;
    }

    test::TempDir dir_;
    std::unique_ptr<engine::Engine> engine_;
    std::vector<std::string> loads_;
};

TEST_F(RoundFlowTest, StoryLossThatWouldEndTheMatchOffersTheRevivalAndDecliningCountsIt) {
    NewMatch(GameMode::Story);
    PlayRoundAndReload(false);  // 0-1
    PlayRoundAndReload(true);   // 1-1
    PlayRound(false);           // would be 1-2
    EXPECT_TRUE(Ui().revivalOfferOpen);
    EXPECT_EQ(M().enemyBo, 1);
    EXPECT_EQ(M().curBo, 2);
    EXPECT_EQ(M().gameState, GameState::EndGame);
    Wait(5);
    EXPECT_EQ(GamePlayLoads(), 2);  // the offer waits for its answer: no reload, no end screen
    EXPECT_EQ(Ui().endScreenShown, 0);

    M().cacheHpEnemyRevival = 0.4f;  // asked for before a video that never paid
    Ui().ButtonNoThank();
    Ui().ButtonNoThank();  // a second press counts nothing more
    EXPECT_EQ(M().playerBo, 1);
    EXPECT_EQ(M().enemyBo, 2);
    EXPECT_EQ(M().curBo, 3);
    EXPECT_EQ(M().cacheHpEnemyRevival, 0);
    Wait(3.5f);
    EXPECT_EQ(Ui().endScreenShown, 1);
    EXPECT_FALSE(Ui().isPlayerWin);
}

TEST_F(RoundFlowTest, LossAfterAUsedRevivalIsCountedAtOnce) {
    NewMatch(GameMode::Story);
    PlayRoundAndReload(false);  // 0-1
    M().isRevivalStoryOnce = true;
    PlayRound(false);
    EXPECT_FALSE(Ui().revivalOfferOpen);
    EXPECT_EQ(M().enemyBo, 2);
    EXPECT_EQ(M().GetScoreStory(), -2);
}

TEST_F(RoundFlowTest, QuickAndTwoPlayerMatchesNeverOfferTheRevival) {
    for (GameMode mode : {GameMode::QuickPlay, GameMode::TwoPlayer}) {
        NewMatch(mode);
        PlayRoundAndReload(true);
        PlayRoundAndReload(false);
        PlayRound(false);
        EXPECT_FALSE(Ui().revivalOfferOpen);
        EXPECT_EQ(M().enemyBo, 2);
        Wait(3.5f);
        EXPECT_EQ(Ui().endScreenShown, mode == GameMode::TwoPlayer ? 2 : 1);
        engine_->LoadScene("GamePlay");
    }
}

TEST_F(RoundFlowTest, TriedWeaponIsHandedBackBeforeTheEndScreen) {
    NewMatch(GameMode::QuickPlay);
    Manager::database->idWeaponGameplay = 7;
    GameManager::instance->weaponB = 14;
    M().isTryWeapon = true;
    M().isTryCharacer = true;
    PlayRoundAndReload(true);
    EXPECT_TRUE(M().isTryWeapon);  // the try lasts the whole match
    EXPECT_EQ(GameManager::instance->weaponB, 14);
    PlayRound(true);
    EXPECT_FALSE(M().isTryWeapon);
    EXPECT_FALSE(M().isTryCharacer);
    EXPECT_EQ(GameManager::instance->weaponB, 7);
    EXPECT_EQ(Ui().endScreenShown, 0);
}

TEST_F(RoundFlowTest, WonStoryMatchRecordsTheWinOnce) {
    NewMatch(GameMode::Story);
    M().indexMapSelected = 0;
    M().indexLevelSelected = 0;
    ASSERT_FALSE(M().dataStory.worldMap.empty());
    ASSERT_FALSE(M().dataStory.worldMap[0].level.empty());
    const int32_t before = M().dataStory.worldMap[0].level[0];
    PlayRoundAndReload(true);
    EXPECT_EQ(M().dataStory.worldMap[0].level[0], before);
    PlayRoundAndReload(false);
    PlayRound(true);
    EXPECT_EQ(M().dataStory.worldMap[0].level[0], before + 1);
    Wait(4);
    EXPECT_EQ(M().dataStory.worldMap[0].level[0], before + 1);
}

TEST_F(RoundFlowTest, SurvivalRoundEndOnlyEndsTheState) {
    NewMatch(GameMode::Survival);
    PlayRound(false);
    EXPECT_EQ(M().gameState, GameState::EndGame);
    EXPECT_EQ(M().curBo, 0);
    EXPECT_EQ(M().enemyBo, 0);
    EXPECT_EQ(M().totalCurCoinReward, 0);
    Wait(5);
    EXPECT_EQ(GamePlayLoads(), 0);
    EXPECT_FALSE(Ui().revivalOfferOpen);  // survival's offer comes from the player's own bar
}

TEST_F(RoundFlowTest, SecondReportOfTheSameRoundCountsNothing) {
    NewMatch(GameMode::QuickPlay);
    M().EndStoryMode(true);
    M().EndStoryMode(false);  // the other bar, or a kill zone, in the same round
    EXPECT_EQ(M().curBo, 1);
    EXPECT_EQ(M().playerBo, 1);
    EXPECT_EQ(M().enemyBo, 0);
}

TEST_F(RoundFlowTest, TutorialReturnsToTheMenuTwoAndAHalfSecondsLaterWithoutAnInterstitial) {
    for (bool win : {true, false}) {
        Manager::database->isFirstTut = false;
        engine_->LoadScene("GamePlay");
        loads_.clear();
        Ads().clear();
        NewMatch(GameMode::QuickPlay);
        M().isTryWeapon = true;
        PlayRound(win);
        Wait(2.4f);
        EXPECT_EQ(Active(), "GamePlay") << win;
        Wait(0.2f);
        EXPECT_EQ(Active(), "Menu1") << win;
        EXPECT_FALSE(M().isTryWeapon);
        EXPECT_EQ(GamePlayLoads(), 0);
        EXPECT_TRUE(Ads().empty());
    }
}

TEST_F(RoundFlowTest, TutorialMenuReturnLeavesAPlayerWhoAlreadyWentElsewhere) {
    Manager::database->isFirstTut = false;
    NewMatch(GameMode::QuickPlay);
    PlayRound(false);
    Wait(1);
    engine_->LoadScene("GamePlay");  // already in another duel when the 2.5 s are up
    loads_.clear();
    Wait(2);
    EXPECT_EQ(Active(), "GamePlay");
    EXPECT_TRUE(loads_.empty());
}

TEST_F(RoundFlowTest, InterstitialIsRequestedOnlyAfterTheWaitAndOnlyFromTheDuel) {
    NewMatch(GameMode::QuickPlay);
    PlayRound(true);
    Wait(1.9f);
    EXPECT_TRUE(Ads().empty());
    EXPECT_EQ(GamePlayLoads(), 0);
    Wait(0.1f);
    ASSERT_EQ(Ads().size(), 1u);
    EXPECT_EQ(Ads()[0].position, "fa_end_round");
    EXPECT_EQ(Ads()[0].gate, 2);
    EXPECT_FALSE(Ads()[0].ignoreCountdown);
    EXPECT_EQ(GamePlayLoads(), 1);

    // Leaving for the menu during the wait: no advert and no reload.
    PlayRound(false);
    Wait(1);
    engine_->LoadScene("Menu1");
    Wait(2);
    EXPECT_EQ(Ads().size(), 1u);
    EXPECT_EQ(Active(), "Menu1");
}

TEST_F(RoundFlowTest, WaitOfAnAbandonedMatchDoesNotReloadANewDuel) {
    NewMatch(GameMode::QuickPlay);
    PlayRound(true);
    Wait(0.5f);
    engine_->LoadScene("Menu1");
    NewMatch(GameMode::QuickPlay);
    engine_->LoadScene("GamePlay");  // a new match's first round, opened before the old wait is over
    loads_.clear();
    Wait(2);
    EXPECT_EQ(GamePlayLoads(), 0);
    EXPECT_EQ(M().gameState, GameState::Playing);
}

TEST_F(RoundFlowTest, RoundCoinsAndTextsFollowTheCountedRound) {
    NewMatch(GameMode::QuickPlay);
    Ui().hpPlayer->Hp = 0.555f;
    PlayRound(true);
    EXPECT_EQ(M().totalCurCoinReward, 255);  // 200 + 55 hundredths of health left
    EXPECT_EQ(Ui().lastRoundText, "WIN");
    Wait(2);
    Ui().hpPlayer->Hp = 1;
    const int32_t coinsBefore = Manager::database->Coin();
    PlayRound(true);  // 2-0: the clean sweep pays 200 more
    EXPECT_EQ(M().totalCurCoinReward, 255 + 300 + 200);
    Wait(2);
    EXPECT_EQ(M().gameState, GameState::EndGame);  // the camera step
    EXPECT_EQ(Ui().endScreenShown, 0);
    Wait(1.5f);
    EXPECT_EQ(Ui().endScreenShown, 1);
    EXPECT_TRUE(Ui().isPlayerWin);
    EXPECT_EQ(Manager::database->Coin(), coinsBefore + 755);
    // Saved once, when the deciding round was counted: the stored record holds the new coins.
    Database saved;
    ASSERT_TRUE(engine::ParseRecord(engine::Prefs::Get().GetString("vorlane"), saved));
    EXPECT_EQ(saved.Coin(), coinsBefore + 755);
}

TEST_F(RoundFlowTest, LossPaysTheWinnersMissingHealth) {
    NewMatch(GameMode::QuickPlay);
    Ui().hpEnemy->Hp = 0.3f;
    PlayRound(false);
    EXPECT_EQ(M().totalCurCoinReward, 120);
    EXPECT_EQ(Ui().lastRoundText, "LOSE");
}

TEST_F(RoundFlowTest, LeavingDuringTheCameraTurnShowsNoEndScreen) {
    NewMatch(GameMode::QuickPlay);
    PlayRoundAndReload(true);
    PlayRound(true);
    Wait(2.5f);
    const int32_t coins = Manager::database->Coin();
    engine_->LoadScene("Menu1");
    Wait(2);
    EXPECT_EQ(Manager::database->Coin(), coins);
    EXPECT_EQ(Active(), "Menu1");
}

TEST_F(RoundFlowTest, RoundEndInADuelWithoutAnInterfaceLeavesNoStrayInterfaceBehind) {
    engine_->LoadScene("Sandbox");
    NewMatch(GameMode::QuickPlay);
    PlayRound(true);
    EXPECT_EQ(M().playerBo, 1);
    EXPECT_TRUE(engine_->PersistentScene().FindObjectsOfType<UIGamePlayManager>(true).empty());
    engine_->LoadScene("GamePlay");
    PlayRound(true);  // the next duel's own interface takes the round
    EXPECT_EQ(Ui().lastRoundText, "WIN");
    EXPECT_EQ(&Ui().gameObject().scene(), &engine_->ActiveScene());
}

TEST_F(RoundFlowTest, NewMatchForgetsAnAbandonedRevival) {
    NewMatch(GameMode::Story);
    M().cacheHpEnemyRevival = 0.35f;
    M().isCacheMap = true;
    M().isRevivalStoryOnce = true;
    M().playerBo = 1;
    M().totalCurCoinReward = 400;
    M().ResetStory();
    EXPECT_EQ(M().cacheHpEnemyRevival, 0);
    EXPECT_FALSE(M().isCacheMap);
    EXPECT_FALSE(M().isRevivalStoryOnce);
    EXPECT_EQ(M().playerBo, 0);
    EXPECT_EQ(M().totalCurCoinReward, 0);
}

TEST_F(RoundFlowTest, QuickMatchOpponentComesFromTheCharacterList) {
    const auto& ids = M().setting.listIdCharacter;
    ASSERT_FALSE(ids.empty());
    for (int i = 0; i < 50; ++i) {
        M().RandomIdEnemy();
        EXPECT_NE(std::find(ids.begin(), ids.end(), M().idCurEnemyStory), ids.end());
    }
    M().isIos = true;  // the review build with the remote "ios" key at its default 0
    M().RandomIdEnemy();
    EXPECT_EQ(M().idCurEnemyStory, "char_default");
    M().isIos = false;
    M().setting.listIdCharacter.clear();
    M().idCurEnemyStory = "char_venom";
    M().RandomIdEnemy();
    EXPECT_EQ(M().idCurEnemyStory, "char_venom");
}

}  // namespace
