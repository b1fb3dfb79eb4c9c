// The main menu "Menu1": the currency bar, the item panel (character cards on the left, weapon cards on the
// right, the menu fighter with its offers in the middle), the mode buttons, the settings, shop and gift
// popups, and the loading overlays. The cards come from the manager's id lists and their offers and prices
// from assets/item_panel.json.

#include <functional>
#include <string>
#include <vector>

#include "content/builders.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/ui/builders.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "framework/loading/loading_overlay.h"
#include "framework/manager.h"
#include "framework/popup/animation_popup.h"
#include "framework/popup/backkey_manager.h"
#include "framework/sound/sound_manager.h"
#include "framework/strings/text.h"
#include "screens/item_catalog.h"
#include "screens/reward_effects.h"
#include "screens/screen_sprites.h"
#include "screens/screen_support.h"
#include "screens/shop_manager.h"
#include "screens/ui_character_manager.h"
#include "screens/ui_menu_manager.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::ui::Place;
using screens::ScreenSprite;
using strings::T;

// Palette in RGBA, each component from 0 to 1. kBackground serves both the camera's clear colour
// and the Background image, so the two match. kCard and kCardLocked are picked once, while the
// cards are built.
const Color kBackground{0.07f, 0.09f, 0.15f, 1};
const Color kPanel{0.13f, 0.16f, 0.25f, 0.96f};
const Color kCard{0.2f, 0.24f, 0.36f, 1};
const Color kCardLocked{0.14f, 0.15f, 0.2f, 1};
const Color kAccent{1, 0.78f, 0.2f, 1};
const Color kBlue{0.2f, 0.55f, 0.95f, 1};
const Color kGreen{0.2f, 0.7f, 0.35f, 1};
const Color kRed{0.85f, 0.25f, 0.3f, 1};
const Color kPurple{0.55f, 0.3f, 0.85f, 1};
const Color kGrey{0.3f, 0.33f, 0.42f, 1};
const Color kBackdrop{0, 0, 0, 0.6f};

// The button must already carry an engine::ui::Button component, because the lookup result is used
// directly. MakeButton objects have one, and Card adds one itself. The owner ties the listener to
// the object whose method the click ends up calling.
void OnClick(GameObject* button, const engine::Object* owner, std::function<void()> fn) {
    button->GetComponent<engine::ui::Button>()->onClick.AddListener(owner, std::move(fn));
}

GameObject* Button(GameObject* parent, const std::string& name, const Place& place, const std::string& label,
                   Color color) {
    return engine::ui::MakeButton(parent, name, place, label, color, ScreenSprite("pill"));
}

// A button with an icon on its left and a label (the price) on the right; returns the label's text.
engine::ui::Text* OfferButton(GameObject* parent, const std::string& name, Vec2 pos, const char* icon,
                              Color color, const std::string& label, GameObject** made) {
    // The button's own label is left empty because the text below is placed beside the icon
    // instead. Measured from the centre of the 112-wide button, the icon covers x -49 to -19 and
    // the text -22 to 54.
    GameObject* b = Button(parent, name, Place::At(pos, {112, 46}), "", color);
    // With raycastTarget off the icon stays out of hit testing, so a press on it counts as a press
    // on the button beneath.
    engine::ui::MakeImage(b, "Icon", Place::At({-34, 0}, {30, 30}), Color::White(), ScreenSprite(icon))
        ->GetComponent<engine::ui::Image>()
        ->raycastTarget = false;
    auto* text = engine::ui::MakeText(b, "Text", Place::At({16, 0}, {76, 40}), label, 20)
                     ->GetComponent<engine::ui::Text>();
    // Offers start hidden, so a row shows nothing until some of its buttons are switched on. The
    // object goes out through made because the return value is already taken by the text.
    b->SetActive(false);
    *made = b;
    return text;
}

// A full-screen dimmed popup with a centred content panel; the popup starts hidden.
GameObject* Popup(GameObject* canvas, const std::string& name, const std::string& content, Vec2 size,
                  const std::string& title, engine::ui::RectTransform** contentRect) {
    // The backdrop is the root and the panel its child, so one SetActive on the returned object
    // shows or hides both. It fills the canvas and dims what lies behind it at 0.6 alpha.
    GameObject* popup = engine::ui::MakeImage(canvas, name, Place::Fill(), kBackdrop);
    GameObject* panel =
        engine::ui::MakeImage(popup, content, Place::At({0, 0}, size), kPanel, ScreenSprite("panel"));
    // The title hangs 45 below the panel's top edge and keeps 20 free on each side: a panel 620
    // wide gets a title 580 wide.
    engine::ui::MakeText(panel, "Title", Place::Anchored({0.5f, 1}, {0, -45}, {size.x - 40, 60}), title, 40,
                         kAccent);
    *contentRect = panel->GetComponent<engine::ui::RectTransform>();
    // Callers keep adding children after this point, reaching the panel through contentRect. Those
    // children are therefore created under an inactive parent and appear together with the popup.
    popup->SetActive(false);
    return popup;
}

