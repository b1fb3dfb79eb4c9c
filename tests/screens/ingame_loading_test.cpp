// The duel scene's own loading overlays as the player meets them: the end of the loading that brought the
// player into a duel, the overlay over a replay's or a continue's second, and the opponent search that a
// quick-match replay and the try-the-kit reward go through before the next match.

#include <string>

#include "duel/fighter_dress.h"
#include "duel/weapon_activation.h"
#include "engine/render/animator.h"
#include "engine/render/screen.h"
#include "engine/ui/joystick.h"
#include "framework/loading/loading_anim.h"
#include "tests/screens/ingame_fixture.h"

namespace test {
namespace {

class InGameLoadingTest : public InGameTest {
protected:
    static LoadingAnim* Loading() { return LoadingAnim::Find(); }
    // An object of the scene on screen now: gone once another scene replaced it.
    static void MarkScene() { engine::ActiveScene().CreateObject("Scene Marker"); }
    static bool SceneReplaced() { return Find("Scene Marker") == nullptr; }

    // A quick match lost 0-2 up to its end buttons, the opponent's kit owned or not.
    void LoseQuickMatch(bool kitOwned) {
        StartMatch(GameMode::QuickPlay);
        CharacterDB* enemy = Db().characters.Find(M().idCurEnemyStory);
        ASSERT_NE(enemy, nullptr) << M().idCurEnemyStory;
        enemy->isUnlock = kitOwned;
        PlayRound(false, 0.5f);
        ASSERT_GE(Ui().indexWeaponEnemy, 0);
        ASSERT_LT(static_cast<size_t>(Ui().indexWeaponEnemy), Db().weapons.size());
        Db().weapons[static_cast<size_t>(Ui().indexWeaponEnemy)].isUnlock = kitOwned;
        DecideMatch(false, 0.5f);
    }

