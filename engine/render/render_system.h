#pragma once
// The per-scene list of what draws and animates: renderers, cameras, animators, particle systems
// and stick figures register here while enabled, so a frame never scans the scene's objects. The
// system advances animators, particles and figures in its frame work, after Update and the
// routines; drawing happens later, from the backend.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace engine {

class Animator;
class Camera;
class DrawList;
class Engine;
class ParticleSystem;
class Renderer;
class StickFigure;

class RenderSystem final : public SceneSystem {
public:
    explicit RenderSystem(Scene& scene) : scene_(scene) {}
    ~RenderSystem() override;
    int Order() const override { return 100; }  // after physics (which moves what is drawn)
    void Frame(float dt) override;

    Scene& scene() const { return scene_; }

    void Add(Renderer* r);
    void Remove(Renderer* r);
    void Add(Camera* c);
    void Remove(Camera* c);
    void Add(Animator* a);
    void Remove(Animator* a);

    const std::vector<Renderer*>& renderers() const { return renderers_; }
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Animator*>& animators() const { return animators_; }
    bool Contains(const Renderer* r) const;

private:
    Scene& scene_;
    std::vector<Renderer*> renderers_;
    std::vector<ParticleSystem*> particles_;  // also in renderers_
    std::vector<StickFigure*> figures_;       // also in renderers_
    std::vector<Camera*> cameras_;
    std::vector<Animator*> animators_;
};

// Appends the world as every enabled camera of the loaded scenes sees it, cameras by depth, each
// clearing its viewport first. The screen size is Screen's.
void DrawWorld(Engine& engine, DrawList& out);

// The loaded scenes (active first) without the vector Engine::LoadedScenes makes: drawing walks
// them every frame.
inline std::array<Scene*, 2> ScenesOf(Engine& engine) {
    return {&engine.ActiveScene(), &engine.PersistentScene()};
}

// Engine internal: the registration order shared by renderers and cameras.
uint64_t NextRenderSeq();

}  // namespace engine
