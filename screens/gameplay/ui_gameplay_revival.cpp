// UIGamePlayManager, between the rounds: the revival offer (story and survival) with its countdown, its
// video and its no-thanks answer, the survival round notices, the end-of-round popup with its heal bar and
// next-round buttons, and the pickups' feedback.

#include <algorithm>
#include <string>

#include "duel/barre.h"
#include "duel/map_survival_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/animator.h"
#include "engine/render/particles.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/tween.h"
#include "framework/manager.h"
#include "framework/popup/animation_popup.h"
#include "framework/strings/text.h"
#include "screens/gameplay/ui_gameplay_manager.h"
#include "screens/gameplay/ui_gameplay_parts.h"
#include "screens/screen_support.h"
#include "services/ads/ad_manager1.h"

namespace {

using ui_gameplay::LogGamePlayClick;
using ui_gameplay::SetActive;
using ui_gameplay::SetText;

constexpr float kSurvivalEndWait = 1.5f;  // seconds from the camera step to the survival end screen

}  // namespace

// Opens the revival offer and then draws its countdown frame by frame. Running out of time leaves
// "0" and an empty ring but does not answer the offer: revivalOfferOpen stays true until the video
// callback or ButtonNoThank clears it.
engine::Routine UIGamePlayManager::ShowCountDownSurvival(int32_t score) {
    Manager& m = Manager::Instance();
    const bool survival = m.gameMode == GameMode::Survival;
    // The pulses run as a separate coroutine on whole seconds, so a length of 5.9 gives five of
    // them.
    StartCoroutine(AnimTextCoolDown(static_cast<int>(timeCountDownRevival)));
    // A score of -1 marks the story offer and leaves the stored survival score as it was.
    if (score != -1) m.scoreSurvival = score;
    SetActive(textNoticeRevivalSurvival, survival);
    SetActive(textNoticeRevivalStory, !survival);
    revivalOfferOpen = true;
    // Both flags are reset for this offer before its buttons appear; a revivalPaid_ left over from
    // an earlier offer would make the video callback return without reviving.
    revivalPaid_ = false;
    SetActive(popupRevival, true);
    SetActive(textNoThankRevival, false);
    screens::SetBackKeyState(CurrentPopup::SurvivalRevival);
    StartCoroutine(ShowNoThank());
    engine::log::Info(score == -1 ? "revival offer (story)"
                                  : "revival offer (survival, score " + std::to_string(score) + ")");
    // A zero or negative length from the scene shows an empty ring at once rather than dividing by it.
    const float total = timeCountDownRevival;
    float remaining = total;
    while (remaining > 0) {
        remaining -= engine::Time::deltaTime();
        // The last frame usually takes the remainder below zero, so it is held at 0 for the text
        // and the ring. With a total of 5 and 2.4 seconds left, the text shows 2 and the ring is
        // filled to 0.48.
        const float shown = remaining > 0 ? remaining : 0;
        SetText(textCountDownRevival, std::to_string(static_cast<int>(shown)));
        if (imgBGRevival) imgBGRevival->fillAmount = total > 0 ? shown / total : 0;
        co_await engine::NextFrame();
    }
    SetText(textCountDownRevival, "0");
    if (imgBGRevival) imgBGRevival->fillAmount = 0;
}

void UIGamePlayManager::OpenStoryRevival() {
    StartCoroutine(ShowCountDownSurvival(-1));
}

engine::Routine UIGamePlayManager::AnimTextCoolDown(int timeCountDown) {
    while (timeCountDown > 0) {
        timeCountDown -= 1;
        if (textCountDownRevival) {
            engine::Transform& t = textCountDownRevival->transform();
            t.SetLocalScale({1.5f, 1.5f, 1});
            engine::Tween::Scale(t, engine::Vec3(1, 1, 1), 0.8f).SetEase(engine::Ease::OutQuad);
        }
        co_await engine::Seconds(1);
    }
}

engine::Routine UIGamePlayManager::ShowNoThank() {
    co_await engine::Seconds(3);
    // An offer answered within the first three seconds must not bring up the no-thanks label
    // afterwards.
    if (revivalOfferOpen) SetActive(textNoThankRevival, true);
}