void BuildCurrencyBar(GameObject* canvas, UIMenuManager& menu) {
    // Builds one counter box and returns its text. The boxes are 190 wide with centres at 120 and
    // 330, so they span 25 to 215 and 235 to 425, with a gap of 20.
    auto counter = [&](const char* name, float x, const char* icon) {
        GameObject* box = engine::ui::MakeImage(canvas, name, Place::Anchored({0, 1}, {x, -40}, {190, 52}),
                                                {0, 0, 0, 0.45f}, ScreenSprite("pill"));
        // The name "Icon" and its place beside the text inside the box matter: BuildRewardEffects
        // goes from the text to its parent and looks this child up by name to find where the
        // flights end.
        engine::ui::MakeImage(box, "Icon", Place::At({-70, 0}, {42, 42}), Color::White(), ScreenSprite(icon));
        return engine::ui::MakeText(box, "Text", Place::At({20, 0}, {130, 44}), "0", 30, Color::White(),
                                    engine::TextAnchor::MiddleLeft)
            ->GetComponent<engine::ui::Text>();
    };
    menu.textCoin = counter("Coin", 120, "coin");
    menu.textGem = counter("Gem", 330, "gem");
}

void BuildSettings(GameObject* canvas, UIMenuManager& menu) {
    engine::ui::RectTransform* content = nullptr;
    GameObject* popup =
        Popup(canvas, "PopupSetting", "ContentPopupSetting", {620, 420}, T("menu_settings"), &content);
    // Popup has filled content by now, so the menu can keep both the outer object, for showing and
    // hiding, and the inner panel's rectangle.
    menu.popupSetting = popup;
    menu.contentPopupSetting = content;
    GameObject* panel = &content->gameObject();
    engine::ui::MakeText(panel, "MusicLabel", Place::At({-120, 70}, {220, 50}), T("menu_music"), 30);
    GameObject* music = engine::ui::MakeButton(panel, "ButtonMusic", Place::At({90, 70}, {84, 84}), "", kBlue,
                                               ScreenSprite("circle"));
    // The round button and the note on it are separate images. The menu's buttonMusic field points
    // at the note, so swapping musicOn and musicOff on it leaves the blue circle unchanged. No
    // sprite is set on the note here.
    GameObject* note = engine::ui::MakeImage(music, "Note", Place::At({0, 0}, {54, 54}), Color::White());
    note->GetComponent<engine::ui::Image>()->raycastTarget = false;
    menu.buttonMusic = note->GetComponent<engine::ui::Image>();
    menu.musicOn = ScreenSprite("music_on");
    menu.musicOff = ScreenSprite("music_off");
    engine::ui::MakeText(panel, "ControlLabel", Place::At({0, -20}, {400, 44}), T("menu_controls"), 28);
    GameObject* one =
        Button(panel, "Button1Hand", Place::At({-120, -90}, {200, 64}), T("menu_one_hand"), kGrey);
    GameObject* two =
        Button(panel, "Button2Hand", Place::At({120, -90}, {200, 64}), T("menu_two_hands"), kGrey);
    // The check sits on the top right corner of a 200 by 64 button: centred at 88, 26 with a side
    // of 34, it sticks out 5 to the right and 11 above. Neither mark is hidden here, so choosing
    // the selected one is left to the menu.
    auto mark = [](GameObject* b, const char* name) {
        GameObject* m = engine::ui::MakeImage(b, name, Place::At({88, 26}, {34, 34}), Color::White(),
                                              ScreenSprite("check"));
        m->GetComponent<engine::ui::Image>()->raycastTarget = false;
        return m;
    };
    menu.button1HandSelected = mark(one, "Selected1Hand");
    menu.button2HandSelected = mark(two, "Selected2Hand");
    GameObject* close =
        Button(panel, "ButtonCloseSetting", Place::Anchored({1, 1}, {-40, -40}, {56, 56}), "X", kRed);
    // Click handlers capture this handle by value and test it on every click, instead of holding
    // the menu reference. Once the handle is empty, a click does nothing.
    engine::Handle<UIMenuManager> h(&menu);
    OnClick(music, &menu, [h] {
        if (h) h->ButtonMusic();
    });
    OnClick(one, &menu, [h] {
        if (h) h->ChangeTypeControll1Hand();
    });
    OnClick(two, &menu, [h] {
        if (h) h->ChangeTypeControll2Hand();
    });
    OnClick(close, &menu, [h] {
        if (h) h->ButtonCloseSetting();
    });
    GameObject* rate = Button(panel, "ButtonRate", Place::At({0, -165}, {200, 56}), T("rate_us"), kBlue);
    OnClick(rate, &menu, [h] {
        if (h) h->ShowPopRateUs();
    });
}

