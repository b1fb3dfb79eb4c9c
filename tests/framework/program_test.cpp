// The program `vorlane` as a player's machine runs it: options, a headless session, and kills at any moment
// while it saves.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/store/json.h"
#include "engine/store/prefs.h"
#include "framework/database.h"
#include "tests/framework/framework_fixture.h"

// Runs the built program in child processes and judges it by its exit code, its captured output
// and the files it leaves behind. RunProgram starts a Child, waits for it and reads the output
// file; the kill test drives a Child directly so it can end it mid-run. The saving tests then open
// the child's data directory with their own engine::Prefs, after the child has been reaped, and
// pass the stored text to IsComplete.
extern char** environ;

namespace {

struct ProgramRun {
    int exitCode = -1;
    std::string out;  // stdout and stderr together
};

// Owns one spawned process from start to reaping. It can't be copied, because two owners would
// signal and wait for the same pid.
class Child {
public:
    explicit Child(std::vector<std::string> args, const std::filesystem::path& outFile) {
        args.insert(args.begin(), VORLANE_BIN);
        // argv holds pointers into the strings of args, so args must not change between here and
        // the spawn. The program's own path goes in as argument 0, and the list ends with a null
        // pointer as exec requires.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The order of the two actions matters: descriptor 1 is first opened on the file, then
        // copied to 2. Both streams then share one file offset, so neither overwrites the other's
        // text.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&pid_, VORLANE_BIN, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        // Runs when a test leaves early with the child still alive. Once Wait has reaped the
        // child, the system may give its pid to another process, so it must not be signalled
        // again.
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            Wait();
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0; }
    // Needs started() to hold, because kill() takes a pid of -1 to mean a whole group of
    // processes. The child still has to be reaped by Wait.
    void Kill() { kill(pid_, SIGKILL); }
    // The exit code, or 128 + the signal that ended it.
    int Wait() {
        int status = 0;
        // A signal arriving in this process can interrupt the wait; only that failure is retried.
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
        // For a child ended by SIGKILL, signal 9, this gives 128 + 9 = 137.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
};

// The saved text parses with every field of the right type and holds the whole first scene's record: all
// 20 characters, 40 weapons, 6 wings and 6 pets, the chosen character among them.
::testing::AssertionResult IsComplete(const std::string& text) {
    Database db;
    std::string error;
    if (!engine::ParseRecord(text, db, &error))
        return ::testing::AssertionFailure() << error << " in " << text.substr(0, 200);
    // ParseRecord accepts a record with missing keys and leaves zero values for them, so the
    // number of top-level keys is checked separately.
    if (engine::OrderedJson::parse(text).size() != 32) return ::testing::AssertionFailure() << "keys missing";
    if (db.tempDictionary.size() != 20 || db.weapons.size() != 40 || db.wings.size() != 6 ||
        db.pets.size() != 6)
        return ::testing::AssertionFailure() << "lists cut short: " << text.substr(0, 200);
    const bool chosenKnown = std::any_of(db.tempDictionary.begin(), db.tempDictionary.end(),
                                         [&](const DictionaryCustom& d) { return d.key == db.idCharacter; });
    if (!chosenKnown) return ::testing::AssertionFailure() << "unknown character " << db.idCharacter;
    return ::testing::AssertionSuccess();
}

class ProgramTest : public test::FrameworkTest {
protected:
    // Blocks until the program ends, and only then reads its output. The same file serves each run
    // of a test, since opening it truncates what the previous run wrote.
    ProgramRun RunProgram(const std::vector<std::string>& args) {
        const auto outFile = dir_ / "out.txt";
        Child child(args, outFile);
        EXPECT_TRUE(child.started());
        ProgramRun r;
        r.exitCode = child.Wait();
        r.out = test::ReadFileText(outFile);
        return r;
    }
};

TEST_F(ProgramTest, BadOptionsAreRefusedWithAMessageAndExitCodeTwo) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},       {{"--frames", "many"}, "--frames takes a count"},
        {{"--frames", "-4"}, "--frames takes a count"},    {{"--frames"}, "needs a value"},
        {{"--seed", "-1"}, "--seed takes a whole number"}, {{"--data-dir"}, "needs a value"},
        {{"--simulate", "0"}, "--simulate takes a count"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(args[0]);
        // A refused option must give the specific message as well as the general usage text, both
        // in the merged output.
        const ProgramRun r = RunProgram(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.out.find(message), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("usage: vorlane"), std::string::npos);
    }
}

TEST_F(ProgramTest, HelpPrintsTheOptionsButNotTheHiddenOne) {
    const ProgramRun help = RunProgram({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option : {"--headless", "--frames", "--data-dir", "--seed", "--language", "--simulate"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    // The kill test below passes this option, so it works without being listed.
    EXPECT_EQ(help.out.find("--save-stress"), std::string::npos);
}

TEST_F(ProgramTest, AHeadlessRunStartsTheGameAndSavesWhenItQuits) {
    const auto data = dir_ / "player";
    const ProgramRun r = RunProgram({"--headless", "--frames", "250", "--data-dir", data.string(), "--seed",
                                     "7", "--language", "French"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    engine::Prefs store;
    // The child has been reaped by now, so the store read here is what it left on disk at exit.
    ASSERT_TRUE(store.Open(data));
    Database db;
    ASSERT_TRUE(engine::ParseRecord(store.GetString("vorlane"), db));
    EXPECT_TRUE(IsComplete(store.GetString("vorlane")));
    EXPECT_EQ(db.TimePlay(), 5);  // 250 frames of 0.02 s, booked when the program quit
    EXPECT_EQ(store.GetInt("FirstTime2"), 1);
    EXPECT_FALSE(test::ReadFileText(data / "analytics.log").empty());
}

TEST_F(ProgramTest, ARecordSavedEveryFrameSurvivesKillsAtAnyMoment) {
    const auto data = dir_ / "killed";
    // A short undisturbed run leaves a complete record first. A child killed before its first save
    // then still leaves something whole to find.
    ASSERT_EQ(RunProgram({"--headless", "--frames", "5", "--data-dir", data.string()}).exitCode, 0);
    // The fixed seed repeats the same series of delays on every run with the same library.
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> delayMs(20, 400);
    for (int kill = 0; kill < 20; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        {
            Child child({"--headless", "--frames", "100000", "--data-dir", data.string(), "--save-stress"},
                        dir_ / "stress.txt");
            ASSERT_TRUE(child.started());
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(rng)));
            child.Kill();
            // 137 proves the kill ended the run; a child that finished its frames or failed early
            // would return another code.
            EXPECT_EQ(child.Wait(), 128 + SIGKILL);
        }
        engine::Prefs store;
        ASSERT_TRUE(store.Open(data));
        EXPECT_TRUE(IsComplete(store.GetString("vorlane")));
        // The directory is reused for all 20 rounds, so this key must not have appeared in any
        // earlier round either.
        EXPECT_FALSE(store.HasKey("vorlane_corrupt_1"));
    }
}

}  // namespace
