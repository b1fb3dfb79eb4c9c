#pragma once
// BackkeyManager: the Android back key (the Escape key on a keyboard) acts on the screen that is open.
// Every screen says which one that is through ChangeCurrentPopup; a press then calls that screen's close,
// pause, resume, home or decline operation and writes the state that follows, after the call returns (so
// it wins over whatever the operation itself set):
//
//   Menu, MenuInfo, MenuSlotMachine, MenuRanking, IngameRating, IngameRateGift   nothing
//   MenuSetting       UIMenuManager.ButtonCloseSetting            -> Menu
//   MenuShop          UIMenuManager.ButtonCloseShop               -> Menu
//   MenuStoryMode     (nothing is closed)                         -> Menu
//   MenuSurvivalMode  UICharacterManager.ButtonCloseSurvivalMode  -> Menu
//   MenuStartReward   UIMenuManager.ClosePanelFistGift            -> Menu
//   Menu2PlayerMode   UICharacterManager.ButtonClose2Player       -> Menu
//   MenuPopup7Day     UIMenuManager.ClosePopupLogin7Day           -> Menu
//   Ingame            UIGamePlayManager.ButtonPause               -> IngamePause
//   IngamePause       UIGamePlayManager.ButtonResum               -> Ingame
//   IngameWinLose     UIGamePlayManager.ButtonHome, unless isClickButtonEndGame  -> Menu
//   SurvivalRevival   UIGamePlayManager.ButtonNoThank, while the offer is open   -> IngameWinLose
//
// Screens are looked up when the key is pressed, never created: a screen that is absent leaves the press
// without effect (state unchanged) and logs it. Screens register their operations by name as they wake, for
// as long as they live; whether the revival offer is still open is asked of the in-game interface through
// RoundInterface:
//
//     void UIMenuManager::Awake() {
//         BackkeyManager::RegisterOperation(*this, "UIMenuManager", "ButtonCloseSetting",
//                                           [this] { ButtonCloseSetting(); });
//     }
//
// One manager per scene, so every scene (each duel included) starts at Menu. A manager that Singleton had
// to create lives on through loads; it starts afresh at every load for the same reason. While an advert
// covers the screen the key belongs to the advert and does nothing here.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "framework/game_parameter.h"
#include "framework/singleton.h"

class BackkeyManager final : public Singleton<BackkeyManager> {
public:
    static constexpr const char* kTypeName = "BackkeyManager";
    static constexpr const char* kBackKey = "Escape";  // SDL's name; Android's back key arrives as it

    CurrentPopup currentPopup = CurrentPopup::Menu;
    // Set by the end-of-match buttons once one was used, so that the key no longer acts on that screen.
    bool isClickButtonEndGame = false;

    void ChangeCurrentPopup(CurrentPopup popup) { currentPopup = popup; }

    // What a press of the back key does now (Update calls it on a press of Escape).
    void OnBackKey();

    void Start() override;
    void Update() override;

    // A screen's operation that the back key may call; the entry lasts while `screen` lives. A later
    // registration of the same screen and operation (a newer scene's screen) is the one called.
    static void RegisterOperation(const engine::Component& screen, std::string screenName,
                                  std::string operation, std::function<void()> call);
    static bool HasOperation(const std::string& screenName, const std::string& operation);

private:
    // Calls the operation if its screen is there; false (logged) when it is absent.
    bool Call(const char* screenName, const char* operation);
    void Route(const char* screenName, const char* operation, CurrentPopup next);
    void DeclineRevival();

    struct Operation {
        std::weak_ptr<char> owner;
        std::string screen;
        std::string operation;
        std::function<void()> call;
    };
    static std::function<void()> Find(const std::string& screenName, const std::string& operation);
    static inline std::vector<Operation> operations_;
    bool resetHooked_ = false;
};
