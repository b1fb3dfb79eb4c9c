#include "framework/loading/loading_anim.h"

#include <cmath>
#include <tuple>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/animator.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/store/prefs.h"
#include "engine/ui/graphic.h"
#include "framework/manager.h"
#include "framework/match_carrier.h"
#include "framework/popup/backkey_manager.h"
#include "framework/screen_sprites.h"
#include "framework/strings/text.h"

namespace {

constexpr const char* kMenuScene = "Menu1";
constexpr const char* kKeyAutoLogin = "auto_login";
constexpr const char* kKeyFbName = "fb_name";
constexpr const char* kKeyCountryCode = "country_code";

void Show(const engine::Handle<engine::GameObject>& o, bool on) {
    if (o) o->SetActive(on);
}

void Play(const engine::Handle<engine::Animator>& a, const char* state) {
    if (a && a->gameObject().activeInHierarchy() && a->HasState(state)) a->Play(state, 0);
}

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

void LoadingAnim::Start() {
    const float aspect =
        static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    if (Manager* m = Manager::Find()) m->scaleScreen = aspect;
    if (aspect < kReferenceAspect) {
        const float k = kReferenceAspect / aspect;
        for (auto* o : {Loading.Get(), online_Loading.Get()})
            if (o) o->transform().SetLocalScale({k, k, 1});
    }
}

void LoadingAnim::Dress(engine::ui::FigureImage* figure, const std::string& id) {
    if (!figure) return;
    PrepareFigureSkins({id});
    figure->SetSkin(FigureSkinName(id));
    figure->SetToSetupPose();
    figure->SetAnimation("Idle/Idle");
}

namespace {

// The ids the two figures show: the left one is player one (or the character player one tries); the right
// one is player two in a two-player match, else the computer opponent.
std::pair<std::string, std::string> FighterIds() {
    Manager* m = Manager::Find();
    if (!m || !Manager::database) return {"char_default", "char_default"};
    const Database& db = *Manager::database;
    std::string left = m->isTryCharacer && m->isTryCharacer1 ? m->idTempCharacter : db.idCharacter;
    std::string right;
    if (m->gameMode == GameMode::TwoPlayer)
        right = m->isTryCharacer && !m->isTryCharacer1 ? m->idTempCharacter : db.idCharacter2;
    else
        right = m->idCurEnemyStory;
    if (left.empty()) left = m->setting.idCharacterDefault;
    if (right.empty()) right = m->setting.idCharacterDefault;
    return {left, right};
}

}  // namespace

void LoadingAnim::ResetSkin() {
    std::tie(idPlayer, idPlayer2) = FighterIds();
    Dress(skinCharacter_Left.Get(), idPlayer);
    Dress(skinCharacter_Right.Get(), idPlayer2);
}

void LoadingAnim::ResetSkinOnline() {
    std::tie(online_idPlayer, online_idPlayer2) = FighterIds();
    Dress(online_skinCharacter_Left.Get(), online_idPlayer);
    Dress(online_skinCharacter_Right.Get(), online_idPlayer2);
}

void LoadingAnim::CallStartLoading() {
    StopCoroutine(hideLoadingRoutine_);
    Show(Loading, true);
    Play(loadingAnimator, animStart);
    ResetSkin();
}

engine::Routine LoadingAnim::HideAfter(engine::Handle<engine::GameObject> what, float seconds) {
    co_await engine::RealSeconds(seconds);
    if (what) what->SetActive(false);
}

void LoadingAnim::CallEndLoading() {
    Show(Loading, true);
    ResetSkin();  // this scene's own copy: it fades out with the fighters the loading showed
    Play(loadingAnimator, animEnd);
    StopCoroutine(hideLoadingRoutine_);
    hideLoadingRoutine_ = StartCoroutine(HideAfter(Loading, time));
}

void LoadingAnim::HideLoading() {
    StopCoroutine(hideLoadingRoutine_);
    Show(Loading, false);
}

void LoadingAnim::DisableLoading() {
    HideLoading();
}

void LoadingAnim::ShowPlayerProfile() {
    engine::Prefs& prefs = engine::Prefs::Get();
    const bool loggedIn = prefs.GetInt(kKeyAutoLogin, 0) == 1;
    if (flagPlayer1) flagPlayer1->gameObject().SetActive(loggedIn);
    Manager* m = Manager::Find();
    if (loggedIn) {
        if (avatarCharacter1) avatarCharacter1->gameObject().SetActive(false);
        // The social client that keeps this run's downloaded avatar is not wired yet: the saved file and
        // name.
        if (avatarPlayer1) {
            avatarPlayer1->gameObject().SetActive(true);
            if (m) m->SetAvatarLocal(avatarPlayer1.Get());
        }
        if (namePlayer1) namePlayer1->text = prefs.GetString(kKeyFbName, "");
        if (flagPlayer1) {
            // The code comes from a server: it only ever names a sprite of the flag atlas.
            const std::string code = Lower(prefs.GetString(kKeyCountryCode, ""));
            const engine::SpriteSheet* sheet = engine::Sprites::FindSheet(flagSheet);
            flagPlayer1->sprite =
                sheet && !code.empty() && sheet->Has(code) ? sheet->GetSprite(code) : nullptr;
        }
        return;
    }
    if (avatarPlayer1) avatarPlayer1->gameObject().SetActive(false);
    if (avatarCharacter1) {
        avatarCharacter1->gameObject().SetActive(true);
        std::string id = Manager::database ? Manager::database->idCharacter : "";
        if (m && m->isTryCharacer && m->isTryCharacer1) id = m->idTempCharacter;
        avatarCharacter1->sprite = m ? m->GetAvatarSprite(id) : nullptr;
    }
    if (namePlayer1) namePlayer1->text = strings::T("you");
}

void LoadingAnim::ShowOpponent(const Opponent& opponent) {
    shownOpponent = presentedOpponent = opponent;
    if (namePlayer2) namePlayer2->text = opponent.name;
    if (flagPlayer2) {
        const engine::SpriteSheet* sheet = engine::Sprites::FindSheet(flagSheet);
        const std::string code = Lower(opponent.countryCode);
        const engine::Sprite* flag =
            sheet && !code.empty() && sheet->Has(code) ? sheet->GetSprite(code) : nullptr;
        flagPlayer2->sprite = flag;
        flagPlayer2->gameObject().SetActive(flag != nullptr);
    }
}

void LoadingAnim::CallStartLoadingOnline() {
    StopCoroutine(searchRoutine_);
    StopCoroutine(hideOnlineRoutine_);
    Show(online_Loading, true);
    Play(online_loadingAnimator, online_animStart);
    ResetSkinOnline();
    ShowPlayerProfile();
    if (!defaultOpponents.empty())
        ShowOpponent(defaultOpponents[static_cast<size_t>(
            engine::Random::Range(0, static_cast<int>(defaultOpponents.size())))]);
    else
        ShowOpponent({strings::T("enemy"), ""});
    // Uniform in [4, 6): the engine's float range includes its top, which the search never reaches.
    float t = engine::Random::Range(kSearchMinSeconds, kSearchMaxSeconds);
    if (t >= kSearchMaxSeconds) t = std::nextafter(kSearchMaxSeconds, kSearchMinSeconds);
    lastSearchSeconds = t;
    searching = true;
    // The overlay's own back button is the way out of the search. The key must not pause a duel behind it:
    // the stopped time would hold the match start, and the pause popup would sit hidden under the overlay.
    if (BackkeyManager* keys = Singleton<BackkeyManager>::Find())
        keys->ChangeCurrentPopup(CurrentPopup::Menu);
    searchRoutine_ = StartCoroutine(Search(t));
}

engine::Routine LoadingAnim::Search(float seconds) {
    co_await engine::RealSeconds(seconds);
    Play(online_loadingAnimator, online_animSuccess);
    co_await engine::RealSeconds(kSuccessSeconds);
    searching = false;
    if (MatchCarrier* carrier = MatchCarrier::current.Get())
        carrier->OnSinglePlayClick();
    else
        engine::log::Warn("quick-match search: no match carrier; the match cannot start");
}

void LoadingAnim::CallEndLoadingOnline() {
    Show(online_Loading, true);
    // This scene's own copy fades out showing what the search showed.
    ResetSkinOnline();
    ShowPlayerProfile();
    if (!presentedOpponent.name.empty()) ShowOpponent(presentedOpponent);
    Play(online_loadingAnimator, online_animEnd);
    StopCoroutine(hideOnlineRoutine_);
    hideOnlineRoutine_ = StartCoroutine(HideAfter(online_Loading, time));
}

void LoadingAnim::ButtonBackMenu() {
    StopCoroutine(searchRoutine_);
    StopCoroutine(hideOnlineRoutine_);
    searching = false;
    Show(online_Loading, false);
    // The success step may already have started the carrier's transition: a player who backed out must land
    // in the menu, not in the duel a few steps later.
    if (MatchCarrier* carrier = MatchCarrier::current.Get()) carrier->CancelDuelTransition();
    engine::LoadScene(kMenuScene);
}

void LoadingAnim::NoticeAdsInter() {
    Show(popupRewardWatchAds, true);
    Show(contentAdsInter, true);
    Show(contentAdsReward, false);
    StopCoroutine(hideNoticeRoutine_);
    hideNoticeRoutine_ = StartCoroutine(HideAfter(popupRewardWatchAds, kNoticeSeconds));
}

void LoadingAnim::NoticeAdsReward() {
    Show(popupRewardWatchAds, true);
    Show(contentAdsReward, true);
    Show(contentAdsInter, false);
    StopCoroutine(hideNoticeRoutine_);
    hideNoticeRoutine_ = StartCoroutine(HideAfter(popupRewardWatchAds, kNoticeSeconds));
}

void TextLoading::Start() {
    if (!text) text = gameObject().GetComponent<engine::ui::Text>();
    StartCoroutine(Dots());
}

engine::Routine TextLoading::Dots() {
    for (int n = 0;; n = (n + 1) % 3) {
        if (text) text->text = strings::T("loading") + std::string(static_cast<size_t>(n + 1), '.');
        co_await engine::RealSeconds(kStepSeconds);
    }
}
