#pragma once
// Orthographic 2D cameras. A camera looks along +z from its transform's position; what it sees is
// `orthographicSize` metres above and below its centre, and as wide as the viewport's aspect. Several
// cameras draw in ascending `depth`, each only the renderers whose object layer is in its
// `cullingMask`. Canvases are drawn after every camera.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class RenderSystem;
struct CameraView;

enum class CameraClear : uint8_t { SolidColor, Nothing };

class Camera final : public Component {
public:
    float orthographicSize = 5;  // half the visible height, metres; kept above 0.001 when used
    Color backgroundColor = {0.19f, 0.30f, 0.47f, 1};
    CameraClear clearFlags = CameraClear::SolidColor;
    float depth = 0;
    uint32_t cullingMask = 0xffffffffu;  // bit n: objects on layer n are drawn
    Rect rect = {0, 0, 1, 1};            // viewport as a fraction of the screen, origin bottom-left

    // The first enabled camera tagged "MainCamera" in the loaded scenes (the active scene first),
    // else the first enabled camera; null when there is none.
    static Camera* main();
    static std::vector<Camera*> allCameras();           // enabled cameras, by ascending depth
    static void AllCameras(std::vector<Camera*>& out);  // the same into a reused buffer

    float aspect() const;    // viewport width / height
    Rect pixelRect() const;  // the viewport in screen pixels (bottom-left origin)
    float pixelsPerUnit() const;
    // Screen points are pixels from the bottom-left corner; z carries the distance from the camera
    // (world z = camera z + screen z) as game code expects from a perspective-free 2D camera.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;  // 0..1 across the viewport
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Rect WorldBounds() const;  // the visible world rectangle (metres)
    bool Sees(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u; }

    CameraView View() const;  // the mapping the renderers draw with this frame

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;
    // Cameras registered later draw later among equal depths.
    uint64_t registrationOrder() const { return registrationSeq_; }

private:
    friend class RenderSystem;  // registers and orders it
    RenderSystem* registeredIn_ = nullptr;
    uint64_t registrationSeq_ = 0;
};

}  // namespace engine
