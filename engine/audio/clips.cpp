#include "engine/audio/clips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>

#include "engine/core/log.h"

namespace engine {

namespace {

constexpr int kRate = Clips::kFrequency;
constexpr double kTau = 6.283185307179586;
constexpr double kEdgeFade = 0.004;  // seconds of linear fade at a note's end, so no note ends in a click

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// sin(2 pi x) for a phase x in [0, 1), from a table with linear interpolation (error below 1e-5).
double SineAt(double phase) {
    constexpr int kSize = 4096;
    static const std::array<float, kSize + 1> table = [] {
        std::array<float, kSize + 1> t{};
        for (int i = 0; i <= kSize; ++i)
            t[static_cast<size_t>(i)] = static_cast<float>(std::sin(kTau * i / kSize));
        return t;
    }();
    const double at = phase * kSize;
    const int i = std::clamp(static_cast<int>(at), 0, kSize - 1);
    const double frac = at - i;
    return table[static_cast<size_t>(i)] +
           (table[static_cast<size_t>(i) + 1] - table[static_cast<size_t>(i)]) * frac;
}

// Deterministic noise: a sound must be the same in every run, and must not draw from the game's random
// source, whose sequence a replayed match depends on.
struct Noise {
    uint32_t state = 0x9e3779b9u;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) * (1.0f / 8388608.0f) - 1.0f;
    }
};

// One note or noise burst. Times in seconds, frequencies in Hz.
struct Tone {
    double start = 0;
    double length = 0.1;  // including the decay tail
    double freq = 440;
    double freqEnd = 0;  // > 0: an exponential sweep from freq to freqEnd over the length
    Wave wave = Wave::Sine;
    float gain = 0.5f;
    double attack = 0.002;  // linear rise
    double decay = 0.1;     // time constant of the exponential fall after the attack
    double cutoff = 0;      // noise only: one-pole low-pass corner, 0 = unfiltered
    double cutoffEnd = 0;   // > 0: the corner sweeps there over the length
    double vibrato = 0;     // depth as a fraction of the frequency, at 6 Hz
};

class Synth {
public:
    // A looping buffer wraps note tails round to its start, so the seam of a loop is inaudible.
    Synth(double seconds, bool loop)
        : samples_(static_cast<size_t>(std::lround(seconds * kRate))), loop_(loop) {}

    // Per-sample work is a table look-up and a few multiplications: sweeps, envelopes and filter corners
    // advance by constant ratios, so a music loop of several seconds is made in a few milliseconds.
    void Add(const Tone& t) {
        const long first = std::lround(t.start * kRate);
        const long count = std::lround(t.length * kRate);
        const long size = static_cast<long>(samples_.size());
        if (size == 0 || count <= 0) return;
        const long attack = std::max(1L, std::lround(t.attack * kRate));
        const long fade = std::max(1L, std::lround(kEdgeFade * kRate));
        const double fall = std::exp(-1.0 / (t.decay * kRate));
        double freq = t.freq;
        const double freqStep = t.freqEnd > 0 ? std::pow(t.freqEnd / t.freq, 1.0 / count) : 1.0;
        double corner = t.cutoff;
        const double cornerStep =
            t.cutoffEnd > 0 && t.cutoff > 0 ? std::pow(t.cutoffEnd / t.cutoff, 1.0 / count) : 1.0;
        double phase = 0;
        double vibratoPhase = 0;
        double low = 0;
        double env = 1;
        long at = first;
        if (loop_) at = ((at % size) + size) % size;
        for (long i = 0; i < count; ++i, ++at) {
            double f = freq;
            if (t.vibrato > 0) {
                f *= 1.0 + t.vibrato * SineAt(vibratoPhase);
                vibratoPhase += 6.0 / kRate;  // 6 Hz
                if (vibratoPhase >= 1) vibratoPhase -= 1;
            }
            phase += f / kRate;
            if (phase >= 1) phase -= std::floor(phase);
            freq *= freqStep;
            double v = 0;
            switch (t.wave) {
                case Wave::Sine:
                    v = SineAt(phase);
                    break;
                case Wave::Triangle:
                    v = 4.0 * std::abs(phase - 0.5) - 1.0;
                    break;
                case Wave::Square:
                    v = phase < 0.5 ? 0.7 : -0.7;
                    break;
                case Wave::Saw:
                    v = 2.0 * phase - 1.0;
                    break;
                case Wave::Noise: {
                    v = noise_.Next();
                    if (t.cutoff > 0) {
                        // One-pole low-pass; 1 - exp(-x) is close enough to x for corners well below the
                        // rate.
                        low += (v - low) * std::min(1.0, kTau * corner / kRate);
                        v = low;
                        corner *= cornerStep;
                    }
                    break;
                }
            }
            double level;
            if (i < attack) {
                level = static_cast<double>(i) / attack;
            } else {
                level = env;
                env *= fall;
            }
            if (count - i < fade) level *= static_cast<double>(count - i) / fade;
            if (loop_ && at == size) at = 0;  // a tail past the end of a loop sounds at its start
            if (at < 0 || at >= size) continue;
            samples_[static_cast<size_t>(at)] += static_cast<float>(t.gain * v * level);
        }
    }

