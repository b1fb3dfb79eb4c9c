/*
 * Turns the widgets of a canvas into draw-list geometry: sprites, run-time textures, laid-out text
 * and stick figures. The Populate methods mix their colour with the context in FinalColor, give up
 * early when the result is almost transparent, and map local units to pixels through ctx.toPixels.
 * Images narrow their rectangle with DrawRect, which drawing and hit testing share, and cut it
 * with FillPolygon when partly filled. Text keeps its last layout in mutable fields, so drawing
 * and the size queries reuse it until a layout input changes.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/draw_list.h"
#include "engine/render/geometry.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_draw.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

// ---- Graphic ----

Color Graphic::FinalColor(const UIDrawContext& ctx) const {
    return {color.r * ctx.tint.r, color.g * ctx.tint.g, color.b * ctx.tint.b,
            color.a * ctx.tint.a * ctx.alpha};
}

void Graphic::SetFloat(const std::string& name, float value) {
    for (auto& f : floats_)
        if (f.name == name) {
            f.value = value;
            return;
        }
    floats_.push_back({name, value});
}

float Graphic::GetFloat(const std::string& name, float fallback) const {
    for (auto& f : floats_)
        if (f.name == name) return f.value;
    return fallback;
}

// ---- Image ----

void Image::SetNativeSize() {
    auto* rt = gameObject().GetComponent<RectTransform>();
    if (!rt || !sprite) return;
    rt->SetSize(sprite->size() * sprite->pixelsPerUnit());
}

// Shrinks the side that is too long for the sprite's aspect and centres the result. A square
// sprite in a 200 x 100 rectangle gives w / h = 2 > 1, so w becomes 100 and x moves right by 50.
// The size checks keep zeros out of the divisions below.
Rect Image::DrawRect(const Rect& rect) const {
    if (!preserveAspect || !sprite || sprite->size().x <= 0 || sprite->size().y <= 0 || rect.width <= 0 ||
        rect.height <= 0)
        return rect;
    float aspect = sprite->size().x / sprite->size().y;
    float w = rect.width, h = rect.height;
    if (w / h > aspect)
        w = h * aspect;
    else
        h = w / aspect;
    return {rect.x + (rect.width - w) * 0.5f, rect.y + (rect.height - h) * 0.5f, w, h};
}

// Writes the outline into out and returns its point count, 0 when nothing shows. A radial fill
// needs up to 7 points: the centre, the two ends of the sweep and four corners.
int Image::FillPolygon(const Rect& rect, Vec2* out) const {
    Rect r = DrawRect(rect);
    if (r.width <= 0 || r.height <= 0) return 0;
    float f = Clamp01(fillAmount);
    Vec2 lo{r.x, r.y}, hi{r.x + r.width, r.y + r.height};
    auto box = [&](Vec2 a, Vec2 b) {
        out[0] = a;
        out[1] = {b.x, a.y};
        out[2] = b;
        out[3] = {a.x, b.y};
        return 4;
    };
    if (type != Type::Filled || f >= 1) return box(lo, hi);
    if (f <= 0) return 0;
    switch (fillMethod) {
        case FillMethod::Horizontal:
            if (fillOrigin == 1) return box({hi.x - r.width * f, lo.y}, hi);
            return box(lo, {lo.x + r.width * f, hi.y});
        case FillMethod::Vertical:
            if (fillOrigin == 1) return box({lo.x, hi.y - r.height * f}, hi);
            return box(lo, {hi.x, lo.y + r.height * f});
        default:
            break;
    }
    // Radial fills: a pie slice of the rectangle around a centre, swept from a start angle.
    Vec2 mid{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f};
    Vec2 centre;
    float rangeLo = 0, span = 360;
    int o = std::clamp(fillOrigin, 0, 3);
    if (fillMethod == FillMethod::Radial90) {
        // Lowest angle of the quarter turn that lies inside the rectangle, in degrees
        // counter-clockwise from +x. The top-left corner (1) spans -90 to 0, the top-right (2) 180
        // to 270. The order must match corners.
        static const float kLo[4] = {0, -90, 180, 90};
        const Vec2 corners[4] = {lo, {lo.x, hi.y}, hi, {hi.x, lo.y}};
        centre = corners[o];
        rangeLo = kLo[o];
        span = 90;
    } else if (fillMethod == FillMethod::Radial180) {
        static const float kLo[4] = {0, -90, 180, 90};
        const Vec2 edges[4] = {{mid.x, lo.y}, {lo.x, mid.y}, {mid.x, hi.y}, {hi.x, mid.y}};
        centre = edges[o];
        rangeLo = kLo[o];
        span = 180;
    } else {
        static const float kStart[4] = {-90, 0, 90, 180};
        centre = mid;
        // A clockwise sweep starts at the top of its range, so taking off 360 here makes start
        // come out as kStart[o].
        rangeLo = fillClockwise ? kStart[o] - 360 : kStart[o];
        span = 360;
    }
    float sweep = span * f;
    // For Radial90 from the bottom left with f = 0.5, a clockwise fill runs from 90 down to 45,
    // the other way from 0 up to 45.
    float start = fillClockwise ? rangeLo + span : rangeLo;
    float dir = fillClockwise ? -1.0f : 1.0f;
    auto ray = [&](float deg) {
        float a = deg * kDeg2Rad;
        return geom::RayExit(centre, {std::cos(a), std::sin(a)}, r);
    };
    int n = 0;
    out[n++] = centre;
    out[n++] = ray(start);
    // Corners passed on the way, in sweep order.
    struct Passed {
        float d;
        Vec2 p;
    } passed[4];
    int np = 0;
    const Vec2 all[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    for (const Vec2& c : all) {
        Vec2 v = c - centre;
        // In Radial90 the centre is itself a corner; it has no direction from itself and is
        // already the first point.
        if (v.SqrMagnitude() < 1e-10f) continue;
        float ang = std::atan2(v.y, v.x) * kRad2Deg;
        // Degrees swept before this corner is met, brought into 0 to 360. Clockwise from -90, a
        // corner at -45 gives -45, hence 315: it comes near the end of the turn.
        float d = std::fmod(dir * (ang - start), 360.0f);
        if (d < 0) d += 360;
        // Corners at the very start or end of the sweep are left out, since the two rays already
        // put a point there.
        if (d > 1e-3f && d < sweep - 1e-3f) passed[np++] = {d, c};
    }
    for (int i = 1; i < np; ++i)  // at most four: insertion sort
        for (int k = i; k > 0 && passed[k].d < passed[k - 1].d; --k) std::swap(passed[k], passed[k - 1]);
    for (int i = 0; i < np; ++i) out[n++] = passed[i].p;
    out[n++] = ray(start + dir * sweep);
    return n;
}

// The margins left by preserveAspect take no hits. The fill is not consulted, so the empty part of
// a Filled image still does.
bool Image::HitLocal(Vec2 local, const Rect& rect) const {
    return DrawRect(rect).Contains(local);
}

void Image::Populate(UIDrawContext& ctx) const {
    Color c = FinalColor(ctx);
    if (c.a <= 0.002f) return;
    Rect r = DrawRect(ctx.rect);
    if (r.width <= 0 || r.height <= 0) return;
    Affine2 fracToPx = ctx.toPixels * Affine2{r.width, 0, 0, r.height, {r.x, r.y}};
    if (type == Type::Filled && Clamp01(fillAmount) < 1) {
        Vec2 poly[8];
        int n = FillPolygon(ctx.rect, poly);
        for (int i = 0; i < n; ++i) poly[i] = {(poly[i].x - r.x) / r.width, (poly[i].y - r.y) / r.height};
        EmitSpritePolygon(*ctx.out, sprite, fracToPx, c, poly, n);
    } else {
        EmitSpriteRect(*ctx.out, sprite, fracToPx, c);
    }
    // Off unless _Width was set above 0. The band's alpha carries c.a, so it fades with the image.
    float shine = GetFloat("_Width");
    if (shine > 0)
        EmitShine(*ctx.out, sprite, fracToPx, shine, GetFloat("_TimeController"), {1, 1, 1, 0.55f * c.a});
}

// ---- RawImage ----

void RawImage::SetNativeSize() {
    auto* rt = gameObject().GetComponent<RectTransform>();
    if (!rt || !texture) return;
    rt->SetSize({static_cast<float>(texture->width()), static_cast<float>(texture->height())});
}

void RawImage::Populate(UIDrawContext& ctx) const {
    Color c = FinalColor(ctx);
    if (c.a <= 0.002f) return;
    const Rect& r = ctx.rect;
    Vec2 a = ctx.toPixels.Apply({r.x, r.y + r.height}),
         b = ctx.toPixels.Apply({r.x + r.width, r.y + r.height}),
         cc = ctx.toPixels.Apply({r.x + r.width, r.y}), d = ctx.toPixels.Apply({r.x, r.y});
    if (texture)
        ctx.out->SetTexture(TextureKind::Image, nullptr, texture.get());
    else
        ctx.out->SetTexture(TextureKind::None);
    // uvRect is bottom-up like the rectangle; texture rows run top-down.
    Vec2 uv0{uvRect.x, 1 - (uvRect.y + uvRect.height)}, uv1{uvRect.x + uvRect.width, 1 - uvRect.y};
    // uv0 goes with the top left corner a, uv1 with the bottom right cc. A uvRect of {0, 0.5, 1,
    // 0.5} gives (0, 0) and (1, 0.5), the upper half of the picture.
    ctx.out->AddQuad(a, b, cc, d, c, uv0, uv1);
}

// ---- Text ----

namespace {
Rect CurrentRect(const GameObject& g) {
    return RectOf(g);
}
// Walks to the root and lets later finds replace earlier ones, so the outermost canvas sets the
// scale.
float CanvasScaleOf(const GameObject& g) {
    const Canvas* top = nullptr;
    for (const Transform* t = &g.transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) top = c;
    return top ? top->scaleFactor() : 1.0f;
}
}  // namespace

// Rebuilds the layout only when an input differs from the one last used. Colour and alignment are
// left out since Populate applies them while drawing, so a fade costs no rebuild. A new setting
// that affects layout has to join both the comparison and the copies, or changes to it go unseen.
void Text::Relayout(const Rect& rect, float pixelScale) const {
    uint8_t flags = static_cast<uint8_t>((supportRichText ? 1 : 0) |
                                         (horizontalOverflow == HorizontalOverflow::Wrap ? 2 : 0) |
                                         (resizeTextForBestFit ? 4 : 0));
    if (laidText_ == text && laidSize_ == fontSize && laidW_ == rect.width && laidH_ == rect.height &&
        laidScale_ == pixelScale && laidSpacing_ == lineSpacing && laidFlags_ == flags &&
        laidMin_ == resizeTextMinSize && laidMax_ == resizeTextMaxSize)
        return;
    laidText_ = text;
    laidSize_ = fontSize;
    laidW_ = rect.width;
    laidH_ = rect.height;
    laidScale_ = pixelScale;
    laidSpacing_ = lineSpacing;
    laidFlags_ = flags;
    laidMin_ = resizeTextMinSize;
    laidMax_ = resizeTextMaxSize;

    TextLayoutParams p;
    p.boxWidth = rect.width;
    p.boxHeight = rect.height;
    p.lineSpacing = lineSpacing;
    p.wrap = horizontalOverflow == HorizontalOverflow::Wrap;
    p.richText = supportRichText;
    p.pixelsPerUnit = pixelScale;
    auto fits = [&](const TextLayout& l) {
        return l.height <= rect.height + 0.5f && l.width <= rect.width + 0.5f;
    };
    if (resizeTextForBestFit) {
        int lo = std::max(1, std::min(resizeTextMinSize, resizeTextMaxSize));
        int hi = std::max(lo, resizeTextMaxSize);
        // The largest size that fits; the smallest when none does.
        int best = lo;
        // Binary search, which relies on smaller sizes fitting whenever a larger one does. Between
        // 10 and 40 it tries 25, then 33 or 17: at most five layouts instead of 31.
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            p.fontSize = mid;
            TextLayout trial;
            trial.Build(text, p);
            if (fits(trial)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        usedSize_ = best;
    } else {
        usedSize_ = std::max(1, fontSize);
    }
    p.fontSize = usedSize_;
    layout_.Build(text, p);
}

const TextLayout& Text::Layout() const {
    Relayout(CurrentRect(gameObject()), CanvasScaleOf(gameObject()));
    return layout_;
}

int Text::fontSizeUsed() const {
    Layout();
    return usedSize_;
}

// Measures unwrapped lines at fontSize, ignoring best fit. It builds its own layout on each call
// and leaves the cached one alone.
float Text::preferredWidth() const {
    TextLayoutParams p;
    p.fontSize = std::max(1, fontSize);
    p.wrap = false;
    p.richText = supportRichText;
    p.lineSpacing = lineSpacing;
    p.pixelsPerUnit = CanvasScaleOf(gameObject());
    TextLayout l;
    l.Build(text, p);
    return l.width;
}

float Text::preferredHeight() const {
    return Layout().height;
}

void Text::Populate(UIDrawContext& ctx) const {
    if (text.empty()) return;
    Color base = FinalColor(ctx);
    if (base.a <= 0.002f) return;
    const Rect& r = ctx.rect;
    Relayout(r, ctx.canvasScale);
    // Relies on TextAnchor listing the rows from the top, left to right in each: value 5 gives
    // column 2 and row 1, middle right.
    int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
    float blockTop = r.y + r.height;  // layout runs downwards from here
    if (row == 1)
        blockTop = r.y + r.height * 0.5f + layout_.height * 0.5f;
    else if (row == 2)
        blockTop = r.y + layout_.height;
    bool truncate = verticalOverflow == VerticalOverflow::Truncate;
    float lineTop = 0;
    for (size_t li = 0; li < layout_.lines.size(); ++li) {
        const TextLine& line = layout_.lines[li];
        // The first line is drawn even when it is too tall, so a low box still shows something.
        if (truncate && li > 0 && lineTop + line.height > r.height + 0.5f) break;
        float left = r.x;
        if (col == 1)
            left = r.x + (r.width - line.width) * 0.5f;
        else if (col == 2)
            left = r.x + r.width - line.width;
        for (const TextRun& run : line.runs) {
            if (run.text.empty() || run.text.find_first_not_of(' ') == std::string::npos) continue;
            // Glyph size in whole pixels: size 14 at scale 1.5 gives 21. The objects' own scales
            // do not change it; they act on the quad through toPixels.
            int px = std::clamp(static_cast<int>(std::lround(static_cast<float>(run.size) * ctx.canvasScale)),
                                1, 512);
            float x0 = left + run.pos.x, x1 = x0 + run.width;
            float y1 = blockTop - run.pos.y, y0 = y1 - run.height;
            Color c = base;
            // A rich-text colour replaces the graphic's own rgb but still takes the tint, and
            // base.a lets it fade with the label.
            if (run.colorSet)
                c = {run.color.r * ctx.tint.r, run.color.g * ctx.tint.g, run.color.b * ctx.tint.b,
                     run.color.a * base.a};
            ctx.out->SetTexture(TextureKind::Text, nullptr, nullptr, &run.text, px);
            ctx.out->AddQuad(ctx.toPixels.Apply({x0, y1}), ctx.toPixels.Apply({x1, y1}),
                             ctx.toPixels.Apply({x1, y0}), ctx.toPixels.Apply({x0, y0}), c);
        }
        lineTop += line.height;
    }
}

// ---- FigureImage ----

void FigureImage::SetSkin(const std::string& name) {
    skinName_ = name;
    skin_ = StickSkins::Find(name);
}

void FigureImage::SetAnimation(const std::string& name, bool loop) {
    // Asking again for the running animation keeps its time, so repeated calls do not restart it;
    // a new name or leaving the setup pose starts at 0.
    if (name != animation_ || setup_) time_ = 0;
    animation_ = name;
    loop_ = loop;
    setup_ = false;
}

void FigureImage::SetToSetupPose() {
    setup_ = true;
    time_ = 0;
}

StickPose FigureImage::CurrentPose() const {
    return StickPose::Of(setup_ ? "setup" : animation_, time_);
}

void FigureImage::Advance(float unscaledDt) {
    if (setup_) return;
    // Negative steps count as 0, so time never runs backwards. A one-shot stops at time 1 and
    // holds there.
    time_ += std::max(0.0f, unscaledDt * timeScale);
    if (!loop_) time_ = std::min(time_, 1.0f);
}

void FigureImage::Populate(UIDrawContext& ctx) const {
    Color c = FinalColor(ctx);
    if (c.a <= 0.002f) return;
    const Rect& r = ctx.rect;
    float h = r.height;
    Affine2 local{flipX ? -h : h, 0, 0, h, {r.x + r.width * 0.5f, r.y}};
    Affine2 m = ctx.toPixels * local;
    // The square root of the area factor is the scale in pixels per figure unit: entries 200 and
    // -200 give 200. fabs is needed as a flip on one axis makes the determinant negative.
    EmitStickFigure(*ctx.out, CurrentPose(), skin_, c, m, std::sqrt(std::fabs(m.a * m.d - m.b * m.c)));
}

void FigureImage::OnEnable() {
    scene().System<UISystem>().Add(this);
}
void FigureImage::OnDisable() {
    if (registeredIn_) registeredIn_->Remove(this);
}
// Covers a figure destroyed while still registered, which would leave the UI system with a
// dangling pointer.
FigureImage::~FigureImage() {
    if (registeredIn_) registeredIn_->Remove(this);
}

}  // namespace engine::ui
