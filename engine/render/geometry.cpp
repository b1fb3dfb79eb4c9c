/*
 * Polygon and stroke mathematics on plain point arrays: splitting outlines into triangles,
 * widening polylines at their bends, cutting convex shapes to a rectangle and finding where a ray
 * leaves one. The functions keep no state between calls, and results go into buffers the caller
 * supplies or come back by value. Orientation is told by the sign of Cross, positive for a
 * counter-clockwise turn with y up, and Triangulate first brings its input to that winding.
 */
#include "engine/render/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::geom {

// Shoelace sum, positive for counter-clockwise points with y up: the unit square gives 1, and -1
// when listed backwards.
float SignedArea(const Vec2* pts, int n) {
    float a = 0;
    for (int i = 0; i < n; ++i) a += Cross(pts[i], pts[(i + 1) % n]);
    return a * 0.5f;
}

namespace {
// The point is outside only when the three cross products have mixed signs. A zero does not count
// against it, so points on an edge are inside, whichever way the triangle winds.
bool PointInTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    float d1 = Cross(b - a, p - a), d2 = Cross(c - b, p - b), d3 = Cross(a - c, p - c);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0;
    bool pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}
}  // namespace

// Appends to out without clearing it, so several polygons can share one index list.
void Triangulate(const Vec2* pts, int n, std::vector<uint32_t>& out) {
    if (n < 3) return;
    std::vector<int> idx(static_cast<size_t>(n));
    bool ccw = SignedArea(pts, n) >= 0;
    // Clockwise input is walked backwards, which lets the ear test below rely on one sign. The
    // emitted numbers are still positions in pts.
    for (int i = 0; i < n; ++i) idx[static_cast<size_t>(i)] = ccw ? i : n - 1 - i;
    int guard = 0;
    // A pass removes exactly one corner, clipped or dropped, so n points need n - 3 passes and the
    // guard is only an upper bound.
    while (idx.size() > 3 && guard++ < n * n) {
        bool clipped = false;
        int m = static_cast<int>(idx.size());
        for (int i = 0; i < m; ++i) {
            int ia = idx[static_cast<size_t>((i + m - 1) % m)], ib = idx[static_cast<size_t>(i)],
                ic = idx[static_cast<size_t>((i + 1) % m)];
            Vec2 a = pts[ia], b = pts[ib], c = pts[ic];
            if (Cross(b - a, c - b) <= 0) continue;  // reflex or flat: not an ear
            bool inside = false;
            for (int j = 0; j < m && !inside; ++j) {
                int k = idx[static_cast<size_t>(j)];
                if (k == ia || k == ib || k == ic) continue;
                // An ear with another corner inside or on its border would cover area outside the
                // polygon or overlap later triangles.
                inside = PointInTriangle(pts[k], a, b, c);
            }
            if (inside) continue;
            out.push_back(static_cast<uint32_t>(ia));
            out.push_back(static_cast<uint32_t>(ib));
            out.push_back(static_cast<uint32_t>(ic));
            idx.erase(idx.begin() + i);
            clipped = true;
            break;
        }
        if (!clipped) {
            // Self-touching or collinear leftovers: drop a flat corner and go on.
            idx.erase(idx.begin());
        }
    }
    if (idx.size() == 3) {
        Vec2 a = pts[idx[0]], b = pts[idx[1]], c = pts[idx[2]];
        // A flat last triangle would add indices but no area.
        if (std::fabs(Cross(b - a, c - a)) > 1e-12f)
            for (int k : idx) out.push_back(static_cast<uint32_t>(k));
    }
}

