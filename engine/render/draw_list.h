#pragma once
// What one frame draws, as triangles in renderer pixels (origin top-left, y down), built by the
// render and UI modules without any window and executed by the SDL backend. Headless tests read it
// to check what would be on screen. Its vectors keep their capacity between frames, so a steady
// frame allocates nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Sprite;
struct Texture2D;

// Laid out so the backend hands the vertex array to SDL_RenderGeometryRaw with strides.
struct DrawVertex {
    Vec2 pos;  // renderer pixels
    uint8_t r = 255, g = 255, b = 255, a = 255;
    Vec2 uv;  // 0..1 across the texture; ignored without one
};

enum class TextureKind : uint8_t {
    None,    // plain coloured triangles
    Sprite,  // the sprite's rasterised texture (`sprite`)
    Image,   // a run-time RGBA texture (`image`)
    Text,    // a white text texture of `text` at `textPixels`, tinted by the vertex colours
};

enum class BlendMode : uint8_t { Alpha, Add };

struct DrawCmd {
    enum class Kind : uint8_t { Clear, Triangles };
    Kind kind = Kind::Triangles;
    TextureKind texture = TextureKind::None;
    BlendMode blend = BlendMode::Alpha;
    const Sprite* sprite = nullptr;
    const Texture2D* image = nullptr;
    const std::string* text = nullptr;  // owned by the text component's layout, valid for the frame
    int textPixels = 0;
    bool clip = false;
    Rect clipRect;     // renderer pixels, top-left origin (when `clip`)
    Color clearColor;  // Kind::Clear: fills clipRect (or everything) with it
    uint32_t firstIndex = 0, indexCount = 0;
};

class DrawList {
public:
    std::vector<DrawVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<DrawCmd> commands;

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
        clipStack_.clear();
    }

    // State for the triangles added next: a texture, a blend mode, and the clip rectangle in force.
    // A command is only started when the state differs from the last one, so runs of plain shapes
    // or of one sprite batch into a single draw call.
    void SetTexture(TextureKind kind, const Sprite* sprite = nullptr, const Texture2D* image = nullptr,
                    const std::string* text = nullptr, int textPixels = 0);
    void SetBlend(BlendMode mode);
    void PushClip(Rect pixels);  // intersected with the clip already in force
    void PopClip();
    bool clipping() const { return !clipStack_.empty(); }
    Rect currentClip() const { return clipStack_.empty() ? Rect{} : clipStack_.back(); }

    void AddClear(Color c, const Rect* pixels = nullptr);

    // Appends vertices and returns the index of the first, for the indices that follow.
    uint32_t AddVertex(Vec2 pos, Color c, Vec2 uv = {});
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    // Corners in order (a b c d around the quad); uv0 is a's uv, uv1 is c's.
    void AddQuad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color col, Vec2 uv0 = {0, 0}, Vec2 uv1 = {1, 1});
    // A convex polygon as a fan from its first point.
    void AddConvex(const Vec2* pts, int count, Color c);
    void AddCircle(Vec2 centre, float radiusPixels, Color c, int segments = 0);  // 0: chosen by size
    // A polyline of constant width in pixels, joined with mitres (limited) so thick bends stay closed.
    void AddPolyline(const Vec2* pts, int count, float widthPixels, Color c, bool closed = false);
    // The same with width and colour blended from the first point to the last by length along it.
    void AddPolyline(const Vec2* pts, int count, float startWidth, float endWidth, Color startColor,
                     Color endColor, bool closed = false);

    // Whole list statistics for tests: the area covered by the triangles of `cmd` (pixels²).
    float TriangleArea(const DrawCmd& cmd) const;
    float TotalArea(TextureKind kind) const;

private:
    DrawCmd& Current();
    DrawCmd state_;
    bool stateDirty_ = true;
    std::vector<Rect> clipStack_;
};

// Colours as the renderer takes them.
inline uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace engine
