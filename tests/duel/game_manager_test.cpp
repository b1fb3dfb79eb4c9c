// The match set-up carrier: the transition to the duel, the refusals, home, consent and the skin bits. The
// scenes here are small stand-ins: what is checked is when a scene load is asked for, not the duel itself.

#include "duel/game_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "duel/markers.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/render/renderer.h"
#include "engine/store/prefs.h"
#include "framework/utility/fades.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs the carrier in a real engine with three tiny scenes and logs each scene load by name.
// Start() must come before Carrier(), Active() or ConsentObjects(), which all rely on a live
// engine.
class CarrierTest : public ::testing::Test {
protected:
    // The store lives in a temporary directory, so saved values last across several Start() calls
    // in one test but don't reach the next test.
    void SetUp() override {
        engine::Prefs::Get().Open(dir_.path());
        engine::Application::SetSystemLanguage("English");
    }
    // The engine goes before the store is closed, so the carrier never outlives the open store.
    // The language is global state and is put back for the tests that follow.
    void TearDown() override {
        engine_.reset();
        engine::Prefs::Get().Close();
        engine::Application::SetSystemLanguage("English");
    }

    // The first scene holds the carrier and, after it, the hidden consent panel objects; "Menu1" a fade
    // overlay; "GamePlay" nothing the carrier cares about.
    void Start(const std::string& firstScene = "Splash") {
        engine_.reset();  // one engine at a time: a second Start is the next run of the game
        loads_.clear();
        engine_ = std::make_unique<engine::Engine>();
        engine_->RegisterScene("Splash", [](engine::Scene& s) {
            s.CreateObject("GameManager")->AddComponent<GameManager>();
            for (const char* name : {"Gdp", "Gdp"}) {
                engine::GameObject* gdp = s.CreateObject(name);
                gdp->AddComponent<engine::SpriteRenderer>();
                gdp->SetActive(false);
            }
            s.CreateObject("Gdp")->SetActive(false);  // no sprite renderer: not part of the panel
        });
        engine_->RegisterScene("Menu1", [](engine::Scene& s) {
            engine::GameObject* fade = s.CreateObject("Fade");
            fade->AddComponent<engine::SpriteRenderer>();
            fade->AddComponent<TransisionScene>()->SpeedTrans = 0.05f;
            // Starts inactive, so a test can see that starting a transition is what switches it
            // on.
            fade->SetActive(false);
        });
        engine_->RegisterScene("GamePlay", [](engine::Scene& s) { s.CreateObject("Duel"); });
        // Hooked up before the first load, which is why the list is cleared again after it: tests
        // count only the loads they cause themselves.
        engine_->sceneLoaded.push_back([this](engine::Scene& s) { loads_.push_back(s.name()); });
        engine_->LoadScene(firstScene);
        loads_.clear();
    }

    GameManager& Carrier() { return *GameManager::instance; }
    std::string Active() { return engine_->ActiveScene().name(); }
    int Count(const std::string& scene) const {
        int n = 0;
        for (const auto& s : loads_) n += s == scene;
        return n;
    }
    // Walks the objects of each loaded scene directly, because the panel objects may be inactive.
    // The flag picks either the panel's own objects or the namesake without a sprite renderer.
    std::vector<engine::GameObject*> ConsentObjects(bool withSprite) {
        std::vector<engine::GameObject*> out;
        for (engine::Scene* s : engine_->LoadedScenes())
            for (auto& o : s->objects())
                if (o->name() == "Gdp" &&
                    (o->GetComponent<engine::SpriteRenderer>() != nullptr) == withSprite)
                    out.push_back(o.get());
        return out;
    }

    // Members are destroyed in reverse order, so the directory is removed after the engine is
    // gone.
    test::TempDir dir_;
    std::unique_ptr<engine::Engine> engine_;
    std::vector<std::string> loads_;
};

