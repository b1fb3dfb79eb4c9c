// UIGamePlayManager, the end of the match: the coins of each round and its win or lose text, the camera
// step, the end screens of every mode with their rewards (saved at once) and reward effects, the x2 video,
// and the replay, continue, home and try-the-kit buttons.

#include <algorithm>
#include <string>
#include <utility>

#include "duel/barre.h"
#include "duel/duel_camera.h"
#include "duel/game_begin.h"
#include "duel/game_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/tween.h"
#include "framework/loading/loading_anim.h"
#include "framework/manager.h"
#include "framework/popup/animation_popup.h"
#include "framework/popup/backkey_manager.h"
#include "framework/strings/text.h"
#include "screens/gameplay/ui_gameplay_manager.h"
#include "screens/gameplay/ui_gameplay_parts.h"
#include "screens/reward_effects.h"
#include "screens/screen_support.h"
#include "services/ads/ad_manager1.h"

namespace {

using ui_gameplay::LogGamePlayClick;
using ui_gameplay::SetActive;
using ui_gameplay::SetText;

// A bar's health in whole hundredths, truncated toward zero as the reward counts it.
int32_t Hundredths(const engine::Handle<barre>& bar) {
    // A missing bar counts as no health left.
    if (!bar) return 0;
    // The cast drops the fraction, so a health of 0.756 counts as 75.
    return static_cast<int32_t>(bar->Hp * 100);
}

void SlideIn(const engine::Handle<engine::GameObject>& panel) {
    if (!panel) return;
    panel->SetActive(true);
    if (auto* rt = panel->GetComponent<engine::ui::RectTransform>())
        AnimationPopup::Instance().ShowPopup(rt, TypePopup::RightToLeftDefault,
                                             UIGamePlayManager::kPopupSeconds);
}

constexpr int kTryAiLevelMin = 5;  // the try-the-kit rematch draws its AI level from 5..9
constexpr int kTryAiLevelMax = 9;

}  // namespace

// Adds one round's coins to the running match total; nothing reaches the saved record until
// PayMatchReward or an end screen grants it. A win pays the base plus the health the player has
// left, so a health of 0.5 adds 50 to kWinBase. A loss pays kLossBase less the enemy's remaining
// health, so the more damage was dealt, the more it pays.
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
        // The bonus needs a lead of exactly two rounds: a score of 2-0 earns it, 2-1 does not.
        if (m.playerBo - m.enemyBo == 2) coins += kCleanSweepBonus;
    } else {
        coins = kLossBase - Hundredths(hpEnemy);
    }
    m.totalCurCoinReward += coins;
}

// Can be called again without paying twice, because matchRewardPaid_ closes it after the first
// success. With no saved record GrantCoins returns false, the flag stays down, and EndScreenCommon
// makes another attempt.
void UIGamePlayManager::PayMatchReward() {
    if (matchRewardPaid_) return;
    const Manager& m = Manager::Instance();
    // Kept in a field because the end screen's counter and label and the x2 offer all work from
    // this amount. Two-player matches pay a fixed sum whatever the rounds added up to.
    coinRewardStory = m.gameMode == GameMode::TwoPlayer ? kTwoPlayerReward : m.totalCurCoinReward;
    matchRewardPaid_ = GrantCoins(coinRewardStory);
}

void UIGamePlayManager::ShowTextWinLose(bool isWin) {
    // Recorded before the label check, so the result is known even when no label is bound.
    lastRoundText = isWin ? "WIN" : "LOSE";
    const engine::Handle<engine::GameObject>& text = isWin ? textWinEndGame : textLoseEndGame;
    if (!text) return;
    text->SetActive(true);
    // Starts from nothing in x and y, so the tween below makes the text spring up to full size.
    text->transform().SetLocalScale({0, 0, 1});
    engine::Tween::Scale(text->transform(), engine::Vec3(1, 1, 1), 0.4f).SetEase(engine::Ease::InOutElastic);
}

void UIGamePlayManager::ProcessCameraEndGame(bool playerWon) {
    Manager::Instance().gameState = GameState::EndGame;
    for (auto& ui : listUIDisableEndGameStory)
        if (ui) ui->SetActive(false);
    if (mainCam) mainCam->ZoomCamera(playerWon);
}

