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

namespace {

std::string FindProgram(const char* name) {
    const char* path = std::getenv("PATH");
    std::stringstream ss(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(ss, dir, ':')) {
        std::filesystem::path p = std::filesystem::path(dir) / name;
        if (::access(p.c_str(), X_OK) == 0) return p.string();
    }
    return {};
}

// A private X server on a display of its own choosing (-displayfd), so parallel tests never clash.
class Xvfb {
public:
    bool Start(const std::string& program) {
        int fds[2];
        if (::pipe(fds) != 0) return false;
        pid_ = ::fork();
        if (pid_ < 0) return false;
        if (pid_ == 0) {
            ::close(fds[0]);
            int devnull = ::open("/dev/null", O_RDWR);
            if (devnull >= 0) {
                ::dup2(devnull, 1);
                ::dup2(devnull, 2);
            }
            std::string fd = std::to_string(fds[1]);
            ::execl(program.c_str(), program.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24",
                    "-nolisten", "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (number.find('\n') == std::string::npos) {
            if (::poll(&p, 1, 10000) <= 0) break;
            char buf[16];
            ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<size_t>(n));
        }
        ::close(fds[0]);
        if (number.find('\n') == std::string::npos) return false;
        display_ = ":" + number.substr(0, number.find('\n'));
        return true;
    }
    ~Xvfb() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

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
