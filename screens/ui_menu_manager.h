#pragma once
// UIMenuManager: the interface manager of the menu scene "Menu1", one per load of the scene. It runs the
// menu's start (the first gift after the tutorial, the opening interstitial, the currency texts, restoring
// the two-hand control after a two-player match, music, the level play time), the settings and shop popups,
// the currency changes every menu screen goes through (SetCoin, SetGem and their ...NoText forms) and the
// mode buttons that start a story, survival, quick or two-player match.
//
// Screens of the menu that are not built yet keep their real entry points here with the least behaviour:
// the free-coin, no-internet, seven-day and social popups are shown only when the scene binds them (the
// no-internet answer falls back to the toast "No internet connection!" so the player still learns why), and
// the social login and seven-day check only log. Every coin or gem reward is saved first and then shown: the
// counter counts up to the new balance while a fixed pool of sprites flies to the icon, which punches.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "framework/singleton.h"

namespace engine {
class GameObject;
class Sprite;
namespace ui {
class Image;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace engine
class EffectCoin;

class UIMenuManager final : public Singleton<UIMenuManager> {
public:
    static constexpr const char* kTypeName = "UIMenuManager";
    static constexpr const char* kGiftCharacter = "char_blackwidow";  // the gift after the tutorial
    static constexpr const char* kTutorialEnemy = "char_hawleye";
    static constexpr const char* kKeyFirstTime = "FirstTime";  // read, never written by the game
    static constexpr int32_t kQuickMatchAiMin = 5;             // quick-match computer level 5..9
    static constexpr int32_t kQuickMatchAiMax = 9;

    // Scene objects; any may be empty.
    engine::Handle<engine::ui::Text> textCoin, textGem;  // each with its counter (EffectUpScore)
    // The reward effects: the flying sprites (fixed pools, reused by every reward), the icons they end at
    // (which punch on each arrival) and the numbered start points the screens name. The menu's own: coins 3
    // (the free-coin video); gems 7 (the social login) and 8 (the page visit).
    std::vector<engine::Handle<EffectCoin>> listEffectCoin, listEffectGem;
    engine::Handle<engine::GameObject> posEndCoin, posEndGem;
    std::vector<engine::Handle<engine::GameObject>> posStartEffectCoin, posStartEffectGem;
    static constexpr float kEffectSpreadMetres = 1.5f;  // a midpoint strays up to this far from its start
    engine::Handle<engine::ui::Image> buttonMusic;
    const engine::Sprite* musicOn = nullptr;   // shown while the music is muted
    const engine::Sprite* musicOff = nullptr;  // shown while it plays
    engine::Handle<engine::GameObject> button1HandSelected, button2HandSelected;
    engine::Handle<engine::GameObject> popupSetting;
    engine::Handle<engine::ui::RectTransform> contentPopupSetting;
    engine::Handle<engine::GameObject> popupShop;
    engine::Handle<engine::ui::RectTransform> contentPopupShop;
    engine::Handle<engine::GameObject> panelFirstGift;
    // The menu popups of the social and reward screens (bound once those screens exist).
    engine::Handle<engine::GameObject> popupFreeCoin, popupNoInternet;
    engine::Handle<engine::ui::RectTransform> contentPopupFreeCoin, contentPopupInternet;

    // The rate-us popup (the slot machine and the settings' rate button open it).
    engine::Handle<engine::GameObject> popupRate;
    engine::Handle<engine::ui::RectTransform> contentPopRate;
    engine::Handle<engine::GameObject> Rate, Rate_success;  // the stars view and the thank-you view
    std::vector<engine::Handle<engine::ui::Image>> _Star;
    const engine::Sprite* starOn = nullptr;
    const engine::Sprite* starOff = nullptr;
    bool closeRate = false;

    bool oneClickButtonOnlineMode = false;  // the quick-match button waits for its internet check
    // The opening interstitial has been asked for in this run of the application.
    static inline bool isShowAdsFirstGame = false;

    // Remote configuration "start_ads" and "ios", at their built-in defaults until the remote
    // configuration is read.
    int32_t remoteStartAds = 0;
    int32_t remoteIos = 0;

    void Awake() override;  // the first gift after the tutorial
    void Start() override;  // the menu's start steps

    void ClosePanelFistGift();
    void SetupTextMusicSetting();
    void SetupButtonChangeControll();
    void ButtonShowSetting();
    void ButtonCloseSetting();
    void HidePopupSetting();
    void ButtonMusicOn();
    void ButtonMusicOff();
    void ButtonMusic();
    void ChangeTypeControll1Hand();
    void ChangeTypeControll2Hand();
    void ButtonShowShop();
    void ButtonCloseShop();
    void HideShop();
    void ButtonFreeChest();
    void ButtonShowStoryMode();
    void ButtonShowSurvivalMode();
    void ButtonCloseSurvivalMode();
    void ButtonSurvivalMode();
    void ButtonQuickPlayMode();
    void ButtonShow2PlayerMode();
    void ButtonClose2PlayerMode();
    void ButtonMultiplayMode();

    // Currencies: add `amount` (negative to spend) to the saved record and save at once; the plain forms also
    // show the new balance on their counter at once (ending a count that runs on it), the ...NoText forms
    // leave it to the effect that follows.
    void SetCoin(int32_t amount);
    void SetGem(int32_t amount);
    void SetCoinNoText(int32_t amount);
    void SetGemNoText(int32_t amount);
    void RefreshCurrencyTexts();
    // A reward already saved, shown: the counter counts from the balance less `point` to the balance while
    // the pool flies from start point `numberPos` to the icon (from the screen centre when there is no such
    // point). A reward during a flight re-places the same sprites.
    void CallStartEffectCoin(int32_t numberPos, int32_t point);
    void CallStartEffectGem(int32_t numberPos, int32_t gem);
    // The gem counter likewise; the gems burst from the screen centre.
    void CallStartEffectGemSplash(int32_t gem);
    // The coin sound and a punch of the coin (gem) icon: on each arriving sprite.
    void ScaleIconCoin();
    void ScaleIconGem();
    // The gems an advert pays (1 after an interstitial, 3 after a rewarded video): saved, then the splash.
    void GetGemWatchAdsInter();
    void GetGemWatchAdsRewarded();

    // Popups and checks of the social and reward screens.
    void OpenPopupFreeCoin();
    void OpenPopupNoInternet();
    void ClosePopupNoInternet();
    void CheckLogin7Day();
    void ClosePopupLogin7Day();
    void InitFacebook();
    void CheckButtonLinkFB();

    // The rate-us popup: a star button (1..5) keeps the choice (five opens the store page), then thanks.
    void ShowPopRateUs();
    void Rate_Star(int index);
    engine::Routine ShowRateSuccess();
    void ClosePopRate();
    void HideRate();

    // The review build: the editor flag Manager::isIos with the remote key "ios" at 0.
    bool IsIosReviewMode() const;

private:
    void SetMusicMute(int value, const char* how);
    void SetControl(bool twoHand);
    void BookLevelPlayTime();
    void GemReward(int32_t gem);
    engine::RoutineId coinFlight_, gemFlight_;  // one running flight per pool
};