// Adds the coins and saves at once, so the reward does not depend on how the player leaves the
// screen. The result says whether there was a record to pay into, not whether the save succeeded.
bool UIGamePlayManager::GrantCoins(int32_t coins) {
    if (!Manager::database) {
        engine::log::Error("UIGamePlayManager: no saved record to pay " + std::to_string(coins) +
                           " coins into");
        return false;
    }
    Manager::database->AddCoin(coins);
    Manager::Instance().SaveData();
    return true;
}

void UIGamePlayManager::resetButtonEndGame() {
    // The x2 offer is available from the moment the panel opens; the buttons below wait for the
    // delayed ShowButton call.
    SetActive(buttonX2Coin, true);
    SetActive(buttonReplayStoryQuickplaywinSurvival, false);
    SetActive(buttonContinueStory, false);
    SetActive(buttonReplayQuickplayLose, false);
    SetActive(buttonReplayQuickplayLose2, false);
    SetActive(buttonTryCharacter, false);
    SetActive(buttonHomeEndGame, false);  // shown with the other end buttons, 3 s later
}

void UIGamePlayManager::OpenEndPanel() {
    // The round texts go first, so that they do not stay on screen together with the panel.
    SetActive(textWinEndGame, false);
    SetActive(textLoseEndGame, false);
    SlideIn(uiEndGame);
}

// The shared part of the story, quick-match and two-player end screens. The reward argument counts
// only when the match has not been paid yet; otherwise coinRewardStory, set by PayMatchReward,
// drives the log, the coin effect and the x2 label.
void UIGamePlayManager::EndScreenCommon(int32_t reward, bool isWin, const char* action,
                                        const char* buttonsCall) {
    Manager& m = Manager::Instance();
    resetButtonEndGame();
    isPlayerWin = isWin;
    OpenEndPanel();
    // The call is scheduled by name, so buttonsCall must match a registered method name exactly.
    Invoke(buttonsCall, kEndButtonsWait);
    if (!matchRewardPaid_) {
        // Normally paid when the deciding round was counted; an end screen opened some other way pays here.
        coinRewardStory = reward;
        matchRewardPaid_ = GrantCoins(coinRewardStory);
    }
    screens::LogCoinFlow(action, "in", coinRewardStory);
    CallStartEffectCoinDefault(coinRewardStory);
    // Shows the total after the video: ButtonX2Coin adds twice the reward to what is already paid,
    // so 50 coins read as 150.
    SetText(textX2CoinInButton, std::to_string(3 * coinRewardStory));
    SetText(textScore, strings::T("score", m.playerBo, m.enemyBo));
    screens::SetBackKeyState(CurrentPopup::IngameWinLose);
    GameBegin::LogLevelStatusFinishMode(m.GetIndexStoryMode(), isWin);
}

// Runs the coin counter from one value to the other while coins from the pool fly to the coin
// icon. It is display only: the coins have to be granted separately.
void UIGamePlayManager::SendCoins(double from, double to, bool randomStart) {
    screens::StartCount(textCoinReward, from, to);
    screens::FlightPlan plan;
    plan.spread = {kCoinSpread, kCoinSpread};
    plan.inGame = true;
    if (randomStart) {
        // Each call draws a new point, so the coins do not all leave from the same place.
        plan.start = [] {
            const int x = engine::Random::Range(kCoinStartMinX, kCoinStartMinX + kCoinStartRange);
            const int y = engine::Random::Range(kCoinStartMinY, kCoinStartMinY + kCoinStartRange);
            return engine::Vec3{static_cast<float>(x), static_cast<float>(y), 0};
        };
    } else {
        const engine::Vec3 start = posStartEffectCoin ? screens::EffectPoint(posStartEffectCoin->transform())
                                                      : engine::Vec3{0, 0, 0};
        // The point is worked out once and captured by value, so the flight does not depend on the
        // start object afterwards.
        plan.start = [start] { return start; };
    }
    // The flights share the objects in listEffectCoin, so an earlier one has to stop before the
    // next one moves them.
    StopCoroutine(coinFlight_);
    coinFlight_ = StartCoroutine(screens::SendPool(listEffectCoin, std::move(plan), posEndCoin));
}

