// The duel scene "GamePlay", loaded afresh for every round. The set-up object comes first, so that it
// chooses the map, places the arena and prepares the fighters before any other component of the scene
// wakes. The head-up display (health bars, score, countdown) hangs under the camera and keeps its size on
// screen while the camera zooms. A survival run adds the wave manager and the blast its enemies set off.

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "content/arenas.h"
#include "content/builders.h"
#include "content/duel_builders.h"
#include "content/gameplay_ui.h"
#include "content/prefab_fighter.h"
#include "content/survival.h"
#include "duel/barre.h"
#include "duel/duel_camera.h"
#include "duel/game_begin.h"
#include "duel/game_manager.h"
#include "duel/layers.h"
#include "duel/player_direction.h"
#include "duel/skinad.h"
#include "duel/weapon_activation.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/effector2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/ui/builders.h"
#include "engine/ui/canvas.h"
#include "engine/ui/joystick.h"
#include "engine/ui/widgets.h"
#include "framework/loading/loading_overlay.h"
#include "framework/manager.h"
#include "framework/popup/animation_popup.h"
#include "framework/popup/backkey_manager.h"
#include "framework/sound/sound_manager.h"
#include "framework/strings/text.h"
#include "framework/utility/lifetime.h"
#include "screens/gameplay/ui_gameplay_manager.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

constexpr float kStartViewSize = 11.69f;  // the camera's orthographic size with the fighters 16.9 m apart
constexpr const char* kSheet = "duel";

// ---- sprites of the scene, made once per run ----

const engine::Sprite* SceneSprite(const std::string& name, const std::function<engine::Shape()>& make) {
    if (engine::Sprites::Sheet(kSheet).Has(name))
        return engine::Sprites::Find(std::string(kSheet) + "/" + name);
    return engine::Sprites::Register(kSheet, name, make());
}

// Five skies: day, noon, dusk, night, cavern. 48 x 26 m covers the starting view at any usual aspect.
constexpr std::array<std::array<Color, 3>, 5> kSkies = {{
    {{{0.45f, 0.72f, 0.95f, 1}, {0.75f, 0.88f, 0.98f, 1}, {0.55f, 0.75f, 0.55f, 1}}},
    {{{0.30f, 0.60f, 0.92f, 1}, {0.62f, 0.82f, 1.00f, 1}, {0.80f, 0.78f, 0.60f, 1}}},
    {{{0.42f, 0.25f, 0.45f, 1}, {0.95f, 0.55f, 0.35f, 1}, {0.45f, 0.30f, 0.35f, 1}}},
    {{{0.05f, 0.07f, 0.18f, 1}, {0.15f, 0.18f, 0.35f, 1}, {0.10f, 0.12f, 0.20f, 1}}},
    {{{0.10f, 0.08f, 0.07f, 1}, {0.25f, 0.20f, 0.16f, 1}, {0.18f, 0.14f, 0.10f, 1}}},
}};

engine::Shape SkyShape(int number) {
    const auto& c = kSkies[static_cast<size_t>(number)];
    engine::Shape s;
    const float w = 24, h = 13;
    s.Rect({-w, -h}, {w, h}, c[0]);
    s.Rect({-w, -h}, {w, 2}, Color::Lerp(c[0], c[1], 0.5f));
    s.Rect({-w, -h}, {w, -3}, c[1]);
    // Far hills, lower and wider on every sky so the arenas read in front of them.
    for (int i = 0; i < 7; ++i) {
        const float x = -w + i * 8.0f;
        s.Ellipse({x, -6.5f}, {6.5f, 3.0f + (i % 3)}, Color::Lerp(c[2], c[1], 0.25f * (i % 2)));
    }
    if (number == 3) {  // stars at night
        for (int i = 0; i < 30; ++i)
            s.Circle({-w + (i * 7.3f) - std::floor((i * 7.3f) / (2 * w)) * 2 * w,
                      4 + (i * 3.7f) - std::floor(i * 3.7f / 8) * 8},
                     0.07f, Color::White());
    }
    return s;
}

}  // namespace

