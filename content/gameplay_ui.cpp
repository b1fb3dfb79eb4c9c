/*
 * Builds the duel scene's interface as one tree of objects under a single canvas and stores
 * handles to the pieces in the manager, which shows, hides and fills them later. BuildGamePlayUi
 * is the entry point and runs one builder per panel. Presses travel back through listeners that
 * hold a handle to the manager or to player one's controller, and do nothing once that target is
 * gone. The order of the builders matters twice over: later ones read handles set by earlier ones,
 * and later objects on the canvas are drawn above earlier ones.
 */
#include "content/gameplay_ui.h"

#include <functional>
#include <string>

#include "duel/layers.h"
#include "duel/player_direction.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/ui/builders.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "framework/strings/text.h"
#include "screens/gameplay/ui_gameplay_manager.h"
#include "screens/reward_effects.h"
#include "screens/screen_sprites.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::ui::Place;
using strings::T;

constexpr int kCanvasOrder = 20;  // above the duel's own canvas (10), below the loading overlay and adverts
const Color kPanel{0.08f, 0.1f, 0.16f, 0.92f};
// Backs the full-screen panels, the control choice and the pause popup: black at 60% opacity, so
// the duel stays visible but dimmed behind them.
const Color kShade{0, 0, 0, 0.6f};
const Color kGreen{0.25f, 0.75f, 0.35f, 1};
const Color kOrange{0.95f, 0.6f, 0.15f, 1};
const Color kGrey{0.45f, 0.48f, 0.55f, 1};

// A button whose press calls `action` on the manager while it lives.
GameObject* Button(GameObject* parent, const std::string& name, const Place& place, const std::string& label,
                   UIGamePlayManager& ui, void (UIGamePlayManager::*action)(),
                   Color color = {0.2f, 0.55f, 0.95f, 1}) {
    GameObject* b = engine::ui::MakeButton(parent, name, place, label, color);
    // The listener keeps this handle by value instead of the `ui` reference, because the button
    // can outlive the manager and a captured reference would then dangle.
    engine::Handle<UIGamePlayManager> h(&ui);
    b->GetComponent<engine::ui::Button>()->onClick.AddListener([h, action] {
        // The member pointer lets one listener body serve the handlers that take no argument.
        // Handlers that need one, such as ButtonSelectControl and Rate_Star, get their own
        // listener where their buttons are made.
        if (h) (h.Get()->*action)();
    });
    return b;
}

// Passes null through, so the result of a maker can be bound in one expression without a check of
// its own.
engine::ui::Text* TextOf(GameObject* o) {
    return o ? o->GetComponent<engine::ui::Text>() : nullptr;
}

