#pragma once
// The windowed backend on SDL2: a resizable window, input polled into InputState at the start of
// every frame, and the frame drawn from the draw list that the render and UI modules build. Game
// code includes this header only in the windowed runner; it names no SDL type.
//
// Every frame is drawn into an offscreen target of the window's size and then copied to the window,
// so SaveScreenshot can read the last frame back (also under Xvfb, with the software renderer).

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace engine {

class DrawList;

struct SdlBackendOptions {
    int width = 1280;
    int height = 720;
    std::string title = "vorlane";
    bool hidden = false;            // no window on screen (tests); drawing still happens
    bool vsync = false;             // the runner paces frames at 50 a second itself
    bool softwareRenderer = false;  // skip the accelerated renderer
};

class SdlBackend final : public Backend {
public:
    // Opens SDL video, the window and a renderer; null (with the reason in `error`) when that fails.
    // Installs Application::urlOpener (SDL_OpenURL) and sets Application::isHeadless to false.
    static std::unique_ptr<SdlBackend> Create(const SdlBackendOptions& options = {},
                                              std::string* error = nullptr);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    void BeginFrame() override;
    void Render(Engine& engine) override;
    bool QuitRequested() override;

    // Sprites are rasterised into textures when first drawn (and again after they change); this
    // rasterises every registered sprite now, for a loading screen to hide the work. Returns how many
    // textures it made.
    int PreloadSprites();

    // The last drawn frame as a PNG file; false (logged) when it cannot be read or written.
    bool SaveScreenshot(const std::string& path);
    // Draw-call statistics of the last frame, for benchmarks.
    int lastDrawCalls() const;
    int textTexturesCached() const;
    int spriteTexturesCached() const;
    const DrawList& lastDrawList() const;
    std::string rendererName() const;

private:
    SdlBackend();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
