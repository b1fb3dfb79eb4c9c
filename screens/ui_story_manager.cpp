/*
 * Draws the story map, turns swipes into page changes, prepares the chosen level and pays
 * milestone rewards. Awake calls StartAfter, which pads the saved record first, then copies the
 * frontier, draws the worlds, selects the frontier level and shows the reward track. Two positions
 * must be kept apart: curWorldMap and curProgress are the saved frontier, while indexMapSelect is
 * the page on view and the world a level press refers to. ButtonSelectLevel writes the opponent
 * and its strength into Manager and GameManager, and ButtonStartStoryMode then only sets the mode
 * and starts. A reached milestone waits in reward_ and pendingReward_ until ClosePopupReward pays
 * it.
 */
#include "screens/ui_story_manager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "duel/game_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/animator.h"
#include "engine/store/files.h"
#include "engine/store/prefs.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/tween.h"
#include "engine/ui/widgets.h"
#include "framework/constant.h"
#include "framework/loading/loading_anim.h"
#include "framework/manager.h"
#include "framework/strings/text.h"
#include "screens/screen_sprites.h"
#include "screens/screen_support.h"

namespace {

constexpr const char* kMenuScene = "Menu1";
// Where the pointing hand sits on its level button, and its arrow on the hand (canvas units).
constexpr engine::Vec2 kHandPos{0, -97.3f}, kHandArrowPos{0, 226.3f};
constexpr engine::Vec2 kHandPosBoss{0, -126.1f}, kHandArrowPosBoss{0, 376.7f};

void Show(const engine::Handle<engine::GameObject>& o, bool on) {
    if (o) o->SetActive(on);
}

// Passes a null parent through as null, so nested lookups need no test in between. The numbers
// given to it are positions in the scene's hierarchy: reordering the children of a level button or
// marker changes what the code below switches.
engine::GameObject* Child(engine::GameObject* parent, int i) {
    if (!parent) return nullptr;
    engine::Transform* t = parent->transform().GetChild(i);
    return t ? &t->gameObject() : nullptr;
}

// The sign is tested before the cast, because a negative index turned unsigned becomes a huge
// number. An empty list rejects every index.
bool InRange(int32_t i, size_t n) {
    return i >= 0 && static_cast<size_t>(i) < n;
}

// Expects the position within one world, not the running number printed on the level button.
bool IsBossLevel(int32_t index) {
    return index == UIStoryManager::kBossLevelMid || index == UIStoryManager::kBossLevelLast;
}

}  // namespace

// Reads and parses the map asset. A missing or damaged one is logged and gives a default record,
// so the caller gets a usable object but can't tell the failure from its value.
StoryMapData LoadStoryMapData(const std::string& relPath) {
    StoryMapData out;
    const auto text = engine::ReadAsset(relPath);
    if (!text) {
        engine::log::Warn("story map: no " + relPath);
        return out;
    }
    std::string error;
    if (!engine::ParseRecord(*text, out, &error)) {
        engine::log::Warn("story map: " + relPath + " is damaged (" + error + ")");
        // Returns a fresh record instead of out, which a failed parse may have left partly filled.
        return StoryMapData{};
    }
    return out;
}

void UIStoryManager::Awake() {
    StartAfter();
}

// Gives 0 for a missing Manager, world or level, the same as for a level without stars, so callers
// can ask about any position without checking it first.
int32_t UIStoryManager::Stars(int32_t world, int32_t index) const {
    Manager* m = screens::FindManager();
    if (!m || !InRange(world, m->dataStory.worldMap.size())) return 0;
    const auto& levels = m->dataStory.worldMap[static_cast<size_t>(world)].level;
    return InRange(index, levels.size()) ? levels[static_cast<size_t>(index)] : 0;
}

