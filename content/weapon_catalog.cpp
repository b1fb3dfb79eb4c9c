// The duel's view of the weapon table: for each id and side, the template the weapon activation instantiates
// on the fighter and the second object it switches on.

#include "duel/weapon_catalog.h"

#include "content/registry.h"
#include "content/weapon_table.h"

namespace content {

namespace {

class TableCatalog final : public duel::WeaponCatalog {
public:
    bool Has(int id) const override { return FindWeaponEntry(id) != nullptr; }
    duel::WeaponSideNames Names(int id, bool right) const override {
        const WeaponEntry* e = FindWeaponEntry(id);
        if (!e) return {};
        WeaponObjectNames names = WeaponNames(e->row, right);
        return {"weapon " + names.main, names.second};
    }
};

}  // namespace

const duel::WeaponCatalog& GameWeaponCatalog() {
    static const TableCatalog catalog;
    return catalog;
}

}  // namespace content

void InstallWeaponCatalog() {
    duel::SetWeaponCatalog(&content::GameWeaponCatalog());
}
