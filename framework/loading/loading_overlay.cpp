/*
 * Assembles one canvas with three panels, gives LoadingAnim a handle to each part it later drives,
 * and leaves the panels inactive while the canvas root, which carries the component, stays active.
 * The two face-off panels each get an animator whose clips are functions rather than stored
 * curves: a clip looks up its panel's parts by child name whenever it is evaluated, then moves,
 * scales or fades them. Object names therefore tie the building code to the animation code, and
 * renaming a part on one side only leaves it standing still. The clips are registered under
 * LoadingAnim's own constants, the names it shares with this builder.
 */
#include "framework/loading/loading_overlay.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/scene.h"
#include "engine/render/animator.h"
#include "engine/ui/builders.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "framework/loading/loading_anim.h"
#include "framework/screen_sprites.h"
#include "framework/strings/text.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::ui::Place;

constexpr int kOverlaySortingOrder = 500;  // above the scene's screens, below adverts and toasts
// Slightly short of opaque, so a trace of the scene behind still shows at full fade.
const Color kBack{0.05f, 0.06f, 0.11f, 0.96f};
const Color kLeftColor{0.12f, 0.35f, 0.75f, 1};
const Color kRightColor{0.75f, 0.16f, 0.2f, 1};

// A fade of the overlay's group from `from` to `to` over `seconds`, plus a slide of its two halves. An
// overlay fading out lets touches through at once: the duel it reveals is already being played.
engine::AnimationClip Fade(const char* name, float from, float to, float seconds, float slideFrom,
                           float slideTo) {
    // The lambda copies its four numbers because it outlives this call; a reference capture would
    // dangle once the clip is stored in the animator.
    return engine::AnimationClip::Procedural(
        name, seconds, false, [from, to, slideFrom, slideTo](engine::Animator& a, float t) {
            const float k = std::clamp(t, 0.0f, 1.0f);
            // The group sits on the same object as the animator. On a panel without one the halves
            // would still slide, but nothing would fade and touches would not be switched.
            if (auto* g = a.gameObject().GetComponent<engine::ui::CanvasGroup>()) {
                g->alpha = from + (to - from) * k;
                g->blocksRaycasts = to >= from;
            }
            // Slide is the distance of each half outward from its resting centre at 320 units.
            // Fading in from 320 to 0 moves the left centre from -640 to -320. Fading out to 700
            // takes it to -1020, so the right edge of the 640 wide band ends at -700, beyond the
            // -640 edge of the 1280 wide layout.
            const float slide = slideFrom + (slideTo - slideFrom) * k;
            if (auto* left = a.transform().Find("Left")) left->SetLocalPosition({-320 - slide, 0, 0});
            if (auto* right = a.transform().Find("Right")) right->SetLocalPosition({320 + slide, 0, 0});
        });
}

// One half of a face-off: a coloured band and a fighter standing on it.
engine::ui::FigureImage* Half(GameObject* parent, const char* name, Color color, bool facingLeft) {
    // Two halves of 640 by 720 centred at -320 and 320 cover the 1280 by 720 layout with no gap.
    // These centres must match the resting positions in Fade, which overwrites them as soon as a
    // clip runs.
    GameObject* half =
        engine::ui::MakeImage(parent, name, Place::At({facingLeft ? 320.0f : -320.0f, 0}, {640, 720}), color,
                              ScreenSprite("panel"));
    // The band is decoration, so it must not take touches itself.
    half->GetComponent<engine::ui::Image>()->raycastTarget = false;
    GameObject* fig = engine::ui::MakeRect(half, "Figure", Place::At({0, -40}, {260, 380}));
    auto* figure = fig->AddComponent<engine::ui::FigureImage>();
    // The fighter on the right is mirrored, which makes the two face each other from one and the
    // same drawing.
    figure->flipX = facingLeft;
    return figure;
}

}  // namespace