// Brings the saved record up to the size of the map: one entry per world and at least
// kLevelsPerWorld levels in each. It only adds, so stars already earned keep their places, and a
// record longer than the map is not cut.
void UIStoryManager::PadStoryRecord() {
    Manager* m = screens::FindManager();
    if (!m) return;
    auto& maps = m->dataStory.worldMap;
    bool padded = false;
    // Missing worlds are added before the levels are sized, so the loop after this one fills the
    // new, empty worlds as well.
    while (maps.size() < listDataEnemies.size()) {
        maps.push_back({});
        padded = true;
    }
    for (auto& map : maps)
        if (map.level.size() < static_cast<size_t>(kLevelsPerWorld)) {
            map.level.resize(static_cast<size_t>(kLevelsPerWorld), 0);
            padded = true;
        }
    // Most visits find nothing to add; those leave here without writing the record again.
    if (!padded) return;
    engine::log::Info("story map: the saved story record was shorter than the map; padded with empty levels");
    m->SaveDataStory();
}

void UIStoryManager::StartAfter() {
    // Padding comes before the drawing and the selection, which read stars by world and level from
    // this record.
    PadStoryRecord();
    Manager* m = screens::FindManager();
    if (contentMap) recContentMap = contentMap->GetComponent<engine::ui::RectTransform>();
    curWorldMap = m ? m->dataStory.curWorldMap : 0;
    curProgress = m ? m->dataStory.curProgress : 0;
    // Must be set before ButtonSelectLevel is called below, because that method takes its world
    // from indexMapSelect and not from an argument.
    indexMapSelect = curWorldMap;
    if (textWorldMapComingSoon) textWorldMapComingSoon->text = strings::T("world_map_coming_soon");
    DrawWorlds();
    const bool ended = engine::Prefs::Get().GetInt(Manager::kKeyEndStory, 0) == 1;
    if (ended) {
        Show(buttonFight, false);
        if (handFocus) handFocus->gameObject().SetActive(false);
    } else {
        // Nothing is chosen until the frontier level is.
        Show(buttonFight, false);
        if (handFocus) handFocus->gameObject().SetActive(false);
        // A successful selection shows the fight button and the hand again. A frontier beyond the
        // last world, or a level IsPlayable refuses, leaves both hidden until the player picks a
        // level.
        if (InRange(curWorldMap, listDataEnemies.size())) ButtonSelectLevel(curProgress);
    }
    // The first placement jumps straight to the frontier's page; only swipes are animated.
    ScrollTo(curWorldMap, false);
    ShowRewardTrack();
}

// Sets texts, locks, stars and portraits from the saved record. Buttons or children the scene
// lacks are skipped one by one, so a partly bound world is still drawn as far as it goes.
void UIStoryManager::DrawWorlds() {
    Manager* m = screens::FindManager();
    const bool review = m && m->isIos;  // the remote key "ios" is 0 until the remote configuration is read
    for (size_t w = 0; w < listDataEnemies.size(); ++w) {
        const DataEnemies& world = listDataEnemies[w];
        if (world.textWorldName) world.textWorldName->text = world.worldName;
        // World 0 is passed over. With curWorldMap at 2, worlds 1 and 2 lose their lock, and later
        // ones keep the state the scene gave them.
        if (w >= 1 && static_cast<int32_t>(w) <= curWorldMap)
            if (engine::GameObject* lock = Child(world.worldMap.Get(), 3)) lock->SetActive(false);
        for (int32_t i = 0; i < kLevelsPerWorld && InRange(i, world.listUIEnemies.size()); ++i) {
            engine::ui::RectTransform* button = world.listUIEnemies[static_cast<size_t>(i)].Get();
            if (!button) continue;
            engine::GameObject* go = &button->gameObject();
            const int32_t s = Stars(static_cast<int32_t>(w), i);
            // Child 1 is on for 0 to 2 stars and child 2 from 3 stars up, so exactly one of the
            // two views is on when both exist.
            if (auto* c = Child(go, 1)) c->SetActive(s <= 2);
            if (auto* c = Child(go, 2)) c->SetActive(s >= 3);
            // Star k is lit while k < s: with s at 2, stars 0 and 1 are lit and star 2 is not.
            if (engine::GameObject* stars = Child(go, 4))
                for (int k = 0; k < 3; ++k)
                    if (auto* star = Child(stars, k))
                        if (auto* img = star->GetComponent<engine::ui::Image>())
                            img->sprite = k < s ? activeStart : notActiveStart;
            // Numbers run on across worlds, ten to a world: world 2, index 4 gives 10 * 2 + 4 + 1
            // = 25.
            if (auto* number = Child(go, 3))
                if (auto* text = number->GetComponent<engine::ui::Text>())
                    text->text = std::to_string(10 * w + static_cast<size_t>(i) + 1);
            if (IsBossLevel(i))
                if (engine::GameObject* portrait = Child(go, 5)) {
                    portrait->SetActive(true);
                    // A list shorter than the level index falls back to char_default, so a boss
                    // without an entry still gets an id.
                    std::string id = InRange(i, world.listIDEnemies.size())
                                         ? world.listIDEnemies[static_cast<size_t>(i)]
                                         : std::string("char_default");
                    if (review) id = "char_default";
                    // Comes after the review replacement, so both kinds of id get the suffix: a
                    // boss with three stars in review mode asks for char_default_disable.
                    if (s >= 3) id += "_disable";
                    if (auto* img = portrait->GetComponent<engine::ui::Image>())
                        img->sprite = m ? m->GetAvatarSprite(id) : nullptr;
                }
        }
    }
}

