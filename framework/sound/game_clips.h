#pragma once
// The game's sounds, synthesized rather than loaded: no sound file ships. Each clip is made on its first
// request and kept for the rest of the run, so start-up pays only for the sounds its first scene asks for.
// All are mono at the synthesiser's rate; the same name always gives the same samples.
//
// Interface: "click", "back", "click_weapon", "click_character", "coin". The slot machine: "slot_spin", "win"
// (jackpot), "lose" (no jackpot). Music loops (seamless when looped): "music_menu", "music_gameplay",
// "music_slot".

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

class GameClips {
public:
    // The clip of that name; null, with a warning logged once per name, for a name not in the list above.
    static engine::AudioClipRef Get(const std::string& name);
    static const std::vector<std::string>& Names();
};
