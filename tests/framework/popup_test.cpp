// Popup entrances and exits (AnimationPopup) and the back key (BackkeyManager): each motion with its
// times, and each back-key state routed to its screen's operation, pressed as Escape through the input.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/platform/adverts.h"
#include "engine/ui/input.h"
#include "engine/ui/ui.h"
#include "framework/popup/animation_popup.h"
#include "framework/popup/backkey_manager.h"
#include "screens/gameplay/ui_gameplay_manager.h"
#include "tests/framework/framework_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Stands in for a screen that is not built yet: registers its back-key operations on waking, as the real
// screen will, and records the calls.
class ScreenStandIn final : public engine::Component {
public:
    std::string screen;
    std::vector<std::string> operations;
    std::vector<std::string>* calls = nullptr;
    std::function<void(const std::string&)> onCall;  // what the operation does besides being recorded

    void Awake() override {
        for (const std::string& op : operations)
            BackkeyManager::RegisterOperation(*this, screen, op, [this, op] {
                if (calls) calls->push_back(screen + "." + op);
                if (onCall) onCall(op);
            });
    }
};

class PopupTest : public test::FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        engine::InputState::Current().Reset();
        engine::ui::ResetPointerRouting();
        engine::platform::Adverts::Install(nullptr);
    }
    void TearDown() override {
        FrameworkTest::TearDown();
        engine::InputState::Current().Reset();
        engine::platform::Adverts::Install(nullptr);
    }

    // Loads a scene made by `build` under `name`.
    engine::Scene& Open(const std::string& name, std::function<void(engine::Scene&)> build) {
        const std::string full = "PopupTest." + name;  // clear of the game's own scene names
        if (!Engine().HasScene(full)) Engine().RegisterScene(full, std::move(build));
        Engine().LoadScene(full);
        Step(1);
        return Engine().ActiveScene();
    }

    // A canvas with one popup "Popup" (inactive, like a closed popup) and the scene's AnimationPopup.
    void OpenPopupScene() {
        Open("Popups", [](engine::Scene& s) {
            GameObject* canvas = engine::ui::MakeCanvas(s, "Canvas", {1920, 1080});
            GameObject* popup = engine::ui::MakeImage(
                canvas, "Popup", engine::ui::Place::At({0, 0}, {800, 600}), engine::Color::White());
            popup->SetActive(false);
            s.CreateObject("AnimationPopup")->AddComponent<AnimationPopup>();
        });
    }
    GameObject& Popup() { return *engine::FindObject("Popup", true); }
    engine::ui::RectTransform* PopupRect() { return Popup().GetComponent<engine::ui::RectTransform>(); }
    Vec3 Pos() { return Popup().transform().localPosition(); }
    float ScaleX() { return Popup().transform().localScale().x; }

    // Escape pressed and released within one frame, as the backend reports a tap of the key.
    void PressBack() {
        auto& in = engine::InputState::Current();
        in.QueueKeyDown(BackkeyManager::kBackKey);
        in.QueueKeyUp(BackkeyManager::kBackKey);
        Step(1);
    }
    BackkeyManager& Back() { return BackkeyManager::Instance(); }

    // A scene with the back-key manager and stand-ins for every screen the key calls into.
    void OpenScreensScene() {
        Open("Screens", [this](engine::Scene& s) {
            s.CreateObject("BackkeyManager")->AddComponent<BackkeyManager>();
            auto standIn = [&](const char* name, std::vector<std::string> ops) {
                auto* c = s.CreateObject(name)->AddComponent<ScreenStandIn>();
                c->screen = name;
                c->operations = std::move(ops);
                c->calls = &calls_;
                return c;
            };
            standIn("UIMenuManager",
                    {"ButtonCloseSetting", "ButtonCloseShop", "ClosePanelFistGift", "ClosePopupLogin7Day"});
            standIn("UICharacterManager", {"ButtonCloseSurvivalMode", "ButtonClose2Player"});
            auto* gameplay =
                standIn("UIGamePlayManager", {"ButtonPause", "ButtonResum", "ButtonHome", "ButtonNoThank"});
            gameplay->onCall = [](const std::string& op) {
                // The real pause freezes the game; resume starts it again.
                if (op == "ButtonPause") engine::Time::SetTimeScale(0);
                if (op == "ButtonResum") engine::Time::SetTimeScale(1);
                // Operations set the state on their own way; the back key's own state must win.
                BackkeyManager::Instance().ChangeCurrentPopup(CurrentPopup::MenuShop);
            };
        });
    }

    std::vector<std::string> calls_;
};

