/*
 * Runs the screen layer of a duel from its opening setup to the exit from the match. The hooks at
 * the start fit names, portraits, joysticks and survival panels to the game mode; the round code
 * then calls in to add up coins, offer a revival or open an end screen. Timers, videos and scene
 * loads finish after the call that began them, so their answers go through flags such as
 * revivalOfferOpen, endRoundPopupOpen, endScreenShown and isWatchedX2Coin, which keep a round,
 * reward or offer from being settled twice. Delayed steps run by name and need their entry from
 * Awake.
 */
#include "screens/ui_gameplay_manager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "duel/barre.h"
#include "duel/duel_camera.h"
#include "duel/game_manager.h"
#include "duel/map_survival_manager.h"
#include "duel/player_direction.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/animator.h"
#include "engine/render/particles.h"
#include "engine/store/prefs.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/tween.h"
#include "framework/constant.h"
#include "framework/interface_lookup.h"
#include "framework/loading/loading_anim.h"
#include "framework/manager.h"
#include "framework/popup/animation_popup.h"
#include "framework/popup/backkey_manager.h"
#include "framework/sound/sound_manager.h"
#include "screens/rate_prompt.h"
#include "screens/reward_effects.h"
#include "screens/screen_sprites.h"
#include "screens/screen_support.h"
#include "screens/ui_login_7day.h"
#include "services/ads/ad_manager1.h"

namespace {

// A bar's health in whole hundredths, truncated toward zero as the reward counts it.
int32_t Hundredths(const engine::Handle<barre>& bar) {
    // A missing bar counts as 0 rather than stopping the caller. An Hp of 0.756 becomes 75, not
    // 76.
    if (!bar) return 0;
    return static_cast<int32_t>(bar->Hp * 100);
}

// Scene handles may be unbound or already destroyed, so the callers below pass them straight in
// and an empty one is skipped.
void SetActive(const engine::Handle<engine::GameObject>& o, bool on) {
    if (o) o->SetActive(on);
}

void SetText(const engine::Handle<engine::ui::Text>& t, const std::string& s) {
    if (t) t->text = s;
}

void LogGamePlayClick(const std::string& location) {
    screens::LogUIInteraction("game_play", "click", location);
}

// The panel is made active first, then animated. One without a RectTransform still appears, just
// without the slide.
void SlideIn(const engine::Handle<engine::GameObject>& panel) {
    if (!panel) return;
    panel->SetActive(true);
    if (auto* rt = panel->GetComponent<engine::ui::RectTransform>())
        AnimationPopup::Instance().ShowPopup(rt, TypePopup::RightToLeftDefault,
                                             UIGamePlayManager::kPopupSeconds);
}

constexpr float kSurvivalEndWait = 1.5f;  // seconds from the camera step to the survival end screen
// Both limits are meant to be reachable, which is why the draw passes the maximum plus one.
constexpr int kTryAiLevelMin = 5;         // the try-the-kit rematch draws its AI level from 5..9
constexpr int kTryAiLevelMax = 9;

}  // namespace

// The installed functions capture nothing and call Find at each request, so no pointer to this
// particular object outlives it through them.
UIGamePlayManager::UIGamePlayManager() {
    // Installed by every interface made (the same two functions each time), so the lower layers find one
    // from the first on.
    InterfaceLookup<RoundInterface>::Install([](bool inactive) -> RoundInterface* { return Find(inactive); });
    InterfaceLookup<duel::GamePlayEvents>::Install(
        [](bool inactive) -> duel::GamePlayEvents* { return Find(inactive); });
}

// Invoke finds its target by these strings, so they must match the names passed to it, including
// the one EndScreenCommon receives as buttonsCall. A button step added to the end screens needs
// its entry here as well.
void UIGamePlayManager::Awake() {
    Method("HidePopupPause", [this] { HidePopupPause(); });
    Method("ShowButtonReplay", [this] { ShowButtonReplay(); });
    Method("ShowButtonContinue", [this] { ShowButtonContinue(); });
    Method("ShowButtonReplayQuickplayLose", [this] { ShowButtonReplayQuickplayLose(); });
    Method("LoadSceneGamePlay", [this] { LoadSceneGamePlay(); });
    Method("ProcessEndGameSurvival", [this] { ProcessEndGameSurvival(); });
    // The back key reaches these by name while this manager lives.
    BackkeyManager::RegisterOperation(*this, kTypeName, "ButtonPause", [this] { ButtonPause(); });
    BackkeyManager::RegisterOperation(*this, kTypeName, "ButtonResum", [this] { ButtonResum(); });
    BackkeyManager::RegisterOperation(*this, kTypeName, "ButtonHome", [this] { ButtonHome(); });
    BackkeyManager::RegisterOperation(*this, kTypeName, "ButtonNoThank", [this] { ButtonNoThank(); });
}

// Settles the control scheme for the mode, and for a player who has not finished the tutorial
// stops time until ButtonSelectControl is called.
void UIGamePlayManager::OnEnable() {
    Manager& m = Manager::Instance();
    if (m.gameMode == GameMode::TwoPlayer) {
        // Two players share one screen: the one-hand version leaves each a half. The menu restores the
        // two-hand version at its next start.
        if (GameParameter::controllVersion == ControllVersion::TwoHand) {
            // A scheme that is already one-hand is left alone and the flag below stays as it was,
            // so the flag marks a real switch made for this mode.
            GameParameter::controllVersion = ControllVersion::OneHand;
            GameParameter::epControll2Player = true;
            // The left fighter may have read the saved version already; it shows the one-hand buttons.
            if (playerDir1) playerDir1->CheckControlPlayer();
        }
        SetActive(joystick2, true);
        SetText(textNamePlayer1, "PLAYER1");
        SetText(textNamePlayer2, "PLAYER2");
    } else {
        SetActive(joystick2, false);
    }
    // Despite how it reads, isFirstTut is true once the tutorial is done; the same sense holds for
    // the other tests of it below.
    if (Manager::database && !Manager::database->isFirstTut) {
        // Until the tutorial is done every duel asks for the control version, with the duel stopped. A
        // scene without the choice panel would stay stopped for good, so it is not stopped there.
        if (!selectControl) {
            engine::log::Warn("UIGamePlayManager: no control choice panel; the duel runs on");
            return;
        }
        selectControl->SetActive(true);
        // Stopped time is released by ButtonSelectControl, so the panel must be showing before
        // this point.
        engine::Time::SetTimeScale(0);
    }
}