// The rate-us popup: five stars, then the thanks; the settings' rate button opens it.
void BuildRateUs(GameObject* canvas, UIMenuManager& menu) {
    engine::ui::RectTransform* content = nullptr;
    menu.popupRate = Popup(canvas, "PopupRate", "ContentPopRate", {680, 400}, T("rate_us"), &content);
    menu.contentPopRate = content;
    GameObject* panel = &content->gameObject();
    // The stars and the thanks are two groups that fill the same panel. The menu keeps both, so it
    // can swap one for the other. The close button hangs on the panel itself and stays visible in
    // either state.
    GameObject* stars = engine::ui::MakeRect(panel, "Rate", Place::Fill());
    menu.starOn = ScreenSprite("star_on");
    menu.starOff = ScreenSprite("star_off");
    engine::Handle<UIMenuManager> h(&menu);
    // Counts from 1 because i is also the rating passed to Rate_Star. The star centres run -240,
    // -120, 0, 120, 240, which keeps the row centred on the panel.
    for (int i = 1; i <= 5; ++i) {
        GameObject* star =
            engine::ui::MakeButton(stars, "Star " + std::to_string(i),
                                   Place::At({-240.0f + 120.0f * static_cast<float>(i - 1), -10}, {96, 96}),
                                   "", Color::White(), menu.starOff);
        OnClick(star, &menu, [h, i] {
            if (h) h->Rate_Star(i);
        });
        // Stars are appended in rating order, so with an initially empty list star i is found at
        // index i - 1.
        menu._Star.emplace_back(star->GetComponent<engine::ui::Image>());
    }
    GameObject* thanks = engine::ui::MakeRect(panel, "Rate Success", Place::Fill());
    engine::ui::MakeText(thanks, "Text", Place::At({0, -10}, {600, 80}), T("thank_you"), 54, kAccent);
    thanks->SetActive(false);
    menu.Rate = stars;
    menu.Rate_success = thanks;
    GameObject* close =
        Button(panel, "ButtonCloseRate", Place::Anchored({1, 1}, {-40, -40}, {56, 56}), "X", kRed);
    OnClick(close, &menu, [h] {
        if (h) h->ClosePopRate();
    });
}

void BuildShopAndGift(GameObject* canvas, UIMenuManager& menu) {
    engine::Handle<UIMenuManager> h(&menu);
    engine::ui::RectTransform* content = nullptr;
    menu.popupShop = Popup(canvas, "PopupShop", "ContentPopupShop", {760, 480}, T("menu_shop"), &content);
    menu.contentPopupShop = content;
    GameObject* close = Button(&content->gameObject(), "ButtonCloseShop",
                               Place::Anchored({1, 1}, {-40, -40}, {56, 56}), "X", kRed);
    OnClick(close, &menu, [h] {
        if (h) h->ButtonCloseShop();
    });

    // The first gift after the tutorial: its own backdrop, shown by the menu's start.
    GameObject* gift = engine::ui::MakeImage(canvas, "PanelFirstGift", Place::Fill(), kBackdrop);
    // This popup is put together directly rather than through Popup, so it sets its own title and
    // has to hide itself at the end. The menu receives the outer object and no content rectangle.
    GameObject* panel = engine::ui::MakeImage(gift, "ContentFirstGift", Place::At({0, 0}, {620, 460}), kPanel,
                                              ScreenSprite("panel"));
    engine::ui::MakeText(panel, "Title", Place::At({0, 180}, {560, 60}), T("gift_title"), 42, kAccent);
    GameObject* fig = engine::ui::MakeRect(panel, "Figure", Place::At({0, 10}, {200, 250}));
    auto* figure = fig->AddComponent<engine::ui::FigureImage>();
    // The skin is requested before the figure is told to use it, and both calls take the same
    // character id. Changing the gift means changing that one constant, though the text below has
    // its own string key.
    screens::EnsureCharacterSkins({UIMenuManager::kGiftCharacter});
    figure->SetSkin(screens::FigureSkinName(UIMenuManager::kGiftCharacter));
    figure->SetAnimation("win");
    engine::ui::MakeText(panel, "Text", Place::At({0, -140}, {560, 44}), T("gift_first_fighter"), 26);
    GameObject* ok =
        Button(panel, "ButtonCloseGift", Place::At({0, -195}, {220, 60}), T("gift_great"), kGreen);
    OnClick(ok, &menu, [h] {
        if (h) h->ClosePanelFistGift();
    });
    gift->SetActive(false);
    menu.panelFirstGift = gift;
}

