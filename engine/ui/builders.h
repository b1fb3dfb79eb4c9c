#pragma once
// Helpers for scene builders that make UI trees in code. Each returns the new object, with a
// RectTransform placed by the arguments (anchors at the parent's centre unless given).

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"

namespace engine::ui {

struct Place {
    Vec2 position;        // anchored position
    Vec2 size{100, 100};  // sizeDelta
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    static Place At(Vec2 pos, Vec2 size) { return {pos, size}; }
    static Place Fill() { return {{0, 0}, {0, 0}, {0, 0}, {1, 1}}; }
    // Anchored to a point of the parent given as a fraction (0, 1 = top-left corner).
    static Place Anchored(Vec2 anchor, Vec2 pos, Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
        return {pos, size, anchor, anchor, pivot};
    }
};

// A root object with a Canvas (and its RectTransform), for the given reference resolution.
GameObject* MakeCanvas(Scene& scene, const std::string& name, Vec2 referenceResolution = {1280, 720},
                       int sortingOrder = 0);
GameObject* MakeRect(GameObject* parent, const std::string& name, const Place& place);
GameObject* MakeImage(GameObject* parent, const std::string& name, const Place& place, Color color,
                      const Sprite* sprite = nullptr);
GameObject* MakeText(GameObject* parent, const std::string& name, const Place& place, const std::string& text,
                     int fontSize = 32, Color color = Color::White(),
                     TextAnchor align = TextAnchor::MiddleCenter);
// An image with a Button and a centred label child named "Text" (none when `label` is empty).
GameObject* MakeButton(GameObject* parent, const std::string& name, const Place& place,
                       const std::string& label, Color color = {0.2f, 0.55f, 0.95f, 1},
                       const Sprite* sprite = nullptr);
// A scroll view: the object (with ScrollRect and a mask) holds "Viewport"/"Content", and the content
// carries a vertical (or horizontal) LayoutGroup that fits its rows.
GameObject* MakeScrollView(GameObject* parent, const std::string& name, const Place& place,
                           bool vertical = true, float spacing = 8);

}  // namespace engine::ui
