#pragma once
// Emitting sprites as textured triangles (engine internal; shared by world renderers and UI images).
// "Fraction space" runs 0..1 across the sprite's rectangle, y up; `fracToPx` maps it to pixels.

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {

class DrawList;
class Sprite;

// The region `frac` of the sprite (all of it by default), its picture shifted by `offset` texture
// widths with wrap-around (split into up to four pieces where it wraps).
void EmitSpriteRect(DrawList& out, const Sprite* sprite, const Affine2& fracToPx, Color color,
                    Vec2 offset = {}, Rect frac = {0, 0, 1, 1});
// A convex polygon in fraction space, textured with the sprite (or plain when `sprite` is null).
void EmitSpritePolygon(DrawList& out, const Sprite* sprite, const Affine2& fracToPx, Color color,
                       const Vec2* frac, int count);
// A diagonal shine band of `width` (fraction of the sprite) at `t` (0: before the left edge, 1: past
// the right edge), added over the sprite's own picture.
void EmitShine(DrawList& out, const Sprite* sprite, const Affine2& fracToPx, float width, float t,
               Color color);

}  // namespace engine
