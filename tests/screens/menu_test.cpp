// The main menu: the gift after the tutorial, the settings, the shop, the mode buttons, the quick-match
// search overlay and the currency counters.

#include <gtest/gtest.h>

#include <string>

#include "engine/render/screen.h"
#include "framework/game_parameter.h"
#include "framework/loading/loading_anim.h"
#include "framework/popup/backkey_manager.h"
#include "screens/ui_menu_manager.h"
#include "tests/screens/screens_fixture.h"

namespace {

using test::ScreensTest;

// Both accessors ask for the instance on each call, so they still work after a test quits the game
// and starts the menu again.
class MenuTest : public ScreensTest {
protected:
    static UIMenuManager& Menu() { return UIMenuManager::Instance(); }
    static LoadingAnim& Loading() { return LoadingAnim::Instance(); }
};

TEST_F(MenuTest, TheFirstMenuAfterTheTutorialGivesTheGiftAndClosingItEndsTheTutorial) {
    StartMenu();
    EXPECT_TRUE(Active("PanelFirstGift"));
    const Database saved = SavedDatabase();
    EXPECT_EQ(saved.idCharacter, "char_blackwidow");
    EXPECT_EQ(saved.idCharacter2, "char_hawleye");
    // The flag turns true when the tutorial is over, so it must still be false while the gift is
    // open, although the gift's characters are already saved.
    EXPECT_FALSE(saved.isFirstTut);
    ASSERT_TRUE(Press("ButtonCloseGift"));
    EXPECT_FALSE(Active("PanelFirstGift"));
    EXPECT_TRUE(SavedDatabase().isFirstTut);
}

TEST_F(MenuTest, AGiftLeftOpenInAnEarlierRunStillEndsTheTutorial) {
    StartMenu();
    ASSERT_TRUE(Active("PanelFirstGift"));
    QuitGame();  // the player leaves with the panel open
    // The saved characters from the first run survive quitting, but the tutorial flag was never
    // set. The second start has to finish the tutorial itself, or the gift would open again.
    Manager& m = StartMenu();
    EXPECT_FALSE(Active("PanelFirstGift"));
    EXPECT_TRUE(SavedDatabase().isFirstTut);
    EXPECT_FALSE(m.isTryCharacer);
}

TEST_F(MenuTest, SettingsToggleTheMusicAndTheControlVersion) {
    StartMenuAfterTutorial();
    ASSERT_TRUE(Press("ButtonSetting"));
    // The popup needs some frames to open or close, so its state is read after 20 frames, which is
    // 0.4 seconds at 0.02 seconds a frame.
    Step(20);
    EXPECT_TRUE(Active("PopupSetting"));
    EXPECT_EQ(BackkeyManager::Instance().currentPopup, CurrentPopup::MenuSetting);
    ASSERT_TRUE(Press("ButtonMusic"));
    EXPECT_EQ(Prefs().GetInt("MusicMute"), 1);
    EXPECT_EQ(Menu().buttonMusic->sprite, Menu().musicOn);  // the "on" picture shows while muted
    ASSERT_TRUE(Press("ButtonMusic"));
    EXPECT_EQ(Prefs().GetInt("MusicMute"), 0);
    ASSERT_TRUE(Press("Button1Hand"));
    EXPECT_EQ(GameParameter::controllVersion, ControllVersion::OneHand);
    EXPECT_TRUE(Find("Selected1Hand")->activeSelf());
    EXPECT_FALSE(Find("Selected2Hand")->activeSelf());
    ASSERT_TRUE(Press("ButtonCloseSetting"));
    Step(20);
    EXPECT_FALSE(Active("PopupSetting"));
    EXPECT_EQ(BackkeyManager::Instance().currentPopup, CurrentPopup::Menu);
    EXPECT_FALSE(Analytics().Events("ui_interaction").empty());
}

TEST_F(MenuTest, TheMenuRestoresTwoHandsAfterATwoPlayerMatchForcedOneHand) {
    // Both values are set before the menu starts, because the menu restores the controls while
    // starting up.
    GameParameter::controllVersion = ControllVersion::OneHand;
    GameParameter::epControll2Player = true;
    StartMenuAfterTutorial();
    EXPECT_EQ(GameParameter::controllVersion, ControllVersion::TwoHand);
    EXPECT_FALSE(GameParameter::epControll2Player);
    EXPECT_TRUE(Find("Selected2Hand")->activeSelf());
}

TEST_F(MenuTest, TheFreeChestIsComingSoonAndTheShopOpensAndCloses) {
    StartMenuAfterTutorial();
    ASSERT_TRUE(Press("ButtonFreeChest"));
    EXPECT_EQ(Toast(), "Coming Soon!");
    ASSERT_TRUE(Press("ButtonShop"));
    Step(20);
    EXPECT_TRUE(Active("PopupShop"));
    ASSERT_TRUE(Press("ButtonCloseShop"));
    Step(20);
    EXPECT_FALSE(Active("PopupShop"));
}

TEST_F(MenuTest, CurrencyChangesAreSavedAndShown) {
    StartMenuAfterTutorial();
    const int coins = Db().Coin();
    // The menu's SetCoin adds to the balance, unlike the database method of the same name, which
    // replaces it. From 100 coins this gives 350, and a negative amount takes away.
    Menu().SetCoin(250);
    EXPECT_EQ(SavedDatabase().Coin(), coins + 250);
    EXPECT_EQ(Menu().textCoin->text, std::to_string(coins + 250));
    const int gems = SavedDatabase().Gem();
    const std::string gemText = Menu().textGem->text;
    Menu().SetGemNoText(5);
    EXPECT_EQ(SavedDatabase().Gem(), gems + 5);
    EXPECT_EQ(Menu().textGem->text, gemText);  // the no-text form leaves the shown balance to an effect
    // The shown text skipped the 5 gems before, but now it catches up with the full balance: 5 - 3
    // leaves 2 above the start.
    Menu().SetGem(-3);
    EXPECT_EQ(SavedDatabase().Gem(), gems + 2);
    EXPECT_EQ(Menu().textGem->text, std::to_string(gems + 2));
}

TEST_F(MenuTest, TheQuickMatchSearchStartsTheMatchFiveAndAHalfToSevenAndAHalfSecondsLater) {
    // The length of the search is drawn at random, so the limits are tried on three separate
    // draws, each from a new start.
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        Manager& m = StartMenuAfterTutorial();
        ASSERT_TRUE(Press("ButtonQuickPlay"));
        // Kept to show that the second press starts no new search, which would draw another time
        // and restart the wait.
        const float drawn = Loading().lastSearchSeconds;
        ASSERT_TRUE(Press("ButtonQuickPlay"));  // ignored: the first press is on its way
        EXPECT_EQ(Loading().lastSearchSeconds, drawn);
        EXPECT_EQ(m.gameMode, GameMode::QuickPlay);
        EXPECT_GE(Carrier().AiLevel, 5);
        EXPECT_LE(Carrier().AiLevel, 9);
        EXPECT_TRUE(Active("online_Loading"));
        EXPECT_FALSE(Loading().shownOpponent.name.empty());
        EXPECT_EQ(Loading().namePlayer2->text, Loading().shownOpponent.name);
        int frames = 0;
        // The limit of 600 frames is 12 seconds of game time. A match that never starts then fails
        // the upper bound below instead of hanging the test.
        while (!Carrier().InTransition() && frames < 600) {
            Step(1);
            ++frames;
        }
        const float seconds = static_cast<float>(frames) * 0.02f;
        EXPECT_GE(seconds, 5.5f);
        EXPECT_LT(seconds, 7.5f + 0.021f);
        // The wait is the drawn search time plus a fixed 1.5 seconds: a draw of 4.2 gives 5.7
        // seconds, or 285 frames. The tolerance covers rounding to whole frames.
        EXPECT_NEAR(seconds, Loading().lastSearchSeconds + 1.5f, 0.03f);
        Carrier().TransitionTimerFight = 0;
        QuitGame();
        Prefs().DeleteAll();
    }
}