void BuildTopBar(GameObject* canvas, UIGamePlayManager& ui) {
    GameObject* top =
        engine::ui::MakeRect(canvas, "UI Top Story Mode", Place::Anchored({0.5f, 1}, {0, -60}, {1200, 110}));
    ui.uiTopStoryMode = top;
    // One pass per side, mirrored about the bar's centre: the first pass puts player one's frame
    // at x = -520, the second puts the enemy's at x = 520. Each `left ? a : b` below must name the
    // player's item first, or the two sides' handles get swapped.
    for (bool left : {true, false}) {
        const float x = left ? -520.0f : 520.0f;
        GameObject* frame =
            engine::ui::MakeImage(top, left ? "Ava Player" : "Ava Enemy", Place::At({x, 0}, {90, 90}), kGrey);
        // The profile picture, drawn only once one is set (an empty raw image would paint the frame white).
        frame->AddComponent<engine::ui::RawImage>()->color = Color::Clear();
        // A child of the frame that fills it, so a portrait covers both the grey frame and the
        // profile picture when it is switched on.
        GameObject* portrait = engine::ui::MakeImage(frame, left ? "Sprite Player" : "Sprite Enemy",
                                                     Place::Fill(), Color::White());
        portrait->SetActive(false);  // until a portrait is set
        GameObject* name = engine::ui::MakeText(top, left ? "Text Name Player1" : "Text Name Player2",
                                                Place::At({left ? -350.0f : 350.0f, 20}, {240, 40}),
                                                T(left ? "you" : "enemy"), 28);
        // The two markers are 22 wide and 30 apart, which leaves a gap of 8. The first one is the
        // outer one on both sides: -400 then -370 on the left, 400 then 370 on the right.
        GameObject* bo1 = engine::ui::MakeImage(top, left ? "Img Bo Player" : "Img Bo Enemy",
                                                Place::At({left ? -400.0f : 400.0f, -25}, {22, 22}), kOrange);
        GameObject* bo2 = engine::ui::MakeImage(top, left ? "Img Bo Player 2" : "Img Bo Enemy 2",
                                                Place::At({left ? -370.0f : 370.0f, -25}, {22, 22}), kOrange);
        bo1->SetActive(false);
        bo2->SetActive(false);
        (left ? ui.avaPlayer : ui.avaEnemy) = frame->GetComponent<engine::ui::RawImage>();
        (left ? ui.spritePlayer : ui.spriteEnermy) = portrait->GetComponent<engine::ui::Image>();
        (left ? ui.textNamePlayer1 : ui.textNamePlayer2) = TextOf(name);
        (left ? ui.imgBoPlayer : ui.imgBoEnemy) = bo1;
        (left ? ui.imgBoPlayer2 : ui.imgBoEnemy2) = bo2;
    }
    // On the canvas, where the top bar sits, not in it: survival hides the bar but keeps its pause.
    GameObject* pause = Button(canvas, "Button Pause", Place::Anchored({0.5f, 1}, {0, -70}, {80, 80}), "II",
                               ui, &UIGamePlayManager::ButtonPause, kGrey);
    ui.listUIDisableEndGameStory.emplace_back(pause);
}

void BuildSelectControl(GameObject* canvas, UIGamePlayManager& ui) {
    GameObject* panel = engine::ui::MakeImage(canvas, "Select Control", Place::Fill(), kShade);
    engine::ui::MakeText(panel, "Text", Place::At({0, 180}, {1000, 80}), T("choose_controls"), 54);
    // These two buttons cannot use the Button helper, since ButtonSelectControl takes a bool. Each
    // listener copies its own `oneHand`, so the left button passes true and the right one false.
    engine::Handle<UIGamePlayManager> h(&ui);
    for (bool oneHand : {true, false}) {
        GameObject* b = engine::ui::MakeButton(
            panel, oneHand ? "Button Control One Hand" : "Button Control Two Hand",
            Place::At({oneHand ? -220.0f : 220.0f, -20}, {360, 200}),
            T(oneHand ? "menu_one_hand" : "menu_two_hands"), oneHand ? kGreen : kOrange);
        b->GetComponent<engine::ui::Button>()->onClick.AddListener([h, oneHand] {
            if (h) h->ButtonSelectControl(oneHand);
        });
    }
    panel->SetActive(false);
    ui.selectControl = panel;
}

void BuildPause(GameObject* canvas, UIGamePlayManager& ui) {
    GameObject* backdrop = engine::ui::MakeImage(canvas, "Popup Pause", Place::Fill(), kShade);
    GameObject* content =
        engine::ui::MakeImage(backdrop, "Content Popup Pause", Place::At({0, 0}, {640, 480}), kPanel);
    engine::ui::MakeText(content, "Text", Place::At({0, 180}, {600, 70}), T("pause"), 56);
    Button(content, "Button Resume", Place::At({0, 70}, {360, 90}), T("resume"), ui,
           &UIGamePlayManager::ButtonResum, kGreen);
    Button(content, "Button Home", Place::At({0, -40}, {360, 90}), T("home"), ui,
           &UIGamePlayManager::ButtonHome);
    GameObject* on = Button(content, "Button Music On", Place::At({-100, -160}, {160, 80}), T("music_on"), ui,
                            &UIGamePlayManager::ButtonMusicOn);
    GameObject* off = Button(content, "Button Music Off", Place::At({100, -160}, {160, 80}), T("music_off"),
                             ui, &UIGamePlayManager::ButtonMusicOff);
    // Bound as images, not as buttons: the presses are already wired by Button, and the manager
    // only needs to reach how each one looks.
    ui.buttonMusicOn = on->GetComponent<engine::ui::Image>();
    ui.buttonMusicOff = off->GetComponent<engine::ui::Image>();
    // Hiding the backdrop hides the content with it. The content itself stays active, so
    // activating the backdrop alone is enough to show the whole popup.
    backdrop->SetActive(false);
    ui.poupPause = backdrop;
    ui.contentPopupPause = content;
}

