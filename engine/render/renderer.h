#pragma once
// World renderers: components that draw in the scene's world through the cameras. Each registers
// with its scene's RenderSystem while enabled and active, so drawing never scans the objects.
// Draw order: sorting layer (SortingLayers order), then sortingOrder, then depth (larger z is
// farther from the camera at z = -10 and drawn first), then registration order.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {

class Camera;
class DrawList;
class RenderSystem;
class Sprite;

// The named sorting layers, back to front. "Default" is always there, at index 0; the game appends
// its own at start-up. An unknown name draws in "Default" and is logged once.
class SortingLayers {
public:
    static int Add(const std::string& name);      // returns its index; adding twice keeps the first
    static int IndexOf(const std::string& name);  // -1 when unknown
    static const std::vector<std::string>& Names();
    static uint32_t Version();  // grows when a layer is added, so cached indices are refreshed
};

// Where a renderer's world-to-pixel mapping comes from while it emits triangles.
struct CameraView {
    Vec2 centre;               // world point at the viewport centre (metres)
    float pixelsPerUnit = 72;  // pixels per metre
    Rect viewport;             // renderer pixels, top-left origin
    Rect worldBounds;          // what the camera sees, for culling (metres)
    float unscaledTime = 0;
    Vec2 ToPixels(Vec2 world) const {
        return {viewport.x + viewport.width * 0.5f + (world.x - centre.x) * pixelsPerUnit,
                viewport.y + viewport.height * 0.5f - (world.y - centre.y) * pixelsPerUnit};
    }
    // The same mapping as a matrix, to compose with an object's world matrix.
    Affine2 Matrix() const {
        return Affine2{pixelsPerUnit,
                       0,
                       0,
                       -pixelsPerUnit,
                       {viewport.x + viewport.width * 0.5f - centre.x * pixelsPerUnit,
                        viewport.y + viewport.height * 0.5f + centre.y * pixelsPerUnit}};
    }
};

class Renderer : public Component {
public:
    int sortingOrder = 0;
    void SetSortingLayerName(const std::string& name);
    const std::string& sortingLayerName() const { return sortingLayerName_; }
    int sortingLayerIndex() const;

    // Material-like properties. The texture offset scrolls a sprite's picture (wrapping, in texture
    // widths); the floats are free-form, and the drawing honours "_Width" with "_TimeController"
    // (a shine band of that width sweeping across the sprite as the controller goes 0 -> 1).
    void SetTextureOffset(Vec2 offset) { textureOffset_ = offset; }
    void SetTextureOffset(const std::string& /*property "_MainTex"*/, Vec2 offset) {
        textureOffset_ = offset;
    }
    Vec2 GetTextureOffset() const { return textureOffset_; }
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name, float fallback = 0) const;
    bool HasFloat(const std::string& name) const;

    // World rectangle the renderer covers (metres), for culling; empty when it draws nothing.
    virtual Rect WorldBounds() const = 0;
    // Appends this renderer's triangles for one camera.
    virtual void Emit(DrawList& out, const CameraView& view) const = 0;

    void OnEnable() override;
    void OnDisable() override;
    ~Renderer() override;
    // Renderers registered later draw later among equals.
    uint64_t registrationOrder() const { return registrationSeq_; }

protected:
    std::string sortingLayerName_ = "Default";
    mutable int sortingLayerIndex_ = 0;
    mutable uint32_t sortingLayerVersion_ = 0;
    Vec2 textureOffset_;
    struct FloatProperty {
        std::string name;
        float value;
    };
    std::vector<FloatProperty> floats_;

private:
    friend class RenderSystem;  // registers and orders it
    RenderSystem* registeredIn_ = nullptr;
    uint64_t registrationSeq_ = 0;
};

class SpriteRenderer final : public Renderer {
public:
    const Sprite* sprite = nullptr;
    Color color = Color::White();  // multiplies the sprite's own colours
    bool flipX = false;
    bool flipY = false;

    Rect WorldBounds() const override;
    void Emit(DrawList& out, const CameraView& view) const override;
};

// A polyline through `positions` (2, 3 or more points) with widths and colours blended from start
// to end along its length. Positions are in the world, or in the object's local space when
// `useWorldSpace` is false (then they follow the object's transform).
class LineRenderer final : public Renderer {
public:
    bool useWorldSpace = true;
    bool loop = false;
    Color startColor = Color::White();
    Color endColor = Color::White();
    float startWidth = 0.1f;  // metres
    float endWidth = 0.1f;

    int positionCount() const { return static_cast<int>(positions_.size()); }
    void SetPositionCount(int n);         // new points start at the origin; negative counts as 0
    void SetPosition(int index, Vec3 p);  // out-of-range indices are logged and ignored
    Vec3 GetPosition(int index) const;    // out of range: the origin
    void SetPositions(const std::vector<Vec3>& points);
    const std::vector<Vec3>& positions() const { return positions_; }
    void SetColors(Color start, Color end) {
        startColor = start;
        endColor = end;
    }
    void SetWidth(float start, float end) {
        startWidth = start;
        endWidth = end;
    }

    Rect WorldBounds() const override;
    void Emit(DrawList& out, const CameraView& view) const override;

private:
    Vec2 WorldPoint(int i) const;
    std::vector<Vec3> positions_;
};

enum class TextAnchor : uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// Text in the world (score digits over the arena, damage numbers): a line or lines of `text` with
// the anchor at the object's position. `characterSize` x `fontSize` / 10 is the line height in
// metres (the usual text-mesh convention: fontSize 10 and characterSize 0.1 make 0.1 m).
class TextMesh final : public Renderer {
public:
    std::string text;
    int fontSize = 10;
    float characterSize = 0.1f;
    Color color = Color::White();
    TextAnchor anchor = TextAnchor::MiddleCenter;

    Rect WorldBounds() const override;
    void Emit(DrawList& out, const CameraView& view) const override;

private:
    mutable std::vector<std::string> lines_;
    mutable std::string laidOut_;
    void Layout() const;
};

}  // namespace engine
