#pragma once
// The weapon ids a duel can activate, as the weapon activation sees them. The layer that owns the weapon
// table installs its catalogue before a duel scene loads; without one, no id is known.

#include <string>

namespace duel {

constexpr int kWeaponIdCount = 45;          // duel weapon ids run 1..kWeaponIdCount (0 asks for a random one)
constexpr int kComputerWeaponIdCount = 40;  // the computer opponent draws among ids 1..kComputerWeaponIdCount

struct WeaponSideNames {
    std::string templateName;  // the prefab instantiated on the fighter ("weapon <object>1")
    std::string second;        // the name of a two-object weapon's second object, else empty
};

class WeaponCatalog {
public:
    virtual ~WeaponCatalog() = default;
    virtual bool Has(int id) const = 0;
    // Empty names for an id the catalogue does not know.
    virtual WeaponSideNames Names(int id, bool right) const = 0;
};

void SetWeaponCatalog(const WeaponCatalog* catalog);
const WeaponCatalog* GetWeaponCatalog();

}  // namespace duel
