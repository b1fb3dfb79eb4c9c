/*
 * Holds the weapon rows as a compile-time array and answers lookups by id from it. The build stops
 * unless the ids run in order without gaps, and that order is what lets FindWeaponRow index the
 * array directly instead of searching it. The naming and factory functions work on whichever row
 * they are given. CheckWeaponTable covers what the compile-time test does not, mainly names used
 * twice: it passes the rows through WeaponTableProblems, logs what comes back and then asserts
 * that there was nothing.
 */
#include "arsenal/weapon_table.h"

#include <set>
#include <string_view>

#include "arsenal/blades.h"
#include "arsenal/bow.h"
#include "arsenal/gauge_melee.h"
#include "arsenal/guns.h"
#include "arsenal/heavy_weapons.h"
#include "arsenal/scythe_saber.h"
#include "engine/core/log.h"

namespace {

using enum WeaponObjects;

// Ids 11, 35, 41 and 45 have no class of their own; each is served by a class of the roster set up on its
// objects: the shoes "Chaussure" fight as a pair of boots, the wheel "BanhxePHL" as the two-part saw, Jayce's
// "LanceJayce" as the lance and the heavenly sword "ThienDinhKiem" as the katana.
// clang-format off
constexpr WeaponRow kTable[] = {
    // id, object, class, objects, main object doubled, variant, left pool, right pool, factory
    {1, "Sword", "Sword", Single, false, nullptr, nullptr, nullptr, &MakeSword},
    {2, "Marteau", "Hammer", Pair, true, nullptr, nullptr, nullptr, &MakeHammer},
    {3, "Grappin", "grappin", Pair, false, nullptr, nullptr, nullptr, nullptr},
    {4, "Shoot", "Gun", Single, false, nullptr, nullptr, nullptr, &MakeGun},
    {5, "Baguette", "Baguette", Pair, true, nullptr, nullptr, nullptr, nullptr},
    {6, "Yoyo", "Yoyo", Single, false, nullptr, nullptr, nullptr, nullptr},
    {7, "Arc", "Arc", Single, false, nullptr, "FlecheBLeu", "FlecheRouge", &MakeArc},
    {8, "Boot", "Boot", Pair, false, nullptr, nullptr, nullptr, nullptr},
    {9, "Punch", "Gauntlet", Pair, false, nullptr, nullptr, nullptr, nullptr},
    {10, "IceCream", "IceCream", Single, false, nullptr, nullptr, nullptr, nullptr},
    {11, "Chaussure", "Boot", Pair, false, nullptr, nullptr, nullptr, nullptr},
    {12, "Knife", "Knife", Single, false, nullptr, nullptr, nullptr, &MakeKnife},
    {13, "Guitare", "Guitarre", Single, false, nullptr, nullptr, nullptr, nullptr},
    {14, "Katana", "katana", Single, false, nullptr, nullptr, nullptr, &MakeKatana},
    {15, "Bomb", "bomb", Single, false, nullptr, "BombBleu", "BombRouge", nullptr},
    {16, "PortalGun", "PortalGun", Single, false, nullptr, "PortalBleu", "PortalRouge", nullptr},
    {17, "Faux", "Faux", Single, false, nullptr, nullptr, nullptr, &MakeFaux},
    {18, "Scie", "SCi", Pair, false, nullptr, nullptr, nullptr, &MakeSaw},
    {19, "Hache", "Hache", Single, false, nullptr, nullptr, nullptr, nullptr},
    {20, "Lance", "Lance", Single, false, nullptr, nullptr, nullptr, &MakeLance},
    {21, "Sniper", "Sniper", Single, false, nullptr, nullptr, nullptr, nullptr},
    {22, "Bouclier", "Bouclier", Single, false, nullptr, nullptr, nullptr, &MakeBouclier},
    {23, "Gauntlet", "InfinityGauntlet", Single, false, nullptr, nullptr, nullptr, nullptr},
    {24, "Spear", "Lancier", Pair, true, nullptr, nullptr, nullptr, nullptr},
    {25, "Lightsaber", "lightsab", Pair, false, nullptr, "LightSaberBleu", "LightSaberRouge", &MakeLightsab},
    {26, "Bazouka", "Bazouka", Single, false, nullptr, nullptr, nullptr, nullptr},
    {27, "Pioche", "Pioche", Pair, true, nullptr, "PiocheBleu", "PiocheRouge", nullptr},
    {28, "Shuriken", "Shuriken", Single, false, nullptr, nullptr, nullptr, nullptr},
    {29, "IronHand", "IronHand", Single, false, nullptr, nullptr, nullptr, nullptr},
    {30, "Pinceau", "Pinceau", Pair, true, nullptr, "EncreBleu", "EncreRouge", nullptr},
    {31, "ArmBlade", "Gun", Single, false, "isArmBlade", nullptr, nullptr, &MakeGun},
    {32, "Megaman", "Megaman", Single, false, nullptr, nullptr, nullptr, nullptr},
    {33, "EnergyBlade", "EnergyBlade", Single, false, nullptr, nullptr, nullptr, nullptr},
    {34, "FireBlade", "FireBlade", Array, false, nullptr, nullptr, nullptr, &MakeFireBlade},
    {35, "BanhxePHL", "SCi", Pair, false, nullptr, nullptr, nullptr, &MakeSaw},
    {36, "GayNhuY", "GayNhuY", Single, false, nullptr, nullptr, nullptr, &MakeGayNhuY},
    {37, "BusterSword", "BusterSword", Single, false, nullptr, nullptr, nullptr, &MakeBusterSword},
    {38, "ChainSaw", "ChainSaw", Single, false, nullptr, nullptr, nullptr, &MakeChainSaw},
    {39, "Unicorn", "Unicorn", Single, false, nullptr, nullptr, nullptr, nullptr},
    {40, "Xien", "Boomerang", Pair, false, "isXien", nullptr, nullptr, nullptr},
    {41, "LanceJayce", "Lance", Single, false, nullptr, nullptr, nullptr, &MakeLance},
    {42, "GunTeemo", "GunTeemo", Single, false, nullptr, nullptr, nullptr, &MakeGunTeemo},
    {43, "QuyKiemAAtrox", "Faux", Single, false, "isQuyKiem", nullptr, nullptr, &MakeFaux},
    {44, "GunLeblanc", "GunLeblanc", Single, false, nullptr, nullptr, nullptr, &MakeGunLeblanc},
    {45, "ThienDinhKiem", "katana", Single, false, nullptr, nullptr, nullptr, &MakeKatana},
};
// clang-format on

// The ids are the rows' positions plus one; a row out of place is a build error, not a run-time surprise.
constexpr bool IdsInOrder() {
    // Advances once per row compared, so after 45 matching rows it stands at 46.
    int expected = 1;
    for (const WeaponRow& r : kTable)
        if (r.id != expected++) return false;
    // The loop alone would accept a table cut short at the end; comparing 46 - 1 with
    // kWeaponIdCount catches a missing or surplus last row.
    return expected - 1 == kWeaponIdCount;
}
// FindWeaponRow relies on this: with a row out of place, id - 1 would reach another weapon's row.
static_assert(IdsInOrder(), "weapon rows must list ids 1..45 in order");

}  // namespace

