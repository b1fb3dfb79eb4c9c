#pragma once
// Pictures of real screens for the screenshot tests: a hidden SDL window on a private Xvfb server, and a
// check that a saved frame holds a picture rather than a blank screen. Set VORLANE_SCREENSHOT_DIR to keep
// the pictures.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "engine/render/sdl_backend.h"
#include "engine/store/png.h"
#include "tests/framework/framework_fixture.h"
#include "tests/support/xvfb.h"

namespace test {

// Opens the window, or says in `skip` why this machine cannot (no Xvfb, no server, no window).
inline std::unique_ptr<engine::SdlBackend> OpenScreenshotWindow(Xvfb& server, std::string& skip) {
    const std::string xvfb = FindProgram("Xvfb");
    if (xvfb.empty()) {
        skip = "Xvfb is not installed";
        return nullptr;
    }
    if (!server.Start(xvfb)) {
        skip = "no X server could be started";
        return nullptr;
    }
    ::setenv("DISPLAY", server.display().c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    std::string error;
    engine::SdlBackendOptions opts;
    opts.hidden = true;
    auto backend = engine::SdlBackend::Create(opts, &error);
    if (!backend) skip = "no window: " + error;
    return backend;
}

// Saves the last frame under `dir` and checks that it is 1280 wide with more than 40 colours.
inline void ShootAndCheck(engine::SdlBackend& backend, const std::filesystem::path& dir,
                          const std::string& name) {
    const std::string path = (dir / (name + ".png")).string();
    ASSERT_TRUE(backend.SaveScreenshot(path));
    const auto bytes = ReadFileText(path);
    const auto image = engine::DecodePng(bytes);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 1280);
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < image->rgba.size(); i += 4 * 97)
        colours.insert(uint32_t(image->rgba[i]) << 16 | uint32_t(image->rgba[i + 1]) << 8 |
                       image->rgba[i + 2]);
    EXPECT_GT(colours.size(), 40u) << name;
    if (const char* out = std::getenv("VORLANE_SCREENSHOT_DIR"))
        std::filesystem::copy_file(path, std::filesystem::path(out) / (name + ".png"),
                                   std::filesystem::copy_options::overwrite_existing);
}

}  // namespace test