// One panel serves every outcome of a match. It holds the controls of all the modes at once,
// several of them in the same place, so the right subset has to be switched on before the panel is
// shown.
void BuildEndGame(GameObject* canvas, UIGamePlayManager& ui) {
    GameObject* panel = engine::ui::MakeImage(canvas, "UI End Game", Place::At({0, 0}, {900, 600}), kPanel);
    ui.uiEndGame = panel;
    // The win and lose backgrounds fill the same panel and each carries its own title as a child,
    // so switching one on brings the matching title along. They are made before the score and the
    // buttons so that they lie behind them.
    ui.imgBGWin = engine::ui::MakeImage(panel, "Img BG Win", Place::Fill(), {0.2f, 0.45f, 0.25f, 0.5f});
    engine::ui::MakeText(ui.imgBGWin.Get(), "Text", Place::At({0, 240}, {800, 80}), T("end_victory"), 60);
    ui.imgBGLose = engine::ui::MakeImage(panel, "Img BG Lose", Place::Fill(), {0.5f, 0.2f, 0.2f, 0.5f});
    engine::ui::MakeText(ui.imgBGLose.Get(), "Text", Place::At({0, 240}, {800, 80}), T("defeat"), 60);
    ui.textScore =
        TextOf(engine::ui::MakeText(panel, "Text Score", Place::At({0, 150}, {400, 70}), "0 - 0", 50));
    ui.textCoinReward = TextOf(engine::ui::MakeText(panel, "Text Coin Reward", Place::At({0, 70}, {400, 70}),
                                                    "0", 50, {1, 0.85f, 0.3f, 1}));
    // The label is left empty because the amount is a separate text, added below as a child and
    // bound on its own so that it can change. BuildRewardEffects later hangs the coins' starting
    // point on this same button.
    GameObject* x2 = Button(panel, "Button X2 Coin", Place::At({0, -30}, {420, 90}), "", ui,
                            &UIGamePlayManager::ButtonX2Coin, kOrange);
    ui.textX2CoinInButton = TextOf(engine::ui::MakeText(x2, "Text X2 Coin", Place::Fill(), "0", 40));
    ui.buttonX2Coin = x2;
    // This button and the continue, first quickplay-lose and try-character buttons share one
    // rectangle at (-200, -150), so at most one of the four can be shown at a time.
    ui.buttonReplayStoryQuickplaywinSurvival =
        Button(panel, "Button Replay", Place::At({-200, -150}, {300, 90}), T("replay"), ui,
               &UIGamePlayManager::ButtonReplay, kGreen);
    ui.buttonContinueStory =
        Button(panel, "Button Continue Story", Place::At({-200, -150}, {300, 90}), T("continue_button"), ui,
               &UIGamePlayManager::ButtonContinueStory, kGreen);
    ui.buttonReplayQuickplayLose =
        Button(panel, "Button Replay Quickplay Lose", Place::At({-200, -150}, {300, 90}), T("replay"), ui,
               &UIGamePlayManager::ButtonReplay, kGreen);
    // Sits one row lower, so it can be shown together with a button of the shared rectangle: that
    // one ends at y = -195 and this one starts at y = -210, leaving a gap of 15.
    ui.buttonReplayQuickplayLose2 =
        Button(panel, "Button Replay Quickplay Lose 2", Place::At({-200, -250}, {300, 80}), T("replay"), ui,
               &UIGamePlayManager::ButtonReplay, kGreen);
    ui.buttonTryCharacter = Button(panel, "Button Try Character", Place::At({-200, -150}, {300, 90}),
                                   T("try_it"), ui, &UIGamePlayManager::ButtonTryCharacterAndWeapon, kOrange);
    ui.buttonHomeEndGame = Button(panel, "Button Home End Game", Place::At({200, -150}, {300, 90}), T("home"),
                                  ui, &UIGamePlayManager::ButtonHomeEndGame);
    // Runs only after the end-game handles above are bound. Called any earlier, it would run with
    // some of them still unset.
    ui.resetButtonEndGame();
    panel->SetActive(false);
}