// The span views the static array without copying it, so it stays valid for the whole run.
std::span<const WeaponRow> WeaponTable() {
    return kTable;
}

const WeaponRow* FindWeaponRow(int id) {
    // Id 0, the request for a random weapon, also gives null here, so a random choice has to be
    // settled before the lookup.
    if (id < 1 || id > static_cast<int>(std::size(kTable))) return nullptr;
    // Id 45 reads element 44, the last one. The pointer leads into the static array, so callers
    // neither own nor free it.
    return &kTable[id - 1];
}

// The side digit is appended once for a single name and twice for a doubled one. row.object must
// not be null; WeaponTableProblems tests for that before it calls this.
WeaponObjectNames WeaponNames(const WeaponRow& row, bool right) {
    const std::string base = row.object;
    const std::string one = right ? "2" : "1";
    switch (row.objects) {
        case Single:
            return {base + one, {}};
        case Pair: {
            std::string single = base + one, doubled = base + one + one;
            // Both orders name the same two objects and only the main role moves: on the right, id
            // 2 gives main "Marteau22" and second "Marteau2", while id 3 gives main "Grappin2" and
            // second "Grappin22".
            return row.mainIsDoubled ? WeaponObjectNames{doubled, single}
                                     : WeaponObjectNames{single, doubled};
        }
        case Array:
            return {base + one + " (1)", base + one + " (0)"};
    }
    // Reached only if row.objects holds a value outside the enumerators; it is then named like a
    // single object.
    return {base + one, {}};
}

// A null pool pointer becomes an empty string, because building a std::string from null is
// undefined.
std::string WeaponPoolName(const WeaponRow& row, bool right) {
    const char* name = right ? row.poolRight : row.poolLeft;
    return name ? name : "";
}

// Tests the row's own pointer, not the factory finally used: id 7 names MakeArc itself and so does
// not count as a fallback.
bool WeaponFallsBackToBow(const WeaponRow& row) {
    return row.make == nullptr;
}

// The result is never null, so it can be called without a test. Id 3 has no factory and gets
// MakeArc, yet keeps its own object names.
WeaponClassFactory WeaponFactory(const WeaponRow& row) {
    return row.make ? row.make : &MakeArc;
}

// Collects problems instead of stopping at the first, so one run shows them all. An empty table
// yields an empty list.
std::vector<std::string> WeaponTableProblems(std::span<const WeaponRow> table) {
    std::vector<std::string> problems;
    std::set<int> ids;
    // Filled with finished names, because different bases can still meet: a pair "A" and a single
    // "A1" would both produce "A11" on the left.
    std::set<std::string> names;
    for (const WeaponRow& r : table) {
        if (!ids.insert(r.id).second)
            problems.push_back("weapon id " + std::to_string(r.id) + " listed twice");
        // The pointer is tested before it is read, and the row is skipped before WeaponNames could
        // copy a null. Its id is already recorded by then, so it is not reported as missing as
        // well.
        if (!r.object || !*r.object) {
            problems.push_back("weapon id " + std::to_string(r.id) + " has no object name");
            continue;
        }
        for (bool right : {false, true}) {
            WeaponObjectNames n = WeaponNames(r, right);
            for (const std::string& s : {n.main, n.second})
                if (!s.empty() && !names.insert(s).second)
                    problems.push_back("weapon object \"" + s + "\" named by two rows");
            std::string pool = WeaponPoolName(r, right);
            if (!pool.empty() && !names.insert(pool).second)
                problems.push_back("weapon pool \"" + pool + "\" named by two rows");
        }
    }
    // The upper bound is the number of rows, not the highest id: ids 1, 2, 2 report 2 as listed
    // twice and 3 as missing.
    for (int id = 1; id <= static_cast<int>(table.size()); ++id)
        if (!ids.count(id)) problems.push_back("weapon id " + std::to_string(id) + " missing");
    return problems;
}

void CheckWeaponTable() {
    std::vector<std::string> problems = WeaponTableProblems(WeaponTable());
    // Logged before the assertion, so the full list is out even if the assertion ends the program.
    for (const std::string& p : problems) engine::log::Error(p);
    // The string literal is never null, so the condition is just problems.empty(); the text is
    // there to appear with the expression.
    VL_ASSERT(problems.empty() && "the weapon table is broken");
}