void UIGamePlayManager::CallStartEffectCoinDefault(int32_t point) {
    SendCoins(0, point, true);
}

// Continues the count after an x2 payment. ButtonX2Coin passes twice the reward: for a reward of
// 50 the argument is 100, and the text runs from 50, where the first count ended, to 150.
void UIGamePlayManager::CallStartEffectCoin(int32_t point) {
    const double p = point;  // an odd amount counts from its exact half
    SendCoins(p * 0.5, p * 1.5, false);
}

void UIGamePlayManager::CallStartEffectGemSplash(int32_t gem) {
    screens::StartGemSplash(*this, gemFlight_, textGem, listEffectGem, posEndGem, gem, kGemSpreadMetres);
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
    db->AddGem(gem);
    // Saved before the effect starts, so the gems are kept even if the animation is cut short.
    Manager::Instance().SaveData();
    CallStartEffectGemSplash(gem);
}

void UIGamePlayManager::GetGemWatchAdsInter() {
    GemReward(1);
}

void UIGamePlayManager::GetGemWatchAdsRewarded() {
    GemReward(3);
}

// Serves both story and quick matches; the mode changes only which buttons appear. endScreenShown
// is shared with the other two end screens, so whichever opens first blocks the rest.
void UIGamePlayManager::ShowEndGameStoryMode(bool isWin) {
    if (endScreenShown != 0) return;  // one end screen per match: a second would pay the reward again
    endScreenShown = 1;
    RatingStep(isWin);
    const bool quick = Manager::Instance().gameMode == GameMode::QuickPlay;
    SetActive(imgBGWin, isWin);
    SetActive(imgBGLose, !isWin);
    SetActive(isWin ? imgBoPlayer2 : imgBoEnemy2, true);
    // A story win offers the next step and a story loss a replay. A quick-match win offers a
    // replay, and a quick-match loss adds the offer to try the opponent's kit.
    const char* buttons = isWin ? (quick ? "ShowButtonReplay" : "ShowButtonContinue")
                                : (quick ? "ShowButtonReplayQuickplayLose" : "ShowButtonReplay");
    EndScreenCommon(Manager::Instance().totalCurCoinReward, isWin, isWin ? "win_battle" : "lose_battle",
                    buttons);
}

// Uses the winning background whoever won, as both sides are players; isWin still reaches the
// rating step and the level log.
void UIGamePlayManager::ShowEndGameMultiplayerMode(bool isWin) {
    if (endScreenShown != 0) return;
    endScreenShown = 2;
    RatingStep(isWin);
    SetActive(imgBGLose, false);
    SetActive(imgBGWin, true);
    SetActive(imgBoPlayer2, true);
    EndScreenCommon(kTwoPlayerReward, isWin, "end_mode_2player", "ShowButtonReplay");
}

// Has its own path instead of EndScreenCommon: the reward comes from the score, is kept in
// coinRewardSurvival and leaves matchRewardPaid_ alone. ButtonX2Coin picks the same field for this
// mode.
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
    // The cast drops the fraction: a factor of 0.5 and a score of 7 give 3.5, which pays 3.
    coinRewardSurvival = coins > 0 ? static_cast<int32_t>(coins) : 0;
    GrantCoins(coinRewardSurvival);
    screens::LogCoinFlow("end_survival", "in", coinRewardSurvival);
    CallStartEffectCoinDefault(coinRewardSurvival);
    SetText(textX2CoinInButton, std::to_string(3 * coinRewardSurvival));
    SetText(textScore, std::to_string(m.scoreSurvival));
    Invoke("ShowButtonReplay", kEndButtonsWait);
    screens::SetBackKeyState(CurrentPopup::IngameWinLose);
    GameBegin::LogLevelStatusFinishMode(m.scoreSurvival, false);
}

void UIGamePlayManager::ShowButtonReplay() {
    // Replay stays hidden until isFirstTut is set in the saved record, which leaves home as the
    // way out.
    if (Manager::database && Manager::database->isFirstTut)
        SetActive(buttonReplayStoryQuickplaywinSurvival, true);
    SetActive(buttonHomeEndGame, true);
}

