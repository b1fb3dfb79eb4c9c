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
    {0, nullptr},  // no weapon has id 0: keeps the table from being empty
    // gauge melee weapons
    // guns with a magazine
    // knife, katana and saw
    // shield, staff, buster sword and lance
    // light saber and scythe
};
// clang-format on

}  // namespace

WeaponFamilyBuilder WeaponBuilderFor(int id) {
    for (const FamilyRow& f : kFamilies)
        if (f.id == id) return f.build;
    return nullptr;
}

}  // namespace content