// The reward effects over everything of the menu: counters on the coin and gem texts, the bar's icons as the
// flights' ends, the numbered start points the screens send rewards from, and the fixed pools of flying
// sprites in a full-canvas layer (centre-anchored, so their transform position is where they show).
void BuildRewardEffects(GameObject* canvas, UIMenuManager& menu) {
    constexpr int kPoolSize = 8;          // sprites a reward sends
    constexpr int kCoinStartPoints = 11;  // indexes 0..10 of the screens' coin rewards
    constexpr int kGemStartPoints = 9;    // indexes 0..8 of their gem rewards
    // The counters go on the same objects as the texts. An empty handle is skipped, so this step
    // relies on BuildCurrencyBar having run first.
    for (const auto& text : {menu.textCoin, menu.textGem})
        if (text) text->gameObject().AddComponent<EffectUpScore>();
    // Walks from the text up to its box and down to the child named "Icon". Each step accepts a
    // null from the one before, so a missing text, box or icon gives a null end point instead of a
    // crash here.
    auto icon = [](const engine::Handle<engine::ui::Text>& text) -> GameObject* {
        engine::Transform* box = text ? text->transform().parent() : nullptr;
        engine::Transform* found = box ? box->Find("Icon") : nullptr;
        return found ? &found->gameObject() : nullptr;
    };
    menu.posEndCoin = icon(menu.textCoin);
    menu.posEndGem = icon(menu.textGem);

    // One layer holds the start points and both pools. As it is added to the canvas after the
    // popups, the flying sprites draw over them.
    GameObject* layer = engine::ui::MakeRect(canvas, "Reward Effects", Place::Fill());
    // The start points in two rows across the middle, where the reward screens show their claim buttons.
    for (int i = 0; i < kCoinStartPoints; ++i)
        menu.posStartEffectCoin.emplace_back(
            engine::ui::MakeRect(layer, "Pos Start Effect Coin " + std::to_string(i),
                                 Place::At({-250.0f + 50.0f * static_cast<float>(i), -60}, {10, 10})));
    // A start point's position in its list is the index that screens use, so the order of creation
    // must be kept. Coin points run from x -250 to 250 and gem points from -200 to 200, both in
    // steps of 50, with the gems 60 lower.
    for (int i = 0; i < kGemStartPoints; ++i)
        menu.posStartEffectGem.emplace_back(
            engine::ui::MakeRect(layer, "Pos Start Effect Gem " + std::to_string(i),
                                 Place::At({-200.0f + 50.0f * static_cast<float>(i), -120}, {10, 10})));
    // Fills one list with kPoolSize inactive sprites, so the two calls make 16 objects. The
    // sprites ignore raycasts, since one flying over a button would otherwise take its presses.
    auto pool = [&](const std::string& name, const char* sprite, bool gem,
                    std::vector<engine::Handle<EffectCoin>>& out) {
        for (int i = 0; i < kPoolSize; ++i) {
            GameObject* o =
                engine::ui::MakeImage(layer, name + " " + std::to_string(i), Place::At({0, 0}, {40, 40}),
                                      Color::White(), ScreenSprite(sprite));
            o->GetComponent<engine::ui::Image>()->raycastTarget = false;
            auto* flyer = o->AddComponent<EffectCoin>();
            flyer->isGem = gem;
            o->SetActive(false);
            out.emplace_back(flyer);
        }
    };
    pool("Effect Coin", "coin", false, menu.listEffectCoin);
    pool("Effect Gem", "gem", true, menu.listEffectGem);
}