// The new version is written before the left fighter is asked to check it, since that check is
// what brings its buttons in line. Time restarts even when no panel or fighter is bound.
void UIGamePlayManager::ButtonSelectControl(bool isOneHand) {
    GameParameter::controllVersion = isOneHand ? ControllVersion::OneHand : ControllVersion::TwoHand;
    SetActive(selectControl, false);
    if (playerDir1) playerDir1->CheckControlPlayer();
    engine::Time::SetTimeScale(1);
    // Kept at once: the saved record copies the control version at every save.
    Manager::Instance().SaveData();
}

// Clears the panels that belong to later moments, then fills in the header for the mode. A
// survival match returns early: portraits, names, music, back key state and the play count below
// are not touched for it from here.
void UIGamePlayManager::Start() {
    SetActive(textWinEndGame, false);
    SetActive(textLoseEndGame, false);
    SetActive(popupRevival, false);
    SetActive(uiEndGame, false);
    SetActive(poupPause, false);
    if (Manager::database) screens::SetCounterText(textGem, Manager::database->Gem());
    Manager& m = Manager::Instance();
    if (m.gameMode == GameMode::Survival) {
        SetActive(uiTopStoryMode, false);
        SetActive(popupEndRoundSurvival, true);
        return;
    }
    SetActive(popupEndRoundSurvival, false);
    Database* db = Manager::database.get();
    if (m.gameMode == GameMode::QuickPlay) {
        // No social network SDK here: a remembered login shows the stored picture, else the own portrait.
        engine::Prefs& prefs = engine::Prefs::Get();
        // The stored picture needs both a remembered login and a picture to put it in. Failing
        // either, the portrait of the saved character is used, and without a saved record the
        // scene's own picture stays.
        if (prefs.GetInt("auto_login", 0) == 1 && avaPlayer)
            m.SetAvatarLocal(avaPlayer.Get());
        else if (db)
            SetAvatarPlayer(db->idCharacter);
        SetText(textNamePlayer1, prefs.GetString("fb_name", "YOU"));
        SetText(textNamePlayer2, "ENEMY");
    } else {
        // A tried character replaces the saved one when both flags are set; with one of them alone
        // the saved character is shown.
        if (m.isTryCharacer && m.isTryCharacer1)
            SetAvatarPlayer(m.idTempCharacter);
        else if (db)
            SetAvatarPlayer(db->idCharacter);
        // In a two-player match the right side is the second player's saved choice. Otherwise, and
        // also when there is no record, it is the current enemy's id.
        if (m.gameMode == GameMode::TwoPlayer && db)
            SetAvatarEnemy(db->idCharacter2);
        else
            SetAvatarEnemy(m.idCurEnemyStory);
    }
    // These marks show at exactly one round won, so they are off at 0. The second marks are
    // separate objects, switched on by the end screens.
    SetActive(imgBoPlayer, m.playerBo == 1);
    SetActive(imgBoEnemy, m.enemyBo == 1);
    SetupTextMusicSetting();
    SoundManager::Instance().PlaySoundBG(TypeSoundBG::Gameplay);
    screens::SetBackKeyState(CurrentPopup::Ingame);
    m.lastTimePlayLevel = Manager::GameClock();
    if (db) {
        // Counts this duel as soon as it opens, not when it ends, and saves at once, so a match
        // left halfway is counted too.
        db->countPlayNoAds += 1;
        m.SaveData();
    }
}

// Does its work on the first frame and then returns at once. The flag is set before the loading
// overlay is looked up, so a scene opened without an overlay does not search for one again on
// later frames.
void UIGamePlayManager::Update() {
    if (checkAnimLoading) return;
    checkAnimLoading = true;
    LoadingAnim* loading = LoadingAnim::LiveInstance();
    if (!loading) return;
    const Manager& m = Manager::Instance();
    // The way the overlay closes depends on the mode: survival switches it off, a quick match
    // after the tutorial ends it in the online style, and the remaining cases, including a quick
    // match during the tutorial, use the ordinary ending.
    if (m.gameMode == GameMode::Survival)
        loading->DisableLoading();
    else if (m.gameMode == GameMode::QuickPlay && Manager::database && Manager::database->isFirstTut)
        loading->CallEndLoadingOnline();
    else
        loading->CallEndLoading();
}

// The portrait is ensured before the atlas is asked for it, so the order of those two steps
// matters. The object is switched on again because an earlier empty id may have switched it off.
void UIGamePlayManager::SetAvatarPlayer(const std::string& id) {
    if (!spritePlayer) return;
    if (id.empty()) {  // nobody chosen yet: no portrait rather than a missing sprite
        spritePlayer->gameObject().SetActive(false);
        return;
    }
    screens::EnsureCharacterPortraits({id});
    spritePlayer->gameObject().SetActive(true);
    spritePlayer->sprite = Manager::Instance().characterAtlas.GetSprite(id);
}

// Same steps as for the left side, with the same handling of an empty id.
void UIGamePlayManager::SetAvatarEnemy(const std::string& id) {
    if (!spriteEnermy) return;
    if (id.empty()) {  // nobody chosen yet: no portrait rather than a missing sprite
        spriteEnermy->gameObject().SetActive(false);
        return;
    }
    screens::EnsureCharacterPortraits({id});
    spriteEnermy->gameObject().SetActive(true);
    spriteEnermy->sprite = Manager::Instance().characterAtlas.GetSprite(id);
}

// Draws the two music buttons from the stored setting: the one matching the present state is at
// full strength, the other dimmed. A setting that was never stored counts as not muted.
void UIGamePlayManager::SetupTextMusicSetting() {
    const bool muted = engine::Prefs::Get().GetInt("MusicMute", 0) != 0;
    const engine::Color dim{1, 1, 1, kDimmedAlpha};
    const engine::Color full{1, 1, 1, 1};
    if (buttonMusicOn) buttonMusicOn->color = muted ? dim : full;
    if (buttonMusicOff) buttonMusicOff->color = muted ? full : dim;
}

// Stops the duel by setting the time scale to 0. ButtonResum and ButtonHome are the ways out, and
// both set it back to 1.
void UIGamePlayManager::ButtonPause() {
    screens::PlayClick(TypeSoundClick::Button);
    SetActive(poupPause, true);
    if (contentPopupPause) {
        contentPopupPause->SetActive(true);
        // ButtonResum hides this content with a scale animation, so its size is put back before it
        // is shown again.
        contentPopupPause->transform().SetLocalScale({1, 1, 1});
    }
    engine::Time::SetTimeScale(0);
    screens::SetBackKeyState(CurrentPopup::IngamePause);
    LogGamePlayClick("pause");
}

