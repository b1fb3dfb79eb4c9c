#pragma once
// GameManager: the persistent carrier of one match's set-up from the menu into the duel scene "GamePlay":
// each side's weapon, the computer's level, the map, the mode flags and the health-bar switch, plus the
// duel's own round counters and the global volume. It sits on the object "GameManager" of the first scene;
// the first copy survives every scene load and later copies destroy themselves.
//
// Reach it through GameManager::instance only (never by the object name): a duplicate brought by a later
// scene lives until the end of its frame and must not be bound by anyone.
//
// The mode entries set the flags and start a transition of 40 physics steps; the load of "GamePlay" is
// requested at the 39th step (the engine performs it at the end of that frame). The handlers of the older
// touch set-up menu live on this class too but belong to that menu's own work and are not here yet.

#include <cstdint>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "framework/match_carrier.h"

namespace engine {
class Camera;
class GameObject;
class SpriteRenderer;
class TextMesh;
namespace ui {
class Canvas;
class Text;
}  // namespace ui
}  // namespace engine

class GameManager final : public MatchCarrier {
public:
    // A mode entry's transition, in physics steps: the duel loads when the timer goes from 2 to 1.
    static constexpr int32_t kTransitionSteps = 40;
    // The map number that asks the duel set-up for a random map, and the arena that forces health bars.
    static constexpr int32_t kRandomMap = 21;
    static constexpr int32_t kHealthBarMap = 22;
    // The owned-skins bit set of a player with a survival best above 5: bits 0 and 13 to 22.
    static constexpr int32_t kSurvivorSkins = 8380417;
    // Preference keys read at creation.
    static constexpr const char* kKeyConsent = "Eu";           // int, non-zero once consent was given
    static constexpr const char* kKeySkin = "skin";            // int, default 1
    static constexpr const char* kKeyHighScore = "HighScore";  // float, default 0
    // The name of the consent panel's objects.
    static constexpr const char* kConsentObjectName = "Gdp";

    // The surviving copy; null until the first copy wakes, and again once it is destroyed.
    static inline engine::Handle<GameManager> instance;

    // Fields in the game's order. Object references are set by the scene builder and may be empty.
    int32_t nombreParty = 0;                       // rounds ended by a kill zone since the last transition
    int32_t GaucheVictory = 0;                     // rounds won by the left fighter since the last transition
    int32_t DroiteVictory = 0;                     // rounds won by the right fighter
    bool Outline1 = false;                         // outline look of the left fighter
    bool Outline2 = false;                         // of the right fighter
    engine::Handle<engine::GameObject> home;       // the home button
    engine::Handle<engine::GameObject> sound;      // the sound-on icon
    engine::Handle<engine::GameObject> SoundStop;  // the sound-off icon
    engine::Handle<engine::ui::Canvas> screen;     // a canvas re-bound to each scene's main camera
    float Volume = 1;     // global sound volume, read every frame by the sound players
    float VolumeMax = 1;  // the volume when sound is on
    engine::Handle<engine::Camera> CameNewScene;        // the main camera bound to `screen`
    engine::Color skinColor = engine::Color::White();   // body colour of the left fighter
    engine::Color skinColor2 = engine::Color::White();  // of the right fighter
    int32_t player1Skin = 0;                            // colour number 0..14 of each side (older menu)
    int32_t player2Skin = 0;
    int32_t weaponB = 0;     // duel weapon id of the left fighter; 0 = random
    int32_t weaponR = 0;     // of the right fighter
    int32_t AccesorieB = 0;  // head accessory 0..29 of each side (older menu)
    int32_t AccesorieR = 0;
    bool Changeweapon = false;  // set by the older menu's weapon cycling, cleared every physics step
    bool OnePlayer = true;      // one human against the computer (the tutorial relies on it being set)
    bool Survival = false;
    int32_t TransitionTimerHome = 0;   // steps left before loading "Menu1"; 0 when idle
    int32_t TransitionTimerFight = 0;  // steps left before loading "GamePlay"; 0 when idle
    bool HealthBar = true;       // health bars are used in the duel (story, quick and two-player rely on it)
    bool CharCustomize = false;  // the older menu's customisation view is open
    engine::Handle<engine::ui::Text> player2Te;  // the right fighter's name in the older menu
    std::string player2Name;   // what player2Te shows ("Enemy", "Player 2"), kept when there is no text
    int32_t map = kRandomMap;  // map number of the duel
    bool TwoPlayerSurvival = false;
    bool LeftUser = false;    // left-handed layout: which stick drives player one in a one-player game
    int32_t AiLevel = 1;      // computer level 1..9
    int32_t SkinNumber = 1;   // bit set of owned skins of the older menu
    float ScoreSurvival = 0;  // best survival score as read at creation
    bool RandomSameWeapon = false;
    engine::Handle<engine::GameObject> PrivacyButton;  // hidden when a match starts
    bool IsEuropean = false;                           // the consent applies
    bool ActiveAd = false;  // set at creation when no consent panel is needed; nothing reads it
    bool ResetMenuScreen = true;
    bool BlueVerrou = false;

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // Mode entries.
    void OnSinglePlayClick() override;
    void OnMultiplayClick();
    void OnSurvivalClick();
    // Starts the transition to the duel; refused while one runs or while a locked accessory is shown.
    void OnGoClick();
    void OnHomeClick();
    void OnSoundClick();
    // The consent panel's accept button: the answer is remembered ("Eu" = 1), so the panel does not come
    // back at the next start, and the panel's objects are hidden.
    void OnConsentAccept();

    // True when `language` (an English language name, as the engine reports it) is one of the European
    // languages whose players are asked for consent.
    static bool IsConsentLanguage(const std::string& language);

    // True while either transition timer runs.
    bool InTransition() const { return TransitionTimerHome > 0 || TransitionTimerFight > 0; }

    // What the framework reads and sets through MatchCarrier.
    float GlobalVolume() const override { return Volume; }
    void CancelDuelTransition() override { TransitionTimerFight = 0; }
    void SetWeaponB(int32_t id) override { weaponB = id; }

private:
    void ModeEntry(bool onePlayer, const char* rightName);
    void SetPlayer2Name(const char* name);
    void ConsentCheck();
    void BindMainCamera();
    bool LockedAccessoryShown() const;
};
