#pragma once
// A player's session on the menu screens: the real first scene and menu, the local advert card, the network
// as the test wants it, and helpers to press buttons by object name, watch a video to the end and read the
// saved records back.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "duel/game_manager.h"
#include "engine/core/engine.h"
#include "engine/net/reachability.h"
#include "engine/platform/adverts.h"
#include "engine/ui/toast.h"
#include "engine/ui/ui.h"
#include "engine/ui/widgets.h"
#include "framework/manager.h"
#include "tests/framework/framework_fixture.h"

namespace test {

class ScreensTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        engine::platform::Adverts::Install(nullptr);
        engine::net::SetReachableOverride(true);
        engine::ui::ClearToasts();
    }
    void TearDown() override {
        FrameworkTest::TearDown();
        engine::platform::Adverts::Install(nullptr);
    }

    // Starts the game and steps into the menu's first frame.
    Manager& StartMenu() {
        Manager& m = StartGame();
        StepUntilScene("Menu1");
        Step(2);
        return m;
    }

    // The menu with the tutorial already done, so no gift panel is in the way.
    Manager& StartMenuAfterTutorial() {
        Manager& m = StartGame();
        Manager::database->isFirstTut = true;
        m.SaveData();
        Engine().LoadScene("Menu1");  // afresh: the first load already offered the tutorial's gift
        Step(2);
        return m;
    }

    bool StepUntilScene(const std::string& name, int maxFrames = 200) {
        for (int i = 0; i < maxFrames; ++i) {
            if (engine::ActiveScene().name() == name) return true;
            Step(1);
        }
        return engine::ActiveScene().name() == name;
    }

    static bool Press(const std::string& name) { return engine::ui::PressButton(name); }

    // The advert on screen watched to the end, then the reward's 0.3 s and a little more.
    void WatchVideo() {
        ASSERT_TRUE(engine::platform::Adverts::Local().IsShowing());
        ASSERT_TRUE(engine::platform::Adverts::Local().CompleteShowing());
        Step(25);
    }

    static Database& Db() { return *Manager::database; }
    static GameManager& Carrier() { return *GameManager::instance; }

    static Database SavedDatabase() {
        Database out;
        EXPECT_TRUE(engine::ParseRecord(SavedText(), out));
        return out;
    }
    static Manager::DataStory SavedStory() {
        Manager::DataStory out;
        EXPECT_TRUE(engine::ParseRecord(Prefs().GetString(Manager::kKeyDataStory), out));
        return out;
    }
    static Manager::DataTracking SavedTracking() {
        Manager::DataTracking out;
        EXPECT_TRUE(engine::ParseRecord(Prefs().GetString(Manager::kKeyDataTracking), out));
        return out;
    }
    static std::string Toast() { return engine::ui::LastToast(); }
    static engine::GameObject* Find(const std::string& name) { return engine::FindObject(name, true); }
    static bool Active(const std::string& name) {
        engine::GameObject* o = engine::FindObject(name, true);
        return o && o->activeInHierarchy();
    }
};

}  // namespace test
