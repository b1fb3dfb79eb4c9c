// The local adverts: a video shown as a card over the game pays once when watched, nothing when closed or
// failed, and its callbacks reach living listeners only, in the frame loop.

#include "engine/platform/adverts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/ui/ui.h"
#include "tests/engine/render_test_support.h"
#include "tests/support/temp_dir.h"

using namespace engine;
using engine::platform::AdEvent;
using engine::platform::AdFormat;
using engine::platform::Adverts;
using engine::platform::LocalAdverts;

namespace {

// A game screen under the advert: a canvas with one full-screen button that counts its taps.
void GameScreen(Scene& s) {
    GameObject* canvas = ui::MakeCanvas(s, "Canvas");
    ui::MakeButton(canvas, "Play", ui::Place::Fill(), "Play");
    s.CreateObject("Listener");
}

// What one listener heard, as "kind:placement" in order.
struct Heard {
    std::vector<std::string> events;
    int Count(const std::string& kind) const {
        int n = 0;
        for (const auto& e : events) n += e.rfind(kind + ":", 0) == 0;
        return n;
    }
};

platform::AdListener Recorder(Heard& heard) {
    auto note = [&heard](const char* kind) {
        return [&heard, kind](const AdEvent& e) {
            heard.events.push_back(std::string(kind) + ":" + e.placement);
        };
    };
    platform::AdListener l;
    l.loaded = note("loaded");
    l.opened = note("opened");
    l.rewarded = note("rewarded");
    l.closed = note("closed");
    l.failed = note("failed");
    l.clicked = note("clicked");
    return l;
}

class AdvertsTest : public ::testing::Test {
protected:
    AdvertsTest() : rig_(GameScreen) {}
    void SetUp() override {
        Adverts::Install(nullptr);
        Time::SetTimeScale(1);
        ASSERT_TRUE(Ads().Init("test-key"));
    }
    void TearDown() override { Adverts::Install(nullptr); }

    static LocalAdverts& Ads() { return Adverts::Local(); }
    // A video loaded and shown for `placement`, with its load and open delivered.
    void ShowVideo(const std::string& placement) {
        Ads().Load(AdFormat::RewardedVideo);
        ASSERT_TRUE(Ads().IsReady(AdFormat::RewardedVideo));
        ASSERT_TRUE(Ads().ShowRewardedVideo(placement));
        rig_.Frames(1);
    }

    test::TempDir dir_;
    test::SceneRig rig_;
    Heard heard_;
};

TEST_F(AdvertsTest, AWatchedVideoPaysOnceThenClosesAndTheCardGoes) {
    Ads().AddListener(*rig_.Find("Listener"), Recorder(heard_));
    ShowVideo("ra_x2_coin");
    EXPECT_TRUE(Ads().IsShowing());
    GameObject* card = FindObject("Advert");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->transform().Find("AdvertCard/AdvertTitle")->gameObject().GetComponent<ui::Text>()->text,
              "Advert");
    EXPECT_EQ(
        card->transform().Find("AdvertCard/AdvertPlacement")->gameObject().GetComponent<ui::Text>()->text,
        "ra_x2_coin");

    EXPECT_TRUE(Ads().CompleteShowing());
    EXPECT_FALSE(Ads().IsShowing());
    EXPECT_FALSE(Ads().CompleteShowing());   // nothing left to complete
    EXPECT_EQ(heard_.Count("rewarded"), 0);  // delivered by the frame loop, not inside the call
    rig_.Frames(3);
    EXPECT_EQ(heard_.events, (std::vector<std::string>{"loaded:", "opened:ra_x2_coin", "rewarded:ra_x2_coin",
                                                       "closed:ra_x2_coin", "loaded:"}));
    EXPECT_EQ(FindObject("Advert", true), nullptr);
    rig_.Frames(400);
    EXPECT_EQ(heard_.Count("rewarded"), 1);
}