// The fighter in the middle with its name, its offers, the weapon's name and offers, and the aura objects of
// three characters. Each row of offers keeps the visible buttons together in its middle.
void BuildPreview(GameObject* canvas, UICharacterManager& panel) {
    engine::Handle<UICharacterManager> h(&panel);
    GameObject* stage = engine::ui::MakeRect(canvas, "Preview", Place::At({0, 30}, {480, 560}));
    engine::ui::MakeImage(stage, "Floor", Place::At({0, -78}, {300, 46}), {0, 0, 0, 0.35f},
                          ScreenSprite("circle"));
    // The auras are created before PlayerSkin on the same stage, so the fighter draws over them.
    // They start hidden, and the panel keeps each in a list of its own.
    auto aura = [&](const char* name, Color c) {
        GameObject* a =
            engine::ui::MakeImage(stage, name, Place::At({0, 60}, {260, 280}), c, ScreenSprite("circle"));
        a->GetComponent<engine::ui::Image>()->raycastTarget = false;
        a->SetActive(false);
        return a;
    };
    panel.listFxGoku_player1 = {aura("FxGoku", {1, 0.85f, 0.2f, 0.35f})};
    panel.listFxLuffy_player1 = {aura("FxLuffy", {0.95f, 0.3f, 0.25f, 0.3f})};
    panel.listFxNaruto_player1 = {aura("FxNaruto", {1, 0.55f, 0.1f, 0.3f})};
    GameObject* fig = engine::ui::MakeRect(stage, "PlayerSkin", Place::At({0, 50}, {200, 250}));
    panel.playerSkin = fig->AddComponent<engine::ui::FigureImage>();
    panel.textCharacterName =
        engine::ui::MakeText(stage, "TextCharacterName", Place::At({0, 212}, {460, 50}), "", 36, kAccent)
            ->GetComponent<engine::ui::Text>();
    // The row is just 10 wide because the layout group places its children around it, which is
    // also why the buttons below are given position 0, 0. Four buttons of 112 with three gaps of 8
    // take 472, inside the stage's 480.
    auto row = [&](const char* name, float y) {
        GameObject* r = engine::ui::MakeRect(stage, name, Place::At({0, y}, {10, 46}));
        auto* layout = r->AddComponent<engine::ui::LayoutGroup>();
        layout->direction = engine::ui::LayoutGroup::Direction::Horizontal;
        layout->spacing = 8;
        return r;
    };
    GameObject* charRow = row("CharacterOffers", -112);
    panel.textWeaponName =
        engine::ui::MakeText(stage, "TextWeaponName", Place::At({0, -160}, {460, 40}), "", 26)
            ->GetComponent<engine::ui::Text>();
    GameObject* weaponRow = row("WeaponOffers", -208);

    // One variable receives each new button in turn. The panel field and the click listener must
    // be set before the next OfferButton call overwrites it, otherwise they would refer to the
    // wrong button.
    GameObject* b = nullptr;
    panel.textUnlockCoin = OfferButton(charRow, "ButtonUnlockCoin", {0, 0}, "coin", kGrey, "0", &b);
    panel.buttonUnlockCoin = b;
    OnClick(b, &panel, [h] {
        if (h) h->ButtonUnlockCharacterByCoin();
    });
    panel.textUnlockGem = OfferButton(charRow, "ButtonUnlockGem", {0, 0}, "gem", kGrey, "0", &b);
    panel.buttonUnlockGem = b;
    OnClick(b, &panel, [h] {
        if (h) h->ButtonUnlockCharacterByGem();
    });
    panel.textUnlockVideo = OfferButton(charRow, "ButtonUnlockVideo", {0, 0}, "video", kGrey, "0/1", &b);
    panel.buttonUnlockVideo = b;
    OnClick(b, &panel, [h] {
        if (h) h->ButtonUnlockCharacterByVideo();
    });
    // The returned text is dropped here because the label is fixed. The coin, gem and video texts
    // are kept, as their "0" and "0/1" are starting values for the panel to replace.
    OfferButton(charRow, "ButtonTryVideo", {0, 0}, "video", kPurple, T("item_try"), &b);
    panel.buttonTryVideo = b;
    OnClick(b, &panel, [h] {
        if (h) h->ButtonTryCharacter();
    });

    // The weapon row repeats the pattern with its own fields and handlers. A change to how one
    // row's offers work usually has to be made in the other too.
    panel.textUnlockCoinWeapon =
        OfferButton(weaponRow, "ButtonUnlockCoinWeapon", {0, 0}, "coin", kGrey, "0", &b);
    panel.buttonUnlockCoinWeapon = b;
    OnClick(b, &panel, [h] {
        if (h) h->ButtonUnlockWeaponByCoin();
    });
    panel.textUnlockGemWeapon =
        OfferButton(weaponRow, "ButtonUnlockGemWeapon", {0, 0}, "gem", kGrey, "0", &b);
    panel.buttonUnlockGemWeapon = b;
    OnClick(b, &panel, [h] {
        if (h) h->ButtonUnlockWeaponByGem();
    });
    panel.textUnlockVideoWeapon =
        OfferButton(weaponRow, "ButtonUnlockVideoWeapon", {0, 0}, "video", kGrey, "0/1", &b);
    panel.buttonUnlockVideoWeapon = b;
    OnClick(b, &panel, [h] {
        if (h) h->ButtonUnlockWeaponByVideo();
    });
    OfferButton(weaponRow, "ButtonTryVideoWeapon", {0, 0}, "video", kPurple, T("item_try"), &b);
    panel.buttonTryVideoWeapon = b;
    OnClick(b, &panel, [h] {
        if (h) h->ButtonTryWeapon();
    });
    // The shop shortcut of locked cards; it opens the shop popup.
    GameObject* shop =
        Button(stage, "ButtonCharShowShop", Place::At({0, -256}, {200, 40}), T("item_get_in_shop"), kBlue);
    // The handler captures nothing and looks the menu up at the moment of the click, as this
    // function is given only the character panel. The listener still belongs to the panel.
    OnClick(shop, &panel, [] { UIMenuManager::Instance().ButtonShowShop(); });
    shop->SetActive(false);
    panel.buttonCharShowShop = shop;
}