const engine::Sprite* DuelBackground(int number) {
    number = std::clamp(number, 0, static_cast<int>(kSkies.size()) - 1);
    return SceneSprite("sky" + std::to_string(number), [number] { return SkyShape(number); });
}

namespace {

const engine::Sprite* Box(const std::string& name, Vec2 size, Color fill, Color edge = Color::Clear(),
                          float radius = 0) {
    return SceneSprite(name, [=] {
        engine::Shape s;
        const Vec2 h = size * 0.5f;
        if (radius > 0)
            s.RoundedRect({-h.x, -h.y}, {h.x, h.y}, radius, fill);
        else
            s.Rect({-h.x, -h.y}, {h.x, h.y}, fill);
        if (edge.a > 0) s.Line({{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}}, 0.06f, edge, true);
        return s;
    });
}

GameObject* SpriteObject(engine::Scene& scene, const std::string& name, engine::Transform* parent, Vec2 pos,
                         const engine::Sprite* sprite, int order) {
    GameObject* go = scene.CreateObject(name, parent);
    go->transform().SetLocalPosition({pos.x, pos.y, 0});
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    sr->sprite = sprite;
    sr->sortingOrder = order;
    return go;
}

engine::TextMesh* WorldText(engine::Scene& scene, const std::string& name, engine::Transform* parent,
                            Vec2 pos, const std::string& text, float height, Color color) {
    GameObject* go = scene.CreateObject(name, parent);
    go->transform().SetLocalPosition({pos.x, pos.y, 0});
    auto* t = go->AddComponent<engine::TextMesh>();
    t->text = text;
    t->fontSize = 10;
    t->characterSize = height;
    t->color = color;
    t->sortingOrder = 200;
    return t;
}

// Keeps the head-up display the same size on screen while the duel camera zooms: it scales with the view.
class HudScale final : public engine::Component {
public:
    engine::Handle<engine::Camera> cam;
    void LateUpdate() override {
        if (!cam) return;
        const float s = cam->orthographicSize / kStartViewSize;
        transform().SetLocalScale({s, s, 1});
    }
};

// The countdown over the arena: the seconds left while the fighters are held, then "FIGHT!" for a second.
class CountDownText final : public engine::Component {
public:
    engine::Handle<GameBegin> setup;
    engine::Handle<engine::TextMesh> text;
    int shownAfterRelease = 0;  // steps "FIGHT!" has been shown
    void FixedUpdate() override {
        if (!setup || !text) return;
        if (setup->count > 1) {
            text->text = std::to_string((setup->count + 49) / 50);
        } else if (shownAfterRelease < 50) {
            text->text = strings::T("fight");
            ++shownAfterRelease;
        } else {
            gameObject().SetActive(false);
        }
    }
};

// The arena limits: two side walls and a ceiling (the third, which map 16 raises).
void BuildLimits(engine::Scene& scene, GameBegin& setup) {
    struct Limit {
        const char* name;
        Vec2 pos, size;
    } limits[] = {
        {"Limite gauche", {-16.5f, 2}, {1, 40}},
        {"Limite droite", {16.5f, 2}, {1, 40}},
        {"Limite haut", {0, 15}, {34, 1}},
    };
    for (const Limit& l : limits) {
        GameObject* go =
            SpriteObject(scene, l.name, nullptr, l.pos,
                         Box(std::string("limit_") + l.name, l.size, {0.15f, 0.15f, 0.18f, 0.55f}), -8);
        go->SetTag(duel::tag::kWall);
        go->SetLayer(duel::kLayerHookSurface);
        go->AddComponent<engine::BoxCollider2D>()->SetSize(l.size);
        setup.LimiteDeLaMap.emplace_back(go);
    }
}

void BuildSky(engine::Scene& scene, GameBegin& setup) {
    GameObject* clouds = scene.CreateObject("NuageSystem");
    for (int i = 0; i < 4; ++i)
        SpriteObject(scene, "Nuage", &clouds->transform(), {-12.0f + i * 8.5f, 8.0f + (i % 2) * 1.5f},
                     SceneSprite("cloud",
                                 [] {
                                     engine::Shape s;
                                     s.Ellipse({0, 0}, {1.6f, 0.7f}, {1, 1, 1, 0.85f})
                                         .Ellipse({1.1f, 0.3f}, {1.1f, 0.6f}, {1, 1, 1, 0.85f});
                                     s.Ellipse({-1.1f, 0.2f}, {1.0f, 0.55f}, {1, 1, 1, 0.85f});
                                     return s;
                                 }),
                     -60);
    clouds->SetActive(false);
    setup.NuageSystem = clouds;
    GameObject* sun = SpriteObject(
        scene, "Soleil", nullptr, {9, 9},
        SceneSprite(
            "sun",
            [] {
                engine::Shape s;
                s.Circle({0, 0}, 1.8f, {1, 0.9f, 0.4f, 0.35f}).Circle({0, 0}, 1.3f, {1, 0.85f, 0.3f, 1});
                return s;
            }),
        -70);
    sun->SetActive(false);
    setup.Soleil = sun;
}

// The in-game interface: the round texts, the revival offer and the sticks.
UIGamePlayManager* BuildInterface(engine::Scene& scene, engine::Joystick*& leftStick,
                                  engine::Joystick*& rightStick) {
    GameObject* canvas = engine::ui::MakeCanvas(scene, "Canvas", {1280, 720}, 10);
    auto* ui = scene.CreateObject("UIGamePlayManager")->AddComponent<UIGamePlayManager>();
    ui->textWinEndGame = engine::ui::MakeText(canvas, "Text Win", engine::ui::Place::At({0, 120}, {600, 120}),
                                              strings::T("you_win"), 80, {1, 0.9f, 0.3f, 1});
    ui->textLoseEndGame =
        engine::ui::MakeText(canvas, "Text Lose", engine::ui::Place::At({0, 120}, {600, 120}),
                             strings::T("you_lose"), 80, {0.95f, 0.35f, 0.3f, 1});
    GameObject* popup =
        engine::ui::MakeImage(canvas, "Popup Revival", engine::ui::Place::Fill(), {0, 0, 0, 0.6f});
    engine::ui::MakeText(popup, "Text", engine::ui::Place::At({0, 80}, {900, 100}),
                         strings::T("revive_question"), 64);
    GameObject* noThanks = engine::ui::MakeButton(
        popup, "Button No Thanks", engine::ui::Place::At({0, -80}, {320, 90}), strings::T("no_thanks_caps"));
    engine::Handle<UIGamePlayManager> h(ui);
    noThanks->GetComponent<engine::ui::Button>()->onClick.AddListener([h] {
        if (h) h->ButtonNoThank();
    });
    ui->popupRevival = popup;
    ui->textWinEndGame->SetActive(false);
    ui->textLoseEndGame->SetActive(false);
    popup->SetActive(false);

    for (auto [name, side] : {std::pair{duel::name::kLeftJoystick, engine::Joystick::Side::Left},
                              std::pair{duel::name::kRightJoystick, engine::Joystick::Side::Right}}) {
        GameObject* stick = scene.CreateObject(name);
        auto* j = stick->AddComponent<engine::Joystick>();
        j->side = side;
        j->UseDefaultKeys();
        (side == engine::Joystick::Side::Left ? leftStick : rightStick) = j;
        ui->listUIDisableEndGameStory.emplace_back(stick);
    }
    return ui;
}

// The blast a live survival enemy now and then sets off where it touches a player: a flash that lasts
// kBlastSteps, and its pusher, a point effector that throws the players' bodies (layer 8, both humans in a
// two-player run) away from its centre for its first kPushSteps. The enemy's touch places the blast, turns
// it off and on, and sets the pusher's force; enabling the blast switches the pusher on again.
void BuildEnemyBlast(engine::Scene& scene) {
    constexpr float kRadius = 1.5f;  // metres, the flash's and the push's reach
    constexpr int32_t kBlastSteps = 15;
    constexpr int32_t kPushSteps = 4;  // a few pushes: the first comes the step after the touch
    GameObject* blast = SpriteObject(
        scene, duel::name::kKnockBackBlast, nullptr, {0, 0},
        SceneSprite("enemy_blast",
                    [] {
                        engine::Shape s;
                        s.Circle({0, 0}, kRadius, {1, 0.55f, 0.15f, 0.35f});
                        s.Star({0, 0}, 10, kRadius * 0.9f, kRadius * 0.45f, {1, 0.65f, 0.2f, 0.9f});
                        s.Star({0, 0}, 8, kRadius * 0.5f, kRadius * 0.25f, {1, 0.95f, 0.6f, 1}, 67.5f);
                        return s;
                    }),
        40);
    blast->AddComponent<DestroyInTime>()->timeToDesactive = kBlastSteps;
    GameObject* push = scene.CreateObject(duel::name::kKnockBackEffector, &blast->transform());
    auto* area = push->AddComponent<engine::CircleCollider2D>();
    area->SetRadius(kRadius);
    area->SetIsTrigger(true);
    area->SetUsedByEffector(true);
    auto* effector = push->AddComponent<engine::PointEffector2D>();
    effector->SetForceMode(engine::EffectorForceMode2D::Constant);
    effector->SetForceMagnitude(1000);  // N; the enemy's touch sets it again before every blast
    effector->SetUseColliderMask(true);
    effector->SetColliderMask(int32_t{1} << duel::kLayerLeftBody);
    push->AddComponent<DestroyInTime>()->timeToDesactive = kPushSteps;
    push->SetActive(false);
    blast->AddComponent<explsionActiveKnockBack>()->KnockBack = push;
    blast->SetActive(false);
}

}  // namespace

