// The weapon id table: ids unique and complete, the object names each side switches on, the pools, and
// which ids still fight with the stand-in bow.

#include "arsenal/weapon_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "arsenal/bow.h"
#include "content/weapon_parts.h"

namespace {

TEST(WeaponTable, GameTableIsSoundAndCoversEveryId) {
    EXPECT_TRUE(WeaponTableProblems(WeaponTable()).empty());
    ASSERT_EQ(WeaponTable().size(), static_cast<size_t>(kWeaponIdCount));
    for (int id = 1; id <= kWeaponIdCount; ++id) {
        const WeaponRow* row = FindWeaponRow(id);
        ASSERT_NE(row, nullptr) << id;
        EXPECT_EQ(row->id, id);
        EXPECT_NE(WeaponFactory(*row), nullptr) << id;
    }
    EXPECT_EQ(FindWeaponRow(0), nullptr);
    EXPECT_EQ(FindWeaponRow(46), nullptr);
    EXPECT_EQ(FindWeaponRow(-3), nullptr);
}

TEST(WeaponTable, ProblemsOfABrokenTableAreFound) {
    struct Case {
        const char* what;
        std::vector<WeaponRow> rows;
        const char* expected;
    };
    const WeaponRow a{1, "Sword", "Sword", WeaponObjects::Single, false, nullptr, nullptr, nullptr, nullptr};
    const WeaponRow b{2, "Knife", "Knife", WeaponObjects::Single, false, nullptr, nullptr, nullptr, nullptr};
    const WeaponRow b1{1, "Knife", "Knife", WeaponObjects::Single, false, nullptr, nullptr, nullptr, nullptr};
    const WeaponRow c3{3, "Knife", "Knife", WeaponObjects::Single, false, nullptr, nullptr, nullptr, nullptr};
    const WeaponRow pooled{2,        "Bomb",      "bomb", WeaponObjects::Single, false, nullptr,
                           "Sword1", "BombRouge", nullptr};
    const Case cases[] = {
        {"an id twice", {a, b1}, "weapon id 1 listed twice"},
        {"a gap", {a, c3}, "weapon id 2 missing"},
        {"one object for two ids", {a, b, c3}, "weapon object \"Knife1\" named by two rows"},
        {"a pool named like a weapon", {a, pooled}, "weapon pool \"Sword1\" named by two rows"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems = WeaponTableProblems(c.rows);
        bool found = false;
        for (const std::string& p : problems) found |= p == c.expected;
        EXPECT_TRUE(found) << c.what;
    }
    EXPECT_TRUE(WeaponTableProblems(std::vector<WeaponRow>{a, b}).empty());
}

TEST(WeaponTable, EachSideSwitchesOnTheObjectsTheSceneNames) {
    struct Case {
        int id;
        const char* leftMain;
        const char* leftSecond;
        const char* rightMain;
        const char* rightSecond;
    };
    // The irregular ones: two-object weapons whose main object has the doubled suffix, and the array.
    const Case cases[] = {
        {1, "Sword1", "", "Sword2", ""},
        {2, "Marteau11", "Marteau1", "Marteau22", "Marteau2"},
        {3, "Grappin1", "Grappin11", "Grappin2", "Grappin22"},
        {7, "Arc1", "", "Arc2", ""},
        {24, "Spear11", "Spear1", "Spear22", "Spear2"},
        {25, "Lightsaber1", "Lightsaber11", "Lightsaber2", "Lightsaber22"},
        {34, "FireBlade1 (1)", "FireBlade1 (0)", "FireBlade2 (1)", "FireBlade2 (0)"},
        {40, "Xien1", "Xien11", "Xien2", "Xien22"},
        {45, "ThienDinhKiem1", "", "ThienDinhKiem2", ""},
    };
    for (const Case& c : cases) {
        const WeaponRow& row = *FindWeaponRow(c.id);
        WeaponObjectNames left = WeaponNames(row, false), right = WeaponNames(row, true);
        EXPECT_EQ(left.main, c.leftMain) << c.id;
        EXPECT_EQ(left.second, c.leftSecond) << c.id;
        EXPECT_EQ(right.main, c.rightMain) << c.id;
        EXPECT_EQ(right.second, c.rightSecond) << c.id;
    }
}

TEST(WeaponTable, PoolsBelongToTheirWeaponsOnly) {
    const std::vector<std::pair<int, std::string>> pooled = {
        {7, "FlecheBLeu"},      {15, "BombBleu"},   {16, "PortalBleu"},
        {25, "LightSaberBleu"}, {27, "PiocheBleu"}, {30, "EncreBleu"},
    };
    std::set<int> withPool;
    for (const WeaponRow& r : WeaponTable())
        if (!WeaponPoolName(r, false).empty()) withPool.insert(r.id);
    std::set<int> expected;
    for (auto& [id, name] : pooled) {
        expected.insert(id);
        EXPECT_EQ(WeaponPoolName(*FindWeaponRow(id), false), name);
    }
    EXPECT_EQ(withPool, expected);
    EXPECT_EQ(WeaponPoolName(*FindWeaponRow(7), true), "FlecheRouge");
}

// The ids whose class is not written yet and that fight with the stand-in bow. When a weapon's own class
// lands, its id leaves this list (and the table row gets its factory).
TEST(WeaponTable, IdsStillFightingWithTheStandInBow) {
    std::vector<int> fallback;
    for (const WeaponRow& r : WeaponTable())
        if (WeaponFallsBackToBow(r)) fallback.push_back(r.id);
    const std::vector<int> expected = {3,  5,  6,  8,  9,  10, 11, 13, 15, 16, 19, 21,
                                       23, 24, 26, 27, 28, 29, 30, 32, 33, 39, 40};
    EXPECT_EQ(fallback, expected);
    std::string listed;
    for (int id : fallback) listed += std::to_string(id) + " ";
    RecordProperty("stand_in_bow_ids", listed);
    // The bow itself has its own class; every stand-in uses the bow's factory.
    EXPECT_FALSE(WeaponFallsBackToBow(*FindWeaponRow(7)));
    for (int id : fallback) EXPECT_EQ(WeaponFactory(*FindWeaponRow(id)), &MakeArc) << id;
}

// A class of its own needs a template of its own (and the reverse): else the class would be set on a
// stand-in bow's objects, or a family's objects would carry the bow.
TEST(WeaponTable, EveryIdWithItsOwnClassHasItsOwnTemplate) {
    for (const WeaponRow& r : WeaponTable()) {
        if (r.id == 7) continue;  // the bow's own template is the stand-in's
        EXPECT_EQ(content::WeaponBuilderFor(r.id) != nullptr, !WeaponFallsBackToBow(r)) << r.id;
    }
}

}  // namespace