// Time runs again at once, while the outer panel stays active for kPopupSeconds so that the
// closing animation of its content can be seen. HidePopupPause then removes the panel.
void UIGamePlayManager::ButtonResum() {
    engine::Time::SetTimeScale(1);
    if (contentPopupPause)
        if (auto* rt = contentPopupPause->GetComponent<engine::ui::RectTransform>())
            AnimationPopup::Instance().HidePopup(rt, TypePopup::Scale, kPopupSeconds);
    Invoke("HidePopupPause", kPopupSeconds);
    screens::PlayClick(TypeSoundClick::Button);
    screens::SetBackKeyState(CurrentPopup::Ingame);
    LogGamePlayClick("resume_game");
}

void UIGamePlayManager::HidePopupPause() {
    SetActive(poupPause, false);
}

// The setting is written first because SetupTextMusicSetting reads it back to choose which button
// to dim.
void UIGamePlayManager::ButtonMusicOn() {
    screens::PlayClick(TypeSoundClick::Button);
    engine::Prefs::Get().SetInt("MusicMute", 0);
    SetupTextMusicSetting();
    SoundManager::Instance().SetupMusic();
    LogGamePlayClick("change_sound");
}

// Counterpart of ButtonMusicOn with the same order: store, redraw, then let the sound manager take
// up the change.
void UIGamePlayManager::ButtonMusicOff() {
    screens::PlayClick(TypeSoundClick::Button);
    engine::Prefs::Get().SetInt("MusicMute", 1);
    SetupTextMusicSetting();
    SoundManager::Instance().SetupMusic();
    LogGamePlayClick("change_sound");
}

void UIGamePlayManager::ButtonHome() {
    // The menu loads at the end of this frame; a second press in the same frame would show a second advert.
    if (leaving_) return;
    leaving_ = true;
    // Pending work is dropped before leaving, so that a scheduled end button, countdown or delayed
    // scene load does not run on while the menu is coming.
    StopAllCoroutines();
    CancelInvoke();
    BackkeyManager::Instance().isClickButtonEndGame = true;
    screens::PlayClick(TypeSoundClick::Button);
    // The player may come here from the pause panel with time stopped. The scale is shared by the
    // whole game, so it has to be released before the menu loads.
    engine::Time::SetTimeScale(1);
    // No advert before the tutorial is done. ActionShowAds itself also stays silent after the coin
    // video of this match has paid.
    if (Manager::database && Manager::database->isFirstTut) ActionShowAds();
    screens::SetBackKeyState(CurrentPopup::Menu);
    engine::LoadScene("Menu1");
    LogGamePlayClick("back_home");
}

void UIGamePlayManager::SetupModeSurvival() {
    SetActive(popupEndRoundSurvival, Manager::Instance().gameMode == GameMode::Survival);
}

// Adds one round's coins to the match total. A win pays the player's remaining health on top of
// kWinBase: Hp 0.4 gives kWinBase + 40. A loss pays kLossBase less the enemy's remaining health,
// so the closer the fight the more it pays: an enemy left at 0.4 gives kLossBase - 40.
void UIGamePlayManager::CaculateTotalCoinReward(bool playerWon) {
    Manager& m = Manager::Instance();
    if (!hpPlayer || !hpEnemy) {
        // Without the bars there is no remaining health to pay for; the round still counts.
        engine::log::Warn("UIGamePlayManager: no health bars bound; the round adds no coins");
        return;
    }
    int32_t coins = 0;
    if (playerWon) {
        coins = Hundredths(hpPlayer) + kWinBase;
        // A lead of two is a 2-0 result and earns the bonus; 2-1 is a lead of one and does not.
        // The tally must already include this round when the method is called.
        if (m.playerBo - m.enemyBo == 2) coins += kCleanSweepBonus;
    } else {
        coins = kLossBase - Hundredths(hpEnemy);
    }
    // Rounds add up here, and ShowEndGameStoryMode pays the sum once at the end of the match.
    m.totalCurCoinReward += coins;
}

// The result is recorded in lastRoundText even when the scene has no text object for it.
void UIGamePlayManager::ShowTextWinLose(bool isWin) {
    lastRoundText = isWin ? "WIN" : "LOSE";
    const engine::Handle<engine::GameObject>& text = isWin ? textWinEndGame : textLoseEndGame;
    if (!text) return;
    text->SetActive(true);
    // Width and height start from zero so that the elastic tween has something to grow from;
    // without this a text shown earlier would already be at full size.
    text->transform().SetLocalScale({0, 0, 1});
    engine::Tween::Scale(text->transform(), engine::Vec3(1, 1, 1), 0.4f).SetEase(engine::Ease::InOutElastic);
}

// Opens the revival offer and then runs its countdown ring. A score of -1 marks the story offer
// and leaves the stored survival score alone. Reaching zero ends the ring but does not answer the
// offer: revivalOfferOpen stays true until a button or a finished video clears it.
engine::Routine UIGamePlayManager::ShowCountDownSurvival(int32_t score) {
    Manager& m = Manager::Instance();
    const bool survival = m.gameMode == GameMode::Survival;
    // The pulse of the digits runs as a separate routine, since the ring below is redrawn each
    // frame and the pulse comes once a second. Its length is the whole number of seconds.
    StartCoroutine(AnimTextCoolDown(static_cast<int>(timeCountDownRevival)));
    if (score != -1) m.scoreSurvival = score;
    SetActive(textNoticeRevivalSurvival, survival);
    SetActive(textNoticeRevivalStory, !survival);
    // Both flags start afresh for each offer. The first says that an answer is still awaited, the
    // second that a video has already paid for it.
    revivalOfferOpen = true;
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
        // The last frame usually overshoots, so the value shown is held at zero. With a total of 5
        // and 3.7 seconds left, the text reads 3 and the ring is filled to 0.74.
        const float shown = remaining > 0 ? remaining : 0;
        SetText(textCountDownRevival, std::to_string(static_cast<int>(shown)));
        if (imgBGRevival) imgBGRevival->fillAmount = total > 0 ? shown / total : 0;
        co_await engine::NextFrame();
    }
    SetText(textCountDownRevival, "0");
    if (imgBGRevival) imgBGRevival->fillAmount = 0;
}

// The value -1 selects the story variant of the shared countdown.
void UIGamePlayManager::OpenStoryRevival() {
    StartCoroutine(ShowCountDownSurvival(-1));
}

// One pulse per second: the text jumps to 1.5 times its size and shrinks back in 0.8 seconds,
// which is over before the next pulse. A length of 5 gives five pulses; zero or less gives none.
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