// A column of cards in a scroll view: a panel with a title and a grid of four cards a row.
GameObject* CardGrid(GameObject* canvas, const std::string& name, float x, const std::string& title) {
    GameObject* box =
        engine::ui::MakeImage(canvas, name, Place::At({x, 30}, {390, 540}), kPanel, ScreenSprite("panel"));
    engine::ui::MakeText(box, "Title", Place::Anchored({0.5f, 1}, {0, -28}, {360, 44}), title, 28, kAccent);
    GameObject* scroll =
        engine::ui::MakeScrollView(box, "Scroll", Place::Anchored({0.5f, 0.5f}, {0, -24}, {370, 470}));
    // The path must match the child names that MakeScrollView creates, because the result is used
    // without a check. The content object also has to come with a LayoutGroup, which is then
    // switched to a grid.
    GameObject* content = &scroll->transform().Find("Viewport/Content")->gameObject();
    auto* grid = content->GetComponent<engine::ui::LayoutGroup>();
    grid->direction = engine::ui::LayoutGroup::Direction::Grid;
    // Four cells of 84, three gaps of 6 and the left padding of 4 add up to 358, which fits the
    // 370 of the scroll view. A row takes 92 plus 8, so four full rows and part of a fifth show at
    // once.
    grid->cellSize = {84, 92};
    grid->columns = 4;
    grid->gridSpacing = {6, 8};
    grid->paddingLeft = 4;
    grid->paddingTop = 4;
    grid->paddingBottom = 4;
    return content;
}

// The size repeats the grid's cellSize and the position is left to the grid. The owned flag picks
// the background colour and nothing else. The button is added without a listener, so the caller
// has to attach one.
GameObject* Card(GameObject* grid, const std::string& name, bool owned) {
    GameObject* card = engine::ui::MakeImage(grid, name, Place::At({0, 0}, {84, 92}),
                                             owned ? kCard : kCardLocked, ScreenSprite("panel"));
    card->AddComponent<engine::ui::Button>();
    return card;
}

// The card's highlight ring and lock mark, drawn over its picture.
void CardMarks(GameObject* card, engine::Handle<GameObject>& selected, engine::Handle<GameObject>& lock) {
    // Call this after the card's picture and texts exist, since later children draw over earlier
    // ones. The ring starts hidden and the lock shown, whatever the card's ownership. Both go out
    // as handles so the card's element can change them later.
    GameObject* ring =
        engine::ui::MakeImage(card, "Selected", Place::Fill(), {1, 0.8f, 0.2f, 1}, ScreenSprite("frame"));
    ring->GetComponent<engine::ui::Image>()->raycastTarget = false;
    ring->SetActive(false);
    selected = ring;
    GameObject* l = engine::ui::MakeImage(card, "Lock", Place::Anchored({1, 1}, {-16, -16}, {26, 26}),
                                          Color::White(), ScreenSprite("lock"));
    l->GetComponent<engine::ui::Image>()->raycastTarget = false;
    lock = l;
}

// Copies field by field between two separate types, so a new kind of offer has to be added here as
// well or the cards keep its default. Identity is left to the caller: id for a character, index
// and idAnimation for a weapon.
void CopyOffers(const ItemOffer& from, ItemCardOffers& to) {
    to.haveUnlockCoin = from.haveUnlockCoin;
    to.haveUnlockGem = from.haveUnlockGem;
    to.haveUnlockVideo = from.haveUnlockVideo;
    to.haveTryVideo = from.haveTryVideo;
    to.haveShowShop = from.haveShowShop;
    to.priceCoin = from.priceCoin;
    to.priceGem = from.priceGem;
    to.priceVideo = from.priceVideo;
}

