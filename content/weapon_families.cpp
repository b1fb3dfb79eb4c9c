// Which family builds each weapon id. An id without a row here is still built as the stand-in bow; a family
// that lands adds its rows (and the ids leave the stand-in list of the weapon table).

#include <utility>

#include "content/weapon_parts.h"

namespace content {

namespace {

struct FamilyRow {
    int id;
    WeaponFamilyBuilder build;
};

// clang-format off
constexpr FamilyRow kFamilies[] = {
    // gauge melee weapons
    {1, &BuildSword},
    {2, &BuildHammer},
    {34, &BuildFireBlade},
    {38, &BuildChainSaw},
    // guns with a magazine
    {4, &BuildGun},
    {31, &BuildGun},
    {42, &BuildGunTeemo},
    {44, &BuildGunLeblanc},
    // knife, katana and saw
    {12, &BuildKnife},
    {14, &BuildKatana},
    {18, &BuildSaw},
    {35, &BuildSaw},
    {45, &BuildKatana},
    // shield, staff, buster sword and lance
    {20, &BuildLance},
    {22, &BuildBouclier},
    {36, &BuildGayNhuY},
    {37, &BuildBusterSword},
    {41, &BuildLance},
    // light saber and scythe
    {17, &BuildFaux},
    {25, &BuildLightsab},
    {43, &BuildFaux},
};
// clang-format on

}  // namespace

WeaponFamilyBuilder WeaponBuilderFor(int id) {
    for (const FamilyRow& f : kFamilies)
        if (f.id == id) return f.build;
    return nullptr;
}

}  // namespace content
