#pragma once
// Screen-space canvases and the per-scene UI system. A canvas is the root of a UI tree: it covers
// the whole screen, and with ScaleWithScreenSize a layout made for `referenceResolution` fits any
// window (scale = the geometric blend of width and height ratios by `matchWidthOrHeight`, 0 =
// width, 1 = height). Canvases draw after every camera, by ascending `sortingOrder`, then in the
// order they were enabled; inside one, parents draw before children and children in sibling order.
// A canvas below another canvas is part of that canvas.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine {
class Camera;
class DrawList;
class Engine;
}  // namespace engine

namespace engine::ui {

class FigureImage;
class LayoutGroup;
class ScrollRect;

class Canvas final : public Component {
public:
    enum class RenderMode : uint8_t { ScreenSpaceOverlay, ScreenSpaceCamera };
    enum class ScaleMode : uint8_t { ConstantPixelSize, ScaleWithScreenSize };

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Handle<Camera> worldCamera;  // kept for scenes that bind one; both modes draw over the world
    int sortingOrder = 0;
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;
    float constantScaleFactor = 1;  // ConstantPixelSize

    float scaleFactor() const;  // pixels per canvas unit now
    Vec2 canvasSize() const;    // the screen in canvas units

    void OnEnable() override;
    void OnDisable() override;
    ~Canvas() override;
    // Canvases enabled later draw later among equal sorting orders.
    uint64_t enableOrder() const { return enableSeq_; }

private:
    friend struct UIRegistry;  // registers it with its scene's UI system
    uint64_t enableSeq_ = 0;
    class UISystem* registeredIn_ = nullptr;
};

// Fades and locks a subtree: alpha multiplies every graphic below; a non-interactable group makes
// every widget below non-interactable; a group that does not block raycasts lets pointers through
// its subtree to what lies behind.
class CanvasGroup final : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

// Clips the drawing of its children (and their hit tests) to its own rectangle.
class RectMask2D final : public Component {};

class UISystem final : public SceneSystem {
public:
    explicit UISystem(Scene& scene) : scene_(scene) {}
    ~UISystem() override;
    int Order() const override { return 150; }
    void Frame(float dt) override;      // routes the frame's pointers (once per frame for all scenes)
    void LateFrame(float dt) override;  // layout groups, then scroll views

    void Add(Canvas* c);
    void Remove(Canvas* c);
    void Add(LayoutGroup* g);
    void Remove(LayoutGroup* g);
    void Add(ScrollRect* s);
    void Remove(ScrollRect* s);
    void Add(FigureImage* f);
    void Remove(FigureImage* f);
    const std::vector<Canvas*>& canvases() const { return canvases_; }

    Scene& scene() const { return scene_; }

private:
    Scene& scene_;
    std::vector<Canvas*> canvases_;
    std::vector<LayoutGroup*> layouts_;
    std::vector<ScrollRect*> scrolls_;
    std::vector<FigureImage*> figures_;
};

// Every enabled canvas of the loaded scenes, in drawing order (back to front).
std::vector<Canvas*> SortedCanvases(Engine& engine);
void SortedCanvases(Engine& engine, std::vector<Canvas*>& out);  // into a reused buffer

// The whole frame: the world through every camera, the canvases, then the toast on top.
void BuildFrame(Engine& engine, DrawList& out);
// Only the canvases and the toast.
void DrawCanvases(Engine& engine, DrawList& out);

// The topmost raycast-target object under a screen point (pixels, bottom-left), or null.
GameObject* RaycastTop(Engine& engine, Vec2 screenPoint);

// Routes the pointers of the frame to UI handlers. UISystem calls it once a frame; exposed for tests
// that drive dispatch without stepping the engine.
void DispatchPointers(Engine& engine);
// Forgets pressed and hovered objects (a fresh engine in tests).
void ResetPointerRouting();

}  // namespace engine::ui
