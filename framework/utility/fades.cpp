/*
 * Two overlays and a visibility copier built on the sprite renderer of their own object. Each fade
 * moves Transparent in FixedUpdate, in the direction Transition gives, and hands it to the shared
 * SetAlpha.
 */
#include "framework/utility/fades.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/renderer.h"

namespace {
void SetAlpha(engine::Component& c, float alpha, bool black) {
    auto* renderer = c.gameObject().GetComponent<engine::SpriteRenderer>();
    // Without a renderer nothing is drawn, yet the caller's alpha still advances.
    if (!renderer) return;
    engine::Color color = black ? engine::Color::Black() : renderer->color;
    color.a = alpha;
    renderer->color = color;
}
}  // namespace

void TransisionScene::FixedUpdate() {
    if (Transition)
        Transparent = std::min(1.0f, Transparent + SpeedTrans);
    else
        Transparent = std::max(0.0f, Transparent - SpeedTrans);
    SetAlpha(*this, Transparent, true);
}

void transitionInScene::FixedUpdate() {
    if (Transition) {
        const float a = Transparent + SpeedTrans;
        if (a >= 1) {
            Transparent = 1;
        } else {
            Transparent = a;
            // Looks one step ahead: with a step of 0.04 the fade turns at 0.88, since 0.92 would
            // pass 0.9.
            if (a + SpeedTrans > 0.9f && !OneTime) Transition = false;
        }
    } else {
        Transparent = std::max(0.0f, Transparent - SpeedTrans);
    }
    SetAlpha(*this, Transparent, false);
}

void CopieSprite::Update() {
    auto* own = gameObject().GetComponent<engine::SpriteRenderer>();
    if (!own) return;
    engine::SpriteRenderer* copied = SpriteCopie.Get();
    // An empty handle hides the sprite too. Only the renderer is switched, so this Update keeps
    // running.
    own->SetEnabled(copied && copied->isActiveAndEnabled());
}
