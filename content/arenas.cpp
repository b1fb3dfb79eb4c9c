/*
 * Turns the JSON arena table into scene objects. The text is parsed once into layouts, with
 * damaged values replaced or dropped on the way, and the resulting table stays constant for the
 * run. Building an arena looks its layout up by name, falling back to a cached flat one, then
 * makes one object per piece under a common root and adds a fall-out zone below. Sprite shapes and
 * colliders are worked out separately from the same piece sizes, so a change to one outline has to
 * be made in the other too.
 */
#include "content/arenas.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

#include "content/survival.h"
#include "duel/body_extras.h"
#include "duel/endgame.h"
#include "duel/layers.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/collider2d.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/store/files.h"
#include "engine/store/json.h"

namespace content {

namespace {

using engine::Color;
using engine::OrderedJson;
using engine::Vec2;

constexpr float kMinPieceSize = 0.05f;  // metres: smaller pieces are raised to this
constexpr float kMaxPieceSize = 500;    // metres: a bigger number is a damaged entry
// Sheet that holds the piece sprites; they are looked up by paths such as "arenas/Map7_3".
constexpr const char* kSheet = "arenas";
// Draw order inside the world: decor behind the arena, hazards over the ground they sit in.
constexpr int kOrderDecor = -20;
constexpr int kOrderPiece = -10;
constexpr int kOrderHazard = -5;
constexpr int kOrderPickup = 12;  // in front of the fighters, so it is never hidden behind one

// A missing key gives the fallback silently, since most keys are optional; a value of the wrong
// kind gives it with a warning that names the arena in `where`.
float Number(const OrderedJson& j, const char* key, float fallback, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    // The type test has to come first: get<double>() throws on a value that is not a number.
    if (!it->is_number() || !std::isfinite(it->get<double>())) {
        engine::log::Warn("arenas: " + where + ": \"" + key + "\" is not a number; using " +
                          std::to_string(fallback));
        return fallback;
    }
    return static_cast<float>(it->get<double>());
}

// Takes three or four components, with alpha 1 when the fourth is left out, and clamps each to
// 0..1: [1.4, 0.5, 0] becomes (1, 0.5, 0, 1). One component that is not a number rejects the whole
// colour, so the result is never a mix of entry and fallback.
Color ColorOf(const OrderedJson& j, const char* key, Color fallback, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_array() || it->size() < 3 || it->size() > 4) {
        engine::log::Warn("arenas: " + where + ": \"" + key + "\" is not a colour");
        return fallback;
    }
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < it->size(); ++i) {
        const OrderedJson& v = (*it)[i];
        if (!v.is_number() || !std::isfinite(v.get<double>())) return fallback;
        c[i] = std::clamp(static_cast<float>(v.get<double>()), 0.0f, 1.0f);
    }
    return {c[0], c[1], c[2], c[3]};
}

// [x, y] in metres, finite and within the pieces' range.
std::optional<Vec2> PointOf(const OrderedJson& j) {
    // Unlike sizes, a coordinate out of range is refused and not clamped: [3, -600] gives nothing.
    // The callers log it, as they know which arena and key it came from.
    if (!j.is_array() || j.size() != 2) return std::nullopt;
    float c[2];
    for (size_t i = 0; i < 2; ++i) {
        if (!j[i].is_number() || !std::isfinite(j[i].get<double>()) ||
            std::fabs(j[i].get<double>()) > kMaxPieceSize)
            return std::nullopt;
        c[i] = static_cast<float>(j[i].get<double>());
    }
    return Vec2{c[0], c[1]};
}

// The match is exact and case-sensitive. A new piece type needs a name here and a case in both
// PieceShape and BuildPiece.
std::optional<ArenaPiece::Type> TypeOf(const std::string& t) {
    if (t == "ground") return ArenaPiece::Type::Ground;
    if (t == "platform") return ArenaPiece::Type::Platform;
    if (t == "bounce") return ArenaPiece::Type::Bounce;
    if (t == "wall") return ArenaPiece::Type::Wall;
    if (t == "kill") return ArenaPiece::Type::Kill;
    if (t == "decor") return ArenaPiece::Type::Decor;
    if (t == "growth") return ArenaPiece::Type::Growth;
    return std::nullopt;
}

