#pragma once
// A headless engine with one scene built by the test, for the render, UI and tween suites.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/draw_list.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input.h"
#include "engine/ui/toast.h"
#include "tests/support/log_capture.h"

namespace test {

class SceneRig {
public:
    explicit SceneRig(std::function<void(engine::Scene&)> build, int width = 1280, int height = 720) {
        engine::log::SetQuiet(true);
        engine::Screen::SetSize(width, height);
        engine::InputState::Current().Reset();
        engine::ui::ResetPointerRouting();
        engine::ui::ClearToasts();
        engine_ = std::make_unique<engine::Engine>();
        engine_->RegisterScene("Test", std::move(build));
        engine_->LoadScene("Test");
    }
    ~SceneRig() {
        engine_.reset();
        engine::InputState::Current().Reset();
        engine::ui::ResetPointerRouting();
        engine::Screen::SetSize(1280, 720);
    }

    engine::Engine& engine() { return *engine_; }
    engine::Scene& scene() { return engine_->ActiveScene(); }
    engine::GameObject* Find(const std::string& name) { return engine::FindObject(name, true); }
    void Frames(int n = 1) { engine_->RunFrames(n); }

    // The frame as it would be drawn now.
    const engine::DrawList& Draw() {
        list_.Clear();
        engine::ui::BuildFrame(*engine_, list_);
        return list_;
    }

    // A tap of the mouse at a screen point (pixels, bottom-left), pressed and released in one frame
    // or over two.
    void Tap(engine::Vec2 p, bool sameFrame = true) {
        auto& in = engine::InputState::Current();
        in.QueuePointerMove(0, p);
        in.QueuePointerDown(0, p);
        if (!sameFrame) Frames(1);
        in.QueuePointerUp(0, p);
        Frames(1);
    }

private:
    std::unique_ptr<engine::Engine> engine_;
    engine::DrawList list_;
};

}  // namespace test
