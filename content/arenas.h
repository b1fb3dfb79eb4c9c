#pragma once
// The duel's arenas: one template per map ("Map1".."Map39") and the survival arena ("SurvivalMap"), each
// built from its entry in assets/arenas.json. Pieces are static boxes drawn with vector sprites: ground and
// platforms tagged "sol" on the ground layer, bouncy pads "rebond", walls "mur" that hooks cling to, kill
// zones carrying the kill-zone component, decor that only draws, and on some arenas the growth pickup (a
// trigger that grows, once, the fighter who takes it). Every arena also gets a fall-out kill zone below
// everything, so a fighter knocked off the edge ends the round.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace content {

struct ArenaPiece {
    enum class Type { Ground, Platform, Bounce, Wall, Kill, Decor, Growth };
    Type type = Type::Ground;
    engine::Vec2 centre;      // metres
    engine::Vec2 size{1, 1};  // full width and height, metres (decor: `size.x` is its height; growth: its
                              // diameter)
    float angle = 0;          // degrees
    float inset = 0;          // ground: the top edge is this much narrower on each side (a hill), metres
    std::string style;        // kill: "lava" or "spikes"; decor: its shape ("tree", "rock", ...)
    engine::Color color;      // decor only; the other pieces take the arena's colours
};

struct ArenaLayout {
    std::string name;   // the template name, "Map7"
    std::string title;  // what the arena is called, "Volcano"
    engine::Color ground, platform, trim, hazard;
    std::vector<ArenaPiece> pieces;
    // A survival section's enemy spawn points and pickup anchors (feet or centre positions, metres);
    // empty for the duel arenas.
    std::vector<engine::Vec2> spawns;
    engine::Vec2 healAnchor, shieldAnchor;
};

struct ArenaTable {
    std::vector<ArenaLayout> arenas;
    engine::Vec2 fallOutCentre{0, -16};  // the kill zone under every arena, metres
    engine::Vec2 fallOutSize{90, 4};
};

// Reads an arena table from JSON text. Damaged entries are logged and repaired (sizes kept above 5 cm,
// colours clamped, unknown piece types dropped); false, with `error`, when the text is not a table at all.
bool ParseArenaTable(const std::string& text, ArenaTable& out, std::string* error = nullptr);

// The game's table, read from assets/arenas.json once. An arena the asset lacks (or a missing or damaged
// asset) gets a plain flat arena, so no round is left without ground or kill zones.
const ArenaTable& Arenas();
const ArenaLayout& ArenaByName(const std::string& name);

// Builds the arena named `name` under `parent` (or as a root of `scene`); its root object takes that name.
engine::GameObject* BuildArena(engine::Scene& scene, engine::Transform* parent, const std::string& name);

// The arena templates by prefab name, for the content registry: "Map1".."Map39" and "SurvivalMap" (the
// survival arena, built of its sections by BuildSurvivalMap in content/survival.h).
std::vector<std::pair<std::string, engine::PrefabBuilder>> ArenaPrefabs();

}  // namespace content