// The refusal text is held back for three seconds, then shown if the offer has not been answered
// in the meantime.
engine::Routine UIGamePlayManager::ShowNoThank() {
    co_await engine::Seconds(3);
    if (revivalOfferOpen) SetActive(textNoThankRevival, true);
}

// Offers a revival for a video. Survival carries on in the same scene, while story reloads the
// duel scene with flags set in the manager; other modes have no revival here. The offer is settled
// in the reward callback, not at the press, so a video that brings no reward leaves it open.
void UIGamePlayManager::ButtonWatchAdsSurvival() {
    screens::PlayClick(TypeSoundClick::Button);
    if (!revivalOfferOpen) return;
    Manager& m = Manager::Instance();
    // The callbacks hold this handle instead of a bare pointer, because the interface may be gone
    // by the time the reward arrives.
    engine::Handle<UIGamePlayManager> self(this);
    if (m.gameMode == GameMode::Survival) {
        screens::ShowRewardVideo(
            *this,
            [self] {
                if (!self || !self->revivalOfferOpen || self->revivalPaid_) return;
                // Both flags are set before any other work, so a second reward for the same offer
                // stops at the test above.
                self->revivalPaid_ = true;
                self->revivalOfferOpen = false;
                SetActive(self->popupRevival, false);
                // The search includes inactive objects, so bars hidden at the time of defeat get
                // the flag too.
                for (barre* bar : engine::FindObjectsOfType<barre>(true)) bar->RewardDisplay = true;
                if (self->uiEndGame)
                    if (auto* rt = self->uiEndGame->GetComponent<engine::ui::RectTransform>())
                        AnimationPopup::Instance().HidePopup(rt, TypePopup::LeftToRightDefault,
                                                             kPopupSeconds);
                screens::SetBackKeyState(CurrentPopup::Ingame);
                // The restart comes last, after the popup is gone and the back key belongs to the
                // running game again.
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
                // The scene load replaces this interface, so what the replay needs is left in the
                // manager beforehand.
                mm.isRevivalStoryOnce = true;
                mm.isCacheMap = true;
                engine::LoadScene("GamePlay");
            },
            "ra_revival_story_mode");
    }
}

// Reached by name from ButtonNoThank after kSurvivalEndWait, which gives the camera its moment
// before the end screen covers the view.
void UIGamePlayManager::ProcessEndGameSurvival() {
    ShowEndGameSurvivalMode();
    screens::SetBackKeyState(CurrentPopup::IngameWinLose);
    LogGamePlayClick("no_thank_revival_survial");
}

// Both arguments are taken by value because the routine outlives the call that started it; a
// reference to the joined string built by the caller would dangle after the first wait.
engine::Routine UIGamePlayManager::ShowNotice(engine::Handle<engine::GameObject> notice, std::string text) {
    if (!notice) co_return;
    if (auto* t = notice->GetComponentInChildren<engine::ui::Text>(true)) t->text = text;
    screens::ShowPopup(notice.Get());
    co_await engine::Seconds(2);
    // Two seconds have passed, so the object is tested again before it is hidden.
    if (notice) screens::HidePopup(notice.Get());
}

// Inactive objects are searched too. Without a wave manager the answer is 1, so the notices still
// have a number to show.
int32_t UIGamePlayManager::SurvivalRound() const {
    if (const MapSurvivalManager* waves = engine::FindObjectOfType<MapSurvivalManager>(true))
        return waves->currentRound;
    return 1;
}

void UIGamePlayManager::StartRoundSurvival() {
    StartCoroutine(ShowNotice(noticeStartRound, "START ROUND " + std::to_string(SurvivalRound())));
}

void UIGamePlayManager::WinRoundSurvival() {
    // The round number is read now and handed over, so the sequence does not depend on what the
    // counter says later.
    StartCoroutine(WinRoundSequence(SurvivalRound()));
}

engine::Routine UIGamePlayManager::WinRoundSequence(int32_t round) {
    StartCoroutine(ShowNotice(noticeWinRound, "WIN ROUND " + std::to_string(round)));
    // The notice stays up for two seconds and then needs kPopupSeconds to close; the end-of-round
    // panel waits for both so that they do not overlap.
    co_await engine::Seconds(2 + kPopupSeconds);
    CallAnimShowEndRoundSurvival();
}

