#pragma once
// The game's sounds, synthesized rather than loaded: no sound file ships. Each clip is made on its first
// request (a few milliseconds for a music loop) and kept for the rest of the run, so start-up pays only for
// the sounds its first scene asks for. All are 22050 Hz mono; the same name always gives the same samples.
//
// Interface: "click", "back", "click_weapon", "click_character", "coin".
// Duel: "hit", "hit_heavy", "clash", "whoosh", "shot", "laser", "explosion", "jump", "shield", "zap",
// "teleport". Results and the slot machine: "win", "lose", "slot_spin". Music loops (seamless when looped):
// "music_menu", "music_gameplay", "music_slot".

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

class Clips {
public:
    // The clip of that name; null, with a warning logged once per name, for a name not in the list above.
    static AudioClipRef Get(const std::string& name);
    static const std::vector<std::string>& Names();
    static constexpr int kFrequency = 22050;  // samples per second
};

}  // namespace engine