TEST_F(CarrierTest, SecondModeClickChangesTheFlagsButTheDuelLoadsOnce39StepsAfterTheFirst) {
    Start();
    engine_->LoadScene("Menu1");
    loads_.clear();
    // Scores that aren't zero, so the reset checked after the duel loads is visible.
    Carrier().GaucheVictory = 2;
    Carrier().nombreParty = 4;
    Carrier().OnSinglePlayClick();
    EXPECT_EQ(Carrier().TransitionTimerFight, 40);
    // Each frame here takes one step off the timer: 40 becomes 30, and the second click must leave
    // it there.
    engine_->RunFrames(10);
    Carrier().OnMultiplayClick();
    EXPECT_FALSE(Carrier().OnePlayer);
    EXPECT_EQ(Carrier().player2Name, "Player 2");
    EXPECT_EQ(Carrier().TransitionTimerFight, 30);  // not restarted

    // 30 - 28 leaves 2 after 38 steps in all, one step short of the load.
    engine_->RunFrames(28);
    EXPECT_EQ(Active(), "Menu1");
    EXPECT_EQ(Count("GamePlay"), 0);
    engine_->RunFrame();  // the 39th step
    EXPECT_EQ(Active(), "GamePlay");
    EXPECT_EQ(Carrier().TransitionTimerFight, 1);
    EXPECT_EQ(Carrier().GaucheVictory, 0);
    EXPECT_EQ(Carrier().nombreParty, 0);
    // The timer runs on from 1 to 0 after the load. The extra frames show that reaching 0 doesn't
    // load the duel a second time.
    engine_->RunFrames(60);
    EXPECT_EQ(Carrier().TransitionTimerFight, 0);
    EXPECT_EQ(Count("GamePlay"), 1);
}

TEST_F(CarrierTest, ModeEntriesSetTheirFlags) {
    Start();
    GameManager& gm = Carrier();
    // Both flags are set to the opposite of what survival mode needs, so the checks prove that the
    // click changed them.
    gm.RandomSameWeapon = true;
    gm.HealthBar = false;
    gm.OnSurvivalClick();
    EXPECT_TRUE(gm.Survival);
    EXPECT_TRUE(gm.OnePlayer);
    EXPECT_TRUE(gm.HealthBar);
    EXPECT_FALSE(gm.RandomSameWeapon);
    EXPECT_FALSE(gm.CharCustomize);  // cleared again by the transition start
    // Longer than the 40-step timer, so the first transition is over before the next mode is
    // chosen.
    engine_->RunFrames(45);
    gm.OnSinglePlayClick();
    EXPECT_FALSE(gm.Survival);
    EXPECT_TRUE(gm.OnePlayer);
    EXPECT_EQ(gm.player2Name, "Enemy");
}

TEST_F(CarrierTest, MapTwentyTwoTurnsHealthBarsOn) {
    struct Case {
        int map;
        // Map 22 forces health bars on; the other maps keep the value they had. 21 is there as the
        // neighbour just below.
        bool before, after;
    } cases[] = {{22, false, true}, {22, true, true}, {5, false, false}, {5, true, true}, {21, false, false}};
    for (const Case& c : cases) {
        // A fresh engine for each row, since the previous OnGoClick left its timer running and a
        // running transition refuses another start.
        Start();
        Carrier().map = c.map;
        Carrier().HealthBar = c.before;
        Carrier().OnGoClick();
        EXPECT_EQ(Carrier().HealthBar, c.after) << "map " << c.map;
    }
}

