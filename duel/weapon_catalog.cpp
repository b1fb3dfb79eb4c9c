#include "duel/weapon_catalog.h"

namespace duel {

namespace {
const WeaponCatalog* installed = nullptr;
}  // namespace

void SetWeaponCatalog(const WeaponCatalog* catalog) {
    installed = catalog;
}

const WeaponCatalog* GetWeaponCatalog() {
    return installed;
}

}  // namespace duel
