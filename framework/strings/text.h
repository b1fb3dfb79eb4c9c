#pragma once
// Short look-ups for the code that builds and fills screens: `T("menu_play")` is the player's-language text
// of a key, `T("start_round", 3)` fills its placeholders. A key the tables lack reads as "[key]" and is
// logged once, so a forgotten entry shows on screen rather than an empty label. Code that runs before any
// scene carried the tables (a screen built on its own) loads them in the player's language on first use.

#include <string>

#include "framework/strings/resource_manager.h"

namespace strings {

inline void EnsureTables() {
    if (!ResourceManager::stringResources) ResourceManager::LoadTables();
}

inline std::string T(const std::string& key) {
    EnsureTables();
    return ResourceManager::GetString(key);
}

template <class A, class... More>
std::string T(const std::string& key, const A& first, const More&... more) {
    EnsureTables();
    return ResourceManager::GetString(key, first, more...);
}

}  // namespace strings
