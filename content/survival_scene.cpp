// The survival arena and the survival objects of the duel scene.
//
// The arena "SurvivalMap" holds every map section at the same coordinates (the player starts at x = -5 on
// ground whose top is y = -3); the survival manager moves the section of each round to where the player
// stands and shows only that one, and finds the sections itself (every ContentMapSurvival of the scene, in
// scene order), so nothing wires them to it.

#include <optional>
#include <string>

#include "content/arenas.h"
#include "content/survival.h"
#include "duel/barre.h"
#include "duel/game_manager.h"
#include "duel/map_survival_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/store/files.h"
#include "engine/ui/builders.h"
#include "engine/ui/graphic.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using Place = engine::ui::Place;

constexpr const char* kSheet = "survival";
constexpr const char* kRoundTableAsset = "survival_rounds.txt";
constexpr float kPickupRadius = 0.6f;  // metres: the trigger circle a body part must enter

GameObject* Point(engine::Scene& scene, GameObject& section, const std::string& name, Vec2 at) {
    GameObject* go = scene.CreateObject(name, &section.transform());
    go->transform().SetLocalPosition({at.x, at.y, 0});
    return go;
}

// One section: its arena pieces (with the fall-out kill zone under it, a child that moves with it), then
// its spawn points and pickup anchors.
GameObject* BuildSection(engine::Scene& scene, engine::Transform* parent, const std::string& name) {
    GameObject* section = BuildArena(scene, parent, name);
    const ArenaLayout& layout = ArenaByName(name);
    auto* content = section->AddComponent<ContentMapSurvival>();
    if (layout.spawns.empty()) engine::log::Error("survival: section " + name + " has no spawn points");
    for (size_t i = 0; i < layout.spawns.size(); ++i)
        content->listPosCreateAI.emplace_back(
            Point(scene, *section, "Spawn " + std::to_string(i + 1), layout.spawns[i]));
    content->posItemHeal = Point(scene, *section, "Pos Item Heal", layout.healAnchor);
    content->posItemShield = Point(scene, *section, "Pos Item Shield", layout.shieldAnchor);
    return section;
}

const engine::Sprite* HealSprite() {
    engine::Shape s;
    s.Circle({0, 0}, kPickupRadius, {1, 1, 1, 0.85f});
    s.Rect({-0.14f, -0.42f}, {0.14f, 0.42f}, {0.15f, 0.75f, 0.25f, 1});
    s.Rect({-0.42f, -0.14f}, {0.42f, 0.14f}, {0.15f, 0.75f, 0.25f, 1});
    return engine::Sprites::Register(kSheet, "item_heal", s);
}

const engine::Sprite* ShieldSprite() {
    engine::Shape s;
    s.Circle({0, 0}, kPickupRadius, {1, 1, 1, 0.85f});
    s.Polygon({{-0.36f, 0.38f}, {0.36f, 0.38f}, {0.36f, 0.0f}, {0, -0.45f}, {-0.36f, 0.0f}},
              {0.2f, 0.45f, 0.95f, 1});
    s.Polygon({{-0.2f, 0.26f}, {0.2f, 0.26f}, {0.2f, 0.02f}, {0, -0.25f}, {-0.2f, 0.02f}},
              {0.6f, 0.8f, 1, 1});
    return engine::Sprites::Register(kSheet, "item_shield", s);
}

// A pickup: a trigger circle on a kinematic body (a trigger needs a body to report body parts entering
// it), hidden until the manager places it on the first section.
GameObject* BuildPickup(engine::Scene& scene, const char* name, TypeItem type, const engine::Sprite* sprite) {
    GameObject* go = scene.CreateObject(name);
    go->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
    auto* circle = go->AddComponent<engine::CircleCollider2D>();
    circle->SetRadius(kPickupRadius);
    circle->SetIsTrigger(true);
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    sr->sprite = sprite;
    sr->sortingOrder = 15;
    go->AddComponent<ItemSurvival>()->type = type;
    go->SetActive(false);
    return go;
}

