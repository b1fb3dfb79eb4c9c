#pragma once
// The duel's maps: which arena template serves each map number, which background the camera shows behind
// it and what else the set-up does for it, and the rules that pick the map of a round.
//
// Map numbers run 0..39. 21 has no arena: as a choice it asks for a random map. 22 is the arena of the
// tutorial (and of the older menu's background fight). -1 is the survival arena.

#include <cstdint>
#include <functional>
#include <string>

namespace duel {

inline constexpr int kFirstMap = 0;
inline constexpr int kLastMap = 39;
inline constexpr int kRandomMapChoice = 21;
inline constexpr int kTutorialMap = 22;
inline constexpr int kSurvivalMapNumber = -1;
// Arena templates "Map1".."Map39"; the table below maps numbers onto them with a few swaps.
inline constexpr int kArenaTemplateCount = 39;

enum class MapExtra : uint8_t {
    None,
    Sky,              // the clouds and the sun are shown
    SkySunMoved,      // both shown, and the sun moved in the world by (x, y), each uniform in [-5, 5] metres
    CloudsOnly,       // the clouds only
    RaiseThirdLimit,  // the third arena limit moves 5 metres up in its own axes
    Map28,       // before placing: the charge line resized and moved, the limits hidden; after: no background
    HideLimits,  // every arena limit hidden
};

struct MapRow {
    int number;      // map number
    int arena;       // the template's number k of "Mapk"
    int background;  // background number of the duel camera
    MapExtra extra;
};

// The row of a map number; null for 21 and for numbers outside 0..39.
const MapRow* FindMapRow(int number);
// "Mapk" for the arena template number k (1..39); empty outside.
std::string ArenaTemplateName(int arena);
// Maps 0..31 restyle the sword charge line; 32..39 leave it as it is.
inline bool MapStylesChargeLine(int number) {
    return number >= 0 && number <= 31;
}

// A uniform whole number in [minInclusive, maxInclusive].
using MapDraw = std::function<int(int minInclusive, int maxInclusive)>;
// The game's random source.
int DrawMapNumber(int minInclusive, int maxInclusive);

// What the round's map depends on.
struct MapChoiceInput {
    bool survival = false;              // the carrier's survival flag
    int mapSelection = 0;               // the set-up's own choice, used in survival
    int carrierMap = kRandomMapChoice;  // the carrier's map, used otherwise
    bool healthBars = true;             // the carrier's health-bar switch
    int minMap = 0;                     // lowest number of a random choice
};

// Step one: the chosen number, before the overrides. Survival always gives -1 (a survival set-up whose own
// selection reads 21 would otherwise draw a duel arena, or -1, at random). A random choice is uniform over
// [minMap, 39] without 21, and also without 22 when health bars are off (the tutorial arena needs them);
// minMap is clamped into 0..39 so a duel can never draw the survival number. A number outside the table
// is logged and replaced by a random choice, so every round has an arena with its kill zones.
int ChooseMap(const MapChoiceInput& in, const MapDraw& draw = DrawMapNumber);

// Step two, the overrides in their order: the menu's background fight plays 22; a story revival replays the
// cached map (and the cache flag is cleared); the tutorial plays 22 whatever came before.
struct MapOverrideInput {
    bool inMenuScene = false;
    bool isCacheMap = false;
    int cachedMap = 0;
    bool tutorialDone = true;
};
struct MapOverrideResult {
    int map = 0;
    bool isCacheMap = false;  // the cache flag afterwards
};
MapOverrideResult OverrideMap(int chosen, const MapOverrideInput& in);

}  // namespace duel
