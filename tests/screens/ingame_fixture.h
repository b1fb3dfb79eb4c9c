#pragma once
// A player's duel in the real "GamePlay" scene: a match of a mode started as its button does, each round
// released by the countdown and ended as a health bar ends it (with the bars set to the health left), and
// the in-game interface's buttons pressed by object name.

#include <cmath>

#include "duel/barre.h"
#include "engine/core/time.h"
#include "engine/ui/input.h"
#include "framework/popup/backkey_manager.h"
#include "screens/gameplay/ui_gameplay_manager.h"
#include "services/ads/ad_manager1.h"
#include "tests/screens/screens_fixture.h"

namespace test {

class InGameTest : public ScreensTest {
protected:
    void TearDown() override {
        engine::Time::SetTimeScale(1);  // a test that stops in a paused duel leaves the next one running
        ScreensTest::TearDown();
    }

    // The menu with the tutorial done, then a new match of `mode` in the duel scene, through its first frame.
    Manager& StartMatch(GameMode mode, bool tutorialDone = true) {
        Manager& m = StartMenuAfterTutorial();
        Db().isFirstTut = tutorialDone;
        m.gameMode = mode;
        m.ResetStory();
        Engine().LoadScene("GamePlay");
        Step(1);
        return m;
    }
    static UIGamePlayManager& Ui() { return UIGamePlayManager::Instance(); }
    static Manager& M() { return Manager::Instance(); }
    void Wait(float seconds) { Step(static_cast<int>(std::lround(seconds / 0.02f))); }

    // Runs the countdown out (at most 4 s of frames).
    void Release() {
        for (int i = 0; i < 200 && M().gameState != GameState::Playing; ++i) Step(1);
        ASSERT_EQ(M().gameState, GameState::Playing);
    }
    // Ends the round being fought with the winner's health at `winnerHp`, as its bar would.
    void EndRound(bool playerWins, float winnerHp) {
        Release();
        (playerWins ? Ui().hpPlayer : Ui().hpEnemy)->Hp = winnerHp;
        M().EndStoryMode(playerWins);
    }
    // A round that does not decide the match, then the next round's load 2 s later.
    void PlayRound(bool playerWins, float winnerHp) {
        EndRound(playerWins, winnerHp);
        Wait(2.1f);
        ASSERT_EQ(engine::ActiveScene().name(), "GamePlay");
    }
    // The deciding round, then the 3.5 s up to its end screen and the 3 s up to its buttons.
    void DecideMatch(bool playerWins, float winnerHp) {
        EndRound(playerWins, winnerHp);
        Wait(3.6f);
        ASSERT_TRUE(Active("UI End Game"));
        Wait(3.1f);
    }
    // Escape pressed and released within one frame.
    void PressBack() {
        auto& in = engine::InputState::Current();
        in.QueueKeyDown(BackkeyManager::kBackKey);
        in.QueueKeyUp(BackkeyManager::kBackKey);
        Step(1);
    }
    static int SavedCoin() { return SavedDatabase().Coin(); }
};

}  // namespace test