TEST_F(AdvertsTest, TheCardCountsDownInUnscaledTimeAndPaysWhenWatched) {
    Ads().watchSeconds = 5;
    Ads().AddListener(*rig_.Find("Listener"), Recorder(heard_));
    ShowVideo("ra_revival_story_mode");
    Time::SetTimeScale(0);  // the game behind the advert is frozen; the advert is not
    auto countdown = [] { return FindObject("AdvertCountdown")->GetComponent<ui::Text>()->text; };
    EXPECT_EQ(countdown(), "Watch 5");
    rig_.Frames(60);  // 1.2 s
    EXPECT_EQ(countdown(), "Watch 4");
    rig_.Frames(188);  // 4.98 s since it opened
    EXPECT_TRUE(Ads().IsShowing());
    EXPECT_EQ(heard_.Count("rewarded"), 0);
    rig_.Frames(2);  // past 5 s
    EXPECT_FALSE(Ads().IsShowing());
    EXPECT_EQ(heard_.Count("rewarded"), 1);
    EXPECT_EQ(heard_.Count("closed"), 1);
}

TEST_F(AdvertsTest, CloseButtonOnTopClosesWithoutRewardAndTheGameBelowGetsNoTap) {
    int played = 0;
    ui::FindButton("Play")->onClick.AddListener([&] { ++played; });
    Ads().AddListener(*rig_.Find("Listener"), Recorder(heard_));
    ShowVideo("ra_heal");
    rig_.Tap({640, 200});  // on the card: the game's button under it is covered
    rig_.Frames(1);
    EXPECT_EQ(played, 0);
    EXPECT_EQ(heard_.Count("clicked"), 1);
    EXPECT_TRUE(Ads().IsShowing());
    // "AdvertClose" sits in the top-right corner, 90 and 60 canvas units in.
    rig_.Tap({1280 - 90, 720 - 60});
    rig_.Frames(1);
    EXPECT_FALSE(Ads().IsShowing());
    EXPECT_EQ(heard_.Count("closed"), 1);
    EXPECT_EQ(heard_.Count("rewarded"), 0);
    rig_.Frames(400);  // its countdown would have run out by now
    EXPECT_EQ(heard_.Count("rewarded"), 0);
    rig_.Tap({640, 200});
    EXPECT_EQ(played, 1);  // the card is gone and no longer covers the game
}

