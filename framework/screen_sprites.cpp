/*
 * Draws the screens' icons from code and hands them out by name. Table pairs each name with a
 * function that builds its Shape; ScreenSprite returns the sprite already in the sheet or builds,
 * registers and returns it, so a shape is built only when first asked for. Shapes are laid out
 * around the origin, roughly from -0.5 to 0.5 with y pointing up, and later parts cover earlier
 * ones. Separately, PrepareFigureSkins forwards character ids to a function that a higher layer
 * installs.
 */
#include "framework/screen_sprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "engine/render/sprite.h"

namespace {

using engine::Color;
using engine::Shape;
using engine::Vec2;

constexpr const char* kSheet = "screens";

Shape Coin() {
    Shape s;
    s.Circle({0, 0}, 0.5f, {0.72f, 0.5f, 0.08f, 1}).Circle({0, 0}, 0.42f, {1, 0.8f, 0.2f, 1});
    s.Circle({0, 0}, 0.27f, {0.95f, 0.68f, 0.12f, 1}).Circle({-0.14f, 0.16f}, 0.08f, {1, 0.95f, 0.7f, 1});
    return s;
}

// The first polygon is the full outline in the darkest blue. The facets painted over it leave only
// the two upper corners showing, so their order matters.
Shape Gem() {
    Shape s;
    s.Polygon({{-0.5f, 0.15f}, {-0.25f, 0.45f}, {0.25f, 0.45f}, {0.5f, 0.15f}, {0, -0.5f}},
              {0.1f, 0.55f, 0.85f, 1});
    s.Polygon({{-0.25f, 0.45f}, {0.25f, 0.45f}, {0.12f, 0.15f}, {-0.12f, 0.15f}}, {0.55f, 0.85f, 1, 1});
    s.Polygon({{-0.5f, 0.15f}, {0.5f, 0.15f}, {0, -0.5f}}, {0.2f, 0.7f, 0.98f, 1});
    s.Polygon({{-0.12f, 0.15f}, {0.12f, 0.15f}, {0, -0.5f}}, {0.6f, 0.9f, 1, 1});
    return s;
}

Shape Lock() {
    Shape s;
    // The shackle is drawn before the body so that the body hides its ends: they stop at y = 0.12,
    // just under the body's top edge at 0.15.
    s.Arc({0, 0.12f}, 0.26f, 0.1f, 0, 180, {0.85f, 0.85f, 0.9f, 1});
    s.RoundedRect({-0.38f, -0.45f}, {0.38f, 0.15f}, 0.08f, {0.95f, 0.75f, 0.2f, 1});
    s.Circle({0, -0.12f}, 0.08f, {0.3f, 0.2f, 0.05f, 1});
    s.Rect({-0.03f, -0.32f}, {0.03f, -0.12f}, {0.3f, 0.2f, 0.05f, 1});
    return s;
}

Shape Hand() {
    Shape s;
    s.Polygon({{-0.5f, 0.1f}, {0.5f, 0.1f}, {0, -0.5f}}, {1, 0.85f, 0.2f, 1});
    s.Rect({-0.2f, 0.1f}, {0.2f, 0.5f}, {1, 0.85f, 0.2f, 1});
    // Follows the joined contour of head and shaft and closes it, leaving out the edge they share,
    // so the two fills read as one arrow.
    s.Line(
        {{-0.5f, 0.1f}, {0, -0.5f}, {0.5f, 0.1f}, {0.2f, 0.1f}, {0.2f, 0.5f}, {-0.2f, 0.5f}, {-0.2f, 0.1f}},
        0.05f, {0.5f, 0.3f, 0.05f, 1}, true);
    return s;
}

Shape Check() {
    Shape s;
    s.Circle({0, 0}, 0.5f, {0.2f, 0.75f, 0.3f, 1});
    s.Line({{-0.25f, 0.0f}, {-0.06f, -0.2f}, {0.27f, 0.2f}}, 0.1f, Color::White());
    return s;
}

Shape Play() {
    Shape s;
    s.Polygon({{-0.3f, 0.4f}, {0.45f, 0}, {-0.3f, -0.4f}}, Color::White());
    return s;
}

Shape Video() {
    Shape s;
    s.RoundedRect({-0.5f, -0.32f}, {0.5f, 0.32f}, 0.1f, {0.9f, 0.2f, 0.25f, 1});
    s.Polygon({{-0.14f, 0.17f}, {0.2f, 0}, {-0.14f, -0.17f}}, Color::White());
    return s;
}

Shape Note(bool crossed) {
    Shape s;
    s.Ellipse({-0.22f, -0.3f}, {0.16f, 0.12f}, Color::White());
    s.Ellipse({0.26f, -0.2f}, {0.16f, 0.12f}, Color::White());
    // One stroke makes both stems and the beam: up from the left head at y = -0.3, across the top,
    // and down to the right head at y = -0.2.
    s.Line({{-0.08f, -0.3f}, {-0.08f, 0.4f}, {0.4f, 0.5f}, {0.4f, -0.2f}}, 0.08f, Color::White());
    if (crossed) s.Line({{-0.5f, -0.5f}, {0.5f, 0.5f}}, 0.1f, {0.95f, 0.3f, 0.3f, 1});
    return s;
}

// Holds builder functions and not finished shapes, so the first lookup does not build every icon.
// A new sprite needs only an entry here, under a name not yet used, since the search stops at the
// first match.
const std::vector<std::pair<const char*, std::function<Shape()>>>& Table() {
    static const std::vector<std::pair<const char*, std::function<Shape()>>> table = {
        {"panel",
         [] {
             return Shape().RoundedRect({-0.5f, -0.5f}, {0.5f, 0.5f}, 0.08f, Color::White());
         }},
        {"pill",
         [] {
             return Shape().RoundedRect({-0.5f, -0.5f}, {0.5f, 0.5f}, 0.2f, Color::White());
         }},
        {"circle",
         [] {
             return Shape().Circle({0, 0}, 0.5f, Color::White());
         }},
        {"ring",
         [] {
             return Shape().Arc({0, 0}, 0.45f, 0.1f, 0, 360, Color::White());
         }},
        {"frame",
         [] {
             Shape s;
             s.Line({{-0.46f, -0.46f}, {0.46f, -0.46f}, {0.46f, 0.46f}, {-0.46f, 0.46f}}, 0.06f,
                    Color::White(), true);
             return s;
         }},
        {"star_on",
         [] {
             Shape s;
             s.Star({0, 0}, 5, 0.5f, 0.22f, {0.55f, 0.35f, 0.02f, 1});
             s.Star({0, 0}, 5, 0.42f, 0.18f, {1, 0.82f, 0.15f, 1});
             return s;
         }},
        {"star_off",
         [] {
             Shape s;
             // Same radii as "star_on", so swapping the two changes the colours and not the
             // outline.
             s.Star({0, 0}, 5, 0.5f, 0.22f, {0.15f, 0.15f, 0.2f, 1});
             s.Star({0, 0}, 5, 0.42f, 0.18f, {0.35f, 0.35f, 0.42f, 1});
             return s;
         }},
        {"coin", Coin},
        {"gem", Gem},
        {"lock", Lock},
        {"hand", Hand},
        {"check", Check},
        {"play", Play},
        {"video", Video},
        {"music_on", [] { return Note(true); }},  // shown while the music is muted
        {"music_off", [] { return Note(false); }},
        {"boss_frame",
         [] {
             Shape s;
             s.Circle({0, 0}, 0.5f, {0.6f, 0.1f, 0.12f, 1});
             s.Star({0, 0.5f}, 3, 0.2f, 0.1f, {1, 0.8f, 0.2f, 1});
             return s;
         }},
    };
    return table;
}

}  // namespace

const engine::Sprite* ScreenSprite(const std::string& name) {
    engine::SpriteSheet& sheet = engine::Sprites::Sheet(kSheet);
    // Once registered, "coin" is found here as "screens/coin" and the table is not searched again.
    if (sheet.Has(name)) return engine::Sprites::Find(std::string(kSheet) + "/" + name);
    for (const auto& [n, make] : Table())
        if (name == n) return engine::Sprites::Register(kSheet, name, make());
    return nullptr;
}

std::string FigureSkinName(const std::string& characterId) {
    return "Char/" + characterId;
}

namespace {
// A plain pointer with a constant initial value is set before any dynamic initialisation runs, so
// an installation made that early is not overwritten.
FigureSkinPreparer figureSkinPreparer = nullptr;
}  // namespace

// Keeps one preparer: a later call replaces the earlier one, and null switches preparation off.
void InstallFigureSkinPreparer(FigureSkinPreparer preparer) {
    figureSkinPreparer = preparer;
}

void PrepareFigureSkins(const std::vector<std::string>& characterIds) {
    if (figureSkinPreparer) figureSkinPreparer(characterIds);
}
