#include "engine/store/prefs.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace engine {

namespace {

constexpr const char* kFileName = "prefs.sqlite3";

void Log(const std::string& message) {
    std::fprintf(stderr, "[prefs] %s\n", message.c_str());
}

// Codes that say the file is not a sound database of ours: moving it aside is the only way forward.
bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Resets a shared prepared statement when a call leaves, whichever way it leaves, so the next call finds it
// ready and no read transaction stays open.
class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~ResetOnExit() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    sqlite3_stmt* stmt_;
};

int BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
    return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

}  // namespace

// The numbers are stored in the file: never renumber them.
enum class Prefs::Kind : int { Int = 0, Float = 1, String = 2 };

struct Prefs::Statements {
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* delAll = nullptr;

    ~Statements() {
        for (sqlite3_stmt* stmt : {get, set, del, delAll}) sqlite3_finalize(stmt);
    }
};

Prefs::Prefs() {
    OpenInMemory();
}

Prefs::~Prefs() {
    CloseDatabase();
}

Prefs& Prefs::Get() {
    // Never destroyed: a component saving from a static destructor at exit must still find a store.
    // Every write is already committed, so skipping the final close loses nothing.
    static Prefs* const instance = new Prefs();
    return *instance;
}

std::filesystem::path Prefs::DefaultDataDir() {
    auto env = [](const char* name) -> std::string {
        const char* value = std::getenv(name);
        return value ? value : "";
    };
    if (std::string dir = env("VORLANE_DATA_DIR"); !dir.empty()) return dir;
    // The XDG rules ask to ignore a relative XDG_DATA_HOME.
    if (std::filesystem::path xdg = env("XDG_DATA_HOME"); xdg.is_absolute()) return xdg / "vorlane";
    if (std::string home = env("HOME"); !home.empty()) {
        return std::filesystem::path(home) / ".local" / "share" / "vorlane";
    }
    return std::filesystem::path("vorlane-data");
}

bool Prefs::Open(const std::filesystem::path& dataDir) {
    std::lock_guard lock(mutex_);
    CloseDatabase();
    dataDir_.clear();
    file_.clear();

    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        Log("cannot create the data folder " + dataDir.string() + ": " + ec.message() +
            "; preferences are kept in memory only");
        OpenInMemory();
        return false;
    }
    file_ = dataDir / kFileName;
    int rc = OpenDatabase(file_.string());
    if (IsDamage(rc)) {
        rc = MoveAsideCorruptFile() ? OpenDatabase(file_.string()) : rc;
    }
    if (rc != SQLITE_OK) {
        Log("cannot open " + file_.string() + "; preferences are kept in memory only");
        file_.clear();
        OpenInMemory();
        return false;
    }
    dataDir_ = dataDir;
    return true;
}

void Prefs::Close() {
    std::lock_guard lock(mutex_);
    CloseDatabase();
    dataDir_.clear();
    file_.clear();
    OpenInMemory();
}

void Prefs::OpenInMemory() {
    if (OpenDatabase(":memory:") != SQLITE_OK) {
        Log("cannot open even an in-memory store; every read gives its default");
    }
}

// Opens a database and readies our statements. On failure the connection is closed and the code says why:
// a damage code (see IsDamage) when the file is damaged or not ours, so the caller may move it aside; any
// other code (busy, no permission) must leave the file alone, since it may hold a good save.
int Prefs::OpenDatabase(const std::string& location) {
    int rc = sqlite3_open_v2(location.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        LogError(("cannot open " + location).c_str(), rc);
        CloseDatabase();
        return rc;
    }
    sqlite3_extended_result_codes(db_, 1);
    // Another process of ours (a second instance, a tool) may hold the lock for a moment.
    sqlite3_busy_timeout(db_, 2000);

    // WAL with synchronous=FULL: each commit is synced to the log before it returns, and a kill in the
    // middle of one leaves an incomplete log frame that the next open ignores, so the old value survives.
    // journal_mode is the first statement that reads the file, which is where a foreign file shows.
    const char* setup[] = {
        "PRAGMA journal_mode=WAL",
        "PRAGMA synchronous=FULL",
        "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER, value)",
    };
    for (const char* sql : setup) {
        rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            LogError(sql, rc);
            CloseDatabase();
            return rc;
        }
    }

    // A damaged page can pass the statements above; the quick check walks every page of this small file.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(check);
        if (rc == SQLITE_ROW) {
            const unsigned char* verdict = sqlite3_column_text(check, 0);
            const bool ok = verdict && std::string(reinterpret_cast<const char*>(verdict)) == "ok";
            if (!ok) Log("integrity check failed on " + location);
            rc = ok ? SQLITE_OK : SQLITE_CORRUPT;
        }
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_OK) {
        LogError("PRAGMA quick_check", rc);
        CloseDatabase();
        return rc;
    }

    rc = Prepare();
    if (rc != SQLITE_OK) {
        CloseDatabase();
        // A prefs table of another shape makes a statement fail to compile: the file is not ours either.
        return (rc & 0xff) == SQLITE_ERROR ? SQLITE_CORRUPT : rc;
    }
    return SQLITE_OK;
}

