#pragma once
// What a weapon's behaviour classes know of its id: the row that names its objects, its class, its variant
// and its projectile pools. A duel weapon id is the item panel's weapon index plus 1 (0 asks for a random
// weapon). The rows themselves, with each id's template builder and tunables file, are the one weapon table
// of content/weapon_table.cpp.
//
// A row whose class has not been written yet has no factory: its objects get the bow in its place, so every
// id can be chosen, activated and fought with today. WeaponFallsBackToBow() tells which ids still do.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}

class WeaponFrame;
struct WeaponRow;

// Adds a row's behaviour to one of its objects. `objectIndex` is 0 for the main object and 1 for the second
// one of a two-object weapon (a class that serves both objects, or only one, decides from it).
using WeaponClassFactory = WeaponFrame* (*)(engine::GameObject& object, const WeaponRow& row,
                                            int objectIndex);

// How many objects a weapon has on each side.
enum class WeaponObjects {
    Single,  // one object: "<name>1" left, "<name>2" right
    Pair,    // two objects: "<name>1" and "<name>11" left, "<name>2" and "<name>22" right
    Array,   // an array of two objects: "<name>1 (0)", "<name>1 (1)" left, "<name>2 (0)", "<name>2 (1)" right
};

// Another weapon served by the same class: a flag of the class that the row sets on its objects, or only
// another look of the template.
enum class WeaponVariant : std::uint8_t {
    None,
    ArmBlade,       // the gun's `isArmBlade`: the arm blade fights with the gun's class
    Xien,           // the boomerang's `isXien`
    QuyKiem,        // the scythe's `isQuyKiem`
    HeavenlySword,  // the katana drawn as the heavenly sword
    Wheel,          // the saw as a toothed wheel on a rod
};

// The class a variant belongs to (a row with a variant of another class is a build error of the table).
constexpr std::string_view VariantClass(WeaponVariant v) {
    switch (v) {
        case WeaponVariant::None:
            return {};
        case WeaponVariant::ArmBlade:
            return "Gun";
        case WeaponVariant::Xien:
            return "Boomerang";
        case WeaponVariant::QuyKiem:
            return "Faux";
        case WeaponVariant::HeavenlySword:
            return "katana";
        case WeaponVariant::Wheel:
            return "SCi";
    }
    return {};
}

struct WeaponRow {
    int id;                 // duel weapon id, 1..45
    const char* object;     // object name without its side suffix, as the scene names it ("Marteau")
    const char* className;  // the behaviour class of the weapon's objects ("Hammer")
    WeaponObjects objects;
    // Which of a pair's objects is the main one (the one bound to the attack button): the doubled suffix
    // ("Marteau11") when set, else the single one ("Grappin1"). For an array the main object is element 1.
    bool mainIsDoubled;
    WeaponVariant variant;
    // The projectile pools only this weapon uses, left and right ("FlecheBLeu", "FlecheRouge"), or nullptr.
    const char* poolLeft;
    const char* poolRight;
    WeaponClassFactory make;  // null: the class is not written yet, the bow stands in
};

// Object names of one side (`right` false: the left fighter). `main` is bound to the attack button of the
// left fighter; `second` is empty for a single-object weapon.
struct WeaponObjectNames {
    std::string main;
    std::string second;
};
WeaponObjectNames WeaponNames(const WeaponRow& row, bool right);
// The pool's name on one side, or empty when the row has none.
std::string WeaponPoolName(const WeaponRow& row, bool right);

// True while the row's class has no factory and its objects carry the bow instead.
bool WeaponFallsBackToBow(const WeaponRow& row);
// The factory actually used for the row: its own, or the bow's.
WeaponClassFactory WeaponFactory(const WeaponRow& row);

// Problems with a table of rows (empty when it is sound): duplicate or missing ids, duplicate object names.
std::vector<std::string> WeaponTableProblems(std::span<const WeaponRow> table);