// The revival offer's countdown, wordings and video button, added to the offer the duel's builder made.
void BuildRevival(UIGamePlayManager& ui) {
    // The popup is not made here: the manager must already hold it when this runs. Without it the
    // function leaves every revival handle as it was.
    GameObject* popup = ui.popupRevival.Get();
    if (!popup) return;
    // Found by object name, so the string must match the one given by the builder of the offer. If
    // there is no such child, the handle is simply not set and the rest of the offer is still
    // built.
    if (engine::Transform* noThanks = popup->transform().Find("Button No Thanks"))
        ui.textNoThankRevival = &noThanks->gameObject();
    GameObject* ring =
        engine::ui::MakeImage(popup, "Img BG Revival", Place::At({0, 220}, {140, 140}), kOrange);
    auto* ringImage = ring->GetComponent<engine::ui::Image>();
    // The filled type lets a part of the image be drawn, so the ring can run down with the
    // countdown.
    ringImage->type = engine::ui::Image::Type::Filled;
    ui.imgBGRevival = ringImage;
    ui.textCountDownRevival =
        TextOf(engine::ui::MakeText(ring, "Text Count Down Revival", Place::Fill(), "5", 64));
    // The two notices share one rectangle, so just one of them should be visible at a time. They
    // are bound as objects so that each can be switched separately.
    ui.textNoticeRevivalStory = engine::ui::MakeText(popup, "Text Notice Revival Story",
                                                     Place::At({0, 130}, {900, 50}), T("revival_story"), 30);
    ui.textNoticeRevivalSurvival = engine::ui::MakeText(
        popup, "Text Notice Revival Survival", Place::At({0, 130}, {900, 50}), T("revival_survival"), 30);
    // One button serves both wordings: the press calls ButtonWatchAdsSurvival whichever notice is
    // showing.
    Button(popup, "Button Revival", Place::At({0, 20}, {360, 100}), T("revive"), ui,
           &UIGamePlayManager::ButtonWatchAdsSurvival, kGreen);
}

void BuildNotices(GameObject* canvas, UIGamePlayManager& ui) {
    // Both notices sit at the centre of the canvas and start empty and hidden, so a text has to be
    // set before either is shown. They overlap if both are active.
    for (bool start : {true, false}) {
        GameObject* n = engine::ui::MakeText(canvas, start ? "Notice Start Round" : "Notice Win Round",
                                             Place::At({0, 0}, {800, 100}), "", 64, {1, 0.9f, 0.3f, 1});
        n->SetActive(false);
        (start ? ui.noticeStartRound : ui.noticeWinRound) = n;
    }
}

