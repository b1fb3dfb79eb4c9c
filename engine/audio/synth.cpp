#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/math.h"

namespace engine {

AudioClipRef SynthesizeClip(std::string name, const ToneSpec& spec) {
    constexpr int kRate = 22050;
    const float seconds = spec.seconds > 0 ? spec.seconds : 0.01f;
    const int n = static_cast<int>(seconds * kRate);
    std::vector<int16_t> samples(static_cast<size_t>(n));
    uint32_t seed = spec.seed;
    float phase = 0, smooth = 0;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float env = std::min(1.0f, t * spec.attack) * std::exp(-t * spec.decay / seconds);
        seed = seed * 1664525u + 1013904223u;
        const float white = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 2 - 1;
        smooth += (white - smooth) * spec.smoothing;
        phase += 2 * kPi * (spec.hz + spec.sweepHz * t / seconds) / kRate;
        const float v = ((1 - spec.noise) * std::sin(phase) + spec.noise * smooth) * env;
        samples[static_cast<size_t>(i)] =
            static_cast<int16_t>(std::clamp(v * spec.gain, -32767.0f, 32767.0f));
    }
    return MakeClip(std::move(name), kRate, std::move(samples));
}

}  // namespace engine