engine::ui::Text* Label(GameObject* canvas, const std::string& name, const Place& place,
                        const std::string& text, int size,
                        engine::TextAnchor align = engine::TextAnchor::MiddleCenter) {
    GameObject* go = engine::ui::MakeText(canvas, name, place, text, size, Color::White(), align);
    return go->GetComponent<engine::ui::Text>();
}

}  // namespace

GameObject* BuildSurvivalMap(engine::Scene& scene, engine::Transform* parent) {
    GameObject* root = scene.CreateObject("SurvivalMap", parent);
    bool first = true;
    for (const char* name : kSurvivalSections) {
        GameObject* section = BuildSection(scene, &root->transform(), name);
        // The manager shows the section of each round; the first stands under the fighters until then.
        if (!first) section->SetActive(false);
        first = false;
    }
    return root;
}

GameObject* BuildSurvival(engine::Scene& scene, const SurvivalSceneParts& parts) {
    GameObject* go = scene.CreateObject("MapSurvivalManager");
    auto* manager = go->AddComponent<MapSurvivalManager>();

    if (std::optional<std::string> table = engine::ReadAsset(kRoundTableAsset))
        manager->textCustomMap = *table;
    else
        engine::log::Error(std::string("survival: assets/") + kRoundTableAsset +
                           " is missing; the run has no round table");

    // The templates stay inactive at the scene's root: the pools' copies are made beside them, active.
    for (int level = 1; level <= kSurvivalEnemyLevels; ++level) {
        GameObject* templ = engine::Instantiate(kSurvivalEnemyPrefabs[static_cast<size_t>(level - 1)]);
        if (templ) templ->SetActive(false);
        manager->listTemplateAI.emplace_back(templ);
        ListAISurvival pool;
        pool.level = level;
        manager->listAISurvival.push_back(std::move(pool));
    }

    manager->hpPlayer = parts.playerOneBar;
    manager->itemHeal = BuildPickup(scene, "Item Heal", TypeItem::Heal, HealSprite());
    manager->itemShield = BuildPickup(scene, "Item Shield", TypeItem::Shield, ShieldSprite());

    if (parts.canvas) {
        // "left / total" of the round's enemies, near the top in the middle.
        GameObject* counter = engine::ui::MakeRect(parts.canvas, "Survival Enemy Count",
                                                   Place::Anchored({0.5f, 1}, {0, -150}, {300, 60}));
        manager->textCurrentEnemy = Label(counter, "Text Current Enemy", Place::At({-60, 0}, {100, 60}), "0",
                                          40, engine::TextAnchor::MiddleRight);
        Label(counter, "Text Slash", Place::At({0, 0}, {20, 60}), "/", 40);
        manager->textSumEnemy = Label(counter, "Text Sum Enemy", Place::At({60, 0}, {100, 60}), "0", 40,
                                      engine::TextAnchor::MiddleLeft);
    } else {
        engine::log::Error("survival: no canvas for the enemy counter and the score");
    }

    // Player one's bar is the survival bar: it keeps the run's score and stays shown.
    if (barre* bar = parts.playerOneBar) {
        bar->SurvivalModeOff = false;
        if (parts.canvas)
            bar->score =
                Label(parts.canvas, "Text Score Survival", Place::Anchored({0, 1}, {160, -150}, {260, 60}),
                      "0", 44, engine::TextAnchor::MiddleLeft);
    }
    if (parts.playerOneFrame) parts.playerOneFrame->SetActive(true);
    // In a two-player run the second player's bar is live too: the enemies hurt it, and its emptying ends
    // the run for both.
    const GameManager* carrier = GameManager::instance.Get();
    if (carrier && carrier->TwoPlayerSurvival && parts.playerTwoFrame) parts.playerTwoFrame->SetActive(true);
    return go;
}

}  // namespace content