float PieceSize(float v, const std::string& where) {
    if (v > kMaxPieceSize) {
        engine::log::Warn("arenas: " + where + ": size " + std::to_string(v) + " m is out of range");
        return kMaxPieceSize;
    }
    return std::max(v, kMinPieceSize);
}

ArenaLayout FlatArena(const std::string& name) {
    ArenaLayout a;
    a.name = name;
    a.title = "Plain";
    a.ground = {0.45f, 0.45f, 0.48f, 1};
    a.platform = {0.6f, 0.6f, 0.62f, 1};
    a.trim = {0.85f, 0.85f, 0.85f, 1};
    a.hazard = {0.9f, 0.15f, 0.15f, 1};
    ArenaPiece ground;
    ground.centre = {0, -4.5f};
    ground.size = {28, 3};
    a.pieces.push_back(ground);
    return a;
}

// ---- sprites ----

engine::Shape PieceShape(const ArenaLayout& arena, const ArenaPiece& p) {
    // Points are relative to the piece's own centre and unrotated; position and angle come from
    // the object that carries the sprite.
    engine::Shape s;
    const float hw = p.size.x / 2, hh = p.size.y / 2;
    // The trim is 0.25 m thick at most and thins out on low pieces: a platform 0.5 m high gets
    // 0.15 m.
    const float trim = std::min(0.25f, p.size.y * 0.3f);
    switch (p.type) {
        case ArenaPiece::Type::Ground: {
            // Capping the inset at 90% of the half width keeps the two top corners from crossing.
            // A ground 10 m wide with inset 6 is cut to 4.5, leaving a top from -0.5 to 0.5.
            // BuildPiece repeats this clamp for the collider, and the two must stay equal.
            const float in = std::clamp(p.inset, 0.0f, hw * 0.9f);
            s.Polygon({{-hw, -hh}, {hw, -hh}, {hw - in, hh}, {-hw + in, hh}}, arena.ground);
            s.Line({{-hw, -hh + 0.02f}, {-hw + in, hh}, {hw - in, hh}, {hw, -hh + 0.02f}}, trim, arena.trim);
            break;
        }
        case ArenaPiece::Type::Platform:
            s.RoundedRect({-hw, -hh}, {hw, hh}, std::min(0.15f, hh), arena.platform);
            s.Rect({-hw, hh - trim}, {hw, hh}, arena.trim);
            break;
        case ArenaPiece::Type::Bounce:
            s.RoundedRect({-hw, -hh}, {hw, hh}, std::min(0.3f, hh), arena.trim);
            // Slanted stripes every 0.6 m, each 0.3 m wide. On a pad 2 m wide they start at x =
            // -0.7, -0.1 and 0.5, the last one ending at 0.8, inside the edge.
            for (float x = -hw + 0.3f; x < hw - 0.1f; x += 0.6f)
                s.Line({{x, -hh * 0.6f}, {x + 0.3f, hh * 0.6f}}, 0.08f, arena.platform);
            break;
        case ArenaPiece::Type::Wall:
            s.Rect({-hw, -hh}, {hw, hh}, Color::Lerp(arena.platform, Color::Black(), 0.3f));
            s.Rect({-hw, -hh}, {-hw + 0.12f, hh}, arena.trim);
            s.Rect({hw - 0.12f, -hh}, {hw, hh}, arena.trim);
            break;
        case ArenaPiece::Type::Kill:
            // Any style other than "lava", including none, is drawn as spikes. The style changes
            // the picture only; the trigger is the full box either way.
            if (p.style == "lava") {
                s.Rect({-hw, -hh}, {hw, hh * 0.6f}, arena.hazard);
                for (float x = -hw + 0.4f; x < hw; x += 0.8f)
                    s.Circle({x, hh * 0.6f}, 0.4f, Color::Lerp(arena.hazard, {1, 0.85f, 0.2f, 1}, 0.5f));
            } else {
                s.Rect({-hw, -hh}, {hw, 0}, Color::Lerp(arena.hazard, Color::Black(), 0.6f));
                // One tooth per 0.5 m, with the last cut at the right edge. For a width of 1.2 m
                // the teeth start at -0.6, -0.1 and 0.4, and the third is squeezed into 0.4..0.6.
                // The 0.05 margin avoids a sliver of a tooth when rounding leaves x just short of
                // the edge.
                for (float x = -hw; x < hw - 0.05f; x += 0.5f)
                    s.Polygon({{x, 0}, {std::min(x + 0.5f, hw), 0}, {std::min(x + 0.25f, hw), hh}},
                              arena.hazard);
            }
            break;
        case ArenaPiece::Type::Growth: {
            // A glowing fruit with an arrow pointing up: the fighter who takes it grows.
            const float r = hw;
            // The faint halo reaches a quarter beyond the radius that the pickup's trigger uses;
            // the solid disc drawn next matches the trigger.
            s.Circle({0, 0}, r * 1.25f, {0.55f, 1, 0.45f, 0.3f});
            s.Circle({0, 0}, r, {0.3f, 0.85f, 0.25f, 1});
            s.Circle({-r * 0.35f, r * 0.35f}, r * 0.22f, {1, 1, 1, 0.6f});
            s.Polygon({{-r * 0.45f, -r * 0.05f}, {0, r * 0.6f}, {r * 0.45f, -r * 0.05f}}, Color::White());
            s.Rect({-r * 0.15f, -r * 0.55f}, {r * 0.15f, 0}, Color::White());
            break;
        }
        case ArenaPiece::Type::Decor: {
            // Decor is drawn upwards from y = 0, so its `centre` is the point where it stands, not
            // its middle.
            const float h = p.size.x;  // decor pieces give their height only
            const Color c = p.color;
            const Color dark = Color::Lerp(c, Color::Black(), 0.35f);
            if (p.style == "tree") {
                s.Rect({-h * 0.06f, 0}, {h * 0.06f, h * 0.55f}, {0.4f, 0.26f, 0.15f, 1});
                s.Circle({0, h * 0.7f}, h * 0.3f, c).Circle({-h * 0.15f, h * 0.55f}, h * 0.2f, dark);
            } else if (p.style == "rock") {
                s.Polygon({{-h, 0}, {-h * 0.7f, h * 0.6f}, {0, h * 0.8f}, {h * 0.8f, h * 0.5f}, {h, 0}}, c);
            } else if (p.style == "pillar") {
                s.Rect({-h * 0.08f, 0}, {h * 0.08f, h}, c)
                    .Rect({-h * 0.12f, h * 0.95f}, {h * 0.12f, h * 1.02f}, dark);
            } else if (p.style == "crystal") {
                s.Polygon({{-h * 0.25f, 0}, {0, h}, {h * 0.25f, 0}}, c)
                    .Polygon({{h * 0.1f, 0}, {h * 0.4f, h * 0.6f}, {h * 0.5f, 0}}, dark);
            } else if (p.style == "cactus") {
                s.RoundedRect({-h * 0.1f, 0}, {h * 0.1f, h}, h * 0.1f, c);
                s.RoundedRect({h * 0.1f, h * 0.45f}, {h * 0.3f, h * 0.55f}, h * 0.05f, c);
                s.RoundedRect({h * 0.2f, h * 0.45f}, {h * 0.3f, h * 0.8f}, h * 0.05f, c);
            } else if (p.style == "lamp") {
                s.Line({{0, 0}, {0, h}}, 0.1f, {0.25f, 0.25f, 0.28f, 1}).Circle({0, h}, 0.25f, c);
            } else if (p.style == "flower") {
                s.Line({{0, 0}, {0, h}}, 0.06f, {0.2f, 0.55f, 0.2f, 1})
                    .Star({0, h}, 5, h * 0.3f, h * 0.12f, c);
            } else {
                // The shape for an empty or unknown style: a jagged block, so a misspelt name
                // still shows something.
                s.Polygon({{-h * 0.5f, 0},
                           {-h * 0.5f, h},
                           {-h * 0.1f, h * 0.8f},
                           {0, h * 0.5f},
                           {h * 0.5f, h * 0.4f},
                           {h * 0.5f, 0}},
                          c);
            }
            break;
        }
    }
    return s;
}

