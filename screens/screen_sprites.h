#pragma once
// The vector sprites of the menu, the item panel, the story map and the loading overlays ("screens" sheet),
// registered once per run, and the menus' stick-figure skins "Char/<id>", which wear the duel's looks.

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class Sprite;
}

namespace screens {

// Registers the sheet on first use and returns the sprite (null for an unknown name). Names: "panel" (a
// rounded card), "pill" (a rounded button), "circle", "ring", "frame" (a square outline), "star_on",
// "star_off", "coin", "gem", "lock", "hand" (the level pointer, an arrow pointing down), "check", "play",
// "video", "music_on", "music_off", "boss_frame".
const engine::Sprite* ScreenSprite(const std::string& name);

// The skin name of a character's menu figure.
std::string FigureSkinName(const std::string& characterId);
// Makes sure every id has a skin "Char/<id>" in the colours of its duel look (a default look for ids that
// have none); ids registered before are skipped.
void EnsureCharacterSkins(const std::vector<std::string>& characterIds);

// Makes sure every id has a portrait in the "characters" atlas (the duel look's head on a round badge) and a
// greyed "<id>_disable" twin, as the story map's boss levels show them.
void EnsureCharacterPortraits(const std::vector<std::string>& characterIds);

}  // namespace screens