void BuildGamePlayScene(engine::Scene& scene) {
    duel::RegisterDuelLayers();
    // The texts first: the labels built below read them. Its wake changes nothing the set-up reads.
    BuildStringTables(scene);

    // Then the set-up reads the carrier and places the arena before anything else wakes.
    auto* setup = scene.CreateObject("GameBegin")->AddComponent<GameBegin>();
    // Then the weapon activation, which builds each side's weapon on its fighter at the scene's start.
    auto* weapons = scene.CreateObject("weaponChoose")->AddComponent<weaponChoose>();
    GameObject* holder = scene.CreateObject("Map");
    setup->mapHolder = holder;

    GameObject* camGo = scene.CreateObject(duel::name::kMainCamera);
    camGo->SetTag("MainCamera");
    camGo->transform().SetPosition(Vec3(0, 1, -10));
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->orthographicSize = kStartViewSize;
    cam->backgroundColor = {0.45f, 0.7f, 0.95f, 1};
    camGo->AddComponent<engine::AudioSource>();
    auto* follow = camGo->AddComponent<cameraDualJoystick>();
    follow->cam = cam;
    follow->tailleCamera = kStartViewSize;
    for (int i = 0; i < 5; ++i) follow->listBG.push_back(DuelBackground(i));
    GameObject* bg = SpriteObject(scene, "BG", &camGo->transform(), {0, 0}, DuelBackground(0), -100);
    bg->transform().SetLocalPosition({0, 0, 20});
    follow->BG = bg;
    setup->camScript = follow;

    BuildSky(scene, *setup);
    GameObject* line = scene.CreateObject("SwordCharge");
    auto* lr = line->AddComponent<engine::LineRenderer>();
    lr->SetPositions({{-40, -12.5f, 0}, {40, -12.5f, 0}});
    lr->SetWidth(0.4f, 0.4f);
    lr->sortingOrder = -90;
    setup->SwordCharge = lr;
    BuildLimits(scene, *setup);

    scene.CreateObject(duel::name::kEndMessage)->SetActive(false);
    scene.CreateObject(duel::name::kSoundEffect)->AddComponent<engine::AudioSource>();
    // The duel's own scene managers: without them the first duel would create persistent ones that shadow
    // every later scene's (the menu's back key and popups among them).
    scene.CreateObject("SoundManager")->AddComponent<SoundManager>()->BuildDefaultSources();
    scene.CreateObject("AnimationPopup")->AddComponent<AnimationPopup>();
    scene.CreateObject("BackkeyManager")->AddComponent<BackkeyManager>();

    // The head-up display under the camera: both health bars (shown by the set-up when the match uses them),
    // the score and the countdown.
    GameObject* hud = scene.CreateObject("HUD", &camGo->transform());
    hud->AddComponent<HudScale>()->cam = cam;
    GameObject* barLeft = BuildHealthBar(scene, &hud->transform(), "BarreGauche", false, {-10.5f, 9.6f}, 8);
    GameObject* barRight = BuildHealthBar(scene, &hud->transform(), "BarreDroite", true, {10.5f, 9.6f}, 8);
    auto* hpLeft = barLeft->GetComponent<barre>();
    auto* hpRight = barRight->GetComponent<barre>();
    // The set-up shows the bars' frames, which hold the bars.
    setup->BarreGauche = &barLeft->transform().parent()->gameObject();
    setup->BarreDroite = &barRight->transform().parent()->gameObject();
    setup->BarreGauche->SetActive(false);
    setup->BarreDroite->SetActive(false);
    engine::TextMesh* scoreLeft =
        WorldText(scene, "ScoreGauche", &hud->transform(), {-2, 9.6f}, "0", 1.2f, Color::White());
    engine::TextMesh* scoreRight =
        WorldText(scene, "ScoreDroite", &hud->transform(), {2, 9.6f}, "0", 1.2f, Color::White());
    WorldText(scene, "Tiret", &scoreLeft->transform(), {2, 0}, "-", 1.2f,
              Color::White());  // shown with the score
    scoreLeft->gameObject().SetActive(false);
    scoreRight->gameObject().SetActive(false);
    setup->ScoreGauche = scoreLeft;
    setup->ScoreDroite = scoreRight;
    engine::TextMesh* countText =
        WorldText(scene, "CountDown", &hud->transform(), {0, 3}, "", 3, {1, 0.95f, 0.4f, 1});
    auto* countdown = countText->gameObject().AddComponent<CountDownText>();
    countdown->setup = setup;
    countdown->text = countText;

    engine::Joystick* leftStick = nullptr;
    engine::Joystick* rightStick = nullptr;
    UIGamePlayManager* ui = BuildInterface(scene, leftStick, rightStick);
    ui->hpPlayer = hpLeft;
    ui->hpEnemy = hpRight;
    ui->mainCam = follow;

    // Both fighters, standing above the arenas' ground, then what refers to them.
    GameObject* left =
        BuildFighter(scene, nullptr, {FighterSide::Left, {-kFighterStartX, kArenaGroundTop}, true, nullptr});
    GameObject* right =
        BuildFighter(scene, nullptr, {FighterSide::Right, {kFighterStartX, kArenaGroundTop}, true, nullptr});
    LinkFighters(scene, *left, *right, hpLeft, hpRight, leftStick, rightStick);
    setup->Player1 = left;
    setup->Player2 = right;
    weapons->leftFighter = left;
    weapons->rightFighter = right;
    auto torsoOf = [](GameObject* fighter, const char* name) -> GameObject* {
        engine::Transform* t = fighter->transform().Find(name);
        return t ? &t->gameObject() : fighter;
    };
    GameObject* leftTorso = torsoOf(left, duel::name::kLeftTorso);
    GameObject* rightTorso = torsoOf(right, duel::name::kRightTorso);
    setup->rbjoueur1 = leftTorso->GetComponent<engine::Rigidbody2D>();
    setup->rbjoueur2 = rightTorso->GetComponent<engine::Rigidbody2D>();
    follow->Joueur = leftTorso;
    follow->Joueur2 = rightTorso;
    follow->player = leftTorso;
    follow->enemy = rightTorso;
    BuildGamePlayUi(scene, *ui, left);  // the top bar, control choice, pause and end panels
    // The duel's own copy of the loading overlays: it plays the end of the loading that brought the player
    // here, and shows the loading or the opponent search of a replay.
    BuildLoadingOverlay(scene);

    // A survival run: the wave manager with its enemy templates and pickups, and the survival bar.
    if (const GameManager* carrier = GameManager::instance.Get(); carrier && carrier->Survival) {
        BuildSurvival(
            scene, {scene.Find("Canvas", true), hpLeft, setup->BarreGauche.Get(), setup->BarreDroite.Get()});
        BuildEnemyBlast(scene);
    }
}

}  // namespace content