const engine::Sprite* PieceSprite(const ArenaLayout& arena, const ArenaPiece& p, size_t index) {
    // The index is the piece's place in the layout's list, which makes the name unique within the
    // arena. The arena's colours are baked into the sprite, so they can't be changed later through
    // the layout.
    const std::string name = arena.name + "_" + std::to_string(index);
    // Arena data does not change during a run: each sprite is made once and reused by every round.
    if (engine::Sprites::Sheet(kSheet).Has(name))
        return engine::Sprites::Find(std::string(kSheet) + "/" + name);
    return engine::Sprites::Register(kSheet, name, PieceShape(arena, p));
}

// ---- objects ----

engine::GameObject* MakeStatic(engine::Scene& scene, engine::Transform* parent, const char* name,
                               const ArenaPiece& p) {
    engine::GameObject* go = scene.CreateObject(name, parent);
    // Position and angle are local to the parent, so moving the arena's root carries its pieces
    // along. Sprite and collider sit on this same object and turn together.
    go->transform().SetLocalPosition({p.centre.x, p.centre.y, 0});
    go->transform().SetLocalRotation(p.angle);
    return go;
}

void AddBox(engine::GameObject* go, Vec2 size, bool trigger) {
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
}

// Shared by the kill pieces and the fall-out zone. The box is a trigger, so it detects a fighter
// without holding him up.
void AddKillZone(engine::GameObject* go, Vec2 size) {
    go->SetLayer(duel::kLayerKillZone);
    AddBox(go, size, true);
    go->AddComponent<endgame>();
}

