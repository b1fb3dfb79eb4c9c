// `vorlane --headless --simulate N` as a player of the tool runs it: the rounds and the matches it prints,
// its refusal of bad levels, and a seed that replays the same output.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <regex>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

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
    const int status = ::pclose(pipe);
    out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

TEST(SimulateProgram, PrintsEveryRoundAndEveryMatch) {
    const Output r = RunVorlane("--headless --simulate 2 --seed 5 --ai-left 4 --ai-right 6");
    ASSERT_EQ(r.exitCode, 0) << r.text;
    const std::regex round(
        R"(match [12] round [123]: (left|right) wins after [0-9]+ steps \((health|kill zone|time limit)\), map [0-9]+)");
    const std::regex match(R"(match [12]: left [0-2] - [0-2] right, (left|right) wins)");
    int rounds = 0, matches = 0;
    size_t start = 0;
    while (start < r.text.size()) {
        const size_t end = r.text.find('\n', start);
        const std::string line = r.text.substr(start, end - start);
        rounds += std::regex_match(line, round);
        matches += std::regex_match(line, match);
        if (end == std::string::npos) break;
        start = end + 1;
    }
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

}  // namespace