TEST_F(CarrierTest, GoActivatesEveryFadeOverlayAndIsRefusedWhileATransitionRuns) {
    Start();
    engine_->LoadScene("Menu1");
    engine::GameObject* fade = engine_->ActiveScene().Find("Fade", true);
    ASSERT_NE(fade, nullptr);
    // Any home countdown still running blocks the start: no timer is set and the overlay stays
    // hidden.
    Carrier().TransitionTimerHome = 5;
    Carrier().OnGoClick();
    EXPECT_EQ(Carrier().TransitionTimerFight, 0);
    EXPECT_FALSE(fade->activeSelf());
    engine_->RunFrames(10);  // the home timer loads "Menu1" again at its second-last step
    // The reload replaced the scene's objects, so the earlier pointer must not be used. The true
    // argument lets Find see the inactive overlay.
    fade = engine_->ActiveScene().Find("Fade", true);
    Carrier().OnGoClick();
    EXPECT_EQ(Carrier().TransitionTimerFight, 40);
    EXPECT_TRUE(fade->activeSelf());
    EXPECT_TRUE(fade->GetComponent<TransisionScene>()->Transition);
}

TEST_F(CarrierTest, LockedAccessoryRefusesTheStartOnlyWhileItIsShown) {
    Start();
    engine::GameObject* slot = engine_->ActiveScene().CreateObject("Slot");
    slot->AddComponent<skin>();
    // Kept so that the renderer can be switched off later. Accessible stays false throughout,
    // which leaves visibility as the only difference between the two clicks.
    auto* sr = slot->AddComponent<engine::SpriteRenderer>();
    auto* blue = slot->AddComponent<SkinBleu>();
    blue->Accessible = false;
    Carrier().OnGoClick();
    EXPECT_EQ(Carrier().TransitionTimerFight, 0);
    sr->SetEnabled(false);  // the locked entry is not the one shown
    Carrier().OnGoClick();
    EXPECT_EQ(Carrier().TransitionTimerFight, 40);
}

TEST_F(CarrierTest, HomeDuringADuelTransitionGoesToTheMenuAndStaysThere) {
    Start();
    engine_->LoadScene("GamePlay");
    loads_.clear();
    GameManager& gm = Carrier();
    gm.TwoPlayerSurvival = true;
    gm.OnSurvivalClick();
    // Five steps into the transition, 35 are left on the fight timer.
    engine_->RunFrames(5);
    gm.OnHomeClick();
    EXPECT_FALSE(gm.TwoPlayerSurvival);
    EXPECT_TRUE(gm.Survival);  // the flags stay as the mode left them while a timer ran
    engine_->RunFrame();
    EXPECT_EQ(Active(), "Menu1");
    // More than the 35 steps that were left, so a fight timer that had survived the home click
    // would have loaded the duel by now.
    engine_->RunFrames(50);
    EXPECT_EQ(Active(), "Menu1");
    EXPECT_EQ(Count("GamePlay"), 0);
}

TEST_F(CarrierTest, HomeInTheMenuLoadsNothing) {
    Start();
    engine_->LoadScene("Menu1");
    loads_.clear();
    Carrier().Survival = true;
    Carrier().OnHomeClick();
    engine_->RunFrames(3);
    EXPECT_TRUE(loads_.empty());
    // With no timer running, home clears the mode flag. In the test above, the same click during a
    // transition left Survival set.
    EXPECT_FALSE(Carrier().Survival);
}

TEST_F(CarrierTest, SoundToggle) {
    Start();
    GameManager& gm = Carrier();
    gm.VolumeMax = 0.8f;
    gm.Volume = 0.8f;
    gm.OnSoundClick();
    EXPECT_EQ(gm.Volume, 0);
    // The second click brings back exactly VolumeMax, so comparing floats for equality is fine
    // here.
    gm.OnSoundClick();
    EXPECT_EQ(gm.Volume, 0.8f);
}