int Prefs::Prepare() {
    auto stmts = std::make_unique<Statements>();
    struct {
        sqlite3_stmt** stmt;
        const char* sql;
    } const wanted[] = {
        {&stmts->get, "SELECT kind, value FROM prefs WHERE key = ?1"},
        {&stmts->set, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)"},
        {&stmts->del, "DELETE FROM prefs WHERE key = ?1"},
        {&stmts->delAll, "DELETE FROM prefs"},
    };
    for (const auto& [stmt, sql] : wanted) {
        const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        if (rc != SQLITE_OK) {
            LogError(sql, rc);
            return rc;
        }
    }
    stmts_ = std::move(stmts);
    return SQLITE_OK;
}

void Prefs::CloseDatabase() {
    stmts_.reset();
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

bool Prefs::MoveAsideCorruptFile() {
    if (file_.empty()) return false;
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return false;

    const std::string base = file_.string() + ".corrupt-";
    int n = 1;
    // Bounded so a folder full of old copies cannot hang start-up; past the bound the last copy is replaced.
    while (n < 10000 && std::filesystem::exists(base + std::to_string(n), ec)) ++n;
    const std::string aside = base + std::to_string(n);

    std::filesystem::rename(file_, aside, ec);
    if (ec) {
        Log("cannot move the damaged " + file_.string() + " aside: " + ec.message());
        return false;
    }
    // The log and journal belong to the damaged file; left in place they would be replayed into the new
    // one. The shared-memory index is rebuilt from the log, so it goes.
    for (const char* suffix : {"-wal", "-journal"}) {
        const std::string companion = file_.string() + suffix;
        if (std::filesystem::exists(companion, ec)) std::filesystem::rename(companion, aside + suffix, ec);
    }
    std::filesystem::remove(file_.string() + "-shm", ec);
    Log("the store " + file_.string() + " was damaged; it was moved to " + aside +
        " and a fresh one started");
    return true;
}

// Called when a statement reports damage while the game runs: start a fresh file so later saves stick.
bool Prefs::Recover(int rc) {
    if (!IsDamage(rc) || file_.empty()) return false;
    CloseDatabase();
    if (MoveAsideCorruptFile() && OpenDatabase(file_.string()) == SQLITE_OK) return true;
    Log("cannot restart the store; preferences are kept in memory only");
    dataDir_.clear();
    file_.clear();
    OpenInMemory();
    return false;
}

void Prefs::LogError(const char* what, int rc) {
    const char* detail = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    Log(std::string(what) + ": " + detail + " (code " + std::to_string(rc) + ")");
}

template <class OnRow>
bool Prefs::Lookup(const std::string& key, OnRow&& onRow) {
    std::lock_guard lock(mutex_);
    if (!stmts_) return false;
    sqlite3_stmt* stmt = stmts_->get;
    ResetOnExit reset(stmt);
    BindText(stmt, 1, key);
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        onRow(stmt);
        return true;
    }
    if (rc != SQLITE_DONE) {
        LogError("read", rc);
        Recover(rc);
    }
    return false;
}

// A value read back under a kind other than the one it was written as reads as the default.
int Prefs::GetInt(const std::string& key, int def) {
    int out = def;
    Lookup(key, [&](sqlite3_stmt* stmt) {
        if (sqlite3_column_int(stmt, 0) != static_cast<int>(Kind::Int)) return;
        if (sqlite3_column_type(stmt, 1) != SQLITE_INTEGER) return;
        const sqlite3_int64 value = sqlite3_column_int64(stmt, 1);
        // Only SetInt writes this kind, but the file may have been edited by hand.
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return;
        out = static_cast<int>(value);
    });
    return out;
}