// Opens the choice between healing and going on. Setting endRoundPopupOpen first is what allows
// the two buttons to act; CallAnimHideEndRoundSurvival clears it.
void UIGamePlayManager::CallAnimShowEndRoundSurvival() {
    endRoundPopupOpen = true;
    SetActive(popupEndRoundSurvival, true);
    if (imagefillHeald) {
        const MapSurvivalManager* waves = engine::FindObjectOfType<MapSurvivalManager>(true);
        // When a wave manager exists its own bar decides, even if that bar is empty. The bar bound
        // to this interface is used when there is no manager.
        const barre* bar = waves ? waves->hpPlayer.Get() : hpPlayer.Get();
        // A fill still running from an earlier opening would fight the new one over the same
        // image, so it is stopped first.
        engine::Tween::Kill(*imagefillHeald);
        imagefillHeald->fillAmount = 0;
        // The image runs from empty to the player's health in one second. The value is held to
        // 0..1, so a missing bar shows empty and an Hp of 1.2 shows full.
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

// Healing waits for the reward, then for the half-second fill animation, and the popup can be
// answered during either wait. The open flag is therefore tested at the press, at the reward and
// once more before health is given.
void UIGamePlayManager::ButtonHealingSurvival() {
    screens::PlayClick(TypeSoundClick::Button);
    if (!endRoundPopupOpen) return;
    engine::Handle<UIGamePlayManager> self(this);
    screens::ShowRewardVideo(
        *this,
        [self] {
            // The popup may have been closed by its next-round button while the video played.
            if (!self || !self->endRoundPopupOpen) return;
            // Shared ending for both routes below, so the health and the next round come after the
            // animation when there is an image, and at once when there is none.
            auto finish = [self] {
                if (!self || !self->endRoundPopupOpen) return;
                if (MapSurvivalManager* waves = engine::FindObjectOfType<MapSurvivalManager>(true))
                    if (barre* bar = waves->hpPlayer.Get()) bar->Hp = 1;
                // Passing false skips the advert on the way out, since the player has just watched
                // a video.
                self->CallAnimHideEndRoundSurvival(false);
            };
            if (engine::ui::Image* fill = self->imagefillHeald.Get()) {
                // The opening animation may still be filling this image towards the old health; it
                // must stop before the fill to 1 starts.
                engine::Tween::Kill(*fill);
                engine::Tween::Fill(*fill, 1, 0.5f).OnComplete(finish);
            } else {
                finish();
            }
        },
        "ra_headling_survival");
}

// Closes the end-of-round popup and starts the next round. ButtonHealingSurvival ends here as
// well, so healing and going on share one path and one guard. The popup closes even if no wave
// manager is found, in which case no round follows.
void UIGamePlayManager::CallAnimHideEndRoundSurvival(bool showads) {
    screens::PlayClick(TypeSoundClick::Button);
    // One answer per cleared round: a second press would skip a round.
    if (!endRoundPopupOpen) return;
    endRoundPopupOpen = false;
    if (animPopupEndRoundSurvival) animPopupEndRoundSurvival->Play(animHideEndRound);
    screens::HidePopup(contentPopupEndRoundSurvival.Get());
    // The offset is how far the head is from the starting point: a head at (12, 1) with a start of
    // (2, 1) gives (10, 0). It is stored before NextRound runs.
    if (positionHeadPlayer1) posCreateMap = positionHeadPlayer1->transform().position().xy() - posStartPlayer;
    MapSurvivalManager* waves = engine::FindObjectOfType<MapSurvivalManager>(true);
    if (!waves) {
        engine::log::Error("UIGamePlayManager: no survival waves in the scene; no next round");
        return;
    }
    waves->NextRound();
    // currentRound is read after NextRound has run. A value of 3 shows no advert, 4 is the first
    // that does.
    if (showads && waves->currentRound > 3)
        if (AdManager1* ads = AdManager1::instance.Get()) ads->ShowAdUnit("fa_endround_survival", true);
}

// Sound and particles alone; the player's health is not changed here. The effect object is
// activated before it plays.
void UIGamePlayManager::ItemHealing() {
    screens::PlayClick(TypeSoundClick::ButtonWeapon);
    if (engine::ParticleSystem* fx = effectHealing.Get()) {
        fx->gameObject().SetActive(true);
        fx->Play();
    }
}

// Shows the shield and leaves its removal to a routine; whether damage is blocked is not decided
// in this method.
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

// Refuses the revival. Survival moves the camera and waits before its end screen, while other
// modes hand the lost round to the manager.
void UIGamePlayManager::ButtonNoThank() {
    // The offer answers once: a second press would count the lost round (or pay the survival end) twice.
    if (!revivalOfferOpen) return;
    revivalOfferOpen = false;
    if (popupRevival) popupRevival->SetActive(false);
    Manager& m = Manager::Instance();
    if (m.gameMode == GameMode::Survival) {
        ProcessCameraEndGame(true);
        Invoke("ProcessEndGameSurvival", kSurvivalEndWait);
        return;
    }
    // The enemy's health kept for a revival that did not happen must not reach the next story match.
    m.cacheHpEnemyRevival = 0;
    m.ActionWhenEndRound(false);
    LogGamePlayClick("no_thank_revival_story_mode");
}

// The state is switched to EndGame before the interface parts are hidden and the camera moves.
// Entries missing from the list are passed over.
void UIGamePlayManager::ProcessCameraEndGame(bool playerWon) {
    Manager::Instance().gameState = GameState::EndGame;
    for (auto& ui : listUIDisableEndGameStory)
        if (ui) ui->SetActive(false);
    if (mainCam) mainCam->ZoomCamera(playerWon);
}

// Adds to the balance and saves straight away, so coins are not lost if the game is closed during
// the animations. With no record it logs the amount and returns false without storing anything.
bool UIGamePlayManager::GrantCoins(int32_t coins) {
    if (!Manager::database) {
        engine::log::Error("UIGamePlayManager: no saved record to pay " + std::to_string(coins) +
                           " coins into");
        return false;
    }
    Manager::database->SetCoin(Manager::database->Coin() + coins);
    Manager::Instance().SaveData();
    return true;
}

// Starting layout for the end screens: the extra-coins offer is available at once, while the ways
// onward are held back until a ShowButton step runs.
void UIGamePlayManager::resetButtonEndGame() {
    SetActive(buttonX2Coin, true);
    SetActive(buttonReplayStoryQuickplaywinSurvival, false);
    SetActive(buttonContinueStory, false);
    SetActive(buttonReplayQuickplayLose, false);
    SetActive(buttonReplayQuickplayLose2, false);
    SetActive(buttonTryCharacter, false);
    SetActive(buttonHomeEndGame, false);  // shown with the other end buttons, 3 s later
}

// The round result texts are removed first so that they do not lie over the incoming panel.
void UIGamePlayManager::OpenEndPanel() {
    SetActive(textWinEndGame, false);
    SetActive(textLoseEndGame, false);
    SlideIn(uiEndGame);
}

// Shared by the story, quick and two-player endings. The buttons are reset before the delayed call
// that reveals the right ones is scheduled, and the coins are paid before their flight starts, so
// the animation only illustrates what is already saved.
void UIGamePlayManager::EndScreenCommon(int32_t reward, bool isWin, const char* action,
                                        const char* buttonsCall) {
    Manager& m = Manager::Instance();
    resetButtonEndGame();
    isPlayerWin = isWin;
    OpenEndPanel();
    coinRewardStory = reward;
    Invoke(buttonsCall, kEndButtonsWait);
    screens::LogCoinFlow(action, "in", coinRewardStory);
    GrantCoins(coinRewardStory);
    CallStartEffectCoinDefault(coinRewardStory);
    // The label shows the total after the video, not the extra amount. For a reward of 50 it reads
    // 150: the 50 just paid plus the 100 that ButtonX2Coin adds.
    SetText(textX2CoinInButton, std::to_string(3 * coinRewardStory));
    SetText(textScore, std::to_string(m.playerBo) + " - " + std::to_string(m.enemyBo));
    screens::SetBackKeyState(CurrentPopup::IngameWinLose);
}

// Asks the shared rule whether to prompt for a rating. The stage it returns is stored when a
// prompt is really shown, so a match without a prompt leaves the progress unchanged.
void UIGamePlayManager::RatingStep(bool leftWon) {
    if (!Manager::database) return;
    engine::Prefs& prefs = engine::Prefs::Get();
    int stage = 0;
    const screens::RatePrompt prompt =
        screens::RatingStep(*Manager::database, leftWon, prefs.GetInt(screens::kKeyFirstRate, 0),
                            UILogin7Day::GetCountDayLogin(), prefs.GetInt(screens::kKeyStarRate, 0), &stage);
    if (prompt == screens::RatePrompt::RateGift) ShowPopupRateGift();
    if (prompt == screens::RatePrompt::RateUs) ShowPopRateUs();
    if (prompt != screens::RatePrompt::None) prefs.SetInt(screens::kKeyFirstRate, stage);
}

// Runs the number and the flying coins together. With randomStart the plan draws a starting point
// from a rectangle whenever it is asked; otherwise the coins leave from one fixed point.
void UIGamePlayManager::SendCoins(double from, double to, bool randomStart) {
    screens::StartCount(textCoinReward, from, to);
    screens::FlightPlan plan;
    plan.spread = {kCoinSpread, kCoinSpread};
    plan.inGame = true;
    if (randomStart) {
        plan.start = [] {
            const int x = engine::Random::Range(kCoinStartMinX, kCoinStartMinX + kCoinStartRange);
            const int y = engine::Random::Range(kCoinStartMinY, kCoinStartMinY + kCoinStartRange);
            return engine::Vec3{static_cast<float>(x), static_cast<float>(y), 0};
        };
    } else {
        const engine::Vec3 start = posStartEffectCoin ? screens::EffectPoint(posStartEffectCoin->transform())
                                                      : engine::Vec3{0, 0, 0};
        // The point is captured by value, so it stays where it was at the call even if the marker
        // moves, and no reference to a local is left behind.
        plan.start = [start] { return start; };
    }
    // Both kinds of coin flight use the same pool of objects. The earlier flight is stopped so
    // that two routines do not move the same coins.
    StopCoroutine(coinFlight_);
    coinFlight_ = StartCoroutine(screens::SendPool(listEffectCoin, std::move(plan), posEndCoin));
}

// First payment of an end screen, so the number climbs from zero to the reward.
void UIGamePlayManager::CallStartEffectCoinDefault(int32_t point) {
    SendCoins(0, point, true);
}

// Receives the extra coins, which are twice the reward. For a reward of 50 the point is 100, and
// the number goes from 50, already on display, to 150, which matches the label on the button.
void UIGamePlayManager::CallStartEffectCoin(int32_t point) {
    const double p = point;  // an odd amount counts from its exact half
    SendCoins(p * 0.5, p * 1.5, false);
}

// Expects the gems to be in the record already. After 3 gems bring the balance to 43 the number
// runs from 40 to 43; calling it before the payment would show a sum too low by that amount.
void UIGamePlayManager::CallStartEffectGemSplash(int32_t gem) {
    const Database* db = Manager::database.get();
    const double balance = db ? db->Gem() : 0;
    screens::StartCount(textGem, balance - gem, balance);
    constexpr float spread = kGemSpreadMetres * screens::kCanvasUnitsPerMetre;
    StopCoroutine(gemFlight_);
    gemFlight_ = StartCoroutine(screens::SendPool(listEffectGem,
                                                  {[] {
                                                       return engine::Vec3{0, 0, 0};
                                                   },
                                                   {spread, spread},
                                                   false},
                                                  posEndGem));
}

void UIGamePlayManager::ScaleIconCoin() {
    screens::PunchIcon(posEndCoin);
}
void UIGamePlayManager::ScaleIconGem() {
    screens::PunchIcon(posEndGem);
}

void UIGamePlayManager::GemReward(int32_t gem) {
    Database* db = Manager::database.get();
    if (!db) {
        engine::log::Error("UIGamePlayManager: no saved record to pay " + std::to_string(gem) + " gems into");
        return;
    }
    // The sum is made in 64 bits and then capped, because adding to a balance near the 32-bit
    // limit would overflow. One below the limit plus 3 ends at the limit.
    const int64_t sum = static_cast<int64_t>(db->Gem()) + gem;
    db->SetGem(static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max())));
    Manager::Instance().SaveData();
    // Comes after the payment because the animation works back from the new balance.
    CallStartEffectGemSplash(gem);
}