TEST_F(AdvertsTest, EveryWayAVideoEndsEarlyPaysNothing) {
    struct Case {
        const char* name;
        bool (*end)(LocalAdverts&);
        int closed;
        int failed;
    };
    const Case cases[] = {
        {"closed by call", [](LocalAdverts& a) { return a.CloseShowing(); }, 1, 0},
        {"close button", [](LocalAdverts&) { return ui::PressButton("AdvertClose"); }, 1, 0},
        {"playback failed", [](LocalAdverts& a) { return a.FailShowing(); }, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Heard heard;
        const int id = Ads().AddListener(*rig_.Find("Listener"), Recorder(heard));
        ShowVideo("ra_case");
        ASSERT_TRUE(c.end(Ads()));
        rig_.Frames(2);
        EXPECT_FALSE(Ads().IsShowing());
        EXPECT_EQ(heard.Count("rewarded"), 0);
        EXPECT_EQ(heard.Count("closed"), c.closed);
        EXPECT_EQ(heard.Count("failed"), c.failed);
        EXPECT_EQ(FindObject("Advert", true), nullptr);
        Ads().RemoveListener(id);
    }
}

TEST_F(AdvertsTest, ACallbackForADestroyedListenerIsDropped) {
    GameObject* keeper = rig_.scene().CreateObject("Keeper");
    DontDestroyOnLoad(keeper);
    Heard gone, kept;
    Ads().AddListener(*rig_.Find("Listener"), Recorder(gone));
    Ads().AddListener(*keeper, Recorder(kept));
    ShowVideo("ra_revival_survival_mode");
    // The screen that asked for the video is destroyed before its reward is delivered.
    Destroy(rig_.Find("Listener"));
    ASSERT_TRUE(Ads().CompleteShowing());
    rig_.Frames(2);
    EXPECT_EQ(gone.Count("rewarded"), 0);
    EXPECT_EQ(kept.Count("rewarded"), 1);
    EXPECT_EQ(Ads().listenerCount(), 1);

    // A listener whose scene was replaced while the video played hears nothing either; the card, kept in
    // the persistent scene, outlives the load.
    Heard screen;
    rig_.scene().CreateObject("Screen");
    Ads().AddListener(*FindObject("Screen"), Recorder(screen));
    ShowVideo("ra_slot");
    LoadScene("Test");
    rig_.Frames(1);
    EXPECT_TRUE(Ads().IsShowing());
    ASSERT_NE(FindObject("Advert"), nullptr);
    ASSERT_TRUE(ui::PressButton("AdvertClose"));
    ShowVideo("ra_slot");
    ASSERT_TRUE(Ads().CompleteShowing());
    rig_.Frames(2);
    EXPECT_EQ(screen.Count("rewarded"), 0);
    EXPECT_EQ(screen.Count("closed"), 0);
    EXPECT_EQ(kept.Count("rewarded"), 2);
}

TEST_F(AdvertsTest, AListenerAddedOrRemovedByACallbackIsSafe) {
    Heard late;
    int rewards = 0;
    int selfId = 0;
    platform::AdListener once;
    once.rewarded = [&](const AdEvent&) {
        ++rewards;
        Ads().RemoveListener(selfId);                               // removes itself
        Ads().AddListener(*rig_.Find("Listener"), Recorder(late));  // hears from the next event on
    };
    selfId = Ads().AddListener(*rig_.Find("Listener"), once);
    ShowVideo("ra_a");
    Ads().CompleteShowing();
    rig_.Frames(2);
    ShowVideo("ra_b");
    Ads().CompleteShowing();
    rig_.Frames(2);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(late.Count("rewarded"), 1);
    EXPECT_EQ(late.Count("closed"), 2);  // the first video's close came after the reward
}

TEST_F(AdvertsTest, AShowThatCannotHappenFailsWithAReasonAndShowsNothing) {
    Ads().AddListener(*rig_.Find("Listener"), Recorder(heard_));
    EXPECT_FALSE(Ads().ShowRewardedVideo("ra_nothing_loaded"));
    Ads().SetFill(AdFormat::Interstitial, false);
    Ads().Load(AdFormat::Interstitial);
    EXPECT_FALSE(Ads().IsReady(AdFormat::Interstitial));
    ShowVideo("ra_first");
    Ads().Load(AdFormat::RewardedVideo);
    EXPECT_FALSE(Ads().ShowRewardedVideo("ra_second"));  // one advert at a time
    rig_.Frames(1);
    EXPECT_EQ(heard_.Count("failed"), 3);
    EXPECT_EQ(heard_.Count("opened"), 1);
    EXPECT_EQ(Ads().shownCount(), 1);
    EXPECT_EQ(Ads().showingPlacement(), "ra_first");

    Adverts::Install(nullptr);
    LocalAdverts& fresh = Adverts::Local();
    EXPECT_FALSE(fresh.Init(""));  // no key, no adverts
    EXPECT_FALSE(fresh.IsInitialised());
    fresh.Load(AdFormat::RewardedVideo);
    EXPECT_FALSE(fresh.IsReady(AdFormat::RewardedVideo));
    EXPECT_FALSE(fresh.ShowRewardedVideo("ra_x"));
    EXPECT_EQ(FindObject("Advert", true), nullptr);  // the replaced service took its card with it
}

TEST_F(AdvertsTest, AnInterstitialWatchedToItsEndClosesWithoutReward) {
    Ads().AddListener(*rig_.Find("Listener"), Recorder(heard_));
    Ads().Load(AdFormat::Interstitial);
    ASSERT_TRUE(Ads().ShowInterstitial("fa_end_round"));
    rig_.Frames(static_cast<int>(Ads().watchSeconds / 0.02f) + 2);
    EXPECT_FALSE(Ads().IsShowing());
    EXPECT_EQ(heard_.Count("closed"), 1);
    EXPECT_EQ(heard_.Count("rewarded"), 0);
    EXPECT_TRUE(Ads().IsReady(AdFormat::Interstitial));  // the next one loaded by itself
}

TEST(AdvertsRun, AnAdvertShowingWhenTheRunEndsClosesUnpaidAndTheNextRunShowsAgain) {
    test::TempDir dir;
    Adverts::Install(nullptr);
    LocalAdverts& ads = Adverts::Local();
    ASSERT_TRUE(ads.Init("test-key"));
    Heard heard;
    {
        test::SceneRig rig(GameScreen);
        ads.AddListener(*rig.Find("Listener"), Recorder(heard));
        ads.Load(AdFormat::RewardedVideo);
        ASSERT_TRUE(ads.ShowRewardedVideo("ra_quit"));
        rig.Frames(1);
        LoadScene("Test");  // the persistent card stays through a load
        rig.Frames(1);
        EXPECT_TRUE(ads.IsShowing());
    }
    EXPECT_FALSE(ads.IsShowing());
    test::SceneRig next(GameScreen);
    next.Frames(2);  // the old run's close reaches nobody: its listener died with it
    EXPECT_EQ(heard.Count("closed"), 0);
    EXPECT_EQ(heard.Count("rewarded"), 0);
    ASSERT_TRUE(ads.IsReady(AdFormat::RewardedVideo));
    ASSERT_TRUE(ads.ShowRewardedVideo("ra_again"));
    ASSERT_TRUE(ads.CompleteShowing());
    next.Frames(1);
    EXPECT_EQ(FindObject("Advert", true), nullptr);
    Adverts::Install(nullptr);
}

TEST(AdvertSettings, TheKeyComesFromTheSettingsFileOrTheEnvironment) {
    test::TempDir assets;
    const char* oldAssets = std::getenv("VORLANE_ASSETS_DIR");
    const std::string keepAssets = oldAssets ? oldAssets : "";
    const char* oldKey = std::getenv(platform::kAdvertAppKeyVariable);
    const std::string keepKey = oldKey ? oldKey : "";
    ::setenv("VORLANE_ASSETS_DIR", assets.path().c_str(), 1);
    ::unsetenv(platform::kAdvertAppKeyVariable);
    auto write = [&](const std::string& text) { std::ofstream(assets / "adverts.json") << text; };

    write(R"({"appKey": "from-file", "watchSeconds": 3})");
    platform::AdvertSettings s = platform::LoadAdvertSettings();
    EXPECT_EQ(s.appKey, "from-file");
    EXPECT_FLOAT_EQ(s.watchSeconds, 3);

    ::setenv(platform::kAdvertAppKeyVariable, "from-env", 1);
    EXPECT_EQ(platform::LoadAdvertSettings().appKey, "from-env");
    ::unsetenv(platform::kAdvertAppKeyVariable);

    // Damaged values keep the defaults: no key (adverts stay off) and a five-second card.
    for (const char* bad :
         {R"({"appKey": 12, "watchSeconds": -1})", R"({"watchSeconds": 1e9})", "not json", "[]"}) {
        SCOPED_TRACE(bad);
        write(bad);
        s = platform::LoadAdvertSettings();
        EXPECT_EQ(s.appKey, "");
        EXPECT_FLOAT_EQ(s.watchSeconds, 5);
    }
    Adverts::Install(nullptr);
    EXPECT_FALSE(Adverts::Get().InitFromSettings());

    write(R"({"appKey": "from-file", "watchSeconds": 2})");
    Adverts::Install(nullptr);
    EXPECT_TRUE(Adverts::Get().InitFromSettings());
    EXPECT_EQ(Adverts::Local().appKey(), "from-file");
    EXPECT_FLOAT_EQ(Adverts::Local().watchSeconds, 2);
    Adverts::Install(nullptr);

    if (oldAssets)
        ::setenv("VORLANE_ASSETS_DIR", keepAssets.c_str(), 1);
    else
        ::unsetenv("VORLANE_ASSETS_DIR");
    if (oldKey) ::setenv(platform::kAdvertAppKeyVariable, keepKey.c_str(), 1);
}

TEST(AdvertSettings, TheShippedSettingsFileHasAKey) {
    platform::AdvertSettings s = platform::LoadAdvertSettings();
    EXPECT_FALSE(s.appKey.empty());
    EXPECT_GT(s.watchSeconds, 0);
}

}  // namespace