void UIGamePlayManager::ShowButtonContinue() {
    if (Manager::database && Manager::database->isFirstTut) SetActive(buttonContinueStory, true);
    SetActive(buttonHomeEndGame, true);
}

// Chooses between two replay buttons and the try offer by whether the player already owns both the
// opponent's character and weapon. Without a saved record nothing counts as owned, so the try
// offer shows, but no replay button does.
void UIGamePlayManager::ShowButtonReplayQuickplayLose() {
    SetActive(buttonHomeEndGame, true);
    Database* db = Manager::database.get();
    bool owned = false;
    if (db) {
        const CharacterDB* character = db->characters.Find(Manager::Instance().idCurEnemyStory);
        // The negative check must come before the cast, since a negative index would turn into a
        // huge unsigned one.
        const bool weaponOwned = indexWeaponEnemy >= 0 &&
                                 static_cast<size_t>(indexWeaponEnemy) < db->weapons.size() &&
                                 db->weapons[static_cast<size_t>(indexWeaponEnemy)].isUnlock;
        // Owning just one of the two is not enough; the try offer then still appears.
        owned = character && character->isUnlock && weaponOwned;
    }
    const bool tutDone = db && db->isFirstTut;
    SetActive(buttonTryCharacter, !owned);
    if (tutDone) SetActive(owned ? buttonReplayQuickplayLose : buttonReplayQuickplayLose2, true);
}

void UIGamePlayManager::ButtonX2Coin() {
    screens::PlayClick(TypeSoundClick::Button);
    // One x2 per screen: after it has paid the offer asks for nothing (its button is hidden by then).
    if (isWatchedX2Coin) return;
    const GameMode mode = Manager::Instance().gameMode;
    // Starts with the story values; the branches below replace what differs. A quick match changes
    // only the placement, because its reward sits in the same field.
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
    // The video may end after this screen is gone, so the callback holds a handle it can test,
    // plus its own copies of the reward and the action name.
    engine::Handle<UIGamePlayManager> self(this);
    screens::ShowRewardVideo(
        *this,
        [self, reward, action] {
            // Two videos in a row (the second asked for during the first's reward delay) pay once.
            if (!self || self->isWatchedX2Coin) return;
            // Raised before paying, so a second callback stops at the check above. It also makes
            // ActionShowAds skip the interstitial.
            self->isWatchedX2Coin = true;
            self->GrantCoins(2 * reward);
            screens::LogCoinFlow(action, "in", 2 * reward);
            SetActive(self->buttonX2Coin, false);
            self->CallStartEffectCoin(2 * reward);
        },
        placement);
    LogGamePlayClick("x2_coin_endgame");
}

