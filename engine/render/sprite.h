#pragma once
// Sprites are vector shapes: polygons, circles, lines and arcs with colours, in sprite units (world
// metres at scale 1) around the sprite's pivot. They are registered once, by name, in named sheets
// (the game's atlases: "characters", "weapons", "flags" ...), and looked up by "sheet/name" or by
// the bare name. The windowed backend rasterises each sprite into a texture the first time it is
// drawn (and again after the sprite changes); headless runs never make textures, but the shape,
// its triangles, bounds and colours are all here for tests to read.
//
//   engine::Shape s;
//   s.Rect({-0.5f, -0.5f}, {0.5f, 0.5f}, {0.9f, 0.2f, 0.2f, 1}).Circle({0, 0.8f}, 0.3f, Color::White());
//   const engine::Sprite* crate = engine::Sprites::Register("props", "crate", s);
//   renderer->sprite = engine::Sprites::Find("props/crate");

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct ShapePart {
    enum class Kind : uint8_t { Polygon, Circle, Line, Arc };
    Kind kind = Kind::Polygon;
    Color color;
    std::vector<Vec2> points;  // Polygon: outline (any simple polygon, either winding); Line: the path
    Vec2 centre;               // Circle, Arc
    Vec2 radii;                // Circle: x and y radius (an ellipse when they differ); Arc: radius in x
    float width = 0;           // Line, Arc: stroke width in sprite units
    float startDeg = 0, endDeg = 360;  // Arc: counter-clockwise from +x
    bool closed = false;               // Line: join the last point back to the first
};

// A list of parts drawn in order (later parts on top). The builder calls chain.
class Shape {
public:
    std::vector<ShapePart> parts;

    Shape& Polygon(std::vector<Vec2> points, Color c);
    Shape& Rect(Vec2 min, Vec2 max, Color c);
    Shape& RoundedRect(Vec2 min, Vec2 max, float radius, Color c, int cornerSegments = 6);
    Shape& Circle(Vec2 centre, float radius, Color c);
    Shape& Ellipse(Vec2 centre, Vec2 radii, Color c);
    Shape& Line(std::vector<Vec2> points, float width, Color c, bool closed = false);
    Shape& Arc(Vec2 centre, float radius, float width, float startDeg, float endDeg, Color c);
    // A regular star or polygon: `points` tips at `outer`, valleys at `inner` (inner == outer: polygon).
    Shape& Star(Vec2 centre, int points, float outer, float inner, Color c, float rotationDeg = 90);

    // Smallest rectangle holding every part, strokes included (sprite units, around the pivot).
    engine::Rect Bounds() const;
};

// One coloured triangle corner of a tessellated sprite, in sprite units.
struct ShapeVertex {
    Vec2 pos;
    Color color;
};

class Sprite {
public:
    // `bounds` is the sprite's rectangle in sprite units with the pivot at (0, 0); by default the
    // shape's bounds. `pixelsPerUnit` converts sprite units to canvas units for native sizes in UI.
    Sprite(std::string sheet, std::string name, Shape shape, engine::Rect bounds, float pixelsPerUnit);

    const std::string& name() const { return name_; }    // the bare name, "crate"
    const std::string& sheet() const { return sheet_; }  // "props"
    std::string fullName() const { return sheet_ + "/" + name_; }
    const Shape& shape() const { return shape_; }
    const engine::Rect& bounds() const { return bounds_; }
    Vec2 size() const { return {bounds_.width, bounds_.height}; }
    // The pivot as a fraction of the rectangle (0.5, 0.5 = centre), as UI fills and layouts need it.
    Vec2 pivot() const;
    float pixelsPerUnit() const { return ppu_; }
    // Triangles (3 vertices each) of every part in drawing order, made at registration.
    const std::vector<ShapeVertex>& triangles() const { return triangles_; }
    // Distinct part colours, for tests and for tinting decisions.
    std::vector<Color> colors() const;
    // Grows when the sprite is registered again under the same name; the backend redraws its texture.
    uint32_t version() const { return version_; }

    // Engine internal: replaces the shape in place, so renderers holding the sprite see the new one.
    void Replace(Shape shape, engine::Rect bounds, float pixelsPerUnit);

private:
    void Tessellate();
    std::string sheet_, name_;
    Shape shape_;
    engine::Rect bounds_;
    float ppu_ = 100;
    uint32_t version_ = 1;
    std::vector<ShapeVertex> triangles_;
};

// A named group of sprites: an atlas in the game's words.
class SpriteSheet {
public:
    explicit SpriteSheet(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    // Null (and a log line, once per missing name) when the sheet has no such sprite.
    const Sprite* GetSprite(const std::string& name) const;
    bool Has(const std::string& name) const;
    const std::vector<const Sprite*>& sprites() const { return sprites_; }
    int spriteCount() const { return static_cast<int>(sprites_.size()); }

    void Add(const Sprite* s) { sprites_.push_back(s); }

private:
    std::string name_;
    std::vector<const Sprite*> sprites_;
};

// The registry of every sheet and sprite of the run. Sprites live until the program ends, so a
// pointer to one never dangles; registering a name again replaces its shape in place.
class Sprites {
public:
    static constexpr float kDefaultPixelsPerUnit = 100;
    static const Sprite* Register(const std::string& sheet, const std::string& name, Shape shape);
    static const Sprite* Register(const std::string& sheet, const std::string& name, Shape shape, Rect bounds,
                                  float pixelsPerUnit = kDefaultPixelsPerUnit);
    // "sheet/name", or a bare name (the first sheet that has it, in registration order). Null when
    // missing, logged once per name.
    static const Sprite* Find(const std::string& name);
    static bool Has(const std::string& name);
    // The sheet, made empty on first use so that code may hold it before content fills it.
    static SpriteSheet& Sheet(const std::string& name);
    static const SpriteSheet* FindSheet(const std::string& name);
    static std::vector<const SpriteSheet*> Sheets();
    static int Count();
};

}  // namespace engine