// Moves the map sideways to the page's stored x and keeps its y. A page without an entry in
// listXPositionContent leaves the map where it is.
void UIStoryManager::ScrollTo(int32_t page, bool animate) {
    if (!recContentMap || !InRange(page, listXPositionContent.size())) return;
    const engine::Vec2 to{listXPositionContent[static_cast<size_t>(page)],
                          recContentMap->anchoredPosition().y};
    if (!animate) {
        recContentMap->SetAnchoredPosition(to);
    } else {
        // A quick second swipe can arrive while the first is still moving; the old tween is ended
        // so that two don't pull the map to different pages.
        engine::Tween::Kill(*recContentMap);
        engine::Tween::AnchorPos(*recContentMap, to, timeSwipe).SetEase(engine::Ease::OutQuad);
    }
    // Holds the target, which an animated scroll reaches only after timeSwipe.
    vectorContent = to;
}

// Offers the next milestone if it has been reached, then draws the markers and the bar. One call
// offers at most one milestone, even when the progress already covers several.
void UIStoryManager::ShowRewardTrack() {
    Manager* m = screens::FindManager();
    if (!m) return;
    Manager::DataStory& story = m->dataStory;
    const auto count = static_cast<int32_t>(listDataRewards.size());
    // The upper limit is count itself, not count - 1: that value means every milestone is paid,
    // and the range test below then offers nothing.
    story.curIndexReward = std::clamp(story.curIndexReward, 0, count);
    if (InRange(story.curIndexReward, listDataRewards.size())) {
        const RewardStoryMode& next = listDataRewards[static_cast<size_t>(story.curIndexReward)];
        if (story.progressReward >= next.target) {
            Show(popupReward, true);
            screens::ShowPopup(popupReward.Get());
            // The numeric value of the reward type is the position of its panel, so the order of
            // panelTypeReward must follow the enum.
            for (size_t t = 0; t < panelTypeReward.size(); ++t)
                Show(panelTypeReward[t], static_cast<int32_t>(t) == static_cast<int32_t>(next.type));
            if (InRange(static_cast<int32_t>(next.type), panelTypeReward.size()))
                if (engine::GameObject* panel = panelTypeReward[static_cast<size_t>(next.type)].Get())
                    if (next.type == TypeReward::Coin || next.type == TypeReward::Gem)
                        if (auto* amount = Child(panel, 0))
                            if (auto* text = amount->GetComponent<engine::ui::Text>())
                                text->text = std::to_string(next.index);
            // Copies the offered milestone, so ClosePopupReward pays exactly what the popup
            // showed.
            reward_ = next;
            pendingReward_ = true;
        }
    }
    // The track moves past a milestone only when the popup pays it (past the last one too: it is paid
    // once, like the others), so a player who leaves before claiming finds it waiting at the next visit,
    // and no save in between can store it as taken. Meanwhile it is drawn as reached.
    const int32_t cur = story.curIndexReward + (pendingReward_ ? 1 : 0);
    // Only one bar is visible at a time. The change comes when cur reaches kMilestonesOnFirstBar,
    // which includes the moment the first bar's last milestone is drawn as reached but not yet
    // claimed.
    Show(reward1, cur < kMilestonesOnFirstBar);
    Show(reward2, cur >= kMilestonesOnFirstBar);
    for (int32_t k = 0; k < cur && InRange(k, listUIReward.size()); ++k) {
        engine::GameObject* marker = listUIReward[static_cast<size_t>(k)].Get();
        if (auto* c = Child(marker, 0)) c->SetActive(false);
        if (auto* c = Child(marker, 1)) c->SetActive(true);
        if (auto* c = Child(Child(marker, 2), 0)) c->SetActive(false);
    }
    if (slider && count > 0) {
        // The first bar runs from 0 to the target of its last milestone. The smaller of the two
        // counts is taken so that a short reward list doesn't index past its end.
        if (cur < kMilestonesOnFirstBar) {
            const size_t last = static_cast<size_t>(std::min(kMilestonesOnFirstBar, count) - 1);
            // The second bar begins at the target of its own first milestone and ends at the last
            // target of all. When no milestone lies beyond the first bar, the slider's range is
            // left alone.
            slider->SetRange(0, static_cast<float>(listDataRewards[last].target));
        } else if (count > kMilestonesOnFirstBar) {
            slider->SetRange(
                static_cast<float>(listDataRewards[static_cast<size_t>(kMilestonesOnFirstBar)].target),
                static_cast<float>(listDataRewards.back().target));
        }
        // Set after the range, so the progress is measured against the new limits, and without
        // notifying listeners, since this is drawing and not a player's move.
        slider->SetValueWithoutNotify(static_cast<float>(story.progressReward));
    }
}

