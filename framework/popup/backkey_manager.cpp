#include "framework/popup/backkey_manager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/adverts.h"
#include "engine/ui/input.h"
#include "framework/interface_lookup.h"
#include "framework/manager.h"
#include "framework/round_interface.h"

void BackkeyManager::RegisterOperation(const engine::Component& screen, std::string screenName,
                                       std::string operation, std::function<void()> call) {
    std::erase_if(operations_, [](const Operation& o) { return o.owner.expired(); });
    operations_.push_back(
        {screen.AliveToken(), std::move(screenName), std::move(operation), std::move(call)});
}

std::function<void()> BackkeyManager::Find(const std::string& screenName, const std::string& operation) {
    for (auto it = operations_.rbegin(); it != operations_.rend(); ++it)
        if (!it->owner.expired() && it->screen == screenName && it->operation == operation && it->call)
            return it->call;
    return {};
}

bool BackkeyManager::HasOperation(const std::string& screenName, const std::string& operation) {
    return static_cast<bool>(Find(screenName, operation));
}

bool BackkeyManager::Call(const char* screenName, const char* operation) {
    std::function<void()> call = Find(screenName, operation);
    if (!call) {
        engine::log::Info(std::string("back key: no ") + screenName + "." + operation +
                          " in the loaded scenes; nothing done");
        return false;
    }
    call();
    return true;
}

void BackkeyManager::Route(const char* screenName, const char* operation, CurrentPopup next) {
    // Written after the call, so it overrides whatever state the operation set on its way.
    if (Call(screenName, operation)) currentPopup = next;
}

void BackkeyManager::DeclineRevival() {
    // The on-screen no-thanks leaves this state as it is until the end screen replaces it. A second
    // decline through the key would count the lost round (story) or pay the survival end (survival) twice,
    // so the key declines only an offer that is still open.
    // The in-game interface the player sees, never created here: an empty one would shadow the next duel's.
    RoundInterface* ui = InterfaceLookup<RoundInterface>::Find();
    if (ui && !ui->RevivalOfferOpen()) {
        engine::log::Info("back key: the revival offer was already answered; nothing done");
        return;
    }
    Route("UIGamePlayManager", "ButtonNoThank", CurrentPopup::IngameWinLose);
}

void BackkeyManager::OnBackKey() {
    switch (currentPopup) {
        case CurrentPopup::Menu:
        case CurrentPopup::MenuInfo:
        case CurrentPopup::MenuSlotMachine:
        case CurrentPopup::MenuRanking:
        case CurrentPopup::IngameRating:
        case CurrentPopup::IngameRateGift:
            return;
        case CurrentPopup::MenuSetting:
            Route("UIMenuManager", "ButtonCloseSetting", CurrentPopup::Menu);
            return;
        case CurrentPopup::MenuShop:
            Route("UIMenuManager", "ButtonCloseShop", CurrentPopup::Menu);
            return;
        case CurrentPopup::MenuStoryMode:
            // The story map closes nothing on back, so the next press finds the menu and does nothing.
            currentPopup = CurrentPopup::Menu;
            return;
        case CurrentPopup::MenuSurvivalMode:
            Route("UICharacterManager", "ButtonCloseSurvivalMode", CurrentPopup::Menu);
            return;
        case CurrentPopup::MenuStartReward:
            Route("UIMenuManager", "ClosePanelFistGift", CurrentPopup::Menu);
            return;
        case CurrentPopup::Menu2PlayerMode:
            Route("UICharacterManager", "ButtonClose2Player", CurrentPopup::Menu);
            return;
        case CurrentPopup::MenuPopup7Day:
            Route("UIMenuManager", "ClosePopupLogin7Day", CurrentPopup::Menu);
            return;
        case CurrentPopup::Ingame:
            // Once the match is decided the pause button is gone and so is the way home: the end screen
            // comes, and its own buttons leave.
            if (const Manager* m = Manager::Find(); m && m->MatchDecided()) {
                engine::log::Info("back key: the match is decided; its end screen is coming");
                return;
            }
            Route("UIGamePlayManager", "ButtonPause", CurrentPopup::IngamePause);
            return;
        case CurrentPopup::IngamePause:
            Route("UIGamePlayManager", "ButtonResum", CurrentPopup::Ingame);
            return;
        case CurrentPopup::IngameWinLose:
            if (!isClickButtonEndGame) Route("UIGamePlayManager", "ButtonHome", CurrentPopup::Menu);
            return;
        case CurrentPopup::SurvivalRevival:
            DeclineRevival();
            return;
    }
    // A number outside the enumeration (there is no 8) names no screen.
    engine::log::Warn("back key: unknown screen state " + std::to_string(static_cast<int>(currentPopup)));
}

void BackkeyManager::Start() {
    engine::Engine& engine = engine::Engine::Current();
    if (resetHooked_ || &gameObject().scene() != &engine.PersistentScene()) return;
    // Made by Singleton for a scene that had none, this manager outlives the loads: without a reset the
    // menu's last state would reach the duel (MenuSurvivalMode calling the menu's panel from a duel).
    resetHooked_ = true;
    engine::Handle<BackkeyManager> self(this);
    engine.sceneLoaded.push_back([self](engine::Scene&) {
        if (BackkeyManager* m = self.Get()) {
            m->currentPopup = CurrentPopup::Menu;
            m->isClickButtonEndGame = false;
        }
    });
}

void BackkeyManager::Update() {
    if (!engine::InputState::Current().GetKeyDown(kBackKey)) return;
    // Only the manager the screens talk to acts, should a scene carry a second one.
    if (&Instance() != this) return;
    if (engine::platform::Adverts::Get().IsShowing()) return;
    OnBackKey();
}