// Player one's two-hand buttons, bottom left (in a one-player game the right stick drives player one):
// attack, with a radial fill that shows its refill, and jump. The controller shows them only under
// two-hand control and greys them out while they refill.
void BuildTwoHandButtons(GameObject* canvas, PlayerDirection* pd) {
    // There is no controller when the scene has no left fighter, and then no two-hand buttons are
    // made at all.
    if (!pd) return;
    GameObject* attack =
        engine::ui::MakeButton(canvas, "Button Attack", Place::Anchored({0, 0}, {110, 110}, {150, 150}), "",
                               {0.85f, 0.25f, 0.2f, 0.85f});
    GameObject* fill = engine::ui::MakeImage(attack, "Attack Fill", Place::Fill(), {1, 0.8f, 0.3f, 0.6f});
    auto* fillImage = fill->GetComponent<engine::ui::Image>();
    fillImage->type = engine::ui::Image::Type::Filled;
    fillImage->fillMethod = engine::ui::Image::FillMethod::Radial360;
    // The fill covers the whole button, so it is kept out of hit testing and the presses are left
    // to the button beneath it.
    fillImage->raycastTarget = false;
    engine::ui::MakeText(attack, "Text", Place::Fill(), T("attack"), 26);
    GameObject* jump =
        engine::ui::MakeButton(canvas, "Button Jump", Place::Anchored({0, 0}, {280, 85}, {120, 120}),
                               T("jump"), {0.2f, 0.55f, 0.95f, 0.85f});
    engine::Handle<PlayerDirection> self(pd);
    // The buttons and the fill must be bound before CheckControlPlayer runs at the end, since that
    // call shows or hides them.
    pd->buttonAttack = attack->GetComponent<engine::ui::Button>();
    pd->buttonJump = jump->GetComponent<engine::ui::Button>();
    pd->imagesAttackFill = fillImage;
    // These two buttons call the fighter's controller directly and do not pass through the
    // manager.
    pd->buttonAttack->onClick.AddListener(pd, [self] {
        if (self) self->Attack();
    });
    pd->buttonJump->onClick.AddListener(pd, [self] {
        if (self) self->Jump();
    });
    // The fighter may already have woken (its prefab is built before this canvas): show or hide the
    // buttons for the control version in force now.
    pd->CheckControlPlayer();
}

// Survival between rounds: the end-of-round popup (its content pops in over the duel) with the heal bar,
// the heal-by-video and next-round buttons.
void BuildEndRoundSurvival(GameObject* canvas, UIGamePlayManager& ui) {
    // A bare rect with no image: unlike the pause popup it draws no shade, so the duel stays
    // undimmed around the content.
    GameObject* popup = engine::ui::MakeRect(canvas, "Popup End Round Survival", Place::Fill());
    GameObject* content = engine::ui::MakeImage(popup, "Content Popup End Round Survival",
                                                Place::At({0, -20}, {720, 420}), kPanel);
    engine::ui::MakeText(content, "Text", Place::At({0, 150}, {680, 70}), T("round_clear"), 54,
                         {1, 0.9f, 0.3f, 1});
    engine::ui::MakeText(content, "Text Health", Place::At({0, 75}, {680, 40}), T("your_health"), 28);
    GameObject* frame = engine::ui::MakeImage(content, "Heal Bar", Place::At({0, 25}, {560, 44}), kGrey);
    GameObject* fill = engine::ui::MakeImage(frame, "Image Fill Heal", Place::Fill(), {0.9f, 0.25f, 0.2f, 1});
    auto* fillImage = fill->GetComponent<engine::ui::Image>();
    fillImage->type = engine::ui::Image::Type::Filled;
    fillImage->fillMethod = engine::ui::Image::FillMethod::Horizontal;
    // The bar starts empty. The fill is a fraction of the width, so 0.5 would cover 280 of the
    // frame's 560 units.
    fillImage->fillAmount = 0;
    ui.imagefillHeald = fillImage;
    Button(content, "Button Healing Survival", Place::At({-170, -110}, {300, 100}), T("heal_video"), ui,
           &UIGamePlayManager::ButtonHealingSurvival, kGreen);
    Button(content, "Button Next Round", Place::At({170, -110}, {300, 100}), T("next_round"), ui,
           &UIGamePlayManager::ButtonNextRoundSurvival, kOrange);
    // Content and popup are hidden separately, so activating the popup alone shows nothing: the
    // content must be activated too, which lets it pop in on its own.
    content->SetActive(false);
    popup->SetActive(false);
    ui.popupEndRoundSurvival = popup;
    ui.contentPopupEndRoundSurvival = content;
}