void BuildPiece(engine::Scene& scene, engine::Transform* root, const ArenaLayout& arena, const ArenaPiece& p,
                size_t i) {
    engine::GameObject* go = nullptr;
    // Each case must set `go`: the sprite renderer is added to it after the switch, and a type
    // without a case would leave it null.
    switch (p.type) {
        case ArenaPiece::Type::Ground:
        case ArenaPiece::Type::Platform:
            go = MakeStatic(scene, root, p.type == ArenaPiece::Type::Ground ? "Sol" : "Plateforme", p);
            go->SetTag(duel::tag::kGround);
            go->SetLayer(duel::kLayerGround);
            // A hill needs a polygon with the same corners as the one in PieceShape, so that
            // fighters stand on the slope they see. Without an inset the outline is a plain
            // rectangle and a box is enough.
            if (p.type == ArenaPiece::Type::Ground && p.inset > 0) {
                const float hw = p.size.x / 2, hh = p.size.y / 2;
                const float in = std::clamp(p.inset, 0.0f, hw * 0.9f);
                go->AddComponent<engine::PolygonCollider2D>()->SetPoints(
                    {{-hw, -hh}, {hw, -hh}, {hw - in, hh}, {-hw + in, hh}});
            } else {
                AddBox(go, p.size, false);
            }
            break;
        case ArenaPiece::Type::Bounce:
            go = MakeStatic(scene, root, "Rebond", p);
            go->SetTag(duel::tag::kBouncy);
            go->SetLayer(duel::kLayerGround);
            AddBox(go, p.size, false);
            break;
        case ArenaPiece::Type::Wall:
            go = MakeStatic(scene, root, "Mur", p);
            go->SetTag(duel::tag::kWall);
            // Walls go on the hook surface layer, not on the ground layer that the other solid
            // pieces use.
            go->SetLayer(duel::kLayerHookSurface);
            AddBox(go, p.size, false);
            break;
        case ArenaPiece::Type::Kill:
            go = MakeStatic(scene, root, "endgame", p);
            AddKillZone(go, p.size);
            break;
        case ArenaPiece::Type::Decor:
            // No tag, layer or collider: fighters pass in front of it.
            go = MakeStatic(scene, root, "Decor", p);
            break;
        case ArenaPiece::Type::Growth: {
            // A trigger on the default layer, which meets every layer: the pickup itself tells who took it.
            go = MakeStatic(scene, root, "ColideResetJump", p);
            auto* circle = go->AddComponent<engine::CircleCollider2D>();
            circle->SetRadius(p.size.x / 2);
            circle->SetIsTrigger(true);
            go->AddComponent<ColideResetJump>()->mutation = true;
            break;
        }
    }
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    sr->sprite = PieceSprite(arena, p, i);
    // Ground, platforms, pads and walls share the last order, between decor and hazards.
    sr->sortingOrder = p.type == ArenaPiece::Type::Decor    ? kOrderDecor
                       : p.type == ArenaPiece::Type::Kill   ? kOrderHazard
                       : p.type == ArenaPiece::Type::Growth ? kOrderPickup
                                                            : kOrderPiece;
}