void BuildItemPanel(GameObject* canvas, UICharacterManager& panel, const Manager::Setting& setting) {
    const ItemCatalog catalog = LoadItemCatalog();
    engine::Handle<UICharacterManager> h(&panel);
    // The database may be absent. In that case every character and weapon card is built as locked,
    // and the number of weapons comes from the setting.
    const Database* db = Manager::database.get();
    screens::EnsureCharacterSkins(setting.listIdCharacter);

    GameObject* chars = CardGrid(canvas, "PanelCharacters", -435, T("item_fighters"));
    for (size_t i = 0; i < setting.listIdCharacter.size(); ++i) {
        const ItemOffer offer = CharacterOffer(catalog, setting.listIdCharacter[i]);
        // A character without a database entry counts as locked, the same as one whose entry is
        // not unlocked.
        const CharacterDB* entry = db ? db->characters.Find(offer.id) : nullptr;
        GameObject* card = Card(chars, "Character " + std::to_string(i), entry && entry->isUnlock);
        GameObject* fig = engine::ui::MakeRect(card, "Figure", Place::At({0, 8}, {60, 70}));
        auto* figure = fig->AddComponent<engine::ui::FigureImage>();
        figure->SetSkin(screens::FigureSkinName(offer.id));
        // Varies the animation speed so that neighbouring figures drift out of step. Cards 0 to 4
        // get 0.60, 0.65, 0.70, 0.75 and 0.80, and card 5 starts again at 0.60.
        figure->timeScale = 0.6f + 0.05f * static_cast<float>(i % 5);
        engine::ui::MakeText(card, "Name", Place::Anchored({0.5f, 0}, {0, 12}, {82, 20}), offer.name, 12);
        auto* element = card->AddComponent<UICharacterElement>();
        element->id = offer.id;
        CopyOffers(offer, element->offers);
        CardMarks(card, element->uiSelected, element->uiLock);
        // Elements and names are appended in the same pass, so one index fits both lists. The
        // click sends that index and not the character id, so reordering one list alone would
        // select or label the wrong fighter.
        panel.charactersData.push_back(element);
        panel.characterName.push_back(offer.name);
        const auto index = static_cast<int32_t>(i);
        OnClick(card, &panel, [h, index] {
            if (h) h->ButtonSelectCharacter(index);
        });
    }

    GameObject* weapons = CardGrid(canvas, "PanelWeapons", 435, T("item_weapons"));
    // The random card takes the first grid cell but is not added to weaponsData, so weapon 0 sits
    // in the second cell and still has index 0. It gets no ring, lock or element, and passing true
    // merely gives it the normal card colour.
    GameObject* random = Card(weapons, "ButtonRandomWeapon", true);
    engine::ui::MakeText(random, "Text", Place::Fill(), "?", 48, kAccent);
    OnClick(random, &panel, [h] {
        if (h) h->ButtonSelectRandomWeapon();
    });
    // The database decides the count when there is one, which keeps i inside db->weapons in the
    // lookup below. Without it, totalWeapon is used and the null test in owned skips that lookup.
    const int32_t count = db ? static_cast<int32_t>(db->weapons.size()) : setting.totalWeapon;
    for (int32_t i = 0; i < count; ++i) {
        const ItemOffer offer = WeaponOffer(catalog, i);
        const bool owned = db && db->weapons[static_cast<size_t>(i)].isUnlock;
        GameObject* card = Card(weapons, "Weapon " + std::to_string(i), owned);
        // The id list may be shorter than the weapon count. With 10 ids, weapon 9 gets its display
        // name, while weapon 10 falls back to the numbered label with 11.
        const std::string label = i < static_cast<int32_t>(setting.listIdWeapon.size())
                                      ? WeaponDisplayName(setting.listIdWeapon[static_cast<size_t>(i)])
                                      : T("item_weapon_number", i + 1);
        // Players see numbers from 1 while the code counts from 0: the card showing "1" has
        // element index 0, and its click passes 0.
        engine::ui::MakeText(card, "Number", Place::Anchored({0, 1}, {24, -20}, {40, 30}),
                             std::to_string(i + 1), 22, kAccent);
        engine::ui::MakeText(card, "Name", Place::Anchored({0.5f, 0}, {0, 28}, {80, 44}), label, 13);
        auto* element = card->AddComponent<UIWeaponElement>();
        element->index = i;
        element->idAnimation = offer.idAnimation;
        CopyOffers(offer, element->offers);
        CardMarks(card, element->uiSelected, element->uiLock);
        panel.weaponsData.push_back(element);
        OnClick(card, &panel, [h, i] {
            if (h) h->ButtonSelectWeapon(i);
        });
    }
}

