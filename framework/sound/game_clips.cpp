#include "framework/sound/game_clips.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "engine/audio/synth.h"
#include "engine/core/log.h"

namespace {

using engine::ToneMix;
using engine::ToneSpec;
using engine::Wave;

constexpr double kEdgeFade = 0.004;  // seconds of linear fade at a note's end, so no note ends in a click
constexpr float kEffectPeak = 0.8f;
constexpr float kMusicPeak = 0.5f;  // music sits under the effects

double Note(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// A note placed in a mix: start and length in seconds, `decay` the time constant in seconds of its fall,
// a 2 ms rise. Recipes tweak the fields they need on the returned tone.
struct Placed {
    ToneSpec tone;
    double start;
};

Placed Make(double start, double length, double freq, Wave wave, float gain, double decay) {
    ToneSpec t;
    t.hz = static_cast<float>(freq);
    t.seconds = static_cast<float>(length);
    t.wave = wave;
    t.gain = gain;
    t.decay = static_cast<float>(length / decay);
    t.attack = 1 / 0.002f;
    t.release = static_cast<float>(kEdgeFade);
    return {t, start};
}

Placed Sweep(double start, double length, double from, double to, Wave wave, float gain, double decay) {
    Placed p = Make(start, length, from, wave, gain, decay);
    p.tone.sweepHz = static_cast<float>(to - from);
    return p;
}

// Noise with a low-pass corner at `cutoff` Hz (0 unfiltered), sliding to `cutoffEnd` when that is set.
Placed Burst(double start, double length, float gain, double decay, double cutoff, double cutoffEnd = 0) {
    Placed p = Make(start, length, 0, Wave::Sine, gain, decay);
    p.tone.noise = 1;
    p.tone.smoothing = engine::NoiseSmoothingFor(static_cast<float>(cutoff));
    if (cutoffEnd > 0) p.tone.smoothingEnd = engine::NoiseSmoothingFor(static_cast<float>(cutoffEnd));
    return p;
}

void SetAttack(Placed& p, double seconds) {
    p.tone.attack = static_cast<float>(1 / seconds);
}

void Add(ToneMix& mix, const Placed& p) {
    mix.Add(p.tone, p.start);
}

// ----- interface sounds

std::vector<int16_t> Click() {
    ToneMix s(0.06, false);
    Add(s, Sweep(0, 0.05, 1500, 900, Wave::Sine, 0.7f, 0.012));
    Add(s, Burst(0, 0.012, 0.3f, 0.003, 6000));
    return s.Finish(kEffectPeak);
}

std::vector<int16_t> Back() {
    ToneMix s(0.14, false);
    Add(s, Make(0, 0.06, 880, Wave::Triangle, 0.6f, 0.02));
    Add(s, Make(0.05, 0.08, 587, Wave::Triangle, 0.6f, 0.025));
    return s.Finish(kEffectPeak);
}

std::vector<int16_t> ClickWeapon() {
    ToneMix s(0.13, false);
    Add(s, Make(0, 0.12, 620, Wave::Square, 0.3f, 0.03));
    Add(s, Make(0, 0.12, 1705, Wave::Sine, 0.35f, 0.02));
    Add(s, Burst(0, 0.015, 0.35f, 0.004, 7000));
    return s.Finish(kEffectPeak);
}

std::vector<int16_t> ClickCharacter() {
    ToneMix s(0.15, false);
    Placed body = Sweep(0, 0.14, 420, 980, Wave::Sine, 0.6f, 0.05);
    SetAttack(body, 0.003);
    Add(s, body);
    Add(s, Sweep(0, 0.14, 840, 1960, Wave::Sine, 0.15f, 0.04));
    return s.Finish(kEffectPeak);
}

std::vector<int16_t> Coin() {
    ToneMix s(0.45, false);
    Add(s, Make(0, 0.08, Note(83), Wave::Square, 0.35f, 0.2));      // B5
    Add(s, Make(0.07, 0.37, Note(88), Wave::Square, 0.35f, 0.12));  // E6
    return s.Finish(kEffectPeak);
}

// ----- results and the slot machine

std::vector<int16_t> Win() {
    ToneMix s(1.45, false);
    const std::array<int, 4> arpeggio{72, 76, 79, 84};  // C5 E5 G5 C6
    for (size_t i = 0; i < arpeggio.size(); ++i) {
        Add(s, Make(0.12 * i, 0.5, Note(arpeggio[i]), Wave::Triangle, 0.4f, 0.2));
        Add(s, Make(0.12 * i, 0.5, Note(arpeggio[i] + 12), Wave::Sine, 0.1f, 0.15));
    }
    for (int n : {72, 76, 79, 84}) Add(s, Make(0.5, 0.94, Note(n), Wave::Triangle, 0.25f, 0.4));
    return s.Finish(kEffectPeak);
}

std::vector<int16_t> Lose() {
    ToneMix s(1.75, false);
    const std::array<int, 4> falling{67, 66, 65, 64};  // G4 F#4 F4 E4
    for (size_t i = 0; i < falling.size(); ++i) {
        const bool last = i + 1 == falling.size();
        Placed t =
            Make(0.25 * i, last ? 0.98 : 0.35, Note(falling[i]), Wave::Triangle, 0.5f, last ? 0.45 : 0.2);
        if (last) t.tone.vibrato = 0.012f;
        Add(s, t);
    }
    return s.Finish(kEffectPeak);
}

std::vector<int16_t> SlotSpin() {
    // Reel ticks, 0.06 s apart, alternating in pitch so the spin sounds like two reels.
    ToneMix s(2.0, false);
    for (int k = 0; k * 0.06 < 1.98; ++k) {
        Add(s, Make(0.06 * k, 0.03, k % 2 ? 1800 : 1500, Wave::Square, 0.25f, 0.008));
        Add(s, Burst(0.06 * k, 0.01, 0.25f, 0.003, 7000));
    }
    return s.Finish(kEffectPeak * 0.8f);
}

// ----- music loops: four chords of two beats each, a whole number of bars, so they loop without a seam

struct Chord {
    int root;  // MIDI note of the bass
    std::array<int, 3> tones;
};

constexpr int kBeatsPerChord = 2;
constexpr int kLoopBeats = 4 * kBeatsPerChord;

std::vector<int16_t> MusicMenu() {
    // 120 beats a minute, C - G - Am - F: a plucked arpeggio in eighths over a soft bass and pad.
    const double beat = 0.5;
    const std::array<Chord, 4> chords{
        {{48, {60, 64, 67}}, {43, {59, 62, 67}}, {45, {57, 60, 64}}, {41, {57, 60, 65}}}};
    const std::array<int, 4> pattern{0, 1, 2, 3};  // root, third, fifth, octave
    ToneMix s(kLoopBeats * beat, true);
    for (size_t c = 0; c < chords.size(); ++c) {
        const Chord& chord = chords[c];
        const double at = kBeatsPerChord * beat * c;
        const std::array<int, 4> notes{chord.tones[0], chord.tones[1], chord.tones[2], chord.tones[0] + 12};
        for (size_t e = 0; e < 2 * kBeatsPerChord; ++e) {
            const int n = notes[static_cast<size_t>(pattern[e % pattern.size()])];
            Add(s, Make(at + e * beat / 2, 0.45, Note(n), Wave::Triangle, 0.35f, 0.22));
            Add(s, Make(at + e * beat / 2, 0.3, Note(n + 12), Wave::Sine, 0.08f, 0.12));
        }
        Add(s, Make(at, 1.1, Note(chord.root), Wave::Sine, 0.5f, 0.6));
        for (int n : chord.tones) {
            Placed pad = Make(at, kBeatsPerChord * beat + 0.3, Note(n), Wave::Sine, 0.06f, 3.0);
            SetAttack(pad, 0.2);
            Add(s, pad);
        }
    }
    return s.Finish(kMusicPeak);
}

void Drums(ToneMix& s, double beat) {
    for (int k = 0; k < kLoopBeats; ++k) {
        const double at = k * beat;
        Add(s, Sweep(at, 0.16, 120, 45, Wave::Sine, 0.7f, 0.06));  // kick on every beat
        if (k % 2 == 1) {                                          // snare on the off beats
            Add(s, Burst(at, 0.14, 0.35f, 0.045, 3000));
            Add(s, Make(at, 0.08, 190, Wave::Triangle, 0.2f, 0.03));
        }
        Add(s, Burst(at + beat / 2, 0.04, 0.12f, 0.012, 9000));  // hat between the beats
    }
}

std::vector<int16_t> MusicGameplay() {
    // 140 beats a minute, Am - F - C - G: pumping eighth bass, a sixteenth arpeggio and a plain beat.
    const double beat = 60.0 / 140.0;
    const std::array<Chord, 4> chords{
        {{45, {69, 72, 76}}, {41, {69, 72, 77}}, {48, {67, 72, 76}}, {43, {67, 71, 74}}}};
    const std::array<int, 8> pattern{0, 1, 2, 1, 0, 2, 1, 2};
    ToneMix s(kLoopBeats * beat, true);
    for (size_t c = 0; c < chords.size(); ++c) {
        const Chord& chord = chords[c];
        const double at = kBeatsPerChord * beat * c;
        for (int e = 0; e < 2 * kBeatsPerChord; ++e)
            Add(s, Make(at + e * beat / 2, 0.2, Note(chord.root - 12 + (e % 2 ? 12 : 0)), Wave::Triangle,
                        0.45f, 0.1));
        for (int q = 0; q < 4 * kBeatsPerChord; ++q) {
            const int n = chord.tones[static_cast<size_t>(pattern[static_cast<size_t>(q % 8)])];
            Add(s, Make(at + q * beat / 4, 0.14, Note(n), Wave::Square, 0.08f, 0.06));
        }
    }
    Drums(s, beat);
    return s.Finish(kMusicPeak);
}

std::vector<int16_t> MusicSlot() {
    // 128 beats a minute, C - F - C - G: bell-like pentatonic runs over a bouncing bass.
    const double beat = 60.0 / 128.0;
    const std::array<Chord, 4> chords{
        {{48, {72, 76, 79}}, {53, {72, 77, 81}}, {48, {72, 76, 79}}, {43, {71, 74, 79}}}};
    const std::array<int, 5> pentatonic{84, 86, 88, 91, 93};  // C D E G A, an octave up
    ToneMix s(kLoopBeats * beat, true);
    for (size_t c = 0; c < chords.size(); ++c) {
        const Chord& chord = chords[c];
        const double at = kBeatsPerChord * beat * c;
        for (int q = 0; q < kBeatsPerChord; ++q)
            Add(s,
                Make(at + q * beat, 0.35, Note(chord.root + (q % 2 ? 7 : 0)), Wave::Triangle, 0.45f, 0.15));
        for (int e = 0; e < 2 * kBeatsPerChord; ++e) {
            // Up the scale on the first beat of each chord, down the chord on the second.
            const int n = e < 2 ? pentatonic[static_cast<size_t>((e + 2 * static_cast<int>(c)) % 5)]
                                : chord.tones[static_cast<size_t>(3 - e) % 3] + 12;
            Add(s, Make(at + e * beat / 2, 0.4, Note(n), Wave::Sine, 0.22f, 0.14));
            Add(s, Make(at + e * beat / 2, 0.2, Note(n) * 2.76, Wave::Sine, 0.05f, 0.05));  // bell overtone
        }
    }
    Drums(s, beat);
    return s.Finish(kMusicPeak);
}

struct Recipe {
    const char* name;
    std::vector<int16_t> (*make)();
};

constexpr std::array<Recipe, 11> kRecipes{{
    {"click", Click},
    {"back", Back},
    {"click_weapon", ClickWeapon},
    {"click_character", ClickCharacter},
    {"coin", Coin},
    {"win", Win},
    {"lose", Lose},
    {"slot_spin", SlotSpin},
    {"music_menu", MusicMenu},
    {"music_gameplay", MusicGameplay},
    {"music_slot", MusicSlot},
}};

}  // namespace

engine::AudioClipRef GameClips::Get(const std::string& name) {
    static std::mutex mutex;
    static std::map<std::string, engine::AudioClipRef> made;
    static std::set<std::string> warned;
    std::lock_guard lock(mutex);
    if (auto it = made.find(name); it != made.end()) return it->second;
    for (const Recipe& r : kRecipes)
        if (name == r.name) return made[name] = engine::MakeClip(name, engine::kSynthFrequency, r.make());
    if (warned.insert(name).second) engine::log::Warn("audio: no sound named \"" + name + "\"");
    return nullptr;
}

const std::vector<std::string>& GameClips::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Recipe& r : kRecipes) out.emplace_back(r.name);
        return out;
    }();
    return names;
}
