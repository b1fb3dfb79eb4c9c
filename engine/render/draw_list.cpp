/*
 * Turns shapes into one shared vertex and index buffer, plus a list of commands that each cover a
 * run of indices. Setters and the clip stack only change the pending state and mark it dirty;
 * Current compares that state with the last command when a triangle arrives and either extends the
 * command or starts a new one. Shapes therefore add their vertices first and then go through
 * AddTriangle, which keeps the index ranges right. Texture, blend and clip have to be set before
 * the shapes they apply to.
 */
#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>

#include "engine/render/geometry.h"

namespace engine {

namespace {
// Decides whether two commands can share a draw call. Sprites, images and texts are compared by
// pointer, so two equal strings at different addresses stay apart, and clip rectangles must match
// exactly.
bool SameState(const DrawCmd& a, const DrawCmd& b) {
    // A clear never merges, so triangles added after it get a command of their own and keep their
    // place in the order.
    if (a.kind != DrawCmd::Kind::Triangles || b.kind != DrawCmd::Kind::Triangles) return false;
    if (a.texture != b.texture || a.blend != b.blend || a.clip != b.clip) return false;
    if (a.clip && (a.clipRect.x != b.clipRect.x || a.clipRect.y != b.clipRect.y ||
                   a.clipRect.width != b.clipRect.width || a.clipRect.height != b.clipRect.height))
        return false;
    switch (a.texture) {
        case TextureKind::None:
            return true;
        case TextureKind::Sprite:
            return a.sprite == b.sprite;
        case TextureKind::Image:
            return a.image == b.image;
        case TextureKind::Text:
            return a.text == b.text && a.textPixels == b.textPixels;
    }
    return false;
}

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that do not overlap give a zero size instead of a negative one, so everything
    // under that clip is cut away.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
}  // namespace

void DrawList::SetTexture(TextureKind kind, const Sprite* sprite, const Texture2D* image,
                          const std::string* text, int textPixels) {
    if (state_.texture == kind && state_.sprite == sprite && state_.image == image && state_.text == text &&
        state_.textPixels == textPixels)
        return;
    state_.texture = kind;
    state_.sprite = sprite;
    state_.image = image;
    state_.text = text;
    state_.textPixels = textPixels;
    stateDirty_ = true;
}

void DrawList::SetBlend(BlendMode mode) {
    if (state_.blend == mode) return;
    state_.blend = mode;
    stateDirty_ = true;
}

// Nested clips can only shrink: the stack holds rectangles already intersected with their parents,
// so its top alone is the clip in force.
void DrawList::PushClip(Rect pixels) {
    Rect r = clipStack_.empty() ? pixels : Intersect(clipStack_.back(), pixels);
    clipStack_.push_back(r);
    stateDirty_ = true;
}

void DrawList::PopClip() {
    if (!clipStack_.empty()) clipStack_.pop_back();
    // Marking dirty without need costs only a comparison, because Current still merges when the
    // state turns out equal.
    stateDirty_ = true;
}

void DrawList::AddClear(Color c, const Rect* pixels) {
    DrawCmd cmd;
    cmd.kind = DrawCmd::Kind::Clear;
    cmd.clearColor = c;
    if (pixels) {
        cmd.clip = true;
        cmd.clipRect = *pixels;
    }
    cmd.firstIndex = static_cast<uint32_t>(indices.size());
    commands.push_back(cmd);
    // Forces the next triangle through the full check in Current; the quick path there would
    // otherwise append it to this clear command.
    stateDirty_ = true;
}

// Returns the command that the next indices belong to. The reference lasts only until another
// command is pushed, since the vector may then reallocate.
DrawCmd& DrawList::Current() {
    // The empty check matters after Clear, which drops the commands but leaves stateDirty_ as it
    // was.
    if (!stateDirty_ && !commands.empty()) return commands.back();
    state_.kind = DrawCmd::Kind::Triangles;
    state_.clip = !clipStack_.empty();
    state_.clipRect = state_.clip ? clipStack_.back() : Rect{};
    stateDirty_ = false;
    // A state that was changed and then changed back ends here, so it does not split the batch.
    if (!commands.empty() && SameState(commands.back(), state_)) return commands.back();
    DrawCmd cmd = state_;
    cmd.firstIndex = static_cast<uint32_t>(indices.size());
    cmd.indexCount = 0;
    commands.push_back(cmd);
    return commands.back();
}

uint32_t DrawList::AddVertex(Vec2 pos, Color c, Vec2 uv) {
    DrawVertex v;
    v.pos = pos;
    v.r = ToByte(c.r);
    v.g = ToByte(c.g);
    v.b = ToByte(c.b);
    v.a = ToByte(c.a);
    v.uv = uv;
    vertices.push_back(v);
    return static_cast<uint32_t>(vertices.size() - 1);
}

void DrawList::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    // Must come before the indices are pushed, because a new command takes its firstIndex from the
    // present size of the array.
    DrawCmd& cmd = Current();
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
    cmd.indexCount += 3;
}

