#pragma once
// The synthesiser: sounds made from numbers rather than loaded from files. A tone is a waveform sliding in
// pitch, mixed with low-passed noise, under an envelope that rises fast, decays, and may fade out at its end.
// One tone is a sound effect on its own (SynthesizeClip); a ToneMix lays any number of tones at chosen times
// into one clip, for chords, melodies and seamless loops. The same tones always give the same samples: the
// noise has its own seed and never draws from the shared random source, whose sequence a replay depends on.
//
//     const engine::AudioClipRef ping = engine::SynthesizeClip("ping", {.hz = 1900, .seconds = 0.1f});

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

constexpr int kSynthFrequency = 22050;  // samples per second of every synthesised clip

enum class Wave : uint8_t { Sine, Triangle, Square, Saw };

struct ToneSpec {
    float hz = 440;        // pitch at the start
    float seconds = 0.1f;  // length
    float noise = 0;       // 0 pure tone .. 1 pure noise
    float sweepHz = 0;     // added to the pitch by the end, linearly (negative falls)
    float attack = 200;    // the envelope reaches full in 1 / attack seconds
    float decay = 6;       // the envelope falls as exp(-decay * t / seconds)
    float smoothing = 1;   // noise low-pass: 1 white, smaller values duller (see NoiseSmoothingFor)
    float gain = 11000;    // peak sample value; in a ToneMix, the tone's weight before the mix's scaling
    uint32_t seed = 0x9e3779b9u;  // the noise's seed: tones of the same spec are identical
    Wave wave = Wave::Sine;       // the tone's waveform (the square wave peaks at 0.7 of the others)
    float smoothingEnd = 0;       // > 0: the low-pass slides there by the end, by a constant ratio per sample
    float vibrato = 0;            // pitch wobble at 6 Hz, as a fraction of the pitch
    float release = 0;            // seconds of linear fade at the end, so a note cut short does not click
};

// The noise smoothing whose one-pole low-pass has its corner near `cornerHz` (1, white, for 0 or above about
// 3.5 kHz).
float NoiseSmoothingFor(float cornerHz);

// A mono clip of one tone at kSynthFrequency.
AudioClipRef SynthesizeClip(std::string name, const ToneSpec& spec);

// Many tones mixed into one buffer. A looping mix wraps the tails of its last tones round to its start, so
// the seam of the loop is inaudible.
class ToneMix {
public:
    ToneMix(double seconds, bool loop);
    void Add(const ToneSpec& tone, double startSeconds);
    // The mix scaled so that its loudest sample is `peak` (0..1) of full scale: every sound of a family
    // then sits at one level whatever its tones' gains.
    std::vector<int16_t> Finish(float peak) const;

private:
    std::vector<float> samples_;
    bool loop_;
};

}  // namespace engine
