// Start-up cost: from nothing to the first scene's first frame (engine creation, content registration,
// opening the preference store, loading "Splash" and running its first frame, in which the manager reads
// or builds the saved record), the start-up on to the menu "Menu1" (headless frames as fast as they run),
// a load of the duel scene "GamePlay" with its first frame, the same load for a survival run (its map
// sections, ten enemy templates and the first wave), and one save of a full record. Prints medians over
// repeated runs.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "content/registry.h"
#include "duel/game_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "framework/manager.h"
#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    engine::log::SetQuiet(true);
    constexpr int kRuns = 21;
    constexpr int kSaves = 200;
    test::TempDir dir("vorlane-bench");
    std::vector<double> firstRun, laterRun, toMenu, duelLoad, survivalLoad, saves;
    for (int run = 0; run < kRuns; ++run) {
        const bool fresh = run == 0;
        const auto start = Clock::now();
        {
            engine::Engine engine;
            RegisterContent(engine);
            engine::Prefs::Get().Open(dir.path());
            engine.LoadScene("Splash");
            engine.RunFrame();
            (fresh ? firstRun : laterRun).push_back(Millis(Clock::now() - start));
            for (int f = 0; f < 5000 && engine.ActiveScene().name() != "Menu1"; ++f) engine.RunFrame();
            if (!fresh && engine.ActiveScene().name() == "Menu1")
                toMenu.push_back(Millis(Clock::now() - start));
            const auto load = Clock::now();
            engine.LoadScene("GamePlay");
            engine.RunFrame();
            if (!fresh) duelLoad.push_back(Millis(Clock::now() - load));
            if (GameManager* carrier = GameManager::instance.Get()) {
                carrier->Survival = true;
                Manager::Instance().gameMode = GameMode::Survival;
                const auto survival = Clock::now();
                engine.LoadScene("GamePlay");
                engine.RunFrame();
                engine.RunFrame();  // the waves start on the scene's first frame
                if (!fresh) survivalLoad.push_back(Millis(Clock::now() - survival));
                carrier->Survival = false;
                Manager::Instance().gameMode = GameMode::Story;
            }
            if (run == kRuns - 1) {
                Manager& m = Manager::Instance();
                for (int i = 0; i < kSaves; ++i) {
                    Manager::database->_coin = i;
                    const auto s = Clock::now();
                    m.SaveData();
                    saves.push_back(Millis(Clock::now() - s));
                }
            }
        }
        engine::Prefs::Get().Close();
    }
    const std::string record = [&] {
        engine::Prefs::Get().Open(dir.path());
        std::string text = engine::Prefs::Get().GetString("vorlane");
        engine::Prefs::Get().Close();
        return text;
    }();
    std::printf("start-up to the first frame, first run (new record): %.3f ms\n", firstRun[0]);
    std::printf("start-up to the first frame, saved record (median of %d): %.3f ms\n", kRuns - 1,
                Median(laterRun));
    if (!toMenu.empty())
        std::printf("start-up to the menu \"Menu1\", saved record (median of %zu): %.3f ms\n", toMenu.size(),
                    Median(toMenu));
    std::printf("load of \"GamePlay\" and its first frame (median of %zu): %.3f ms\n", duelLoad.size(),
                Median(duelLoad));
    if (!survivalLoad.empty())
        std::printf("load of \"GamePlay\" for a survival run and its first wave (median of %zu): %.3f ms\n",
                    survivalLoad.size(), Median(survivalLoad));
    std::printf("SaveData of a full record (%zu bytes, median of %d): %.3f ms\n", record.size(), kSaves,
                Median(saves));
    return 0;
}
