/*
 * Runs a particle emitter on a fixed pool: particles are spawned, moved and aged, then turned into
 * triangles. The live ones fill the first alive_ slots, and spawning, expiry and Clear all keep to
 * that rule. Simulate advances the clock, emits by rate and integrates motion; the drawing
 * overload of Emit only reads the result. In World space particles are stored in world
 * coordinates, otherwise relative to the transform, which is then applied when bounds or triangles
 * are made.
 */
#include "engine/render/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/draw_list.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_draw.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;  // m/s²
constexpr int kMaxPool = 10000;
}  // namespace

float ParticleSystem::Rand01() {
    // xorshift32: cheap, and independent of the game's random sequence.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result is at least 0 and always below 1. The
    // state must not be zero, since xorshift would then stay at zero.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::EnsurePool() {
    // The size is fixed on first use; changing maxParticles afterwards does not resize an existing
    // pool.
    if (!pool_.empty()) return;
    pool_.resize(static_cast<size_t>(std::clamp(maxParticles, 1, kMaxPool)));
    alive_ = 0;
}

void ParticleSystem::Start() {
    if (!started_) {
        started_ = true;
        if (playOnAwake) Play();
    }
}

void ParticleSystem::Play() {
    EnsurePool();
    // Play on a system that is already playing only lifts a pause; its clock and the fraction of a
    // particle still owed are kept.
    if (!playing_) {
        time_ = 0;
        emitDebt_ = 0;
    }
    playing_ = true;
    paused_ = false;
    started_ = true;  // an explicit Play before the first frame wins over playOnAwake
}

// Without clear, emission ends but live particles go on moving and ageing in Simulate until they
// expire.
void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    paused_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() {
    alive_ = 0;
}

bool ParticleSystem::isEmitting() const {
    return playing_ && !paused_ && (looping || time_ < duration);
}

void ParticleSystem::Spawn() {
    // A full pool drops the new particle instead of replacing an old one.
    if (alive_ >= static_cast<int>(pool_.size())) return;
    Particle& p = pool_[static_cast<size_t>(alive_++)];
    const Transform& t = transform();
    float spread = std::clamp(spreadDeg, 0.0f, 180.0f);
    float angle = (Rand01() * 2 - 1) * spread * kDeg2Rad;
    // Local particles start at the origin heading along +y, because the transform's position and
    // rotation are applied when drawing.
    Vec2 up = simulationSpace == Space::World ? t.up() : Vec2{0, 1};
    float cs = std::cos(angle), sn = std::sin(angle);
    Vec2 dir{up.x * cs - up.y * sn, up.x * sn + up.y * cs};
    float speed = Lerp(startSpeedMin, startSpeedMax, Rand01());
    Vec2 origin = simulationSpace == Space::World ? t.position().xy() : Vec2{};
    if (emitRadius > 0) {
        // The square root spreads particles evenly over the disc: a random 0.25 gives half the
        // radius, and that inner disc holds a quarter of the area.
        float a = Rand01() * 2 * kPi, r = std::sqrt(Rand01()) * emitRadius;
        origin += Vec2{std::cos(a) * r, std::sin(a) * r};
    }
    p.pos = origin;
    p.vel = dir * speed;
    p.age = 0;
    // The lower bound also protects the age / lifetime divisions made when drawing.
    p.lifetime = std::max(0.01f, Lerp(startLifetimeMin, startLifetimeMax, Rand01()));
    p.size = std::max(0.0f, Lerp(startSizeMin, startSizeMax, Rand01()));
    p.color = startColor;
}

