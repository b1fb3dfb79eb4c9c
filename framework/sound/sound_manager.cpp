/*
 * Plays the screens' sounds by putting a clip on one of three audio sources and starting it. Awake
 * checks the source handles and, when none is set, builds sources and fills the clip fields from
 * GameClips; Start then applies the saved mute setting through SetupMusic. Clicks and slot-machine
 * sounds share one source through PlayOnButton, so the newest cuts off the one before, while music
 * and the coin have a source each. The play methods return quietly when their source is missing.
 */
#include "framework/sound/sound_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "framework/sound/game_clips.h"

using engine::AudioSource;

// GameClips makes a clip on its first request and keeps it, so the first call here pays for
// synthesizing all ten, three music loops included. Later calls just fetch them again.
void SoundManager::UseDefaultClips() {
    clipClickButton = GameClips::Get("click");
    clipClickButtonBack = GameClips::Get("back");
    clipClickButtonWeapon = GameClips::Get("click_weapon");
    clipClickButtonCharacter = GameClips::Get("click_character");
    clipBGMenu = GameClips::Get("music_menu");
    clipBGGameplay = GameClips::Get("music_gameplay");
    clipBGSlotMachine = GameClips::Get("music_slot");
    clipRunSlotMachine = GameClips::Get("slot_spin");
    clipRewardSlotMachine = GameClips::Get("win");
    clipRewardFalseSlotMachine = GameClips::Get("lose");
}

// Nothing here looks for existing sources: a second call would add three more to the object and
// point the handles at the new ones.
void SoundManager::BuildDefaultSources() {
    UseDefaultClips();
    AudioSource* bg = gameObject().AddComponent<AudioSource>();
    bg->loop = true;
    AudioSource* button = gameObject().AddComponent<AudioSource>();
    AudioSource* coin = gameObject().AddComponent<AudioSource>();
    coin->clip = GameClips::Get("coin");
    sourceBG = bg;
    sourceButton = button;
    sourceCoin = coin;
}

void SoundManager::Awake() {
    // All three must be missing. A manager with even one source set counts as set up, and the
    // sources it lacks stay silent.
    if (!sourceBG && !sourceButton && !sourceCoin) {
        engine::log::Info("SoundManager on " + gameObject().name() +
                          " has no sources; it uses the default sounds");
        BuildDefaultSources();
    }
}

void SoundManager::Start() {
    SetupMusic();
}

void SoundManager::SetupMusic() {
    const bool muted = engine::Prefs::Get().GetInt(GameParameter::MusicMute, 0) != 0;
    const float volume = muted ? 0.0f : 1.0f;
    if (AudioSource* bg = sourceBG.Get()) bg->SetVolume(volume);
    if (AudioSource* button = sourceButton.Get()) button->SetVolume(volume);
}

// Stop comes before Play so that a repeated clip starts over. A click during the reels' sound ends
// that sound, because both use this source.
void SoundManager::PlayOnButton(const engine::AudioClipRef& clip) {
    AudioSource* button = sourceButton.Get();
    if (!button) return;
    button->clip = clip;
    button->Stop();
    button->Play();
}

void SoundManager::PlaySoundClickButton(TypeSoundClick type) {
    AudioSource* button = sourceButton.Get();
    if (!button) return;
    engine::AudioClipRef clip = button->clip;
    switch (type) {
        case TypeSoundClick::Button:
            clip = clipClickButton;
            break;
        case TypeSoundClick::Back:
            clip = clipClickButtonBack;
            break;
        case TypeSoundClick::ButtonWeapon:
            clip = clipClickButtonWeapon;
            break;
        case TypeSoundClick::ButtonCharacter:
            clip = clipClickButtonCharacter;
            break;
    }
    PlayOnButton(clip);
}

void SoundManager::PlaySoundBG(TypeSoundBG type) {
    AudioSource* bg = sourceBG.Get();
    if (!bg) return;
    switch (type) {
        case TypeSoundBG::Menu:
            bg->clip = clipBGMenu;
            break;
        case TypeSoundBG::Gameplay:
            bg->clip = clipBGGameplay;
            break;
        case TypeSoundBG::SlotMachine:
            bg->clip = clipBGSlotMachine;
            break;
    }
    bg->Stop();
    bg->Play();
}

void SoundManager::PlaySoundCoin() {
    AudioSource* coin = sourceCoin.Get();
    if (coin && !coin->isPlaying()) coin->Play();
}

void SoundManager::PlayRunSlotMachine() {
    PlayOnButton(clipRunSlotMachine);
}
void SoundManager::PlayRewardSlotMachine() {
    PlayOnButton(clipRewardSlotMachine);
}
void SoundManager::PlayRewardFalseSlotMachine() {
    PlayOnButton(clipRewardFalseSlotMachine);
}
