#pragma once
// The game's one random source. Seeded once per run (--seed), so a headless match replays exactly.

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static void Seed(uint64_t seed) { Engine().seed(seed); }
    // Uniform in [minInclusive, maxExclusive); returns min when the range is empty.
    static int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Engine());
    }
    // Uniform in [min, max].
    static float Range(float min, float max) {
        if (!(max > min)) return min;
        return std::uniform_real_distribution<float>(min, max)(Engine());
    }
    static float Value() { return Range(0.0f, 1.0f); }

private:
    static std::mt19937_64& Engine() {
        static std::mt19937_64 rng(0x766f726c616e65ull);
        return rng;
    }
};

}  // namespace engine
