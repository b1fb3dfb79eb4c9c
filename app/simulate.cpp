/*
 * Plays a batch of matches on an engine without a window and reports them as text. RunSimulate
 * settles on a data folder, opens the store there, and runs one frame so that the record exists
 * before content::SimulateMatches takes over. Two callbacks print the rounds and matches, and the
 * second also counts the wins for the closing line. The end has a fixed order: the engine quits
 * and is destroyed, the store closes, and only then does a ScratchFolder delete its files.
 */
#include "app/simulate.h"

#include <stdlib.h>

#include <optional>
#include <string>
#include <system_error>

#include "content/registry.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/store/prefs.h"

namespace {

// A fresh folder for the run's saved data, removed when the run ends.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorlane-simulate-XXXXXX").string();
        // mkdtemp replaces the X's in place and creates the folder, so `pattern` holds the real
        // name afterwards. On failure path_ stays empty, which RunSimulate checks.
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        // The error_code form reports a failed removal without throwing, which a destructor must
        // not do.
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    // A copy would delete the same folder a second time, possibly while the other is still using
    // it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

int RunSimulate(const SimulateOptions& opt, std::FILE* out) {
    engine::Application::isHeadless = true;
    engine::log::SetQuiet(true);
    // A scratch folder only when the run was given none: a run with --data-dir leaves nothing behind.
    std::optional<ScratchFolder> scratch;
    if (!opt.dataDir) scratch.emplace();
    const std::filesystem::path dataDir = opt.dataDir ? *opt.dataDir : scratch->path();
    if (dataDir.empty() || !engine::Prefs::Get().Open(dataDir)) {
        std::fprintf(stderr, "vorlane: cannot open a data folder for the simulation\n");
        return 1;
    }
    const content::SimulationSettings& s = opt.settings;
    int exitCode = 0;
    {
        // The inner block ends the engine's life before the store is closed below; quitting lets
        // the manager save, which needs the store open.
        engine::Engine engine;
        RegisterContent(engine);
        engine.LoadScene("Splash");
        engine.RunFrame();  // the manager's start-up reads or builds the record
        int leftMatches = 0, rightMatches = 0;
        const auto matches = content::SimulateMatches(
            engine, s,
            [out](const content::SimulatedRound& r) {
                std::fprintf(out, "match %d round %d: %s wins after %lld steps (%s), map %d\n", r.match,
                             r.round, r.leftWon ? "left" : "right", static_cast<long long>(r.steps),
                             r.cause.c_str(), r.map);
            },
            [&](const content::SimulatedMatch& m) {
                // An unfinished match counts for neither side, so the two totals can add up to
                // less than the matches asked for.
                if (!m.finished) {
                    std::fprintf(out, "match %d: did not finish\n", m.match);
                    return;
                }
                (m.leftWon() ? leftMatches : rightMatches) += 1;
                std::fprintf(out, "match %d: left %d - %d right, %s wins (weapons: left %d, right %d)\n",
                             m.match, m.leftRounds, m.rightRounds, m.leftWon() ? "left" : "right",
                             m.leftWeapon, m.rightWeapon);
            });
        // Fewer results than asked for, or a last match without an end, makes the exit code 1; the
        // totals so far are still printed.
        if (matches.size() != static_cast<size_t>(s.matches) ||
            (!matches.empty() && !matches.back().finished)) {
            std::fprintf(stderr, "vorlane: the simulation stopped early\n");
            exitCode = 1;
        }
        std::fprintf(out, "result: left (level %d) %d, right (level %d) %d, of %d matches\n", s.aiLeft,
                     leftMatches, s.aiRight, rightMatches, s.matches);
        engine.Quit();
    }
    engine::Prefs::Get().Close();
    return exitCode;
}
