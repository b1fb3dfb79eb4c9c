// UIGamePlayManager, the duel's opening and its pause: the two-player stick switch, the control-version
// choice (time stopped until one is chosen), the head-up display and the portraits, the hand-over from
// the loading overlay, pause and resume, the music buttons and home.

#include <string>

#include "duel/player_direction.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/store/prefs.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "framework/interface_lookup.h"
#include "framework/loading/loading_anim.h"
#include "framework/manager.h"
#include "framework/popup/animation_popup.h"
#include "framework/popup/backkey_manager.h"
#include "framework/sound/sound_manager.h"
#include "framework/strings/text.h"
#include "screens/gameplay/ui_gameplay_manager.h"
#include "screens/gameplay/ui_gameplay_parts.h"
#include "screens/reward_effects.h"
#include "screens/screen_sprites.h"
#include "screens/screen_support.h"

namespace {

using ui_gameplay::LogGamePlayClick;
using ui_gameplay::SetActive;
using ui_gameplay::SetText;

}  // namespace

UIGamePlayManager::UIGamePlayManager() {
    // Installed by every interface made (the same two functions each time), so the lower layers find one
    // from the first on.
    InterfaceLookup<RoundInterface>::Install([](bool inactive) -> RoundInterface* { return Find(inactive); });
    InterfaceLookup<duel::GamePlayEvents>::Install(
        [](bool inactive) -> duel::GamePlayEvents* { return Find(inactive); });
}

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

void UIGamePlayManager::OnEnable() {
    Manager& m = Manager::Instance();
    if (m.gameMode == GameMode::TwoPlayer) {
        // Two players share one screen: the one-hand version leaves each a half. The menu restores the
        // two-hand version at its next start.
        if (GameParameter::controllVersion == ControllVersion::TwoHand) {
            GameParameter::controllVersion = ControllVersion::OneHand;
            GameParameter::epControll2Player = true;
            // The left fighter may have read the saved version already; it shows the one-hand buttons.
            if (playerDir1) playerDir1->CheckControlPlayer();
        }
        SetActive(joystick2, true);
        SetText(textNamePlayer1, strings::T("player_one"));
        SetText(textNamePlayer2, strings::T("player_two"));
    } else {
        SetActive(joystick2, false);
    }
    if (Manager::database && !Manager::database->isFirstTut) {
        // Until the tutorial is done every duel asks for the control version, with the duel stopped. A
        // scene without the choice panel would stay stopped for good, so it is not stopped there.
        if (!selectControl) {
            engine::log::Warn("UIGamePlayManager: no control choice panel; the duel runs on");
            return;
        }
        selectControl->SetActive(true);
        engine::Time::SetTimeScale(0);
    }
}

void UIGamePlayManager::ButtonSelectControl(bool isOneHand) {
    GameParameter::controllVersion = isOneHand ? ControllVersion::OneHand : ControllVersion::TwoHand;
    SetActive(selectControl, false);
    if (playerDir1) playerDir1->CheckControlPlayer();
    engine::Time::SetTimeScale(1);
    // Kept at once: the saved record copies the control version at every save.
    Manager::Instance().SaveData();
}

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
        // A survival run can be paused too, by its button and by the back key.
        screens::SetBackKeyState(CurrentPopup::Ingame);
        return;
    }
    SetActive(popupEndRoundSurvival, false);
    Database* db = Manager::database.get();
    if (m.gameMode == GameMode::QuickPlay) {
        // No social network SDK here: a remembered login shows the stored picture, else the own portrait.
        engine::Prefs& prefs = engine::Prefs::Get();
        if (m.isTryCharacer && m.isTryCharacer1)
            SetAvatarPlayer(m.idTempCharacter);  // the player fights as the tried character
        else if (prefs.GetInt("auto_login", 0) == 1 && avaPlayer)
            m.SetAvatarLocal(avaPlayer.Get());
        else if (db)
            SetAvatarPlayer(db->idCharacter);
        SetText(textNamePlayer1, prefs.GetString("fb_name", strings::T("you")));
        SetText(textNamePlayer2, strings::T("enemy"));
    } else {
        if (m.isTryCharacer && m.isTryCharacer1)
            SetAvatarPlayer(m.idTempCharacter);
        else if (db)
            SetAvatarPlayer(db->idCharacter);
        if (m.gameMode == GameMode::TwoPlayer && db)
            SetAvatarEnemy(db->idCharacter2);
        else
            SetAvatarEnemy(m.idCurEnemyStory);
    }
    SetActive(imgBoPlayer, m.playerBo == 1);
    SetActive(imgBoEnemy, m.enemyBo == 1);
    SetupTextMusicSetting();
    SoundManager::Instance().PlaySoundBG(TypeSoundBG::Gameplay);
    screens::SetBackKeyState(CurrentPopup::Ingame);
    m.lastTimePlayLevel = Manager::GameClock();
    if (db) {
        db->countPlayNoAds += 1;
        m.SaveData();
    }
}

void UIGamePlayManager::Update() {
    if (checkAnimLoading) return;
    checkAnimLoading = true;
    LoadingAnim* loading = LoadingAnim::Find();
    if (!loading) return;
    const Manager& m = Manager::Instance();
    if (m.gameMode == GameMode::Survival)
        loading->DisableLoading();
    else if (m.gameMode == GameMode::QuickPlay && Manager::database && Manager::database->isFirstTut)
        loading->CallEndLoadingOnline();
    else
        loading->CallEndLoading();
}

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

void UIGamePlayManager::SetupTextMusicSetting() {
    const bool muted = engine::Prefs::Get().GetInt("MusicMute", 0) != 0;
    const engine::Color dim{1, 1, 1, kDimmedAlpha};
    const engine::Color full{1, 1, 1, 1};
    if (buttonMusicOn) buttonMusicOn->color = muted ? dim : full;
    if (buttonMusicOff) buttonMusicOff->color = muted ? full : dim;
}

void UIGamePlayManager::ButtonPause() {
    screens::PlayClick(TypeSoundClick::Button);
    SetActive(poupPause, true);
    if (contentPopupPause) {
        contentPopupPause->SetActive(true);
        contentPopupPause->transform().SetLocalScale({1, 1, 1});
    }
    engine::Time::SetTimeScale(0);
    screens::SetBackKeyState(CurrentPopup::IngamePause);
    LogGamePlayClick("pause");
}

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

void UIGamePlayManager::ButtonMusicOn() {
    screens::PlayClick(TypeSoundClick::Button);
    engine::Prefs::Get().SetInt("MusicMute", 0);
    SetupTextMusicSetting();
    SoundManager::Instance().SetupMusic();
    LogGamePlayClick("change_sound");
}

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
    StopAllCoroutines();
    CancelInvoke();
    BackkeyManager::Instance().isClickButtonEndGame = true;
    screens::PlayClick(TypeSoundClick::Button);
    engine::Time::SetTimeScale(1);
    if (Manager::database && Manager::database->isFirstTut) ActionShowAds();
    screens::SetBackKeyState(CurrentPopup::Menu);
    engine::LoadScene("Menu1");
    LogGamePlayClick("back_home");
}

void UIGamePlayManager::SetupModeSurvival() {
    SetActive(popupEndRoundSurvival, Manager::Instance().gameMode == GameMode::Survival);
}
