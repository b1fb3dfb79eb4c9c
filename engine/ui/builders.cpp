/*
 * Builds UI trees in code in layers: a placed rectangle, a graphic on top of it, then widgets that
 * wire several such objects together. A canvas starts a tree, and the other builders create their
 * object under the given parent and in its scene, so trees grow from the root down. The pointer
 * returned is to the outermost object made; the inner parts of a scroll view can be reached
 * through its ScrollRect.
 */
#include "engine/ui/builders.h"

namespace engine::ui {

namespace {
RectTransform* Placed(GameObject* g, const Place& p) {
    auto* rt = g->AddComponent<RectTransform>();
    rt->anchorMin = p.anchorMin;
    rt->anchorMax = p.anchorMax;
    rt->pivot = p.pivot;
    rt->sizeDelta = p.size;
    rt->SetAnchoredPosition(p.position);
    return rt;
}
}  // namespace

GameObject* MakeCanvas(Scene& scene, const std::string& name, Vec2 referenceResolution, int sortingOrder) {
    GameObject* g = scene.CreateObject(name);
    g->AddComponent<RectTransform>();
    auto* c = g->AddComponent<Canvas>();
    // Setting these after AddComponent is fine: the canvas reads them when it is measured or
    // sorted, not when it is enabled.
    c->referenceResolution = referenceResolution;
    c->sortingOrder = sortingOrder;
    return g;
}

GameObject* MakeRect(GameObject* parent, const std::string& name, const Place& place) {
    GameObject* g = parent->scene().CreateObject(name, &parent->transform());
    Placed(g, place);
    return g;
}

GameObject* MakeImage(GameObject* parent, const std::string& name, const Place& place, Color color,
                      const Sprite* sprite) {
    GameObject* g = MakeRect(parent, name, place);
    auto* img = g->AddComponent<Image>();
    img->color = color;
    img->sprite = sprite;
    return g;
}

GameObject* MakeText(GameObject* parent, const std::string& name, const Place& place, const std::string& text,
                     int fontSize, Color color, TextAnchor align) {
    GameObject* g = MakeRect(parent, name, place);
    auto* t = g->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = align;
    return g;
}

GameObject* MakeButton(GameObject* parent, const std::string& name, const Place& place,
                       const std::string& label, Color color, const Sprite* sprite) {
    GameObject* g = MakeImage(parent, name, place, color, sprite);
    g->AddComponent<Button>();
    if (!label.empty()) {
        // 42% of the given height, at least 12: a height of 50 gives 21, while 20 would give 8.4
        // and gets 12. For a stretched button size.y is a sizeDelta, not the real height, so
        // Fill() ends at 12 too.
        int size = static_cast<int>(std::max(12.0f, place.size.y * 0.42f));
        MakeText(g, "Text", Place::Fill(), label, size, Color::White(), TextAnchor::MiddleCenter);
    }
    return g;
}

GameObject* MakeScrollView(GameObject* parent, const std::string& name, const Place& place, bool vertical,
                           float spacing) {
    GameObject* g = MakeImage(parent, name, place, {0, 0, 0, 0});  // catches drags between the rows
    auto* scroll = g->AddComponent<ScrollRect>();
    scroll->vertical = vertical;
    scroll->horizontal = !vertical;
    GameObject* viewport = MakeRect(g, "Viewport", Place::Fill());
    viewport->AddComponent<RectMask2D>();
    Place contentPlace;
    // Content is pinned to the edge where scrolling starts and spans the viewport across it: a
    // vertical list hangs from the top by its pivot (0.5, 1), so it grows downwards. Its length
    // starts at zero.
    if (vertical)
        contentPlace = {{0, 0}, {0, 0}, {0, 1}, {1, 1}, {0.5f, 1}};
    else
        contentPlace = {{0, 0}, {0, 0}, {0, 0}, {0, 1}, {0, 0.5f}};
    GameObject* content = MakeRect(viewport, "Content", contentPlace);
    auto* layout = content->AddComponent<LayoutGroup>();
    layout->direction = vertical ? LayoutGroup::Direction::Vertical : LayoutGroup::Direction::Horizontal;
    layout->spacing = spacing;
    layout->controlChildWidth = vertical;
    layout->controlChildHeight = !vertical;
    scroll->viewport = viewport->GetComponent<RectTransform>();
    scroll->content = content->GetComponent<RectTransform>();
    return g;
}

}  // namespace engine::ui