// The pickups' feedback on player one: a burst of green sparks for a heal, a blue ring for a shield.
void BuildPickupEffects(engine::Scene& scene, UIGamePlayManager& ui, GameObject* leftFighter) {
    engine::Transform* torso = leftFighter ? leftFighter->transform().Find(duel::name::kLeftTorso) : nullptr;
    engine::Transform* head = leftFighter ? leftFighter->transform().Find(duel::name::kLeftHead) : nullptr;
    // Both effects hang on the torso, so without one nothing is built. The head's handle and start
    // position are then left unset as well, even if a head was found.
    if (!torso) return;
    if (head) {
        ui.positionHeadPlayer1 = &head->gameObject();
        // Section 1 is built at the origin, so the head's place at the start is its place in a section.
        ui.posStartPlayer = head->position().xy();
    }
    // Being a child of the torso, the effect follows the fighter as it moves and falls.
    GameObject* heal = scene.CreateObject("Effect Healing", torso);
    auto* ps = heal->AddComponent<engine::ParticleSystem>();
    ps->startColor = Color{0.35f, 1, 0.45f, 1};
    ps->startSizeMin = 0.12f;
    ps->startSizeMax = 0.25f;
    ps->startSpeedMin = 1;
    ps->startSpeedMax = 3;
    ps->startLifetimeMin = 0.4f;
    ps->startLifetimeMax = 0.8f;
    ps->spreadDeg = 180;
    // A negative value turns gravity round, so the sparks drift upwards.
    ps->gravityModifier = -0.3f;
    ps->looping = false;
    ps->duration = 0.3f;
    // 120 sparks a second for 0.3 seconds makes 36 per burst, just under the cap of 40 below.
    // Raising the rate or the duration also needs a higher cap, or the burst is cut short.
    ps->emissionRate = 120;
    ps->playOnAwake = false;
    ps->maxParticles = 40;
    // Above the fighter as it is built: its parts and stick go up to 11, its raised shield bubble
    // is at 30 and the weapon spark at 40. The health bars start at 50 and stay on top.
    ps->sortingOrder = 45;
    heal->SetActive(false);
    ui.effectHealing = ps;

    GameObject* shield = scene.CreateObject("Effect Shield", torso);
    auto* sr = shield->AddComponent<engine::SpriteRenderer>();
    // The sprite registry outlives this call, so the ring is drawn and registered only the first
    // time and later builds reuse it. The key joins the sheet and the sprite's name with a slash,
    // and must match the two names passed to Register.
    if (!engine::Sprites::Has("duel_ui/shield_ring")) {
        engine::Shape ring;
        // A faint disc at 18% opacity, so the fighter shows through, with a full 360-degree arc of
        // the same radius as its brighter rim.
        ring.Circle({0, 0}, 1.6f, {0.35f, 0.65f, 1, 0.18f})
            .Arc({0, 0}, 1.6f, 0.08f, 0, 360, {0.5f, 0.8f, 1, 0.8f});
        engine::Sprites::Register("duel_ui", "shield_ring", ring);
    }
    sr->sprite = engine::Sprites::Find("duel_ui/shield_ring");
    sr->sortingOrder = 44;
    shield->SetActive(false);
    ui.effectShield = shield;
}

