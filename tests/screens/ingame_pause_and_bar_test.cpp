// The in-game pause in every mode, survival included (its top bar is hidden, its pause is not), and the top
// bar's portrait of the character player one really fights as.

#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "framework/popup/backkey_manager.h"
#include "tests/screens/ingame_fixture.h"

namespace test {
namespace {

class InGamePauseTest : public InGameTest {};

TEST_F(InGamePauseTest, SurvivalPausesByItsButtonAndByTheBackKey) {
    StartMenuAfterTutorial();
    ASSERT_TRUE(Press("ButtonSurvival"));
    ASSERT_TRUE(StepUntilScene("GamePlay", 400));
    Step(2);
    EXPECT_FALSE(Active("UI Top Story Mode"));
    ASSERT_TRUE(Active("Button Pause"));
    ASSERT_TRUE(Press("Button Pause"));
    EXPECT_TRUE(Active("Popup Pause"));
    EXPECT_EQ(engine::Time::timeScale(), 0);
    PressBack();  // resumes
    EXPECT_EQ(engine::Time::timeScale(), 1);
    PressBack();  // pauses again
    EXPECT_TRUE(Active("Popup Pause"));
    EXPECT_EQ(engine::Time::timeScale(), 0);
    ASSERT_TRUE(Press("Button Home"));
    ASSERT_TRUE(StepUntilScene("Menu1", 400));
}

TEST_F(InGamePauseTest, TheQuickMatchBarShowsTheTriedCharacter) {
    Manager& m = StartMenuAfterTutorial();
    const std::string tried = m.setting.listIdCharacter.back();
    ASSERT_NE(tried, Db().idCharacter);
    m.isTryCharacer = m.isTryCharacer1 = true;
    m.idTempCharacter = tried;
    m.gameMode = GameMode::QuickPlay;
    m.ResetStory();
    Engine().LoadScene("GamePlay");
    Step(1);
    ASSERT_TRUE(Ui().spritePlayer);
    ASSERT_NE(Ui().spritePlayer->sprite, nullptr);
    EXPECT_EQ(Ui().spritePlayer->sprite->name(), tried);
}

}  // namespace
}  // namespace test