// ---- AnimationPopup ----

TEST_F(PopupTest, EachEntranceStartsOffItsMarkThenOvershootsAndSettlesOnItsTimes) {
    struct Case {
        TypePopup type;
        Vec3 start;      // position (or, for Scale, the scale on every axis)
        Vec3 overshoot;  // where the first step ends after 0.25 s
        bool settles;    // a second step of 0.1 s follows
    };
    const Case cases[] = {
        {TypePopup::Scale, {0, 0, 0}, {1.1f, 1.1f, 1.1f}, true},
        {TypePopup::LeftToRight, {-2200, 0, 0}, {100, 0, 0}, true},
        {TypePopup::RightToLeft, {2200, 0, 0}, {-100, 0, 0}, true},
        {TypePopup::UpToDown, {0, 1200, 0}, {0, -100, 0}, true},
        {TypePopup::DownToUp, {0, -1200, 0}, {0, 100, 0}, true},
        {TypePopup::LeftToRightDefault, {-2200, 0, 0}, {0, 0, 0}, false},
        {TypePopup::RightToLeftDefault, {2200, 0, 0}, {0, 0, 0}, false},
        {TypePopup::UpToDownDefault, {0, 1200, 0}, {0, 0, 0}, false},
        {TypePopup::DownToUpDefault, {0, -1200, 0}, {0, 0, 0}, false},
    };
    StartGame();
    OpenPopupScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        const bool scale = c.type == TypePopup::Scale;
        auto value = [&] { return scale ? Popup().transform().localScale() : Pos(); };
        const Vec3 rest = scale ? Vec3{1, 1, 1} : Vec3{0, 0, 0};
        Popup().SetActive(false);
        Popup().transform().SetLocalPosition({0, 0, 0});
        Popup().transform().SetLocalScale({1, 1, 1});

        AnimationPopup::Instance().ShowPopup(PopupRect(), c.type, 0.25f);
        EXPECT_TRUE(Popup().activeSelf());  // activated before anything moves
        EXPECT_EQ(value(), c.start);
        Step(12);  // 0.24 s: still on its way
        EXPECT_NE(value(), c.overshoot);
        Step(1);  // 0.26 s: the first step is over
        EXPECT_EQ(value(), c.overshoot);
        if (c.settles) {
            Step(2);
            EXPECT_NE(value(), rest);  // settling
            Step(3);                   // the 0.1 s step starts on the frame after the first ends
        }
        EXPECT_EQ(value(), rest);
        if (!scale) {
            EXPECT_FLOAT_EQ(ScaleX(), 1);  // a slide leaves the scale alone
        }
        Step(20);
        EXPECT_EQ(value(), rest);
        EXPECT_TRUE(Popup().activeSelf());
    }
}

