#include "content/weapon_table.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "arsenal/blades.h"
#include "arsenal/bow.h"
#include "arsenal/gauge_melee.h"
#include "arsenal/guns.h"
#include "arsenal/heavy_weapons.h"
#include "arsenal/scythe_saber.h"
#include "arsenal/weapon_tuning.h"
#include "duel/weapon_catalog.h"
#include "engine/core/log.h"

namespace content {

namespace {

using enum WeaponObjects;
using V = WeaponVariant;

constexpr WeaponFamily kBow{"the bow and its stand-ins", kWeaponTuningFile};
constexpr WeaponFamily kGaugeMelee{"gauge melee weapons", kGaugeMeleeTuningFile};
constexpr WeaponFamily kGuns{"guns with a magazine", kGunTuningFile};
constexpr WeaponFamily kBlades{"knife, katanas and saws", kBladeTuningFile};
constexpr WeaponFamily kHeavy{"shield, staff, buster sword and lance", kHeavyTuningFile};
constexpr WeaponFamily kScytheSaber{"scythes and light saber", kScytheSaberTuningFile};

// A weapon with a class and a template of its own (references: neither can be missing).
constexpr WeaponEntry Own(WeaponRow row, WeaponFrame* (&make)(engine::GameObject&, const WeaponRow&, int),
                          engine::GameObject* (&build)(const WeaponBuild&), const WeaponFamily& family) {
    row.make = &make;
    return {row, &build, &family};
}
// A weapon whose class is not written yet: the bow stands in, with the bow's template and tunables.
constexpr WeaponEntry StandIn(WeaponRow row) {
    row.make = nullptr;
    return {row, nullptr, &kBow};
}

// Ids 11, 35, 41 and 45 have no class of their own; each is served by a class of the roster set up on its
// objects: the shoes "Chaussure" fight as a pair of boots, the wheel "BanhxePHL" as the two-part saw, Jayce's
// "LanceJayce" as the lance and the heavenly sword "ThienDinhKiem" as the katana.
// clang-format off
constexpr WeaponEntry kTable[] = {
    // {id, object, class, objects, main object doubled, variant, left pool, right pool, (factory: set by Own)},
    // then the factory, the template and the family
    Own({1, "Sword", "Sword", Single, false, V::None, nullptr, nullptr, nullptr}, MakeSword, BuildSword, kGaugeMelee),
    Own({2, "Marteau", "Hammer", Pair, true, V::None, nullptr, nullptr, nullptr}, MakeHammer, BuildHammer, kGaugeMelee),
    StandIn({3, "Grappin", "grappin", Pair, false, V::None, nullptr, nullptr, nullptr}),
    Own({4, "Shoot", "Gun", Single, false, V::None, nullptr, nullptr, nullptr}, MakeGun, BuildGun, kGuns),
    StandIn({5, "Baguette", "Baguette", Pair, true, V::None, nullptr, nullptr, nullptr}),
    StandIn({6, "Yoyo", "Yoyo", Single, false, V::None, nullptr, nullptr, nullptr}),
    Own({7, "Arc", "Arc", Single, false, V::None, "FlecheBLeu", "FlecheRouge", nullptr}, MakeArc, BuildBow, kBow),
    StandIn({8, "Boot", "Boot", Pair, false, V::None, nullptr, nullptr, nullptr}),
    StandIn({9, "Punch", "Gauntlet", Pair, false, V::None, nullptr, nullptr, nullptr}),
    StandIn({10, "IceCream", "IceCream", Single, false, V::None, nullptr, nullptr, nullptr}),
    StandIn({11, "Chaussure", "Boot", Pair, false, V::None, nullptr, nullptr, nullptr}),
    Own({12, "Knife", "Knife", Single, false, V::None, nullptr, nullptr, nullptr}, MakeKnife, BuildKnife, kBlades),
    StandIn({13, "Guitare", "Guitarre", Single, false, V::None, nullptr, nullptr, nullptr}),
    Own({14, "Katana", "katana", Single, false, V::None, nullptr, nullptr, nullptr}, MakeKatana, BuildKatana, kBlades),
    StandIn({15, "Bomb", "bomb", Single, false, V::None, "BombBleu", "BombRouge", nullptr}),
    StandIn({16, "PortalGun", "PortalGun", Single, false, V::None, "PortalBleu", "PortalRouge", nullptr}),
    Own({17, "Faux", "Faux", Single, false, V::None, nullptr, nullptr, nullptr}, MakeFaux, BuildFaux, kScytheSaber),
    Own({18, "Scie", "SCi", Pair, false, V::None, nullptr, nullptr, nullptr}, MakeSaw, BuildSaw, kBlades),
    StandIn({19, "Hache", "Hache", Single, false, V::None, nullptr, nullptr, nullptr}),
    Own({20, "Lance", "Lance", Single, false, V::None, nullptr, nullptr, nullptr}, MakeLance, BuildLance, kHeavy),
    StandIn({21, "Sniper", "Sniper", Single, false, V::None, nullptr, nullptr, nullptr}),
    Own({22, "Bouclier", "Bouclier", Single, false, V::None, nullptr, nullptr, nullptr}, MakeBouclier, BuildBouclier, kHeavy),
    StandIn({23, "Gauntlet", "InfinityGauntlet", Single, false, V::None, nullptr, nullptr, nullptr}),
    StandIn({24, "Spear", "Lancier", Pair, true, V::None, nullptr, nullptr, nullptr}),
    Own({25, "Lightsaber", "lightsab", Pair, false, V::None, "LightSaberBleu", "LightSaberRouge", nullptr}, MakeLightsab, BuildLightsab, kScytheSaber),
    StandIn({26, "Bazouka", "Bazouka", Single, false, V::None, nullptr, nullptr, nullptr}),
    StandIn({27, "Pioche", "Pioche", Pair, true, V::None, "PiocheBleu", "PiocheRouge", nullptr}),
    StandIn({28, "Shuriken", "Shuriken", Single, false, V::None, nullptr, nullptr, nullptr}),
    StandIn({29, "IronHand", "IronHand", Single, false, V::None, nullptr, nullptr, nullptr}),
    StandIn({30, "Pinceau", "Pinceau", Pair, true, V::None, "EncreBleu", "EncreRouge", nullptr}),
    Own({31, "ArmBlade", "Gun", Single, false, V::ArmBlade, nullptr, nullptr, nullptr}, MakeGun, BuildGun, kGuns),
    StandIn({32, "Megaman", "Megaman", Single, false, V::None, nullptr, nullptr, nullptr}),
    StandIn({33, "EnergyBlade", "EnergyBlade", Single, false, V::None, nullptr, nullptr, nullptr}),
    Own({34, "FireBlade", "FireBlade", Array, false, V::None, nullptr, nullptr, nullptr}, MakeFireBlade, BuildFireBlade, kGaugeMelee),
    Own({35, "BanhxePHL", "SCi", Pair, false, V::Wheel, nullptr, nullptr, nullptr}, MakeSaw, BuildSaw, kBlades),
    Own({36, "GayNhuY", "GayNhuY", Single, false, V::None, nullptr, nullptr, nullptr}, MakeGayNhuY, BuildGayNhuY, kHeavy),
    Own({37, "BusterSword", "BusterSword", Single, false, V::None, nullptr, nullptr, nullptr}, MakeBusterSword, BuildBusterSword, kHeavy),
    Own({38, "ChainSaw", "ChainSaw", Single, false, V::None, nullptr, nullptr, nullptr}, MakeChainSaw, BuildChainSaw, kGaugeMelee),
    StandIn({39, "Unicorn", "Unicorn", Single, false, V::None, nullptr, nullptr, nullptr}),
    StandIn({40, "Xien", "Boomerang", Pair, false, V::Xien, nullptr, nullptr, nullptr}),
    Own({41, "LanceJayce", "Lance", Single, false, V::None, nullptr, nullptr, nullptr}, MakeLance, BuildLance, kHeavy),
    Own({42, "GunTeemo", "GunTeemo", Single, false, V::None, nullptr, nullptr, nullptr}, MakeGunTeemo, BuildGunTeemo, kGuns),
    Own({43, "QuyKiemAAtrox", "Faux", Single, false, V::QuyKiem, nullptr, nullptr, nullptr}, MakeFaux, BuildFaux, kScytheSaber),
    Own({44, "GunLeblanc", "GunLeblanc", Single, false, V::None, nullptr, nullptr, nullptr}, MakeGunLeblanc, BuildGunLeblanc, kGuns),
    Own({45, "ThienDinhKiem", "katana", Single, false, V::HeavenlySword, nullptr, nullptr, nullptr}, MakeKatana, BuildKatana, kBlades),
};
// clang-format on

// The ids are the rows' positions plus one; a row out of place is a build error, not a run-time surprise.
constexpr bool IdsInOrder() {
    int expected = 1;
    for (const WeaponEntry& e : kTable)
        if (e.row.id != expected++) return false;
    return expected - 1 == duel::kWeaponIdCount;
}
static_assert(IdsInOrder(), "weapon rows must list ids 1..45 in order");

// A variant is a flag of one class: on a row of another class it would set nothing.
constexpr bool VariantsOnTheirClass() {
    for (const WeaponEntry& e : kTable)
        if (e.row.variant != WeaponVariant::None && VariantClass(e.row.variant) != e.row.className)
            return false;
    return true;
}
static_assert(VariantsOnTheirClass(), "a weapon row's variant belongs to another class");

// Two rows naming the same objects would switch on each other's weapon.
constexpr bool ObjectNamesUnique() {
    for (std::size_t i = 0; i < std::size(kTable); ++i)
        for (std::size_t j = i + 1; j < std::size(kTable); ++j)
            if (std::string_view(kTable[i].row.object) == kTable[j].row.object) return false;
    return true;
}
static_assert(ObjectNamesUnique(), "two weapon rows name the same object");

// The rows alone, for the checks and callers that read only what the behaviour classes see.
constexpr std::array<WeaponRow, std::size(kTable)> kRows = [] {
    std::array<WeaponRow, std::size(kTable)> rows{};
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = kTable[i].row;
    return rows;
}();

}  // namespace

std::span<const WeaponEntry> WeaponEntries() {
    return kTable;
}

const WeaponEntry* FindWeaponEntry(int id) {
    if (id < 1 || id > static_cast<int>(std::size(kTable))) return nullptr;
    return &kTable[id - 1];
}

WeaponFamilyBuilder WeaponBuilder(const WeaponEntry& entry) {
    return entry.build ? entry.build : &BuildBow;
}

void CheckWeaponTable() {
    std::vector<std::string> problems = WeaponTableProblems(kRows);
    for (const std::string& p : problems) engine::log::Error(p);
    VL_ASSERT(problems.empty() && "the weapon table is broken");
}

}  // namespace content
