// The rules that pick a round's map: the random draw, survival, the overrides and the table's odd rows.

#include <gtest/gtest.h>

#include <set>

#include "duel/map_table.h"
#include "engine/core/random.h"

namespace {

using duel::ChooseMap;
using duel::MapChoiceInput;
using duel::MapOverrideInput;
using duel::OverrideMap;

// Every number a random choice produces over many draws of the game's own source.
std::set<int> DrawMany(bool healthBars, int minMap, int draws = 4000) {
    // The fixed seed makes the sequence repeat on each run, so the coverage checks cannot fail by
    // chance on one run and pass on the next. With 4000 draws over 39 maps, each is expected about
    // 100 times.
    engine::Random::Seed(12345);
    MapChoiceInput in;
    in.carrierMap = duel::kRandomMapChoice;
    in.healthBars = healthBars;
    in.minMap = minMap;
    std::set<int> seen;
    // The set drops repeats, so its size is the count of different maps drawn, and its first and
    // last elements are the lowest and highest.
    for (int i = 0; i < draws; ++i) seen.insert(ChooseMap(in));
    return seen;
}

// Number 21 lies inside the range but has no row in the map table, so a draw must skip it. Number
// 22 does have a row and takes part while health bars are on.
TEST(MapChoice, RandomWithHealthBarsCoversEveryArenaIncludingTheTutorialOne) {
    const std::set<int> seen = DrawMany(true, 0);
    EXPECT_EQ(seen.count(21), 0u);
    EXPECT_EQ(seen.count(22), 1u);
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), 39);
    EXPECT_EQ(seen.size(), 39u);  // 0..39 without 21
}

// Without health bars 22 drops out along with 21, which leaves 40 - 2 = 38 different maps.
TEST(MapChoice, RandomWithoutHealthBarsNeverGivesTwentyOneOrTwentyTwo) {
    const std::set<int> seen = DrawMany(false, 0);
    EXPECT_EQ(seen.count(21), 0u);
    EXPECT_EQ(seen.count(22), 0u);
    EXPECT_EQ(seen.size(), 38u);
}

// minMap is the lower bound of the draw. A value of -1 must act like 0, since taken as it stands
// it could return -1, which has no arena.
TEST(MapChoice, RandomRespectsTheLowestMapAndNeverDrawsTheSurvivalNumberInADuel) {
    const std::set<int> fromTen = DrawMany(true, 10);
    EXPECT_EQ(*fromTen.begin(), 10);
    // A duel set-up left with the survival value of minMap must still get an arena.
    const std::set<int> fromMinusOne = DrawMany(true, -1);
    EXPECT_EQ(fromMinusOne.count(-1), 0u);
    EXPECT_EQ(*fromMinusOne.begin(), 0);
}

// ChooseMap accepts a source of random numbers as its second argument. This one records the bounds
// it is given and returns the lower, 3, which is a valid map.
TEST(MapChoice, DrawUsesInclusiveBoundsOfTheInjectedSource) {
    // The starting values differ from the expected bounds, so the test also fails if the source is
    // not called at all.
    int lo = 99, hi = -99;
    MapChoiceInput in;
    in.carrierMap = duel::kRandomMapChoice;
    in.minMap = 3;
    ChooseMap(in, [&](int a, int b) {
        lo = a;
        hi = b;
        return a;
    });
    EXPECT_EQ(lo, 3);
    // The upper bound is 39 itself, not 40: a source that left its upper bound out would never
    // give the last map.
    EXPECT_EQ(hi, 39);
}

TEST(MapChoice, ChosenNumbersAndSurvival) {
    struct Case {
        bool survival;
        int selection;
        int carrierMap;
        int expected;
    } cases[] = {
        {false, 0, 5, 5},  // a chosen map is played as it is
        {false, 0, 22, 22}, {false, 0, 0, 0},
        {true, 7, 13, -1},   // survival plays its own arena, whatever the carrier holds
        {true, 21, 13, -1},  // even with a selection that would ask for a random duel arena
    };
    // No source is passed here because none of these results may depend on a draw: a chosen number
    // comes back unchanged and survival gives -1.
    for (const Case& c : cases) {
        MapChoiceInput in;
        in.survival = c.survival;
        in.mapSelection = c.selection;
        in.carrierMap = c.carrierMap;
        EXPECT_EQ(ChooseMap(in), c.expected) << "survival " << c.survival << " map " << c.carrierMap;
    }
}

