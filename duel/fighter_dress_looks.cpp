// The characters' looks: read from assets/characters.json and drawn into the seven part sprites of each
// character ("<id>_head" ... "<id>_foot2" in the "characters" sheet).

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>

#include "duel/fighter_dress.h"
#include "duel/fighter_tuning.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "engine/render/stick_figure.h"
#include "engine/store/files.h"

using engine::Color;
using engine::Shape;
using engine::Vec2;

// Turns the looks file's text into CharacterLook records, draws each as seven vector shapes and
// registers those as named sprites, plus a matching menu stick figure. EnsureCharacterLooks is the
// entry that ties this together: it loads and registers on its first call, then only adds ids it
// has not met. The default look runs through all of it, filling missing values and standing in for
// unknown ids. Shapes and suffixes are paired by index alone, so this list and the order in
// CharacterPartShapes must change together.
const char* const kCharacterPartSuffixes[7] = {"_head",  "_body1", "_body2", "_hand1",
                                               "_hand2", "_foot1", "_foot2"};

namespace {

constexpr const char* kSheet = "characters";
constexpr const char* kDefaultId = "char_default";

// "#rrggbb" or "#rrggbbaa".
bool ParseColour(const std::string& text, Color& out) {
    unsigned r = 0, g = 0, b = 0, a = 255;
    // The length test is needed because sscanf ignores text after the last match. "#ff8000" has 7
    // characters and gives 1, 0.502, 0 with alpha left at 255, so opaque.
    const bool opaque = text.size() == 7 && std::sscanf(text.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3;
    const bool withAlpha =
        text.size() == 9 && std::sscanf(text.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4;
    // `out` is written only on success, so a caller's field keeps its fallback value when the text
    // is unreadable.
    if (!opaque && !withAlpha) return false;
    out = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    return true;
}

// The match is exact and case-sensitive. On false `out` is untouched, which lets the parser keep
// the inherited head.
bool ParseHead(const std::string& text, CharacterHead& out) {
    static const std::pair<const char*, CharacterHead> kHeads[] = {
        {"round", CharacterHead::Round},   {"square", CharacterHead::Square},   {"oval", CharacterHead::Oval},
        {"helmet", CharacterHead::Helmet}, {"pointed", CharacterHead::Pointed},
    };
    for (auto& [name, head] : kHeads)
        if (text == name) {
            out = head;
            return true;
        }
    return false;
}

// The parser drops names that are not in this set, so a new accessory needs an entry here as well
// as its drawing code below.
const std::set<std::string>& KnownAccessories() {
    static const std::set<std::string> known = {"mask",  "visor",   "horns",   "ears",   "hat",  "crown",
                                                "hair",  "beard",   "cape",    "emblem", "belt", "gloves",
                                                "scarf", "antenna", "bandana", "stripes"};
    return known;
}

// Scales the colour channels only; alpha stays, so a shaded detail is as opaque as the part it
// sits on.
Color Darker(Color c, float f = 0.75f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}
bool IsLight(Color c) {
    // A weighted brightness, with green counting most. White gives 1.0 and is light; pure red
    // gives 0.3 and is not.
    return c.r * 0.3f + c.g * 0.59f + c.b * 0.11f > 0.6f;
}

// A limb or torso part: a rounded bar of `size` (width, length) along local y, centred on the origin.
Shape& Bar(Shape& s, Vec2 size, Color c) {
    Vec2 h = size * 0.5f;
    // The corner radius comes from the shorter half side, so it stays below half the width however
    // long the part is.
    return s.RoundedRect({-h.x, -h.y}, {h.x, h.y}, std::min(h.x, h.y) * 0.6f, c);
}

// A band across a bar at height y (fraction of the half length, -1..1), `thick` of the half length.
Shape& Band(Shape& s, Vec2 size, float y, float thick, Color c) {
    // `thick` reaches both ways from y, so the band is twice that high. With y 0.35 and thick 0.07
    // on a 0.8 long torso (half length 0.4) it runs from 0.112 to 0.168.
    Vec2 h = size * 0.5f;
    return s.Rect({-h.x * 0.98f, h.y * (y - thick)}, {h.x * 0.98f, h.y * (y + thick)}, c);
}

// Every coordinate is a multiple of the radius r around the head's centre, so the drawing scales
// with the tuning. Later shapes cover earlier ones, which makes the order of the blocks the
// layering: back pieces, head, hair and face, then headgear.
Shape HeadShapeOf(const CharacterLook& look, float r, const std::set<std::string>& acc) {
    Shape s;
    auto has = [&](const char* a) { return acc.count(a) > 0; };
    // Behind the head.
    if (has("cape") || has("bandana")) {
        // A scarf's or bandana's tails blow out behind the head.
        if (has("bandana"))
            s.Polygon({{-r * 0.7f, r * 0.35f}, {-r * 1.45f, r * 0.15f}, {-r * 1.3f, r * 0.5f}}, look.accent);
    }
    if (has("horns")) {
        // The two base corners lie inside the head, so the head drawn later hides them and only
        // the horn's tip stands out.
        s.Polygon({{-r * 0.55f, r * 0.6f}, {-r * 1.0f, r * 1.45f}, {-r * 0.2f, r * 0.85f}}, look.accent);
        s.Polygon({{r * 0.55f, r * 0.6f}, {r * 1.0f, r * 1.45f}, {r * 0.2f, r * 0.85f}}, look.accent);
    }
    if (has("ears")) {
        // A helmeted head paints its whole shell in the skin colour, so its ears take the accent
        // to stand apart from it.
        Color ear = look.head == CharacterHead::Helmet ? look.accent : look.skin;
        s.Polygon({{-r * 0.85f, r * 0.35f}, {-r * 0.75f, r * 1.35f}, {-r * 0.2f, r * 0.9f}}, ear);
        s.Polygon({{r * 0.85f, r * 0.35f}, {r * 0.75f, r * 1.35f}, {r * 0.2f, r * 0.9f}}, ear);
    }
    if (has("antenna")) {
        s.Line({{0, r * 0.8f}, {0, r * 1.45f}}, r * 0.08f, Darker(look.skin));
        // The ball starts at 1.36 r, below the rod's end at 1.45 r, so no gap shows between them.
        s.Circle({0, r * 1.5f}, r * 0.14f, look.accent);
    }
    // The head itself.
    switch (look.head) {
        case CharacterHead::Round:
            s.Circle({0, 0}, r, look.skin);
            break;
        case CharacterHead::Oval:
            s.Ellipse({0, 0}, {r * 0.86f, r * 1.08f}, look.skin);
            break;
        case CharacterHead::Square:
            s.RoundedRect({-r * 0.92f, -r * 0.92f}, {r * 0.92f, r * 0.92f}, r * 0.25f, look.skin);
            break;
        case CharacterHead::Helmet:
            s.Circle({0, 0}, r, look.skin);
            s.Arc({0, 0}, r * 0.92f, r * 0.12f, 20, 160, Darker(look.skin));  // the helmet's crest line
            s.Rect({-r * 0.55f, -r * 0.7f}, {r * 0.55f, -r * 0.45f},
                   Darker(look.skin, 0.6f));  // mouth grille
            break;
        case CharacterHead::Pointed:
            s.Circle({0, 0}, r, look.skin);
            // The points share the skin colour and have their base inside the circle, so they
            // merge with the head without a seam.
            s.Polygon({{-r * 0.75f, r * 0.55f}, {-r * 1.1f, r * 1.2f}, {-r * 0.3f, r * 0.9f}}, look.skin);
            s.Polygon({{r * 0.75f, r * 0.55f}, {r * 1.1f, r * 1.2f}, {r * 0.3f, r * 0.9f}}, look.skin);
            break;
    }
    if (has("hair")) {
        // A cap of hair over the top of the head, with three spikes.
        s.Polygon({{-r * 0.98f, r * 0.15f},
                   {-r * 0.9f, r * 0.75f},
                   {-r * 0.55f, r * 1.25f},
                   {-r * 0.2f, r * 0.98f},
                   {r * 0.1f, r * 1.35f},
                   {r * 0.35f, r * 1.0f},
                   {r * 0.75f, r * 1.2f},
                   {r * 0.98f, r * 0.15f},
                   {r * 0.6f, r * 0.55f},
                   {-r * 0.6f, r * 0.55f}},
                  look.hair);
    }
    if (has("beard"))
        s.Polygon({{-r * 0.8f, -r * 0.2f}, {0, -r * 1.25f}, {r * 0.8f, -r * 0.2f}, {0, -r * 0.55f}},
                  look.hair);
    // The mask spans -0.02 r to 0.32 r and the eyes drawn later span 0.01 r to 0.27 r, so they sit
    // wholly within it.
    if (has("mask")) s.Rect({-r * 0.98f, -r * 0.02f}, {r * 0.98f, r * 0.32f}, look.accent);
    if (has("bandana")) s.Rect({-r * 0.97f, r * 0.4f}, {r * 0.97f, r * 0.62f}, look.accent);
    // The eyes, over the mask; a visor hides them behind a glowing band.
    if (has("visor")) {
        s.RoundedRect({-r * 0.85f, -r * 0.02f}, {r * 0.85f, r * 0.34f}, r * 0.12f, Darker(look.skin, 0.35f));
        s.Rect({-r * 0.7f, r * 0.1f}, {r * 0.7f, r * 0.2f}, look.eyes);
    } else {
        for (float side : {-1.0f, 1.0f}) {
            // One pass per eye, mirrored by the sign of `side`. With r = 0.34 the centres are at x
            // = -0.129 and 0.129.
            Vec2 at{side * r * 0.38f, r * 0.14f};
            s.Ellipse(at, {r * 0.17f, r * 0.13f}, look.eyes);
            // The near-black pupil is drawn only where it would show; dark eyes stay a plain
            // ellipse.
            if (IsLight(look.eyes))
                s.Circle(at + Vec2{side * r * 0.03f, 0}, r * 0.065f, Color{0.08f, 0.08f, 0.1f, 1});
        }
    }
    if (has("hat")) {
        s.Rect({-r * 1.35f, r * 0.55f}, {r * 1.35f, r * 0.75f}, look.accent);
        // The hat's top part starts at 0.7 r, under the brim's upper edge at 0.75 r, so the two
        // join.
        s.RoundedRect({-r * 0.75f, r * 0.7f}, {r * 0.75f, r * 1.45f}, r * 0.2f, look.accent);
        s.Rect({-r * 0.75f, r * 0.78f}, {r * 0.75f, r * 0.92f}, Darker(look.accent, 0.6f));
    }
    if (has("crown")) {
        s.Polygon({{-r * 0.7f, r * 0.6f},
                   {-r * 0.75f, r * 1.3f},
                   {-r * 0.35f, r * 0.95f},
                   {0, r * 1.4f},
                   {r * 0.35f, r * 0.95f},
                   {r * 0.75f, r * 1.3f},
                   {r * 0.7f, r * 0.6f}},
                  look.accent);
    }
    return s;
}

// Works like the head: the cape must come before the torso bar to hang behind it, and the bands
// and emblem after it to be seen.
Shape Body1ShapeOf(const CharacterLook& look, Vec2 size, const std::set<std::string>& acc) {
    Shape s;
    auto has = [&](const char* a) { return acc.count(a) > 0; };
    Vec2 h = size * 0.5f;
    // The cape hangs behind the shoulders, wider than the torso.
    if (has("cape"))
        s.Polygon({{-h.x * 1.15f, h.y * 0.95f},
                   {h.x * 1.15f, h.y * 0.95f},
                   {h.x * 1.6f, -h.y * 1.25f},
                   {-h.x * 1.6f, -h.y * 1.25f}},
                  look.accent);
    Bar(s, size, look.body);
    if (has("stripes")) {
        Band(s, size, 0.35f, 0.07f, look.accent);
        Band(s, size, 0.0f, 0.07f, look.accent);
        Band(s, size, -0.35f, 0.07f, look.accent);
    }
    if (has("scarf")) Band(s, size, 0.82f, 0.14f, look.accent);
    // Placed and sized from the half sizes: on a 0.42 by 0.8 torso the star sits 0.08 above the
    // centre with an outer radius of about 0.116.
    if (has("emblem")) s.Star({0, h.y * 0.2f}, 5, h.x * 0.55f, h.x * 0.25f, look.accent);
    return s;
}

}  // namespace

// Pairs are (width, length along local y). The foot's sole runs along y, so its height goes in as
// the width.
FighterPartSizes FighterPartSizes::FromFighterTuning() {
    const duel::FighterTuning& t = duel::LoadFighterTuning();
    FighterPartSizes s;
    s.headRadius = t.headRadius;
    s.body1 = {t.torsoWidth, t.upperTorsoLength};
    s.body2 = {t.torsoWidth, t.lowerTorsoLength};
    s.hand1 = {t.armWidth, t.upperArmLength};
    s.hand2 = {t.armWidth, t.forearmLength};
    s.foot1 = {t.legWidth, t.legLength};
    s.foot2 = {t.footHeight, t.footLength};
    return s;
}

// Returns the first match or null. The pointer aims into `characters`, so adding a look may leave
// it dangling.
const CharacterLook* CharacterLooks::Find(const std::string& id) const {
    for (const CharacterLook& l : characters)
        if (l.id == id) return &l;
    return nullptr;
}

// The result holds at least the default look, as its first element, even for unusable text.
// `problems` may be null, in which case the messages are dropped.
CharacterLooks ParseCharacterLooks(const std::string& text, std::vector<std::string>* problems) {
    auto problem = [&](const std::string& p) {
        if (problems) problems->push_back(p);
    };
    CharacterLooks looks;
    CharacterLook fallback;
    fallback.id = kDefaultId;
    // The false argument turns parse exceptions off: damaged or empty text gives a discarded
    // value, which the next test catches.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("characters") ||
        !doc["characters"].is_array()) {
        problem("the looks file is not a JSON object with a \"characters\" list");
        looks.characters.push_back(fallback);
        return looks;
    }
    // The default character's look is what every missing value of the others falls back to.
    const nlohmann::json* defaultEntry = nullptr;
    // The default entry is sought before the others are read because it may stand anywhere in the
    // list, and they inherit from it.
    for (const auto& e : doc["characters"])
        if (e.is_object() && e.value("id", "") == kDefaultId) defaultEntry = &e;
    // `base` arrives by value, already filled with the values to inherit. Only keys that are
    // present and readable overwrite it.
    auto read = [&](const nlohmann::json& e, CharacterLook base) {
        const std::string id = base.id;
        auto colour = [&](const char* key, Color& field) {
            if (!e.contains(key)) return;
            // The type test must come first, since asking a non-string JSON value for a string
            // throws.
            if (!e[key].is_string() || !ParseColour(e[key].get<std::string>(), field))
                problem(id + ": colour \"" + key + "\" is not #rrggbb or #rrggbbaa");
        };
        colour("skin", base.skin);
        colour("body", base.body);
        colour("body2", base.body2);
        colour("limbs", base.limbs);
        colour("feet", base.feet);
        colour("accent", base.accent);
        colour("hair", base.hair);
        colour("eyes", base.eyes);
        if (e.contains("head"))
            if (!e["head"].is_string() || !ParseHead(e["head"].get<std::string>(), base.head))
                problem(id + ": unknown head shape");
        if (e.contains("accessories")) {
            // A list in the file replaces the inherited one instead of adding to it.
            base.accessories.clear();
            if (e["accessories"].is_array()) {
                for (const auto& a : e["accessories"]) {
                    if (!a.is_string()) continue;
                    std::string name = a.get<std::string>();
                    if (!KnownAccessories().count(name)) {
                        problem(id + ": unknown accessory \"" + name + "\"");
                        continue;
                    }
                    base.accessories.push_back(name);
                }
            }
        }
        return base;
    };
    if (defaultEntry)
        fallback = read(*defaultEntry, fallback);
    else
        problem("no look for \"char_default\"");
    looks.characters.push_back(fallback);
    for (const auto& e : doc["characters"]) {
        if (!e.is_object() || !e.contains("id") || !e["id"].is_string() ||
            e["id"].get<std::string>().empty()) {
            problem("a look without an id");
            continue;
        }
        std::string id = e["id"].get<std::string>();
        if (id == kDefaultId) continue;
        // Looks already accepted are searched, so of two entries with one id the earlier wins and
        // the later is reported.
        if (looks.Find(id)) {
            problem(id + ": listed twice; the first look is kept");
            continue;
        }
        CharacterLook base = fallback;
        base.id = id;
        // Colours and head shape are inherited from the default, accessories are not. If the
        // default has "hair" and an entry gives only "skin", that entry gets the default's other
        // colours and head but no hair.
        base.accessories.clear();
        looks.characters.push_back(read(e, base));
    }
    return looks;
}

CharacterLooks LoadCharacterLooks(const std::string& relPath) {
    std::optional<std::string> text = engine::ReadAsset(relPath);
    std::vector<std::string> problems;
    // A file that could not be read is passed on as empty text, which takes the parser's failure
    // path and yields the built-in look with a logged problem.
    CharacterLooks looks = ParseCharacterLooks(text ? *text : std::string(), &problems);
    for (const std::string& p : problems) engine::log::Warn("characters: " + p);
    return looks;
}

std::vector<Shape> CharacterPartShapes(const CharacterLook& look, const FighterPartSizes& sizes) {
    // As a set, repeated names draw once and the order in the file has no effect on the layering.
    std::set<std::string> acc(look.accessories.begin(), look.accessories.end());
    // Index i here must match suffix i. Seven shapes suffice because both arms share one pair of
    // sprites and both legs another.
    std::vector<Shape> parts(7);
    parts[0] = HeadShapeOf(look, sizes.headRadius, acc);
    parts[1] = Body1ShapeOf(look, sizes.body1, acc);
    Bar(parts[2], sizes.body2, look.body2);
    if (acc.count("belt")) {
        Band(parts[2], sizes.body2, 0.7f, 0.2f, look.accent);
        // The buckle uses fractions of the full size, while Band uses the half size. For a length
        // of 0.6 both cover y from 0.15 to 0.27, so changing one means changing the other.
        parts[2].Rect({-sizes.body2.x * 0.12f, sizes.body2.y * 0.25f},
                      {sizes.body2.x * 0.12f, sizes.body2.y * 0.45f}, Darker(look.accent, 0.6f));
    }
    Bar(parts[3], sizes.hand1, look.body);
    if (acc.count("stripes")) Band(parts[3], sizes.hand1, 0.0f, 0.12f, look.accent);
    Bar(parts[4], sizes.hand2, look.limbs);
    // Gloves cover the far half of the forearm (its lower end, where the hand joins).
    if (acc.count("gloves")) {
        Vec2 h = sizes.hand2 * 0.5f;
        // Slightly wider than the forearm, so no sleeve colour shows at the sides. Gloves share
        // the boots' colour.
        parts[4].RoundedRect({-h.x * 1.05f, -h.y}, {h.x * 1.05f, -h.y * 0.1f}, h.x * 0.5f, look.feet);
    }
    Bar(parts[5], sizes.foot1, look.body2);
    if (acc.count("stripes")) Band(parts[5], sizes.foot1, 0.3f, 0.08f, look.accent);
    Bar(parts[6], sizes.foot2, look.feet);
    return parts;
}

void RegisterCharacterLooks(const CharacterLooks& looks, const FighterPartSizes& sizes,
                            const std::vector<std::string>& extraIds) {
    const CharacterLook* fallback = looks.Find(kDefaultId);
    CharacterLook builtIn;
    builtIn.id = kDefaultId;
    // `builtIn` is declared outside the test because `fallback` may point to it until the function
    // ends.
    if (!fallback) fallback = &builtIn;
    auto registerLook = [&](const std::string& id, const CharacterLook& look) {
        std::vector<Shape> parts = CharacterPartShapes(look, sizes);
        for (size_t i = 0; i < parts.size(); ++i)
            engine::Sprites::Register(kSheet, id + kCharacterPartSuffixes[i], std::move(parts[i]));
        // The menus' stick figures wear the same colours.
        engine::StickSkin skin;
        skin.body = look.body;
        skin.head = look.skin;
        skin.accent = look.accent;
        // The menu figures have fewer head shapes, so Round, Oval and Helmet all become a circle.
        skin.headShape = look.head == CharacterHead::Square    ? engine::HeadShape::Square
                         : look.head == CharacterHead::Pointed ? engine::HeadShape::Triangle
                                                               : engine::HeadShape::Circle;
        engine::StickSkins::Register(id, skin);
    };
    // Makes sure the default sprites exist even for a set of looks without that id, since dressing
    // falls back to them.
    if (!looks.Find(kDefaultId)) registerLook(kDefaultId, *fallback);
    for (const CharacterLook& look : looks.characters) registerLook(look.id, look);
    for (const std::string& id : extraIds) {
        // An id with its own look is skipped; otherwise the default drawing would replace the one
        // just registered.
        if (id.empty() || looks.Find(id)) continue;
        CharacterLook copy = *fallback;
        copy.id = id;
        registerLook(id, copy);
    }
}

// The static state lasts for the whole run, so edits to the looks file or the tuning after the
// first call are not picked up.
void EnsureCharacterLooks(const std::vector<std::string>& characterIds) {
    static bool loaded = false;
    static CharacterLooks looks;
    static FighterPartSizes sizes;
    static std::set<std::string> registered;
    if (!loaded) {
        loaded = true;
        looks = LoadCharacterLooks();
        sizes = FighterPartSizes::FromFighterTuning();
        RegisterCharacterLooks(looks, sizes);
        // Ids from the file count as registered from the start, so they are never treated as
        // missing below.
        for (const CharacterLook& l : looks.characters) registered.insert(l.id);
    }
    std::vector<std::string> missing;
    // The insert reports true only the first time an id is seen, so repeats within this call or
    // across rounds are neither warned about nor drawn again.
    for (const std::string& id : characterIds)
        if (!id.empty() && registered.insert(id).second) missing.push_back(id);
    if (!missing.empty()) {
        for (const std::string& id : missing)
            engine::log::Warn("characters: no look of its own for \"" + id + "\"");
        // Passing only the default look avoids redrawing every character each time a new id turns
        // up. The default itself is registered again, in place.
        CharacterLooks defaultOnly;
        if (const CharacterLook* d = looks.Find(kDefaultId)) defaultOnly.characters.push_back(*d);
        RegisterCharacterLooks(defaultOnly, sizes, missing);
    }
}