// The rating prompts over the end screen: the rate gift, and the rate-us popup with its five stars and its
// thank-you view.
void BuildRatePrompts(GameObject* canvas, UIGamePlayManager& ui) {
    GameObject* gift = engine::ui::MakeImage(canvas, "Pop Rate Gift", Place::At({0, 0}, {640, 380}), kPanel);
    engine::ui::MakeText(gift, "Text", Place::At({0, 110}, {600, 60}), T("rate_enjoying"), 40,
                         {1, 0.9f, 0.3f, 1});
    engine::ui::MakeText(gift, "Text Gift", Place::At({0, 30}, {600, 50}), T("rate_gift_weapon"), 30);
    Button(gift, "Button Close Rate Gift", Place::At({0, -100}, {300, 90}), T("rate_thanks"), ui,
           &UIGamePlayManager::ClosePopupRateGift, kGreen);
    gift->SetActive(false);
    ui.popRateGift = gift;

    GameObject* rate = engine::ui::MakeImage(canvas, "Pop Rate", Place::At({0, 0}, {680, 400}), kPanel);
    // The stars and the thank-you text are two full-size views inside one popup, bound separately
    // so that one can replace the other. Only the stars are active at first.
    GameObject* stars = engine::ui::MakeRect(rate, "Rate", Place::Fill());
    engine::ui::MakeText(stars, "Text", Place::At({0, 120}, {640, 60}), T("rate_us"), 44, {1, 0.9f, 0.3f, 1});
    // Both star sprites are needed before the loop, because each star is created with the unlit
    // one.
    ui.starOn = screens::ScreenSprite("star_on");
    ui.starOff = screens::ScreenSprite("star_off");
    engine::Handle<UIGamePlayManager> h(&ui);
    // Stars are numbered from 1, spaced 120 apart and centred: star 1 is at x = -240, star 3 at 0
    // and star 5 at 240. Rate_Star receives that number.
    for (int i = 1; i <= 5; ++i) {
        GameObject* star =
            engine::ui::MakeButton(stars, "Star " + std::to_string(i),
                                   Place::At({-240.0f + 120.0f * static_cast<float>(i - 1), 10}, {96, 96}),
                                   "", Color::White(), ui.starOff);
        star->GetComponent<engine::ui::Button>()->onClick.AddListener([h, i] {
            if (h) h->Rate_Star(i);
        });
        // Appended in order, so if the list starts empty star i is at index i - 1: a rating of 3
        // covers indices 0 to 2.
        ui._Star.emplace_back(star->GetComponent<engine::ui::Image>());
    }
    GameObject* thanks = engine::ui::MakeRect(rate, "Rate Success", Place::Fill());
    engine::ui::MakeText(thanks, "Text", Place::At({0, 20}, {640, 80}), T("thank_you"), 54,
                         {1, 0.9f, 0.3f, 1});
    thanks->SetActive(false);
    // A child of the popup and not of either view, so it stays in reach both while rating and on
    // the thank-you view.
    Button(rate, "Button Close Rate", Place::Anchored({1, 1}, {-40, -40}, {56, 56}), "X", ui,
           &UIGamePlayManager::ClosePopRate, {0.85f, 0.25f, 0.2f, 1});
    rate->SetActive(false);
    ui.popRate = rate;
    ui.Rate = stars;
    ui.Rate_success = thanks;
}