// The bad numbers lie on both sides of the table, including 40, the first one past its end.
TEST(MapChoice, NumberWithoutAnArenaIsReplacedByARandomOne) {
    for (int bad : {40, 57, -3, 1000}) {
        MapChoiceInput in;
        in.carrierMap = bad;
        // Returning the lower bound makes the replacement repeatable. The check asks only for a
        // map that has a row, not for a particular number.
        const int m = ChooseMap(in, [](int a, int) { return a; });
        EXPECT_NE(duel::FindMapRow(m), nullptr) << bad;
    }
}

// OverrideMap runs on a map already chosen. The input flags are, in order, the menu fight, the
// cache flag with its map number, and a last one that is false for the tutorial. The tutorial wins
// over the cache, and a cached number without an arena leaves the chosen map alone.
TEST(MapChoice, Overrides) {
    struct Case {
        const char* what;
        int chosen;
        MapOverrideInput in;
        int expectedMap;
        bool expectedCacheFlag;
    } cases[] = {
        {"plain round", 9, {false, false, 0, true}, 9, false},
        {"menu background fight", 9, {true, false, 0, true}, 22, false},
        {"revival replays a random draw", 17, {false, true, 4, true}, 4, false},
        {"tutorial beats the cache and still clears it", 17, {false, true, 4, false}, 22, false},
        {"tutorial", 3, {false, false, 0, false}, 22, false},
        {"cache without an arena keeps the round's map", 8, {false, true, 21, true}, 8, false},
        {"survival number in the cache is not replayed in a duel", 8, {false, true, -1, true}, 8, false},
    };
    for (const Case& c : cases) {
        const auto r = OverrideMap(c.chosen, c.in);
        EXPECT_EQ(r.map, c.expectedMap) << c.what;
        // The returned flag is false in all these cases, even where the cached map was not used,
        // so one request for a replay cannot affect a later round.
        EXPECT_EQ(r.isCacheMap, c.expectedCacheFlag) << c.what;
    }
}

// A map number is not its arena's number: map 5 uses arena 16 and maps 30 and 31 use each other's.
// Code that needs the arena has to go through the row.
TEST(MapTable, IrregularRows) {
    struct Case {
        int number, arena, background;
        duel::MapExtra extra;
    } cases[] = {
        {5, 16, 1, duel::MapExtra::None},        {13, 17, 3, duel::MapExtra::None},
        {15, 6, 1, duel::MapExtra::SkySunMoved}, {16, 14, 1, duel::MapExtra::RaiseThirdLimit},
        {27, 27, 1, duel::MapExtra::CloudsOnly}, {28, 28, 4, duel::MapExtra::Map28},
        {29, 29, 3, duel::MapExtra::HideLimits}, {30, 31, 3, duel::MapExtra::None},
        {31, 30, 1, duel::MapExtra::None},       {0, 1, 0, duel::MapExtra::None},
        {39, 39, 3, duel::MapExtra::None},
    };
    for (const Case& c : cases) {
        const duel::MapRow* row = duel::FindMapRow(c.number);
        // The row is dereferenced just below, so a missing one must stop the test here.
        ASSERT_NE(row, nullptr) << c.number;
        EXPECT_EQ(row->arena, c.arena) << c.number;
        EXPECT_EQ(row->background, c.background) << c.number;
        EXPECT_EQ(row->extra, c.extra) << c.number;
    }
    // 21 is a gap inside the range, while 40 and -1 lie just beyond its two ends; all three give
    // null, which callers have to check for.
    EXPECT_EQ(duel::FindMapRow(21), nullptr);
    EXPECT_EQ(duel::FindMapRow(40), nullptr);
    EXPECT_EQ(duel::FindMapRow(-1), nullptr);
}

TEST(MapTable, EveryArenaTemplateServesExactlyOneMap) {
    // A multiset keeps duplicates, so two maps sharing an arena show up as a count of 2. As 39
    // rows have to fill the arenas 1 to 39, a shared or out-of-range arena also leaves another at
    // 0.
    std::multiset<int> arenas;
    for (int m = 0; m <= 39; ++m)
        if (const duel::MapRow* row = duel::FindMapRow(m)) arenas.insert(row->arena);
    for (int k = 1; k <= 39; ++k) EXPECT_EQ(arenas.count(k), 1u) << "Map" << k;
    // 31 and 32 are the two sides of the boundary for the charge line.
    EXPECT_TRUE(duel::MapStylesChargeLine(31));
    EXPECT_FALSE(duel::MapStylesChargeLine(32));
}

}  // namespace