float Prefs::GetFloat(const std::string& key, float def) {
    float out = def;
    Lookup(key, [&](sqlite3_stmt* stmt) {
        if (sqlite3_column_int(stmt, 0) != static_cast<int>(Kind::Float)) return;
        switch (sqlite3_column_type(stmt, 1)) {
            case SQLITE_FLOAT:
            case SQLITE_INTEGER:
                out = static_cast<float>(sqlite3_column_double(stmt, 1));
                break;
            case SQLITE_NULL:
                // SQLite stores a NaN as NULL; a float key holding NULL was written as NaN.
                out = std::numeric_limits<float>::quiet_NaN();
                break;
            default:
                break;
        }
    });
    return out;
}

std::string Prefs::GetString(const std::string& key, const std::string& def) {
    std::string out = def;
    Lookup(key, [&](sqlite3_stmt* stmt) {
        if (sqlite3_column_int(stmt, 0) != static_cast<int>(Kind::String)) return;
        const int type = sqlite3_column_type(stmt, 1);
        if (type != SQLITE_TEXT && type != SQLITE_BLOB) return;
        // Read as a blob so bytes after an embedded NUL come back too.
        const void* bytes = sqlite3_column_blob(stmt, 1);
        const int size = sqlite3_column_bytes(stmt, 1);
        out = bytes && size > 0 ? std::string(static_cast<const char*>(bytes), static_cast<size_t>(size))
                                : std::string();
    });
    return out;
}

bool Prefs::HasKey(const std::string& key) {
    return Lookup(key, [](sqlite3_stmt*) {});
}

void Prefs::SetInt(const std::string& key, int value) {
    std::lock_guard lock(mutex_);
    Write(key, Kind::Int, value, 0, nullptr);
}

void Prefs::SetFloat(const std::string& key, float value) {
    std::lock_guard lock(mutex_);
    Write(key, Kind::Float, 0, value, nullptr);
}

void Prefs::SetString(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    Write(key, Kind::String, 0, 0, &value);
}

// Outside a transaction each statement commits on its own, and with synchronous=FULL the commit is on disk
// when sqlite3_step returns.
void Prefs::Write(const std::string& key, Kind kind, int intValue, double floatValue,
                  const std::string* text) {
    // One retry: a first failure from damage restarts the store, and the write then goes to the new file.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!stmts_) return;
        sqlite3_stmt* stmt = stmts_->set;
        int rc = SQLITE_OK;
        {
            ResetOnExit reset(stmt);
            rc = BindText(stmt, 1, key);
            if (rc == SQLITE_OK) rc = sqlite3_bind_int(stmt, 2, static_cast<int>(kind));
            if (rc == SQLITE_OK) {
                switch (kind) {
                    case Kind::Int:
                        rc = sqlite3_bind_int(stmt, 3, intValue);
                        break;
                    case Kind::Float:
                        rc = sqlite3_bind_double(stmt, 3, floatValue);
                        break;
                    case Kind::String:
                        rc = BindText(stmt, 3, *text);
                        break;
                }
            }
            if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
        }
        if (rc == SQLITE_DONE) return;
        LogError(("write of key '" + key + "'").c_str(), rc);
        if (!Recover(rc)) return;
    }
}

void Prefs::DeleteKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (!stmts_) return;
    int rc = SQLITE_OK;
    {
        ResetOnExit reset(stmts_->del);
        BindText(stmts_->del, 1, key);
        rc = sqlite3_step(stmts_->del);
    }
    if (rc != SQLITE_DONE) {
        LogError("delete", rc);
        Recover(rc);
    }
}

void Prefs::DeleteAll() {
    std::lock_guard lock(mutex_);
    if (!stmts_) return;
    int rc = SQLITE_OK;
    {
        ResetOnExit reset(stmts_->delAll);
        rc = sqlite3_step(stmts_->delAll);
    }
    if (rc != SQLITE_DONE) {
        LogError("delete all", rc);
        Recover(rc);
    }
}

}  // namespace engine
