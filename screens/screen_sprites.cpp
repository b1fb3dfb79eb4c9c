/*
 * Prepares character artwork on demand: an outlined menu skin for each id, and a round portrait
 * with a greyed twin. Portraits build on skins, so EnsureCharacterPortraits runs
 * EnsureCharacterSkins first and only then looks for a head sprite to fit into the badge. Both may
 * be called repeatedly with the same ids: skins are remembered in a static set, portraits by their
 * presence in the sheet.
 */
#include "screens/screen_sprites.h"

#include <algorithm>
#include <set>
#include <utility>

#include "duel/fighter_dress.h"
#include "engine/render/sprite.h"
#include "engine/render/stick_figure.h"

namespace screens {

namespace {

using engine::Color;
using engine::Shape;
using engine::Vec2;

}  // namespace

void EnsureCharacterSkins(const std::vector<std::string>& characterIds) {
    static std::set<std::string> done;
    std::vector<std::string> missing;
    for (const std::string& id : characterIds)
        if (!id.empty() && !done.count(id)) missing.push_back(id);
    if (missing.empty()) return;
    EnsureCharacterLooks(missing);
    for (const std::string& id : missing) {
        done.insert(id);
        // This is a copy, so the outline goes only to the skin registered under the menu name.
        engine::StickSkin skin = engine::StickSkins::Find(id);
        skin.outline = true;  // the menus' backgrounds are dark
        engine::StickSkins::Register(FigureSkinName(id), skin);
    }
}

namespace {

// The shape fitted into a badge of diameter 1 around the origin; greyed when `grey`.
Shape Badge(const Shape& head, bool grey) {
    auto tone = [grey](Color c) {
        if (!grey) return c;
        // Brightness is squeezed into 0.1 to 0.7: white becomes 0.7, black 0.1.
        const float l = (0.3f * c.r + 0.59f * c.g + 0.11f * c.b) * 0.6f + 0.1f;
        return Color{l, l, l, c.a};
    };
    Shape s;
    s.Circle({0, 0}, 0.5f, tone({0.95f, 0.85f, 0.55f, 1}));
    s.Circle({0, 0}, 0.45f, tone({0.2f, 0.22f, 0.3f, 1}));
    const engine::Rect b = head.Bounds();
    const float extent = std::max(b.width, b.height);
    // Scales the longer side to 0.62: a head 2 units tall gets k = 0.31. An empty shape keeps k =
    // 1, avoiding a division by zero.
    const float k = extent > 0 ? 0.62f / extent : 1;
    const Vec2 c{b.x + b.width * 0.5f, b.y + b.height * 0.5f};
    auto map = [&](Vec2 p) { return Vec2{(p.x - c.x) * k, (p.y - c.y) * k}; };
    for (engine::ShapePart part : head.parts) {
        for (Vec2& p : part.points) p = map(p);
        part.centre = map(part.centre);
        part.radii = {part.radii.x * k, part.radii.y * k};
        part.width *= k;
        part.color = tone(part.color);
        s.parts.push_back(std::move(part));
    }
    return s;
}

}  // namespace

void EnsureCharacterPortraits(const std::vector<std::string>& characterIds) {
    EnsureCharacterSkins(characterIds);
    engine::SpriteSheet& sheet = engine::Sprites::Sheet("characters");
    for (const std::string& id : characterIds) {
        if (id.empty() || sheet.Has(id)) continue;
        Shape head;
        if (sheet.Has(id + "_head"))
            head = sheet.GetSprite(id + "_head")->shape();
        else
            head.Circle({0, 0}, 0.5f, {0.9f, 0.75f, 0.6f, 1});
        engine::Sprites::Register("characters", id, Badge(head, false));
        engine::Sprites::Register("characters", id + "_disable", Badge(head, true));
    }
}

}  // namespace screens
