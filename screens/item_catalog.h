#pragma once
// The item panel's data: for every character and weapon card, which offers a locked card shows and its
// prices, read from assets/item_panel.json. Cards follow the manager's id lists: character card i is
// listIdCharacter[i], weapon card i is weapon index i. An entry the file lacks gets the file's default card.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/store/json.h"

struct ItemOffer {
    std::string id;           // characters: the character id; weapons: unused
    std::string name;         // characters: the shown name; weapons: empty (the name comes from the id list)
    std::string idAnimation;  // weapons: the menu fighter's animation while holding it
    bool haveUnlockCoin = false;
    bool haveUnlockGem = false;
    bool haveUnlockVideo = false;
    bool haveTryVideo = false;
    bool haveShowShop = false;
    int32_t priceCoin = 0;
    int32_t priceGem = 0;
    int32_t priceVideo = 0;  // rewarded videos needed to unlock
};
VL_JSON_FIELDS(ItemOffer, id, name, idAnimation, haveUnlockCoin, haveUnlockGem, haveUnlockVideo, haveTryVideo,
               haveShowShop, priceCoin, priceGem, priceVideo)

struct ItemCatalog {
    ItemOffer characterDefault;
    ItemOffer weaponDefault;
    std::vector<ItemOffer> characters;  // matched to the id list by `id`
    std::vector<ItemOffer> weapons;     // by position = weapon index
};
VL_JSON_FIELDS(ItemCatalog, characterDefault, weaponDefault, characters, weapons)

// Reads assets/<relPath>; a missing or damaged file is logged and gives an empty catalogue (every card then
// takes the built-in default: locked cards offer nothing but the shop).
ItemCatalog LoadItemCatalog(const std::string& relPath = "item_panel.json");
// The card of `characterId` (the default card, with that id and an upper-case name, when the file has none).
ItemOffer CharacterOffer(const ItemCatalog& catalog, const std::string& characterId);
ItemOffer WeaponOffer(const ItemCatalog& catalog, int32_t index);
// "weapon_light_saber" -> "LIGHT SABER": the name a weapon card shows.
std::string WeaponDisplayName(const std::string& weaponId);
