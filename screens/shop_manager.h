#pragma once
// ShopManager: the shop popup's free-weapon offer. The offer itself (a weapon unlocked by rewarded videos,
// its counter and card) is not built yet: CheckFreePack keeps its place in the shop's opening and only logs,
// and the shop opens without an offer.

#include "framework/singleton.h"

class ShopManager final : public Singleton<ShopManager> {
public:
    static constexpr const char* kTypeName = "ShopManager";

    // Refreshes the free-weapon offer when the shop opens.
    void CheckFreePack();
};
