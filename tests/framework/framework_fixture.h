#pragma once
// A player's session in miniature: an engine with the game's content, a preference store in a fresh
// temporary data folder, the local analytics log, and helpers to load the first scene, step frames and
// read the saved record back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/builders.h"
#include "content/registry.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/reachability.h"
#include "engine/platform/analytics.h"
#include "engine/store/json.h"
#include "engine/store/prefs.h"
#include "framework/game_parameter.h"
#include "framework/manager.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace test {

inline std::string ReadFileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::SetQuiet(true);
        ASSERT_TRUE(engine::Prefs::Get().Open(dir_.path()));
        engine::Analytics::Install(nullptr);
        engine::net::SetReachableOverride(std::nullopt);
        // What a fresh process starts with.
        GameParameter::controllVersion = ControllVersion::TwoHand;
        GameParameter::epControll2Player = false;
    }

    void TearDown() override {
        engine_.reset();
        engine::Prefs::Get().Close();
        engine::net::SetReachableOverride(std::nullopt);
    }

    engine::Engine& Engine() {
        if (!engine_) {
            engine_ = std::make_unique<engine::Engine>();
            RegisterContent(*engine_);
            // The duel scene, until its own task registers it: a camera and nothing else.
            if (!engine_->HasScene(Manager::kGamePlayScene))
                engine_->RegisterScene(Manager::kGamePlayScene,
                                       [](engine::Scene& s) { s.CreateObject("Main Camera"); });
        }
        return *engine_;
    }

    // The real first scene, stepped through its first frame (the manager's start-up).
    Manager& StartGame() {
        Engine().LoadScene("Splash");
        Engine().RunFrame();
        return Manager::Instance();
    }

    // The first scene's manager with other settings, as an editor would set them on its object.
    Manager& StartGameWith(const Manager::Setting& setting) {
        Engine().RegisterScene("SplashWithSetting",
                               [setting](engine::Scene& s) { content::BuildManagerObject(s, setting); });
        Engine().LoadScene("SplashWithSetting");
        Engine().RunFrame();
        return Manager::Instance();
    }

    // Ends the run as a closing player would, then drops the engine (a new one is a new run).
    void QuitGame() {
        if (!engine_) return;
        engine_->Quit();
        engine_.reset();
    }

    void Step(int frames) { Engine().RunFrames(frames); }

    static engine::Prefs& Prefs() { return engine::Prefs::Get(); }
    static std::string SavedText() { return engine::Prefs::Get().GetString("vorlane"); }
    static engine::OrderedJson SavedJson() { return engine::OrderedJson::parse(SavedText()); }
    static engine::LocalAnalytics& Analytics() { return *engine::LocalAnalytics::Installed(); }

    // Settings with `characters` ids "c0".."c<n-1>" (the default "c0"), `weapons` weapons of which
    // `unlocked` start unlocked, and `wings`/`pets` entries.
    static Manager::Setting SmallSetting(int characters, int weapons = 40, int unlocked = 3, int wings = 6,
                                         int pets = 6) {
        Manager::Setting s;
        s.idCharacterDefault = "c0";
        s.coinDefault = 500;
        s.gemDefault = 10;
        s.totalWeapon = weapons;
        s.totalFirstUnlockWeapon = unlocked;
        s.totalEnemyStory = 10;
        s.totalWorldMapStory = 3;
        for (int i = 0; i < characters; ++i) s.listIdCharacter.push_back("c" + std::to_string(i));
        for (int i = 0; i < weapons; ++i) s.listIdWeapon.push_back("w" + std::to_string(i));
        for (int i = 0; i < wings; ++i) s.listIdWing.push_back("wing_" + std::to_string(i));
        for (int i = 0; i < pets; ++i) {
            s.listIdPet.push_back("pet_" + std::to_string(i));
            s.listIdAnimationPet.push_back("anim_" + std::to_string(i));
        }
        return s;
    }

    TempDir dir_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace test