// Offers a reward video in survival and story mode; in other modes the press does nothing beyond
// its click. The offer stays open while the video plays, and the reward callback is what closes
// it.
void UIGamePlayManager::ButtonWatchAdsSurvival() {
    screens::PlayClick(TypeSoundClick::Button);
    if (!revivalOfferOpen) return;
    Manager& m = Manager::Instance();
    // The callback may run after this screen is gone, so it holds a handle it can test instead of
    // a bare this.
    engine::Handle<UIGamePlayManager> self(this);
    if (m.gameMode == GameMode::Survival) {
        screens::ShowRewardVideo(
            *this,
            [self] {
                // Grants the revival once per offer: a no-thanks answer given meanwhile, or a
                // repeated callback, ends here.
                if (!self || !self->revivalOfferOpen || self->revivalPaid_) return;
                self->revivalPaid_ = true;
                self->revivalOfferOpen = false;
                SetActive(self->popupRevival, false);
                for (barre* bar : engine::FindObjectsOfType<barre>(true)) bar->RewardDisplay = true;
                if (self->uiEndGame)
                    if (auto* rt = self->uiEndGame->GetComponent<engine::ui::RectTransform>())
                        AnimationPopup::Instance().HidePopup(rt, TypePopup::LeftToRightDefault,
                                                             kPopupSeconds);
                screens::SetBackKeyState(CurrentPopup::Ingame);
                if (MapSurvivalManager* waves = engine::FindObjectOfType<MapSurvivalManager>(true))
                    waves->ResetRound();
            },
            "ra_revival_survival_mode");
    } else if (m.gameMode == GameMode::Story) {
        // Kept before the video: the replayed round gives the enemy the health it had.
        if (hpEnemy) m.cacheHpEnemyRevival = hpEnemy->Hp;
        screens::ShowRewardVideo(
            *this,
            [self] {
                if (!self || !self->revivalOfferOpen || self->revivalPaid_) return;
                self->revivalPaid_ = true;
                self->revivalOfferOpen = false;
                Manager& mm = Manager::Instance();
                // Both flags are set on the manager before the duel scene is loaded again, because
                // the replayed round starts from that load.
                mm.isRevivalStoryOnce = true;
                mm.isCacheMap = true;
                engine::LoadScene("GamePlay");
            },
            "ra_revival_story_mode");
    }
}

// Reached through Invoke by its name from ButtonNoThank, so renaming it means changing that string
// too.
void UIGamePlayManager::ProcessEndGameSurvival() {
    ShowEndGameSurvivalMode();
    screens::SetBackKeyState(CurrentPopup::IngameWinLose);
    LogGamePlayClick("no_thank_revival_survial");
}

// Both parameters are taken by value because the coroutine outlives the call that started it. The
// notice is tested again after the wait, as it may have been destroyed in those two seconds.
engine::Routine UIGamePlayManager::ShowNotice(engine::Handle<engine::GameObject> notice, std::string text) {
    if (!notice) co_return;
    if (auto* t = notice->GetComponentInChildren<engine::ui::Text>(true)) t->text = text;
    screens::ShowPopup(notice.Get());
    co_await engine::Seconds(2);
    if (notice) screens::HidePopup(notice.Get());
}

// Without a wave manager in the scene the round counts as 1, so the notices still have a number to
// show.
int32_t UIGamePlayManager::SurvivalRound() const {
    if (const MapSurvivalManager* waves = engine::FindObjectOfType<MapSurvivalManager>(true))
        return waves->currentRound;
    return 1;
}

void UIGamePlayManager::StartRoundSurvival() {
    StartCoroutine(ShowNotice(noticeStartRound, strings::T("start_round", SurvivalRound())));
}

void UIGamePlayManager::WinRoundSurvival() {
    StartCoroutine(WinRoundSequence(SurvivalRound()));
}

// The round number is read by the caller and passed in, so the notice names the cleared round even
// if the wave manager moves on.
engine::Routine UIGamePlayManager::WinRoundSequence(int32_t round) {
    StartCoroutine(ShowNotice(noticeWinRound, strings::T("win_round", round)));
    // Two seconds for the notice to stand plus the popup animation time, so the end-of-round popup
    // does not open on top of it.
    co_await engine::Seconds(2 + kPopupSeconds);
    CallAnimShowEndRoundSurvival();
}

// Opens the end-of-round popup and arms it for one answer through endRoundPopupOpen, which the
// heal and next-round buttons both test.
void UIGamePlayManager::CallAnimShowEndRoundSurvival() {
    endRoundPopupOpen = true;
    SetActive(popupEndRoundSurvival, true);
    if (imagefillHeald) {
        const MapSurvivalManager* waves = engine::FindObjectOfType<MapSurvivalManager>(true);
        // The wave manager's player bar comes first; the screen's own hpPlayer is used when the
        // scene has no wave manager.
        const barre* bar = waves ? waves->hpPlayer.Get() : hpPlayer.Get();
        // An older fill still running would go on writing fillAmount, so it is stopped before the
        // reset to 0. With health at 0.35 the bar then grows from 0 to 0.35 in one second; with no
        // bar it stays at 0.
        engine::Tween::Kill(*imagefillHeald);
        imagefillHeald->fillAmount = 0;
        engine::Tween::Fill(*imagefillHeald, bar ? std::clamp(bar->Hp, 0.0f, 1.0f) : 0.0f, 1);
    }
    if (animPopupEndRoundSurvival) animPopupEndRoundSurvival->Play(animShowEndRound);
    StartCoroutine(ShowEndRoundContent());
}