void BuildModeButtons(GameObject* canvas, UIMenuManager& menu) {
    engine::Handle<UIMenuManager> h(&menu);
    // One row per mode, with the click target held as a pointer to a member function. The centres
    // are 300 apart and the buttons 270 wide, leaving gaps of 30, so a fifth mode would need new x
    // values.
    struct Mode {
        const char* name;
        const char* label;  // its key in the string tables
        float x;
        Color color;
        void (UIMenuManager::*fn)();
    };
    const Mode modes[] = {
        {"ButtonStoryMode", "menu_story", -450, {0.9f, 0.45f, 0.15f, 1}, &UIMenuManager::ButtonShowStoryMode},
        {"ButtonQuickPlay", "menu_quick_play", -150, kBlue, &UIMenuManager::ButtonQuickPlayMode},
        {"ButtonSurvival", "menu_survival", 150, kRed, &UIMenuManager::ButtonSurvivalMode},
        {"Button2Player", "menu_two_player", 450, kGreen, &UIMenuManager::ButtonMultiplayMode},
    };
    for (const Mode& m : modes) {
        GameObject* b =
            Button(canvas, m.name, Place::Anchored({0.5f, 0}, {m.x, 48}, {270, 72}), T(m.label), m.color);
        // Copied to a local so the lambda stores the pointer itself and nothing that refers to the
        // modes array, which is gone when this function returns. In the call, the parentheses
        // around (*h).*fn are needed because a call binds tighter than the .* operator.
        auto fn = m.fn;
        OnClick(b, &menu, [h, fn] {
            if (h) ((*h).*fn)();
        });
    }
    // The three top buttons are placed from the right edge inwards: settings covers -165 to -15,
    // the shop -325 to -175 and the chest -505 to -335, with gaps of 10. Widening one means moving
    // those to its left.
    GameObject* settings = Button(canvas, "ButtonSetting", Place::Anchored({1, 1}, {-90, -40}, {150, 52}),
                                  T("menu_settings"), kGrey);
    OnClick(settings, &menu, [h] {
        if (h) h->ButtonShowSetting();
    });
    GameObject* shop = Button(canvas, "ButtonShop", Place::Anchored({1, 1}, {-250, -40}, {150, 52}),
                              T("menu_shop"), kPurple);
    OnClick(shop, &menu, [h] {
        if (h) h->ButtonShowShop();
    });
    GameObject* chest = Button(canvas, "ButtonFreeChest", Place::Anchored({1, 1}, {-420, -40}, {170, 52}),
                               T("menu_free_chest"), {0.75f, 0.55f, 0.15f, 1});
    OnClick(chest, &menu, [h] {
        if (h) h->ButtonFreeChest();
    });
}

}  // namespace

void BuildMenuScene(engine::Scene& scene) {
    BuildStringTables(scene);  // first: the labels below read the tables
    engine::GameObject* camera = scene.CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform().SetPosition(engine::Vec3(0, 0, -10));
    auto* cam = camera->AddComponent<engine::Camera>();
    cam->backgroundColor = kBackground;

    scene.CreateObject("SoundManager")->AddComponent<SoundManager>()->BuildDefaultSources();
    scene.CreateObject("AnimationPopup")->AddComponent<AnimationPopup>();
    scene.CreateObject("BackkeyManager")->AddComponent<BackkeyManager>();
    scene.CreateObject("ShopManager")->AddComponent<ShopManager>();

    GameObject* canvas = engine::ui::MakeCanvas(scene, "Canvas Menu");
    // Created first on the canvas so that everything added later draws over it. It ignores
    // raycasts, as it fills the whole canvas and has no use for presses.
    engine::ui::MakeImage(canvas, "Background", Place::Fill(), kBackground)
        ->GetComponent<engine::ui::Image>()
        ->raycastTarget = false;
    // Both components exist before any builder runs, because the builders fill their fields and
    // register click listeners with them as owners. The menu sits on the canvas itself, the
    // character panel on a separate object.
    auto* menu = canvas->AddComponent<UIMenuManager>();
    auto* panel = scene.CreateObject("UICharacterManager")->AddComponent<UICharacterManager>();
    const Manager* manager = screens::FindManager();
    // The setting is copied by value, so the builders work the same whether it comes from a
    // running manager or, when none is found, from LoadFirstSceneSetting.
    const Manager::Setting setting = manager ? manager->setting : LoadFirstSceneSetting();

    // Has to come before BuildRewardEffects, which reads textCoin and textGem to attach the
    // counters and to find the icons where the flights end.
    BuildCurrencyBar(canvas, *menu);
    BuildItemPanel(canvas, *panel, setting);
    BuildPreview(canvas, *panel);
    BuildModeButtons(canvas, *menu);
    // Popups last: they draw over everything of the menu.
    BuildSettings(canvas, *menu);
    BuildRateUs(canvas, *menu);
    BuildShopAndGift(canvas, *menu);
    BuildRewardEffects(canvas, *menu);  // over the popups: their rewards fly out of them
    BuildLoadingOverlay(scene);
}

}  // namespace content
