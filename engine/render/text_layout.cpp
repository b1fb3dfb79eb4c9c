/*
 * Measures text through SDL_ttf and breaks it into positioned runs. The measuring functions get a
 * font from one process-wide cache keyed by pixel size, and fall back to fixed proportions of the
 * pixel size when no font opens. TextLayout::Build first has the markup split into styled
 * segments, then places words into lines, and finally measures the finished runs to set widths,
 * baselines and heights. Line breaking works in the caller's units, while measuring happens in
 * whole pixels and is divided back. The cache has no lock, so calls that reach it must not overlap
 * across threads.
 */
#include "engine/render/text_layout.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/core/log.h"
#include "engine/render/font_internal.h"

namespace engine {

namespace {
constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Holds the font path, the outcome of starting SDL_ttf and the fonts opened so far. The path and
// the library start are each settled on first use, which is what pathSet and ttfTried record.
struct FontCache {
    std::string path;
    bool pathSet = false;
    bool ttfTried = false, ttfOk = false, warned = false;
    // A null pointer is a valid entry: it remembers that this size failed to open, so the file is
    // not tried again for each measurement.
    std::vector<std::pair<int, TTF_Font*>> fonts;  // by pixel size
    ~FontCache() {
        // Fonts close before TTF_Quit; the program is ending, so only tidy if TTF still runs.
        if (ttfOk && TTF_WasInit()) {
            for (auto& f : fonts)
                if (f.second) TTF_CloseFont(f.second);
        }
    }
};
FontCache& Cache() {
    static FontCache c;
    return c;
}

// Starts SDL_ttf at most once. A failure sticks for the rest of the run, and SetPath does not
// reset it, because it concerns the library and not the font file.
bool EnsureTtf() {
    FontCache& c = Cache();
    if (!c.ttfTried) {
        c.ttfTried = true;
        c.ttfOk = TTF_WasInit() || TTF_Init() == 0;
        if (!c.ttfOk) log::Warn(std::string("SDL_ttf could not start: ") + TTF_GetError());
    }
    return c.ttfOk;
}

// Counts UTF-8 code points by skipping continuation bytes, whose top two bits are 10. The two
// bytes C3 A9 (é) therefore count as one.
size_t CodepointCount(std::string_view s) {
    size_t n = 0;
    for (unsigned char ch : s)
        if ((ch & 0xC0) != 0x80) ++n;
    return n;
}
}  // namespace

// The environment is read on the first call and the result kept; an empty variable counts as
// unset. If SetPath ran first, the environment is not consulted.
const std::string& Fonts::Path() {
    FontCache& c = Cache();
    if (!c.pathSet) {
        c.pathSet = true;
        const char* env = std::getenv("VORLANE_FONT");
        c.path = env && *env ? env : kDefaultFont;
    }
    return c.path;
}

// Closes every cached font, so a pointer obtained earlier from FontForPixels must not be used
// after this call. Clearing the list also drops remembered failures, and resetting the warning
// lets a bad new path be reported once.
void Fonts::SetPath(const std::string& path) {
    FontCache& c = Cache();
    if (c.ttfOk)
        for (auto& f : c.fonts)
            if (f.second) TTF_CloseFont(f.second);
    c.fonts.clear();
    c.path = path;
    c.pathSet = true;
    c.warned = false;
}

// Returns the cached font for this size, opening it on first request. The cache keeps ownership,
// so callers must not close the result, and they must handle null.
_TTF_Font* FontForPixels(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    if (!EnsureTtf()) return nullptr;
    FontCache& c = Cache();
    for (auto& f : c.fonts)
        if (f.first == pixelSize) return f.second;
    TTF_Font* font = TTF_OpenFont(Fonts::Path().c_str(), pixelSize);
    if (!font && !c.warned) {
        c.warned = true;
        log::Warn("font " + Fonts::Path() + " could not be opened (" + TTF_GetError() +
                  "); text sizes are estimated");
    }
    c.fonts.emplace_back(pixelSize, font);
    return font;
}

// Probes by opening the font at 16 pixels; the result stays in the cache like that of any other
// size.
bool Fonts::Available() {
    return FontForPixels(16) != nullptr;
}

// Without a font, each code point is taken as 0.55 of the pixel size wide and the line as 1.17 of
// it high: "abcd" at 20 pixels gives 44 by 23.4.
Vec2 Fonts::Measure(std::string_view text, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    TTF_Font* f = FontForPixels(pixelSize);
    if (f) {
        // TTF wants a terminated string; short texts go through a stack buffer.
        char buf[256];
        int w = 0, h = 0;
        // Strictly less than the buffer size, so that 255 bytes of text still leave room for the
        // terminator.
        if (text.size() < sizeof buf) {
            std::memcpy(buf, text.data(), text.size());
            buf[text.size()] = 0;
            TTF_SizeUTF8(f, buf, &w, &h);
        } else {
            std::string s(text);
            TTF_SizeUTF8(f, s.c_str(), &w, &h);
        }
        return {static_cast<float>(w), static_cast<float>(h)};
    }
    return {0.55f * static_cast<float>(pixelSize) * static_cast<float>(CodepointCount(text)),
            1.17f * static_cast<float>(pixelSize)};
}

float Fonts::LineHeight(int pixelSize) {
    if (TTF_Font* f = FontForPixels(pixelSize)) return static_cast<float>(TTF_FontLineSkip(f));
    return 1.17f * static_cast<float>(std::clamp(pixelSize, 1, 512));
}

float Fonts::Ascent(int pixelSize) {
    if (TTF_Font* f = FontForPixels(pixelSize)) return static_cast<float>(TTF_FontAscent(f));
    return 0.93f * static_cast<float>(std::clamp(pixelSize, 1, 512));
}

// ---- rich text and layout ----

namespace {
struct Style {
    int size;
    Color color;
    bool colorSet;
};
struct Segment {
    std::string text;
    Style style;
};

// Accepts # followed by six or eight hex digits and leaves `out` untouched on failure, so the
// caller can go on to try a colour name. "#FF8000" gives 255, 128, 0 and the preset alpha 255,
// that is (1, 0.502, 0, 1).
bool ParseHexColor(std::string_view v, Color& out) {
    if (v.empty() || v[0] != '#') return false;
    v.remove_prefix(1);
    if (v.size() != 6 && v.size() != 8) return false;
    unsigned vals[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < v.size() / 2; ++i) {
        unsigned x = 0;
        for (size_t k = 0; k < 2; ++k) {
            char ch = v[i * 2 + k];
            unsigned d;
            if (ch >= '0' && ch <= '9')
                d = static_cast<unsigned>(ch - '0');
            else if (ch >= 'a' && ch <= 'f')
                d = static_cast<unsigned>(ch - 'a' + 10);
            else if (ch >= 'A' && ch <= 'F')
                d = static_cast<unsigned>(ch - 'A' + 10);
            else
                return false;
            x = x * 16 + d;
        }
        vals[i] = x;
    }
    out = {vals[0] / 255.0f, vals[1] / 255.0f, vals[2] / 255.0f, vals[3] / 255.0f};
    return true;
}

// Matches the whole name in lower case; "Red" is not found. Note that "green" is half intensity
// and "lime" is the full one.
bool NamedColor(std::string_view v, Color& out) {
    static const std::pair<const char*, Color> kNames[] = {
        {"white", {1, 1, 1, 1}},      {"black", {0, 0, 0, 1}},         {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},   {"blue", {0, 0, 1, 1}},          {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.65f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"cyan", {0, 1, 1, 1}},       {"magenta", {1, 0, 1, 1}},       {"lime", {0, 1, 0, 1}},
    };
    for (auto& [n, c] : kNames)
        if (v == n) {
            out = c;
            return true;
        }
    return false;
}

// Turns markup into segments of uniform style. The style stack starts with the base style and
// gains one entry per accepted opening tag, with `kinds` recording each push, so it is one entry
// longer than `kinds` and never empties. Tags left open apply to the end of the text.
void ParseRich(const std::string& text, bool rich, int baseSize, std::vector<Segment>& out) {
    Style base{baseSize, Color::White(), false};
    if (!rich) {
        out.push_back({text, base});
        return;
    }
    std::vector<Style> stack{base};
    std::vector<char> kinds;  // 's' size, 'c' colour, 'b', 'i': what each push was
    std::string cur;
    // Must run before the stack changes, since the text gathered so far belongs to the style that
    // is on top now.
    auto flush = [&] {
        if (!cur.empty()) out.push_back({std::move(cur), stack.back()});
        cur.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            size_t close = text.find('>', i);
            if (close != std::string::npos) {
                std::string_view tag(text.data() + i + 1, close - i - 1);
                bool handled = false;
                if (tag.rfind("size=", 0) == 0) {
                    std::string num(tag.substr(5));
                    char* end = nullptr;
                    double v = std::strtod(num.c_str(), &end);
                    if (end && end != num.c_str() && std::isfinite(v) && v > 0) {
                        flush();
                        Style s = stack.back();
                        s.size = std::clamp(static_cast<int>(std::lround(v)), 1, 500);
                        stack.push_back(s);
                        kinds.push_back('s');
                        handled = true;
                    }
                } else if (tag.rfind("color=", 0) == 0) {
                    std::string_view v = tag.substr(6);
                    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\''))
                        v = v.substr(1, v.size() - 2);
                    Color c;
                    if (ParseHexColor(v, c) || NamedColor(v, c)) {
                        flush();
                        Style s = stack.back();
                        s.color = c;
                        s.colorSet = true;
                        stack.push_back(s);
                        kinds.push_back('c');
                        handled = true;
                    }
                } else if (tag == "b" || tag == "i") {
                    flush();
                    // Pushes an unchanged copy of the style, so that the closing tag has an entry
                    // of its own to pop.
                    stack.push_back(stack.back());
                    kinds.push_back(tag[0]);
                    handled = true;
                } else if (tag == "/size" || tag == "/color" || tag == "/b" || tag == "/i") {
                    char k = tag == "/size" ? 's' : tag == "/color" ? 'c' : tag[1];
                    // A closing tag takes effect only if it matches the innermost open one. In
                    // "<b><size=20>x</b>" the top kind is 's', so "</b>" falls through and appears
                    // as text.
                    if (!kinds.empty() && kinds.back() == k) {
                        flush();
                        stack.pop_back();
                        kinds.pop_back();
                        handled = true;
                    }
                }
                if (handled) {
                    i = close + 1;
                    continue;
                }
            }
        }
        cur.push_back(text[i]);
        ++i;
    }
    flush();
}