void ParticleSystem::Emit(int count) {
    EnsurePool();
    count = std::clamp(count, 0, static_cast<int>(pool_.size()) - alive_);
    for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Simulate(float scaledDt, float unscaledDt) {
    if (paused_ || pool_.empty()) return;
    float dt = useUnscaledTime ? unscaledDt : scaledDt;
    if (dt <= 0) return;
    if (playing_) {
        time_ += dt;
        // A one-shot system stops emitting at its duration, while the loop below still carries its
        // particles to their end.
        if (!looping && time_ >= duration) {
            playing_ = false;
        } else if (emissionRate > 0) {
            // Carries fractions between frames: at 30 per second and 0.02 s, the first frame owes
            // 0.6 and spawns none, the second reaches 1.2, spawns one and keeps 0.2.
            emitDebt_ += emissionRate * dt;
            int n = static_cast<int>(emitDebt_);
            emitDebt_ -= static_cast<float>(n);
            for (int i = 0; i < n; ++i) Spawn();
        }
        if (looping && duration > 0 && time_ >= duration) time_ = std::fmod(time_, duration);
    }
    Vec2 g{0, -kGravity * gravityModifier};
    for (int i = 0; i < alive_;) {
        Particle& p = pool_[static_cast<size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = pool_[static_cast<size_t>(--alive_)];  // swap-remove: order does not matter
            // The index stays put, because the slot now holds the former last particle, which has
            // not been updated yet.
            continue;
        }
        // Velocity changes before position, so the move already includes this step's gravity.
        p.vel += g * dt;
        p.pos += p.vel * dt;
        ++i;
    }
}

Rect ParticleSystem::WorldBounds() const {
    // A negative size marks a system with nothing alive, as distinct from a real rectangle.
    if (alive_ == 0) return {0, 0, -1, -1};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    Affine2 m = simulationSpace == Space::World ? Affine2{} : transform().WorldMatrix();
    for (int i = 0; i < alive_; ++i) {
        const Particle& p = pool_[static_cast<size_t>(i)];
        Vec2 q = m.Apply(p.pos);
        float r = p.size + p.vel.Magnitude() * trailLength;
        x0 = std::min(x0, q.x - r);
        y0 = std::min(y0, q.y - r);
        x1 = std::max(x1, q.x + r);
        y1 = std::max(y1, q.y + r);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void ParticleSystem::Emit(DrawList& out, const CameraView& view) const {
    if (alive_ == 0) return;
    Affine2 m = simulationSpace == Space::World ? view.Matrix() : view.Matrix() * transform().WorldMatrix();
    float ppu = simulationSpace == Space::World ? view.pixelsPerUnit
                                                : view.pixelsPerUnit * transform().lossyScale().x;
    // A mirrored transform has a negative scale, but widths and radii must stay positive.
    ppu = std::fabs(ppu);
    // Trails go in a loop of their own before the particles, so no trail covers a particle and the
    // untextured triangles can batch.
    if (trailColor.a > 0) {
        out.SetTexture(TextureKind::None);
        for (int i = 0; i < alive_; ++i) {
            const Particle& p = pool_[static_cast<size_t>(i)];
            float life = p.age / p.lifetime;
            Vec2 pts[2] = {m.Apply(p.pos - p.vel * trailLength), m.Apply(p.pos)};
            Color tail = trailColor;
            tail.a = 0;
            Color head = trailColor;
            head.a *= 1 - life;
            // Half the particle's size in pixels, but at least one; the tail narrows to 0.3 of it
            // and fades to transparent.
            float w = std::max(1.0f, p.size * ppu * 0.5f);
            out.AddPolyline(pts, 2, w * 0.3f, w, tail, head);
        }
    }
    for (int i = 0; i < alive_; ++i) {
        const Particle& p = pool_[static_cast<size_t>(i)];
        float life = p.age / p.lifetime;
        float size = p.size * Lerp(1, endSizeFactor, life);
        Color c = p.color;
        c.a *= Lerp(1, endAlpha, life);
        if (c.a <= 0.002f || size <= 0) continue;
        if (sprite) {
            const Rect& b = sprite->bounds();
            // Scales the sprite to the particle's height and keeps its proportions: bounds 2 high
            // with size 0.5 give 0.25.
            float k = b.height > 0 ? size / b.height : 1;
            Affine2 local{b.width * k, 0, 0, b.height * k, {p.pos.x + b.x * k, p.pos.y + b.y * k}};
            EmitSpriteRect(out, sprite, m * local, c);
        } else {
            out.SetTexture(TextureKind::None);
            out.AddCircle(m.Apply(p.pos), size * 0.5f * ppu, c, 10);
        }
    }
}

}  // namespace engine