// An interstitial pays one gem and a rewarded video three; both go through the same capped
// payment.
void UIGamePlayManager::GetGemWatchAdsInter() {
    GemReward(1);
}
void UIGamePlayManager::GetGemWatchAdsRewarded() {
    GemReward(3);
}

void UIGamePlayManager::ShowPopupRateGift() {
    if (!popRateGift) return;
    popRateGift->SetActive(true);
    screens::ShowPopup(popRateGift.Get());
    screens::SetBackKeyState(CurrentPopup::IngameRateGift);
}

// Closing the gift popup is what hands over the weapon, and the rating popup follows whether or
// not the weapon could be given.
void UIGamePlayManager::ClosePopupRateGift() {
    if (Database* db = Manager::database.get()) {
        const auto i = static_cast<size_t>(screens::kRateGiftWeaponIndex);
        // A record with fewer weapons than expected gets a warning instead of a write past the end
        // of the list.
        if (i < db->weapons.size())
            db->weapons[i].isUnlock = true;
        else
            engine::log::Warn("rate gift: the record has no weapon index " + std::to_string(i));
        Manager::Instance().SaveData();
    }
    SetActive(popRateGift, false);
    ShowPopRateUs();
}

// closeRate is cleared so that the success routine may close this new opening by itself. The stars
// start from zero and the success part is hidden, undoing whatever an earlier opening left.
void UIGamePlayManager::ShowPopRateUs() {
    closeRate = false;
    if (popRate) {
        popRate->SetActive(true);
        screens::ShowPopup(popRate.Get());
    }
    SetActive(Rate, true);
    SetActive(Rate_success, false);
    screens::RateUsStars(_Star, 0, starOn, starOff);
}

// The choice is stored at the press, so it is kept even if the player closes the popup before the
// thanks appear.
void UIGamePlayManager::Rate_Star(int index) {
    screens::StoreStarChoice(index);
    screens::RateUsStars(_Star, index, starOn, starOff);
    StartCoroutine(ShowRateSuccess());
}

// Leaves the chosen stars visible for two seconds and the thanks for one, then closes the popup
// unless the player has already done so.
engine::Routine UIGamePlayManager::ShowRateSuccess() {
    co_await engine::Seconds(2);
    SetActive(Rate, false);
    SetActive(Rate_success, true);
    co_await engine::Seconds(1);
    if (!closeRate) ClosePopRate();
}

void UIGamePlayManager::ClosePopRate() {
    // Tells a waiting ShowRateSuccess that the popup is closed, so it does not hide it a second
    // time.
    closeRate = true;
    screens::HidePopup(popRate.Get());
}