engine::Routine UIGamePlayManager::ShowEndRoundContent() {
    co_await engine::Seconds(0.5f);
    // Answered already (a quick heal or next): the content stays away.
    if (endRoundPopupOpen) screens::ShowPopup(contentPopupEndRoundSurvival.Get());
}

// Plays a reward video, fills the heal bar, and then restores full health and moves to the next
// round. The popup stays open until that last step, so the next-round button can still answer
// first.
void UIGamePlayManager::ButtonHealingSurvival() {
    screens::PlayClick(TypeSoundClick::Button);
    if (!endRoundPopupOpen) return;
    engine::Handle<UIGamePlayManager> self(this);
    screens::ShowRewardVideo(
        *this,
        [self] {
            // The popup may have been closed by its next-round button while the video played.
            if (!self || !self->endRoundPopupOpen) return;
            // Tested again at the end of the half-second fill: if the next-round button was
            // pressed meanwhile, the round has already moved on and must not be advanced twice.
            auto finish = [self] {
                if (!self || !self->endRoundPopupOpen) return;
                if (MapSurvivalManager* waves = engine::FindObjectOfType<MapSurvivalManager>(true))
                    if (barre* bar = waves->hpPlayer.Get()) bar->Hp = 1;
                // Passing false skips the end-of-round ad, since the player has just watched a
                // video.
                self->CallAnimHideEndRoundSurvival(false);
            };
            if (engine::ui::Image* fill = self->imagefillHeald.Get()) {
                // Stops the opening fill toward the old health, which would otherwise compete with
                // the fill to 1.
                engine::Tween::Kill(*fill);
                engine::Tween::Fill(*fill, 1, 0.5f).OnComplete(finish);
            } else {
                // With no bar to animate, the healing is applied at once.
                finish();
            }
        },
        "ra_headling_survival");
}

void UIGamePlayManager::CallAnimHideEndRoundSurvival(bool showads) {
    screens::PlayClick(TypeSoundClick::Button);
    // One answer per cleared round: a second press would skip a round.
    if (!endRoundPopupOpen) return;
    // Cleared before the next round starts, which also stops ShowEndRoundContent from showing the
    // content late and a pending heal from finishing.
    endRoundPopupOpen = false;
    if (animPopupEndRoundSurvival) animPopupEndRoundSurvival->Play(animHideEndRound);
    screens::HidePopup(contentPopupEndRoundSurvival.Get());
    // Stores how far the player's head has moved from its start position, before NextRound runs. A
    // head at (12, 3) with a start of (2, 1) gives (10, 2).
    if (positionHeadPlayer1) posCreateMap = positionHeadPlayer1->transform().position().xy() - posStartPlayer;
    MapSurvivalManager* waves = engine::FindObjectOfType<MapSurvivalManager>(true);
    if (!waves) {
        engine::log::Error("UIGamePlayManager: no survival waves in the scene; no next round");
        return;
    }
    waves->NextRound();
    // The round is read after NextRound has run: a currentRound of 3 shows no ad, 4 does.
    if (showads && waves->currentRound > 3)
        if (AdManager1* ads = AdManager1::instance.Get()) ads->ShowAdUnit("fa_endround_survival", true);
}

// Gives the sound and the particles of a healing pickup; the health itself is not changed here.
void UIGamePlayManager::ItemHealing() {
    screens::PlayClick(TypeSoundClick::ButtonWeapon);
    if (engine::ParticleSystem* fx = effectHealing.Get()) {
        // The effect's object is activated first, as particles on an inactive object would not
        // show.
        fx->gameObject().SetActive(true);
        fx->Play();
    }
}

void UIGamePlayManager::ItemShield() {
    screens::PlayClick(TypeSoundClick::ButtonCharacter);
    SetActive(effectShield, true);
    StartCoroutine(HideShieldEffect());
}

engine::Routine UIGamePlayManager::HideShieldEffect() {
    // Each pickup's own 10 s: a second pickup does not extend the first one's.
    co_await engine::Seconds(kShieldEffectSeconds);
    SetActive(effectShield, false);
}

void UIGamePlayManager::ButtonNoThank() {
    // The offer answers once: a second press would count the lost round (or pay the survival end) twice.
    if (!revivalOfferOpen) return;
    revivalOfferOpen = false;
    if (popupRevival) popupRevival->SetActive(false);
    Manager& m = Manager::Instance();
    if (m.gameMode == GameMode::Survival) {
        // The camera step runs first and the end screen follows 1.5 seconds later. The offer is
        // already closed by then, so neither button can answer it during the wait.
        ProcessCameraEndGame(true);
        Invoke("ProcessEndGameSurvival", kSurvivalEndWait);
        return;
    }
    // The enemy's health kept for a revival that did not happen must not reach the next story match.
    m.cacheHpEnemyRevival = 0;
    m.ActionWhenEndRound(false);
    LogGamePlayClick("no_thank_revival_story_mode");
}
