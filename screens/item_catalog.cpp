/*
 * Loads the item panel's offers and resolves the one that a card shows. LoadItemCatalog gives a
 * catalogue in every case, empty on failure, and the lookups fall back to its default cards. They
 * return corrected copies, so the catalogue keeps the values as read.
 */
#include "screens/item_catalog.h"

#include "engine/core/log.h"
#include "engine/store/files.h"

ItemCatalog LoadItemCatalog(const std::string& relPath) {
    ItemCatalog out;
    const auto text = engine::ReadAsset(relPath);
    if (!text) {
        engine::log::Warn("item panel: no " + relPath + "; every card takes the default offers");
        return out;
    }
    std::string error;
    if (!engine::ParseRecord(*text, out, &error)) {
        engine::log::Warn("item panel: " + relPath + " is damaged (" + error +
                          "); every card takes the default offers");
        // Parsing may have filled part of out before it failed, so a fresh catalogue is returned
        // instead.
        return ItemCatalog{};
    }
    return out;
}

namespace {
// Prices read from a file never go below zero; a video price below one would make the card unreachable.
ItemOffer Sane(ItemOffer o) {
    if (o.priceCoin < 0) o.priceCoin = 0;
    if (o.priceGem < 0) o.priceGem = 0;
    if (o.priceVideo < 1) o.priceVideo = 1;
    return o;
}

// Changes ASCII letters and underscores; other bytes, such as those of UTF-8 letters, pass
// through.
std::string Upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c == '_') c = ' ';
    }
    return s;
}
}  // namespace

// The first entry with a matching id wins. An entry without a name gets one from its id:
// "char_red_fox" becomes "RED FOX".
ItemOffer CharacterOffer(const ItemCatalog& catalog, const std::string& characterId) {
    for (const ItemOffer& o : catalog.characters)
        if (o.id == characterId) {
            ItemOffer c = o;
            if (c.name.empty())
                c.name = Upper(characterId.rfind("char_", 0) == 0 ? characterId.substr(5) : characterId);
            return Sane(c);
        }
    ItemOffer c = catalog.characterDefault;
    c.id = characterId;
    c.name = Upper(characterId.rfind("char_", 0) == 0 ? characterId.substr(5) : characterId);
    return Sane(c);
}

ItemOffer WeaponOffer(const ItemCatalog& catalog, int32_t index) {
    // The sign is tested before the cast, since -1 would turn into a huge size_t.
    if (index >= 0 && static_cast<size_t>(index) < catalog.weapons.size())
        return Sane(catalog.weapons[static_cast<size_t>(index)]);
    return Sane(catalog.weaponDefault);
}

std::string WeaponDisplayName(const std::string& weaponId) {
    return Upper(weaponId.rfind("weapon_", 0) == 0 ? weaponId.substr(7) : weaponId);
}