// Pays the waiting reward, if there is one, and hides the popup either way. With no Manager or
// Database the reward stays pending and the track doesn't move.
void UIStoryManager::ClosePopupReward() {
    screens::PlayClick(TypeSoundClick::Button);
    Manager* m = screens::FindManager();
    Database* db = Manager::database.get();
    if (pendingReward_ && m && db) {
        // Cleared before paying, so pressing the button again while the popup is hiding pays
        // nothing more.
        pendingReward_ = false;
        const int32_t i = reward_.index;
        switch (reward_.type) {
            case TypeReward::Coin:
                // A negative amount in the reward data counts as 0 and can't take coins away.
                db->AddCoin(std::max(i, 0));
                break;
            case TypeReward::Gem:
                db->AddGem(std::max(i, 0));
                break;
            case TypeReward::Wepon:
                // The index comes from the reward data and is checked first. A number without a
                // weapon is logged, and the milestone still counts as paid below, so bad data
                // doesn't block the track.
                if (InRange(i, db->weapons.size()))
                    db->weapons[static_cast<size_t>(i)].isUnlock = true;
                else
                    engine::log::Warn("story reward: no weapon " + std::to_string(i));
                break;
            case TypeReward::Character:
                // Goes through two steps: the index picks an id from the settings list, and that
                // id finds the character's record in the Database.
                if (InRange(i, m->setting.listIdCharacter.size())) {
                    if (CharacterDB* c =
                            db->characters.Find(m->setting.listIdCharacter[static_cast<size_t>(i)]))
                        c->isUnlock = true;
                } else {
                    engine::log::Warn("story reward: no character " + std::to_string(i));
                }
                break;
            case TypeReward::Wing:
                if (InRange(i, db->wings.size()))
                    db->wings[static_cast<size_t>(i)].isUnlock = true;
                else
                    engine::log::Warn("story reward: no wing " + std::to_string(i));
                break;
        }
        // The reward sits in the Database and the track position in the story record, so both are
        // saved. Storing only the first would offer the same milestone again at the next visit.
        m->dataStory.curIndexReward += 1;
        m->SaveData();
        m->SaveDataStory();
    }
    screens::HidePopup(popupReward.Get());
}

// A level can be played when it exists, has fewer than three stars and lies at or before the
// frontier. Once the story has ended, the frontier no longer matters.
bool UIStoryManager::IsPlayable(int32_t world, int32_t index) const {
    if (!InRange(world, listDataEnemies.size()) || index < 0 || index >= kLevelsPerWorld) return false;
    const int32_t s = Stars(world, index);
    if (s > 2) return false;
    const bool ended = engine::Prefs::Get().GetInt(Manager::kKeyEndStory, 0) == 1;
    if (ended) return true;
    // Worlds and levels are laid on one line for the comparison. With the frontier at world 1,
    // level 3, level 3 of that world is allowed and level 4 is not, while all of world 0 lies
    // before it.
    const int32_t frontier = curProgress + kLevelsPerWorld * curWorldMap;
    return index + kLevelsPerWorld * world <= frontier;
}