TEST_F(PopupTest, APlainSlideNeverOvershoots) {
    StartGame();
    OpenPopupScene();
    AnimationPopup::Instance().ShowPopup(PopupRect(), TypePopup::RightToLeftDefault, 0.25f);
    EXPECT_EQ(Pos().x, 2200);
    float lowest = Pos().x;
    for (int i = 0; i < 30; ++i) {
        Step(1);
        lowest = std::min(lowest, Pos().x);
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(Pos().x, 0);
}

TEST_F(PopupTest, EachExitLeavesFromWhereThePopupIsAndDeactivatesItAtTheEnd) {
    struct Case {
        TypePopup type;
        Vec3 first;                   // after the first step
        Vec3 last;                    // position (or scale) at the end
        int firstFrames, lastFrames;  // frames of 0.02 s until each step is over
    };
    // The popup rests at (30, 40): the overshoot steps start from there.
    const Case cases[] = {
        {TypePopup::Scale, {1.1f, 1.1f, 1.1f}, {0, 0, 0}, 5, 13},
        {TypePopup::LeftToRight, {-70, 0, 0}, {2200, 0, 0}, 5, 13},
        {TypePopup::RightToLeft, {130, 0, 0}, {-2200, 0, 0}, 5, 13},
        {TypePopup::UpToDown, {0, 140, 0}, {0, -1200, 0}, 5, 13},
        {TypePopup::DownToUp, {0, -60, 0}, {0, 1200, 0}, 5, 13},
        {TypePopup::LeftToRightDefault, {2200, 0, 0}, {2200, 0, 0}, 13, 0},
        {TypePopup::RightToLeftDefault, {-2200, 0, 0}, {-2200, 0, 0}, 13, 0},
        {TypePopup::UpToDownDefault, {0, -1200, 0}, {0, -1200, 0}, 13, 0},
        {TypePopup::DownToUpDefault, {0, 1200, 0}, {0, 1200, 0}, 13, 0},
    };
    StartGame();
    OpenPopupScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        const bool scale = c.type == TypePopup::Scale;
        auto value = [&] { return scale ? Popup().transform().localScale() : Pos(); };
        Popup().SetActive(true);
        Popup().transform().SetLocalPosition({30, 40, 0});
        Popup().transform().SetLocalScale({1, 1, 1});

        AnimationPopup::Instance().HidePopup(PopupRect(), c.type, 0.25f);
        Step(c.firstFrames - 1);
        EXPECT_NE(value(), c.first);
        Step(1);
        EXPECT_EQ(value(), c.first);
        if (c.lastFrames > 0) {
            Step(c.lastFrames - 1);  // the second step starts on the frame after the first ends
            EXPECT_TRUE(Popup().activeSelf());
            EXPECT_NE(value(), c.last);
            Step(1);
            EXPECT_EQ(value(), c.last);
        }
        EXPECT_FALSE(Popup().activeSelf());
    }
}

