// UIGamePlayManager, the rating step of the end screens: the rate gift (its weapon unlocked and saved) and
// the rate-us popup with its five stars.

#include <string>

#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "framework/manager.h"
#include "screens/gameplay/ui_gameplay_manager.h"
#include "screens/gameplay/ui_gameplay_parts.h"
#include "screens/rate_prompt.h"
#include "screens/screen_support.h"
#include "screens/ui_login_7day.h"

namespace {

using ui_gameplay::SetActive;

}  // namespace

// Passes the save record, the stored prompt stage, the login-day count and the last star choice to
// screens::RatingStep, which counts a win and names at most one popup to open. With no database
// loaded nothing is counted and no popup opens.
void UIGamePlayManager::RatingStep(bool leftWon) {
    if (!Manager::database) return;
    engine::Prefs& prefs = engine::Prefs::Get();
    int stage = 0;
    const screens::RatePrompt prompt =
        screens::RatingStep(*Manager::database, leftWon, prefs.GetInt(screens::kKeyFirstRate, 0),
                            UILogin7Day::GetCountDayLogin(), prefs.GetInt(screens::kKeyStarRate, 0), &stage);
    if (prompt == screens::RatePrompt::RateGift) ShowPopupRateGift();
    if (prompt == screens::RatePrompt::RateUs) ShowPopRateUs();
    // The stage is stored when a prompt appears, which keeps that prompt from coming back. At
    // stage 0 a fourth counted win yields the gift and stores stage 1, so the next win no longer
    // raises countShowRate.
    if (prompt != screens::RatePrompt::None) prefs.SetInt(screens::kKeyFirstRate, stage);
    // The step moves the record's rating counters; the match's coins were saved before the end screen.
    Manager::Instance().SaveData();
}

void UIGamePlayManager::ShowPopupRateGift() {
    if (!popRateGift) return;
    popRateGift->SetActive(true);
    screens::ShowPopup(popRateGift.Get());
    screens::SetBackKeyState(CurrentPopup::IngameRateGift);
}

// Closing the gift is what grants the weapon, and the rate-us popup follows even when nothing
// could be unlocked.
void UIGamePlayManager::ClosePopupRateGift() {
    if (Database* db = Manager::database.get()) {
        // Index 14 needs a record of at least 15 weapons; a shorter one is logged and left
        // unchanged.
        const auto i = static_cast<size_t>(screens::kRateGiftWeaponIndex);
        if (i < db->weapons.size())
            db->weapons[i].isUnlock = true;
        else
            engine::log::Warn("rate gift: the record has no weapon index " + std::to_string(i));
        Manager::Instance().SaveData();
    }
    SetActive(popRateGift, false);
    ShowPopRateUs();
}

void UIGamePlayManager::ShowPopRateUs() {
    // Cleared on opening so that ShowRateSuccess may close this showing by itself.
    closeRate = false;
    if (popRate) {
        popRate->SetActive(true);
        screens::ShowPopup(popRate.Get());
    }
    SetActive(Rate, true);
    SetActive(Rate_success, false);
    screens::RateUsStars(_Star, 0, starOn, starOff);
}

// An index of 3 stores 3 and lights stars 0 to 2; an index of 5 lights all five and also opens the
// store page.
void UIGamePlayManager::Rate_Star(int index) {
    screens::StoreStarChoice(index);
    screens::RateUsStars(_Star, index, starOn, starOff);
    StartCoroutine(ShowRateSuccess());
}

engine::Routine UIGamePlayManager::ShowRateSuccess() {
    co_await engine::Seconds(2);
    SetActive(Rate, false);
    SetActive(Rate_success, true);
    co_await engine::Seconds(1);
    // A popup the player closed during the three seconds of waiting is not hidden a second time.
    if (!closeRate) ClosePopRate();
}

void UIGamePlayManager::ClosePopRate() {
    closeRate = true;
    screens::HidePopup(popRate.Get());
}