TEST_F(MenuTest, BackingOutOfTheSearchStaysInTheMenuEvenAfterTheMatchWasStarted) {
    StartMenuAfterTutorial();
    ASSERT_TRUE(Press("ButtonQuickPlay"));
    while (!Carrier().InTransition()) Step(1);
    ASSERT_TRUE(Press("ButtonBackMenu"));
    // 80 frames are 1.6 seconds, during which a transition that had not been cancelled could still
    // change the scene.
    Step(80);
    EXPECT_EQ(engine::ActiveScene().name(), "Menu1");
}

TEST_F(MenuTest, WithoutInternetTheQuickMatchTellsThePlayerAndCanBePressedAgain) {
    StartMenuAfterTutorial();
    engine::net::SetReachableOverride(false);
    ASSERT_TRUE(Press("ButtonQuickPlay"));
    EXPECT_EQ(Toast(), "No internet connection!");
    // While this flag is set, further presses are ignored, as in the search test above. It has to
    // be cleared on failure, or the button would stay dead once the connection is back.
    EXPECT_FALSE(Menu().oneClickButtonOnlineMode);
    EXPECT_FALSE(Active("online_Loading"));
}

TEST_F(MenuTest, ATryWhoseQuickMatchFindsNoInternetIsNotKeptForTheNextMatch) {
    StartMenuAfterTutorial();
    Manager& m = Manager::Instance();
    // What the item panel's try reward sets before it starts the quick match.
    m.isTryCharacer = m.isTryCharacer1 = true;
    m.idTempCharacter = "char_locked";
    m.isTryWeapon = m.isTryPlayer1 = true;
    m.idTempWeapon = 30;
    engine::net::SetReachableOverride(false);
    ASSERT_TRUE(Press("ButtonQuickPlay"));
    // The try was meant for the match that could not start. Left set, it would hand the tried
    // items to whichever match comes next.
    EXPECT_FALSE(m.isTryCharacer);
    EXPECT_FALSE(m.isTryWeapon);
}