TEST_F(PopupTest, ShowWithPlainSlideAndHideWithScaleThroughTheScenesOwnTypes) {
    StartGame();
    Open("Panel", [](engine::Scene& s) {
        GameObject* canvas = engine::ui::MakeCanvas(s, "Canvas", {1920, 1080});
        GameObject* panel = engine::ui::MakeImage(canvas, "Panel", engine::ui::Place::At({0, 0}, {600, 400}),
                                                  engine::Color::White());
        auto* anim = panel->AddComponent<AnimationPopup>();
        anim->typeShowPopup = TypePopup::RightToLeftDefault;
        anim->typeHidePopup = TypePopup::Scale;
        panel->SetActive(false);
    });
    GameObject* panel = engine::FindObject("Panel", true);
    auto* anim = panel->GetComponent<AnimationPopup>();
    anim->Show();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(panel->transform().localPosition().x, 2200);
    Step(13);  // 0.25 s
    EXPECT_EQ(panel->transform().localPosition().x, 0);
    anim->Hide();
    Step(5);  // 0.1 s: grown to 1.1
    EXPECT_FLOAT_EQ(panel->transform().localScale().x, 1.1f);
    Step(14);
    EXPECT_FLOAT_EQ(panel->transform().localScale().x, 0);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(PopupTest, ATypeOutsideTheEnumerationDoesNothingAtAll) {
    StartGame();
    OpenPopupScene();
    const TypePopup unknown[] = {static_cast<TypePopup>(9), static_cast<TypePopup>(-1)};
    for (TypePopup t : unknown) {
        Popup().SetActive(false);
        Popup().transform().SetLocalPosition({5, 6, 0});
        AnimationPopup::Instance().ShowPopup(PopupRect(), t, 0.25f);
        Step(30);
        EXPECT_FALSE(Popup().activeSelf());
        EXPECT_EQ(Pos(), (Vec3{5, 6, 0}));
        Popup().SetActive(true);
        AnimationPopup::Instance().HidePopup(PopupRect(), t, 0.25f);
        Step(30);
        EXPECT_TRUE(Popup().activeSelf());
        EXPECT_EQ(Pos(), (Vec3{5, 6, 0}));
        EXPECT_FLOAT_EQ(ScaleX(), 1);
    }
    // No popup at all: logged, nothing else.
    test::LogCapture log;
    AnimationPopup::Instance().ShowPopup(nullptr, TypePopup::Scale, 0.25f);
    AnimationPopup::Instance().HidePopup(nullptr, TypePopup::Scale, 0.25f);
    EXPECT_TRUE(log.Contains("without a popup"));
}

TEST_F(PopupTest, AHideDuringAShowIsNotUndoneByTheShowsLateStep) {
    StartGame();
    OpenPopupScene();
    AnimationPopup& anim = AnimationPopup::Instance();
    // Hidden while a slow entrance is still growing: the entrance must not grow it back after the exit.
    anim.ShowPopup(PopupRect(), TypePopup::Scale, 1.0f);
    Step(5);
    anim.HidePopup(PopupRect(), TypePopup::Scale, 0.25f);
    Step(80);
    EXPECT_FALSE(Popup().activeSelf());
    EXPECT_FLOAT_EQ(ScaleX(), 0);
    // Hidden while the entrance is settling: the settle step must not undo the exit either.
    anim.ShowPopup(PopupRect(), TypePopup::Scale, 0.25f);
    Step(14);
    anim.HidePopup(PopupRect(), TypePopup::Scale, 0.25f);
    Step(40);
    EXPECT_FALSE(Popup().activeSelf());
    EXPECT_FLOAT_EQ(ScaleX(), 0);

    // Shown again while the exit runs: the exit's end must not deactivate it.
    anim.HidePopup(PopupRect(), TypePopup::LeftToRight, 0.25f);  // inactive already: plays and deactivates
    anim.ShowPopup(PopupRect(), TypePopup::Scale, 0.25f);
    Step(8);
    anim.HidePopup(PopupRect(), TypePopup::LeftToRight, 0.25f);
    Step(8);
    anim.ShowPopup(PopupRect(), TypePopup::LeftToRightDefault, 0.25f);
    Step(40);
    EXPECT_TRUE(Popup().activeSelf());
    EXPECT_EQ(Pos(), (Vec3{0, 0, 0}));
}

TEST_F(PopupTest, APopupStillArrivesWhileTheGameIsFrozen) {
    StartGame();
    OpenPopupScene();
    engine::Time::SetTimeScale(0);  // the end of a match and the pause freeze the duel
    AnimationPopup::Instance().ShowPopup(PopupRect(), TypePopup::UpToDown, 0.25f);
    Step(19);
    EXPECT_EQ(Pos(), (Vec3{0, 0, 0}));
    AnimationPopup::Instance().HidePopup(PopupRect(), TypePopup::DownToUpDefault, 0.25f);
    Step(13);
    EXPECT_FALSE(Popup().activeSelf());
    engine::Time::SetTimeScale(1);
}

TEST_F(PopupTest, APopupDestroyedBetweenItsStepsEndsTheChainQuietly) {
    StartGame();
    OpenPopupScene();
    AnimationPopup::Instance().ShowPopup(PopupRect(), TypePopup::DownToUp, 0.25f);
    Step(13);  // the settle step has just been queued
    engine::Destroy(&Popup());
    Step(20);
    EXPECT_EQ(engine::FindObject("Popup", true), nullptr);
    EXPECT_EQ(engine::Tween::ActiveCount(), 0);
}

// ---- BackkeyManager ----

TEST_F(PopupTest, TheBackKeyCallsTheOpenScreensOperationAndThenWritesTheNextState) {
    struct Case {
        CurrentPopup state;
        const char* call;  // "" when nothing is called
        CurrentPopup next;
    };
    using P = CurrentPopup;
    const Case cases[] = {
        {P::Menu, "", P::Menu},
        {P::MenuInfo, "", P::MenuInfo},
        {P::MenuSlotMachine, "", P::MenuSlotMachine},
        {P::MenuRanking, "", P::MenuRanking},
        {P::IngameRating, "", P::IngameRating},
        {P::IngameRateGift, "", P::IngameRateGift},
        {P::MenuSetting, "UIMenuManager.ButtonCloseSetting", P::Menu},
        {P::MenuShop, "UIMenuManager.ButtonCloseShop", P::Menu},
        {P::MenuStoryMode, "", P::Menu},
        {P::MenuSurvivalMode, "UICharacterManager.ButtonCloseSurvivalMode", P::Menu},
        {P::MenuStartReward, "UIMenuManager.ClosePanelFistGift", P::Menu},
        {P::Menu2PlayerMode, "UICharacterManager.ButtonClose2Player", P::Menu},
        {P::MenuPopup7Day, "UIMenuManager.ClosePopupLogin7Day", P::Menu},
        {P::Ingame, "UIGamePlayManager.ButtonPause", P::IngamePause},
        {P::IngamePause, "UIGamePlayManager.ButtonResum", P::Ingame},
        {P::IngameWinLose, "UIGamePlayManager.ButtonHome", P::Menu},
        {P::SurvivalRevival, "UIGamePlayManager.ButtonNoThank", P::IngameWinLose},
    };
    StartGame();
    OpenScreensScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        calls_.clear();
        Back().ChangeCurrentPopup(c.state);
        PressBack();
        EXPECT_EQ(calls_, std::string(c.call).empty() ? std::vector<std::string>{}
                                                      : std::vector<std::string>{c.call});
        EXPECT_EQ(Back().currentPopup, c.next);
    }
    engine::Time::SetTimeScale(1);
}

