#pragma once
// The rows of the weapon table for the callers below content/ that still read them directly. The table is
// content's (content/weapon_table.cpp defines these over it); the duel reads duel::WeaponCatalog instead,
// and this header goes once nothing below content/ includes it.

#include <span>

#include "arsenal/weapon_row.h"
#include "duel/weapon_catalog.h"

// The whole table's rows, ordered by id (index = id - 1).
std::span<const WeaponRow> WeaponTable();
inline constexpr int kWeaponIdCount = duel::kWeaponIdCount;
inline constexpr int kComputerWeaponIdCount = duel::kComputerWeaponIdCount;

// The row of an id, or null for an id outside the table.
const WeaponRow* FindWeaponRow(int id);
