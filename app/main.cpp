// The program `vorlane`: the windowed game, or the same game with no window (--headless) for tests,
// benchmarks and simulated matches.

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "app/simulate.h"
#include "content/registry.h"
#include "duel/weapon_catalog.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/sdl_backend.h"
#include "engine/store/prefs.h"
#include "framework/manager.h"

namespace {

constexpr int kDefaultFrames = 500;  // 10 s of game at 50 frames a second
// Differs from 1, the code RunSimulate returns for a failed run, so a script can tell a bad
// command line from a simulation that did not complete.
constexpr int kExitUsage = 2;
constexpr int kWeaponIds = duel::kWeaponIdCount;  // duel weapon ids run 1..kWeaponIds

// An empty optional means the option was not given, which keeps --seed 0 apart from no seed at
// all. An option given twice keeps its last value.
struct Options {
    bool help = false;
    bool headless = false;
    int frames = kDefaultFrames;
    // Empty means the default player folder in a game, but a temporary folder in a simulation.
    std::optional<std::filesystem::path> dataDir;
    std::optional<uint64_t> seed;
    std::optional<std::string> language;
    std::optional<int> simulate;  // matches to simulate headless
    int aiLeft = 5;               // computer levels of the simulated fighters
    int aiRight = 5;
    int weaponLeft = 0;  // duel weapon ids of the simulated fighters; 0: drawn per match
    int weaponRight = 0;
    bool saveStress = false;  // hidden: saves the record every frame (the store's kill test)
};

// The defaults and ranges are spelled out as plain text, so a change to kDefaultFrames, kWeaponIds
// or the computer levels must be repeated here by hand.
constexpr const char* kUsage =
    "usage: vorlane [options]\n"
    "  --headless          run without a window\n"
    "  --frames N          headless: frames to run, 0.02 s each (default 500)\n"
    "  --data-dir DIR      the player's data folder (else $VORLANE_DATA_DIR, else the default)\n"
    "  --seed S            seed of the game's random source, for repeatable runs\n"
    "  --language NAME     the player's language as an English name (\"French\"), instead of the locale\n"
    "  --simulate N        play N computer-against-computer matches headless and print the rounds\n"
    "  --ai-left L         with --simulate: the left fighter's computer level, 1 to 9 (default 5)\n"
    "  --ai-right R        with --simulate: the right fighter's computer level, 1 to 9 (default 5)\n"
    "  --weapon-left ID    with --simulate: the left fighter's weapon id, 1 to 45 (default: drawn per "
    "match)\n"
    "  --weapon-right ID   with --simulate: the right fighter's weapon id, 1 to 45 (default: drawn per "
    "match)\n"
    "  --help              this text\n";

template <class T>
bool ParseNumber(std::string_view text, T& out) {
    // The whole text must be the number: "12x" parses as 12 but stops at the x, so ptr differs
    // from end and the result is false. Empty text, a leading space or plus sign, and a number too
    // large for T fail through ec. `out` may already be overwritten when the result is false, as
    // with "12x".
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// False with a message in `error` for an unknown option, a missing value or a value that is not valid.
bool ParseOptions(int argc, char** argv, Options& opt, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // read it again as an option: for "--frames 10" at i = 1, i becomes 2 here and the loop
        // goes on at 3. Whatever follows is taken, even text that starts with dashes. `arg` still
        // names the option afterwards, which the error messages rely on.
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) {
                error = "option " + std::string(arg) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--help" || arg == "-h") {
            opt.help = true;
        } else if (arg == "--headless") {
            opt.headless = true;
        } else if (arg == "--save-stress") {
            opt.saveStress = true;
        } else if (arg == "--frames") {
            if (!value(v)) return false;
            // Zero is accepted: a headless run then loads the first scene and quits without
            // running a frame.
            if (!ParseNumber(v, opt.frames) || opt.frames < 0) {
                error = "--frames takes a count of frames (0 or more), not \"" + std::string(v) + "\"";
                return false;
            }
        } else if (arg == "--data-dir") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "--data-dir takes a folder, not an empty text";
                return false;
            }
            opt.dataDir = std::filesystem::path(std::string(v));
        } else if (arg == "--seed") {
            if (!value(v)) return false;
            uint64_t seed = 0;
            // Parsed as unsigned, so "-1" is refused instead of wrapping round to a huge seed.
            if (!ParseNumber(v, seed)) {
                error = "--seed takes a whole number (0 or more), not \"" + std::string(v) + "\"";
                return false;
            }
            opt.seed = seed;
        } else if (arg == "--language") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "--language takes a language name such as \"English\"";
                return false;
            }
            opt.language = std::string(v);
        } else if (arg == "--simulate") {
            if (!value(v)) return false;
            int n = 0;
            if (!ParseNumber(v, n) || n < 1) {
                error = "--simulate takes a count of matches (1 or more), not \"" + std::string(v) + "\"";
                return false;
            }
            opt.simulate = n;
        } else if (arg == "--ai-left" || arg == "--ai-right") {
            if (!value(v)) return false;
            int level = 0;
            if (!ParseNumber(v, level) || level < 1 || level > 9) {
                error =
                    std::string(arg) + " takes a computer level from 1 to 9, not \"" + std::string(v) + "\"";
                return false;
            }
            (arg == "--ai-left" ? opt.aiLeft : opt.aiRight) = level;
        } else if (arg == "--weapon-left" || arg == "--weapon-right") {
            if (!value(v)) return false;
            int id = 0;
            // 0 is refused although Options uses it: there it stands for a weapon drawn per match,
            // which the user gets by leaving the option out.
            if (!ParseNumber(v, id) || id < 1 || id > kWeaponIds) {
                error = std::string(arg) + " takes a weapon id from 1 to " + std::to_string(kWeaponIds) +
                        ", not \"" + std::string(v) + "\"";
                return false;
            }
            (arg == "--weapon-left" ? opt.weaponLeft : opt.weaponRight) = id;
        } else {
            error = "unknown option \"" + std::string(arg) + "\"";
            return false;
        }
    }
    return true;
}

