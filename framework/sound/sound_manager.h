#pragma once
// The screens' sound: music, interface clicks, the coin and the slot machine, on three sources whose music
// and click volumes follow the saved mute setting "MusicMute" (the coin ignores it). A scene manager, reached
// through Instance(); the sources and clips are set on the scene object.
//
// Muting sets the volumes to 0 rather than stopping anything: a muted click or track still starts, silently,
// so that unmuting brings the music back where it would be.

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "framework/game_parameter.h"
#include "framework/singleton.h"

class SoundManager final : public Singleton<SoundManager> {
public:
    static constexpr const char* kTypeName = "SoundManager";

    engine::Handle<engine::AudioSource> sourceBG;      // music
    engine::Handle<engine::AudioSource> sourceButton;  // interface and slot-machine sounds
    engine::Handle<engine::AudioSource> sourceCoin;    // the coin

    engine::AudioClipRef clipClickButton;
    engine::AudioClipRef clipClickButtonBack;
    engine::AudioClipRef clipClickButtonWeapon;
    engine::AudioClipRef clipClickButtonCharacter;
    engine::AudioClipRef clipBGMenu;
    engine::AudioClipRef clipBGGameplay;
    engine::AudioClipRef clipBGSlotMachine;
    engine::AudioClipRef clipRunSlotMachine;          // reels spinning
    engine::AudioClipRef clipRewardSlotMachine;       // jackpot
    engine::AudioClipRef clipRewardFalseSlotMachine;  // no jackpot

    // The game's synthesized sounds in every clip field.
    void UseDefaultClips();
    // Three sources on this object (the music one looping, the coin one holding the coin) and the default
    // clips: the set-up a scene builder uses, and the one an empty manager gives itself.
    void BuildDefaultSources();

    // A manager created for a scene that has none (see Singleton) comes without sources; it builds the
    // default ones, so that one stray access does not silence the screens for the rest of the run. Builders
    // set the sources inside the scene build, where Awake waits for the build's end.
    void Awake() override;
    // First frame: SetupMusic.
    void Start() override;

    // Music and click volumes 0 when "MusicMute" is non-zero, else 1; the coin keeps its volume. The settings
    // call it after changing "MusicMute".
    void SetupMusic();
    // Puts the type's clip on the click source (another value keeps the clip there) and plays it from the
    // start, cutting off whatever that source was playing.
    void PlaySoundClickButton(TypeSoundClick type);
    // Puts the type's music on the music source (another value keeps it) and plays it from the start.
    void PlaySoundBG(TypeSoundBG type);
    // Plays the coin unless it is already playing: coins in quick succession make one sound.
    void PlaySoundCoin();
    void PlayRunSlotMachine();
    void PlayRewardSlotMachine();
    void PlayRewardFalseSlotMachine();

private:
    void PlayOnButton(const engine::AudioClipRef& clip);
};
