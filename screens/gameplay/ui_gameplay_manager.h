#pragma once
// UIGamePlayManager: the interface manager of the duel scene "GamePlay", one per scene load (every round
// is a fresh load, so nothing here outlives its round), reached through Instance().
//
// It opens the duel (the two-player stick switch, the control-version choice asked until the tutorial is
// done, the head-up display, the hand-over from the loading overlay), pauses and resumes it, leaves it for
// the menu, and ends it: the coins of each round, the round's win or lose text, the camera step, the end
// screens of every mode with the x2-by-video offer and their replay, continue and home buttons, and the
// story revival offer with its no-thanks answer. Every coin it grants is saved at once through
// Manager::SaveData. Time is stopped (scale 0) while the control choice or the pause popup is open, and
// every way out of the duel sets it back to 1 first.
//
// The round flow and the back key reach it as a RoundInterface, the duel's waves, bars and weapon
// activation as a duel::GamePlayEvents; it installs both lookups when it is made. Its members are defined
// by concern beside this header: ui_gameplay_opening.cpp (opening, control choice, pause, music, home),
// ui_gameplay_revival.cpp (revival offer, survival notices, end-of-round popup, pickups),
// ui_gameplay_end.cpp (round coins, end screens, rewards, x2 video, replay and try-the-kit) and
// ui_gameplay_rating.cpp (the rating step).

#include <cstdint>
#include <string>
#include <vector>

#include "duel/gameplay_events.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "framework/round_interface.h"
#include "framework/singleton.h"

namespace engine {
class Animator;
class Sprite;
class GameObject;
class ParticleSystem;
class Transform;
namespace ui {
class Image;
class RawImage;
class Text;
}  // namespace ui
}  // namespace engine
class barre;
class cameraDualJoystick;
class EffectCoin;
class PlayerDirection;

