#pragma once
// The one weapon table: every duel weapon id, 1 to 45, with everything the game knows of it in one row: the
// objects each side switches on, its behaviour (the arsenal class's factory), its template builder, its
// family (and so its tunables file) and its variant. Rows are listed by id with no gap; the build checks
// that (and that a class of its own comes with a template of its own), and CheckWeaponTable() checks the
// names at start-up.

#include <span>
#include <string>
#include <vector>

#include "arsenal/tunables_file.h"
#include "arsenal/weapon_row.h"
#include "content/weapon_parts.h"

namespace duel {
class WeaponCatalog;
}

namespace content {

// A family of weapons: the arsenal file pair of its classes, its templates' file, its tunables file.
struct WeaponFamily {
    constexpr WeaponFamily(const char* familyName, const TunablesFileInfo& file)
        : name(familyName), tuning(&file) {}
    const char* name;                // "guns with a magazine"
    const TunablesFileInfo* tuning;  // its tunables file under assets/ (the family's descriptor), never null
};

struct WeaponEntry {
    WeaponRow row;  // what the behaviour classes see (id, objects, class, variant, pools, factory)
    WeaponFamilyBuilder build;   // the template; null with a null factory: the stand-in bow's template
    const WeaponFamily* family;  // never null
};

// The whole table, ordered by id (index = id - 1).
std::span<const WeaponEntry> WeaponEntries();
// The entry of an id, or null for an id outside the table.
const WeaponEntry* FindWeaponEntry(int id);
// The template builder actually used for an entry: its own, or the stand-in bow's.
WeaponFamilyBuilder WeaponBuilder(const WeaponEntry& entry);

// Start-up check of the table: logs every problem and asserts there is none.
void CheckWeaponTable();

// The table as the duel's weapon activation sees it: the template and second object of each id and side.
const duel::WeaponCatalog& GameWeaponCatalog();

}  // namespace content
