#pragma once
// The rectangle of a UI object, in canvas units (y up), laid out against its parent's rectangle:
// the anchors pick a part of the parent (min == max: a point), the element's size is that part plus
// `sizeDelta`, and the element's pivot sits at the anchor reference point (the anchors' rectangle
// at the pivot's fraction) plus the anchored position. The anchored position IS the object's
// transform local position (x, y): moving the transform (a LocalMove tween, a popup slide) moves the
// element, and the transform's local scale scales it and its children about its pivot.
//
// A UI object without a RectTransform under a canvas fills its parent (anchors 0..1, no offset).

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine::ui {

class Canvas;

class RectTransform final : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    // A drawing-only scale about the pivot (a pressed button shrinks a little); layout and hit
    // tests ignore it.
    float visualScale = 1;

    Vec2 anchoredPosition() const { return transform().localPosition().xy(); }
    void SetAnchoredPosition(Vec2 p);
    // Fills the parent exactly (anchors 0..1, zero size delta and position).
    void Stretch();
    // Sets sizeDelta so that the rectangle has this size with the present anchors.
    void SetSize(Vec2 size);
    void SetSizeWithCurrentAnchors(int axis /*0: x, 1: y*/, float size);

    // The rectangle around the pivot in local canvas units: x, y is the lower-left corner.
    Rect rect() const;
    Vec2 size() const {
        Rect r = rect();
        return {r.width, r.height};
    }
    // Local units (rect space) to screen pixels (bottom-left origin), scales of the chain included.
    Affine2 LocalToScreen() const;
    // The rectangle on screen, axis-aligned around the transformed corners (pixels, bottom-left).
    Rect ScreenRect() const;
    bool ContainsScreenPoint(Vec2 screen) const;
    Vec2 ScreenToLocal(Vec2 screen) const;
    Canvas* canvas() const;  // the nearest canvas above (or on) this object

    // Layout of a child whose parent rectangle is `parentRect` (local units of the parent): the
    // child's rectangle in its own units and its pivot's position in the parent's units.
    static void Place(const RectTransform* rt, const Transform& t, const Rect& parentRect, Rect& ownRect,
                      Vec2& pivotInParent);
};

// The rectangle of any object under a canvas (a fill-the-parent default for objects without one).
Rect RectOf(const GameObject& go);
// Local-to-screen mapping of any object under a canvas.
Affine2 LocalToScreenOf(const GameObject& go);

}  // namespace engine::ui
