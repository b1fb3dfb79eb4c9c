// The menu, the item panel and the story map drawn by the SDL backend under a private Xvfb server and saved
// as pictures; skipped where no X server can be started.

#include "screens/ui_menu_manager.h"
#include "tests/screens/screens_fixture.h"
#include "tests/screens/screenshot_support.h"

namespace {

class ScreensScreenshotTest : public test::ScreensTest {
protected:
    void Shoot(engine::SdlBackend& backend, const std::string& name) {
        test::ShootAndCheck(backend, dir_.path(), name);
    }
};

TEST_F(ScreensScreenshotTest, TheMenuTheItemPanelAndTheStoryMapAreDrawn) {
    test::Xvfb server;
    std::string skip;
    auto backend = test::OpenScreenshotWindow(server, skip);
    if (!backend) GTEST_SKIP() << skip;
    Engine().backend = backend.get();

    Manager& m = StartMenuAfterTutorial();
    Db().SetCoin(12450);
    Db().SetGem(85);
    UIMenuManager::Instance().RefreshCurrencyTexts();
    Step(30);
    Shoot(*backend, "menu");

    // A locked weapon and a locked character show their offers.
    ASSERT_TRUE(Press("Character 5"));
    ASSERT_TRUE(Press("Weapon 4"));
    Step(20);
    Shoot(*backend, "item_panel");

    m.dataStory.worldMap[0].level = {3, 3, 2, 1, 3, 1, 0, 0, 0, 0};
    m.dataStory.curProgress = 6;
    m.dataStory.progressReward = 2;
    ASSERT_TRUE(Press("ButtonStoryMode"));
    ASSERT_TRUE(StepUntilScene("StoryMode"));
    Step(40);
    Shoot(*backend, "story_map");
    // The frontier on the world's last boss: its dialogue types in.
    m.dataStory.curProgress = 9;
    Engine().LoadScene("StoryMode");
    Step(150);
    Shoot(*backend, "story_boss");
    Engine().backend = nullptr;
}

}  // namespace