TEST_F(PopupTest, EscapeTwiceInADuelPausesThenResumes) {
    StartGame();
    OpenScreensScene();
    Back().ChangeCurrentPopup(CurrentPopup::Ingame);
    PressBack();
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_EQ(Back().currentPopup, CurrentPopup::IngamePause);
    PressBack();  // the key is read while the game is frozen
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(Back().currentPopup, CurrentPopup::Ingame);
    EXPECT_EQ(calls_,
              (std::vector<std::string>{"UIGamePlayManager.ButtonPause", "UIGamePlayManager.ButtonResum"}));
}

TEST_F(PopupTest, AHeldKeyActsOnceAndTheStoryMapsBackLeadsToADeadKey) {
    StartGame();
    OpenScreensScene();
    Back().ChangeCurrentPopup(CurrentPopup::Ingame);
    engine::InputState::Current().QueueKeyDown("Escape");
    Step(10);  // held for ten frames: one press
    engine::InputState::Current().QueueKeyUp("Escape");
    Step(1);
    EXPECT_EQ(calls_.size(), 1u);
    EXPECT_EQ(Back().currentPopup, CurrentPopup::IngamePause);

    calls_.clear();
    Back().ChangeCurrentPopup(CurrentPopup::MenuStoryMode);
    PressBack();
    EXPECT_EQ(Back().currentPopup, CurrentPopup::Menu);
    PressBack();
    EXPECT_EQ(Back().currentPopup, CurrentPopup::Menu);
    EXPECT_TRUE(calls_.empty());
    engine::Time::SetTimeScale(1);
}