Vec2 MiterAt(const Vec2* pts, int n, int i, bool closed, float limit) {
    auto normal = [](Vec2 a, Vec2 b) {
        Vec2 d = (b - a).Normalized();
        return Vec2{-d.y, d.x};
    };
    // The ends of an open line have one neighbour, so they use that segment's normal unlengthened.
    bool hasPrev = i > 0 || closed;
    bool hasNext = i < n - 1 || closed;
    Vec2 prev = pts[(i + n - 1) % n], cur = pts[i], next = pts[(i + 1) % n];
    Vec2 n0 = hasPrev ? normal(prev, cur) : Vec2{};
    Vec2 n1 = hasNext ? normal(cur, next) : Vec2{};
    if (!hasPrev) return n1;
    if (!hasNext) return n0;
    Vec2 m = (n0 + n1).Normalized();
    if (m.SqrMagnitude() < 1e-12f) return n0;  // a full turn back: square off
    // The mitre grows by 1 / cos of half the turn: a right-angle bend gives 1 / 0.707, about 1.41,
    // and the default limit of 2 is reached at a 120 degree turn.
    float cosHalf = Vec2::Dot(m, n0);
    float len = cosHalf > 1e-4f ? 1.0f / cosHalf : limit;
    return m * std::min(len, limit);
}

int ClipConvexToRect(const Vec2* in, int n, const Rect& r, Vec2* out) {
    // Cutting a convex shape along one side adds at most one corner, so 12 inputs and four sides
    // fit into 16.
    Vec2 bufA[16], bufB[16];
    n = std::min(n, 12);
    std::copy(in, in + n, bufA);
    Vec2* src = bufA;
    Vec2* dst = bufB;
    // One pass against one side: corners inside are kept and a crossing point is added wherever an
    // edge changes sides. The swap makes the result the input of the next pass.
    auto clip = [&](auto inside, auto intersect) {
        int m = 0;
        for (int i = 0; i < n; ++i) {
            Vec2 a = src[i], b = src[(i + 1) % n];
            bool ia = inside(a), ib = inside(b);
            if (ia && m < 16) dst[m++] = a;
            if (ia != ib && m < 16) dst[m++] = intersect(a, b);
        }
        n = m;
        std::swap(src, dst);
    };
    float x0 = r.x, x1 = r.x + r.width, y0 = r.y, y1 = r.y + r.height;
    auto atX = [](Vec2 a, Vec2 b, float x) {
        // Called only when a and b lie on different sides, so their x values differ and the
        // divisor is not zero.
        float t = (x - a.x) / (b.x - a.x);
        return Vec2{x, a.y + (b.y - a.y) * t};
    };
    auto atY = [](Vec2 a, Vec2 b, float y) {
        float t = (y - a.y) / (b.y - a.y);
        return Vec2{a.x + (b.x - a.x) * t, y};
    };
    clip([&](Vec2 p) { return p.x >= x0; }, [&](Vec2 a, Vec2 b) { return atX(a, b, x0); });
    if (n) clip([&](Vec2 p) { return p.x <= x1; }, [&](Vec2 a, Vec2 b) { return atX(a, b, x1); });
    if (n) clip([&](Vec2 p) { return p.y >= y0; }, [&](Vec2 a, Vec2 b) { return atY(a, b, y0); });
    if (n) clip([&](Vec2 p) { return p.y <= y1; }, [&](Vec2 a, Vec2 b) { return atY(a, b, y1); });
    n = std::min(n, 12);
    std::copy(src, src + n, out);
    return n;
}

Vec2 RayExit(Vec2 c, Vec2 dir, const Rect& r) {
    // Components this small are rounding noise of a direction along an edge (cos 90 degrees in
    // floats): treating them as zero keeps a ray from a border point running along that border.
    constexpr float kFlat = 1e-5f;
    // The nearest side hit wins. From (1, 1) in a 4 by 2 rectangle at the origin, direction (1, 1)
    // meets the right side at t 3 and the top at t 1, so it leaves at (2, 2).
    float t = std::numeric_limits<float>::max();
    if (dir.x > kFlat) t = std::min(t, (r.x + r.width - c.x) / dir.x);
    if (dir.x < -kFlat) t = std::min(t, (r.x - c.x) / dir.x);
    if (dir.y > kFlat) t = std::min(t, (r.y + r.height - c.y) / dir.y);
    if (dir.y < -kFlat) t = std::min(t, (r.y - c.y) / dir.y);
    if (t == std::numeric_limits<float>::max()) return c;
    Vec2 p = c + dir * std::max(t, 0.0f);
    // The clamp removes rounding error, so the result lies on or within the rectangle.
    return {std::clamp(p.x, r.x, r.x + r.width), std::clamp(p.y, r.y, r.y + r.height)};
}

}  // namespace engine::geom