// Saves the record every frame with a changing coin count, so a kill can land in the middle of any save.
class SaveStress final : public engine::Component {
public:
    void Update() override {
        // Until the manager has its record there is nothing to change or save, so such frames are
        // skipped.
        if (!Manager::database) return;
        // The remainder keeps the count between 0 and 999999 however long the run lasts, and makes
        // one frame's save differ from the next.
        Manager::database->_coin = static_cast<int32_t>(engine::Time::frameCount() % 1000000);
        Manager::Instance().SaveData();
    }
};

int RunHeadless(const Options& opt, const std::filesystem::path& dataDir) {
    engine::Application::isHeadless = true;
    engine::log::SetQuiet(true);
    engine::Engine engine;
    // Opened before the scene loads, because the manager's start-up reads or builds the record
    // from this store. A failure is only a warning here, while RunSimulate gives up on it.
    if (!engine::Prefs::Get().Open(dataDir))
        engine::log::Warn("cannot open the data folder " + dataDir.string() + "; nothing will be saved");
    RegisterContent(engine);
    engine.LoadScene("Splash");
    if (opt.saveStress) engine.PersistentScene().CreateObject("SaveStress")->AddComponent<SaveStress>();
    // Each frame is handed exactly one fixed step instead of measured time, and nothing sleeps, so
    // the run goes as fast as the machine allows and its game time depends only on the frame
    // count: 500 frames of 0.02 s make 10 s.
    for (int i = 0; i < opt.frames && !engine.quitting(); ++i) engine.RunFrame(engine::kFixedStep);
    // As a player closing the game: every component hears OnApplicationQuit (the manager saves).
    engine.Quit();
    return 0;
}

// The windowed runner: the SDL backend polls input (its window events pause and resume the game) and draws
// each frame; frames are paced at 50 a second on the steady clock, and a late frame is not made up twice.
// With no display to open, the game runs headless instead.
int RunWindowed(const Options& opt, const std::filesystem::path& dataDir) {
    std::string error;
    // Declared before the engine, so it is destroyed after it: the engine holds only a raw pointer
    // to the backend.
    std::unique_ptr<engine::SdlBackend> backend = engine::SdlBackend::Create({}, &error);
    if (!backend) {
        std::fprintf(stderr, "vorlane: cannot open a window (%s); running headless\n", error.c_str());
        // The fallback obeys --frames like any headless run, so without that option it ends after
        // the default count instead of waiting for a player.
        return RunHeadless(opt, dataDir);
    }
    engine::Engine engine;
    engine.backend = backend.get();
    if (!engine::Prefs::Get().Open(dataDir))
        engine::log::Warn("cannot open the data folder " + dataDir.string() + "; nothing will be saved");
    RegisterContent(engine);
    engine.LoadScene("Splash");
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::microseconds(1000000 / 50);
    auto last = Clock::now();
    auto next = last + period;
    while (!engine.quitting()) {
        const auto now = Clock::now();
        // The engine gets the real time since the previous frame began, so a slow frame passes a
        // longer time on. The first value is close to zero because `last` was taken just before
        // the loop.
        engine.RunFrame(std::chrono::duration<double>(now - last).count());
        last = now;
        if (Clock::now() < next) std::this_thread::sleep_until(next);
        // Say the next frame is due at 40 ms. Work done at 30 sleeps until 40, and the next is due
        // at 60. Work done at 75 does not sleep, and the due time becomes 75 instead of 60, so the
        // schedule restarts from now and no burst of short frames follows to catch up.
        next = std::max(next + period, Clock::now());
    }
    // Cleared while both objects are alive; the engine, declared later, is destroyed first and so
    // tears down without a backend.
    engine.backend = nullptr;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    std::string error;
    // The whole command line is checked before anything acts on it, so --help next to an unknown
    // option still ends as a usage error.
    if (!ParseOptions(argc, argv, opt, error)) {
        std::fprintf(stderr, "vorlane: %s\n%s", error.c_str(), kUsage);
        return kExitUsage;
    }
    if (opt.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // Seeded before any engine or match exists, so the simulation and both runners draw from the
    // chosen seed from their start.
    if (opt.seed) engine::Random::Seed(*opt.seed);
    if (opt.language) engine::Application::SetSystemLanguage(*opt.language);
    // Comes before the choice of runner: --simulate needs no --headless, and --frames and
    // --save-stress have no effect on it.
    if (opt.simulate) {
        SimulateOptions sim;
        sim.settings.matches = *opt.simulate;
        sim.settings.aiLeft = opt.aiLeft;
        sim.settings.aiRight = opt.aiRight;
        sim.settings.weaponLeft = opt.weaponLeft;
        sim.settings.weaponRight = opt.weaponRight;
        // Handed over unresolved, so that a missing folder reaches RunSimulate as empty and is not
        // replaced by the player's default one.
        sim.dataDir = opt.dataDir;
        return RunSimulate(sim, stdout);
    }
    const std::filesystem::path dataDir = opt.dataDir ? *opt.dataDir : engine::Prefs::DefaultDataDir();
    return opt.headless ? RunHeadless(opt, dataDir) : RunWindowed(opt, dataDir);
}
