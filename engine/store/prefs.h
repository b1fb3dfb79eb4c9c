#pragma once

// The player's preference store: typed values under string keys, kept in one SQLite file in the data folder.
//
// Every Set/Delete is its own committed transaction before the call returns, so a crash or a kill at any
// moment leaves either the old or the new value, never half of one. Errors are logged and never thrown: a
// game must keep running with defaults when its save file misbehaves.

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Prefs {
public:
    // A store that is not opened yet lives in memory, so code that runs before Open (tests, tools) still
    // reads and writes sensible values; they are simply not saved.
    Prefs();
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // The process-wide store.
    static Prefs& Get();

    // $VORLANE_DATA_DIR, else $XDG_DATA_HOME/vorlane, else $HOME/.local/share/vorlane.
    static std::filesystem::path DefaultDataDir();

    // Opens (creating when needed) <dataDir>/prefs.sqlite3. A file that is not a sound database is moved
    // aside to prefs.sqlite3.corrupt-<n> and a fresh store is started. Returns false when no file could be
    // opened at all; the store then stays in memory.
    bool Open(const std::filesystem::path& dataDir);
    // Back to an empty in-memory store.
    void Close();
    // Empty while the store lives in memory.
    const std::filesystem::path& DataDir() const { return dataDir_; }

    // A key stored with another type reads as the default, as does a missing key.
    int GetInt(const std::string& key, int def = 0);
    float GetFloat(const std::string& key, float def = 0);
    std::string GetString(const std::string& key, const std::string& def = "");

    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);

    bool HasKey(const std::string& key);
    void DeleteKey(const std::string& key);
    void DeleteAll();

private:
    struct Statements;
    enum class Kind : int;

    int OpenDatabase(const std::string& location);
    void CloseDatabase();
    void OpenInMemory();
    int Prepare();
    bool MoveAsideCorruptFile();
    bool Recover(int rc);
    // Looks `key` up and calls onRow(statement) on its row while the statement still holds it; false when
    // there is no row (or no open store). A failed read is logged and recovered from here.
    template <class OnRow>
    bool Lookup(const std::string& key, OnRow&& onRow);
    void Write(const std::string& key, Kind kind, int intValue, double floatValue, const std::string* text);
    void LogError(const char* what, int rc);

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> stmts_;
    std::filesystem::path dataDir_;
    std::filesystem::path file_;
};

}  // namespace engine