TEST_F(CarrierTest, ConsentPanelByLanguageAndAnswer) {
    struct Case {
        const char* language;
        int consent;  // the stored "Eu"; -1: never stored
        bool shown;
    } cases[] = {
        {"German", -1, true},  {"German", 0, true},   {"German", 1, false},
        {"French", 0, true},   {"Croatian", 0, true}, {"Czech", 0, true},
        {"English", 0, false}, {"Russian", 0, false}, {"Japanese", 0, false},
    };
    for (const Case& c : cases) {
        // Start() keeps the store, so without this an answer saved by one row would decide the
        // next.
        engine::Prefs::Get().DeleteAll();
        if (c.consent >= 0) engine::Prefs::Get().SetInt("Eu", c.consent);
        // Set before Start(), because the panel is shown or hidden during start-up.
        engine::Application::SetSystemLanguage(c.language);
        Start();
        for (engine::GameObject* o : ConsentObjects(true)) EXPECT_EQ(o->activeSelf(), c.shown) << c.language;
        for (engine::GameObject* o : ConsentObjects(false)) EXPECT_FALSE(o->activeSelf()) << c.language;
        // Depends on the language alone: the German row with a stored answer of 1 still counts as
        // European, though its panel stays hidden.
        EXPECT_EQ(Carrier().IsEuropean, GameManager::IsConsentLanguage(c.language));
        engine_->RunFrame();
        EXPECT_FALSE(Carrier().ActiveAd);  // cleared by every physics step
    }
}

TEST_F(CarrierTest, AcceptedConsentIsRememberedForTheNextStart) {
    engine::Application::SetSystemLanguage("German");
    Start();
    Carrier().OnConsentAccept();
    for (engine::GameObject* o : ConsentObjects(true)) EXPECT_FALSE(o->activeSelf());
    EXPECT_EQ(engine::Prefs::Get().GetInt("Eu"), 1);
    // The store stays open across this restart, so the carrier finds the saved 1 and leaves the
    // panel hidden.
    Start();  // the next run of the game
    for (engine::GameObject* o : ConsentObjects(true)) EXPECT_FALSE(o->activeSelf());
}

TEST_F(CarrierTest, SkinBitsFromTheSurvivalBest) {
    // The larger value appears only when the skin is 1 or not stored and the best is above 5:
    // exactly 5 keeps 1, while 5.5 changes it. A stored skin of 3 is left alone even with a best
    // of 100.
    struct Case {
        int skin;         // -1: not stored
        float highScore;  // < 0: not stored
        int expected;
    } cases[] = {{1, 6, 8380417}, {-1, 6, 8380417}, {1, 5, 1}, {1, 5.5f, 8380417}, {3, 100, 3}, {-1, -1, 1}};
    for (const Case& c : cases) {
        engine::Prefs::Get().DeleteAll();
        // A negative entry leaves the key out entirely, which tests the value used when nothing
        // was ever saved.
        if (c.skin >= 0) engine::Prefs::Get().SetInt("skin", c.skin);
        if (c.highScore >= 0) engine::Prefs::Get().SetFloat("HighScore", c.highScore);
        Start();
        EXPECT_EQ(Carrier().SkinNumber, c.expected) << "skin " << c.skin << " best " << c.highScore;
    }
}

TEST_F(CarrierTest, LaterCopyRemovesItselfAndTheFirstKeepsItsValues) {
    Start();
    engine_->RegisterScene("Other", [](engine::Scene& s) {
        // 9 differs from the 4 given to the first carrier below, so a copy that took over or
        // overwrote it would be noticed.
        s.CreateObject("GameManager")->AddComponent<GameManager>()->AiLevel = 9;
    });
    GameManager* first = GameManager::instance.Get();
    first->AiLevel = 4;
    first->weaponB = 12;
    engine_->LoadScene("Other");
    // Gives the later copy time to be removed before the count.
    engine_->RunFrames(2);
    EXPECT_EQ(GameManager::instance.Get(), first);
    EXPECT_EQ(first->AiLevel, 4);
    EXPECT_EQ(first->weaponB, 12);
    int copies = 0;
    // Counts across all loaded scenes, inactive objects included, because the surviving carrier
    // need not belong to the scene loaded last.
    for (engine::Scene* s : engine_->LoadedScenes())
        copies += static_cast<int>(s->FindObjectsOfType<GameManager>(true).size());
    EXPECT_EQ(copies, 1);
}

}  // namespace
