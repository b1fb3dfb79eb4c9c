#pragma once
// A sound as the game holds it: mono 16-bit PCM at a sample rate of its own. Clips are shared, immutable once
// made, and outlive every voice that plays them (a voice keeps its clip alive).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    std::string name;
    int frequency = 22050;  // samples per second
    std::vector<int16_t> samples;

    // Seconds; a clip with no samples or no sample rate lasts 0 s.
    float length() const {
        return frequency > 0 ? static_cast<float>(static_cast<double>(samples.size()) / frequency) : 0.0f;
    }
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

inline AudioClipRef MakeClip(std::string name, int frequency, std::vector<int16_t> samples) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->frequency = frequency;
    clip->samples = std::move(samples);
    return clip;
}

}  // namespace engine
