/*
 * Runs the menu scene from its load to the moment a match is asked for. Awake settles what the
 * tutorial left behind and may open the gift panel; Start runs after it, prepares texts, control
 * choice and music, and sets the back key only when that panel is closed. The settings and shop
 * popups share one pattern: opening cancels a pending hide, closing hides the content and switches
 * the outer object off a little later by a named Invoke. Currency changes reach the saved Database
 * first, and the effect methods then replay a balance that is already stored. The match buttons
 * write the game mode into Manager before they call on the loading animation or the GameManager
 * instance.
 */
#include "screens/ui_menu_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "duel/game_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/store/prefs.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "framework/constant.h"
#include "framework/game_parameter.h"
#include "framework/loading/loading_anim.h"
#include "framework/manager.h"
#include "framework/popup/backkey_manager.h"
#include "framework/sound/sound_manager.h"
#include "framework/strings/text.h"
#include "screens/rate_prompt.h"
#include "screens/reward_effects.h"
#include "screens/screen_support.h"
#include "screens/shop_manager.h"
#include "services/ads/ad_manager1.h"

namespace {

constexpr const char* kStoryScene = "StoryMode";

// Scene handles may be empty, so an unbound object is skipped; callers can switch optional panels
// without testing each one.
void Show(const engine::Handle<engine::GameObject>& o, bool on) {
    if (o) o->SetActive(on);
}

void Ui(const char* location) {
    screens::LogUIInteraction("menu", "click", location);
}

// Narrows a 64-bit sum to 32 bits by stopping at the limits: 2147483647 + 5 stays 2147483647,
// where a plain cast would turn it into a negative number.
int32_t Saturate(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

// Without a Manager the answer is false, so the normal menu runs. While remoteIos keeps its
// default of 0, isIos alone decides.
bool UIMenuManager::IsIosReviewMode() const {
    Manager* m = screens::FindManager();
    return m && m->isIos && remoteIos == 0;
}

// Registers the back-key operations and the delayed hides, then finishes the tutorial if it has
// not been closed off yet. It has to run before Start, which looks at the gift panel to decide the
// back-key state.
void UIMenuManager::Awake() {
    BackkeyManager::RegisterOperation(*this, kTypeName, "ButtonCloseSetting",
                                      [this] { ButtonCloseSetting(); });
    BackkeyManager::RegisterOperation(*this, kTypeName, "ButtonCloseShop", [this] { ButtonCloseShop(); });
    BackkeyManager::RegisterOperation(*this, kTypeName, "ClosePanelFistGift",
                                      [this] { ClosePanelFistGift(); });
    BackkeyManager::RegisterOperation(*this, kTypeName, "ClosePopupLogin7Day",
                                      [this] { ClosePopupLogin7Day(); });
    // These names are the strings that Invoke and CancelInvoke use further down. Renaming one
    // means changing it in both places, since the compiler can't notice a mismatch.
    Method("HidePopupSetting", [this] { HidePopupSetting(); });
    Method("HideShop", [this] { HideShop(); });
    Method("HideRate", [this] { HideRate(); });

    Manager* m = screens::FindManager();
    Database* db = Manager::database.get();
    // Once isFirstTut is set, ordinary menu loads leave here, so the characters, wings and tries
    // the player chose later are not reset again.
    if (!m || !db || db->isFirstTut) return;
    // The menu right after the tutorial duel.
    db->idWing1 = 0;
    // Three outcomes follow: a locked gift is handed out, an unlocked one counts as given before,
    // and a missing record takes the same path as an unlocked one, so the tutorial still ends.
    CharacterDB* gift = db->characters.Find(kGiftCharacter);
    if (gift && !gift->isUnlock) {
        m->idCurEnemyStory = kTutorialEnemy;
        m->isTryCharacer = false;
        m->isTryCharacer1 = false;
        // No gift panel opens in this mode, so ClosePanelFistGift will not come along to end the
        // tutorial; the flag is set here instead, and both sides get the tutorial enemy's
        // character.
        if (IsIosReviewMode()) {
            db->idCharacter = kTutorialEnemy;
            db->idCharacter2 = kTutorialEnemy;
            db->isFirstTut = true;
        } else {
            // The unlock is stored while the panel is still open, but isFirstTut stays false until
            // the panel is closed. A run that ends in between comes back with the gift unlocked
            // and the flag unset, which is the case the else branch below picks up.
            Show(panelFirstGift, true);
            gift->isUnlock = true;
            db->idCharacter = kGiftCharacter;
            db->idCharacter2 = kTutorialEnemy;
            screens::SetBackKeyState(CurrentPopup::MenuStartReward);
        }
    } else {
        // The gift was handed out in an earlier run whose player left before closing its panel. Without this
        // the tutorial flag would never be set: every start would replay the tutorial, and every later match
        // would end after its first round as the tutorial does.
        db->isFirstTut = true;
        m->isTryCharacer = false;
        m->isTryCharacer1 = false;
        engine::log::Info("menu: the tutorial gift was given before; the tutorial counts as done");
    }
    // One save serves all three outcomes, after their fields are set, so the unlock and the chosen
    // characters are stored together.
    m->SaveData();
}

// Closes the gift panel and completes the step Awake left open. When the flag is already set, a
// further close only gives the back key to the menu again and saves nothing.
void UIMenuManager::ClosePanelFistGift() {
    Show(panelFirstGift, false);
    Database* db = Manager::database.get();
    if (!db) return;
    if (db->isFirstTut) {
        screens::SetBackKeyState(CurrentPopup::Menu);
        return;
    }
    db->isFirstTut = true;
    if (Manager* m = screens::FindManager()) m->SaveData();
    screens::SetBackKeyState(CurrentPopup::Menu);
}

void UIMenuManager::Start() {
    Manager* m = screens::FindManager();
    // The opening interstitial, at most once per run of the application.
    const bool wanted = remoteStartAds > 0 || engine::Prefs::Get().GetInt(kKeyFirstTime, 0) == 1;
    if (wanted && !isShowAdsFirstGame) {
        // Set before the advert holder is looked up, so a run without one logs the skip once and
        // doesn't try again at the next menu load. Being static, the flag outlasts this object.
        isShowAdsFirstGame = true;
        if (AdManager1* ads = AdManager1::instance.Get())
            ads->ShowAdUnit2(Constant::FORCEADS_OPEN_GAME, true);
        else
            engine::log::Info("menu: no advert holder; the opening interstitial is skipped");
    }
    RefreshCurrencyTexts();
    // The flag is used up here, ahead of SetupButtonChangeControll, which reads controllVersion.
    // In the other order the buttons would still mark the control of the two-player match.
    if (GameParameter::epControll2Player) {
        GameParameter::epControll2Player = false;
        GameParameter::controllVersion = ControllVersion::TwoHand;
    }
    SetupTextMusicSetting();
    SetupButtonChangeControll();
    SoundManager::Instance().PlaySoundBG(TypeSoundBG::Menu);
    // With the gift panel open, the state Awake chose (MenuStartReward) must stand; setting Menu
    // here would overwrite it while the panel still waits to be closed.
    if (!panelFirstGift || !panelFirstGift->activeSelf()) screens::SetBackKeyState(CurrentPopup::Menu);
    BookLevelPlayTime();
    if (m && Manager::database && !IsIosReviewMode()) {
        // The first menu start outside review mode only sets and saves the flag; the seven-day
        // check begins with the start after it. In review mode neither happens, so the flag stays
        // as it was.
        if (Manager::database->isFirstLogin7Day) {
            CheckLogin7Day();
        } else {
            Manager::database->isFirstLogin7Day = true;
            m->SaveData();
        }
    }
    BackkeyManager::Instance().isClickButtonEndGame = false;
    InitFacebook();
    CheckButtonLinkFB();
}

// Adds the whole seconds since lastTimePlayLevel to the saved play time and moves that mark
// forward by the same amount. With the mark at 40.5 and the clock at 100.75, 60 seconds are
// booked, the mark becomes 100.5 and 0.25 is left for the next call.
void UIMenuManager::BookLevelPlayTime() {
    Manager* m = screens::FindManager();
    if (!m || !Manager::database) return;
    const float now = Manager::GameClock();
    const double elapsed = static_cast<double>(now) - m->lastTimePlayLevel;
    // A clock that stands behind the mark gives a negative difference; it books 0 seconds and
    // leaves the mark where it is, so the total can't shrink.
    const int32_t seconds = elapsed > 0 ? Saturate(static_cast<int64_t>(std::trunc(elapsed))) : 0;
    // The sum is formed in 64 bits before it is narrowed, so a nearly full total stops at the
    // 32-bit maximum instead of overflowing.
    Manager::database->SetTimePlayLevel(
        Saturate(static_cast<int64_t>(Manager::database->TimePlayLevel()) + seconds));
    // Booked time is not booked again at the next menu start (a visit of the story map in between would
    // otherwise count the same seconds twice); the fraction carries over.
    m->lastTimePlayLevel += static_cast<float>(seconds);
}

// Takes the mute state from the stored preference, not from a member, so a caller must write the
// preference first, as SetMusicMute does. A missing preference counts as not muted.
void UIMenuManager::SetupTextMusicSetting() {
    if (!buttonMusic) return;
    const bool muted = engine::Prefs::Get().GetInt(GameParameter::MusicMute, 0) != 0;
    buttonMusic->sprite = muted ? musicOn : musicOff;
}

// Both marks are derived from one comparison, so they get opposite states and one-hand is marked
// for any value other than TwoHand.
void UIMenuManager::SetupButtonChangeControll() {
    const bool twoHand = GameParameter::controllVersion == ControllVersion::TwoHand;
    Show(button1HandSelected, !twoHand);
    Show(button2HandSelected, twoHand);
}

void UIMenuManager::ButtonShowSetting() {
    screens::PlayClick(TypeSoundClick::Button);
    // A close may still have its hide waiting. Reopening within kPopupSeconds without this would
    // let that old call switch the popup off again just after it appeared.
    CancelInvoke("HidePopupSetting");
    Show(popupSetting, true);
    screens::ShowPopup(contentPopupSetting.Get());
    screens::SetBackKeyState(CurrentPopup::MenuSetting);
    Ui("show_setting");
}

// Hides the content first and leaves the outer popup active for kPopupSeconds, until
// HidePopupSetting switches it off. The back key belongs to the menu at once, without waiting for
// that.
void UIMenuManager::ButtonCloseSetting() {
    screens::PlayClick(TypeSoundClick::Back);
    screens::HidePopup(contentPopupSetting.Get());
    Invoke("HidePopupSetting", screens::kPopupSeconds);
    screens::SetBackKeyState(CurrentPopup::Menu);
    Ui("close_setting");
}

void UIMenuManager::HidePopupSetting() {
    Show(popupSetting, false);
}

// The preference is written before SetupTextMusicSetting because that method reads it back to
// choose the sprite; the other way round the button would show the previous state.
void UIMenuManager::SetMusicMute(int value, const char*) {
    engine::Prefs::Get().SetInt(GameParameter::MusicMute, value);
    SetupTextMusicSetting();
    SoundManager::Instance().SetupMusic();
    screens::PlayClick(TypeSoundClick::Button);
    Ui("change_setting_sound");
}

void UIMenuManager::ButtonMusicOn() {
    SetMusicMute(0, "on");
}
void UIMenuManager::ButtonMusicOff() {
    SetMusicMute(1, "off");
}
void UIMenuManager::ButtonMusic() {
    // Flips the stored value: 0 or nothing stored becomes 1, and any other number becomes 0.
    SetMusicMute(engine::Prefs::Get().GetInt(GameParameter::MusicMute, 0) == 0 ? 1 : 0, "toggle");
}

// Changes controllVersion before the marks are redrawn, since SetupButtonChangeControll works from
// that value and takes no argument.
void UIMenuManager::SetControl(bool twoHand) {
    screens::PlayClick(TypeSoundClick::Button);
    GameParameter::controllVersion = twoHand ? ControllVersion::TwoHand : ControllVersion::OneHand;
    SetupButtonChangeControll();
    Ui("change_control)");
}

void UIMenuManager::ChangeTypeControll1Hand() {
    SetControl(false);
}
void UIMenuManager::ChangeTypeControll2Hand() {
    SetControl(true);
}

void UIMenuManager::ButtonShowShop() {
    // In review mode the press ends before the sound, the popup and the log entry, so it has no
    // effect at all.
    if (IsIosReviewMode()) return;
    screens::PlayClick(TypeSoundClick::Button);
    // Same reason as in ButtonShowSetting: a hide left over from a recent close must not switch
    // off the shop that is opening now.
    CancelInvoke("HideShop");
    Show(popupShop, true);
    screens::ShowPopup(contentPopupShop.Get());
    screens::SetBackKeyState(CurrentPopup::MenuShop);
    ShopManager::Instance().CheckFreePack();
    Ui("shop");
}

void UIMenuManager::ButtonCloseShop() {
    screens::PlayClick(TypeSoundClick::Back);
    screens::HidePopup(contentPopupShop.Get());
    Invoke("HideShop", screens::kPopupSeconds);
    screens::SetBackKeyState(CurrentPopup::Menu);
    screens::LogUIInteraction("menu", "close", "shop");
}

void UIMenuManager::HideShop() {
    Show(popupShop, false);
}

void UIMenuManager::ButtonFreeChest() {
    screens::PlayClick(TypeSoundClick::Button);
    Manager::ShowMessage(strings::T("noti_coming_soon"));
}

void UIMenuManager::ButtonShowStoryMode() {
    screens::PlayClick(TypeSoundClick::Button);
    engine::LoadScene(kStoryScene);
    Ui("show_story_mode");
}

void UIMenuManager::ButtonShowSurvivalMode() {
    screens::PlayClick(TypeSoundClick::Button);
    Ui("show_survival_mode");
}

void UIMenuManager::ButtonCloseSurvivalMode() {
    screens::PlayClick(TypeSoundClick::Back);
    Ui("close_survival_mode");
}

void UIMenuManager::ButtonSurvivalMode() {
    screens::PlayClick(TypeSoundClick::Button);
    // Mode and story state are settled before the carrier is called, so whatever it reads from
    // Manager already belongs to survival.
    if (Manager* m = screens::FindManager()) {
        m->gameMode = GameMode::Survival;
        m->ResetStory();
    }
    if (GameManager* carrier = GameManager::instance.Get())
        carrier->OnSurvivalClick();
    else
        engine::log::Warn("menu: no match carrier; survival cannot start");
    Ui("survival_mode");
}

void UIMenuManager::ButtonQuickPlayMode() {
    // The internet check answers through callbacks, so a second press could start a second check
    // meanwhile. The flag is released only when the check fails; after a success the loading takes
    // over, and the next load of the menu has a new object with the flag at false.
    if (oneClickButtonOnlineMode) return;
    oneClickButtonOnlineMode = true;
    screens::PlayClick(TypeSoundClick::Button);
    // The answer may come when this menu is already gone. The callbacks hold a handle instead of a
    // bare pointer and give up when it is empty.
    engine::Handle<UIMenuManager> self(this);
    Manager::CheckInternet(
        [self] {
            if (!self) return;
            if (Manager* m = screens::FindManager()) {
                m->gameMode = GameMode::QuickPlay;
                m->ResetStory();
                m->RandomIdEnemy();
            }
            // The upper bound of Range is exclusive here, hence the + 1: 5 and 10 give a level
            // from 5 to 9.
            if (GameManager* carrier = GameManager::instance.Get())
                carrier->AiLevel = engine::Random::Range(kQuickMatchAiMin, kQuickMatchAiMax + 1);
            LoadingAnim::Instance().CallStartLoadingOnline();
            Ui("quick_mode");
        },
        [self] {
            if (!self) return;
            // A try is for the match it was bought for: one that could not start leaves nothing tried, or
            // the next match of any mode would fight with a locked item for free.
            if (Manager* m = screens::FindManager()) {
                m->isTryWeapon = false;
                m->isTryCharacer = false;
            }
            self->OpenPopupNoInternet();
            // The button accepts presses again only after a failed check, so the player can retry
            // from the same menu.
            self->oneClickButtonOnlineMode = false;
        });
}

void UIMenuManager::ButtonShow2PlayerMode() {
    screens::PlayClick(TypeSoundClick::Button);
    Ui("show_2player_mode");
}

void UIMenuManager::ButtonClose2PlayerMode() {
    screens::PlayClick(TypeSoundClick::Back);
    Ui("close_2player_mode");
}

void UIMenuManager::ButtonMultiplayMode() {
    screens::PlayClick(TypeSoundClick::Button);
    if (Manager* m = screens::FindManager()) {
        m->gameMode = GameMode::TwoPlayer;
        m->ResetStory();
    }
    LoadingAnim::Instance().CallStartLoading();
    if (GameManager* carrier = GameManager::instance.Get())
        carrier->OnMultiplayClick();
    else
        engine::log::Warn("menu: no match carrier; the two-player match cannot start");
    Ui("2player_mode");
}

// Saves the change but leaves textCoin showing the old number, so that CallStartEffectCoin can
// count up from it afterwards. Without a Database nothing is added or saved.
void UIMenuManager::SetCoinNoText(int32_t amount) {
    Database* db = Manager::database.get();
    if (!db) return;
    db->AddCoin(amount);
    if (Manager* m = screens::FindManager()) m->SaveData();
}

void UIMenuManager::SetGemNoText(int32_t amount) {
    Database* db = Manager::database.get();
    if (!db) return;
    db->AddGem(amount);
    if (Manager* m = screens::FindManager()) m->SaveData();
}

// Shows the balance read back from the Database rather than old text plus amount, so the counter
// agrees with what was really stored. With no Database it shows 0.
void UIMenuManager::SetCoin(int32_t amount) {
    SetCoinNoText(amount);
    const Database* db = Manager::database.get();
    screens::SetCounterText(textCoin, db ? db->Coin() : 0);
}

void UIMenuManager::SetGem(int32_t amount) {
    SetGemNoText(amount);
    const Database* db = Manager::database.get();
    screens::SetCounterText(textGem, db ? db->Gem() : 0);
}

void UIMenuManager::RefreshCurrencyTexts() {
    const Database* db = Manager::database.get();
    screens::SetCounterText(textCoin, db ? db->Coin() : 0);
    screens::SetCounterText(textGem, db ? db->Gem() : 0);
}

namespace {

// Where the flights of start point `index` leave from; a number the scene has no point for (another screen's
// index into a shorter list) leaves from the screen centre rather than reading past the list.
engine::Vec3 StartPoint(const std::vector<engine::Handle<engine::GameObject>>& points, int32_t index,
                        const char* what) {
    // An index inside the list can still name an empty handle; it is treated like a missing point.
    if (index >= 0 && static_cast<size_t>(index) < points.size() && points[static_cast<size_t>(index)])
        return screens::EffectPoint(points[static_cast<size_t>(index)]->transform());
    engine::log::Warn(std::string("menu: no ") + what + " start point " + std::to_string(index) +
                      "; the flight leaves from the centre");
    return {0, 0, 0};
}

}  // namespace

// Expects the coins to be in the balance already. After 50 coins brought it to 500, the counter
// runs from 450 to 500; called before the save, it would end at the old balance.
void UIMenuManager::CallStartEffectCoin(int32_t numberPos, int32_t point) {
    const Database* db = Manager::database.get();
    const double balance = db ? db->Coin() : 0;
    screens::StartCount(textCoin, balance - point, balance);
    const engine::Vec3 start = StartPoint(posStartEffectCoin, numberPos, "coin");
    constexpr float spread = kEffectSpreadMetres * screens::kCanvasUnitsPerMetre;
    // The flight uses one fixed pool of sprites, so a flight still under way is stopped first; two
    // routines would otherwise move the same sprites.
    StopCoroutine(coinFlight_);
    // The start position is captured by value because the routine goes on after this method has
    // returned.
    coinFlight_ = StartCoroutine(
        screens::SendPool(listEffectCoin, {[start] { return start; }, {spread, spread}, false}, posEndCoin));
}

// Works as the coin version does, but with its own pool and routine id, so a gem flight doesn't
// stop a coin flight.
void UIMenuManager::CallStartEffectGem(int32_t numberPos, int32_t gem) {
    const Database* db = Manager::database.get();
    const double balance = db ? db->Gem() : 0;
    screens::StartCount(textGem, balance - gem, balance);
    const engine::Vec3 start = StartPoint(posStartEffectGem, numberPos, "gem");
    constexpr float spread = kEffectSpreadMetres * screens::kCanvasUnitsPerMetre;
    StopCoroutine(gemFlight_);
    gemFlight_ = StartCoroutine(
        screens::SendPool(listEffectGem, {[start] { return start; }, {spread, spread}, false}, posEndGem));
}

// Uses the same sprites and the same flight id as CallStartEffectGem, so both kinds of gem effect
// count as one flight.
void UIMenuManager::CallStartEffectGemSplash(int32_t gem) {
    screens::StartGemSplash(*this, gemFlight_, textGem, listEffectGem, posEndGem, gem, kEffectSpreadMetres);
}

void UIMenuManager::ScaleIconCoin() {
    screens::PunchIcon(posEndCoin);
}
void UIMenuManager::ScaleIconGem() {
    screens::PunchIcon(posEndGem);
}

// The save has to come first, since the splash counts towards the stored balance: with 20 gems and
// a reward of 3, the record holds 23 before the effect starts.
void UIMenuManager::GemReward(int32_t gem) {
    SetGemNoText(gem);
    CallStartEffectGemSplash(gem);
}

void UIMenuManager::GetGemWatchAdsInter() {
    GemReward(1);
}
void UIMenuManager::GetGemWatchAdsRewarded() {
    GemReward(3);
}

void UIMenuManager::OpenPopupFreeCoin() {
    if (!popupFreeCoin) {
        engine::log::Info("menu: the free-coin popup is not in this scene");
        return;
    }
    popupFreeCoin->SetActive(true);
    screens::ShowPopup(contentPopupFreeCoin.Get());
}

void UIMenuManager::OpenPopupNoInternet() {
    if (!popupNoInternet) {
        Manager::ShowMessage(strings::T("noti_no_internet"));
        return;
    }
    popupNoInternet->SetActive(true);
    screens::ShowPopup(contentPopupInternet.Get());
}

// Switches the popup off at once, with no delayed hide, so OpenPopupNoInternet has no pending call
// to cancel.
void UIMenuManager::ClosePopupNoInternet() {
    screens::PlayClick(TypeSoundClick::Back);
    Show(popupNoInternet, false);
}

void UIMenuManager::CheckLogin7Day() {
    engine::log::Info("menu: the seven-day login gift is not built yet");
}

void UIMenuManager::ClosePopupLogin7Day() {
    screens::SetBackKeyState(CurrentPopup::Menu);
}

void UIMenuManager::InitFacebook() {
    engine::log::Info("menu: no social login yet");
}

void UIMenuManager::CheckButtonLinkFB() {}

// Puts the popup back to its first view: stars visible, thanks hidden, no star lit. Clearing
// closeRate lets the thanks routine close the popup by itself this time.
void UIMenuManager::ShowPopRateUs() {
    closeRate = false;
    if (popupRate) popupRate->SetActive(true);
    screens::ShowPopup(contentPopRate.Get());
    if (Rate) Rate->SetActive(true);
    if (Rate_success) Rate_success->SetActive(false);
    screens::RateUsStars(_Star, 0, starOn, starOff);
}

void UIMenuManager::Rate_Star(int index) {
    screens::StoreStarChoice(index);
    screens::RateUsStars(_Star, index, starOn, starOff);
    StartCoroutine(ShowRateSuccess());
}

// Leaves the chosen stars visible for 2 seconds, shows the thanks for 1 more, then closes the
// popup about 3 seconds after the choice.
engine::Routine UIMenuManager::ShowRateSuccess() {
    co_await engine::Seconds(2);
    if (Rate) Rate->SetActive(false);
    if (Rate_success) Rate_success->SetActive(true);
    co_await engine::Seconds(1);
    // The player may have closed the popup during the waits; a second close would only repeat the
    // hide and schedule HideRate again.
    if (!closeRate) ClosePopRate();
}

void UIMenuManager::ClosePopRate() {
    // Raised on each close so that a ShowRateSuccess still waiting finds the popup already dealt
    // with.
    closeRate = true;
    screens::HidePopup(contentPopRate.Get());
    Invoke("HideRate", 0.3f);
}

void UIMenuManager::HideRate() {
    if (popupRate) popupRate->SetActive(false);
}