void UIGamePlayManager::ActionShowAds() {
    // A player who has already watched the x2 video is not shown another advert on the way out.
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

// Starts the same mode again. Story, two-player and survival matches reload without a check, while
// a quick match first needs internet and puts the screen back when there is none.
void UIGamePlayManager::ButtonReplay() {
    // Stops a second tap from scheduling another reload; only the failed internet check below
    // lifts it again.
    if (oneClickButtonOnlineMode) return;
    oneClickButtonOnlineMode = true;
    screens::SetBackKeyState(CurrentPopup::Ingame);
    BackkeyManager::Instance().isClickButtonEndGame = true;
    screens::PlayClick(TypeSoundClick::Button);
    // What was on screen, to give it back when a quick-match replay finds no internet.
    std::vector<engine::Handle<engine::GameObject>> hidden;
    for (auto* b :
         {&buttonContinueStory, &buttonReplayStoryQuickplaywinSurvival, &buttonReplayQuickplayLose}) {
        // Remembers just the buttons that were showing, so a failed check does not reveal one that
        // was hidden before.
        if (*b && (*b)->activeSelf()) hidden.push_back(*b);
        SetActive(*b, false);
    }
    ActionShowAds();
    Manager& m = Manager::Instance();
    switch (m.gameMode) {
        case GameMode::Story:
        case GameMode::TwoPlayer:
            m.ResetStory();
            // The overlay is optional here: the scene is loaded by the delayed call below whether
            // or not one is found.
            if (LoadingAnim* loading = LoadingAnim::Find()) loading->CallStartLoading();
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
            // Nothing of the match is reset until the check succeeds, so a failure leaves the end
            // screen's data as it was.
            Manager::CheckInternet(
                [self] {
                    // The reset and the draw go through the Manager, so they work even if this
                    // screen is gone; only the fallback without an overlay needs self.
                    Manager& mm = Manager::Instance();
                    mm.ResetStory();
                    mm.RandomIdEnemy();
                    if (LoadingAnim* loading = LoadingAnim::Find())
                        loading->CallStartLoadingOnline();
                    else if (self)
                        self->Invoke("LoadSceneGamePlay", kReloadWait);  // no search overlay starts it
                    LogGamePlayClick("replay_quick_mode");
                },
                [self, hidden] {
                    Manager::ShowMessage(strings::T("noti_no_internet"));
                    // The message is shown in either case, but there are no buttons to restore
                    // once the screen is gone.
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

// Leaves the end screen by mode: a quick match goes on to a new opponent, a story match returns to
// the story scene. In other modes it hides the buttons and may show an advert, but loads nothing.
void UIGamePlayManager::ButtonContinueStory() {
    BackkeyManager::Instance().isClickButtonEndGame = true;
    screens::PlayClick(TypeSoundClick::Button);
    SetActive(buttonContinueStory, false);
    SetActive(buttonReplayStoryQuickplaywinSurvival, false);
    SetActive(buttonReplayQuickplayLose, false);
    ActionShowAds();
    Manager& m = Manager::Instance();
    if (m.gameMode == GameMode::QuickPlay) {
        // The back-key state follows the destination: in-game for the rematch here, menu for the
        // story scene below.
        screens::SetBackKeyState(CurrentPopup::Ingame);
        m.ResetStory();
        m.RandomIdEnemy();
        if (LoadingAnim* loading = LoadingAnim::Find()) loading->CallStartLoading();
        Invoke("LoadSceneGamePlay", kReloadWait);
        LogGamePlayClick("replay_quick_mode");
    } else if (m.gameMode == GameMode::Story) {
        m.ResetStory();
        screens::SetBackKeyState(CurrentPopup::Menu);
        engine::LoadScene("StoryMode");
        LogGamePlayClick("replay_story_mode");
    }
}

// The target of the delayed reloads, which name it by string; renaming it means changing those
// Invoke calls as well.
void UIGamePlayManager::LoadSceneGamePlay() {
    engine::LoadScene("GamePlay");
}

void UIGamePlayManager::LoadSceneStory() {
    engine::LoadScene("StoryMode");
}

// Offers a rematch with the opponent's character and weapon in return for a video. All changes
// happen inside the reward callback, so the match data stays untouched until it runs.
void UIGamePlayManager::ButtonTryCharacterAndWeapon() {
    engine::Handle<UIGamePlayManager> self(this);
    screens::ShowRewardVideo(
        *this,
        [self] {
            if (!self) return;
            Manager& m = Manager::Instance();
            m.isTryCharacer = true;
            // Copied before ResetStory and RandomIdEnemy prepare the next match, while the Manager
            // still holds the opponent just fought.
            m.idTempCharacter = m.idCurEnemyStory;
            m.isTryCharacer1 = true;
            m.isTryWeapon = true;
            // The index counts from 0 and the weapon id from 1, so index 3 becomes id 4.
            m.idTempWeapon = self->indexWeaponEnemy + 1;
            m.isTryPlayer1 = true;
            // The rematch is a quick match whichever mode this screen was opened from.
            m.gameMode = GameMode::QuickPlay;
            m.ResetStory();
            // Without a GameManager the AI level is left as it is and the rematch still goes
            // ahead.
            if (GameManager* carrier = GameManager::instance.Get())
                carrier->AiLevel = engine::Random::Range(kTryAiLevelMin, kTryAiLevelMax + 1);
            m.RandomIdEnemy();
            // With an overlay the online loading leads into the match; without one the scene is
            // loaded here after the usual wait.
            if (LoadingAnim* loading = LoadingAnim::Find())
                loading->CallStartLoadingOnline();
            else
                self->Invoke("LoadSceneGamePlay", kReloadWait);
        },
        "ra_try_character_weapon_ingame");
}
