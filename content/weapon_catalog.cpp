// The duel's weapon catalogue over the weapon table: which ids exist, and the template and second object
// each side's activation uses. The templates are registered under the same names by WeaponPrefabs().

#include "duel/weapon_catalog.h"

#include "arsenal/weapon_table.h"
#include "content/registry.h"

namespace {

static_assert(kWeaponIdCount == duel::kWeaponIdCount, "the table and the duel count the same weapon ids");
static_assert(kComputerWeaponIdCount == duel::kComputerWeaponIdCount,
              "the table and the duel give the computer the same ids");

class TableCatalog final : public duel::WeaponCatalog {
public:
    bool Has(int id) const override { return FindWeaponRow(id) != nullptr; }
    duel::WeaponSideNames Names(int id, bool right) const override {
        const WeaponRow* row = FindWeaponRow(id);
        if (!row) return {};
        WeaponObjectNames names = WeaponNames(*row, right);
        return {"weapon " + names.main, names.second};
    }
};

}  // namespace

void InstallWeaponCatalog() {
    static const TableCatalog catalog;
    duel::SetWeaponCatalog(&catalog);
}