ArenaTable LoadTable() {
    ArenaTable table;
    std::optional<std::string> text = engine::ReadAsset("arenas.json");
    std::string error;
    if (!text)
        engine::log::Error("arenas: assets/arenas.json is missing; every arena is a plain one");
    else if (!ParseArenaTable(*text, table, &error))
        engine::log::Error("arenas: " + error + "; every arena is a plain one");
    return table;
}

}  // namespace

bool ParseArenaTable(const std::string& text, ArenaTable& out, std::string* error) {
    // Resetting first means a failed parse leaves the defaults and nothing from an earlier call.
    // Both failure returns come before any entry is read; from there on, damage costs a value, a
    // piece or an entry, not the table.
    out = ArenaTable{};
    OrderedJson doc;
    try {
        doc = OrderedJson::parse(text);
    } catch (const OrderedJson::exception& e) {
        if (error) *error = e.what();
        return false;
    }
    // The `contains` test must precede the index: on a non-const object, operator[] would insert a
    // null under a missing key.
    if (!doc.is_object() || !doc.contains("arenas") || !doc["arenas"].is_array()) {
        if (error) *error = "no \"arenas\" list";
        return false;
    }
    // Each key is optional: {"y": -20} moves the zone to (0, -20) and keeps its size of 90 by 4.
    // The centre stays at x = 0 whatever the entry says.
    if (auto f = doc.find("fallOut"); f != doc.end() && f->is_object()) {
        out.fallOutCentre = {0, Number(*f, "y", out.fallOutCentre.y, "fallOut")};
        out.fallOutSize = {PieceSize(Number(*f, "w", out.fallOutSize.x, "fallOut"), "fallOut"),
                           PieceSize(Number(*f, "h", out.fallOutSize.y, "fallOut"), "fallOut")};
    }
    for (const OrderedJson& a : doc["arenas"]) {
        if (!a.is_object() || !a.contains("name") || !a["name"].is_string()) {
            engine::log::Warn("arenas: an entry without a name is skipped");
            continue;
        }
        ArenaLayout layout = FlatArena(a["name"].get<std::string>());
        // Only the title and colours of the flat arena are wanted as defaults; its slab would
        // otherwise lie among the entry's own pieces.
        layout.pieces.clear();
        // A reference into `layout`, so it must not be used once the layout has been moved into
        // the table at the end of the loop.
        const std::string& where = layout.name;
        if (auto t = a.find("title"); t != a.end() && t->is_string()) layout.title = t->get<std::string>();
        layout.ground = ColorOf(a, "ground", layout.ground, where);
        layout.platform = ColorOf(a, "platform", layout.platform, where);
        layout.trim = ColorOf(a, "trim", layout.trim, where);
        layout.hazard = ColorOf(a, "hazard", layout.hazard, where);
        if (auto ps = a.find("pieces"); ps != a.end() && ps->is_array()) {
            for (const OrderedJson& pj : *ps) {
                if (!pj.is_object() || !pj.contains("type") || !pj["type"].is_string()) continue;
                std::optional<ArenaPiece::Type> type = TypeOf(pj["type"].get<std::string>());
                if (!type) {
                    engine::log::Warn("arenas: " + where + ": unknown piece type " + pj["type"].dump());
                    continue;
                }
                ArenaPiece p;
                p.type = *type;
                p.centre = {Number(pj, "x", 0, where), Number(pj, "y", 0, where)};
                if (p.type == ArenaPiece::Type::Decor) {
                    const float h = PieceSize(Number(pj, "size", 1, where), where);
                    p.size = {h, h};
                    // The default is the arena's trim colour, which is why the colours are read
                    // before the pieces.
                    p.color = ColorOf(pj, "color", layout.trim, where);
                    if (auto s = pj.find("shape"); s != pj.end() && s->is_string())
                        p.style = s->get<std::string>();
                } else if (p.type == ArenaPiece::Type::Growth) {
                    // Stored in both directions, though the sprite and the trigger each take half
                    // of `size.x` as the radius.
                    const float d = PieceSize(Number(pj, "size", 0.8f, where), where);
                    p.size = {d, d};
                } else {
                    p.size = {PieceSize(Number(pj, "w", 1, where), where),
                              PieceSize(Number(pj, "h", 1, where), where)};
                    // Kill pieces name their look under "style" and decor under "shape"; both end
                    // up in the same field.
                    if (auto s = pj.find("style"); s != pj.end() && s->is_string())
                        p.style = s->get<std::string>();
                }
                p.angle = Number(pj, "angle", 0, where);
                // Only the lower bound is set here. The upper one depends on the width and is
                // applied where the outline is made.
                p.inset = std::max(0.0f, Number(pj, "inset", 0, where));
                layout.pieces.push_back(p);
            }
        }
        if (auto sp = a.find("spawns"); sp != a.end() && sp->is_array()) {
            for (const OrderedJson& pj : *sp) {
                // A bad point is left out, so the ones after it move up: with the second of three
                // damaged, the third becomes spawn 1, counting from 0.
                if (std::optional<Vec2> v = PointOf(pj))
                    layout.spawns.push_back(*v);
                else
                    engine::log::Warn("arenas: " + where + ": a spawn point is not [x, y]");
            }
        }
        // Pairs each key with the field it fills, so both anchors share one check. A missing key
        // is normal and passes silently; a damaged one is logged, and in either case the anchor
        // keeps its default.
        for (auto [key, anchor] :
             {std::pair{"heal", &layout.healAnchor}, std::pair{"shield", &layout.shieldAnchor}}) {
            auto it = a.find(key);
            if (it == a.end()) continue;
            if (std::optional<Vec2> v = PointOf(*it))
                *anchor = *v;
            else
                engine::log::Warn("arenas: " + where + ": \"" + key + "\" is not [x, y]");
        }
        out.arenas.push_back(std::move(layout));
    }
    return true;
}

