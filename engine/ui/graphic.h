#pragma once
// Things a canvas draws: images (a sprite or a plain colour, with fills), raw images (run-time
// pictures), texts, and stick-figure previews.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/renderer.h"  // TextAnchor
#include "engine/render/stick_figure.h"
#include "engine/render/text_layout.h"

namespace engine {
class DrawList;
class Sprite;
struct Texture2D;
}  // namespace engine

namespace engine::ui {

// Where a graphic draws this frame: local rect units to renderer pixels, and what the tree above
// multiplies into its colour.
struct UIDrawContext {
    DrawList* out = nullptr;
    Affine2 toPixels;             // local (rect) units -> renderer pixels (top-left origin, y down)
    Rect rect;                    // the graphic's rectangle in local units
    float alpha = 1;              // CanvasGroup alphas above
    float canvasScale = 1;        // pixels per canvas unit of the canvas (without the objects' own scales)
    Color tint = Color::White();  // a widget's state tint (pressed, disabled)
    float unscaledTime = 0;
    float PixelScale() const;  // pixels per local unit (the mean of the two axes)
};

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    // Appends this graphic's triangles.
    virtual void Populate(UIDrawContext& ctx) const = 0;
    // Whether a screen point (in local units) hits it; by default anywhere in its rectangle.
    virtual bool HitLocal(Vec2 /*local*/, const Rect& rect) const {
        return rect.width > 0 && rect.height > 0;
    }
    // The colour drawn: colour x tint, alpha x group alpha.
    Color FinalColor(const UIDrawContext& ctx) const;

    // Material-like floats, as on world renderers: an Image honours "_Width" with "_TimeController"
    // (a shine band sweeping across it).
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name, float fallback = 0) const;

private:
    struct FloatProperty {
        std::string name;
        float value;
    };
    std::vector<FloatProperty> floats_;
};

class Image final : public Graphic {
public:
    enum class Type : uint8_t { Simple, Filled };
    enum class FillMethod : uint8_t { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // fillOrigin by method: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
    // Radial90 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right (the centre corner);
    // Radial180 0 bottom, 1 left, 2 top, 3 right (the centre edge); Radial360 0 bottom, 1 right,
    // 2 top, 3 left (where the sweep begins).
    const Sprite* sprite = nullptr;  // null: a plain rectangle of `color`
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1;  // used by Filled; read clamped to 0..1
    bool preserveAspect = false;

    // The rectangle takes the sprite's size in canvas units (sprite size x its pixels per unit).
    void SetNativeSize();
    // The part of `rect` drawn after preserveAspect (local units).
    Rect DrawRect(const Rect& rect) const;
    // The filled outline in local units: a convex polygon (up to 7 points), empty when nothing shows.
    int FillPolygon(const Rect& rect, Vec2* out /*[8]*/) const;

    void Populate(UIDrawContext& ctx) const override;
    bool HitLocal(Vec2 local, const Rect& rect) const override;
};

class RawImage final : public Graphic {
public:
    std::shared_ptr<const Texture2D> texture;  // null: a plain rectangle of `color`
    Rect uvRect{0, 0, 1, 1};

    void SetNativeSize();
    void Populate(UIDrawContext& ctx) const override;
};

class Text final : public Graphic {
public:
    enum class HorizontalOverflow : uint8_t { Wrap, Overflow };
    enum class VerticalOverflow : uint8_t { Truncate, Overflow };

    std::string text;
    int fontSize = 14;  // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;
    HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
    VerticalOverflow verticalOverflow = VerticalOverflow::Truncate;
    bool resizeTextForBestFit = false;  // the largest size in [min, max] that fits the rectangle
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    float lineSpacing = 1;

    Text() { raycastTarget = false; }  // labels let taps through to their button

    // The layout for the present rectangle and screen (canvas units); rebuilt only when the text,
    // its settings or its rectangle change.
    const TextLayout& Layout() const;
    int fontSizeUsed() const;  // after best fit
    float preferredWidth() const;
    float preferredHeight() const;

    void Populate(UIDrawContext& ctx) const override;

private:
    void Relayout(const Rect& rect, float pixelScale) const;
    mutable TextLayout layout_;
    mutable std::string laidText_;
    mutable int laidSize_ = -1, laidMin_ = 0, laidMax_ = 0, usedSize_ = 0;
    mutable float laidW_ = -1, laidH_ = -1, laidScale_ = -1, laidSpacing_ = 0;
    mutable uint8_t laidFlags_ = 0;
};

// A stick-figure preview in the UI (the menu fighters). The figure stands on the bottom centre of
// the rectangle and is as tall as the rectangle. It moves in unscaled time, so a frozen game still
// shows it alive.
class FigureImage final : public Graphic {
public:
    float timeScale = 1;
    bool flipX = false;

    FigureImage() { raycastTarget = false; }
    void SetSkin(const std::string& name);
    const std::string& skinName() const { return skinName_; }
    void SetAnimation(const std::string& name, bool loop = true);
    const std::string& animationName() const { return animation_; }
    void SetToSetupPose();
    StickPose CurrentPose() const;
    void Advance(float unscaledDt);

    void Populate(UIDrawContext& ctx) const override;
    void OnEnable() override;
    void OnDisable() override;
    ~FigureImage() override;

private:
    friend struct UIRegistry;  // registers it with its scene's UI system
    class UISystem* registeredIn_ = nullptr;

private:
    std::string skinName_;
    StickSkin skin_;
    std::string animation_ = "idle";
    bool loop_ = true;
    bool setup_ = false;
    float time_ = 0;
};

}  // namespace engine::ui
