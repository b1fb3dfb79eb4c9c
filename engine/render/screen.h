#pragma once
// The size of the drawing surface in pixels. The windowed backend keeps it in step with the window
// (a resize changes it at the start of the next frame); headless runs keep 1280 x 720 unless a test
// sets another size to see how cameras and canvases fit it.
//
// Screen coordinates in the public API (cameras, pointers, UI rectangles on screen) are pixels with
// the origin at the bottom-left corner and y up. Only the draw list uses the renderer's top-left,
// y-down pixels.

namespace engine {

class Screen {
public:
    static int width();
    static int height();
    // Sizes below 1 pixel are raised to 1, so no aspect or scale divides by zero.
    static void SetSize(int width, int height);
};

}  // namespace engine