const ArenaTable& Arenas() {
    // Loaded on the first call, then kept unchanged until the program ends. The references that
    // ArenaByName hands out into it depend on that.
    static const ArenaTable table = LoadTable();
    return table;
}

const ArenaLayout& ArenaByName(const std::string& name) {
    // The first match wins, so a second entry with the same name is never used.
    for (const ArenaLayout& a : Arenas().arenas)
        if (a.name == name) return a;
    // Kept for the run, so every round of a missing arena shares one plain stand-in.
    static std::vector<std::unique_ptr<ArenaLayout>> standIns;
    // Looking here before logging means a missing arena is reported once per name, not once per
    // round. The layouts are held by pointer because growing the vector would otherwise move them
    // and break references returned earlier.
    for (const auto& s : standIns)
        if (s->name == name) return *s;
    engine::log::Error("arenas: no arena \"" + name + "\" in assets/arenas.json; building a plain one");
    standIns.push_back(std::make_unique<ArenaLayout>(FlatArena(name)));
    return *standIns.back();
}

engine::GameObject* BuildArena(engine::Scene& scene, engine::Transform* parent, const std::string& name) {
    const ArenaLayout& arena = ArenaByName(name);
    engine::GameObject* root = scene.CreateObject(name, parent);
    // The position in the list is passed on because PieceSprite builds the sprite's name from it.
    for (size_t i = 0; i < arena.pieces.size(); ++i)
        BuildPiece(scene, &root->transform(), arena, arena.pieces[i], i);
    // Below everything: a fighter knocked off the arena ends the round when it gets here.
    engine::GameObject* fall = scene.CreateObject("endgame (fall)", &root->transform());
    // With the default table the zone's top lies at y = -14 and it spans x = -45 to 45. It gets no
    // sprite, so it stays invisible.
    fall->transform().SetLocalPosition({Arenas().fallOutCentre.x, Arenas().fallOutCentre.y, 0});
    AddKillZone(fall, Arenas().fallOutSize);
    return root;
}

std::vector<std::pair<std::string, engine::PrefabBuilder>> ArenaPrefabs() {
    std::vector<std::pair<std::string, engine::PrefabBuilder>> out;
    auto add = [&out](const std::string& name) {
        // The name is captured by value because the builder outlives this call. The table is not
        // read here but when a builder runs, so a map absent from the asset is still listed and
        // comes out as a flat arena.
        out.emplace_back(name, [name](engine::Scene& scene, engine::Transform* parent) {
            return BuildArena(scene, parent, name);
        });
    };
    for (int k = 1; k <= 39; ++k) add("Map" + std::to_string(k));
    out.emplace_back("SurvivalMap", BuildSurvivalMap);
    return out;
}

}  // namespace content