    // The search just started from the duel's end screen: its overlay shows the player and a presented
    // opponent; the frames up to the start of the match's transition are counted, then the new duel loads.
    int SearchUntilTheMatchStarts() {
        LoadingAnim* loading = Loading();
        EXPECT_NE(loading, nullptr);
        if (!loading) return -1;
        EXPECT_EQ(&loading->gameObject().scene(), &engine::ActiveScene());  // the duel scene's own
        EXPECT_TRUE(Active("online_Loading"));
        EXPECT_TRUE(loading->searching);
        EXPECT_FALSE(loading->shownOpponent.name.empty());
        EXPECT_EQ(loading->namePlayer2->text, loading->shownOpponent.name);
        int frames = 0;
        while (!Carrier().InTransition() && frames < 600) {
            Step(1);
            ++frames;
        }
        EXPECT_TRUE(Active("online_Loading"));  // on screen until the duel replaces the scene
        MarkScene();
        for (int i = 0; i < 60 && !SceneReplaced(); ++i) Step(1);
        EXPECT_TRUE(SceneReplaced()) << "no new duel was loaded";
        Step(1);
        return frames;
    }
};

TEST_F(InGameLoadingTest, ALostQuickMatchsReplaySearchesFiveAndAHalfToSevenAndAHalfSecondsThenPlays) {
    for (bool kitOwned : {true, false}) {
        SCOPED_TRACE(kitOwned ? "replay alone" : "replay beside the try offer");
        LoseQuickMatch(kitOwned);
        const char* button = kitOwned ? "Button Replay Quickplay Lose" : "Button Replay Quickplay Lose 2";
        ASSERT_TRUE(Active(button));
        ASSERT_TRUE(Press(button));
        ASSERT_NE(Loading(), nullptr);
        const std::string opponent = Loading()->shownOpponent.name;
        const int frames = SearchUntilTheMatchStarts();
        EXPECT_GE(frames, 275);
        EXPECT_LE(frames, 375);
        EXPECT_EQ(engine::ActiveScene().name(), "GamePlay");
        EXPECT_EQ(M().gameMode, GameMode::QuickPlay);
        EXPECT_EQ(M().playerBo + M().enemyBo, 0);
        // The new duel ends the search overlay, still showing the match's fighters and the presented
        // opponent, and hides it 3 s later.
        EXPECT_TRUE(Active("online_Loading"));
        ASSERT_NE(Loading(), nullptr);
        EXPECT_EQ(Loading()->namePlayer2->text, opponent);
        EXPECT_EQ(Loading()->online_idPlayer, Db().idCharacter);
        EXPECT_EQ(Loading()->online_idPlayer2, M().idCurEnemyStory);
        Wait(2.9f);
        EXPECT_TRUE(Active("online_Loading"));
        Wait(0.2f);
        EXPECT_FALSE(Active("online_Loading"));
        QuitGame();
        Prefs().DeleteAll();
    }
}

TEST_F(InGameLoadingTest, TheTryTheKitRewardSearchesAnOpponentAndTheNextMatchFightsWithTheTriedKit) {
    LoseQuickMatch(false);
    const std::string triedCharacter = M().idCurEnemyStory;
    const int32_t triedWeaponIndex = Ui().indexWeaponEnemy;
    ASSERT_TRUE(Active("Button Try Character"));
    ASSERT_TRUE(Press("Button Try Character"));
    Step(1);
    ASSERT_TRUE(engine::platform::Adverts::Local().IsShowing());
    ASSERT_TRUE(engine::platform::Adverts::Local().CompleteShowing());
    // The reward starts the search a moment after the video has paid.
    for (int i = 0; i < 50 && !(Loading() && Loading()->searching); ++i) Step(1);
    ASSERT_NE(Loading(), nullptr);
    EXPECT_EQ(Loading()->online_idPlayer, triedCharacter);  // the search shows the player in the tried kit
    EXPECT_GE(Carrier().AiLevel, 5);
    EXPECT_LE(Carrier().AiLevel, 9);
    const int frames = SearchUntilTheMatchStarts();
    EXPECT_GE(frames, 275);
    EXPECT_LE(frames, 375);
    ASSERT_EQ(engine::ActiveScene().name(), "GamePlay");
    EXPECT_EQ(M().gameMode, GameMode::QuickPlay);
    // The left fighter wears the character and holds the weapon it lost to.
    engine::GameObject* left = Find("Perso");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(left->GetComponent<ReSkinCharacter>(), nullptr);
    EXPECT_EQ(left->GetComponent<ReSkinCharacter>()->characterId, triedCharacter);
    engine::GameObject* setup = Find("weaponChoose");
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->GetComponent<weaponChoose>()->Choose1, triedWeaponIndex);
}

TEST_F(InGameLoadingTest, BackingOutOfTheDuelsSearchLandsInTheMenuEvenAfterTheMatchWasStarted) {
    LoseQuickMatch(true);
    ASSERT_TRUE(Press("Button Replay Quickplay Lose"));
    ASSERT_TRUE(Active("online_Loading"));
    while (!Carrier().InTransition()) Step(1);
    ASSERT_TRUE(Press("ButtonBackMenu"));
    Step(80);
    EXPECT_EQ(engine::ActiveScene().name(), "Menu1");
}

// The back key during the duel's search does what it does in the menu's: nothing. It neither pauses the duel
// behind the overlay nor holds the match start.
TEST_F(InGameLoadingTest, TheBackKeyDuringTheDuelsSearchNeitherPausesNorHoldsTheMatch) {
    StartMatch(GameMode::QuickPlay);
    PlayRound(true, 0.5f);
    DecideMatch(true, 0.5f);
    ASSERT_TRUE(Press("Button Replay"));
    PressBack();
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FALSE(Active("Popup Pause"));
    const int frames = SearchUntilTheMatchStarts() + 1;  // the frame of the key press counts
    EXPECT_GE(frames, 275);
    EXPECT_LE(frames, 375);
    EXPECT_EQ(engine::ActiveScene().name(), "GamePlay");
    EXPECT_EQ(M().playerBo + M().enemyBo, 0);
}

TEST_F(InGameLoadingTest, AStoryReplayShowsTheLoadingOverlayForItsSecond) {
    StartMatch(GameMode::Story);
    PlayRound(false, 0.5f);
    PlayRound(true, 0.5f);
    M().isRevivalStoryOnce = true;  // no revival offer in the way of the lost deciding round
    DecideMatch(false, 0.5f);
    ASSERT_TRUE(Press("Button Replay"));
    MarkScene();
    EXPECT_TRUE(Active("Loading"));
    Wait(0.9f);
    EXPECT_FALSE(SceneReplaced());
    EXPECT_TRUE(Active("Loading"));
    Wait(0.2f);
    EXPECT_TRUE(SceneReplaced());
    EXPECT_EQ(engine::ActiveScene().name(), "GamePlay");
}

// Continue in a quick match (a binding of the end screen may call it) reloads the duel after a second of
// the loading overlay, without a search.
TEST_F(InGameLoadingTest, AQuickMatchsContinueShowsTheLoadingOverlayForItsSecond) {
    StartMatch(GameMode::QuickPlay);
    PlayRound(true, 0.5f);
    DecideMatch(true, 0.5f);
    Ui().ButtonContinueStory();
    MarkScene();
    EXPECT_TRUE(Active("Loading"));
    EXPECT_FALSE(Active("online_Loading"));
    Wait(0.9f);
    EXPECT_FALSE(SceneReplaced());
    EXPECT_TRUE(Active("Loading"));
    Wait(0.2f);
    EXPECT_TRUE(SceneReplaced());
    EXPECT_EQ(engine::ActiveScene().name(), "GamePlay");
    EXPECT_EQ(M().playerBo + M().enemyBo, 0);
}

// The menu's loading (or search) overlay on screen, then the duel: the duel scene's own overlay takes over on
// its first frame with the end state and hides 3 s later; survival has no overlay to end.
TEST_F(InGameLoadingTest, ADuelOpenedAfterALoadingPlaysItsEndAndHidesItThreeSecondsLater) {
    struct Case {
        const char* what;
        GameMode mode;
        const char* overlay;  // the overlay that ends, or null
        const char* endState;
    };
    const Case cases[] = {
        {"story", GameMode::Story, "Loading", LoadingAnim::animEnd},
        {"two players", GameMode::TwoPlayer, "Loading", LoadingAnim::animEnd},
        {"quick match", GameMode::QuickPlay, "online_Loading", LoadingAnim::online_animEnd},
        {"survival", GameMode::Survival, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Manager& m = StartMenuAfterTutorial();
        m.gameMode = c.mode;
        m.ResetStory();
        LoadingAnim& menus = LoadingAnim::Instance();
        menus.CallStartLoading();
        ASSERT_TRUE(Active("Loading"));
        Engine().LoadScene("GamePlay");
        Step(1);
        LoadingAnim* loading = Loading();
        ASSERT_NE(loading, nullptr);
        EXPECT_EQ(&loading->gameObject().scene(), &engine::ActiveScene());  // the duel's own copy
        if (!c.overlay) {
            EXPECT_FALSE(Active("Loading"));
            EXPECT_FALSE(Active("online_Loading"));
        } else {
            EXPECT_TRUE(Active(c.overlay));
            const engine::Handle<engine::Animator>& animator = std::string(c.overlay) == "Loading"
                                                                   ? loading->loadingAnimator
                                                                   : loading->online_loadingAnimator;
            ASSERT_NE(animator.Get(), nullptr);
            EXPECT_TRUE(animator->IsInState(c.endState));
            // It fades out with the fighters of the match, as the loading showed them.
            const std::string left =
                std::string(c.overlay) == "Loading" ? loading->idPlayer : loading->online_idPlayer;
            const std::string right =
                std::string(c.overlay) == "Loading" ? loading->idPlayer2 : loading->online_idPlayer2;
            EXPECT_EQ(left, Db().idCharacter);
            EXPECT_EQ(right, c.mode == GameMode::TwoPlayer ? Db().idCharacter2 : m.idCurEnemyStory);
            // The duel under the fading overlay is already played: a touch on the left half is the stick's.
            const engine::Vec2 leftHalf{engine::Screen::width() * 0.25f, engine::Screen::height() * 0.6f};
            engine::InputState::Current().QueuePointerDown(1, leftHalf, true);
            Step(1);
            const engine::Joystick* stick = engine::Joystick::Find(engine::Joystick::Side::Left);
            ASSERT_NE(stick, nullptr);
            EXPECT_TRUE(stick->IsTouching());
            engine::InputState::Current().QueuePointerUp(1, leftHalf);
            Wait(2.9f);
            EXPECT_TRUE(Active(c.overlay));
            Wait(0.2f);
            EXPECT_FALSE(Active(c.overlay));
        }
        QuitGame();
        Prefs().DeleteAll();
    }
}

}  // namespace
}  // namespace test