LoadingAnim* BuildLoadingOverlay(engine::Scene& scene) {
    GameObject* root = engine::ui::MakeCanvas(scene, "LoadingAnim", {1280, 720}, kOverlaySortingOrder);
    auto* anim = root->AddComponent<LoadingAnim>();
    // Each entry pairs a display name with the flag sprite's name, so a new entry needs a matching
    // sprite in the flag atlas.
    anim->defaultOpponents = {{"Kaito", "jp"}, {"Marta", "es"}, {"Lukas", "de"}, {"Amara", "ng"},
                              {"Diego", "br"}, {"Chloe", "fr"}, {"Minh", "vn"},  {"Olivia", "us"},
                              {"Arjun", "in"}, {"Sofia", "it"}};

    // The loading overlay.
    GameObject* loading = engine::ui::MakeImage(root, "Loading", Place::Fill(), kBack);
    loading->AddComponent<engine::ui::CanvasGroup>();
    anim->Loading = loading;
    // The names "Left" and "Right" are the ones Fade searches for directly under the panel; both
    // halves have to stay its direct children under these names.
    anim->skinCharacter_Left = Half(loading, "Left", kLeftColor, false);
    anim->skinCharacter_Right = Half(loading, "Right", kRightColor, true);
    engine::ui::MakeText(loading, "Vs", Place::At({0, 40}, {240, 140}), "VS", 110, {1, 0.85f, 0.2f, 1});
    // The first dot is part of the initial text, so the label already reads as a loading line
    // before TextLoading makes its first change.
    GameObject* text =
        engine::ui::MakeText(loading, "TextLoading", Place::Anchored({0.5f, 0.1f}, {0, 0}, {600, 70}),
                             strings::T("loading") + ".", 44);
    text->AddComponent<TextLoading>();
    auto* animator = loading->AddComponent<engine::Animator>();
    animator->updateMode = engine::Animator::UpdateMode::UnscaledTime;
    animator->AddState(Fade(LoadingAnim::animStart, 0, 1, 0.35f, 320, 0));
    // The fade takes 0.8 s and has to fit within LoadingAnim::time, 3 s by default, or the panel
    // would be hidden in the middle of its slide.
    animator->AddState(Fade(LoadingAnim::animEnd, 1, 0, 0.8f, 0, 700));
    anim->loadingAnimator = animator;
    loading->SetActive(false);

    // The quick-match search overlay.
    GameObject* online = engine::ui::MakeImage(root, "online_Loading", Place::Fill(), kBack);
    online->AddComponent<engine::ui::CanvasGroup>();
    anim->online_Loading = online;
    // These halves repeat the geometry of Half but are built separately, because their figures are
    // smaller and sit lower (220 by 320 at -90) to leave room for a picture, flag and name above.
    GameObject* left = engine::ui::MakeImage(online, "Left", Place::At({-320, 0}, {640, 720}), kLeftColor,
                                             ScreenSprite("panel"));
    GameObject* right = engine::ui::MakeImage(online, "Right", Place::At({320, 0}, {640, 720}), kRightColor,
                                              ScreenSprite("panel"));
    for (GameObject* side : {left, right}) side->GetComponent<engine::ui::Image>()->raycastTarget = false;
    auto figureOn = [](GameObject* side, bool flip) {
        GameObject* fig = engine::ui::MakeRect(side, "Figure", Place::At({0, -90}, {220, 320}));
        auto* f = fig->AddComponent<engine::ui::FigureImage>();
        f->flipX = flip;
        return f;
    };
    anim->online_skinCharacter_Left = figureOn(left, false);
    anim->online_skinCharacter_Right = figureOn(right, true);
    GameObject* avatar1 = engine::ui::MakeRect(left, "AvatarPlayer1", Place::At({0, 170}, {120, 120}));
    anim->avatarPlayer1 = avatar1->AddComponent<engine::ui::RawImage>();
    // The account picture and the character portrait below occupy the same 120 by 120 square, so
    // only one of them should be active at a time. The portrait is the one shown at first.
    avatar1->SetActive(false);
    GameObject* portrait = engine::ui::MakeImage(left, "AvatarCharacter1", Place::At({0, 170}, {120, 120}),
                                                 Color::White(), ScreenSprite("circle"));
    portrait->GetComponent<engine::ui::Image>()->preserveAspect = true;
    anim->avatarCharacter1 = portrait->GetComponent<engine::ui::Image>();
    GameObject* flag1 =
        engine::ui::MakeImage(left, "FlagPlayer1", Place::At({-110, 250}, {60, 40}), Color::White());
    anim->flagPlayer1 = flag1->GetComponent<engine::ui::Image>();
    // The flag has no sprite yet; left active it would be drawn as a plain white rectangle.
    flag1->SetActive(false);
    anim->namePlayer1 =
        engine::ui::MakeText(left, "NamePlayer1", Place::At({0, 270}, {500, 60}), strings::T("you"), 40)
            ->GetComponent<engine::ui::Text>();
    GameObject* avatar2 = engine::ui::MakeRect(right, "AvatarPlayer2", Place::At({0, 170}, {120, 120}));
    anim->avatarPlayer2 = avatar2->AddComponent<engine::ui::RawImage>();
    avatar2->SetActive(false);
    GameObject* flag2 =
        engine::ui::MakeImage(right, "FlagPlayer2", Place::At({-110, 250}, {60, 40}), Color::White());
    anim->flagPlayer2 = flag2->GetComponent<engine::ui::Image>();
    flag2->SetActive(false);
    // Until an opponent is presented, the name field doubles as the status line of the search.
    anim->namePlayer2 = engine::ui::MakeText(right, "NamePlayer2", Place::At({0, 270}, {500, 60}),
                                             strings::T("searching"), 40)
                            ->GetComponent<engine::ui::Text>();
    engine::ui::MakeText(online, "Vs", Place::At({0, 40}, {240, 140}), "VS", 110, {1, 0.85f, 0.2f, 1});
    GameObject* searchText =
        engine::ui::MakeText(online, "TextLoading", Place::Anchored({0.5f, 0.1f}, {0, 0}, {600, 70}),
                             strings::T("loading") + ".", 40);
    searchText->AddComponent<TextLoading>();
    GameObject* back =
        engine::ui::MakeButton(online, "ButtonBackMenu", Place::Anchored({0, 1}, {90, -50}, {150, 60}),
                               "BACK", {0.2f, 0.22f, 0.3f, 1}, ScreenSprite("pill"));
    // The click handler holds a handle instead of the raw pointer, so a click that arrives after
    // the component is destroyed does nothing.
    engine::Handle<LoadingAnim> h(anim);
    back->GetComponent<engine::ui::Button>()->onClick.AddListener(anim, [h] {
        if (h) h->ButtonBackMenu();
    });
    auto* onlineAnimator = online->AddComponent<engine::Animator>();
    onlineAnimator->updateMode = engine::Animator::UpdateMode::UnscaledTime;
    onlineAnimator->AddState(Fade(LoadingAnim::online_animStart, 0, 1, 0.35f, 320, 0));
    onlineAnimator->AddState(engine::AnimationClip::Procedural(
        LoadingAnim::online_animSuccess, 0.6f, false, [](engine::Animator& a, float t) {
            // The "VS" pops once the opponent is found.
            if (auto* vs = a.transform().Find("Vs")) {
                // Half a sine wave gives a swell that returns to its start: the scale is 1 at t =
                // 0, 1.35 at t = 0.5 and 1 again at t = 1. The clamp keeps a late t from shrinking
                // the letters below their normal size.
                const float k = 1 + 0.35f * std::sin(std::clamp(t, 0.0f, 1.0f) * 3.14159f);
                vs->SetLocalScale({k, k, 1});
            }
        }));
    onlineAnimator->AddState(Fade(LoadingAnim::online_animEnd, 1, 0, 0.8f, 0, 700));
    anim->online_loadingAnimator = onlineAnimator;
    online->SetActive(false);

    // The notice after an advert.
    GameObject* notice =
        engine::ui::MakeImage(root, "PopupRewardWatchAds", Place::Anchored({0.5f, 0.8f}, {0, 0}, {640, 110}),
                              {0.1f, 0.12f, 0.2f, 0.95f}, ScreenSprite("pill"));
    anim->popupRewardWatchAds = notice;
    // Both texts fill the whole notice and would overprint each other, so whoever shows the notice
    // has to activate one and deactivate the other. The numbers 1 and 3 are the gem amounts put
    // into the two messages.
    anim->contentAdsInter =
        engine::ui::MakeText(notice, "ContentAdsInter", Place::Fill(), strings::T("ads_thanks_gem", 1), 34);
    anim->contentAdsReward =
        engine::ui::MakeText(notice, "ContentAdsReward", Place::Fill(), strings::T("ads_thanks_gems", 3), 34);
    notice->SetActive(false);
    return anim;
}
