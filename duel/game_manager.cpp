#include "duel/game_manager.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "duel/markers.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/store/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "framework/utility/fades.h"

namespace {

constexpr const char* kMenuScene = "Menu1";
constexpr const char* kDuelScene = "GamePlay";

void Show(const engine::Handle<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

// Every object of the loaded scenes, active or not, in scene order.
template <class F>
void ForEachObject(F&& fn) {
    for (engine::Scene* s : engine::Engine::Current().LoadedScenes())
        for (size_t i = 0; i < s->objects().size(); ++i) {
            engine::GameObject* o = s->objects()[i].get();
            if (!o->IsDestroyed()) fn(*o);
        }
}

}  // namespace

bool GameManager::IsConsentLanguage(const std::string& language) {
    // The 22 languages of the consent rule. The engine names Croatian and Serbian on their own; both are
    // what the rule calls Serbo-Croatian, so both count.
    static constexpr std::array<std::string_view, 24> kEuropean = {
        "French",     "Italian", "Greek",          "Dutch",    "Danish",    "Finnish",
        "Bulgarian",  "Catalan", "Estonian",       "German",   "Hungarian", "Latvian",
        "Lithuanian", "Polish",  "Portuguese",     "Romanian", "Slovak",    "Slovenian",
        "Spanish",    "Swedish", "Serbo-Croatian", "Croatian", "Serbian",   "Czech",
    };
    return std::find(kEuropean.begin(), kEuropean.end(), language) != kEuropean.end();
}

void GameManager::Awake() {
    const bool first = !instance;
    if (first) {
        instance = this;
        current = this;
        engine::DontDestroyOnLoad(&gameObject());
    } else {
        // A later scene's copy: it goes at the end of the frame and the first keeps all its values. Outside
        // a frame the engine would free it at once, under this very call, so it waits for the next frame.
        engine::Engine& eng = engine::Engine::Current();
        engine::Destroy(&gameObject(), eng.inFrame() ? 0.0f : 1e-4f);
    }

    engine::Prefs& prefs = engine::Prefs::Get();
    SkinNumber = prefs.GetInt(kKeySkin, 1);
    if (SkinNumber == 1) {
        ScoreSurvival = prefs.GetFloat(kKeyHighScore, 0);
        if (ScoreSurvival > 5) SkinNumber = kSurvivorSkins;
    }
    BindMainCamera();
    Show(home, false);

    if (first) ConsentCheck();
}

void GameManager::OnDestroy() {
    if (instance.Get() == this) instance.Reset();
    if (current.Get() == this) current.Reset();
}

void GameManager::ConsentCheck() {
    if (IsConsentLanguage(engine::Application::SystemLanguage())) IsEuropean = true;
    if (!IsEuropean || engine::Prefs::Get().GetInt(kKeyConsent, 0) != 0) {
        ActiveAd = true;
        return;
    }
    // The consent panel: every object named "Gdp" that draws a sprite, active or not.
    ForEachObject([](engine::GameObject& o) {
        if (o.name() == kConsentObjectName && o.GetComponent<engine::SpriteRenderer>()) o.SetActive(true);
    });
}

void GameManager::OnConsentAccept() {
    engine::Prefs::Get().SetInt(kKeyConsent, 1);
    ActiveAd = true;
    ForEachObject([](engine::GameObject& o) {
        if (o.name() == kConsentObjectName) o.SetActive(false);
    });
}

void GameManager::BindMainCamera() {
    CameNewScene = engine::Camera::main();
    if (screen) screen->worldCamera = CameNewScene;
}

void GameManager::FixedUpdate() {
    ActiveAd = false;
    if (TransitionTimerHome > 0) {
        if (TransitionTimerHome-- == 2) engine::LoadScene(kMenuScene);
    }
    if (TransitionTimerFight > 0) {
        if (TransitionTimerFight-- == 2) {
            engine::LoadScene(kDuelScene);
            nombreParty = 0;
            GaucheVictory = 0;
            DroiteVictory = 0;
        }
    }
    const std::string& scene = engine::ActiveScene().name();
    if (scene == "game" || scene == kDuelScene) {
        if (!CameNewScene) BindMainCamera();  // the previous scene took its camera with it
    } else if (scene.find("Menu") != std::string::npos) {
        BindMainCamera();
        // The older set-up menu redraws itself here once it exists.
    }
    Changeweapon = false;
}

void GameManager::SetPlayer2Name(const char* name) {
    player2Name = name;
    if (player2Te) player2Te->text = name;
}

void GameManager::ModeEntry(bool onePlayer, const char* rightName) {
    ResetMenuScreen = true;
    Show(PrivacyButton, false);
    Show(home, true);
    OnePlayer = onePlayer;
    Survival = false;
    CharCustomize = true;
    SetPlayer2Name(rightName);
    OnGoClick();
}

void GameManager::OnSinglePlayClick() {
    ModeEntry(true, "Enemy");
}

void GameManager::OnMultiplayClick() {
    ModeEntry(false, "Player 2");
}

void GameManager::OnSurvivalClick() {
    ResetMenuScreen = true;
    Show(PrivacyButton, false);
    Show(home, true);
    HealthBar = true;
    OnePlayer = true;
    Survival = true;
    RandomSameWeapon = false;
    CharCustomize = true;
    OnGoClick();
}

bool GameManager::LockedAccessoryShown() const {
    for (engine::Scene* s : engine::Engine::Current().LoadedScenes())
        for (skin* slot : s->FindObjectsOfType<skin>()) {
            engine::GameObject& o = slot->gameObject();
            auto* sr = o.GetComponent<engine::SpriteRenderer>();
            if (!sr || !sr->enabled()) continue;
            auto* blue = o.GetComponent<SkinBleu>();
            auto* red = o.GetComponent<SkinRouge>();
            if ((blue && !blue->Accessible) || (red && !red->Accessible)) return true;
        }
    return false;
}

void GameManager::OnGoClick() {
    if (LockedAccessoryShown()) return;
    if (InTransition()) return;
    CharCustomize = false;
    TransitionTimerFight = kTransitionSteps;
    if (map == kHealthBarMap) HealthBar = true;
    // The black fade over the scene change, wherever the overlays are (active or not).
    ForEachObject([](engine::GameObject& o) {
        if (o.GetComponent<TransisionScene>()) o.SetActive(true);
    });
}

void GameManager::OnHomeClick() {
    if (!InTransition()) {
        Show(home, false);
        CharCustomize = false;
        Survival = false;
        // The older set-up menu goes back to its first view here once it exists.
    }
    TwoPlayerSurvival = false;
    if (engine::ActiveScene().name() != kMenuScene) {
        // Going home also abandons a duel transition that was running: it would otherwise pull the
        // player back into "GamePlay" a few steps after the menu opened.
        TransitionTimerFight = 0;
        engine::LoadScene(kMenuScene);
    }
}

void GameManager::OnSoundClick() {
    if (Volume != VolumeMax) {
        Show(sound, true);
        Show(SoundStop, false);
        Volume = VolumeMax;
    } else {
        Show(sound, false);
        Show(SoundStop, true);
        Volume = 0;
    }
}
