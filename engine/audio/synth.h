#pragma once
// Short synthesised clips for sound effects: a tone sliding in pitch, mixed with noise, under an envelope
// that rises fast and decays. Content uses them where a recorded sound would be.
//
//     const engine::AudioClipRef clash = engine::SynthesizeClip("clash", {.hz = 1900, .seconds = 0.1f, .noise
//     = 0.5f});

#include <cstdint>
#include <string>

#include "engine/audio/audio_clip.h"

namespace engine {

struct ToneSpec {
    float hz = 440;               // pitch at the start
    float seconds = 0.1f;         // length
    float noise = 0;              // 0 pure tone .. 1 pure noise
    float sweepHz = 0;            // added to the pitch by the end (negative falls)
    float attack = 200;           // the envelope reaches full in 1 / attack seconds
    float decay = 6;              // the envelope falls as exp(-decay * t / seconds)
    float smoothing = 1;          // noise low-pass: 1 white, smaller values duller
    float gain = 11000;           // peak sample value
    uint32_t seed = 0x9e3779b9u;  // the noise's seed: clips of the same spec are identical
};

// A mono clip at 22050 Hz.
AudioClipRef SynthesizeClip(std::string name, const ToneSpec& spec);

}  // namespace engine
