#pragma once
// Short look-ups for the code that builds and fills screens: `T("menu_play")` is the player's-language text
// of a key, `T("start_round", 3)` fills its placeholders. A key the tables lack reads as "[key]" and is
// logged once, so a forgotten entry shows on screen rather than an empty label.

#include <string>

#include "framework/strings/resource_manager.h"

namespace strings {

inline std::string T(const std::string& key) {
    return ResourceManager::GetString(key);
}

template <class A, class... More>
std::string T(const std::string& key, const A& first, const More&... more) {
    return ResourceManager::GetString(key, first, more...);
}

}  // namespace strings
