// The story map "StoryMode": a horizontal strip of world pages (one per world of assets/story_map.json and a
// last page for the world still to come), each with its ten level buttons along a winding path, the pointing
// hand, the play and back buttons, the boss dialogue, the reward track and its popup, and the loading
// overlay.
//
// A level button's children keep the order the map reads them by: 0 its shadow, 1 the open look, 2 the done
// look, 3 the number, 4 the three stars, 5 the boss portrait. A page's fourth child is its lock overlay.

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content/builders.h"
#include "engine/core/scene.h"
#include "engine/render/animator.h"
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
#include "screens/screen_sprites.h"
#include "screens/ui_story_manager.h"

namespace content {

// Assembles the whole story map scene in code and wires it to one UIStoryManager on the canvas.
// BuildStoryModeScene loads the string tables and the map data, copies the timings, texts and
// rewards into the manager, then lets the helpers create the pages, dialogue and reward track.
// Those helpers write pointers and list entries back into the same manager, so list order and
// child order are a contract with it. Clicks travel the other way, from button listeners through a
// handle to the manager's methods. The reward list has to be in the manager before
// BuildRewardTrack runs, since the markers are made from it.
void BuildStoryModeScene(engine::Scene& scene);

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::ui::Place;
using screens::ScreenSprite;
using strings::T;

// Both the width of a page and the step between pages, so the strip offsets stored in
// listXPositionContent line up with the pages only while they share this value.
constexpr float kPageWidth = 1280;
const Color kPanel{0.13f, 0.16f, 0.25f, 0.96f};
const Color kAccent{1, 0.78f, 0.2f, 1};
// Indexed by page number, not by a world's id. WorldPage clamps the index, so a longer map reuses
// the last colour.
const std::array<Color, 6> kWorldColors = {{
    {0.16f, 0.42f, 0.28f, 1},  // forest
    {0.62f, 0.45f, 0.2f, 1},   // desert
    {0.2f, 0.38f, 0.62f, 1},   // ice
    {0.5f, 0.18f, 0.2f, 1},    // volcano
    {0.3f, 0.2f, 0.45f, 1},    // night city
    {0.18f, 0.19f, 0.24f, 1},  // still to come
}};

// Where level i of a page sits: a path that rises and falls across the page.
Vec2 LevelPosition(int i) {
    // Level 0 sits at (-540, 0), level 1 at (-420, -140) and level 9 at (540, -140). Ten levels
    // are thus centred on the page, and even a 124-wide boss button at the end reaches only x =
    // 602 of the 640 available.
    return {-540.0f + 120.0f * static_cast<float>(i), i % 2 == 0 ? 0.0f : -140.0f};
}

// The object must already carry a Button, because the component is used without a null check. The
// owner is registered along with the callback.
void OnClick(GameObject* button, const engine::Object* owner, std::function<void()> fn) {
    button->GetComponent<engine::ui::Button>()->onClick.AddListener(owner, std::move(fn));
}

// The returned object has its Button on it, so it can go straight to OnClick.
GameObject* Pill(GameObject* parent, const std::string& name, const Place& place, const std::string& label,
                 Color c) {
    return engine::ui::MakeButton(parent, name, place, label, c, ScreenSprite("pill"));
}

// Builds one level button at its place on the path and returns its rect for the page's list. The
// root image is fully transparent and carries the Button; what the player sees are its children,
// whose creation order must not change because they are read by index.
engine::ui::RectTransform* LevelButton(GameObject* levels, UIStoryManager& map, int i, bool boss) {
    const float size = boss ? 124 : 88;
    GameObject* b = engine::ui::MakeImage(levels, "Level " + std::to_string(i + 1),
                                          Place::At(LevelPosition(i), {size, size}), {0, 0, 0, 0},
                                          ScreenSprite("circle"));
    b->AddComponent<engine::ui::Button>();
    // Stops a decorative child from taking the pointer in place of the button beneath it. It
    // returns its argument, so it can wrap a creation call, and objects without a Graphic pass
    // through unchanged.
    auto noHit = [](GameObject* g) {
        if (auto* gr = g->GetComponent<engine::ui::Graphic>()) gr->raycastTarget = false;
        return g;
    };
    noHit(engine::ui::MakeImage(b, "Shadow", Place::At({4, -6}, {size, size}), {0, 0, 0, 0.35f},
                                ScreenSprite("circle")));
    noHit(engine::ui::MakeImage(b, "Open", Place::Fill(),
                                boss ? Color{0.85f, 0.2f, 0.25f, 1} : Color{0.95f, 0.62f, 0.15f, 1},
                                ScreenSprite("circle")));
    GameObject* done = noHit(
        engine::ui::MakeImage(b, "Done", Place::Fill(), {0.45f, 0.47f, 0.55f, 1}, ScreenSprite("circle")));
    // A fresh button shows the open look; the done look is there but hidden, so its child index
    // stays valid.
    done->SetActive(false);
    engine::ui::MakeText(b, "Number", Place::Fill(), "", boss ? 30 : 34);
    // The row is centred 14 units below the button's lower edge, whatever the size: y is -58 for
    // an 88 button and -76 for a 124 boss button.
    GameObject* stars = engine::ui::MakeRect(b, "Stars", Place::At({0, -size * 0.5f - 14}, {96, 30}));
    // The stars stand at x = -30, 0 and 30, with the middle one raised by 4. They begin with the
    // unlit sprite.
    for (int k = 0; k < 3; ++k)
        noHit(engine::ui::MakeImage(
            stars, "Star " + std::to_string(k + 1),
            Place::At({-30.0f + 30.0f * static_cast<float>(k), k == 1 ? 4.0f : 0.0f}, {28, 28}),
            Color::White(), ScreenSprite("star_off")));
    // Made for ordinary levels too, so that child 5 exists on all buttons. It starts hidden and
    // without a sprite.
    GameObject* portrait = noHit(
        engine::ui::MakeImage(b, "Boss", Place::At({0, 8}, {size * 0.7f, size * 0.7f}), Color::White()));
    portrait->GetComponent<engine::ui::Image>()->preserveAspect = true;
    portrait->SetActive(false);
    // The listener holds a handle instead of the bare reference, so a click after the manager is
    // gone does nothing. The index it passes is the level within the page, from 0, and does not
    // say which world was clicked.
    engine::Handle<UIStoryManager> h(&map);
    OnClick(b, &map, [h, i] {
        if (h) h->ButtonSelectLevel(i);
    });
    return b->GetComponent<engine::ui::RectTransform>();
}

// Builds page w of the strip and, for a real world, registers it with the manager. A null world
// makes the closing page. The numbers beside the children are their indices, so a new child
// belongs after the existing ones.
GameObject* WorldPage(GameObject* strip, UIStoryManager& map, int w, const StoryWorldData* world) {
    // The clamp keeps the index inside the table: w = 8 gives min(8, 5) = 5, the last colour.
    const Color c = kWorldColors[static_cast<size_t>(std::min<int>(w, kWorldColors.size() - 1))];
    GameObject* page =
        engine::ui::MakeRect(strip, "World " + std::to_string(w + 1),
                             Place::At({kPageWidth * static_cast<float>(w), 0}, {kPageWidth, 720}));
    GameObject* back = engine::ui::MakeImage(page, "Background", Place::Fill(), c);  // 0
    back->GetComponent<engine::ui::Image>()->raycastTarget = false;
    // Hills behind the path.
    for (int k = 0; k < 4; ++k)
        engine::ui::MakeImage(
            back, "Hill", Place::At({-420.0f + 280.0f * static_cast<float>(k), -330}, {440, 260}),
            Color::Lerp(c, Color::Black(), 0.25f + 0.08f * static_cast<float>(k % 2)), ScreenSprite("circle"))
            ->GetComponent<engine::ui::Image>()
            ->raycastTarget = false;
    GameObject* path = engine::ui::MakeRect(page, "Path", Place::Fill());  // 1
    // One dot fewer than there are levels, each halfway between two neighbours. The first lies
    // between (-540, 0) and (-420, -140), at (-480, -70).
    for (int i = 0; i + 1 < UIStoryManager::kLevelsPerWorld; ++i) {
        const Vec2 a = LevelPosition(i), b = LevelPosition(i + 1);
        engine::ui::MakeImage(path, "Dot", Place::At({(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f}, {16, 16}),
                              {1, 1, 1, 0.45f}, ScreenSprite("circle"))
            ->GetComponent<engine::ui::Image>()
            ->raycastTarget = false;
    }
    // An empty holder for now; the level buttons are added to it further down, and only when the
    // page has a world.
    GameObject* levels = engine::ui::MakeRect(page, "Levels", Place::Fill());                // 2
    GameObject* lock = engine::ui::MakeImage(page, "Lock", Place::Fill(), {0, 0, 0, 0.6f});  // 3
    engine::ui::MakeImage(lock, "Icon", Place::At({0, 60}, {120, 120}), Color::White(), ScreenSprite("lock"));
    engine::ui::MakeText(lock, "Text", Place::At({0, -40}, {700, 60}),
                         T(world ? "story_win_world_before" : "story_coming_soon"), 36);
    // Only the first page starts unlocked. The closing page is locked as well, with its own text
    // on the overlay.
    lock->SetActive(w >= 1);
    // Left empty here. For a world the manager gets this text through its data entry; for the
    // closing page the scene builder finds it by the name "WorldName".
    GameObject* name = engine::ui::MakeText(
        page, "WorldName", Place::Anchored({0.5f, 1}, {-190, -62}, {620, 56}), "", 40, kAccent);  // 4
    // The closing page gets no level buttons and no entry in listDataEnemies, so that list holds
    // one entry per real world while listXPositionContent holds one more.
    if (!world) return page;
    UIStoryManager::DataEnemies data;
    data.worldMap = page;
    data.worldName = world->worldName;
    data.textWorldName = name->GetComponent<engine::ui::Text>();
    // Copied as loaded, whatever its length, while the loop below always makes kLevelsPerWorld
    // buttons. Code pairing the two lists has to allow for a shorter id list.
    data.listIDEnemies = world->listIDEnemies;
    for (int i = 0; i < UIStoryManager::kLevelsPerWorld; ++i)
        data.listUIEnemies.push_back(LevelButton(
            levels, map, i, i == UIStoryManager::kBossLevelMid || i == UIStoryManager::kBossLevelLast));
    // Pages are built in ascending order, so an entry's index here equals its page number.
    map.listDataEnemies.push_back(std::move(data));
    return page;
}

// Builds the progress track and the reward popup. It reads map.listDataRewards, so that list must
// be filled beforehand; with an empty list the track simply has no markers.
void BuildRewardTrack(GameObject* canvas, UIStoryManager& map) {
    GameObject* track =
        engine::ui::MakeImage(canvas, "RewardTrack", Place::Anchored({1, 1}, {-290, -44}, {520, 70}),
                              {0, 0, 0, 0.45f}, ScreenSprite("pill"));
    GameObject* sliderGo = engine::ui::MakeImage(track, "Slider", Place::At({0, -8}, {440, 16}),
                                                 {0.1f, 0.1f, 0.15f, 1}, ScreenSprite("pill"));
    auto* slider = sliderGo->AddComponent<engine::ui::Slider>();
    // The slider only displays progress; the player cannot drag it.
    slider->interactable = false;
    GameObject* area = engine::ui::MakeRect(sliderGo, "Fill Area", Place::Fill());
    GameObject* fill = engine::ui::MakeImage(area, "Fill", Place::Fill(), kAccent, ScreenSprite("pill"));
    slider->fillRect = fill->GetComponent<engine::ui::RectTransform>();
    map.slider = slider;
    engine::ui::MakeText(track, "Label", Place::At({0, 20}, {440, 24}), T("story_rewards"), 18);
    // Two bars of markers: milestones 0-3 on the first, the rest on the second.
    const size_t n = map.listDataRewards.size();
    GameObject* bars[2] = {engine::ui::MakeRect(track, "Reward1", Place::Fill()),
                           engine::ui::MakeRect(track, "Reward2", Place::Fill())};
    map.reward1 = bars[0];
    map.reward2 = bars[1];
    // With seven rewards, four go on the first bar and three on the second. With four or fewer the
    // second bar stays empty, and the test avoids unsigned wrap-around.
    const size_t onSecond = n > 4 ? n - 4 : 0;
    for (size_t k = 0; k < n; ++k) {
        const bool second = k >= 4;
        const size_t slot = second ? k - 4 : k;
        const size_t slots = second ? onSecond : std::min<size_t>(n, 4);
        // Spreads a bar's markers evenly over the slider's 440 units, the last one at the right
        // end. With three on the second bar they stand at about x = -73, 73 and 220.
        const float x =
            -220.0f + 440.0f * static_cast<float>(slot + 1) / static_cast<float>(std::max<size_t>(slots, 1));
        GameObject* marker = engine::ui::MakeRect(bars[second ? 1 : 0], "Milestone " + std::to_string(k + 1),
                                                  Place::At({x, -8}, {34, 34}));
        const RewardStoryMode& r = map.listDataRewards[k];
        // Types other than coin and gem share the star icon.
        const char* icon = r.type == TypeReward::Coin  ? "coin"
                           : r.type == TypeReward::Gem ? "gem"
                                                       : "star_on";
        engine::ui::MakeImage(marker, "Open", Place::Fill(), Color::White(), ScreenSprite(icon));  // 0
        GameObject* claimed = engine::ui::MakeImage(marker, "Claimed", Place::Fill(), Color::White(),
                                                    ScreenSprite("check"));  // 1
        // Only the claimed mark starts hidden; the open icon and the glow are active as built. All
        // three are identified by child index.
        claimed->SetActive(false);
        GameObject* glow = engine::ui::MakeRect(marker, "Glow", Place::Fill());  // 2
        engine::ui::MakeImage(glow, "Highlight", Place::At({0, 0}, {48, 48}), {1, 0.9f, 0.4f, 0.5f},
                              ScreenSprite("ring"));
        // Pushed in reward order, so listUIReward[k] is the marker of listDataRewards[k] on either
        // bar.
        map.listUIReward.push_back(marker);
    }

    // The reward popup with one panel per kind of reward.
    GameObject* popup = engine::ui::MakeImage(canvas, "PopupReward", Place::Fill(), {0, 0, 0, 0.6f});
    GameObject* panel =
        engine::ui::MakeImage(popup, "Content", Place::At({0, 0}, {560, 420}), kPanel, ScreenSprite("panel"));
    engine::ui::MakeText(panel, "Title", Place::At({0, 160}, {500, 60}), T("story_reward_title"), 42,
                         kAccent);
    struct Kind {
        const char* name;
        const char* icon;
        const char* label;  // its key in the string tables, or empty for an amount filled in later
    };
    // The order of these rows becomes the order of panelTypeReward, so moving a row changes which
    // panel an index selects.
    const Kind kinds[] = {{"Coin", "coin", ""},
                          {"Gem", "gem", ""},
                          {"Weapon", "star_on", "story_reward_weapon"},
                          {"Character", "star_on", "story_reward_fighter"},
                          {"Wing", "star_on", "story_reward_wings"}};
    for (const Kind& k : kinds) {
        GameObject* p = engine::ui::MakeRect(panel, k.name, Place::At({0, 10}, {500, 200}));
        // Must be created before the icon, so that it stays child 0 of its panel.
        engine::ui::MakeText(p, "Amount", Place::At({0, -70}, {400, 60}), *k.label ? T(k.label) : "",
                             40);  // child 0: the amount
        engine::ui::MakeImage(p, "Icon", Place::At({0, 30}, {120, 120}), Color::White(),
                              ScreenSprite(k.icon));
        // All panels share the same place in the popup, so they start hidden and are meant to be
        // shown one at a time.
        p->SetActive(false);
        map.panelTypeReward.push_back(p);
    }
    GameObject* claim =
        Pill(panel, "ButtonClaimReward", Place::At({0, -160}, {240, 64}), "CLAIM", {0.2f, 0.7f, 0.35f, 1});
    engine::Handle<UIStoryManager> h(&map);
    OnClick(claim, &map, [h] {
        if (h) h->ClosePopupReward();
    });
    popup->SetActive(false);
    map.popupReward = popup;
}

// Builds the boss's speech box and hands its figure, text and animation to the manager, which gets
// them without any words or character set.
void BuildDialogue(GameObject* canvas, UIStoryManager& map) {
    GameObject* box =
        engine::ui::MakeImage(canvas, "Dialogue", Place::Anchored({0.5f, 0}, {-80, -140}, {880, 110}),
                              {0.06f, 0.07f, 0.12f, 0.94f}, ScreenSprite("panel"));
    GameObject* fig = engine::ui::MakeRect(box, "Boss", Place::At({-380, -2}, {80, 100}));
    map.charDialogue = fig->AddComponent<engine::ui::FigureImage>();
    map.charDialogue->flipX = true;
    auto* text = engine::ui::MakeText(box, "Text", Place::At({50, 0}, {720, 100}), "", 26, Color::White(),
                                      engine::TextAnchor::MiddleLeft)
                     ->GetComponent<engine::ui::Text>();
    map.dialogueText = text;
    // In: the box rises from below the screen to 70 units above the bottom edge; reversed: back down.
    auto* anim = box->AddComponent<engine::Animation>();
    // Unscaled time lets the box slide even while game time is slowed or stopped.
    anim->updateMode = engine::Animator::UpdateMode::UnscaledTime;
    // Makes a one-shot clip that moves the box's y from one height to the other in 0.3 seconds.
    // The clip length and the last key must agree.
    auto slide = [](const char* name, float from, float to) {
        engine::AnimationClip clip;
        clip.name = name;
        clip.length = 0.3f;
        clip.loop = false;
        clip.curves.push_back({"", engine::AnimProperty::PositionY, {{0, from}, {0.3f, to}}, {}});
        return clip;
    };
    // The resting state is down, out of sight.
    anim->AddClip(slide("Hidden", -140, -140));
    anim->AddClip(slide("In Dialogue", -140, 70));
    // Starts at 70, exactly where "In Dialogue" ends, so the box does not jump when it goes back
    // down.
    anim->AddClip(slide("In Dialogue_Reversed", 70, -140));
    map.animDialogue = anim;
}

}  // namespace

void BuildStoryModeScene(engine::Scene& scene) {
    BuildStringTables(scene);  // first: the labels below read the tables
    GameObject* camera = scene.CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform().SetPosition(engine::Vec3(0, 0, -10));
    camera->AddComponent<engine::Camera>()->backgroundColor = {0.07f, 0.09f, 0.15f, 1};
    scene.CreateObject("SoundManager")->AddComponent<SoundManager>()->BuildDefaultSources();
    scene.CreateObject("AnimationPopup")->AddComponent<AnimationPopup>();
    scene.CreateObject("BackkeyManager")->AddComponent<BackkeyManager>();

    // WorldPage receives pointers into this data but copies what it keeps, so a local that ends
    // with this function is enough.
    const StoryMapData data = LoadStoryMapData();
    // Collects the ids at the two boss positions of each world. The size test skips a position
    // that a short list does not reach.
    std::vector<std::string> bosses;
    for (const StoryWorldData& w : data.worlds)
        for (int i : {UIStoryManager::kBossLevelMid, UIStoryManager::kBossLevelLast})
            if (i < static_cast<int>(w.listIDEnemies.size()))
                bosses.push_back(w.listIDEnemies[static_cast<size_t>(i)]);
    // Done before the pages exist, for the boss ids alone.
    screens::EnsureCharacterPortraits(bosses);

    GameObject* canvas = engine::ui::MakeCanvas(scene, "Canvas Story");
    // The manager wakes after the whole tree is built (a scene build wakes its components at its end).
    auto* map = canvas->AddComponent<UIStoryManager>();
    map->distanceSwipe = data.distanceSwipe;
    map->timeSwipe = data.timeSwipe;
    map->timeWaitAnim = data.timeWaitAnim;
    map->listDataString = data.listDataString;
    // Has to come before BuildRewardTrack, which makes one marker per entry.
    map->listDataRewards = data.listDataRewards;
    map->activeStart = ScreenSprite("star_on");
    map->notActiveStart = ScreenSprite("star_off");

    GameObject* strip = engine::ui::MakeRect(canvas, "ContentMap", Place::At({0, 0}, {kPageWidth, 720}));
    map->contentMap = strip;
    const int worlds = static_cast<int>(data.worlds.size());
    // Runs one step past the last world; that extra step passes null and makes the closing page.
    for (int w = 0; w <= worlds; ++w) {
        GameObject* page =
            WorldPage(strip, *map, w, w < worlds ? &data.worlds[static_cast<size_t>(w)] : nullptr);
        // The strip's x that brings page w into view: page 2 sits at 2560, so the strip moves to
        // -2560.
        map->listXPositionContent.push_back(-kPageWidth * static_cast<float>(w));
        if (w == worlds)
            map->textWorldMapComingSoon =
                page->transform().Find("WorldName")->gameObject().GetComponent<engine::ui::Text>();
    }

    // The pointing hand: a holder placed on the chosen level, its arrow floating above it.
    GameObject* hand = engine::ui::MakeRect(canvas, "HandFocus", Place::At({0, 0}, {10, 10}));
    // The arrow is offset inside the holder, so placing the holder on a level puts the arrow above
    // it without further sums.
    GameObject* arrow = engine::ui::MakeImage(hand, "Arrow", Place::At({0, 226.3f}, {56, 56}), Color::White(),
                                              ScreenSprite("hand"));
    arrow->GetComponent<engine::ui::Image>()->raycastTarget = false;
    auto* bob = arrow->AddComponent<engine::Animator>();
    bob->updateMode = engine::Animator::UpdateMode::UnscaledTime;
    bob->AddState(engine::AnimationClip::Procedural("Bob", 0.8f, true, [](engine::Animator& a, float t) {
        // The motion is a pulse in size, not in height: t = 0.25 gives a scale of 1.12 and t =
        // 0.75 gives 0.88.
        const float k = 1 + 0.12f * std::sin(t * 6.2832f);
        a.transform().SetLocalScale({k, k, 1});
    }));
    // Hidden at first, since no level has been chosen yet.
    hand->SetActive(false);
    map->handFocus = hand->GetComponent<engine::ui::RectTransform>();

    // Shared by the listeners below; each copies it and tests it before calling the manager.
    engine::Handle<UIStoryManager> h(map);
    GameObject* back = Pill(canvas, "ButtonCloseStoryMode", Place::Anchored({0, 1}, {80, -44}, {130, 56}),
                            T("btn_back"), {0.3f, 0.33f, 0.42f, 1});
    OnClick(back, map, [h] {
        if (h) h->ButtonCloseStoryMode();
    });
    GameObject* fight = Pill(canvas, "ButtonFight", Place::Anchored({1, 0}, {-140, 46}, {220, 70}), "FIGHT!",
                             {0.85f, 0.25f, 0.3f, 1});
    OnClick(fight, map, [h] {
        if (h) h->ButtonStartStoryMode();
    });
    // Starts hidden; the manager holds the pointer it needs to show it.
    fight->SetActive(false);
    map->buttonFight = fight;
    BuildDialogue(canvas, *map);
    BuildRewardTrack(canvas, *map);

    GameObject* soon = engine::ui::MakeImage(canvas, "PopUpComingSoon", Place::Fill(), {0, 0, 0, 0.6f});
    GameObject* soonPanel =
        engine::ui::MakeImage(soon, "Content", Place::At({0, 0}, {520, 260}), kPanel, ScreenSprite("panel"));
    engine::ui::MakeText(soonPanel, "Text", Place::At({0, 40}, {480, 60}), T("story_coming_soon_title"), 40,
                         kAccent);
    GameObject* ok = Pill(soonPanel, "ButtonCloseComingSoon", Place::At({0, -70}, {200, 60}), "OK",
                          {0.2f, 0.55f, 0.95f, 1});
    OnClick(ok, map, [h] {
        if (h) h->CloseComingSoon();
    });
    // Hidden only after its content is in place, and kept by the manager, whose CloseComingSoon
    // the OK button calls.
    soon->SetActive(false);
    map->popUpComingSoon = soon;

    BuildLoadingOverlay(scene);
}

}  // namespace content