class UIGamePlayManager final : public Singleton<UIGamePlayManager>,
                                public RoundInterface,
                                public duel::GamePlayEvents {
public:
    static constexpr const char* kTypeName = "UIGamePlayManager";
    // Coins of a round: a win pays 200 plus the winner's remaining health in hundredths (200..300) and 200
    // more on the second win of a 2-0; a loss pays 150 minus the winner's remaining health (50..150).
    static constexpr int32_t kWinBase = 200;
    static constexpr int32_t kCleanSweepBonus = 200;
    static constexpr int32_t kLossBase = 150;
    static constexpr int32_t kTwoPlayerReward = 200;  // the two-player end pays this whoever won
    static constexpr float kEndButtonsWait = 3;       // seconds from an end screen to its buttons
    static constexpr float kPopupSeconds = 0.25f;     // the pause popup's pop-out and the end panel's slide
    static constexpr float kReloadWait = 1;           // seconds of loading overlay before "GamePlay" reloads
    static constexpr float kDimmedAlpha = 0.3f;       // the music button that is not in force

    // Object references set by the scene builder; any may be empty.
    engine::Handle<barre> hpPlayer;                                             // the left fighter's bar
    engine::Handle<barre> hpEnemy;                                              // the right fighter's bar
    engine::Handle<engine::GameObject> textWinEndGame;                          // the round's win text
    engine::Handle<engine::GameObject> textLoseEndGame;                         // the round's lose text
    std::vector<engine::Handle<engine::GameObject>> listUIDisableEndGameStory;  // hidden when a match is over
    engine::Handle<cameraDualJoystick> mainCam;
    engine::Handle<engine::GameObject> popupRevival;  // the revival offer

    // The revival offer's parts.
    engine::Handle<engine::GameObject> textNoThankRevival;  // the no-thanks button, shown 3 s after the offer
    engine::Handle<engine::ui::Image> imgBGRevival;         // the countdown ring (fill 1 -> 0)
    engine::Handle<engine::ui::Text> textCountDownRevival;
    engine::Handle<engine::GameObject> textNoticeRevivalSurvival, textNoticeRevivalStory;
    float timeCountDownRevival = 5;  // seconds of the countdown; nothing is decided when it ends
    // The survival notices ("START ROUND n", "WIN ROUND n").
    engine::Handle<engine::GameObject> noticeStartRound, noticeWinRound;

    // The duel's opening and the pause popup.
    engine::Handle<engine::GameObject> uiTopStoryMode;  // portraits, names, best-of dots; hidden in survival
    engine::Handle<engine::ui::RawImage> avaPlayer, avaEnemy;
    engine::Handle<engine::ui::Image> spritePlayer, spriteEnermy;
    engine::Handle<engine::ui::Text> textNamePlayer1, textNamePlayer2;
    engine::Handle<engine::GameObject> imgBoPlayer, imgBoEnemy, imgBoPlayer2, imgBoEnemy2;
    engine::Handle<engine::GameObject> joystick2;
    engine::Handle<engine::GameObject> selectControl;
    engine::Handle<PlayerDirection> playerDir1;
    engine::Handle<engine::GameObject> poupPause, contentPopupPause;
    engine::Handle<engine::ui::Image> buttonMusicOn, buttonMusicOff;
    bool checkAnimLoading = false;

    // Survival between rounds: the end-of-round popup with its heal bar, and the pickups' feedback.
    engine::Handle<engine::GameObject> popupEndRoundSurvival;         // activated at start in survival
    engine::Handle<engine::GameObject> contentPopupEndRoundSurvival;  // its content, popped in and out
    engine::Handle<engine::Animator> animPopupEndRoundSurvival;
    std::string animShowEndRound = "PopupEndRoundSurvivalAnimation";
    std::string animHideEndRound = "NextRoundAnimation";
    engine::Handle<engine::ui::Image> imagefillHeald;        // the heal bar: the player's health
    engine::Handle<engine::GameObject> positionHeadPlayer1;  // the left fighter's head
    // Where the left fighter's head stands in a freshly built section (section coordinates, metres).
    engine::Vec2 posStartPlayer{-7.74f, 4.8f};
    engine::Vec2 posCreateMap{0, 0};  // where the next section is built
    engine::Handle<engine::ParticleSystem> effectHealing;
    engine::Handle<engine::GameObject> effectShield;
    static constexpr float kShieldEffectSeconds = 10;

    // The end of the match.
    engine::Handle<engine::GameObject> uiEndGame, imgBGWin, imgBGLose;
    engine::Handle<engine::ui::Text> textCoinReward, textScore, textX2CoinInButton;  // the reward: a counter
    // The reward effects: the gem counter, the flying sprites (fixed pools, reused), the icons they end at
    // and the start point of the coins the x2 video pays (by its button).
    engine::Handle<engine::ui::Text> textGem;
    std::vector<engine::Handle<EffectCoin>> listEffectCoin, listEffectGem;
    engine::Handle<engine::GameObject> posEndCoin, posEndGem, posStartEffectCoin;
    engine::Handle<engine::GameObject> buttonX2Coin, buttonReplayStoryQuickplaywinSurvival,
        buttonContinueStory, buttonReplayQuickplayLose, buttonReplayQuickplayLose2, buttonTryCharacter,
        buttonHomeEndGame;
    int32_t coinRewardStory = 0;       // the coins the end of a story, quick or two-player match granted
    int32_t coinRewardSurvival = 0;    // the coins the survival end granted
    float coinFactorSurvivalWin = 10;  // coins per survival point
    int32_t indexWeaponEnemy = 0;      // the right fighter's weapon index (weapon id minus 1)
    bool isWatchedX2Coin = false;      // the x2 video has paid: no interstitial on the end buttons
    bool isPlayerWin = false;          // the outcome of the match that ended
    bool oneClickButtonOnlineMode = false;
    bool revivalOfferOpen = false;
    // The rating prompts the end screens open: the rate gift and the rate-us popup with its five stars.
    engine::Handle<engine::GameObject> popRateGift, popRate;
    engine::Handle<engine::GameObject> Rate, Rate_success;  // the stars view and the thank-you view
    std::vector<engine::Handle<engine::ui::Image>> _Star;
    const engine::Sprite* starOn = nullptr;
    const engine::Sprite* starOff = nullptr;
    bool closeRate = false;  // the rate-us popup has been closed

    // What the end of the match showed, for the runner and tests: 0 none yet, 1 story/quick, 2 two players,
    // 3 survival.
    int endScreenShown = 0;
    std::string lastRoundText;  // "WIN" or "LOSE": the text shown for the last round

    UIGamePlayManager();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

    void ButtonSelectControl(bool isOneHand);
    void SetAvatarPlayer(const std::string& id);
    void SetAvatarEnemy(const std::string& id);
    void SetupTextMusicSetting();
    void ButtonPause();
    void ButtonResum();
    void HidePopupPause();
    void ButtonMusicOn();
    void ButtonMusicOff();
    void ButtonHome();
    void ButtonHomeEndGame() { ButtonHome(); }
    void SetupModeSurvival();

    // Adds the round's coins to Manager::totalCurCoinReward; the round has been counted already.
    void CaculateTotalCoinReward(bool isPlayerWin) override;
    // Shows the round's win or lose text, popping it in over 0.4 s.
    void ShowTextWinLose(bool isWin) override;
    void PayMatchReward() override;
    // The revival offer as a timed sequence: `score` is the survival score, or -1 for the story offer. It
    // opens the offer (and records the survival score). The offer stays open until it is answered.
    engine::Routine ShowCountDownSurvival(int32_t score) override;
    // The story's offer, run on this interface (it ends with the duel scene).
    void OpenStoryRevival() override;
    bool RevivalOfferOpen() const override { return revivalOfferOpen; }
    // Pulses the countdown number once a second, `timeCountDown` times.
    engine::Routine AnimTextCoolDown(int timeCountDown);
    // Shows the no-thanks button 3 s after the offer opened.
    engine::Routine ShowNoThank();
    // Revival by rewarded video. Story: the enemy's health is kept, and the paid video replays the round
    // on the same map without counting it. Survival: every bar revives at half health.
    void ButtonWatchAdsSurvival();
    // The survival end screen after a declined revival.
    void ProcessEndGameSurvival();
    // The survival round notices of the waves' current round: shown, then hidden 2 s later. The win
    // notice is followed by the end-of-round popup.
    void StartRoundSurvival() override;
    void WinRoundSurvival() override;
    // The end-of-round popup: the heal bar fills up to the player's health, then the content pops in.
    void CallAnimShowEndRoundSurvival();
    // Closes the popup and starts the next round where the player stands; `showads` (the next-round
    // button) asks for an interstitial after round 3.
    void CallAnimHideEndRoundSurvival(bool showads);
    void ButtonNextRoundSurvival() { CallAnimHideEndRoundSurvival(true); }
    // Heal to full by rewarded video, then straight into the next round.
    void ButtonHealingSurvival();
    // The pickups' feedback (their effect on health is the waves' own).
    void ItemHealing() override;
    void ItemShield() override;
    engine::Vec2 SectionOrigin() const override { return posCreateMap; }
    void SetIndexWeaponEnemy(int32_t index) override { indexWeaponEnemy = index; }
    bool endRoundPopupOpen = false;  // the end-of-round popup is up and not yet answered
    // Declines the offer, once. Story: the lost round is counted (Manager::ActionWhenEndRound(false)).
    // Survival: the camera step, then the survival end screen.
    void ButtonNoThank() override;
    // Ends the game state and turns the camera to the winner.
    void ProcessCameraEndGame(bool isPlayerWin) override;
    // The end of a story or quick match: pays Manager::totalCurCoinReward into the saved record at once.
    void ShowEndGameStoryMode(bool isWin) override;
    // The end of a two-player match: the same with a flat 200 coins whichever side won.
    void ShowEndGameMultiplayerMode(bool isWin) override;
    // The end of a survival run: coinFactorSurvivalWin coins per point.
    void ShowEndGameSurvivalMode();
    void resetButtonEndGame();
    void ShowButtonReplay();
    void ShowButtonContinue();
    void ShowButtonReplayQuickplayLose();
    // Twice the reward again for a rewarded video: the match pays three times the reward in all, once.
    void ButtonX2Coin();
    void ButtonReplay();
    void ButtonContinueStory();
    void ActionShowAds();
    void LoadSceneGamePlay();
    void LoadSceneStory();
    void ButtonTryCharacterAndWeapon();

    // Rewards already saved, shown. The end panel's counter counts from 0 to `point` while the coins fly to
    // the coin icon from random spots of the panel's upper right (canvas units).
    void CallStartEffectCoinDefault(int32_t point);
    static constexpr int kCoinStartMinX = 250;  // the random spots: x 250..349, y 200..299
    static constexpr int kCoinStartMinY = 200;
    static constexpr int kCoinStartRange = 100;
    static constexpr float kCoinSpread = 100;        // a coin's midpoint strays up to this far (canvas units)
    static constexpr float kGemSpreadMetres = 1.5f;  // a gem's midpoint strays up to this far (metres)
    // After the x2 video (`point` = twice the reward): the counter from point / 2 to 3 point / 2, the coins
    // from posStartEffectCoin.
    void CallStartEffectCoin(int32_t point);
    // The gem counter from the balance less `gem` to the balance; the gems burst from the screen centre.
    void CallStartEffectGemSplash(int32_t gem);
    // The coin sound and a punch of the coin (gem) icon.
    void ScaleIconCoin();
    void ScaleIconGem();
    // The gems an advert pays (1 after an interstitial, 3 after a rewarded video): saved, then the splash.
    void GetGemWatchAdsInter();
    void GetGemWatchAdsRewarded();

    void ShowPopupRateGift();
    // The rate gift's button: the gift weapon (index 14) is unlocked and saved, then the rate-us popup.
    void ClosePopupRateGift();
    void ShowPopRateUs();
    // A star button, 1..5: the choice is kept (five opens the store page), then the thanks.
    void Rate_Star(int index);
    engine::Routine ShowRateSuccess();
    void ClosePopRate();

private:
    engine::Routine ShowNotice(engine::Handle<engine::GameObject> notice, std::string text);
    engine::Routine WinRoundSequence(int32_t round);
    engine::Routine ShowEndRoundContent();
    engine::Routine HideShieldEffect();
    int32_t SurvivalRound() const;
    void RatingStep(bool leftWon);
    bool revivalPaid_ = false;  // a revival video has paid: the offer is answered
    // Coins into the saved record, saved at once; false (logged) without a record.
    bool GrantCoins(int32_t coins);
    bool matchRewardPaid_ = false;  // this match's reward is in the saved record
    void OpenEndPanel();
    void EndScreenCommon(int32_t reward, bool isWin, const char* action, const char* buttonsCall);
    bool leaving_ = false;  // home was pressed: the menu loads at the end of the frame
    void GemReward(int32_t gem);
    // The counter from `from` to `to` and the coin pool, from random spots or from posStartEffectCoin.
    void SendCoins(double from, double to, bool randomStart);
    engine::RoutineId coinFlight_, gemFlight_;  // one running flight per pool
};
