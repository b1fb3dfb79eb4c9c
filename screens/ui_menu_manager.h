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
// the social login and seven-day check only log. The coin and gem fly-in effects show the final amount at once.

#include <cstdint>
#include <string>
#include <vector>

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

class UIMenuManager final : public Singleton<UIMenuManager> {
public:
    static constexpr const char* kTypeName = "UIMenuManager";
    static constexpr const char* kGiftCharacter = "char_blackwidow";  // the gift after the tutorial
    static constexpr const char* kTutorialEnemy = "char_hawleye";
    static constexpr const char* kKeyFirstTime = "FirstTime";         // read, never written by the game
    static constexpr int32_t kQuickMatchAiMin = 5;                    // quick-match computer level 5..9
    static constexpr int32_t kQuickMatchAiMax = 9;

    // Scene objects; any may be empty.
    engine::Handle<engine::ui::Text> textCoin, textGem;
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
    // refresh the counters, the ...NoText forms leave them to the count-up effect.
    void SetCoin(int32_t amount);
    void SetGem(int32_t amount);
    void SetCoinNoText(int32_t amount);
    void SetGemNoText(int32_t amount);
    void RefreshCurrencyTexts();
    // The count-up and fly-in effects from the menu start point `numberPos`; the counters show the balance.
    void CallStartEffectCoin(int32_t numberPos, int32_t amount);
    void CallStartEffectGem(int32_t numberPos, int32_t amount);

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
};
