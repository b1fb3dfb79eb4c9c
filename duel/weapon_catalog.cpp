/*
 * Keeps one non-owning pointer to the installed weapon catalogue, null until one is set.
 */
#include "duel/weapon_catalog.h"

namespace duel {

namespace {

const WeaponCatalog* g_catalog = nullptr;

}  // namespace

void SetWeaponCatalog(const WeaponCatalog* catalog) {
    g_catalog = catalog;
}

const WeaponCatalog* GetWeaponCatalog() {
    return g_catalog;
}

}  // namespace duel