void DrawList::AddQuad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color col, Vec2 uv0, Vec2 uv1) {
    uint32_t i0 = AddVertex(a, col, uv0);
    uint32_t i1 = AddVertex(b, col, {uv1.x, uv0.y});
    uint32_t i2 = AddVertex(c, col, uv1);
    uint32_t i3 = AddVertex(d, col, {uv0.x, uv1.y});
    AddTriangle(i0, i1, i2);
    AddTriangle(i0, i2, i3);
}

void DrawList::AddConvex(const Vec2* pts, int count, Color c) {
    if (count < 3) return;
    uint32_t first = AddVertex(pts[0], c);
    for (int i = 1; i < count; ++i) AddVertex(pts[i], c);
    for (int i = 1; i + 1 < count; ++i)
        AddTriangle(first, first + static_cast<uint32_t>(i), first + static_cast<uint32_t>(i + 1));
}

void DrawList::AddCircle(Vec2 centre, float radius, Color c, int segments) {
    // Written as a negation so that a NaN radius is rejected too.
    if (!(radius > 0.05f)) return;
    // A radius of 20 pixels gives 24 segments; small circles stay at 10 and large ones stop at 64.
    if (segments <= 0) segments = std::clamp(static_cast<int>(radius * 1.2f), 10, 64);
    uint32_t mid = AddVertex(centre, c);
    for (int i = 0; i < segments; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        AddVertex({centre.x + std::cos(a) * radius, centre.y + std::sin(a) * radius}, c);
    }
    for (int i = 0; i < segments; ++i)
        AddTriangle(mid, mid + 1 + static_cast<uint32_t>(i),
                    mid + 1 + static_cast<uint32_t>((i + 1) % segments));
}

void DrawList::AddPolyline(const Vec2* pts, int count, float widthPixels, Color c, bool closed) {
    AddPolyline(pts, count, widthPixels, widthPixels, c, c, closed);
}

void DrawList::AddPolyline(const Vec2* pts, int count, float startWidth, float endWidth, Color startColor,
                           Color endColor, bool closed) {
    if (count < 2) return;
    // Closing a two-point line would only draw the same segment again.
    if (count == 2) closed = false;
    float total = 0;
    for (int i = 1; i < count; ++i) total += Vec2::Distance(pts[i - 1], pts[i]);
    // Coinciding points have no direction, and the division by total below would fail.
    if (total <= 1e-6f) return;
    uint32_t first = static_cast<uint32_t>(vertices.size());
    float along = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0) along += Vec2::Distance(pts[i - 1], pts[i]);
        float t = along / total;
        // At least half a pixel to each side, so a thin line stays one pixel wide.
        float hw = std::max(0.5f, Lerp(startWidth, endWidth, t) * 0.5f);
        Color col = Color::Lerp(startColor, endColor, t);
        Vec2 m = geom::MiterAt(pts, count, i, closed);
        AddVertex(pts[i] + m * hw, col);
        AddVertex(pts[i] - m * hw, col);
    }
    // Point i owns vertices first + 2i and first + 2i + 1. A closed line has one more segment,
    // from the last pair back to the first, which blends the end colour into the start colour.
    int segs = closed ? count : count - 1;
    for (int i = 0; i < segs; ++i) {
        uint32_t a = first + static_cast<uint32_t>(2 * i);
        uint32_t b = first + static_cast<uint32_t>(2 * ((i + 1) % count));
        AddTriangle(a, a + 1, b + 1);
        AddTriangle(a, b + 1, b);
    }
}

// Sums absolute triangle areas, so winding does not matter, overlapping triangles count twice and
// the clip rectangle is ignored.
float DrawList::TriangleArea(const DrawCmd& cmd) const {
    float area = 0;
    for (size_t i = cmd.firstIndex;
         i + 3 <= size_t{cmd.firstIndex} + cmd.indexCount && i + 3 <= indices.size(); i += 3) {
        Vec2 a = vertices[indices[i]].pos, b = vertices[indices[i + 1]].pos, c = vertices[indices[i + 2]].pos;
        area += std::fabs(geom::Cross(b - a, c - a)) * 0.5f;
    }
    return area;
}

float DrawList::TotalArea(TextureKind kind) const {
    float a = 0;
    for (auto& c : commands)
        if (c.kind == DrawCmd::Kind::Triangles && c.texture == kind) a += TriangleArea(c);
    return a;
}

}  // namespace engine
