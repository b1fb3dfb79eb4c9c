// The frame cost of a late survival wave: "GamePlay" loaded for a survival run as the menu's button does,
// the wave manager moved on to round 30 (the round table's last row, repeated), and the first frames of
// that wave timed while its enemies go for player one, several times over. Player one stands still and is
// kept alive, so the wave never ends during the measurement. Prints the median time per frame of blocks of
// frames, what the wave
// holds (enemies, bodies, joints, contacts) and a digest of every body's pose and of the bars after the
// run, which must not change when only the speed of the code does (a run is deterministic for its seed).
//
// Not a test: nothing here fails on timing. Optional argument: the number of runs of the wave (default 5).

#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "content/registry.h"
#include "duel/barre.h"
#include "duel/map_survival_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/physics_world.h"
#include "engine/store/prefs.h"
#include "engine/ui/widgets.h"
#include "framework/manager.h"
#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRound = 30;
constexpr int kWarmUpFrames = 100;  // the enemies' charge (at most 75 steps) is over, the wave is in reach
constexpr int kFramesPerBlock = 50;
constexpr int kBlocksPerRepeat = 2;  // later the wave thins out as its enemies fall

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// FNV-1a over the bits of the values fed to it.
struct Digest {
    uint64_t h = 1469598103934665603ull;
    void Add(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            h ^= (bits >> (8 * i)) & 0xffu;
            h *= 1099511628211ull;
        }
    }
};

// Frames with player one's bar kept up, as a player who never loses would.
[[gnu::noinline]] void Frames(engine::Engine& eng, MapSurvivalManager& waves, int frames) {
    for (int f = 0; f < frames; ++f) {
        if (barre* bar = waves.hpPlayer.Get()) bar->Hp = 1;
        eng.RunFrame();
    }
}
// The frames timed, in a function of their own so that a profiler can be told to count only them
// (callgrind --toggle-collect=*TimedFrames*).
[[gnu::noipa]] void TimedFrames(engine::Engine& eng, MapSurvivalManager& waves, int frames) {
    Frames(eng, waves, frames);
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    engine::log::SetQuiet(true);
    engine::Random::Seed(7);
    test::TempDir dir("vorlane-bench");
    int exitCode = 0;
    {
        engine::Engine eng;
        RegisterContent(eng);
        engine::Prefs::Get().Open(dir.path());
        eng.LoadScene("Splash");
        eng.RunFrame();
        for (int f = 0; f < 5000 && eng.ActiveScene().name() != "Menu1"; ++f) eng.RunFrame();
        // The menu with the tutorial done, then its survival button, as a player starts a run.
        if (!Manager::database) {
            std::fprintf(stderr, "no saved record after start-up\n");
            return 1;
        }
        Manager::database->isFirstTut = true;
        Manager::Instance().SaveData();
        eng.LoadScene("Menu1");
        eng.RunFrames(2);
        if (!engine::ui::PressButton("ButtonSurvival")) {
            std::fprintf(stderr, "the menu has no survival button\n");
            return 1;
        }
        for (int f = 0; f < 400 && eng.ActiveScene().name() != "GamePlay"; ++f) eng.RunFrame();
        eng.RunFrames(2);  // the waves start on the scene's first frame
        MapSurvivalManager* waves = engine::FindObjectOfType<MapSurvivalManager>(true);
        engine::PhysicsWorld* pw = eng.ActiveScene().FindSystem<engine::PhysicsWorld>();
        if (!waves || !pw) {
            std::fprintf(stderr, "the survival scene has no wave manager or no physics world\n");
            return 1;
        }
        // Each repetition starts the wave afresh: the enemies still standing leave, and the manager goes on
        // from the round before the one measured, taking its enemies from the pools as a run would.
        std::vector<double> perFrame;
        size_t enemies = 0;
        for (int r = 0; r < repeats; ++r) {
            for (const auto& ai : waves->listAiCurrentRound)
                if (ai) ai->SetActive(false);
            waves->currentRound = kRound - 1;
            waves->NextRound();
            enemies = waves->listAiCurrentRound.size();
            Frames(eng, *waves, kWarmUpFrames);
            for (int b = 0; b < kBlocksPerRepeat; ++b) {
                const auto t0 = Clock::now();
                TimedFrames(eng, *waves, kFramesPerBlock);
                perFrame.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count() /
                                   kFramesPerBlock);
            }
        }

        b2World& w = pw->b2();
        int awake = 0;
        Digest d;
        for (b2Body* body = w.GetBodyList(); body; body = body->GetNext()) {
            awake += body->IsAwake() ? 1 : 0;
            d.Add(body->GetPosition().x);
            d.Add(body->GetPosition().y);
            d.Add(body->GetAngle());
        }
        for (barre* bar : engine::FindObjectsOfType<barre>()) d.Add(bar->Hp);
        std::printf(
            "survival round %d: %zu enemies at the start, %zu left after %d frames (last of %d runs)\n",
            waves->currentRound, enemies, waves->listAiCurrentRound.size(),
            kWarmUpFrames + kBlocksPerRepeat * kFramesPerBlock, repeats);
        std::printf("world: %d bodies (%d awake), %d joints, %d contacts\n", w.GetBodyCount(), awake,
                    w.GetJointCount(), w.GetContactCount());
        std::printf("frame (Engine::RunFrame, median of %zu blocks of %d): %.3f ms\n", perFrame.size(),
                    kFramesPerBlock, Median(perFrame));
        std::printf("state digest: %016llx\n", static_cast<unsigned long long>(d.h));
        if (waves->currentRound != kRound) exitCode = 1;
        eng.Quit();
    }
    engine::Prefs::Get().Close();
    return exitCode;
}
