// The menu, the item panel and the story map drawn by the SDL backend under a private Xvfb server and saved as
// pictures; skipped where no X server can be started. Set VORLANE_SCREENSHOT_DIR to keep the pictures.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "engine/render/sdl_backend.h"
#include "engine/store/png.h"
#include "screens/ui_menu_manager.h"
#include "tests/screens/screens_fixture.h"
#include "tests/support/xvfb.h"

namespace {

using test::FindProgram;
using test::Xvfb;

class ScreensScreenshotTest : public test::ScreensTest {
protected:
    // Saves the last frame and checks that it holds a picture, not a blank screen.
    void Shoot(engine::SdlBackend& backend, const std::string& name) {
        const std::string path = (dir_ / (name + ".png")).string();
        ASSERT_TRUE(backend.SaveScreenshot(path));
        const auto bytes = test::ReadFileText(path);
        const auto image = engine::DecodePng(bytes);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->width, 1280);
        std::set<uint32_t> colours;
        for (size_t i = 0; i + 3 < image->rgba.size(); i += 4 * 97)
            colours.insert(uint32_t(image->rgba[i]) << 16 | uint32_t(image->rgba[i + 1]) << 8 | image->rgba[i + 2]);
        EXPECT_GT(colours.size(), 40u) << name;
        if (const char* out = std::getenv("VORLANE_SCREENSHOT_DIR"))
            std::filesystem::copy_file(path, std::filesystem::path(out) / (name + ".png"),
                                       std::filesystem::copy_options::overwrite_existing);
    }
};

TEST_F(ScreensScreenshotTest, TheMenuTheItemPanelAndTheStoryMapAreDrawn) {
    const std::string xvfb = FindProgram("Xvfb");
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed";
    Xvfb server;
    if (!server.Start(xvfb)) GTEST_SKIP() << "no X server could be started";
    ::setenv("DISPLAY", server.display().c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    std::string error;
    engine::SdlBackendOptions opts;
    opts.hidden = true;
    auto backend = engine::SdlBackend::Create(opts, &error);
    if (!backend) GTEST_SKIP() << "no window: " << error;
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