// Each world adds 2, and the position within it adds 1 (index 0 to 3), 2 (4 to 8) or 3 (above).
// World 0, index 0 gives 1; world 2, index 5 gives 2 * 2 + 2 = 6, unless kMaxAiLevel is lower. A
// negative world counts as 0.
int32_t UIStoryManager::AiLevelOf(int32_t world, int32_t index) {
    const int32_t b = index <= 3 ? 1 : index <= 8 ? 2 : 3;
    return std::min(kMaxAiLevel, 2 * std::max(world, 0) + b);
}

// Prepares the chosen level of the page on view: hand, opponent, health factor, computer level,
// wings and boss dialogue. A level that can't be played changes nothing, so the earlier choice
// stands.
void UIStoryManager::ButtonSelectLevel(int32_t index) {
    const int32_t w = indexMapSelect;
    // Also proves that w is a valid world, which the direct lookup on the next line relies on.
    if (!IsPlayable(w, index)) return;
    const DataEnemies& world = listDataEnemies[static_cast<size_t>(w)];
    Show(buttonFight, true);
    if (handFocus && InRange(index, world.listUIEnemies.size()))
        if (engine::ui::RectTransform* button = world.listUIEnemies[static_cast<size_t>(index)].Get()) {
            handFocus->gameObject().SetActive(true);
            // The hand is drawn over its button (last child), so the button's own children keep their places.
            handFocus->transform().SetParent(&button->transform(), false);
            const bool boss = IsBossLevel(index);
            handFocus->SetAnchoredPosition(boss ? kHandPosBoss : kHandPos);
            if (engine::GameObject* arrow = Child(&handFocus->gameObject(), 0))
                if (auto* rt = arrow->GetComponent<engine::ui::RectTransform>())
                    rt->SetAnchoredPosition(boss ? kHandArrowPosBoss : kHandArrowPos);
        }
    Manager* m = screens::FindManager();
    const int32_t s = Stars(w, index);
    if (m) {
        // The order of the tests matters: isIos wins over the list, and a list too short for this
        // level falls back to the default character from the settings.
        m->idCurEnemyStory = m->isIos ? "char_default"
                             : InRange(index, world.listIDEnemies.size())
                                 ? world.listIDEnemies[static_cast<size_t>(index)]
                                 : m->setting.idCharacterDefault;
        // Replaying a level gets tougher with the stars already won: 0 stars give a factor of 1,
        // and each star adds kToughnessPerStar.
        m->factorHealthStory = static_cast<float>(s) * kToughnessPerStar + 1;
        m->indexMapSelected = w;
        m->indexLevelSelected = index;
    }
    if (GameManager* carrier = GameManager::instance.Get()) carrier->AiLevel = AiLevelOf(w, index);
    if (IsBossLevel(index)) {
        if (Manager::database) Manager::database->idWing2 = 1;
        // The texts are stored in pairs, two bosses to a world: in world 1 the middle boss uses
        // text 2 and the last boss text 3.
        StartDialogue(2 * w + (index == kBossLevelLast ? 1 : 0), index);
    } else {
        // Set back explicitly, or an ordinary level picked after a boss would keep the boss's
        // wing.
        if (Manager::database) Manager::database->idWing2 = 0;
        OutDialogue();
    }
}

