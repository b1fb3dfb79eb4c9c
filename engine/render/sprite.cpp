/*
 * Turns shapes made of simple parts into coloured triangle lists and keeps the finished sprites in
 * a program-wide registry. Shape's builder methods append parts; a Sprite tessellates them when it
 * is created or replaced and raises its version, by which a render backend can tell that its
 * texture is stale. Sprites::Register files each new sprite under its full name, bare name and
 * sheet. Registering a full name again changes the sprite in place, so pointers from earlier
 * lookups stay valid.
 */
#include "engine/render/sprite.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/log.h"
#include "engine/render/geometry.h"

namespace engine {

// ---- Shape ----

Shape& Shape::Polygon(std::vector<Vec2> points, Color c) {
    ShapePart p;
    p.kind = ShapePart::Kind::Polygon;
    p.points = std::move(points);
    p.color = c;
    parts.push_back(std::move(p));
    return *this;
}

Shape& Shape::Rect(Vec2 min, Vec2 max, Color c) {
    return Polygon({min, {max.x, min.y}, max, {min.x, max.y}}, c);
}

// The radius is limited to half the shorter side, so corners can meet but not overlap: a 4 x 2 box
// asked for radius 5 gets 1. Zero or less gives a plain rectangle.
Shape& Shape::RoundedRect(Vec2 min, Vec2 max, float radius, Color c, int cornerSegments) {
    float r = std::clamp(radius, 0.0f, std::min(max.x - min.x, max.y - min.y) * 0.5f);
    if (r <= 0) return Rect(min, max, c);
    cornerSegments = std::clamp(cornerSegments, 1, 32);
    std::vector<Vec2> pts;
    // Counter-clockwise from the bottom right, in step with the start angles below (-90, 0, 90,
    // 180 degrees). Another order would make the outline cross itself.
    const Vec2 centres[4] = {
        {max.x - r, min.y + r}, {max.x - r, max.y - r}, {min.x + r, max.y - r}, {min.x + r, min.y + r}};
    for (int k = 0; k < 4; ++k) {
        float a0 = -90.0f + 90.0f * static_cast<float>(k);
        // Both ends are included, so 4 segments add 5 points per corner and 20 in all.
        for (int i = 0; i <= cornerSegments; ++i) {
            float a = (a0 + 90.0f * static_cast<float>(i) / static_cast<float>(cornerSegments)) * kDeg2Rad;
            pts.push_back(centres[k] + Vec2{std::cos(a), std::sin(a)} * r);
        }
    }
    return Polygon(std::move(pts), c);
}

Shape& Shape::Circle(Vec2 centre, float radius, Color c) {
    return Ellipse(centre, {radius, radius}, c);
}

Shape& Shape::Ellipse(Vec2 centre, Vec2 radii, Color c) {
    ShapePart p;
    p.kind = ShapePart::Kind::Circle;
    p.centre = centre;
    p.radii = {std::fabs(radii.x), std::fabs(radii.y)};
    p.color = c;
    parts.push_back(std::move(p));
    return *this;
}

Shape& Shape::Line(std::vector<Vec2> points, float width, Color c, bool closed) {
    ShapePart p;
    p.kind = ShapePart::Kind::Line;
    p.points = std::move(points);
    p.width = std::fabs(width);
    p.color = c;
    p.closed = closed;
    parts.push_back(std::move(p));
    return *this;
}

// The width is centred on the radius: radius 2 and width 1 cover distances 1.5 to 2.5. An endDeg
// below startDeg makes the arc run clockwise.
Shape& Shape::Arc(Vec2 centre, float radius, float width, float startDeg, float endDeg, Color c) {
    ShapePart p;
    p.kind = ShapePart::Kind::Arc;
    p.centre = centre;
    p.radii = {std::fabs(radius), std::fabs(radius)};
    p.width = std::fabs(width);
    p.startDeg = startDeg;
    p.endDeg = endDeg;
    p.color = c;
    parts.push_back(std::move(p));
    return *this;
}

// Outer and inner corners alternate, starting with an outer one at rotationDeg: 5 points give 10
// corners, 36 degrees apart. Equal radii give a regular polygon without the extra corners.
Shape& Shape::Star(Vec2 centre, int points, float outer, float inner, Color c, float rotationDeg) {
    points = std::clamp(points, 3, 64);
    std::vector<Vec2> pts;
    bool polygon = std::fabs(outer - inner) < 1e-6f;
    int n = polygon ? points : points * 2;
    for (int i = 0; i < n; ++i) {
        float a = (rotationDeg + 360.0f * static_cast<float>(i) / static_cast<float>(n)) * kDeg2Rad;
        float r = (polygon || i % 2 == 0) ? outer : inner;
        pts.push_back(centre + Vec2{std::cos(a), std::sin(a)} * r);
    }
    return Polygon(std::move(pts), c);
}

// The box starts inside out, so the first point sets all four sides. If no part adds a point, x0
// is still above x1 at the end and the result is an empty rectangle.
engine::Rect Shape::Bounds() const {
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    auto grow = [&](Vec2 p, float pad) {
        x0 = std::min(x0, p.x - pad);
        y0 = std::min(y0, p.y - pad);
        x1 = std::max(x1, p.x + pad);
        y1 = std::max(y1, p.y + pad);
    };
    for (auto& p : parts) {
        switch (p.kind) {
            case ShapePart::Kind::Polygon:
                for (Vec2 q : p.points) grow(q, 0);
                break;
            case ShapePart::Kind::Line:
                for (Vec2 q : p.points) grow(q, p.width * 0.5f);
                break;
            case ShapePart::Kind::Circle:
                grow(p.centre + p.radii, 0);
                grow(p.centre - p.radii, 0);
                break;
            case ShapePart::Kind::Arc:
                // Takes in the full outer circle whatever the angles, so a quarter arc gets a box
                // larger than it fills.
                grow(p.centre, p.radii.x + p.width * 0.5f);
                break;
        }
    }
    if (x0 > x1) return {0, 0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

// ---- Sprite ----

Sprite::Sprite(std::string sheet, std::string name, Shape shape, engine::Rect bounds, float pixelsPerUnit)
    : sheet_(std::move(sheet)), name_(std::move(name)) {
    // Replace raises the version as well, so it is set to 1 afterwards.
    Replace(std::move(shape), bounds, pixelsPerUnit);
    version_ = 1;
}

void Sprite::Replace(Shape shape, engine::Rect bounds, float pixelsPerUnit) {
    shape_ = std::move(shape);
    bounds_ = bounds;
    // Zero, negative and NaN scales all fail this test and get the default.
    ppu_ = pixelsPerUnit > 0 ? pixelsPerUnit : Sprites::kDefaultPixelsPerUnit;
    ++version_;
    Tessellate();
}

// Where the sprite's origin lies as a fraction of its bounds: x = -1 with width 4 gives 0.25. It
// can fall outside 0 to 1; a side of almost no length gives 0.5 instead of a division by zero.
Vec2 Sprite::pivot() const {
    float px = bounds_.width > 1e-9f ? -bounds_.x / bounds_.width : 0.5f;
    float py = bounds_.height > 1e-9f ? -bounds_.y / bounds_.height : 0.5f;
    return {px, py};
}

std::vector<Color> Sprite::colors() const {
    std::vector<Color> out;
    for (auto& p : shape_.parts)
        if (std::find(out.begin(), out.end(), p.color) == out.end()) out.push_back(p.color);
    return out;
}

// Rebuilds a flat list in which each three vertices form one triangle. Parts are appended in
// order, so later parts are drawn over earlier ones.
void Sprite::Tessellate() {
    triangles_.clear();
    std::vector<uint32_t> idx;
    std::vector<Vec2> ring;
    auto tri = [&](Vec2 a, Vec2 b, Vec2 c, Color col) {
        triangles_.push_back({a, col});
        triangles_.push_back({b, col});
        triangles_.push_back({c, col});
    };
    for (auto& p : shape_.parts) {
        switch (p.kind) {
            case ShapePart::Kind::Polygon: {
                idx.clear();
                int n = static_cast<int>(p.points.size());
                geom::Triangulate(p.points.data(), n, idx);
                for (size_t i = 0; i + 2 < idx.size(); i += 3)
                    tri(p.points[idx[i]], p.points[idx[i + 1]], p.points[idx[i + 2]], p.color);
                break;
            }
            case ShapePart::Kind::Circle: {
                const int seg = 48;
                for (int i = 0; i < seg; ++i) {
                    float a0 = 2 * kPi * static_cast<float>(i) / seg,
                          a1 = 2 * kPi * static_cast<float>(i + 1) / seg;
                    tri(p.centre, p.centre + Vec2{std::cos(a0) * p.radii.x, std::sin(a0) * p.radii.y},
                        p.centre + Vec2{std::cos(a1) * p.radii.x, std::sin(a1) * p.radii.y}, p.color);
                }
                break;
            }
            case ShapePart::Kind::Line: {
                int n = static_cast<int>(p.points.size());
                if (n < 2) break;
                // Two points cannot close, as the way back would repeat the same segment.
                bool closed = p.closed && n > 2;
                float hw = p.width * 0.5f;
                ring.clear();
                for (int i = 0; i < n; ++i) {
                    // Each point yields two outline points, at an even and the next odd index,
                    // half a width to either side. Neighbouring segments share them, so joints
                    // have no gaps.
                    Vec2 m = geom::MiterAt(p.points.data(), n, i, closed);
                    ring.push_back(p.points[static_cast<size_t>(i)] + m * hw);
                    ring.push_back(p.points[static_cast<size_t>(i)] - m * hw);
                }
                int segs = closed ? n : n - 1;
                for (int i = 0; i < segs; ++i) {
                    // The modulo ties the end of a closed line to its start: with 3 points,
                    // segment 2 links entries 4 and 5 to 0 and 1.
                    size_t a = static_cast<size_t>(2 * i), b = static_cast<size_t>(2 * ((i + 1) % n));
                    tri(ring[a], ring[a + 1], ring[b + 1], p.color);
                    tri(ring[a], ring[b + 1], ring[b], p.color);
                }
                break;
            }
            case ShapePart::Kind::Arc: {
                float span = p.endDeg - p.startDeg;
                // One step per 7.5 degrees within 2 to 96: 90 degrees give 12 steps, a full circle
                // 48.
                int seg = std::clamp(static_cast<int>(std::fabs(span) / 7.5f), 2, 96);
                // A width above twice the radius would make the inner radius negative; at 0 the
                // band becomes a filled sector.
                float r0 = std::max(0.0f, p.radii.x - p.width * 0.5f), r1 = p.radii.x + p.width * 0.5f;
                for (int i = 0; i < seg; ++i) {
                    float a0 =
                        (p.startDeg + span * static_cast<float>(i) / static_cast<float>(seg)) * kDeg2Rad;
                    float a1 =
                        (p.startDeg + span * static_cast<float>(i + 1) / static_cast<float>(seg)) * kDeg2Rad;
                    Vec2 d0{std::cos(a0), std::sin(a0)}, d1{std::cos(a1), std::sin(a1)};
                    tri(p.centre + d0 * r0, p.centre + d0 * r1, p.centre + d1 * r1, p.color);
                    tri(p.centre + d0 * r0, p.centre + d1 * r1, p.centre + d1 * r0, p.color);
                }
                break;
            }
        }
    }
}

// ---- SpriteSheet ----

namespace {
std::unordered_set<std::string>& MissingLogged() {
    static std::unordered_set<std::string> s;
    return s;
}
// insert tells whether the name is new, so a lookup repeated every frame warns once.
void LogMissingOnce(const std::string& what) {
    if (MissingLogged().insert(what).second) log::Warn("sprite not found: " + what);
}
}  // namespace

const Sprite* SpriteSheet::GetSprite(const std::string& name) const {
    for (const Sprite* s : sprites_)
        if (s->name() == name) return s;
    LogMissingOnce(name_ + "/" + name);
    return nullptr;
}

bool SpriteSheet::Has(const std::string& name) const {
    return std::any_of(sprites_.begin(), sprites_.end(), [&](const Sprite* s) { return s->name() == name; });
}

// ---- Sprites ----

namespace {
// Owns the sprites and sheets; the maps hold plain pointers. Through unique_ptr the objects keep
// their addresses while the vectors grow.
struct Registry {
    std::vector<std::unique_ptr<Sprite>> sprites;
    std::vector<std::unique_ptr<SpriteSheet>> sheets;
    std::unordered_map<std::string, Sprite*> byFull;
    std::unordered_map<std::string, Sprite*> byName;  // the first of that bare name
};
// Built on the first call, so another file's static initialiser can already register sprites.
Registry& Reg() {
    static Registry r;
    return r;
}
}  // namespace

const Sprite* Sprites::Register(const std::string& sheet, const std::string& name, Shape shape) {
    Rect b = shape.Bounds();
    return Register(sheet, name, std::move(shape), b, kDefaultPixelsPerUnit);
}

const Sprite* Sprites::Register(const std::string& sheet, const std::string& name, Shape shape, Rect bounds,
                                float pixelsPerUnit) {
    Registry& r = Reg();
    std::string full = sheet + "/" + name;
    // The maps and the sheet already point to this sprite, so replacing its contents is enough and
    // it is not added twice.
    if (auto it = r.byFull.find(full); it != r.byFull.end()) {
        it->second->Replace(std::move(shape), bounds, pixelsPerUnit);
        return it->second;
    }
    r.sprites.push_back(std::make_unique<Sprite>(sheet, name, std::move(shape), bounds, pixelsPerUnit));
    Sprite* s = r.sprites.back().get();
    r.byFull.emplace(full, s);
    // emplace keeps an existing entry: after a/x and b/x, the bare name x still finds a/x.
    r.byName.emplace(name, s);
    Sheet(sheet).Add(s);
    MissingLogged().erase(full);
    MissingLogged().erase(name);
    return s;
}

// A full name wins over a bare one. A miss is logged and returns null; Has asks the same maps
// silently.
const Sprite* Sprites::Find(const std::string& name) {
    Registry& r = Reg();
    if (auto it = r.byFull.find(name); it != r.byFull.end()) return it->second;
    if (auto it = r.byName.find(name); it != r.byName.end()) return it->second;
    LogMissingOnce(name);
    return nullptr;
}

bool Sprites::Has(const std::string& name) {
    Registry& r = Reg();
    return r.byFull.count(name) || r.byName.count(name);
}

// Creates the sheet when there is none, so asking for an unknown name leaves an empty sheet
// behind. FindSheet looks without creating.
SpriteSheet& Sprites::Sheet(const std::string& name) {
    Registry& r = Reg();
    for (auto& s : r.sheets)
        if (s->name() == name) return *s;
    r.sheets.push_back(std::make_unique<SpriteSheet>(name));
    return *r.sheets.back();
}

const SpriteSheet* Sprites::FindSheet(const std::string& name) {
    for (auto& s : Reg().sheets)
        if (s->name() == name) return s.get();
    return nullptr;
}

// A copy in order of creation; sheets made later are not in it.
std::vector<const SpriteSheet*> Sprites::Sheets() {
    std::vector<const SpriteSheet*> out;
    for (auto& s : Reg().sheets) out.push_back(s.get());
    return out;
}

int Sprites::Count() {
    return static_cast<int>(Reg().sprites.size());
}

}  // namespace engine