// Converts a size in caller units to the whole pixel size used for measuring: 14 at 1.5 pixels per
// unit gives 21.
int PixelsOf(int size, float ppu) {
    return std::clamp(static_cast<int>(std::lround(size * ppu)), 1, 512);
}
}  // namespace

void TextLayout::Build(const std::string& text, const TextLayoutParams& p) {
    lines.clear();
    width = height = 0;
    // A zero, negative or tiny scale is replaced by 1, because the measurements below are divided
    // by it.
    float ppu = p.pixelsPerUnit > 1e-4f ? p.pixelsPerUnit : 1;
    std::vector<Segment> segs;
    ParseRich(text, p.richText, std::max(p.fontSize, 1), segs);

    // There is at least one line from here on, so empty text still gets the height of one line.
    lines.emplace_back();
    float x = 0;
    // Returns the run to append to, joining text of the same style into one run; colours are
    // compared only when a tag set them. The reference is used at once, since adding another run
    // or line can invalidate it.
    auto runFor = [&](const Style& s) -> TextRun& {
        TextLine& line = lines.back();
        if (!line.runs.empty()) {
            TextRun& last = line.runs.back();
            if (last.size == s.size && last.colorSet == s.colorSet && (!s.colorSet || last.color == s.color))
                return last;
        }
        TextRun r;
        r.size = s.size;
        r.color = s.color;
        r.colorSet = s.colorSet;
        line.runs.push_back(std::move(r));
        return line.runs.back();
    };
    auto measure = [&](std::string_view t, int size) {
        return Fonts::Measure(t, PixelsOf(size, ppu)).x / ppu;
    };
    auto newLine = [&] {
        // Spaces at the end of a wrapped line take no room.
        TextLine& line = lines.back();
        while (!line.runs.empty()) {
            std::string& t = line.runs.back().text;
            while (!t.empty() && t.back() == ' ') t.pop_back();
            if (!t.empty()) break;
            line.runs.pop_back();
        }
        lines.emplace_back();
        x = 0;
    };
    // Ends up as the size of the last segment, which lines without runs use for their height in
    // the second pass.
    int lastSize = std::max(p.fontSize, 1);
    for (auto& seg : segs) {
        lastSize = seg.style.size;
        const std::string& t = seg.text;
        size_t i = 0;
        while (i < t.size()) {
            if (t[i] == '\n') {
                newLine();
                ++i;
                continue;
            }
            if (t[i] == ' ') {
                size_t j = t.find_first_not_of(' ', i);
                if (j == std::string::npos) j = t.size();
                // Spaces at the start of a line are dropped, except on the first line, where they
                // act as an indent.
                if (x > 0 || lines.size() == 1) {
                    std::string_view sp(t.data() + i, j - i);
                    runFor(seg.style).text.append(sp);
                    x += measure(sp, seg.style.size);
                }
                i = j;
                continue;
            }
            size_t j = t.find_first_of(" \n", i);
            if (j == std::string::npos) j = t.size();
            std::string_view word(t.data() + i, j - i);
            float w = measure(word, seg.style.size);
            // The x > 0 test keeps a word wider than the box on a line of its own instead of
            // adding empty lines before it. The small tolerance absorbs float rounding when a word
            // fits exactly.
            if (p.wrap && x > 0 && x + w > p.boxWidth + 0.01f) newLine();
            runFor(seg.style).text.append(word);
            x += w;
            i = j;
        }
    }
    // Metrics and positions.
    float y = 0;
    for (auto& line : lines) {
        float asc = 0, h = 0, lw = 0;
        if (line.runs.empty()) {
            int px = PixelsOf(lastSize, ppu);
            h = Fonts::LineHeight(px) / ppu;
            asc = Fonts::Ascent(px) / ppu;
        }
        for (auto& r : line.runs) {
            int px = PixelsOf(r.size, ppu);
            // Whole runs are measured again here, because the word-by-word sums in x served only
            // to choose the breaks.
            Vec2 sz = Fonts::Measure(r.text, px);
            r.width = sz.x / ppu;
            r.height = sz.y / ppu;
            asc = std::max(asc, Fonts::Ascent(px) / ppu);
            h = std::max(h, Fonts::LineHeight(px) / ppu);
        }
        line.ascent = asc;
        // Spacing scales the step to the next line but not the ascent, so text keeps its place at
        // the top of its line.
        line.height = h * p.lineSpacing;
        for (auto& r : line.runs) {
            int px = PixelsOf(r.size, ppu);
            // Lowers smaller runs so that all share one baseline: with ascents of 30 and 15, the
            // smaller run starts 15 units further down.
            r.pos = {lw, y + asc - Fonts::Ascent(px) / ppu};
            lw += r.width;
        }
        line.width = lw;
        width = std::max(width, lw);
        y += line.height;
    }
    height = y;
}

}  // namespace engine