// End screen for story and quick matches, paying the coins gathered over the rounds. The values 1,
// 2 and 3 of endScreenShown tell the three end screens apart, and any of them blocks the others.
void UIGamePlayManager::ShowEndGameStoryMode(bool isWin) {
    if (endScreenShown != 0) return;  // one end screen per match: a second would pay the reward again
    endScreenShown = 1;
    RatingStep(isWin);
    const bool quick = Manager::Instance().gameMode == GameMode::QuickPlay;
    SetActive(imgBGWin, isWin);
    SetActive(imgBGLose, !isWin);
    SetActive(isWin ? imgBoPlayer2 : imgBoEnemy2, true);
    // A won quick match offers a replay and a won story match goes on. A lost quick match leads to
    // the offer of the enemy's kit, and a lost story match to a replay.
    const char* buttons = isWin ? (quick ? "ShowButtonReplay" : "ShowButtonContinue")
                                : (quick ? "ShowButtonReplayQuickplayLose" : "ShowButtonReplay");
    EndScreenCommon(Manager::Instance().totalCurCoinReward, isWin, isWin ? "win_battle" : "lose_battle",
                    buttons);
}

// Both players share the screen, so the winning background is used whoever won and the reward is
// the fixed kTwoPlayerReward. The result still feeds the rating step.
void UIGamePlayManager::ShowEndGameMultiplayerMode(bool isWin) {
    if (endScreenShown != 0) return;
    endScreenShown = 2;
    RatingStep(isWin);
    SetActive(imgBGLose, false);
    SetActive(imgBGWin, true);
    SetActive(imgBoPlayer2, true);
    EndScreenCommon(kTwoPlayerReward, isWin, "end_mode_2player", "ShowButtonReplay");
}

// Does not use EndScreenCommon: the reward comes from the score instead of rounds, and there is no
// round tally to show and no rating step.
void UIGamePlayManager::ShowEndGameSurvivalMode() {
    if (endScreenShown != 0) return;
    endScreenShown = 3;
    Manager& m = Manager::Instance();
    resetButtonEndGame();
    OpenEndPanel();
    SetActive(imgBGLose, false);
    SetActive(imgBGWin, true);
    // A negative score or factor from a table pays nothing rather than taking coins away.
    const float coins = coinFactorSurvivalWin * static_cast<float>(m.scoreSurvival);
    // Fractions are dropped: a factor of 1.5 with a score of 7 gives 10.5 and pays 10.
    coinRewardSurvival = coins > 0 ? static_cast<int32_t>(coins) : 0;
    GrantCoins(coinRewardSurvival);
    screens::LogCoinFlow("end_survival", "in", coinRewardSurvival);
    CallStartEffectCoinDefault(coinRewardSurvival);
    SetText(textX2CoinInButton, std::to_string(3 * coinRewardSurvival));
    SetText(textScore, std::to_string(m.scoreSurvival));
    Invoke("ShowButtonReplay", kEndButtonsWait);
    screens::SetBackKeyState(CurrentPopup::IngameWinLose);
}

// Before the tutorial is done the player gets the home button without the replay.
void UIGamePlayManager::ShowButtonReplay() {
    if (Manager::database && Manager::database->isFirstTut)
        SetActive(buttonReplayStoryQuickplaywinSurvival, true);
    SetActive(buttonHomeEndGame, true);
}

void UIGamePlayManager::ShowButtonContinue() {
    if (Manager::database && Manager::database->isFirstTut) SetActive(buttonContinueStory, true);
    SetActive(buttonHomeEndGame, true);
}

// Decides between a plain replay and an offer to try what the enemy used. The try offer appears
// unless both the enemy's character and weapon are unlocked, so owning one of the two is not
// enough.
void UIGamePlayManager::ShowButtonReplayQuickplayLose() {
    SetActive(buttonHomeEndGame, true);
    Database* db = Manager::database.get();
    bool owned = false;
    if (db) {
        const CharacterDB* character = db->characters.Find(Manager::Instance().idCurEnemyStory);
        // indexWeaponEnemy counts from 0. A negative index, or one past the end of the record,
        // counts as not owned instead of being read.
        const bool weaponOwned = indexWeaponEnemy >= 0 &&
                                 static_cast<size_t>(indexWeaponEnemy) < db->weapons.size() &&
                                 db->weapons[static_cast<size_t>(indexWeaponEnemy)].isUnlock;
        owned = character && character->isUnlock && weaponOwned;
    }
    const bool tutDone = db && db->isFirstTut;
    SetActive(buttonTryCharacter, !owned);
    // The two replay buttons exclude each other: one stands alone, the other goes with the try
    // button. Neither appears before the tutorial is done.
    if (tutDone) SetActive(owned ? buttonReplayQuickplayLose : buttonReplayQuickplayLose2, true);
}

void UIGamePlayManager::ButtonX2Coin() {
    screens::PlayClick(TypeSoundClick::Button);
    // One x2 per screen: after it has paid the offer asks for nothing (its button is hidden by then).
    if (isWatchedX2Coin) return;
    const GameMode mode = Manager::Instance().gameMode;
    // The defaults serve a story match. Quick play changes the placement and keeps the win or loss
    // label, while survival and two-player replace both the label and the placement.
    int32_t reward = coinRewardStory;
    std::string action = isPlayerWin ? "x2coin_battle_win" : "x2_coin_battle_lose";
    std::string placement = "ra_x2coin_story_mode";
    if (mode == GameMode::Survival) {
        reward = coinRewardSurvival;
        action = "x2coin_end_survival";
        placement = "ra_x2coin_survival_mode";
    } else if (mode == GameMode::QuickPlay) {
        placement = "ra_x2coin_quick_mode";
    } else if (mode == GameMode::TwoPlayer) {
        action = "x2coin_end_twoplayer";
        placement = "ra_x2coin_2player_mode";
    }
    engine::Handle<UIGamePlayManager> self(this);
    // Reward and label are captured at the press, so the payment matches the screen on which the
    // player asked for it.
    screens::ShowRewardVideo(
        *this,
        [self, reward, action] {
            // Two videos in a row (the second asked for during the first's reward delay) pay once.
            if (!self || self->isWatchedX2Coin) return;
            self->isWatchedX2Coin = true;
            // The single reward was paid when the screen opened, so twice that amount brings the
            // total to three times, as the button promised.
            self->GrantCoins(2 * reward);
            screens::LogCoinFlow(action, "in", 2 * reward);
            SetActive(self->buttonX2Coin, false);
            self->CallStartEffectCoin(2 * reward);
        },
        placement);
    LogGamePlayClick("x2_coin_endgame");
}

