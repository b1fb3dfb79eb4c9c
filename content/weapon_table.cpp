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
#include "arsenal/weapon_table.h"
#include "arsenal/weapon_tuning.h"
#include "duel/weapon_catalog.h"
#include "engine/core/log.h"

namespace content {

namespace {

using enum WeaponObjects;
using V = WeaponVariant;

constexpr WeaponFamily kBow{"the bow and its stand-ins", &kWeaponTuningFile};
constexpr WeaponFamily kGaugeMelee{"gauge melee weapons", &kGaugeMeleeTuningFile};
constexpr WeaponFamily kGuns{"guns with a magazine", &kGunTuningFile};
constexpr WeaponFamily kBlades{"knife, katanas and saws", &kBladeTuningFile};
constexpr WeaponFamily kHeavy{"shield, staff, buster sword and lance", &kHeavyTuningFile};
constexpr WeaponFamily kScytheSaber{"scythes and light saber", &kScytheSaberTuningFile};

// Ids 11, 35, 41 and 45 have no class of their own; each is served by a class of the roster set up on its
// objects: the shoes "Chaussure" fight as a pair of boots, the wheel "BanhxePHL" as the two-part saw, Jayce's
// "LanceJayce" as the lance and the heavenly sword "ThienDinhKiem" as the katana.
// clang-format off
constexpr WeaponEntry kTable[] = {
    // {id, object, class, objects, main object doubled, variant, left pool, right pool, factory}, template, family
    {{1, "Sword", "Sword", Single, false, V::None, nullptr, nullptr, &MakeSword}, &BuildSword, &kGaugeMelee},
    {{2, "Marteau", "Hammer", Pair, true, V::None, nullptr, nullptr, &MakeHammer}, &BuildHammer, &kGaugeMelee},
    {{3, "Grappin", "grappin", Pair, false, V::None, nullptr, nullptr, nullptr}, nullptr, &kBow},
    {{4, "Shoot", "Gun", Single, false, V::None, nullptr, nullptr, &MakeGun}, &BuildGun, &kGuns},
    {{5, "Baguette", "Baguette", Pair, true, V::None, nullptr, nullptr, nullptr}, nullptr, &kBow},
    {{6, "Yoyo", "Yoyo", Single, false, V::None, nullptr, nullptr, nullptr}, nullptr, &kBow},
    {{7, "Arc", "Arc", Single, false, V::None, "FlecheBLeu", "FlecheRouge", &MakeArc}, &BuildBow, &kBow},
    {{8, "Boot", "Boot", Pair, false, V::None, nullptr, nullptr, nullptr}, nullptr, &kBow},
    {{9, "Punch", "Gauntlet", Pair, false, V::None, nullptr, nullptr, nullptr}, nullptr, &kBow},
    {{10, "IceCream", "IceCream", Single, false, V::None, nullptr, nullptr, nullptr}, nullptr, &kBow},
    {{11, "Chaussure", "Boot", Pair, false, V::None, nullptr, nullptr, nullptr}, nullptr, &kBow},
    {{12, "Knife", "Knife", Single, false, V::None, nullptr, nullptr, &MakeKnife}, &BuildKnife, &kBlades},
    {{13, "Guitare", "Guitarre", Single, false, V::None, nullptr, nullptr, nullptr}, nullptr, &kBow},
    {{14, "Katana", "katana", Single, false, V::None, nullptr, nullptr, &MakeKatana}, &BuildKatana, &kBlades},
    {{15, "Bomb", "bomb", Single, false, V::None, "BombBleu", "BombRouge", nullptr}, nullptr, &kBow},
    {{16, "PortalGun", "PortalGun", Single, false, V::None, "PortalBleu", "PortalRouge", nullptr}, nullptr, &kBow},
    {{17, "Faux", "Faux", Single, false, V::None, nullptr, nullptr, &MakeFaux}, &BuildFaux, &kScytheSaber},
    {{18, "Scie", "SCi", Pair, false, V::None, nullptr, nullptr, &MakeSaw}, &BuildSaw, &kBlades},
    {{19, "Hache", "Hache", Single, false, V::None, nullptr, nullptr, nullptr}, nullptr, &kBow},
    {{20, "Lance", "Lance", Single, false, V::None, nullptr, nullptr, &MakeLance}, &BuildLance, &kHeavy},
    {{21, "Sniper", "Sniper", Single, false, V::None, nullptr, nullptr, nullptr}, nullptr, &kBow},
    {{22, "Bouclier", "Bouclier", Single, false, V::None, nullptr, nullptr, &MakeBouclier}, &BuildBouclier, &kHeavy},
    {{23, "Gauntlet", "InfinityGauntlet", Single, false, V::None, nullptr, nullptr, nullptr}, nullptr, &kBow},
    {{24, "Spear", "Lancier", Pair, true, V::None, nullptr, nullptr, nullptr}, nullptr, &kBow},
    {{25, "Lightsaber", "lightsab", Pair, false, V::None, "LightSaberBleu", "LightSaberRouge", &MakeLightsab}, &BuildLightsab, &kScytheSaber},
    {{26, "Bazouka", "Bazouka", Single, false, V::None, nullptr, nullptr, nullptr}, nullptr, &kBow},
    {{27, "Pioche", "Pioche", Pair, true, V::None, "PiocheBleu", "PiocheRouge", nullptr}, nullptr, &kBow},
    {{28, "Shuriken", "Shuriken", Single, false, V::None, nullptr, nullptr, nullptr}, nullptr, &kBow},
    {{29, "IronHand", "IronHand", Single, false, V::None, nullptr, nullptr, nullptr}, nullptr, &kBow},
    {{30, "Pinceau", "Pinceau", Pair, true, V::None, "EncreBleu", "EncreRouge", nullptr}, nullptr, &kBow},
    {{31, "ArmBlade", "Gun", Single, false, V::ArmBlade, nullptr, nullptr, &MakeGun}, &BuildGun, &kGuns},
    {{32, "Megaman", "Megaman", Single, false, V::None, nullptr, nullptr, nullptr}, nullptr, &kBow},
    {{33, "EnergyBlade", "EnergyBlade", Single, false, V::None, nullptr, nullptr, nullptr}, nullptr, &kBow},
    {{34, "FireBlade", "FireBlade", Array, false, V::None, nullptr, nullptr, &MakeFireBlade}, &BuildFireBlade, &kGaugeMelee},
    {{35, "BanhxePHL", "SCi", Pair, false, V::Wheel, nullptr, nullptr, &MakeSaw}, &BuildSaw, &kBlades},
    {{36, "GayNhuY", "GayNhuY", Single, false, V::None, nullptr, nullptr, &MakeGayNhuY}, &BuildGayNhuY, &kHeavy},
    {{37, "BusterSword", "BusterSword", Single, false, V::None, nullptr, nullptr, &MakeBusterSword}, &BuildBusterSword, &kHeavy},
    {{38, "ChainSaw", "ChainSaw", Single, false, V::None, nullptr, nullptr, &MakeChainSaw}, &BuildChainSaw, &kGaugeMelee},
    {{39, "Unicorn", "Unicorn", Single, false, V::None, nullptr, nullptr, nullptr}, nullptr, &kBow},
    {{40, "Xien", "Boomerang", Pair, false, V::Xien, nullptr, nullptr, nullptr}, nullptr, &kBow},
    {{41, "LanceJayce", "Lance", Single, false, V::None, nullptr, nullptr, &MakeLance}, &BuildLance, &kHeavy},
    {{42, "GunTeemo", "GunTeemo", Single, false, V::None, nullptr, nullptr, &MakeGunTeemo}, &BuildGunTeemo, &kGuns},
    {{43, "QuyKiemAAtrox", "Faux", Single, false, V::QuyKiem, nullptr, nullptr, &MakeFaux}, &BuildFaux, &kScytheSaber},
    {{44, "GunLeblanc", "GunLeblanc", Single, false, V::None, nullptr, nullptr, &MakeGunLeblanc}, &BuildGunLeblanc, &kGuns},
    {{45, "ThienDinhKiem", "katana", Single, false, V::HeavenlySword, nullptr, nullptr, &MakeKatana}, &BuildKatana, &kBlades},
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

// A class of its own needs a template of its own, and the reverse: else the class would be set on a
// stand-in bow's objects, or a family's objects would carry the bow.
constexpr bool ClassesHaveTemplates() {
    for (const WeaponEntry& e : kTable)
        if ((e.row.make == nullptr) != (e.build == nullptr)) return false;
    return true;
}
static_assert(ClassesHaveTemplates(),
              "a weapon row has a class without a template, or a template without one");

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

constexpr bool EveryRowHasAFamily() {
    for (const WeaponEntry& e : kTable)
        if (!e.family || !e.family->tuning) return false;
    return true;
}
static_assert(EveryRowHasAFamily(), "a weapon row has no family");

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

// The rows for the callers below content/ that still read them directly (arsenal/weapon_table.h).
std::span<const WeaponRow> WeaponTable() {
    return content::kRows;
}

const WeaponRow* FindWeaponRow(int id) {
    if (id < 1 || id > static_cast<int>(content::kRows.size())) return nullptr;
    return &content::kRows[static_cast<std::size_t>(id - 1)];
}
