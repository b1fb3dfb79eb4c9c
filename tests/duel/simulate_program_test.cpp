// `vorlane --headless --simulate N` as a player of the tool runs it: the rounds and the matches it prints,
// its refusal of bad levels, and a seed that replays the same output.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

// Drives the built program from outside through a shell and judges it by its exit code and its
// text, or by the folders it leaves behind. RunVorlane gives a run a fresh data folder, so no
// saved state passes from one run to the next, and puts both output streams into one string. The
// tests search that string or parse it line by line. The kill test builds its own command, because
// it must look into the folders after the run.
struct Output {
    int exitCode = -1;
    std::string text;
};

Output RunVorlane(const std::string& args) {
    test::TempDir dir;
    // Own data folder and environment, so the run touches nothing of the machine's player.
    const std::string command =
        "VORLANE_DATA_DIR='" + dir.path().string() + "' '" VORLANE_BIN "' " + args + " 2>&1";
    Output out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out.text += buffer;
    // pclose waits for the command and returns a wait status, not an exit code, so the status is
    // decoded; a shell that did not exit normally leaves -1, which matches no expected code.
    const int status = ::pclose(pipe);
    out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

TEST(SimulateProgram, PrintsEveryRoundAndEveryMatch) {
    const Output r = RunVorlane("--headless --simulate 2 --seed 5 --ai-left 4 --ai-right 6");
    ASSERT_EQ(r.exitCode, 0) << r.text;
    // Line shapes, read with sscanf (std::regex trips a false warning of GCC 12 under the sanitizers).
    auto isRound = [](const std::string& line) {
        int m = 0, n = 0, steps = 0, map = 0, used = 0;
        char side[8] = {}, cause[16] = {};
        // The widths 7 and 15 leave room for the closing zero, and %15[^)] takes "kill zone" with
        // its space. sscanf does not count %n, so a full match returns 6 although seven addresses
        // are passed.
        if (std::sscanf(line.c_str(), "match %d round %d: %7s wins after %d steps (%15[^)]), map %d%n", &m,
                        &n, side, &steps, cause, &map, &used) != 6)
            return false;
        const std::string c = cause, s = side;
        return used == static_cast<int>(line.size()) && (m == 1 || m == 2) && n >= 1 && n <= 3 &&
               (s == "left" || s == "right") && (c == "health" || c == "kill zone" || c == "time limit");
    };
    auto isMatch = [](const std::string& line) {
        int m = 0, l = 0, rr = 0, wl = 0, wr = 0, used = 0;
        char side[8] = {};
        if (std::sscanf(line.c_str(), "match %d: left %d - %d right, %7s wins (weapons: left %d, right %d)%n",
                        &m, &l, &rr, side, &wl, &wr, &used) != 6)
            return false;
        const std::string s = side;
        // A missing ")" would still return 6, but %n is then never reached and `used` stays 0, so
        // the length check rejects the line, as it does one with text after the bracket.
        return used == static_cast<int>(line.size()) && (m == 1 || m == 2) && l >= 0 && l <= 2 && rr >= 0 &&
               rr <= 2 && (s == "left" || s == "right") && wl >= 1 && wl <= 45 && wr >= 1 && wr <= 45;
    };
    int rounds = 0, matches = 0;
    size_t start = 0;
    while (start < r.text.size()) {
        const size_t end = r.text.find('\n', start);
        // On a last line without a newline, `end` is npos and the huge count is cut by substr to
        // what is left.
        const std::string line = r.text.substr(start, end - start);
        rounds += isRound(line);
        matches += isMatch(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // A match takes two rounds at 2-0 and three at 2-1, so two matches print 4 to 6.
    EXPECT_GE(rounds, 4);
    EXPECT_LE(rounds, 6);
    EXPECT_EQ(matches, 2);
    EXPECT_NE(r.text.find("result: left (level 4)"), std::string::npos) << r.text;
    EXPECT_NE(r.text.find("right (level 6)"), std::string::npos) << r.text;
}

TEST(SimulateProgram, SameSeedSameOutput) {
    const Output a = RunVorlane("--headless --simulate 1 --seed 9");
    const Output b = RunVorlane("--headless --simulate 1 --seed 9");
    ASSERT_EQ(a.exitCode, 0) << a.text;
    EXPECT_EQ(a.text, b.text);
}

TEST(SimulateProgram, LevelsOutsideOneToNineAreRefused) {
    for (const char* args :
         {"--simulate 1 --ai-left 0", "--simulate 1 --ai-right 10", "--simulate 1 --ai-left x"}) {
        const Output r = RunVorlane(args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_NE(r.text.find("computer level from 1 to 9"), std::string::npos) << r.text;
    }
}

TEST(SimulateProgram, FixedWeaponsFightEveryMatch) {
    const Output r = RunVorlane("--headless --simulate 2 --seed 3 --weapon-left 12 --weapon-right 2");
    ASSERT_EQ(r.exitCode, 0) << r.text;
    int matches = 0;
    for (size_t at = r.text.find("wins (weapons:"); at != std::string::npos;
         at = r.text.find("wins (weapons:", at + 1)) {
        // The newline is part of the comparison; without it "right 2" would also accept "right
        // 25".
        const std::string expected = "wins (weapons: left 12, right 2)\n";
        EXPECT_EQ(r.text.compare(at, expected.size(), expected), 0) << r.text.substr(at, 40);
        ++matches;
    }
    EXPECT_EQ(matches, 2) << r.text;
}

TEST(SimulateProgram, ARunGivenADataFolderLeavesNothingInTheTemporaryFolderEvenWhenKilled) {
    // `tmp` becomes the run's temporary folder, so a file put there would show.
    test::TempDir tmp, data;
    // Killed 3 s into a long run, before any clean-up of its own could happen.
    const std::string command = "TMPDIR='" + tmp.path().string() +
                                "' timeout -s KILL 3 '" VORLANE_BIN
                                "' --headless --simulate 1000 --seed 2 --data-dir '" +
                                data.path().string() + "' >/dev/null 2>&1";
    (void)std::system(command.c_str());
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
    // Without this check the test would also pass if the program had never started, since `tmp`
    // would be empty then too.
    EXPECT_FALSE(std::filesystem::is_empty(data.path()));  // the run played in the folder it was given
}

TEST(SimulateProgram, WeaponIdsOutsideTheTableAreRefused) {
    // 0 and 46 lie one step outside the range at either end, and "sword" is no number.
    for (const char* args : {"--simulate 1 --weapon-left 0", "--simulate 1 --weapon-right 46",
                             "--simulate 1 --weapon-left sword"}) {
        const Output r = RunVorlane(args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_NE(r.text.find("weapon id from 1 to 45"), std::string::npos) << r.text;
    }
}

}  // namespace