// Shows the interstitial for the mode just played. A player who has watched the coin video in this
// match is spared it, and a mode not listed shows nothing.
void UIGamePlayManager::ActionShowAds() {
    if (isWatchedX2Coin) return;
    AdManager1* ads = AdManager1::instance.Get();
    if (!ads) {
        engine::log::Info("no advert manager: the end-of-match interstitial is skipped");
        return;
    }
    switch (Manager::Instance().gameMode) {
        case GameMode::Story:
            ads->ShowAdUnit("fa_story_mode", true);
            break;
        case GameMode::QuickPlay:
            ads->ShowAdUnit("fa_quick_mode", true);
            break;
        case GameMode::Survival:
            ads->ShowAdUnit("fa_survival_mode", true);
            break;
        case GameMode::TwoPlayer:
            ads->ShowAdUnit("fa_2player_mode", false);
            break;
        default:
            break;
    }
}

// Starts the same mode again. The click flag blocks further presses while a load or an internet
// check is under way; it is released again when that check fails.
void UIGamePlayManager::ButtonReplay() {
    if (oneClickButtonOnlineMode) return;
    oneClickButtonOnlineMode = true;
    screens::SetBackKeyState(CurrentPopup::Ingame);
    BackkeyManager::Instance().isClickButtonEndGame = true;
    screens::PlayClick(TypeSoundClick::Button);
    // What was on screen, to give it back when a quick-match replay finds no internet.
    std::vector<engine::Handle<engine::GameObject>> hidden;
    // Handles are recorded before their buttons are hidden, and buttons that were already off are
    // left out, so a failed attempt gives back exactly what was visible among these.
    for (auto* b :
         {&buttonContinueStory, &buttonReplayStoryQuickplaywinSurvival, &buttonReplayQuickplayLose}) {
        if (*b && (*b)->activeSelf()) hidden.push_back(*b);
        SetActive(*b, false);
    }
    ActionShowAds();
    Manager& m = Manager::Instance();
    switch (m.gameMode) {
        case GameMode::Story:
        case GameMode::TwoPlayer:
            // The old match's state is cleared before the new scene is requested. The short wait
            // before loading gives the overlay time to cover the screen.
            m.ResetStory();
            if (LoadingAnim* loading = LoadingAnim::LiveInstance()) loading->CallStartLoading();
            Invoke("LoadSceneGamePlay", kReloadWait);
            LogGamePlayClick(m.gameMode == GameMode::Story ? "replay_story_mode" : "replay_2player_mode");
            break;
        case GameMode::Survival:
            m.ResetStory();
            engine::LoadScene("GamePlay");
            LogGamePlayClick("replay_survival_mode");
            break;
        case GameMode::QuickPlay: {
            engine::Handle<UIGamePlayManager> self(this);
            // The answer may come after this interface is gone, so both callbacks carry a handle.
            // On success the work goes through the manager and the overlay, and the handle is
            // needed just for the timer used when there is no overlay.
            Manager::CheckInternet(
                [self] {
                    Manager& mm = Manager::Instance();
                    mm.ResetStory();
                    mm.RandomIdEnemy();
                    if (LoadingAnim* loading = LoadingAnim::LiveInstance())
                        loading->CallStartLoadingOnline();
                    else if (self)
                        self->Invoke("LoadSceneGamePlay", kReloadWait);  // no search overlay starts it
                    LogGamePlayClick("replay_quick_mode");
                },
                [self, hidden] {
                    Manager::ShowMessage("No internet connection!");
                    if (!self) return;
                    // The player may try again: the replay button comes back and the back key goes home.
                    self->oneClickButtonOnlineMode = false;
                    for (const auto& b : hidden) SetActive(b, true);
                    BackkeyManager::Instance().isClickButtonEndGame = false;
                    screens::SetBackKeyState(CurrentPopup::IngameWinLose);
                });
            break;
        }
        default:
            break;
    }
}

// In quick play this starts another match against a newly drawn enemy; in story mode it returns to
// the story scene, where the back key leads to the menu. Other modes load nothing from here.
void UIGamePlayManager::ButtonContinueStory() {
    BackkeyManager::Instance().isClickButtonEndGame = true;
    screens::PlayClick(TypeSoundClick::Button);
    SetActive(buttonContinueStory, false);
    SetActive(buttonReplayStoryQuickplaywinSurvival, false);
    SetActive(buttonReplayQuickplayLose, false);
    ActionShowAds();
    Manager& m = Manager::Instance();
    if (m.gameMode == GameMode::QuickPlay) {
        screens::SetBackKeyState(CurrentPopup::Ingame);
        m.ResetStory();
        m.RandomIdEnemy();
        if (LoadingAnim* loading = LoadingAnim::LiveInstance()) loading->CallStartLoading();
        Invoke("LoadSceneGamePlay", kReloadWait);
        LogGamePlayClick("replay_quick_mode");
    } else if (m.gameMode == GameMode::Story) {
        m.ResetStory();
        screens::SetBackKeyState(CurrentPopup::Menu);
        engine::LoadScene("StoryMode");
        LogGamePlayClick("replay_story_mode");
    }
}

// The target of the delayed reloads, which reach it through its name.
void UIGamePlayManager::LoadSceneGamePlay() {
    engine::LoadScene("GamePlay");
}

void UIGamePlayManager::LoadSceneStory() {
    engine::LoadScene("StoryMode");
}

// After a video, starts a quick match in which the player uses the beaten-by enemy's character and
// weapon. Nothing is unlocked in the record; the kit is lent through temporary ids in the manager.
void UIGamePlayManager::ButtonTryCharacterAndWeapon() {
    engine::Handle<UIGamePlayManager> self(this);
    screens::ShowRewardVideo(
        *this,
        [self] {
            if (!self) return;
            Manager& m = Manager::Instance();
            m.isTryCharacer = true;
            // Copied before RandomIdEnemy runs below, since that call draws the next opponent and
            // the id of the present one is what the player asked to try.
            m.idTempCharacter = m.idCurEnemyStory;
            m.isTryCharacer1 = true;
            m.isTryWeapon = true;
            // The interface counts weapons from 0 and the duel's weapon ids from 1, so index 3
            // becomes id 4.
            m.idTempWeapon = self->indexWeaponEnemy + 1;
            m.isTryPlayer1 = true;
            m.gameMode = GameMode::QuickPlay;
            m.ResetStory();
            // Without a match carrier the AI level is left as it is and the rematch still goes
            // ahead.
            if (GameManager* carrier = GameManager::instance.Get())
                carrier->AiLevel = engine::Random::Range(kTryAiLevelMin, kTryAiLevelMax + 1);
            m.RandomIdEnemy();
            // The online overlay starts the load itself when it is present; otherwise the timer
            // does it.
            if (LoadingAnim* loading = LoadingAnim::LiveInstance())
                loading->CallStartLoadingOnline();
            else
                self->Invoke("LoadSceneGamePlay", kReloadWait);
        },
        "ra_try_character_weapon_ingame");
}
