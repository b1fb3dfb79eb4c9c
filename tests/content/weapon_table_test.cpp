// The weapon id table: ids unique and complete, the object names each side switches on, the pools, which
// ids still fight with the stand-in bow, and the duel's catalogue over the table.

#include "content/weapon_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "arsenal/bow.h"
#include "arsenal/weapon_row.h"
#include "content/prefab_weapons.h"
#include "duel/weapon_catalog.h"

namespace {

using content::FindWeaponEntry;
using content::WeaponEntries;
using content::WeaponEntry;

const WeaponRow* FindWeaponRow(int id) {
    const WeaponEntry* e = FindWeaponEntry(id);
    return e ? &e->row : nullptr;
}

std::vector<WeaponRow> WeaponTable() {
    std::vector<WeaponRow> rows;
    for (const WeaponEntry& e : WeaponEntries()) rows.push_back(e.row);
    return rows;
}

TEST(WeaponTable, GameTableIsSoundAndCoversEveryId) {
    EXPECT_TRUE(WeaponTableProblems(WeaponTable()).empty());
    ASSERT_EQ(WeaponEntries().size(), static_cast<size_t>(45));
    for (int id = 1; id <= 45; ++id) {
        const WeaponRow* row = FindWeaponRow(id);
        ASSERT_NE(row, nullptr) << id;
        EXPECT_EQ(row->id, id);
        EXPECT_NE(WeaponFactory(*row), nullptr) << id;
        EXPECT_NE(content::WeaponBuilder(*FindWeaponEntry(id)), nullptr) << id;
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
    const WeaponRow a{1,       "Sword", "Sword", WeaponObjects::Single, false, WeaponVariant::None,
                      nullptr, nullptr, nullptr};
    const WeaponRow b{2,       "Knife", "Knife", WeaponObjects::Single, false, WeaponVariant::None,
                      nullptr, nullptr, nullptr};
    const WeaponRow b1{1,       "Knife", "Knife", WeaponObjects::Single, false, WeaponVariant::None,
                       nullptr, nullptr, nullptr};
    const WeaponRow c3{3,       "Knife", "Knife", WeaponObjects::Single, false, WeaponVariant::None,
                       nullptr, nullptr, nullptr};
    const WeaponRow pooled{2,        "Bomb",      "bomb", WeaponObjects::Single, false, WeaponVariant::None,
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
    for (const WeaponEntry& e : WeaponEntries()) {
        if (e.row.id == 7) continue;  // the bow's own template is the stand-in's
        EXPECT_EQ(content::WeaponBuilder(e) != &content::BuildBow, !WeaponFallsBackToBow(e.row)) << e.row.id;
    }
}

// The variants the rows set, each on the class that reads it.
TEST(WeaponTable, VariantsSitOnTheRowsThatNeedThem) {
    std::vector<std::pair<int, WeaponVariant>> variants;
    for (const WeaponEntry& e : WeaponEntries())
        if (e.row.variant != WeaponVariant::None) variants.emplace_back(e.row.id, e.row.variant);
    const std::vector<std::pair<int, WeaponVariant>> expected = {{31, WeaponVariant::ArmBlade},
                                                                 {35, WeaponVariant::Wheel},
                                                                 {40, WeaponVariant::Xien},
                                                                 {43, WeaponVariant::QuyKiem},
                                                                 {45, WeaponVariant::HeavenlySword}};
    EXPECT_EQ(variants, expected);
}

// Every family's tunables file is one the game ships, and the rows of a family share it.
TEST(WeaponTable, EveryRowNamesAShippedTunablesFile) {
    const std::set<std::string> shipped = {"weapons.json",       "weapons_gauge_melee.json",
                                           "weapons_guns.json",  "weapons_blades.json",
                                           "weapons_heavy.json", "weapons_scythe_saber.json"};
    for (const WeaponEntry& e : WeaponEntries()) {
        ASSERT_NE(e.family, nullptr) << e.row.id;
        ASSERT_NE(e.family->tuning, nullptr) << e.row.id;
        EXPECT_TRUE(shipped.count(e.family->tuning->asset)) << e.row.id << " " << e.family->tuning->asset;
    }
    EXPECT_STREQ(FindWeaponEntry(7)->family->tuning->asset, "weapons.json");
    EXPECT_STREQ(FindWeaponEntry(31)->family->tuning->asset, "weapons_guns.json");
    EXPECT_STREQ(FindWeaponEntry(45)->family->tuning->asset, "weapons_blades.json");
}

// The duel sees the table through its catalogue: the template names the prefabs are registered under, the
// second object of a pair, and nothing for an id outside 1..45.
TEST(WeaponCatalog, GivesTheTemplateAndSecondObjectOfEachSide) {
    const duel::WeaponCatalog& catalog = content::GameWeaponCatalog();
    for (int id : {0, 46, -1}) {
        EXPECT_FALSE(catalog.Has(id)) << id;
        EXPECT_TRUE(catalog.Names(id, false).templateName.empty()) << id;
    }
    for (int id = 1; id <= 45; ++id) EXPECT_TRUE(catalog.Has(id)) << id;
    EXPECT_EQ(catalog.Names(7, false).templateName, "weapon Arc1");
    EXPECT_EQ(catalog.Names(7, false).second, "");
    EXPECT_EQ(catalog.Names(2, true).templateName, "weapon Marteau22");
    EXPECT_EQ(catalog.Names(2, true).second, "Marteau2");
    EXPECT_EQ(catalog.Names(34, false).templateName, "weapon FireBlade1 (1)");
    EXPECT_EQ(catalog.Names(34, false).second, "FireBlade1 (0)");
}

}  // namespace

namespace {

// Registering the weapon templates installs the catalogue, and the duel finds every template under the name
// the catalogue gives it: two per id, one per side.
TEST(WeaponCatalog, RegisteringTheTemplatesInstallsItUnderTheirNames) {
    const auto prefabs = content::WeaponPrefabs();
    ASSERT_EQ(duel::GetWeaponCatalog(), &content::GameWeaponCatalog());
    std::set<std::string> names;
    for (const auto& [name, build] : prefabs) names.insert(name);
    EXPECT_EQ(names.size(), static_cast<size_t>(90));
    for (int id = 1; id <= 45; ++id)
        for (bool right : {false, true})
            EXPECT_TRUE(names.count(duel::GetWeaponCatalog()->Names(id, right).templateName)) << id << right;
    EXPECT_TRUE(names.count("weapon ThienDinhKiem2"));
}

}  // namespace
