#pragma once
// A cheap particle system: round particles (or a sprite) emitted from the object, moving in a
// straight line under optional gravity, shrinking and fading over their lifetime, optionally with
// a short trail line behind them. The pool is fixed at `maxParticles` when the system first plays,
// so running it allocates nothing. Particles use their own random source, so visual effects never
// change the game's repeatable random sequence.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/renderer.h"

namespace engine {

class ParticleSystem final : public Renderer {
public:
    enum class Space : uint8_t { World, Local };

    // Start values of each particle, each drawn uniformly from [min, max].
    Color startColor = Color::White();
    float startSizeMin = 0.1f, startSizeMax = 0.1f;          // diameter, metres
    float startSpeedMin = 2.0f, startSpeedMax = 2.0f;        // metres per second
    float startLifetimeMin = 1.0f, startLifetimeMax = 1.0f;  // seconds
    // Directions: within `spreadDeg` either side of the object's up axis (180: all round).
    float spreadDeg = 25;
    float emitRadius = 0;        // particles start anywhere within this distance (metres)
    float gravityModifier = 0;   // times 9.81 m/s² downwards
    float endSizeFactor = 0.3f;  // size at death relative to the start size
    float endAlpha = 0;          // alpha at death relative to the start alpha
    // A trail: a line from each particle back along its path of `trailLength` seconds of motion,
    // in `trailColor` (alpha 0: no trail).
    Color trailColor = Color::Clear();
    float trailLength = 0.05f;
    const Sprite* sprite = nullptr;  // drawn instead of a disc when set

    float emissionRate = 10;  // particles per second while playing
    float duration = 5;       // seconds of emission per cycle
    bool looping = true;
    bool playOnAwake = true;
    bool useUnscaledTime = false;
    Space simulationSpace = Space::World;
    int maxParticles = 100;  // pool size, fixed when the pool is first made (at least 1)

    void Play();
    void Stop(bool clear = false);  // stops emitting; living particles finish unless `clear`
    void Pause() { paused_ = true; }
    void Clear();
    void Emit(int count);  // a burst now, whether playing or not (clamped to the free slots)
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    bool isEmitting() const;
    int particleCount() const { return alive_; }
    float time() const { return time_; }
    void SetRandomSeed(uint32_t seed) { rng_ = seed ? seed : 1; }

    // Advances the simulation (the RenderSystem calls it every frame with the frame's scaled and
    // unscaled seconds).
    void Simulate(float scaledDt, float unscaledDt);

    void Start() override;
    Rect WorldBounds() const override;
    void Emit(DrawList& out, const CameraView& view) const override;

    struct Particle {
        Vec2 pos, vel;
        float age, lifetime, size;
        Color color;
    };
    const Particle* particles() const { return pool_.data(); }

private:
    void EnsurePool();
    void Spawn();
    float Rand01();
    std::vector<Particle> pool_;  // [0, alive_) are alive
    int alive_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    bool started_ = false;
    float time_ = 0;
    float emitDebt_ = 0;
    uint32_t rng_ = 0x9e3779b9u;
};

}  // namespace engine
