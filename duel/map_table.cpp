/*
 * Settles which arena a round is played in and holds the fixed row behind each map number. A
 * round's number passes through ChooseMap and then OverrideMap, and FindMapRow turns the result
 * into arena, background and extra. Both steps also use FindMapRow to test whether a given number
 * can be played. Nothing here keeps state between calls.
 */
#include "duel/map_table.h"

#include <algorithm>
#include <array>

#include "engine/core/log.h"
#include "engine/core/random.h"

namespace duel {

namespace {

using E = MapExtra;

// Every map number that has an arena, in number order (21 has none).
constexpr std::array<MapRow, 39> kMapTable = {{
    {0, 1, 0, E::None},
    {1, 2, 1, E::Sky},
    {2, 3, 1, E::SkySunMoved},
    {3, 4, 2, E::None},
    {4, 5, 2, E::SkySunMoved},
    {5, 16, 1, E::None},
    {6, 7, 3, E::SkySunMoved},
    {7, 8, 2, E::SkySunMoved},
    {8, 9, 1, E::None},
    {9, 10, 1, E::SkySunMoved},
    {10, 11, 2, E::None},
    {11, 12, 3, E::None},
    {12, 13, 1, E::None},
    {13, 17, 3, E::None},
    {14, 15, 2, E::None},
    {15, 6, 1, E::SkySunMoved},
    {16, 14, 1, E::RaiseThirdLimit},
    {17, 18, 0, E::None},
    {18, 19, 3, E::None},
    {19, 20, 2, E::None},
    {20, 21, 3, E::None},
    {22, 22, 3, E::None},
    {23, 23, 3, E::SkySunMoved},
    {24, 24, 3, E::None},
    {25, 25, 1, E::None},
    {26, 26, 3, E::None},
    {27, 27, 1, E::CloudsOnly},
    {28, 28, 4, E::Map28},
    {29, 29, 3, E::HideLimits},
    {30, 31, 3, E::None},
    {31, 30, 1, E::None},
    {32, 32, 1, E::None},
    {33, 33, 2, E::None},
    {34, 34, 3, E::None},
    {35, 35, 4, E::None},
    {36, 36, 0, E::None},
    {37, 37, 1, E::None},
    {38, 38, 2, E::None},
    {39, 39, 3, E::None},
}};

// Redraws until the number is allowed, which keeps the remaining maps equally likely: with health
// bars off and minMap 21, both 21 and 22 are redrawn and the result lies in 23..39. The table is
// not consulted, so another number without a row must be excluded here too. A `draw` that kept
// returning 21 would never leave the loop.
int RandomMap(bool healthBars, int minMap, const MapDraw& draw) {
    const int low = std::clamp(minMap, kFirstMap, kLastMap);
    for (;;) {
        const int m = draw(low, kLastMap);
        if (healthBars) {
            if (m != kRandomMapChoice) return m;
        } else {
            engine::log::Info("Random Sans HP");
            if (m != kRandomMapChoice && m != kTutorialMap) return m;
        }
    }
}

}  // namespace

const MapRow* FindMapRow(int number) {
    for (const MapRow& row : kMapTable)
        if (row.number == number) return &row;
    return nullptr;
}

std::string ArenaTemplateName(int arena) {
    if (arena < 1 || arena > kArenaTemplateCount) return {};
    return "Map" + std::to_string(arena);
}

int DrawMapNumber(int minInclusive, int maxInclusive) {
    return engine::Random::Range(minInclusive, maxInclusive + 1);
}

int ChooseMap(const MapChoiceInput& in, const MapDraw& draw) {
    if (in.survival) return kSurvivalMapNumber;
    const int m = in.carrierMap;
    // Tested before the table lookup, because 21 has no row and would be logged as a bad number.
    if (m == kRandomMapChoice) return RandomMap(in.healthBars, in.minMap, draw);
    if (!FindMapRow(m)) {
        engine::log::Warn("map " + std::to_string(m) + " has no arena; choosing one at random");
        return RandomMap(in.healthBars, in.minMap, draw);
    }
    return m;
}

MapOverrideResult OverrideMap(int chosen, const MapOverrideInput& in) {
    MapOverrideResult out{chosen, in.isCacheMap};
    if (in.inMenuScene) out.map = kTutorialMap;
    if (in.isCacheMap) {
        // A revival replays its round's arena; a cached number without one (never written by a duel) would
        // leave the replay without ground or kill zones, so the round keeps its own choice instead.
        if (FindMapRow(in.cachedMap))
            out.map = in.cachedMap;
        else
            engine::log::Warn("cached map " + std::to_string(in.cachedMap) + " has no arena; not replayed");
        out.isCacheMap = false;
    }
    // Comes last so that it wins: with cached map 7 and the tutorial not done the result is 22,
    // and the cache flag is still cleared.
    if (!in.tutorialDone) out.map = kTutorialMap;
    return out;
}

}  // namespace duel
