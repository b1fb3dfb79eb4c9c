/*
 * Tests how the engine keeps data: typed preferences in an SQLite file, JSON records, plain data
 * files, read-only assets and PNG pictures. Most tests write a value, read it back through the
 * same interface and compare it exactly, then feed in damaged or hostile input and check that it
 * is refused without harm to what was stored. The preference tests use a temporary folder and
 * often open a second store on it, so that they see what really reached the file. The data file
 * tests depend on the shared store from Prefs::Get(), whose folder they write into, so it must be
 * open before them and closed after.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/store/files.h"
#include "engine/store/json.h"
#include "engine/store/png.h"
#include "engine/store/prefs.h"
#include "tests/engine/prefs_writer_record.h"
#include "tests/support/temp_dir.h"

// POSIX leaves this declaration to the program. The kill test passes it to posix_spawn so that the
// writer inherits the environment.
extern char** environ;

namespace {

using engine::Prefs;

// A file that cannot be opened reads as an empty string, so a caller that must tell missing from
// empty has to check for existence itself.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Old content is cut off first. The stream closes on return, so the bytes can be read by the next
// statement of the caller.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Sorted because a directory iterator gives no fixed order. Subfolders are listed by name but not
// entered.
std::vector<std::string> FileNames(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
public:
    // The old value is copied before the change, since the pointer from getenv may not outlive a
    // setenv. A null value unsets the variable, while an empty string sets it to empty; the data
    // folder test needs both.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // A variable that did not exist before is removed again and not left behind as an empty one.
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }
    // A copy would restore the old value a second time, at the end of its own scope.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    // Empty when the variable was not set, which differs from holding an empty string.
    std::optional<std::string> old_;
};

// ---------------------------------------------------------------------------------------------------------
// Preference store

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(prefs.Open(dir.path())); }

    // Declared before the store, so the store is destroyed first and its file is closed while the
    // folder object still exists.
    test::TempDir dir;
    Prefs prefs;
};

TEST_F(PrefsTest, IntsRoundTripIncludingLimits) {
    // The default of 7 is not among the values, so a read that fell back to the default would
    // show. The same key is used throughout, so overwriting is tested too.
    for (int value : {0, 1, -1, 12345, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
        prefs.SetInt("n", value);
        EXPECT_EQ(prefs.GetInt("n", 7), value);
    }
}

TEST_F(PrefsTest, FloatsRoundTripBitForBit) {
    const float cases[] = {0.0f,
                           -0.0f,
                           0.1f,
                           -3.75f,
                           std::numeric_limits<float>::denorm_min(),
                           std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity()};
    for (float value : cases) {
        prefs.SetFloat("f", value);
        const float back = prefs.GetFloat("f", 42.0f);
        // Equality alone cannot tell -0.0 from 0.0, so the sign bit is compared as well.
        EXPECT_EQ(back, value);
        EXPECT_EQ(std::signbit(back), std::signbit(value)) << value;
    }
    // SQLite keeps NaN as NULL; it must still come back as NaN, not as the default.
    prefs.SetFloat("f", std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(prefs.GetFloat("f", 42.0f)));
}

TEST_F(PrefsTest, StringsRoundTripByteForByte) {
    // The explicit length of 12 keeps the zero byte inside the string: 6 letters, the zero and 5
    // letters. Without it the string would end at "before". The last case is one mebibyte long.
    const std::string cases[] = {
        "",
        "plain",
        std::string("before\0after", 12),
        std::string("\xc3\xbcnic\xc3\xb6") + "de \xe2\x9c\x93",  // split so "de" is not read as hex
        "\xff\xfe not UTF-8",
        std::string(1 << 20, 'x'),
    };
    for (const std::string& value : cases) {
        prefs.SetString("s", value);
        EXPECT_EQ(prefs.GetString("s", "default"), value);
    }
}

TEST_F(PrefsTest, ReadingAnotherTypeGivesTheDefault) {
    prefs.SetInt("int", 5);
    prefs.SetFloat("float", 2.5f);
    prefs.SetString("string", "7");

    // A mismatch gives the caller's default, with no conversion: even the string "7" does not read
    // as an int. The key itself still counts as present.
    EXPECT_EQ(prefs.GetFloat("int", -1.0f), -1.0f);
    EXPECT_EQ(prefs.GetString("int", "d"), "d");
    EXPECT_EQ(prefs.GetInt("float", -1), -1);
    EXPECT_EQ(prefs.GetString("float", "d"), "d");
    EXPECT_EQ(prefs.GetInt("string", -1), -1);
    EXPECT_EQ(prefs.GetFloat("string", -1.0f), -1.0f);
    for (const char* key : {"int", "float", "string"}) EXPECT_TRUE(prefs.HasKey(key)) << key;

    // Writing another type replaces the kind as well as the value.
    prefs.SetString("int", "now text");
    EXPECT_EQ(prefs.GetInt("int", -1), -1);
    EXPECT_EQ(prefs.GetString("int"), "now text");
}

TEST_F(PrefsTest, MissingAndDeletedKeysGiveTheDefault) {
    EXPECT_FALSE(prefs.HasKey("never"));
    EXPECT_EQ(prefs.GetInt("never", 3), 3);
    EXPECT_EQ(prefs.GetFloat("never", 3.5f), 3.5f);
    EXPECT_EQ(prefs.GetString("never", "x"), "x");

    prefs.SetInt("a", 1);
    prefs.SetInt("b", 2);
    prefs.DeleteKey("a");
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_EQ(prefs.GetInt("b"), 2);
    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("b"));
}

TEST_F(PrefsTest, KeysWithQuotesAndSqlAreStoredLiterally) {
    const std::string keys[] = {
        "'",
        "\"",
        "'; DROP TABLE prefs; --",
        "Robert'); DELETE FROM prefs WHERE ('1'='1",
        "?1",
        "key with spaces",
        "\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87",
        "",
    };
    // This row would vanish if one of the keys below were run as SQL, so it is read again at the
    // end.
    prefs.SetInt("sentinel", 99);
    for (const std::string& key : keys) {
        prefs.SetString(key, "value of " + key);
        EXPECT_EQ(prefs.GetString(key), "value of " + key) << key;
    }
    // The second pass runs after the last write and catches two keys that share one row, which the
    // check right after each write would miss.
    for (const std::string& key : keys) EXPECT_EQ(prefs.GetString(key), "value of " + key) << key;
    EXPECT_EQ(prefs.GetInt("sentinel"), 99);
}

TEST_F(PrefsTest, LikeWildcardsMatchNothingButThemselves) {
    // The stored key is one character long on purpose: in a LIKE pattern both "%" and "_" would
    // match it, so a store that looked keys up that way would find it here and delete it below.
    prefs.SetInt("a", 1);
    EXPECT_FALSE(prefs.HasKey("%"));
    EXPECT_FALSE(prefs.HasKey("_"));
    prefs.DeleteKey("%");
    prefs.DeleteKey("_");
    EXPECT_EQ(prefs.GetInt("a"), 1);
}

TEST_F(PrefsTest, ValuesSurviveCloseAndReopen) {
    prefs.SetInt("coins", 250);
    prefs.SetFloat("volume", 0.25f);
    prefs.SetString("name", "Vor");
    prefs.SetInt("gone", 1);
    prefs.DeleteKey("gone");
    prefs.Close();
    // The same object stays usable after Close but no longer sees the file.
    EXPECT_FALSE(prefs.HasKey("coins")) << "a closed store is an empty in-memory one";

    Prefs reopened;
    ASSERT_TRUE(reopened.Open(dir.path()));
    // A separate object has nothing in memory from before, so these values can only come from the
    // folder.
    EXPECT_EQ(reopened.DataDir(), dir.path());
    EXPECT_EQ(reopened.GetInt("coins"), 250);
    EXPECT_EQ(reopened.GetFloat("volume"), 0.25f);
    EXPECT_EQ(reopened.GetString("name"), "Vor");
    EXPECT_FALSE(reopened.HasKey("gone"));
}

TEST_F(PrefsTest, EveryWriteIsVisibleToAnotherConnectionAtOnce) {
    // A store that batched or cached writes would pass a close-and-reopen test but lose them on a crash.
    Prefs other;
    // Opened before the writes, so it cannot have picked the values up while opening.
    ASSERT_TRUE(other.Open(dir.path()));
    prefs.SetInt("level", 3);
    EXPECT_EQ(other.GetInt("level"), 3);
    prefs.SetString("level", "three");
    EXPECT_EQ(other.GetString("level"), "three");
    prefs.DeleteAll();
    EXPECT_FALSE(other.HasKey("level"));
}

TEST(PrefsBeforeOpen, WorksInMemoryWithNoFolder) {
    Prefs prefs;
    EXPECT_TRUE(prefs.DataDir().empty());
    prefs.SetInt("a", 4);
    EXPECT_EQ(prefs.GetInt("a"), 4);
    prefs.SetString("s", "t");
    EXPECT_EQ(prefs.GetString("s"), "t");
}

TEST(PrefsBeforeOpen, AFolderThatCannotBeMadeLeavesAWorkingMemoryStore) {
    test::TempDir dir;
    // A regular file stands where a parent folder is needed, so making the folder fails whatever
    // rights the test runs with.
    WriteFile(dir / "file", "a file where a folder should go");
    Prefs prefs;
    EXPECT_FALSE(prefs.Open(dir / "file" / "data"));
    EXPECT_TRUE(prefs.DataDir().empty());
    prefs.SetInt("a", 4);
    EXPECT_EQ(prefs.GetInt("a"), 4);
}

// A database file damaged in each of these ways is moved aside and a fresh store takes its place.
class PrefsDamageTest : public ::testing::TestWithParam<const char*> {
protected:
    // Writes a real store full of long values, then damages the file as the case says.
    void Damage(const std::filesystem::path& file) {
        // The test parameter picks the damage. "text" and "random bytes" replace the whole file,
        // while the other kinds start from a real store. Assertions in here end only this
        // function, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
        const std::string kind = GetParam();
        if (kind == "text") {
            WriteFile(file, "these are not the preferences you are looking for\n");
            return;
        }
        if (kind == "random bytes") {
            // A fixed seed gives the same bytes on each run.
            std::mt19937 rng(7);
            std::string bytes(16384, '\0');
            for (char& c : bytes) c = static_cast<char>(rng());
            WriteFile(file, bytes);
            return;
        }
        if (kind == "foreign table") {
            WriteForeignDatabase(file);
            return;
        }
        {
            // The block closes the store before its file is read as raw bytes, as recent writes
            // may otherwise still sit in SQLite's log. The values alone come to 200 * 700 = 140000
            // bytes, well over the size checked next.
            Prefs full;
            ASSERT_TRUE(full.Open(file.parent_path()));
            for (int i = 0; i < 200; ++i) full.SetString("key" + std::to_string(i), std::string(700, 'v'));
        }
        std::string bytes = ReadFile(file);
        ASSERT_GT(bytes.size(), 16384u);
        if (kind == "truncated") {
            // Half the pages are gone, while the header at the start stays valid.
            bytes.resize(bytes.size() / 2);
        } else if (kind == "scribbled pages") {
            // Keep the 100-byte header, so the file still announces itself as a database.
            for (std::size_t i = 100; i < bytes.size(); i += 3) bytes[i] = static_cast<char>(0xA5);
        }
        WriteFile(file, bytes);
    }

    // A real SQLite database with a prefs table of another shape, as another program might leave.
    static void WriteForeignDatabase(const std::filesystem::path& file) {
        // Our own store writes a valid header and table; renaming its columns needs raw SQL, which the
        // store never runs, so build the file from the store and patch the schema text in place: the
        // column names have the same lengths.
        {
            Prefs seed;
            ASSERT_TRUE(seed.Open(file.parent_path()));
            seed.SetInt("x", 1);
        }
        std::string bytes = ReadFile(file);
        // This must match the schema text inside the file letter for letter; if the store's table
        // definition changes, the search below fails and this string has to follow.
        const std::string ours = "key TEXT PRIMARY KEY, kind INTEGER, value";
        const std::string theirs = "nom TEXT PRIMARY KEY, sort INTEGER, datum";
        // SQLite records lengths and offsets around this text, so a replacement of another length
        // would spoil the file itself and not just its column names.
        ASSERT_EQ(ours.size(), theirs.size());
        const auto at = bytes.find(ours);
        ASSERT_NE(at, std::string::npos);
        bytes.replace(at, ours.size(), theirs);
        WriteFile(file, bytes);
    }
};

TEST_P(PrefsDamageTest, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
    test::TempDir dir;
    const auto file = dir / "prefs.sqlite3";
    ASSERT_NO_FATAL_FAILURE(Damage(file));
    // Taken before Open, so it can be compared with the copy that Open sets aside.
    const std::string damaged = ReadFile(file);

    Prefs prefs;
    ASSERT_TRUE(prefs.Open(dir.path()));
    EXPECT_EQ(ReadFile(dir / "prefs.sqlite3.corrupt-1"), damaged)
        << "the damaged bytes are kept as they were";
    // "key1" is one of the keys Damage writes before it cuts or scribbles the file, so finding it
    // would mean that the old content was carried over.
    EXPECT_FALSE(prefs.HasKey("key1"));
    prefs.SetInt("fresh", 1);
    // Closed so that Damage can open, read and rewrite the file with no other connection on it.
    prefs.Close();

    // The next damage takes the next free number and the first copy stays.
    ASSERT_NO_FATAL_FAILURE(Damage(file));
    ASSERT_TRUE(prefs.Open(dir.path()));
    EXPECT_TRUE(std::filesystem::exists(dir / "prefs.sqlite3.corrupt-1"));
    EXPECT_TRUE(std::filesystem::exists(dir / "prefs.sqlite3.corrupt-2"));
    prefs.SetInt("fresh", 2);
    EXPECT_EQ(prefs.GetInt("fresh"), 2);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PrefsDamageTest,
                         ::testing::Values("text", "random bytes", "truncated", "scribbled pages",
                                           "foreign table"),
                         [](const auto& p) {
                             std::string name = p.param;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "random bytes" becomes "random_bytes".
                             for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(PrefsDamage, AnEmptyFileIsAnEmptyStoreNotDamage) {
    test::TempDir dir;
    // SQLite takes a file of zero length as a new database, so nothing should be set aside.
    WriteFile(dir / "prefs.sqlite3", "");
    Prefs prefs;
    ASSERT_TRUE(prefs.Open(dir.path()));
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.sqlite3.corrupt-1"));
    prefs.SetInt("a", 1);
    EXPECT_EQ(prefs.GetInt("a"), 1);
}

TEST(PrefsDefaultDataDir, FollowsTheEnvironmentInOrder) {
    // The cases fix the order. VORLANE_DATA_DIR is used as it stands; next comes XDG_DATA_HOME
    // with "vorlane" added, and last the folder under HOME. An empty first variable counts as
    // unset, and a relative XDG path is passed over.
    struct Case {
        const char* vorlane;
        const char* xdg;
        const char* home;
        const char* expected;
    } const cases[] = {
        {"/games/vorlane", "/xdg", "/home/p", "/games/vorlane"},
        {nullptr, "/xdg", "/home/p", "/xdg/vorlane"},
        {"", "/xdg", "/home/p", "/xdg/vorlane"},
        {nullptr, "relative/xdg", "/home/p", "/home/p/.local/share/vorlane"},
        {nullptr, nullptr, "/home/p", "/home/p/.local/share/vorlane"},
    };
    for (const Case& c : cases) {
        // The three variables are set anew for each case and restored at the end of each pass, so
        // no case sees the values of another.
        ScopedEnv vorlane("VORLANE_DATA_DIR", c.vorlane);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(Prefs::DefaultDataDir(), std::filesystem::path(c.expected)) << c.expected;
    }
}

// The writer is killed at random moments; each time the stored value must be absent (killed before its
// first write) or one whole record at least as new as the last write the writer saw return.
TEST(PrefsKill, KilledWriterLeavesTheOldOrTheNewRecord) {
    test::TempDir dir;
    const std::string key = "save";
    // A new seed for each run varies the moments of the kills. The trace prints it with a failure,
    // though process timing still differs between runs.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayMicros(0, 30000);
    // The newest sequence number found in the store so far; 0 means none yet. The rounds share one
    // folder, so it carries over and must not go down.
    int lastStored = 0;

    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The writer's standard output becomes the pipe, and it drops both original ends. The
        // parent closes its own write end after the spawn, since otherwise reading after the kill
        // would wait forever for the end of the stream.
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, out[1]);
        // argv needs writable character pointers, so the arguments live in local strings that
        // outlast the spawn call.
        std::string program = VORLANE_PREFS_WRITER;
        std::string folder = dir.path().string();
        std::string keyArg = key;
        char* argv[] = {program.data(), folder.data(), keyArg.data(), nullptr};
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ASSERT_EQ(spawned, 0) << program;

        // Mostly, wait for the writer to be up and let it write for a random while, from no time at all up
        // to dozens of writes. Every fifth round kills it without waiting, often while it opens the store
        // and replays the log the previous kill left.
        const bool early = round % 5 == 4;
        std::string printed;
        char buffer[4096];
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!early && printed.find("ready\n") == std::string::npos &&
               std::chrono::steady_clock::now() < giveUp) {
            // Each wait lasts at most 100 ms, so the 30 second limit is checked again even if the
            // writer stays silent.
            pollfd ready{out[0], POLLIN, 0};
            if (::poll(&ready, 1, 100) <= 0) continue;
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            // End of stream or an error before "ready" means the writer is gone; the check on
            // started then reports it.
            if (n <= 0) break;
            printed.append(buffer, static_cast<std::size_t>(n));
        }
        const bool started = early || printed.find("ready\n") != std::string::npos;
        // Early rounds sleep too, up to 30 ms, but counted from the spawn and not from "ready".
        if (started) std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        // The writer is reaped before its start is judged, so a failed round leaves no process
        // behind, and the store is opened only once the writer is dead.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(started) << "the writer did not start: " << printed;

        // The last whole line the writer printed is the newest write it saw committed.
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) printed.append(buffer, n);
        ::close(out[0]);
        // A line cut off by the kill is dropped.
        std::istringstream lines(printed.substr(0, printed.rfind('\n') + 1));
        // Ends as the last number printed on a whole line: "ready", 1, 2 and a cut-off 3 give 2.
        // If no newline was printed, rfind gives npos, and npos + 1 wraps to 0, so no lines are
        // read and this stays 0.
        int acknowledged = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line != "ready") acknowledged = std::atoi(line.c_str());
        }

        // Local to the round, so it is closed again before the next writer starts.
        Prefs prefs;
        ASSERT_TRUE(prefs.Open(dir.path()));
        ASSERT_FALSE(std::filesystem::exists(dir / "prefs.sqlite3.corrupt-1"))
            << "a kill must not damage the file";
        if (!prefs.HasKey(key)) {
            EXPECT_EQ(lastStored, 0) << "a stored record disappeared";
            EXPECT_EQ(acknowledged, 0) << "an acknowledged write was lost";
            continue;
        }
        test::WriterRecord record;
        std::string error;
        ASSERT_TRUE(engine::ParseRecord(prefs.GetString(key), record, &error)) << error;
        EXPECT_TRUE(test::IsWhole(record))
            << "seq " << record.seq << ", " << record.payload.size() << " bytes";
        // Not an equality, because the kill can fall between the commit and the printed line. With
        // 12 acknowledged, a stored 13 is fine, but 11 would mean a lost write.
        EXPECT_GE(record.seq, acknowledged);
        EXPECT_GE(record.seq, lastStored);
        lastStored = record.seq;
    }
    EXPECT_GT(lastStored, 0) << "the writer never got a write in: the test proved nothing";
}

// ---------------------------------------------------------------------------------------------------------
// JSON records

enum class Rank : std::int32_t { Rookie = 0, Veteran = 2, Champion = 5 };

// The defaulted comparison lets whole records, and vectors of them, be compared in one check.
struct Slot {
    int id = 0;
    bool owned = false;
    bool operator==(const Slot&) const = default;
};
// Listed before Profile, which holds Slot values itself and in a vector.
VL_JSON_FIELDS(Slot, id, owned)

struct Profile {
    std::string name;
    std::int32_t coins = 0;
    float volume = 0;
    bool muted = false;
    // Stored as its number, so Champion is written as 5; the name as a string is refused.
    Rank rank = Rank::Rookie;
    // The one field that can tell "no value" from an empty value: no value is written as null.
    std::optional<std::string> nick;
    std::vector<int> levels;
    std::vector<Slot> slots;
    Slot equipped;
    bool operator==(const Profile&) const = default;
};
// This order, not the alphabet, decides the order of the keys in the written text.
VL_JSON_FIELDS(Profile, name, coins, volume, muted, rank, nick, levels, slots, equipped)

// A placeholder record with no fields yet still reads and writes.
struct Nothing {};
VL_JSON_FIELDS(Nothing)

// Declared in anything but alphabetical order, so a sorted writer shows.
struct Ordered {
    int zeta = 1;
    int alpha = 2;
    int mid = 3;
};
VL_JSON_FIELDS(Ordered, zeta, alpha, mid)

Profile FullProfile() {
    // The values all differ from the defaults, so a test that parses into this record can see a
    // field that was not reset. The quotes in the name also make the writer escape them.
    Profile p;
    p.name = "Vor \"the\" Lane";
    p.coins = -40;
    p.volume = 0.1f;
    p.muted = true;
    p.rank = Rank::Champion;
    p.nick = "vv";
    p.levels = {1, 2, 3};
    p.slots = {{4, true}, {9, false}};
    p.equipped = {4, true};
    return p;
}

TEST(JsonRecord, WritesKeysInDeclarationOrder) {
    EXPECT_EQ(engine::WriteRecord(Ordered{}), R"({"zeta":1,"alpha":2,"mid":3})");
    EXPECT_EQ(engine::WriteRecord(Slot{7, true}), R"({"id":7,"owned":true})");
    EXPECT_EQ(engine::WriteRecord(Nothing{}), "{}");
    Nothing nothing;
    // An unknown key is skipped without error, so an older record type can read text written by a
    // newer one.
    EXPECT_TRUE(engine::ParseRecord(R"({"later":1})", nothing));
}

TEST(JsonRecord, FullRecordRoundTrips) {
    const Profile p = FullProfile();
    const std::string text = engine::WriteRecord(p);
    // The volume must appear as 0.1, the shortest form that gives the same float back, and not as
    // the longer digits it has when widened to double.
    EXPECT_EQ(text,
              R"({"name":"Vor \"the\" Lane","coins":-40,"volume":0.1,"muted":true,"rank":5,"nick":"vv",)"
              R"("levels":[1,2,3],"slots":[{"id":4,"owned":true},{"id":9,"owned":false}],)"
              R"("equipped":{"id":4,"owned":true}})");
    Profile back;
    std::string error;
    ASSERT_TRUE(engine::ParseRecord(text, back, &error)) << error;
    EXPECT_EQ(back, p);
}

TEST(JsonRecord, FloatsRoundTripExactlyInShortForm) {
    std::mt19937 rng(11);
    for (int i = 0; i < 20000; ++i) {
        // Random bits reach tiny, huge and negative values alike. Infinities and NaN are skipped,
        // as JSON has no number for them.
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        if (!std::isfinite(value)) continue;
        const engine::OrderedJson j = engine::json_detail::WriteValue(value);
        float back = 0;
        // Goes through dumped text and the parser, so the printed digits are tested and not just
        // the value in memory.
        ASSERT_TRUE(engine::json_detail::ReadValue(engine::OrderedJson::parse(j.dump()), back));
        // Bits are compared because == would accept 0.0 for -0.0.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(value)) << j.dump();
    }
}

TEST(JsonRecord, MissingKeysReadAsZeroValues) {
    Profile p = FullProfile();  // a reused record must not keep old values for keys the text lacks
    std::string error;
    ASSERT_TRUE(engine::ParseRecord("{}", p, &error)) << error;
    EXPECT_EQ(p, Profile{});

    ASSERT_TRUE(
        engine::ParseRecord(R"({"coins":5,"slots":[{"owned":true}],"unknown":[1,{"x":2}]})", p, &error))
        << error;
    Profile expected;
    expected.coins = 5;
    // The slot in the text has no id, so it reads as 0; the unknown key with its nested value is
    // passed over.
    expected.slots = {{0, true}};
    EXPECT_EQ(p, expected);
}

TEST(JsonRecord, NullReadsAsMissing) {
    Profile p;
    std::string error;
    ASSERT_TRUE(engine::ParseRecord(R"({"name":null,"coins":null,"nick":null,"levels":null,"equipped":null})",
                                    p, &error))
        << error;
    // Null is accepted for plain fields, the optional, a vector and a nested record alike, and
    // leaves the defaults.
    EXPECT_EQ(p, Profile{});
}

TEST(JsonRecord, IntegralFloatsAreIntegers) {
    Profile p;
    std::string error;
    // A number with a zero fraction fits an integer field, while 5.5 is refused in the wrong-type
    // cases below.
    ASSERT_TRUE(engine::ParseRecord(R"({"coins":7.0,"levels":[1.0,-2.0]})", p, &error)) << error;
    EXPECT_EQ(p.coins, 7);
    EXPECT_EQ(p.levels, (std::vector<int>{1, -2}));
}

TEST(JsonRecord, OptionalStringTellsAbsentFromEmpty) {
    Profile p;
    EXPECT_NE(engine::WriteRecord(p).find(R"("nick":null)"), std::string::npos);
    ASSERT_TRUE(engine::ParseRecord(R"({"nick":""})", p));
    EXPECT_EQ(p.nick, std::optional<std::string>(""));
    ASSERT_TRUE(engine::ParseRecord(R"({"nick":"x"})", p));
    EXPECT_EQ(p.nick, std::optional<std::string>("x"));
    ASSERT_TRUE(engine::ParseRecord(R"({})", p));
    EXPECT_EQ(p.nick, std::nullopt);
}

TEST(JsonRecord, WrongTypesAreReportedWithTheirPath) {
    // Paths name nested fields with dots and count elements from 0, so the second slot's id is
    // 'slots[1].id'. The range cases are valid JSON numbers that do not fit: 3000000000 is above
    // the int32 limit of 2147483647, and 1e300 fits a double but not a float.
    struct Case {
        const char* text;
        const char* path;
    } const cases[] = {
        {R"({"coins":"5"})", "'coins'"},
        {R"({"coins":5.5})", "'coins'"},
        {R"({"coins":3000000000})", "'coins'"},
        {R"({"coins":-3000000000})", "'coins'"},
        {R"({"coins":true})", "'coins'"},
        {R"({"muted":1})", "'muted'"},
        {R"({"name":3})", "'name'"},
        {R"({"volume":"loud"})", "'volume'"},
        {R"({"volume":1e300})", "'volume'"},
        {R"({"nick":7})", "'nick'"},
        {R"({"rank":"Veteran"})", "'rank'"},
        {R"({"levels":{}})", "'levels'"},
        {R"({"levels":[1,"x"]})", "'levels[1]'"},
        {R"({"slots":[{"id":1},{"id":"a"}]})", "'slots[1].id'"},
        {R"({"equipped":[]})", "'equipped'"},
        {R"({"equipped":{"owned":"yes"}})", "'equipped.owned'"},
    };
    for (const Case& c : cases) {
        Profile p;
        std::string error;
        EXPECT_FALSE(engine::ParseRecord(c.text, p, &error)) << c.text;
        EXPECT_NE(error.find(c.path), std::string::npos) << c.text << " gave: " << error;
    }
}

TEST(JsonRecord, OneDamagedFieldLeavesTheOthersRead) {
    Profile p;
    // The result is false, yet reading goes on past each fault. A bad array element becomes 0 and
    // keeps its place, so later elements do not shift: [4, "y", 6] gives 4, 0, 6.
    EXPECT_FALSE(engine::ParseRecord(R"({"coins":"x","name":"Bo","levels":[4,"y",6],"nick":7})", p));
    EXPECT_EQ(p.coins, 0);
    EXPECT_EQ(p.name, "Bo");
    EXPECT_EQ(p.levels, (std::vector<int>{4, 0, 6}));
    EXPECT_EQ(p.nick, std::nullopt) << "a wrongly typed optional stays empty";
}

TEST(JsonRecord, InvalidTextIsRejected) {
    // Besides broken syntax, this holds valid JSON that is not an object: an array, null and a
    // string.
    const char* cases[] = {"",      "{",    "{\"coins\":}", "{} trailing",
                           "[1,2]", "null", "\"text\"",     "{'coins':1}"};
    for (const char* text : cases) {
        Profile p = FullProfile();
        std::string error;
        EXPECT_FALSE(engine::ParseRecord(text, p, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(p, Profile{}) << "a rejected text leaves a clean record, not the old one";
    }
}

TEST(JsonRecord, DeepNestingIsHandledWithoutOverflow) {
    // Deep enough that one function call per level could use up the stack, both while parsing and
    // while freeing the result. The unclosed text must fail, and the closed one must pass although
    // the value is discarded.
    const std::size_t depth = 100000;
    const std::string open(depth, '[');
    Profile p;
    EXPECT_FALSE(engine::ParseRecord("{\"unknown\":" + open, p));
    EXPECT_TRUE(engine::ParseRecord("{\"unknown\":" + open + std::string(depth, ']') + "}", p));
}

TEST(JsonRecord, NlohmannConversionIsTolerant) {
    // Plain get<> is for data we trust less strictly: wrong types read as zero and nothing throws.
    const auto j = engine::OrderedJson::parse(R"({"coins":"x","name":"Bo"})");
    Profile p;
    ASSERT_NO_THROW(p = j.get<Profile>());
    EXPECT_EQ(p.coins, 0);
    EXPECT_EQ(p.name, "Bo");
    const engine::OrderedJson back = p;
    // In alphabetical order "coins" would come first, so this shows that the conversion keeps the
    // declared order too.
    EXPECT_EQ(back.begin().key(), "name");
}

TEST(JsonRecord, InvalidUtf8IsWrittenNotThrown) {
    Profile p;
    p.name = "bad \xff byte";
    std::string text;
    // By default the library's dump throws on bytes that are not valid UTF-8. The name may change
    // in writing, so the test asks only that the text can be parsed again.
    ASSERT_NO_THROW(text = engine::WriteRecord(p));
    EXPECT_TRUE(engine::ParseRecord(text, p));
}

// ---------------------------------------------------------------------------------------------------------
// Data folder and asset files

class DataFileTest : public ::testing::Test {
protected:
    // Data files live in the folder of the shared store, so it has to be open before they can be
    // written.
    void SetUp() override { ASSERT_TRUE(Prefs::Get().Open(dir.path())); }
    // Runs before the folder object is destroyed, and leaves the shared store without a folder for
    // the tests that follow.
    void TearDown() override { Prefs::Get().Close(); }

    test::TempDir dir;
};

TEST_F(DataFileTest, WritesReplaceWholeAndLeaveNoTemporaryFiles) {
    // The length of 11 is needed because the first byte is zero: three control bytes, a space and
    // seven letters.
    const std::string binary("\0\x01\xff png-ish", 11);
    ASSERT_TRUE(engine::WriteDataFile("save.bin", binary));
    EXPECT_EQ(engine::ReadDataFile("save.bin"), binary);
    ASSERT_TRUE(engine::WriteDataFile("save.bin", "short"));
    EXPECT_EQ(engine::ReadDataFile("save.bin"), "short") << "a shorter write must not keep the old tail";
    ASSERT_TRUE(engine::WriteDataFile("empty", ""));
    EXPECT_EQ(engine::ReadDataFile("empty"), "");

    // Besides the two files, only names that begin with "prefs.sqlite3" may remain, which lets
    // through SQLite's side files. A leftover temporary file would fail here.
    for (const std::string& name : FileNames(dir.path())) {
        EXPECT_TRUE(name == "save.bin" || name == "empty" || name.rfind("prefs.sqlite3", 0) == 0) << name;
    }
    // A missing file gives no value, unlike the empty file above, which gives an empty string.
    EXPECT_EQ(engine::ReadDataFile("missing"), std::nullopt);
}

TEST_F(DataFileTest, NamesThatAreNotPlainFileNamesAreRefused) {
    // The rule is stricter than staying in the folder: "a..b" would be harmless but is refused as
    // well. The database and its log are refused so that a data file cannot overwrite them.
    const std::string cases[] = {"",
                                 ".",
                                 "..",
                                 "../escape",
                                 "sub/file",
                                 "/tmp/abs",
                                 "a\\b",
                                 "a..b",
                                 "prefs.sqlite3",
                                 "prefs.sqlite3-wal",
                                 std::string("nul\0byte", 8)};
    for (const std::string& name : cases) {
        EXPECT_FALSE(engine::WriteDataFile(name, "x")) << name;
        EXPECT_EQ(engine::ReadDataFile(name), std::nullopt) << name;
    }
    // This is where "../escape" would have landed.
    EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "escape"));
    Prefs::Get().SetInt("still", 1);
    EXPECT_EQ(Prefs::Get().GetInt("still"), 1) << "the store's own file was not overwritten";
}

TEST(DataFileBeforeOpen, NothingIsWrittenWithoutADataFolder) {
    // The store is shared by the whole process, so it is closed here in case an earlier test left
    // it open.
    Prefs::Get().Close();
    EXPECT_FALSE(engine::WriteDataFile("save.json", "{}"));
    EXPECT_EQ(engine::ReadDataFile("save.json"), std::nullopt);
}

TEST(Assets, ReadsUnderTheAssetsFolderOnly) {
    test::TempDir assets;
    std::filesystem::create_directories(assets / "strings");
    WriteFile(assets / "strings" / "en.xml", "<strings/>");
    // This file really exists, so its refusal cannot be put down to a missing file. Its path also
    // begins with the full path of the assets folder, so a check that merely compared the start of
    // the path would let it through.
    WriteFile(assets.path().parent_path() / (assets.path().filename().string() + "-outside"), "secret");
    ScopedEnv env("VORLANE_ASSETS_DIR", assets.path().c_str());

    EXPECT_EQ(engine::AssetsDir(), assets.path());
    EXPECT_EQ(engine::ReadAsset("strings/en.xml"), "<strings/>");
    EXPECT_EQ(engine::ReadAsset("strings/missing.xml"), std::nullopt);
    const std::string outside = "../" + assets.path().filename().string() + "-outside";
    const std::vector<std::string> refused = {outside, "strings/../../x", "/etc/hostname", ""};
    for (const std::string& path : refused) {
        EXPECT_EQ(engine::ReadAsset(path), std::nullopt) << path;
    }
    // It lies beside the temporary folder and not in it, so it has to be removed by hand.
    std::filesystem::remove(assets.path().parent_path() / (assets.path().filename().string() + "-outside"));
}

// ---------------------------------------------------------------------------------------------------------
// PNG

engine::Image Pattern(int width, int height) {
    // Channel values wrap at 256, and the alpha repeats over three pixels. Pixel 1 is (7, 14, 254,
    // 128).
    engine::Image image{width, height, {}};
    for (int i = 0; i < width * height; ++i) {
        // Every channel differs per pixel, and alpha covers transparent, half and opaque.
        const std::uint8_t alpha[] = {0, 128, 255};
        image.rgba.insert(image.rgba.end(),
                          {static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i * 13 + 1),
                           static_cast<std::uint8_t>(255 - i), alpha[i % 3]});
    }
    return image;
}

TEST(Png, RoundTripKeepsEveryPixel) {
    // One pixel, odd sizes and a single long row, so that a mix-up of width and height or a wrong
    // row length shows.
    const std::pair<int, int> sizes[] = {{1, 1}, {3, 2}, {5, 7}, {64, 1}};
    for (const auto& [width, height] : sizes) {
        const engine::Image image = Pattern(width, height);
        const auto bytes = engine::EncodePng(image);
        ASSERT_TRUE(bytes) << width << "x" << height;
        // The eight fixed bytes that open a PNG file.
        EXPECT_EQ(bytes->substr(0, 8), "\x89PNG\r\n\x1a\n");
        const auto back = engine::DecodePng(*bytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->width, width);
        EXPECT_EQ(back->height, height);
        // Pixel 0 has alpha 0 but the colour (0, 1, 255), so an encoder that dropped the colour of
        // transparent pixels would fail.
        EXPECT_EQ(back->rgba, image.rgba) << width << "x" << height;
    }
}

TEST(Png, BadInputIsRefused) {
    EXPECT_EQ(engine::EncodePng(engine::Image{}), std::nullopt);
    // A 2 x 2 picture needs 2 * 2 * 4 = 16 bytes, so 15 is one short. In the next case two
    // negative sides also multiply to 16, so comparing the buffer size alone would not catch it.
    EXPECT_EQ(engine::EncodePng(engine::Image{2, 2, std::vector<std::uint8_t>(15)}), std::nullopt);
    EXPECT_EQ(engine::EncodePng(engine::Image{-2, -2, std::vector<std::uint8_t>(16)}), std::nullopt);

    const std::string good = *engine::EncodePng(Pattern(8, 8));
    // The last case begins with a valid signature and header but breaks off halfway.
    for (const std::string& bytes :
         {std::string(), std::string("not an image"), good.substr(0, good.size() / 2)}) {
        EXPECT_FALSE(engine::DecodePng(bytes).has_value()) << bytes.size() << " bytes";
    }
}

}  // namespace
