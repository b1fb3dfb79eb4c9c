#pragma once
// Text measurement and layout shared by UI texts and world text meshes. Glyphs come from DejaVu Sans
// (/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf, or the file named by VORLANE_FONT) through
// SDL2_ttf, which needs no window; when the font cannot be opened, sizes are estimated so headless
// layout still works. Rich text understands <size=N>, <color=#RRGGBB[AA]> (and colour names), <b>
// and <i> (accepted, drawn plain); anything else is shown as written.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Fonts {
public:
    static const std::string& Path();
    static void SetPath(const std::string& path);  // closes the fonts opened so far
    static bool Available();                       // the font file opened
    // Size of one line of `text` at a pixel height, in pixels.
    static Vec2 Measure(std::string_view text, int pixelSize);
    static float LineHeight(int pixelSize);
    static float Ascent(int pixelSize);
};

// A piece of one line drawn at one size and colour. Positions are in the text's own units (canvas
// units or pixels, as the caller measures), from the top-left of the laid-out block, y down.
struct TextRun {
    std::string text;
    int size = 14;  // in the caller's units
    Color color;
    bool colorSet = false;  // a <color> tag gave the colour (else the text's own colour applies)
    Vec2 pos;               // top-left of the run
    float width = 0;
    float height = 0;  // of the drawn glyph box
};

struct TextLine {
    std::vector<TextRun> runs;
    float width = 0, height = 0, ascent = 0;
};

struct TextLayoutParams {
    float boxWidth = 0, boxHeight = 0;  // the rectangle to lay out in (caller's units)
    int fontSize = 14;
    float lineSpacing = 1;
    bool wrap = true;  // break at spaces to fit boxWidth
    bool richText = true;
    // Pixels per caller unit, so measurement is done at the size drawn (text stays crisp).
    float pixelsPerUnit = 1;
};

struct TextLayout {
    std::vector<TextLine> lines;
    float width = 0, height = 0;  // of the whole block
    void Build(const std::string& text, const TextLayoutParams& p);
};

}  // namespace engine