// The reward effects: a counter on the end panel's coins with a coin icon beside it (the coins' end), the gem
// counter at the right below the top bar, the x2 coins' start by their button, and the fixed pools of flying
// sprites in a full-canvas layer over the panels (centre-anchored, so their position is where they show).
void BuildRewardEffects(GameObject* canvas, UIGamePlayManager& ui) {
    constexpr int kPoolSize = 8;  // sprites a reward sends
    // Set by BuildEndGame, which must therefore run first. Without it the end panel gets neither
    // the coin counter nor the coin icon.
    if (ui.textCoinReward) {
        ui.textCoinReward->gameObject().AddComponent<EffectUpScore>();
        // The icon goes under the text's own parent so that both use the same coordinates: y = 70
        // is the text's row, and x = -120 puts the icon to its left.
        if (engine::Transform* panel = ui.textCoinReward->transform().parent())
            ui.posEndCoin = engine::ui::MakeImage(&panel->gameObject(), "Icon Coin Reward",
                                                  Place::At({-120, 70}, {56, 56}), Color::White(),
                                                  screens::ScreenSprite("coin"));
    }
    // Placed on the canvas and not in the end panel, so it does not depend on that panel being
    // open.
    GameObject* gemBox =
        engine::ui::MakeImage(canvas, "Gem GamePlay", Place::Anchored({1, 1}, {-110, -150}, {180, 52}),
                              {0, 0, 0, 0.45f}, screens::ScreenSprite("pill"));
    ui.posEndGem = engine::ui::MakeImage(gemBox, "Icon", Place::At({-62, 0}, {40, 40}), Color::White(),
                                         screens::ScreenSprite("gem"));
    GameObject* gemText = engine::ui::MakeText(gemBox, "Text Gem", Place::At({22, 0}, {120, 44}), "0", 28,
                                               Color::White(), engine::TextAnchor::MiddleLeft);
    gemText->AddComponent<EffectUpScore>();
    ui.textGem = TextOf(gemText);
    // An empty rect used only as a position. It sits at the button's centre and moves with it, so
    // the coins start from wherever the button is.
    if (ui.buttonX2Coin)
        ui.posStartEffectCoin =
            engine::ui::MakeRect(ui.buttonX2Coin.Get(), "Pos Start Effect Coin", Place::At({0, 0}, {10, 10}));

    GameObject* layer = engine::ui::MakeRect(canvas, "Reward Effects", Place::Fill());
    // Makes the sprites of one reward and appends them to the given list. They are created once
    // and reused, so a reward needs no new objects. Capturing by reference is fine because the
    // lambda is only called within this function.
    auto pool = [&](const std::string& name, const char* sprite, bool gem,
                    std::vector<engine::Handle<EffectCoin>>& out) {
        for (int i = 0; i < kPoolSize; ++i) {
            GameObject* o =
                engine::ui::MakeImage(layer, name + " " + std::to_string(i), Place::At({0, 0}, {40, 40}),
                                      Color::White(), screens::ScreenSprite(sprite));
            // The sprites fly over the panels, so they are kept out of hit testing and cannot take
            // a press meant for a button below them.
            o->GetComponent<engine::ui::Image>()->raycastTarget = false;
            auto* flyer = o->AddComponent<EffectCoin>();
            flyer->isGem = gem;
            // Sprites wait in the pool inactive and stay invisible until a reward sends them.
            o->SetActive(false);
            out.emplace_back(flyer);
        }
    };
    pool("Effect Coin", "coin", false, ui.listEffectCoin);
    pool("Effect Gem", "gem", true, ui.listEffectGem);
}

}  // namespace

// Meant to run once per manager: a second run would replace the single handles but append to the
// lists, leaving ten stars and double the flying sprites and pause entries.
void BuildGamePlayUi(engine::Scene& scene, UIGamePlayManager& ui, engine::GameObject* leftFighter) {
    // The positions and sizes in the builders above are in units of this 1280 by 720 layout.
    GameObject* canvas = engine::ui::MakeCanvas(scene, "Canvas GamePlay UI", {1280, 720}, kCanvasOrder);
    BuildTopBar(canvas, ui);
    BuildPause(canvas, ui);
    BuildEndGame(canvas, ui);
    BuildRatePrompts(canvas, ui);
    BuildNotices(canvas, ui);
    // Takes no canvas, because it adds to the popup the manager already holds, which lies outside
    // the canvas made here.
    BuildRevival(ui);
    BuildEndRoundSurvival(canvas, ui);
    BuildPickupEffects(scene, ui, leftFighter);
    // The controller sits on the fighter's weapon hand and not on its root, so the children are
    // searched; `true` includes inactive ones. This must come before the two-hand buttons, which
    // are bound to the controller found here.
    if (leftFighter) ui.playerDir1 = leftFighter->GetComponentInChildren<PlayerDirection>(true);
    BuildTwoHandButtons(canvas, ui.playerDir1.Get());
    BuildRewardEffects(canvas, ui);  // over the panels: the rewards fly over them
    BuildSelectControl(canvas, ui);  // last: above every other panel while it is open
}

}  // namespace content
