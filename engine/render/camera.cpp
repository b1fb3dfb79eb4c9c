/*
 * Converts between world metres, screen pixels and viewport fractions for an orthographic view,
 * and finds the enabled cameras of the loaded scenes. A camera joins its scene's RenderSystem when
 * enabled and is taken out when disabled or destroyed; the static lookups walk those lists. The
 * mappings all rest on pixelRect and pixelsPerUnit, which keeps the screen and world directions
 * inverse to each other. View packs the same numbers for drawing, with the viewport turned to a
 * top-left origin.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"

namespace engine {

namespace {
// Keeps a zero or negative orthographicSize from dividing by zero or mirroring the view.
float SafeSize(float s) {
    return std::max(s, 0.001f);
}
}  // namespace

Camera* Camera::main() {
    if (!Engine::HasCurrent()) return nullptr;
    Camera* first = nullptr;
    for (Scene* s : ScenesOf(Engine::Current())) {
        auto* rs = s->FindSystem<RenderSystem>();
        if (!rs) continue;
        for (Camera* c : rs->cameras()) {
            if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
            if (c->gameObject().CompareTag("MainCamera")) return c;
            // Only a fallback: the search goes on, since a tagged camera in a later scene still
            // wins.
            if (!first) first = c;
        }
    }
    return first;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    AllCameras(out);
    return out;
}

void Camera::AllCameras(std::vector<Camera*>& out) {
    out.clear();
    if (!Engine::HasCurrent()) return;
    for (Scene* s : ScenesOf(Engine::Current()))
        if (auto* rs = s->FindSystem<RenderSystem>())
            for (Camera* c : rs->cameras())
                if (!c->IsDestroyed() && c->isActiveAndEnabled()) out.push_back(c);
    std::sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        // std::sort is not stable, so equal depths need this tie-break to keep a fixed draw order.
        return a->registrationOrder() < b->registrationOrder();
    });
}

Rect Camera::pixelRect() const {
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    // The edges are clamped, not the size: x 0.5 with width 1 ends at 1, leaving half the screen.
    float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
    // A degenerate viewport keeps one pixel, so the mappings stay invertible.
    return {x0 * w, y0 * h, std::max((x1 - x0) * w, 1.0f), std::max((y1 - y0) * h, 1.0f)};
}

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.width / r.height;
}

float Camera::pixelsPerUnit() const {
    // A viewport 1000 pixels high at size 5 shows 10 metres, which gives 100 pixels per metre.
    return pixelRect().height / (2 * SafeSize(orthographicSize));
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Rect r = pixelRect();
    Vec3 c = transform().position();
    float ppu = pixelsPerUnit();
    return {r.x + r.width * 0.5f + (world.x - c.x) * ppu, r.y + r.height * 0.5f + (world.y - c.y) * ppu,
            world.z - c.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    Rect r = pixelRect();
    Vec3 c = transform().position();
    float ppu = pixelsPerUnit();
    return {c.x + (screen.x - r.x - r.width * 0.5f) / ppu, c.y + (screen.y - r.y - r.height * 0.5f) / ppu,
            c.z + screen.z};
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    Rect r = pixelRect();
    Vec3 s = WorldToScreenPoint(world);
    return {(s.x - r.x) / r.width, (s.y - r.y) / r.height, s.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
    Rect r = pixelRect();
    return ScreenToWorldPoint({r.x + v.x * r.width, r.y + v.y * r.height, v.z});
}

Rect Camera::WorldBounds() const {
    Vec3 c = transform().position();
    float h = SafeSize(orthographicSize);
    float w = h * aspect();
    return {c.x - w, c.y - h, 2 * w, 2 * h};
}

CameraView Camera::View() const {
    CameraView v;
    Rect r = pixelRect();
    v.centre = transform().position().xy();
    v.pixelsPerUnit = pixelsPerUnit();
    // On a screen 1000 pixels high, a viewport at y 0 and 400 high starts 600 from the top.
    v.viewport = {r.x, static_cast<float>(Screen::height()) - (r.y + r.height), r.width, r.height};
    v.worldBounds = WorldBounds();
    v.unscaledTime = static_cast<float>(Time::unscaledTime());
    return v;
}

void Camera::OnEnable() {
    scene().System<RenderSystem>().Add(this);
}
void Camera::OnDisable() {
    if (registeredIn_) registeredIn_->Remove(this);
}
Camera::~Camera() {
    // A camera destroyed while still registered would otherwise leave a dangling pointer in the
    // RenderSystem.
    if (registeredIn_) registeredIn_->Remove(this);
}

}  // namespace engine