    // Scales the loudest sample to `peak` (0..1 of full scale): every sound of a family sits at one level.
    std::vector<int16_t> Finish(float peak) const {
        float loudest = 0;
        for (float s : samples_) loudest = std::max(loudest, std::abs(s));
        const float scale = loudest > 0 ? peak / loudest : 0;
        std::vector<int16_t> out(samples_.size());
        for (size_t i = 0; i < samples_.size(); ++i)
            out[i] =
                static_cast<int16_t>(std::lround(std::clamp(samples_[i] * scale, -1.0f, 1.0f) * 32767.0f));
        return out;
    }

private:
    std::vector<float> samples_;
    bool loop_;
    Noise noise_;
};

constexpr float kEffectPeak = 0.8f;
constexpr float kMusicPeak = 0.5f;  // music sits under the effects

double Note(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

Tone Make(double start, double length, double freq, Wave wave, float gain, double decay) {
    Tone t;
    t.start = start;
    t.length = length;
    t.freq = freq;
    t.wave = wave;
    t.gain = gain;
    t.decay = decay;
    return t;
}

Tone Sweep(double start, double length, double from, double to, Wave wave, float gain, double decay) {
    Tone t = Make(start, length, from, wave, gain, decay);
    t.freqEnd = to;
    return t;
}

Tone Burst(double start, double length, float gain, double decay, double cutoff, double cutoffEnd = 0) {
    Tone t = Make(start, length, 0, Wave::Noise, gain, decay);
    t.cutoff = cutoff;
    t.cutoffEnd = cutoffEnd;
    return t;
}

// ----- interface sounds

std::vector<int16_t> Click() {
    Synth s(0.06, false);
    s.Add(Sweep(0, 0.05, 1500, 900, Wave::Sine, 0.7f, 0.012));
    s.Add(Burst(0, 0.012, 0.3f, 0.003, 6000));
    return s.Finish(kEffectPeak);
}

std::vector<int16_t> Back() {
    Synth s(0.14, false);
    s.Add(Make(0, 0.06, 880, Wave::Triangle, 0.6f, 0.02));
    s.Add(Make(0.05, 0.08, 587, Wave::Triangle, 0.6f, 0.025));
    return s.Finish(kEffectPeak);
}

std::vector<int16_t> ClickWeapon() {
    Synth s(0.13, false);
    s.Add(Make(0, 0.12, 620, Wave::Square, 0.3f, 0.03));
    s.Add(Make(0, 0.12, 1705, Wave::Sine, 0.35f, 0.02));
    s.Add(Burst(0, 0.015, 0.35f, 0.004, 7000));
    return s.Finish(kEffectPeak);
}

std::vector<int16_t> ClickCharacter() {
    Synth s(0.15, false);
    Tone body = Sweep(0, 0.14, 420, 980, Wave::Sine, 0.6f, 0.05);
    body.attack = 0.003;
    s.Add(body);
    s.Add(Sweep(0, 0.14, 840, 1960, Wave::Sine, 0.15f, 0.04));
    return s.Finish(kEffectPeak);
}

std::vector<int16_t> Coin() {
    Synth s(0.45, false);
    s.Add(Make(0, 0.08, Note(83), Wave::Square, 0.35f, 0.2));      // B5
    s.Add(Make(0.07, 0.37, Note(88), Wave::Square, 0.35f, 0.12));  // E6
    return s.Finish(kEffectPeak);
}

// ----- duel sounds

std::vector<int16_t> Hit() {
    Synth s(0.17, false);
    s.Add(Sweep(0, 0.16, 160, 60, Wave::Sine, 0.8f, 0.05));
    s.Add(Burst(0, 0.1, 0.6f, 0.025, 2500));
    return s.Finish(kEffectPeak);
}

std::vector<int16_t> HitHeavy() {
    Synth s(0.4, false);
    s.Add(Sweep(0, 0.36, 110, 40, Wave::Sine, 1.0f, 0.1));
    s.Add(Burst(0, 0.26, 0.8f, 0.06, 1200, 300));
    s.Add(Burst(0, 0.03, 0.4f, 0.008, 8000));
    return s.Finish(kEffectPeak);
}

std::vector<int16_t> Clash() {
    // Inharmonic partials of a struck bar: a metallic ring rather than a note.
    Synth s(0.35, false);
    const std::array<std::pair<double, double>, 4> partials{
        {{1250, 0.12}, {1250 * 2.76, 0.08}, {1250 * 5.40, 0.05}, {1250 * 8.93, 0.03}}};
    for (auto [freq, decay] : partials) s.Add(Make(0, 0.33, freq, Wave::Sine, 0.3f, decay));
    s.Add(Burst(0, 0.02, 0.5f, 0.005, 9000));
    return s.Finish(kEffectPeak);
}

std::vector<int16_t> Whoosh() {
    Synth s(0.4, false);
    Tone t = Burst(0, 0.38, 0.9f, 0.08, 400, 3000);
    t.attack = 0.15;
    s.Add(t);
    return s.Finish(kEffectPeak);
}

std::vector<int16_t> Shot() {
    Synth s(0.2, false);
    s.Add(Burst(0, 0.18, 0.8f, 0.04, 5000, 800));
    s.Add(Sweep(0, 0.12, 900, 200, Wave::Square, 0.25f, 0.03));
    return s.Finish(kEffectPeak);
}

std::vector<int16_t> Laser() {
    Synth s(0.32, false);
    s.Add(Sweep(0, 0.3, 1800, 300, Wave::Square, 0.35f, 0.12));
    s.Add(Sweep(0, 0.3, 1812, 306, Wave::Saw, 0.15f, 0.12));
    return s.Finish(kEffectPeak);
}

std::vector<int16_t> Explosion() {
    Synth s(1.0, false);
    s.Add(Burst(0, 0.98, 1.0f, 0.25, 900, 120));
    s.Add(Sweep(0, 0.8, 60, 30, Wave::Sine, 0.8f, 0.3));
    s.Add(Burst(0, 0.04, 0.5f, 0.01, 9000));
    return s.Finish(kEffectPeak);
}

std::vector<int16_t> Jump() {
    Synth s(0.24, false);
    Tone t = Sweep(0, 0.22, 280, 760, Wave::Square, 0.35f, 0.1);
    t.attack = 0.004;
    s.Add(t);
    return s.Finish(kEffectPeak);
}

std::vector<int16_t> Shield() {
    Synth s(0.5, false);
    Tone low = Sweep(0, 0.45, 220, 440, Wave::Triangle, 0.5f, 0.2);
    low.attack = 0.03;
    Tone high = Sweep(0, 0.45, 330, 660, Wave::Sine, 0.3f, 0.2);
    high.attack = 0.03;
    s.Add(low);
    s.Add(high);
    return s.Finish(kEffectPeak);
}

std::vector<int16_t> Zap() {
    Synth s(0.38, false);
    s.Add(Make(0, 0.35, 95, Wave::Saw, 0.4f, 0.15));
    s.Add(Burst(0, 0.35, 0.5f, 0.1, 4000));
    s.Add(Sweep(0, 0.35, 2400, 1200, Wave::Square, 0.1f, 0.1));
    return s.Finish(kEffectPeak);
}

std::vector<int16_t> Teleport() {
    Synth s(0.45, false);
    for (int k = 0; k < 7; ++k)
        s.Add(Make(0.045 * k, 0.12, 400 * std::pow(1.25, k), Wave::Sine, 0.45f, 0.04));
    return s.Finish(kEffectPeak);
}

// ----- results and the slot machine

std::vector<int16_t> Win() {
    Synth s(1.45, false);
    const std::array<int, 4> arpeggio{72, 76, 79, 84};  // C5 E5 G5 C6
    for (size_t i = 0; i < arpeggio.size(); ++i) {
        s.Add(Make(0.12 * i, 0.5, Note(arpeggio[i]), Wave::Triangle, 0.4f, 0.2));
        s.Add(Make(0.12 * i, 0.5, Note(arpeggio[i] + 12), Wave::Sine, 0.1f, 0.15));
    }
    for (int n : {72, 76, 79, 84}) s.Add(Make(0.5, 0.94, Note(n), Wave::Triangle, 0.25f, 0.4));
    return s.Finish(kEffectPeak);
}

std::vector<int16_t> Lose() {
    Synth s(1.75, false);
    const std::array<int, 4> falling{67, 66, 65, 64};  // G4 F#4 F4 E4
    for (size_t i = 0; i < falling.size(); ++i) {
        const bool last = i + 1 == falling.size();
        Tone t =
            Make(0.25 * i, last ? 0.98 : 0.35, Note(falling[i]), Wave::Triangle, 0.5f, last ? 0.45 : 0.2);
        if (last) t.vibrato = 0.012;
        s.Add(t);
    }
    return s.Finish(kEffectPeak);
}

std::vector<int16_t> SlotSpin() {
    // Reel ticks, 0.06 s apart, alternating in pitch so the spin sounds like two reels.
    Synth s(2.0, false);
    for (int k = 0; k * 0.06 < 1.98; ++k) {
        s.Add(Make(0.06 * k, 0.03, k % 2 ? 1800 : 1500, Wave::Square, 0.25f, 0.008));
        s.Add(Burst(0.06 * k, 0.01, 0.25f, 0.003, 7000));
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
    Synth s(kLoopBeats * beat, true);
    for (size_t c = 0; c < chords.size(); ++c) {
        const Chord& chord = chords[c];
        const double at = kBeatsPerChord * beat * c;
        const std::array<int, 4> notes{chord.tones[0], chord.tones[1], chord.tones[2], chord.tones[0] + 12};
        for (size_t e = 0; e < 2 * kBeatsPerChord; ++e) {
            const int n = notes[static_cast<size_t>(pattern[e % pattern.size()])];
            s.Add(Make(at + e * beat / 2, 0.45, Note(n), Wave::Triangle, 0.35f, 0.22));
            s.Add(Make(at + e * beat / 2, 0.3, Note(n + 12), Wave::Sine, 0.08f, 0.12));
        }
        s.Add(Make(at, 1.1, Note(chord.root), Wave::Sine, 0.5f, 0.6));
        for (int n : chord.tones) {
            Tone pad = Make(at, kBeatsPerChord * beat + 0.3, Note(n), Wave::Sine, 0.06f, 3.0);
            pad.attack = 0.2;
            s.Add(pad);
        }
    }
    return s.Finish(kMusicPeak);
}

void Drums(Synth& s, double beat) {
    for (int k = 0; k < kLoopBeats; ++k) {
        const double at = k * beat;
        s.Add(Sweep(at, 0.16, 120, 45, Wave::Sine, 0.7f, 0.06));  // kick on every beat
        if (k % 2 == 1) {                                         // snare on the off beats
            s.Add(Burst(at, 0.14, 0.35f, 0.045, 3000));
            s.Add(Make(at, 0.08, 190, Wave::Triangle, 0.2f, 0.03));
        }
        s.Add(Burst(at + beat / 2, 0.04, 0.12f, 0.012, 9000));  // hat between the beats
    }
}

std::vector<int16_t> MusicGameplay() {
    // 140 beats a minute, Am - F - C - G: pumping eighth bass, a sixteenth arpeggio and a plain beat.
    const double beat = 60.0 / 140.0;
    const std::array<Chord, 4> chords{
        {{45, {69, 72, 76}}, {41, {69, 72, 77}}, {48, {67, 72, 76}}, {43, {67, 71, 74}}}};
    const std::array<int, 8> pattern{0, 1, 2, 1, 0, 2, 1, 2};
    Synth s(kLoopBeats * beat, true);
    for (size_t c = 0; c < chords.size(); ++c) {
        const Chord& chord = chords[c];
        const double at = kBeatsPerChord * beat * c;
        for (int e = 0; e < 2 * kBeatsPerChord; ++e)
            s.Add(Make(at + e * beat / 2, 0.2, Note(chord.root - 12 + (e % 2 ? 12 : 0)), Wave::Triangle,
                       0.45f, 0.1));
        for (int q = 0; q < 4 * kBeatsPerChord; ++q) {
            const int n = chord.tones[static_cast<size_t>(pattern[static_cast<size_t>(q % 8)])];
            s.Add(Make(at + q * beat / 4, 0.14, Note(n), Wave::Square, 0.08f, 0.06));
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
    Synth s(kLoopBeats * beat, true);
    for (size_t c = 0; c < chords.size(); ++c) {
        const Chord& chord = chords[c];
        const double at = kBeatsPerChord * beat * c;
        for (int q = 0; q < kBeatsPerChord; ++q)
            s.Add(Make(at + q * beat, 0.35, Note(chord.root + (q % 2 ? 7 : 0)), Wave::Triangle, 0.45f, 0.15));
        for (int e = 0; e < 2 * kBeatsPerChord; ++e) {
            // Up the scale on the first beat of each chord, down the chord on the second.
            const int n = e < 2 ? pentatonic[static_cast<size_t>((e + 2 * static_cast<int>(c)) % 5)]
                                : chord.tones[static_cast<size_t>(3 - e) % 3] + 12;
            s.Add(Make(at + e * beat / 2, 0.4, Note(n), Wave::Sine, 0.22f, 0.14));
            s.Add(Make(at + e * beat / 2, 0.2, Note(n) * 2.76, Wave::Sine, 0.05f, 0.05));  // bell overtone
        }
    }
    Drums(s, beat);
    return s.Finish(kMusicPeak);
}

struct Recipe {
    const char* name;
    std::vector<int16_t> (*make)();
};

constexpr std::array<Recipe, 22> kRecipes{{
    {"click", Click},
    {"back", Back},
    {"click_weapon", ClickWeapon},
    {"click_character", ClickCharacter},
    {"coin", Coin},
    {"hit", Hit},
    {"hit_heavy", HitHeavy},
    {"clash", Clash},
    {"whoosh", Whoosh},
    {"shot", Shot},
    {"laser", Laser},
    {"explosion", Explosion},
    {"jump", Jump},
    {"shield", Shield},
    {"zap", Zap},
    {"teleport", Teleport},
    {"win", Win},
    {"lose", Lose},
    {"slot_spin", SlotSpin},
    {"music_menu", MusicMenu},
    {"music_gameplay", MusicGameplay},
    {"music_slot", MusicSlot},
}};

}  // namespace

AudioClipRef Clips::Get(const std::string& name) {
    static std::mutex mutex;
    static std::map<std::string, AudioClipRef> made;
    static std::set<std::string> warned;
    std::lock_guard lock(mutex);
    if (auto it = made.find(name); it != made.end()) return it->second;
    for (const Recipe& r : kRecipes)
        if (name == r.name) return made[name] = MakeClip(name, kFrequency, r.make());
    if (warned.insert(name).second) log::Warn("audio: no sound named \"" + name + "\"");
    return nullptr;
}

const std::vector<std::string>& Clips::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Recipe& r : kRecipes) out.emplace_back(r.name);
        return out;
    }();
    return names;
}

}  // namespace engine
