#pragma once
// Polygon helpers shared by sprite tessellation and the draw list (engine internal).

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine::geom {

float SignedArea(const Vec2* pts, int n);
// Ear clipping of a simple polygon (either winding) into triangles, as index triples into `pts`.
// Degenerate input yields fewer triangles, never out-of-range indices.
void Triangulate(const Vec2* pts, int n, std::vector<uint32_t>& out);
// The mitre offset at point i of a polyline: the unit normal on the left, lengthened to keep the
// stroke's width through the bend, limited to `limit` times so sharp turns do not spike.
Vec2 MiterAt(const Vec2* pts, int n, int i, bool closed, float limit = 2.0f);
// Clips a convex polygon to an axis-aligned rectangle (Sutherland-Hodgman). `out` has room for n + 4.
int ClipConvexToRect(const Vec2* in, int n, const Rect& r, Vec2* out);
// Where a ray from `c` (inside or on the border of `r`) along `dir` leaves `r`.
Vec2 RayExit(Vec2 c, Vec2 dir, const Rect& r);
inline float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

}  // namespace engine::geom
