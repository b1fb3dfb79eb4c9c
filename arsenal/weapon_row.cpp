/*
 * Turns a weapon row into the scene names of its objects and pools on one side and into the
 * factory for its behaviour. WeaponTableProblems runs the same naming functions over a whole
 * table, so clashes are found in the finished names, suffixes included. No state is kept between
 * calls; the results depend on the arguments alone.
 */
#include "arsenal/weapon_row.h"

#include <set>

#include "arsenal/bow.h"

using enum WeaponObjects;

// row.object must not be null, because it is copied straight into a std::string.
WeaponObjectNames WeaponNames(const WeaponRow& row, bool right) {
    const std::string base = row.object;
    const std::string one = right ? "2" : "1";
    switch (row.objects) {
        case Single:
            return {base + one, {}};
        case Pair: {
            std::string single = base + one, doubled = base + one + one;
            return row.mainIsDoubled ? WeaponObjectNames{doubled, single}
                                     : WeaponObjectNames{single, doubled};
        }
        case Array:
            // Element 1 leads, so "FireBlade" on the left gives main "FireBlade1 (1)" and second
            // "FireBlade1 (0)".
            return {base + one + " (1)", base + one + " (0)"};
    }
    return {base + one, {}};
}

std::string WeaponPoolName(const WeaponRow& row, bool right) {
    const char* name = right ? row.poolRight : row.poolLeft;
    return name ? name : "";
}

bool WeaponFallsBackToBow(const WeaponRow& row) {
    return row.make == nullptr;
}

WeaponClassFactory WeaponFactory(const WeaponRow& row) {
    return row.make ? row.make : &MakeArc;
}

std::vector<std::string> WeaponTableProblems(std::span<const WeaponRow> table) {
    std::vector<std::string> problems;
    std::set<int> ids;
    // Object and pool names of both sides share this set, so a pool named like an object is
    // reported too.
    std::set<std::string> names;
    for (const WeaponRow& r : table) {
        if (!ids.insert(r.id).second)
            problems.push_back("weapon id " + std::to_string(r.id) + " listed twice");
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
    for (int id = 1; id <= static_cast<int>(table.size()); ++id)
        if (!ids.count(id)) problems.push_back("weapon id " + std::to_string(id) + " missing");
    return problems;
}
