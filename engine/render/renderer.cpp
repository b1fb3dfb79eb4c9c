/*
 * Holds the global sorting layer names and the renderers that turn sprites, lines and text into
 * triangles. Every renderer registers with its scene's RenderSystem on enable; drawing then asks
 * for WorldBounds to cull and calls Emit with a camera's view, which maps world metres to pixels.
 * Layer indices and split text lines are cached in mutable members and refreshed on use, so the
 * const drawing methods may still change them. A rectangle of negative width means there is
 * nothing to draw.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_draw.h"
#include "engine/render/text_layout.h"

namespace engine {

// ---- SortingLayers ----

namespace {
// A function-local static is built on first use, so layers can be added even while other globals
// are still being initialised.
std::vector<std::string>& LayerNames() {
    static std::vector<std::string> names{"Default"};
    return names;
}
// Starts at 1 so that 0 in a renderer's cache can mean "not looked up yet".
uint32_t g_layerVersion = 1;

// The extremes start inverted, so the first point replaces all four; a single point gives a
// zero-size rectangle, not an empty one.
Rect BoundsOf(const Vec2* pts, int n) {
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (int i = 0; i < n; ++i) {
        x0 = std::min(x0, pts[i].x);
        y0 = std::min(y0, pts[i].y);
        x1 = std::max(x1, pts[i].x);
        y1 = std::max(y1, pts[i].y);
    }
    if (n == 0) return {0, 0, -1, -1};
    return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

int SortingLayers::Add(const std::string& name) {
    int i = IndexOf(name);
    if (i >= 0) return i;
    LayerNames().push_back(name);
    // Makes each renderer look its name up again, so one that fell back to index 0 finds its layer
    // if it was added late.
    ++g_layerVersion;
    return static_cast<int>(LayerNames().size()) - 1;
}

int SortingLayers::IndexOf(const std::string& name) {
    auto& n = LayerNames();
    auto it = std::find(n.begin(), n.end(), name);
    return it == n.end() ? -1 : static_cast<int>(it - n.begin());
}

const std::vector<std::string>& SortingLayers::Names() {
    return LayerNames();
}
uint32_t SortingLayers::Version() {
    return g_layerVersion;
}

// ---- Renderer ----

void Renderer::SetSortingLayerName(const std::string& name) {
    sortingLayerName_ = name;
    // Forces a fresh lookup at the next sortingLayerIndex call, since the current version is not
    // 0.
    sortingLayerVersion_ = 0;
}

// Compares strings only after the name or the layer list has changed; otherwise it returns the
// cached index, which keeps sorting cheap.
int Renderer::sortingLayerIndex() const {
    if (sortingLayerVersion_ != g_layerVersion) {
        sortingLayerVersion_ = g_layerVersion;
        int i = SortingLayers::IndexOf(sortingLayerName_);
        if (i < 0) {
            static std::unordered_set<std::string> logged;
            // The set is shared by all renderers, so two with the same unknown name log one
            // warning.
            if (logged.insert(sortingLayerName_).second)
                log::Warn("unknown sorting layer \"" + sortingLayerName_ + "\": drawn in Default");
            i = 0;
        }
        sortingLayerIndex_ = i;
    }
    return sortingLayerIndex_;
}

void Renderer::SetFloat(const std::string& name, float value) {
    // A linear search that overwrites in place, so each name is stored once.
    for (auto& f : floats_)
        if (f.name == name) {
            f.value = value;
            return;
        }
    floats_.push_back({name, value});
}

float Renderer::GetFloat(const std::string& name, float fallback) const {
    for (auto& f : floats_)
        if (f.name == name) return f.value;
    return fallback;
}

bool Renderer::HasFloat(const std::string& name) const {
    // Tells a stored 0 apart from a missing value, which GetFloat with its default fallback
    // cannot.
    return std::any_of(floats_.begin(), floats_.end(),
                       [&](const FloatProperty& f) { return f.name == name; });
}

void Renderer::OnEnable() {
    scene().System<RenderSystem>().Add(this);
}
void Renderer::OnDisable() {
    // Uses the remembered system, not scene()'s, because the object may have changed scene since
    // it registered.
    if (registeredIn_) registeredIn_->Remove(this);
}
Renderer::~Renderer() {
    if (registeredIn_) registeredIn_->Remove(this);
}

// ---- SpriteRenderer ----

namespace {
// Fraction space of the sprite to the object's local space (metres), flips about the pivot.
Affine2 FracToLocal(const Sprite& s, bool flipX, bool flipY) {
    const Rect& b = s.bounds();
    float sx = flipX ? -1.0f : 1.0f, sy = flipY ? -1.0f : 1.0f;
    // Fraction (0, 0) lands on the bounds' corner and (1, 1) on the opposite one. With x = -0.25
    // and width 1, flipX sends fraction 0 to 0.25 and fraction 1 to -0.75.
    return Affine2{sx * b.width, 0, 0, sy * b.height, {sx * b.x, sy * b.y}};
}
}  // namespace

Rect SpriteRenderer::WorldBounds() const {
    if (!sprite) return {0, 0, -1, -1};
    Affine2 m = transform().WorldMatrix() * FracToLocal(*sprite, flipX, flipY);
    // All four corners are needed, as rotation can make any of them the extreme: a 1 x 1 sprite
    // turned 45 degrees covers about 1.41 x 1.41.
    Vec2 c[4] = {m.Apply({0, 0}), m.Apply({1, 0}), m.Apply({1, 1}), m.Apply({0, 1})};
    return BoundsOf(c, 4);
}

void SpriteRenderer::Emit(DrawList& out, const CameraView& view) const {
    if (!sprite || color.a <= 0) return;
    // Read from right to left: sprite fraction to local metres, to world, to pixels.
    Affine2 m = view.Matrix() * transform().WorldMatrix() * FracToLocal(*sprite, flipX, flipY);
    EmitSpriteRect(out, sprite, m, color, textureOffset_);
    // GetFloat gives 0 when the property was never set, so the shine is off by default; its alpha
    // follows the sprite's, so both fade together.
    float shine = GetFloat("_Width");
    if (shine > 0) EmitShine(out, sprite, m, shine, GetFloat("_TimeController"), {1, 1, 1, 0.55f * color.a});
}

// ---- LineRenderer ----

void LineRenderer::SetPositionCount(int n) {
    // Growing or shrinking keeps the points that still fit.
    positions_.resize(static_cast<size_t>(std::max(n, 0)));
}

void LineRenderer::SetPosition(int index, Vec3 p) {
    if (index < 0 || index >= positionCount()) {
        log::Warn("LineRenderer.SetPosition: index " + std::to_string(index) + " outside 0.." +
                  std::to_string(positionCount() - 1) + " on " + gameObject().name());
        return;
    }
    positions_[static_cast<size_t>(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return {};
    return positions_[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(const std::vector<Vec3>& points) {
    positions_ = points;
}

Vec2 LineRenderer::WorldPoint(int i) const {
    // The index is not checked, so callers must stay within 0..positionCount() - 1. Depth is
    // dropped.
    Vec2 p = positions_[static_cast<size_t>(i)].xy();
    return useWorldSpace ? p : transform().TransformPoint(p);
}

Rect LineRenderer::WorldBounds() const {
    int n = positionCount();
    if (n < 2) return {0, 0, -1, -1};
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (int i = 0; i < n; ++i) {
        Vec2 p = WorldPoint(i);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    // The line reaches half its width to each side. From (0, 0) to (3, 0) with widths 0.2 and 0.4,
    // pad is 0.2 and the result is {-0.2, -0.2, 3.4, 0.4}.
    float pad = std::max(startWidth, endWidth) * 0.5f;
    return {x0 - pad, y0 - pad, x1 - x0 + 2 * pad, y1 - y0 + 2 * pad};
}

void LineRenderer::Emit(DrawList& out, const CameraView& view) const {
    int n = positionCount();
    if (n < 2) return;
    // Lines of a handful of points: a small stack buffer keeps drawing allocation-free.
    constexpr int kStack = 64;
    Vec2 stackPts[kStack];
    // Declared outside the branch so that pts stays valid until the polyline is added.
    std::vector<Vec2> heap;
    Vec2* pts = stackPts;
    if (n > kStack) {
        heap.resize(static_cast<size_t>(n));
        pts = heap.data();
    }
    for (int i = 0; i < n; ++i) pts[i] = view.ToPixels(WorldPoint(i));
    out.SetTexture(TextureKind::None);
    out.AddPolyline(pts, n, startWidth * view.pixelsPerUnit, endWidth * view.pixelsPerUnit, startColor,
                    endColor, loop);
}

// ---- TextMesh ----

void TextMesh::Layout() const {
    if (laidOut_ == text) return;
    laidOut_ = text;
    lines_.clear();
    size_t start = 0;
    // The <= lets a trailing newline produce a last empty line: "a\n" splits into "a" and "".
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        lines_.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
}

Rect TextMesh::WorldBounds() const {
    Layout();
    float h = characterSize * static_cast<float>(fontSize) / 10.0f;
    float w = 0;
    // Measures at a fixed 64 pixels and scales the result to the line height in metres.
    for (auto& l : lines_) w = std::max(w, Fonts::Measure(l, 64).x / 64.0f * h);
    float total = h * static_cast<float>(lines_.size());
    Vec3 p = transform().position();
    Vec3 s = transform().lossyScale();
    float sx = std::fabs(s.x), sy = std::fabs(s.y);
    return {p.x - w * sx, p.y - total * sy, 2 * w * sx, 2 * total * sy};  // generous: any anchor
}

void TextMesh::Emit(DrawList& out, const CameraView& view) const {
    Layout();
    if (lines_.empty() || color.a <= 0) return;
    Affine2 world = transform().WorldMatrix();
    float lineWorld = characterSize * static_cast<float>(fontSize) / 10.0f;
    // The root of the determinant is the average scale: 2 by 8 gives 4, while rotation and
    // mirroring change nothing.
    float scale = std::sqrt(std::fabs(world.a * world.d - world.b * world.c));
    int px = std::clamp(static_cast<int>(std::lround(lineWorld * scale * view.pixelsPerUnit)), 1, 256);
    if (px < 3) return;                                    // too small to read
    // Makes up for rounding and clamping px. A 0.1 m line at 72 pixels per metre is 7.2, so px is
    // 7, and 7 glyph pixels still span 0.1 m.
    float unitPerPx = lineWorld / static_cast<float>(px);  // local metres per glyph pixel
    float lineH = Fonts::LineHeight(px) * unitPerPx;
    float blockH = lineH * static_cast<float>(lines_.size());
    // The anchors are numbered row by row, three to a row: MiddleRight is 5, so col is 2 and row
    // is 1.
    int col = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
    float top = row == 0 ? 0 : row == 1 ? blockH * 0.5f : blockH;
    Affine2 m = view.Matrix() * world;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const std::string& line = lines_[i];
        // Draws nothing, but i still counts the line, so a blank line leaves its gap.
        if (line.empty()) continue;
        Vec2 sz = Fonts::Measure(line, px);
        float w = sz.x * unitPerPx, h = sz.y * unitPerPx;
        // Each line is aligned by its own width, so centred lines of different lengths share a
        // middle.
        float left = col == 0 ? 0 : col == 1 ? -w * 0.5f : -w;
        float y1 = top - lineH * static_cast<float>(i);
        float y0 = y1 - h;
        out.SetTexture(TextureKind::Text, nullptr, nullptr, &line, px);
        // Local y points up while the texture's v runs down, so the top edge y1 takes v = 0. The
        // two triangles share the a-c diagonal.
        uint32_t a = out.AddVertex(m.Apply({left, y1}), color, {0, 0});
        uint32_t b = out.AddVertex(m.Apply({left + w, y1}), color, {1, 0});
        uint32_t c = out.AddVertex(m.Apply({left + w, y0}), color, {1, 1});
        uint32_t d = out.AddVertex(m.Apply({left, y0}), color, {0, 1});
        out.AddTriangle(a, b, c);
        out.AddTriangle(a, c, d);
    }
}

}  // namespace engine