// Brings in the dialogue panel, dresses the speaking figure as the boss and starts typing. The two
// indexes differ: one picks the text, the other the boss's place in the world's opponent list.
void UIStoryManager::StartDialogue(int32_t index, int32_t indexCharacter) {
    isSelectedBoss = true;
    if (animDialogue) animDialogue->PlayClip("In Dialogue");
    if (charDialogue && InRange(indexMapSelect, listDataEnemies.size())) {
        const auto& ids = listDataEnemies[static_cast<size_t>(indexMapSelect)].listIDEnemies;
        if (InRange(indexCharacter, ids.size())) {
            const std::string& id = ids[static_cast<size_t>(indexCharacter)];
            // The skins must be there before SetSkin asks for one by name.
            screens::EnsureCharacterSkins({id});
            charDialogue->SetSkin(screens::FigureSkinName(id));
            charDialogue->SetToSetupPose();
            charDialogue->SetAnimation("Idle/Idle");
        }
    }
    // Choosing another boss while a sentence is still being typed would leave two routines adding
    // letters to the same text.
    StopCoroutine(typing_);
    typing_ = StartCoroutine(TypeSentence(
        InRange(index, listDataString.size()) ? listDataString[static_cast<size_t>(index)] : std::string()));
}

// Plays the closing clip only if a boss was selected before, so moving between ordinary levels
// doesn't replay it.
void UIStoryManager::OutDialogue() {
    if (!isSelectedBoss) return;
    isSelectedBoss = false;
    if (animDialogue) animDialogue->PlayClip("In Dialogue_Reversed");
}

// Takes the sentence by value because the routine outlives the call that started it. One character
// is added per frame, so 60 characters take 60 frames after the wait.
engine::Routine UIStoryManager::TypeSentence(std::string sentence) {
    // Emptied before the wait so the previous sentence isn't seen while the panel comes in, and
    // once more after it so typing starts from nothing.
    if (dialogueText) dialogueText->text.clear();
    co_await engine::Seconds(timeWaitAnim);
    if (dialogueText) dialogueText->text.clear();
    for (char c : sentence) {
        if (dialogueText) dialogueText->text.push_back(c);
        co_await engine::NextFrame();
    }
}

// Measures a swipe from press to release, so the page changes when the finger lifts and not during
// the drag.
void UIStoryManager::Update() {
    engine::InputState& input = engine::InputState::Current();
    for (const engine::PointerState& p : input.pointers()) {
        if (p.pressed) initialPos = p.position;
        if (!p.released) continue;
        // Positive when the pointer moved left. Pressed at x 300 and released at 500, d is -200,
        // which goes back one world if distanceSwipe is 200 or less; a shorter movement is
        // ignored.
        const float d = initialPos.x - p.position.x;
        if (std::abs(d) >= distanceSwipe) {
            if (d < 0)
                OnSwipeLeft();  // the finger moved right: the previous world
            else
                OnSwipeRight();
        }
        break;  // the primary pointer only
    }
}

// Changes only the page on view. The level chosen earlier stays stored in Manager, so the fight
// button still starts that one. On the first page the index stays at 0.
void UIStoryManager::OnSwipeLeft() {
    if (indexMapSelect > 0) indexMapSelect -= 1;
    ScrollTo(indexMapSelect, true);
}

void UIStoryManager::OnSwipeRight() {
    // One page past the last world can be reached: the world still to come.
    if (indexMapSelect < static_cast<int32_t>(listDataEnemies.size())) indexMapSelect += 1;
    // On the extra page indexMapSelect equals the number of worlds, which IsPlayable rejects, so a
    // level can't be selected there.
    ScrollTo(indexMapSelect, true);
}

// Only the mode is set here; opponent, health factor and level were written by ButtonSelectLevel.
// The fight button stays hidden until a selection succeeds, which keeps that order.
void UIStoryManager::ButtonStartStoryMode() {
    screens::PlayClick(TypeSoundClick::Button);
    if (Manager* m = screens::FindManager()) {
        m->gameMode = GameMode::Story;
        m->ResetStory();
    }
    LoadingAnim::Instance().CallStartLoading();
    if (GameManager* carrier = GameManager::instance.Get())
        carrier->OnSinglePlayClick();
    else
        engine::log::Warn("story map: no match carrier; the level cannot start");
    screens::LogUIInteraction("menu", "click", "play_story_mode");
}

void UIStoryManager::ButtonCloseStoryMode() {
    screens::PlayClick(TypeSoundClick::Back);
    engine::LoadScene(kMenuScene);
    screens::LogUIInteraction("menu", "click", "close_story_mode");
}

void UIStoryManager::CloseComingSoon() {
    Show(popUpComingSoon, false);
}
