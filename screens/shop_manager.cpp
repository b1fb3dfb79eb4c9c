/*
 * Its one method writes a log line and changes nothing.
 */
#include "screens/shop_manager.h"

#include "engine/core/log.h"

void ShopManager::CheckFreePack() {
    engine::log::Info("shop: the free-weapon offer is not built yet");
}
