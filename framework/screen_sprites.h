#pragma once
// The vector sprites of the menus, the item panel, the story map and the loading overlays ("screens"
// sheet), registered once per run, and the names of the menus' stick-figure skins "Char/<id>".

#include <string>
#include <vector>

namespace engine {
class Sprite;
}

// Registers the sheet on first use and returns the sprite (null for an unknown name). Names: "panel" (a
// rounded card), "pill" (a rounded button), "circle", "ring", "frame" (a square outline), "star_on",
// "star_off", "coin", "gem", "lock", "hand" (the level pointer, an arrow pointing down), "check", "play",
// "video", "music_on", "music_off", "boss_frame".
const engine::Sprite* ScreenSprite(const std::string& name);

// The skin name of a character's menu figure.
std::string FigureSkinName(const std::string& characterId);

// Makes sure every id has its figure skin. The skins wear the duel's looks of the characters, which this
// layer does not know: the layer that does installs its preparation at start-up (content does). Until
// then nothing is prepared, and a figure draws whatever skin of that name exists.
using FigureSkinPreparer = void (*)(const std::vector<std::string>& characterIds);
void InstallFigureSkinPreparer(FigureSkinPreparer preparer);
void PrepareFigureSkins(const std::vector<std::string>& characterIds);
