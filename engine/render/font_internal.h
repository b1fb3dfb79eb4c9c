#pragma once
// The open fonts, for the backend that renders text textures (engine internal).

struct _TTF_Font;

namespace engine {
// The font at this pixel size (clamped to 1..512), opened on first use; null without a font file.
_TTF_Font* FontForPixels(int pixelSize);
}  // namespace engine
