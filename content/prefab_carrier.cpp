// The first scene's persistent duel objects: the match set-up carrier "GameManager", with the consent panel
// under it (so that it outlives the first scene), and the advert holder "AdManager1".

#include <string>

#include "content/duel_builders.h"
#include "duel/game_manager.h"
#include "engine/core/scene.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/ui/builders.h"
#include "engine/ui/widgets.h"
#include "framework/strings/text.h"
#include "services/ads/ad_manager1.h"

namespace content {

namespace {

const engine::Sprite* ConsentBackdrop() {
    const std::string name = "consent_backdrop";
    if (engine::Sprites::Sheet("duel").Has(name)) return engine::Sprites::Find("duel/" + name);
    engine::Shape s;
    s.Rect({-60, -40}, {60, 40}, {0, 0, 0, 0.75f});
    return engine::Sprites::Register("duel", name, s);
}

// The consent panel: hidden until the carrier's consent check shows it. Its objects are named "Gdp", as
// the check finds them; the accept button remembers the answer.
void BuildConsentPanel(engine::Scene& scene, GameManager& carrier) {
    engine::GameObject* backdrop = scene.CreateObject(GameManager::kConsentObjectName, &carrier.transform());
    auto* sr = backdrop->AddComponent<engine::SpriteRenderer>();
    sr->sprite = ConsentBackdrop();
    sr->sortingOrder = 1000;
    engine::GameObject* canvas = engine::ui::MakeCanvas(scene, "Consent Canvas", {1280, 720}, 100);
    canvas->transform().SetParent(&backdrop->transform(), false);
    engine::ui::MakeText(canvas, "Text", engine::ui::Place::At({0, 80}, {1000, 200}),
                         strings::T("consent_text"), 36);
    engine::GameObject* accept = engine::ui::MakeButton(
        canvas, "Button Accept", engine::ui::Place::At({0, -120}, {320, 90}), strings::T("consent_accept"));
    engine::Handle<GameManager> h(&carrier);
    accept->GetComponent<engine::ui::Button>()->onClick.AddListener([h] {
        if (h) h->OnConsentAccept();
    });
    backdrop->SetActive(false);
}

}  // namespace

engine::GameObject* BuildDuelCarriers(engine::Scene& scene) {
    engine::GameObject* go = scene.CreateObject("GameManager");
    auto* carrier = go->AddComponent<GameManager>();
    // Values of the carrier's scene object that the duel relies on: a one-player match with health bars
    // (the tutorial never goes through a mode button), full volume, a random map.
    carrier->OnePlayer = true;
    carrier->HealthBar = true;
    carrier->Volume = 1;
    carrier->VolumeMax = 1;
    carrier->AiLevel = 1;
    BuildConsentPanel(scene, *carrier);
    scene.CreateObject("AdManager1")->AddComponent<AdManager1>();
    return go;
}

}  // namespace content
