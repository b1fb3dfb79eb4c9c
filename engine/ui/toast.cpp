/*
 * Keeps one toast in a function-local static and draws it while its time lasts. ShowToast stores
 * the text and its start time, and both the visibility queries and DrawToast derive the rest from
 * the clock through Remaining, so no per-frame update or expiry step is needed.
 */
#include "engine/ui/toast.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/draw_list.h"
#include "engine/render/screen.h"
#include "engine/render/text_layout.h"

namespace engine::ui {

namespace {
struct ToastState {
    // Stays after the toast expires; ClearToasts empties it along with the rest.
    std::string last;
    std::string showing;
    double shownAt = 0;  // unscaled seconds
    float seconds = 0;
};
ToastState& State() {
    static ToastState s;
    return s;
}
constexpr float kFadeSeconds = 0.3f;

// Seconds left on screen; a clock that went backwards (a new engine in tests) ends the toast.
float Remaining() {
    ToastState& s = State();
    if (s.showing.empty()) return 0;
    double now = Time::unscaledTime();
    if (now < s.shownAt) return 0;
    // Goes negative once the time is up, so callers compare with zero.
    return static_cast<float>(s.shownAt + s.seconds - now);
}
}  // namespace

void ShowToast(const std::string& text, float seconds) {
    ToastState& s = State();
    s.last = text;
    s.showing = text;
    s.shownAt = Time::unscaledTime();
    // NaN would pass through clamp unchanged, so non-finite lengths take the default; 0 becomes
    // 0.1 and 100 becomes 30.
    s.seconds = std::isfinite(seconds) ? std::clamp(seconds, 0.1f, 30.0f) : kToastSeconds;
    log::Info("toast: " + text);
}

const std::string& LastToast() {
    return State().last;
}
bool ToastVisible() {
    return Remaining() > 0;
}
const std::string& VisibleToast() {
    static const std::string none;
    return ToastVisible() ? State().showing : none;
}
void ClearToasts() {
    State() = {};
}

void DrawToast(DrawList& out) {
    float left = Remaining();
    if (left <= 0) return;
    const std::string& text = State().showing;
    // Opaque until the last 0.3 s, then fading in a line: 0.15 s left gives 0.5.
    float alpha = std::min(1.0f, left / kFadeSeconds);
    float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
    // Text height follows the screen: 1080 pixels give 38, after truncation.
    int px = std::clamp(static_cast<int>(sh * 0.036f), 12, 56);
    Vec2 size = Fonts::Measure(text, px);
    size.x = std::min(size.x, sw * 0.9f);
    float padX = static_cast<float>(px) * 0.9f, padY = static_cast<float>(px) * 0.45f;
    float w = size.x + 2 * padX, h = size.y + 2 * padY;
    float cx = sw * 0.5f, cy = sh * 0.82f;
    float x0 = cx - w * 0.5f, y0 = cy - h * 0.5f;
    // A rounded dark box: half-height end caps make a pill.
    float r = h * 0.5f;
    constexpr int kSeg = 8;
    Vec2 pts[2 * (kSeg + 1)];
    int n = 0;
    // The first cap runs from cy - r round the left end to cy + r and the second comes back round
    // the right end, so the 18 points trace one convex outline in order.
    for (int i = 0; i <= kSeg; ++i) {
        float a = kPi * 0.5f + kPi * static_cast<float>(i) / kSeg;
        pts[n++] = {x0 + r + std::cos(a) * r, cy - std::sin(a) * r};
    }
    for (int i = 0; i <= kSeg; ++i) {
        float a = -kPi * 0.5f + kPi * static_cast<float>(i) / kSeg;
        pts[n++] = {x0 + w - r + std::cos(a) * r, cy - std::sin(a) * r};
    }
    // The box goes in before the text so that the text lies over it.
    out.SetTexture(TextureKind::None);
    out.AddConvex(pts, n, {0.08f, 0.08f, 0.1f, 0.85f * alpha});
    out.SetTexture(TextureKind::Text, nullptr, nullptr, &text, px);
    float tx = cx - size.x * 0.5f, ty = y0 + padY;
    out.AddQuad({tx, ty}, {tx + size.x, ty}, {tx + size.x, ty + size.y}, {tx, ty + size.y}, {1, 1, 1, alpha});
}

}  // namespace engine::ui
