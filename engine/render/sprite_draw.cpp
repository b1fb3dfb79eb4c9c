/*
 * Turns sprite regions, convex polygons and a moving shine band into vertices and triangles in a
 * DrawList, with positions put through the caller's map and texture rows flipped. The rectangle
 * path cuts its x and y ranges where a shifted picture wraps, then emits a quad for each pair of
 * pieces. The shine clips a slanted band to the unit square and hands it to the polygon path
 * between two blend changes.
 */
#include "engine/render/sprite_draw.h"

#include <cmath>

#include "engine/render/draw_list.h"
#include "engine/render/geometry.h"
#include "engine/render/sprite.h"

namespace engine {

namespace {
void UseTexture(DrawList& out, const Sprite* sprite) {
    if (sprite)
        out.SetTexture(TextureKind::Sprite, sprite);
    else
        out.SetTexture(TextureKind::None);
}

// Splits [a, b] (a fraction range) sampled with a wrap shift into at most two pieces:
// {start, end, sampleStart}.
int SplitWrap(float a, float b, float shift, float out[2][3]) {
    // Only the fractional part of the shift counts, so -0.25 acts as 0.75. With a = 0, b = 1 and
    // shift 0.25, sampling would run from 0.25 to 1.25, so the cut falls at 0.75 and the pieces
    // are {0, 0.75, 0.25} and {0.75, 1, 0}. Two pieces are enough only while b - a is at most 1.
    float s = shift - std::floor(shift);
    float sa = a + s;
    float k = std::floor(sa);
    sa -= k;  // sample of a, in [0, 1)
    float sb = sa + (b - a);
    // The tolerance keeps rounding from adding a sliver as a second piece.
    if (sb <= 1.0f + 1e-6f) {
        out[0][0] = a;
        out[0][1] = b;
        out[0][2] = sa;
        return 1;
    }
    float cut = a + (1.0f - sa);
    out[0][0] = a;
    out[0][1] = cut;
    out[0][2] = sa;
    out[1][0] = cut;
    out[1][1] = b;
    out[1][2] = 0;
    return 2;
}
}  // namespace

void EmitSpriteRect(DrawList& out, const Sprite* sprite, const Affine2& m, Color color, Vec2 offset,
                    Rect frac) {
    if (frac.width <= 0 || frac.height <= 0) return;
    UseTexture(out, sprite);
    float us[2][3], vs[2][3];
    int nu = 1, nv = 1;
    if (sprite && (offset.x != 0 || offset.y != 0)) {
        nu = SplitWrap(frac.x, frac.x + frac.width, offset.x, us);
        nv = SplitWrap(frac.y, frac.y + frac.height, offset.y, vs);
    } else {
        us[0][0] = frac.x;
        us[0][1] = frac.x + frac.width;
        us[0][2] = frac.x;
        vs[0][0] = frac.y;
        vs[0][1] = frac.y + frac.height;
        vs[0][2] = frac.y;
    }
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            float x0 = us[i][0], x1 = us[i][1], y0 = vs[j][0], y1 = vs[j][1];
            float u0 = us[i][2], u1 = u0 + (x1 - x0);
            float v0 = vs[j][2], v1 = v0 + (y1 - y0);
            // Texture rows run top to bottom, fraction space bottom to top.
            uint32_t a = out.AddVertex(m.Apply({x0, y0}), color, {u0, 1 - v0});
            uint32_t b = out.AddVertex(m.Apply({x1, y0}), color, {u1, 1 - v0});
            uint32_t c = out.AddVertex(m.Apply({x1, y1}), color, {u1, 1 - v1});
            uint32_t d = out.AddVertex(m.Apply({x0, y1}), color, {u0, 1 - v1});
            out.AddTriangle(a, b, c);
            out.AddTriangle(a, c, d);
        }
}

void EmitSpritePolygon(DrawList& out, const Sprite* sprite, const Affine2& m, Color color, const Vec2* frac,
                       int count) {
    if (count < 3) return;
    UseTexture(out, sprite);
    // The fan relies on AddVertex handing out consecutive indices.
    uint32_t first = out.AddVertex(m.Apply(frac[0]), color, {frac[0].x, 1 - frac[0].y});
    for (int i = 1; i < count; ++i) out.AddVertex(m.Apply(frac[i]), color, {frac[i].x, 1 - frac[i].y});
    for (int i = 1; i + 1 < count; ++i)
        out.AddTriangle(first, first + static_cast<uint32_t>(i), first + static_cast<uint32_t>(i + 1));
}

void EmitShine(DrawList& out, const Sprite* sprite, const Affine2& m, float width, float t, Color color) {
    if (!(width > 0)) return;
    t = Clamp01(t);
    // The band leans by half its height, and travels from fully left of the rectangle to fully right.
    const float lean = 0.5f;
    // With width 0.2 the centre runs from -0.7 to 1.7, so at both ends the slanted band lies
    // wholly outside the square.
    float centre = Lerp(-width - lean, 1 + width + lean, t);
    Vec2 band[4] = {{centre - width * 0.5f - lean * 0.5f, 0},
                    {centre + width * 0.5f - lean * 0.5f, 0},
                    {centre + width * 0.5f + lean * 0.5f, 1},
                    {centre - width * 0.5f + lean * 0.5f, 1}};
    Vec2 clipped[16];
    int n = geom::ClipConvexToRect(band, 4, Rect{0, 0, 1, 1}, clipped);
    if (n < 3) return;
    out.SetBlend(BlendMode::Add);
    EmitSpritePolygon(out, sprite, m, color, clipped, n);
    out.SetBlend(BlendMode::Alpha);
}

}  // namespace engine