TEST_F(MenuTest, TheLoadingOverlayDressesTheComingFighters) {
    struct Case {
        const char* what;
        GameMode mode;
        bool tryCharacter, tryForPlayerOne;
        const char* left;
        const char* right;
    };
    const Case cases[] = {
        {"story", GameMode::Story, false, false, "mine", "enemy"},
        {"quick match with a try", GameMode::QuickPlay, true, true, "tried", "enemy"},
        {"two players, player two tries", GameMode::TwoPlayer, true, false, "mine", "tried"},
        {"two players, player one tries", GameMode::TwoPlayer, true, true, "tried", "second"},
    };
    Manager& m = StartMenuAfterTutorial();
    Db().idCharacter = "char_venom";
    Db().idCharacter2 = "char_tessarman";
    m.idCurEnemyStory = "char_hawleye";
    m.idTempCharacter = "char_ninja";
    // Turns the words of the table into ids when they are checked, so the table needs none of its
    // own. A word that is not one of the first three falls through to side two's saved character.
    auto id = [&](const std::string& who) {
        return who == "mine"    ? Db().idCharacter
               : who == "enemy" ? m.idCurEnemyStory
               : who == "tried" ? m.idTempCharacter
                                : Db().idCharacter2;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m.gameMode = c.mode;
        m.isTryCharacer = c.tryCharacter;
        m.isTryCharacer1 = c.tryForPlayerOne;
        // The overlay is started again for each row without being ended in between, so each call
        // must dress both fighters anew and keep nothing from the row before.
        Loading().CallStartLoading();
        EXPECT_TRUE(Active("Loading"));
        EXPECT_EQ(Loading().idPlayer, id(c.left));
        EXPECT_EQ(Loading().idPlayer2, id(c.right));
        EXPECT_EQ(Loading().skinCharacter_Left->skinName(), "Char/" + id(c.left));
        EXPECT_EQ(Loading().skinCharacter_Right->skinName(), "Char/" + id(c.right));
    }
    Loading().CallEndLoading();
    // Converts the overlay's closing time into frames and adds two, because the cast drops any
    // fraction. A time of 0.5 seconds gives about 27 frames.
    Step(static_cast<int>(Loading().time / 0.02f) + 2);
    EXPECT_FALSE(Active("Loading"));
}

TEST_F(MenuTest, NarrowScreensScaleTheOverlaysUp) {
    // The size has to be set before the menu starts, as the overlays take their scale during
    // start-up.
    engine::Screen::SetSize(1024, 768);  // 4:3
    StartMenuAfterTutorial();
    EXPECT_NEAR(Loading().Loading->transform().localScale().x, 1.333333f, 1e-4f);
    EXPECT_NEAR(Loading().online_Loading->transform().localScale().y, 1.333333f, 1e-4f);
    // The screen size is shared by the whole test program, so it is put back for the tests that
    // follow.
    engine::Screen::SetSize(1280, 720);
}

TEST_F(MenuTest, ATwoPlayerMatchShowsTheLoadingOverlayAndLoadsTheDuel) {
    Manager& m = StartMenuAfterTutorial();
    ASSERT_TRUE(Press("Button2Player"));
    EXPECT_EQ(m.gameMode, GameMode::TwoPlayer);
    EXPECT_TRUE(Active("Loading"));
    EXPECT_FALSE(Carrier().OnePlayer);
    // The press shows the overlay first, and the scene changes some frames later, so the test
    // steps up to the given limit instead of checking at once.
    EXPECT_TRUE(StepUntilScene("GamePlay", 60));
}

}  // namespace