TEST_F(PopupTest, TheEndScreenIgnoresTheKeyOnceOneOfItsButtonsWasUsed) {
    StartGame();
    OpenScreensScene();
    Back().ChangeCurrentPopup(CurrentPopup::IngameWinLose);
    Back().isClickButtonEndGame = true;  // a replay or home button was pressed
    PressBack();
    PressBack();
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(Back().currentPopup, CurrentPopup::IngameWinLose);
}

TEST_F(PopupTest, AnAbsentScreenLeavesTheKeyWithoutEffectAndIsNotCreated) {
    StartGame();
    Open("Bare", [](engine::Scene& s) { s.CreateObject("BackkeyManager")->AddComponent<BackkeyManager>(); });
    using P = CurrentPopup;
    const P states[] = {P::MenuSetting,     P::MenuShop,       P::MenuSurvivalMode, P::MenuStartReward,
                        P::Menu2PlayerMode, P::MenuPopup7Day,  P::Ingame,           P::IngamePause,
                        P::IngameWinLose,   P::SurvivalRevival};
    for (P state : states) {
        SCOPED_TRACE(static_cast<int>(state));
        test::LogCapture log;
        Back().ChangeCurrentPopup(state);
        PressBack();
        EXPECT_EQ(Back().currentPopup, state);  // nothing was closed, so the state still says what is open
        EXPECT_TRUE(log.Contains("back key: no "));
    }
    EXPECT_EQ(engine::FindObject("UIGamePlayManager (Singleton)", true), nullptr);
    EXPECT_EQ(UIGamePlayManager::LiveInstance(), nullptr);

    // A state number outside the enumeration names no screen.
    test::LogCapture log;
    Back().ChangeCurrentPopup(static_cast<CurrentPopup>(8));
    PressBack();
    EXPECT_EQ(static_cast<int>(Back().currentPopup), 8);
    EXPECT_TRUE(log.Contains("unknown screen state 8", engine::LogLevel::Warning));
}

TEST_F(PopupTest, AScreenThatWasDestroyedIsAbsentAgain) {
    StartGame();
    OpenScreensScene();
    engine::Destroy(engine::FindObject("UIMenuManager"));
    Step(1);
    Back().ChangeCurrentPopup(CurrentPopup::MenuShop);
    PressBack();
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(Back().currentPopup, CurrentPopup::MenuShop);
    EXPECT_FALSE(BackkeyManager::HasOperation("UIMenuManager", "ButtonCloseShop"));
    EXPECT_TRUE(BackkeyManager::HasOperation("UICharacterManager", "ButtonClose2Player"));
}

TEST_F(PopupTest, TheKeyBelongsToAnAdvertWhileOneCoversTheScreen) {
    StartGame();
    OpenScreensScene();
    auto& ads = engine::platform::Adverts::Local();
    ASSERT_TRUE(ads.Init("test-key"));
    ads.Load(engine::platform::AdFormat::RewardedVideo);
    ASSERT_TRUE(ads.ShowRewardedVideo("ra_revival_survival_mode"));
    Back().ChangeCurrentPopup(CurrentPopup::Ingame);
    PressBack();
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(Back().currentPopup, CurrentPopup::Ingame);
    ASSERT_TRUE(engine::ui::PressButton("AdvertClose"));
    PressBack();
    EXPECT_EQ(calls_.size(), 1u);
    engine::Time::SetTimeScale(1);
}

