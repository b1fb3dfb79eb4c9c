#pragma once
// The menus' stick-figure skins "Char/<id>", which wear the duel's looks, and the characters' portraits.
// The "screens" sprite sheet itself sits in the framework, with the loading overlays that use it too.

#include <string>
#include <vector>

#include "framework/screen_sprites.h"

namespace screens {

using ::FigureSkinName;
using ::ScreenSprite;

// Makes sure every id has a skin "Char/<id>" in the colours of its duel look (a default look for ids that
// have none); ids registered before are skipped.
void EnsureCharacterSkins(const std::vector<std::string>& characterIds);

// Makes sure every id has a portrait in the "characters" atlas (the duel look's head on a round badge) and a
// greyed "<id>_disable" twin, as the story map's boss levels show them.
void EnsureCharacterPortraits(const std::vector<std::string>& characterIds);

}  // namespace screens
