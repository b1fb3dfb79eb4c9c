#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"

namespace engine {

namespace {

constexpr int kRate = kSynthFrequency;

// The non-sine waveforms at `cycle`, the fraction of the period gone, in [0, 1).
float ShapeAt(Wave wave, float cycle) {
    switch (wave) {
        case Wave::Triangle:
            return 4 * std::abs(cycle - 0.5f) - 1;
        case Wave::Square:
            return cycle < 0.5f ? 0.7f : -0.7f;
        case Wave::Saw:
            return 2 * cycle - 1;
        case Wave::Sine:
            break;
    }
    return 0;
}

int SampleCount(const ToneSpec& spec) {
    const float seconds = spec.seconds > 0 ? spec.seconds : 0.01f;
    return static_cast<int>(seconds * kRate);
}

// Adds the tone, times its gain, into `into` from sample `first` on. A looping buffer takes what runs past
// its end at its start; otherwise samples outside the buffer are dropped.
void Render(const ToneSpec& spec, std::vector<float>& into, long first, bool loop) {
    const float seconds = spec.seconds > 0 ? spec.seconds : 0.01f;
    const int n = SampleCount(spec);
    const long size = static_cast<long>(into.size());
    if (size == 0 || n <= 0) return;
    const int fade = spec.release > 0 ? std::max(1, static_cast<int>(spec.release * kRate)) : 0;
    float smoothing = spec.smoothing;
    const float smoothingStep =
        spec.smoothingEnd > 0 && spec.smoothing > 0
            ? std::pow(spec.smoothingEnd / spec.smoothing, 1.0f / static_cast<float>(n))
            : 1.0f;
    const bool hasNoise = spec.noise != 0, hasWave = spec.noise != 1;
    // The phase advances by a step per sample: radians for the sine, periods (kept in [0, 1)) for the others.
    const bool sine = spec.wave == Wave::Sine;
    auto stepFor = [sine](float hz) { return sine ? 2 * kPi * hz / kRate : hz / kRate; };
    const bool steady = spec.sweepHz == 0 && !(spec.vibrato > 0);
    const float steadyStep = stepFor(spec.hz);
    uint32_t seed = spec.seed;
    float phase = 0, smooth = 0;
    long at = loop ? ((first % size) + size) % size : first;
    for (int i = 0; i < n; ++i, ++at) {
        const float t = static_cast<float>(i) / kRate;
        float env = std::min(1.0f, t * spec.attack) * std::exp(-t * spec.decay / seconds);
        if (n - i < fade) env *= static_cast<float>(n - i) / static_cast<float>(fade);
        // A pure tone skips the noise and pure noise the waveform: the part skipped would add exactly zero.
        if (hasNoise) {
            seed = seed * 1664525u + 1013904223u;
            const float white = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 2 - 1;
            smooth += (white - smooth) * std::min(1.0f, smoothing);
            smoothing *= smoothingStep;
        }
        float wave = 0;
        if (hasWave) {
            float step = steadyStep;
            if (!steady) {
                float hz = spec.hz;
                if (spec.sweepHz != 0) hz += spec.sweepHz * t / seconds;
                if (spec.vibrato > 0) hz *= 1 + spec.vibrato * std::sin(2 * kPi * 6 * t);
                step = stepFor(hz);
            }
            phase += step;
            if (sine) {
                wave = std::sin(phase);
            } else {
                phase -= std::floor(phase);
                wave = ShapeAt(spec.wave, phase);
            }
        }
        const float v = ((1 - spec.noise) * wave + spec.noise * smooth) * env;
        if (loop && at == size) at = 0;
        if (at < 0 || at >= size) continue;
        into[static_cast<size_t>(at)] += v * spec.gain;
    }
}

}  // namespace

float NoiseSmoothingFor(float cornerHz) {
    // 1 - exp(-x) is close enough to x for corners well below the sample rate.
    return cornerHz > 0 ? std::min(1.0f, 2 * kPi * cornerHz / kRate) : 1.0f;
}

AudioClipRef SynthesizeClip(std::string name, const ToneSpec& spec) {
    std::vector<float> mixed(static_cast<size_t>(std::max(0, SampleCount(spec))));
    Render(spec, mixed, 0, false);
    std::vector<int16_t> samples(mixed.size());
    for (size_t i = 0; i < mixed.size(); ++i)
        samples[i] = static_cast<int16_t>(std::clamp(mixed[i], -32767.0f, 32767.0f));
    return MakeClip(std::move(name), kRate, std::move(samples));
}

ToneMix::ToneMix(double seconds, bool loop)
    : samples_(static_cast<size_t>(std::max(0L, std::lround(seconds * kRate)))), loop_(loop) {}

void ToneMix::Add(const ToneSpec& tone, double startSeconds) {
    Render(tone, samples_, std::lround(startSeconds * kRate), loop_);
}

std::vector<int16_t> ToneMix::Finish(float peak) const {
    float loudest = 0;
    for (float s : samples_) loudest = std::max(loudest, std::abs(s));
    const float scale = loudest > 0 ? peak / loudest : 0;
    std::vector<int16_t> out(samples_.size());
    for (size_t i = 0; i < samples_.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(samples_[i] * scale, -1.0f, 1.0f) * 32767.0f));
    return out;
}

}  // namespace engine