TEST_F(PopupTest, EverySceneStartsAtMenuEvenWithAManagerThatOutlivesLoads) {
    StartGame();
    auto duel = [](engine::Scene& s) { s.CreateObject("BackkeyManager")->AddComponent<BackkeyManager>(); };
    Open("Menu", duel);
    Back().ChangeCurrentPopup(
        CurrentPopup::MenuSurvivalMode);  // the survival panel opened, then a duel starts
    Back().isClickButtonEndGame = true;
    Open("Duel", duel);
    EXPECT_EQ(Back().currentPopup, CurrentPopup::Menu);
    EXPECT_FALSE(Back().isClickButtonEndGame);

    // A scene without a manager gets one from Singleton, which lives on through loads: it too starts
    // every scene afresh, so the menu's survival panel state cannot reach the next duel.
    Open("NoManager", [](engine::Scene& s) { s.CreateObject("Nothing"); });
    BackkeyManager& made = Back();
    Step(1);  // its first frame
    made.ChangeCurrentPopup(CurrentPopup::MenuSurvivalMode);
    Open("NoManagerEither", [](engine::Scene& s) { s.CreateObject("Nothing"); });
    EXPECT_EQ(&Back(), &made);
    EXPECT_EQ(made.currentPopup, CurrentPopup::Menu);
}

TEST_F(PopupTest, OnlyOneOfTwoManagersActs) {
    StartGame();
    Open("TwoManagers", [this](engine::Scene& s) {
        s.CreateObject("BackkeyManager")->AddComponent<BackkeyManager>();
        s.CreateObject("BackkeyManager2")->AddComponent<BackkeyManager>();
        auto* c = s.CreateObject("UIGamePlayManager")->AddComponent<ScreenStandIn>();
        c->screen = "UIGamePlayManager";
        c->operations = {"ButtonPause"};
        c->calls = &calls_;
    });
    for (BackkeyManager* m : engine::FindObjectsOfType<BackkeyManager>())
        m->ChangeCurrentPopup(CurrentPopup::Ingame);
    PressBack();
    EXPECT_EQ(calls_.size(), 1u);
}

// The real in-game interface and the real round flow: a story revival offer, declined.
class RevivalBackKeyTest : public PopupTest {
protected:
    UIGamePlayManager& OpenOffer() {
        StartGame();
        Open("RevivalDuel", [](engine::Scene& s) {
            s.CreateObject("BackkeyManager")->AddComponent<BackkeyManager>();
            s.CreateObject("UIGamePlayManager")->AddComponent<UIGamePlayManager>();
        });
        Manager& m = Manager::Instance();
        m.gameMode = GameMode::Story;
        m.ResetStory();
        // 1-1 after two rounds; the third is lost and the story offers its revival.
        m.curBo = 2;
        m.playerBo = 1;
        m.enemyBo = 1;
        m.gameState = GameState::EndGame;
        UIGamePlayManager& ui = UIGamePlayManager::Instance();
        ui.StartCoroutine(ui.ShowCountDownSurvival(-1));
        Back().ChangeCurrentPopup(CurrentPopup::SurvivalRevival);  // as the offer does when it opens
        EXPECT_TRUE(ui.revivalOfferOpen);
        return ui;
    }
};

TEST_F(RevivalBackKeyTest, NoThanksThenTheBackKeyCountsTheLostRoundOnce) {
    UIGamePlayManager& ui = OpenOffer();
    ui.ButtonNoThank();  // the on-screen button: the back-key state stays until the end screen
    PressBack();
    PressBack();
    Manager& m = Manager::Instance();
    EXPECT_EQ(m.enemyBo, 2);
    EXPECT_EQ(m.curBo, 3);
    EXPECT_EQ(Back().currentPopup, CurrentPopup::SurvivalRevival);
}

TEST_F(RevivalBackKeyTest, TheBackKeyDeclinesAnOpenOfferOnce) {
    UIGamePlayManager& ui = OpenOffer();
    PressBack();
    Manager& m = Manager::Instance();
    EXPECT_FALSE(ui.revivalOfferOpen);
    EXPECT_EQ(m.enemyBo, 2);
    EXPECT_EQ(m.curBo, 3);
    EXPECT_EQ(Back().currentPopup, CurrentPopup::IngameWinLose);
    PressBack();  // the end screen's home is not there yet: nothing more happens
    EXPECT_EQ(m.enemyBo, 2);
    EXPECT_EQ(m.curBo, 3);
}

}  // namespace
