// The duel's opening and its pause as the player meets them: the control-version choice asked before the
// tutorial is done (time stopped until one is chosen, and the choice saved), the two-player switch to the
// one-hand version, the first frame's counting and saving, and pause, resume and home.

#include "engine/ui/joystick.h"
#include "tests/screens/ingame_fixture.h"

namespace test {
namespace {

// Plays the start and the pause of a duel through its on-screen buttons and back key, then
// compares what is shown, how time runs and what was stored. StartMatch brings up a duel in a
// given mode, with the tutorial done unless told otherwise; Press reports whether a button could
// be pressed, so it serves both as action and as check. Saved values are read apart from the live
// ones, because a choice that changes only memory would be lost at the next launch.
class InGameControlTest : public InGameTest {};

TEST_F(InGameControlTest, ControlChoiceStopsTimeUntilChosenAndIsSaved) {
    for (bool oneHand : {true, false}) {
        // Starts from the opposite version, so the value wanted below can only come from the
        // button press.
        GameParameter::controllVersion = oneHand ? ControllVersion::TwoHand : ControllVersion::OneHand;
        StartMatch(GameMode::Story, /*tutorialDone=*/false);
        ASSERT_TRUE(Active("Select Control")) << oneHand;
        EXPECT_EQ(engine::Time::timeScale(), 0) << oneHand;
        const GameState state = M().gameState;
        // At 0.02 s a step this is 3 s of real time. The state is compared with the one noted
        // before, whichever that is.
        Step(150);  // the countdown does not run while the choice is open
        EXPECT_EQ(M().gameState, state) << oneHand;
        ASSERT_TRUE(Press(oneHand ? "Button Control One Hand" : "Button Control Two Hand")) << oneHand;
        EXPECT_EQ(engine::Time::timeScale(), 1) << oneHand;
        EXPECT_FALSE(Active("Select Control")) << oneHand;
        const ControllVersion want = oneHand ? ControllVersion::OneHand : ControllVersion::TwoHand;
        EXPECT_EQ(GameParameter::controllVersion, want) << oneHand;
        EXPECT_EQ(SavedDatabase().control, want) << oneHand;
        Release();
    }
}

TEST_F(InGameControlTest, ChoiceIsNotAskedOnceTheTutorialIsDone) {
    StartMatch(GameMode::QuickPlay);
    EXPECT_FALSE(Active("Select Control"));
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(InGameControlTest, TwoHandButtonsShowOnlyUnderTwoHandAndAttackRefills) {
    StartMatch(GameMode::Story, /*tutorialDone=*/false);
    ASSERT_TRUE(Press("Button Control One Hand"));
    EXPECT_FALSE(Active("Button Attack"));
    EXPECT_FALSE(Active("Button Jump"));

    // A fresh match with the tutorial still undone brings the choice up again, so the other answer
    // can be given.
    StartMatch(GameMode::Story, /*tutorialDone=*/false);
    ASSERT_TRUE(Press("Button Control Two Hand"));
    Release();
    ASSERT_TRUE(Active("Button Attack"));
    EXPECT_TRUE(Active("Button Jump"));
    // A tap on the attack button is the button's, not the stick's under it: it fires, then refills.
    auto* right = engine::Joystick::Find(engine::Joystick::Side::Right);
    auto* left = engine::Joystick::Find(engine::Joystick::Side::Left);
    // The press gets a step to itself so that the sticks can be inspected while the finger is
    // still down.
    engine::InputState::Current().QueuePointerDown(1, {150, 150}, true);
    Step(1);
    // Find may give null; a stick that does not exist counts as not touched.
    EXPECT_FALSE(left && left->IsTouching());
    EXPECT_FALSE(right && right->IsTouching());
    engine::InputState::Current().QueuePointerUp(1, {150, 150});
    Step(1);
    // The refused press is also the proof that the tap fired, since an unused button would have
    // accepted it.
    EXPECT_FALSE(Press("Button Attack"));  // refilling: not interactable
    Step(200);
    EXPECT_TRUE(Press("Button Attack"));
}

TEST_F(InGameControlTest, TwoPlayerMatchPlaysOneHandAndSavesIt) {
    // Set to two-hand beforehand, so the one-hand value found live and in the saved record must
    // come from starting the match.
    GameParameter::controllVersion = ControllVersion::TwoHand;
    StartMatch(GameMode::TwoPlayer);
    EXPECT_EQ(GameParameter::controllVersion, ControllVersion::OneHand);
    EXPECT_TRUE(GameParameter::epControll2Player);
    EXPECT_EQ(SavedDatabase().control, ControllVersion::OneHand);
    EXPECT_EQ(Find("Text Name Player1")->GetComponent<engine::ui::Text>()->text, "PLAYER1");
    EXPECT_EQ(Find("Text Name Player2")->GetComponent<engine::ui::Text>()->text, "PLAYER2");
}

TEST_F(InGameControlTest, FirstFrameCountsTheDuelAndShowsTheBestOfDots) {
    StartMatch(GameMode::Story);
    EXPECT_EQ(SavedDatabase().countPlayNoAds, 1);
    EXPECT_FALSE(Active("Img Bo Player"));
    PlayRound(true, 0.5f);
    // The count goes up with each round, not each match: 1 after the opening, 2 once the next
    // round has begun. The dot likewise appears only after a round is won, and only on the
    // winner's side.
    EXPECT_EQ(SavedDatabase().countPlayNoAds, 2);
    EXPECT_TRUE(Active("Img Bo Player"));
    EXPECT_FALSE(Active("Img Bo Enemy"));
    EXPECT_EQ(BackkeyManager::Instance().currentPopup, CurrentPopup::Ingame);
}

TEST_F(InGameControlTest, SurvivalFirstFrameHidesTheTopBarAndNeitherCountsNorSaves) {
    StartMenuAfterTutorial();
    // The duel is loaded by hand here so that this snapshot falls right before it. Comparing the
    // whole text catches a change to any saved field, not just the play count.
    const std::string saved = SavedText();
    M().gameMode = GameMode::Survival;
    M().ResetStory();
    Engine().LoadScene("GamePlay");
    Step(2);
    EXPECT_FALSE(Active("UI Top Story Mode"));
    EXPECT_EQ(SavedText(), saved);
}

TEST_F(InGameControlTest, PauseStopsTimeResumeRestartsItAndTheBackKeyDoesBoth) {
    StartMatch(GameMode::Story);
    Release();
    ASSERT_TRUE(Press("Button Pause"));
    EXPECT_TRUE(Active("Popup Pause"));
    EXPECT_EQ(engine::Time::timeScale(), 0);
    ASSERT_TRUE(Press("Button Resume"));
    EXPECT_EQ(engine::Time::timeScale(), 1);
    // Time restarts at once on resume, but the popup is given 0.3 s to go. It has to be closed
    // before the back key is tried, as that key opens or closes it depending on its state.
    Wait(0.3f);
    EXPECT_FALSE(Active("Popup Pause"));
    PressBack();
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_TRUE(Active("Popup Pause"));
    PressBack();
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(InGameControlTest, MusicButtonsMuteAndDimTheOneNotInForce) {
    StartMatch(GameMode::Story);
    ASSERT_TRUE(Press("Button Pause"));
    ASSERT_TRUE(Press("Button Music Off"));
    EXPECT_EQ(Prefs().GetInt("MusicMute"), 1);
    EXPECT_FLOAT_EQ(Ui().buttonMusicOn->color.a, 0.3f);  // dimmed: not in force
    EXPECT_FLOAT_EQ(Ui().buttonMusicOff->color.a, 1);
    // The dimmed button still takes a press: the 0.3 alpha is only a look, unlike the refilling
    // attack button, which refuses. Both presses also work while the pause holds time at 0.
    ASSERT_TRUE(Press("Button Music On"));
    EXPECT_EQ(Prefs().GetInt("MusicMute"), 0);
    EXPECT_FLOAT_EQ(Ui().buttonMusicOn->color.a, 1);
}

TEST_F(InGameControlTest, HomeFromThePauseRestoresTimeAndShowsTheModesInterstitial) {
    StartMatch(GameMode::Story);
    Release();
    ASSERT_TRUE(Press("Button Pause"));
    // Drops requests made earlier in the match, so the single one found below is the one made by
    // going home.
    AdManager1::instance->requests.clear();
    ASSERT_TRUE(Press("Button Home"));
    // Checked before the steps that bring the menu up: time must already run when the duel is
    // left, or the menu would open frozen.
    EXPECT_EQ(engine::Time::timeScale(), 1);
    Step(2);
    EXPECT_EQ(engine::ActiveScene().name(), "Menu1");
    ASSERT_EQ(AdManager1::instance->requests.size(), 1u);
    EXPECT_EQ(AdManager1::instance->requests[0].position, "fa_story_mode");
}

}  // namespace
}  // namespace test
