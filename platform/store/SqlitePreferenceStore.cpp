#include "platform/store/SqlitePreferenceStore.h"

#include <fcntl.h>
#include <sodium.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include "platform/store/FileMoves.h"
#include "platform/store/StoreCipher.h"

namespace velmora {
using namespace store_detail;

namespace {

// Another process holding the file must not freeze the game.
constexpr int kBusyTimeoutMs = 200;
constexpr int kApplicationId = 0x564C4D52;
constexpr int kSchemaVersion = 1;
constexpr const char* kCreatePrefs =
    "CREATE TABLE prefs(id BLOB PRIMARY KEY NOT NULL, name BLOB NOT NULL, value BLOB NOT NULL) "
    "WITHOUT ROWID";
constexpr const char* kCreateKeyCheck = "CREATE TABLE device_key_check(tag BLOB NOT NULL)";

enum class Outcome { kDamaged, kUnavailable };
struct Failure {
    Outcome outcome;
    std::string why;
};

// SQLite's reports can span lines and carry bytes from the damaged file.
std::string OneLine(const std::string& text) {
    std::string line = text.substr(0, 200);
    for (char& c : line) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    }
    return line;
}

bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

struct StmtDeleter {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

class Connection {
  public:
    ~Connection() { Close(); }

    // nullopt when ready for use.
    std::optional<Failure> Open(const std::string& path, const StoreCipher& cipher);
    void Close();

    sqlite3* db = nullptr;
    Stmt read, upsert, remove, list;
    bool created = false;

  private:
    Failure Fail(int rc, const std::string& step) const {
        // Only a file that is held by someone else or a lack of memory is worth keeping.
        const int primary = rc & 0xff;
        const bool transient =
            primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM;
        return {transient ? Outcome::kUnavailable : Outcome::kDamaged,
                step + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))};
    }
    std::optional<Failure> Exec(const char* sql) {
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return Fail(rc, sql);
        return std::nullopt;
    }
    std::optional<Failure> Prepare(const char* sql, Stmt& out) {
        sqlite3_stmt* stmt = nullptr;
        const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        out.reset(stmt);
        if (rc != SQLITE_OK) return Fail(rc, sql);
        return std::nullopt;
    }
    // Every row's first column as text (a blob column as its bytes).
    std::optional<Failure> Column(const char* sql, std::vector<std::string>& rows) {
        Stmt stmt;
        if (auto failure = Prepare(sql, stmt)) return failure;
        int rc;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt.get(), 0));
            rows.emplace_back(data ? data : "", size_t(sqlite3_column_bytes(stmt.get(), 0)));
        }
        if (rc != SQLITE_DONE) return Fail(rc, sql);
        return std::nullopt;
    }
    std::optional<Failure> Create(const Bytes& keyCheck);
    std::optional<Failure> Verify(const Bytes& keyCheck);
};

std::optional<Failure> Connection::Open(const std::string& path, const StoreCipher& cipher) {
    // SQLite gives its -wal and -shm the mode of the main file.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
    const int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return Fail(rc, "open");
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (auto failure = Exec("PRAGMA journal_mode=WAL")) return failure;
    if (auto failure = Exec("PRAGMA synchronous=FULL")) return failure;

    std::vector<std::string> objects;
    if (auto failure = Column("SELECT name FROM sqlite_master", objects)) return failure;
    const Bytes keyCheck = cipher.KeyCheck();
    created = objects.empty();
    if (auto failure = created ? Create(keyCheck) : Verify(keyCheck)) return failure;

    // The full check, not the quick one: only it sees rows out of key order, a damage under which
    // later writes land where no lookup finds them. The store is small, so it costs little.
    std::vector<std::string> check;
    if (auto failure = Column("PRAGMA integrity_check", check)) return failure;
    if (check.size() != 1 || check[0] != "ok") {
        std::string found;
        for (size_t i = 0; i < check.size() && i < 2; ++i)
            found += check[i] + " ";
        return Failure{Outcome::kDamaged, "integrity check: " + found};
    }
    // A write now finds a file that reads but cannot be written, while it can still be moved.
    if (auto failure = Exec("PRAGMA user_version=1")) return failure;

    if (auto failure = Prepare("SELECT value FROM prefs WHERE id=?1", read)) return failure;
    if (auto failure = Prepare("INSERT INTO prefs(id,name,value) VALUES(?1,?2,?3) ON CONFLICT(id) "
                               "DO UPDATE SET name=excluded.name, value=excluded.value",
                               upsert)) {
        return failure;
    }
    if (auto failure = Prepare("DELETE FROM prefs WHERE id=?1", remove)) return failure;
    return Prepare("SELECT id, name FROM prefs", list);
}

std::optional<Failure> Connection::Create(const Bytes& keyCheck) {
    if (auto failure = Exec("BEGIN IMMEDIATE")) return failure;
    if (auto failure = Exec(kCreatePrefs)) return failure;
    if (auto failure = Exec(kCreateKeyCheck)) return failure;
    Stmt insert;
    if (auto failure = Prepare("INSERT INTO device_key_check(tag) VALUES(?1)", insert)) {
        return failure;
    }
    sqlite3_bind_blob(insert.get(), 1, keyCheck.data(), int(keyCheck.size()), SQLITE_STATIC);
    if (const int rc = sqlite3_step(insert.get()); rc != SQLITE_DONE) return Fail(rc, "key check");
    const std::string pragmas = "PRAGMA application_id=" + std::to_string(kApplicationId) +
                                "; PRAGMA user_version=" + std::to_string(kSchemaVersion);
    if (auto failure = Exec(pragmas.c_str())) return failure;
    return Exec("COMMIT");
}

std::optional<Failure> Connection::Verify(const Bytes& keyCheck) {
    std::vector<std::string> schema, appId, version, tags;
    if (auto failure = Column("SELECT sql FROM sqlite_master ORDER BY name", schema)) {
        return failure;
    }
    if (schema != std::vector<std::string>{kCreateKeyCheck, kCreatePrefs}) {
        return Failure{Outcome::kDamaged, "unexpected schema"};
    }
    if (auto failure = Column("PRAGMA application_id", appId)) return failure;
    if (auto failure = Column("PRAGMA user_version", version)) return failure;
    if (appId != std::vector<std::string>{std::to_string(kApplicationId)} ||
        version != std::vector<std::string>{std::to_string(kSchemaVersion)}) {
        return Failure{Outcome::kDamaged, "unexpected application id or version"};
    }
    if (auto failure = Column("SELECT tag FROM device_key_check", tags)) return failure;
    if (tags != std::vector<std::string>{std::string(keyCheck.begin(), keyCheck.end())}) {
        return Failure{Outcome::kDamaged, "made with another device key"};
    }
    return std::nullopt;
}

void Connection::Close() {
    read.reset();
    upsert.reset();
    remove.reset();
    list.reset();
    if (db) sqlite3_close(db);
    db = nullptr;
}

void BindId(sqlite3_stmt* stmt, const Bytes& id) {
    sqlite3_bind_blob(stmt, 1, id.data(), int(id.size()), SQLITE_STATIC);
}

// Resets a statement when the call that used it ends, whichever way.
struct ResetOnExit {
    sqlite3_stmt* stmt;
    ~ResetOnExit() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

}  // namespace

struct SqlitePreferenceStore::Impl {
    std::string dbPath;
    LogSink log;
    std::unique_ptr<StoreCipher> cipher;
    Connection conn;
    bool persistent = false;
    // Values whose write did not reach the file, so they still hold for this run.
    std::map<std::string, std::string> memory;
    std::set<std::string> reported;
    std::mutex mutex;

    void Connect(bool mayMoveAside);
    bool MoveDamaged(const std::string& why);
    void OnError(int rc, const std::string& step);
    void ReportOnce(const std::string& tag, const std::string& line) {
        if (reported.insert(tag).second) log(line);
    }
};

bool SqlitePreferenceStore::Impl::MoveDamaged(const std::string& problem) {
    const std::string why = OneLine(problem);
    const auto moved = MoveAside(dbPath, "damaged", {"-wal", "-shm"});
    if (!moved) {
        log("PreferenceStore: " + dbPath + " is damaged (" + why +
            ") and cannot be moved aside: " + ErrnoText(errno));
        return false;
    }
    log("PreferenceStore: " + dbPath + " is damaged (" + why + "); moved to " + *moved +
        ", starting from an empty store");
    return true;
}

void SqlitePreferenceStore::Impl::Connect(bool mayMoveAside) {
    for (;;) {
        struct stat st {};
        const bool existed = ::stat(dbPath.c_str(), &st) == 0;
        auto failure = conn.Open(dbPath, *cipher);
        if (!failure) {
            persistent = true;
            if (existed && conn.created) {
                log("PreferenceStore: " + dbPath + " held no preferences; starting a new store");
            }
            return;
        }
        // Moved before closing, as closing deletes a -wal it cannot use.
        const bool moved =
            failure->outcome == Outcome::kDamaged && mayMoveAside && MoveDamaged(failure->why);
        conn.Close();
        if (moved) {
            mayMoveAside = false;
            continue;
        }
        persistent = false;
        log("PreferenceStore: cannot keep preferences in " + dbPath + " (" + OneLine(failure->why) +
            "); keeping them in memory for this run");
        return;
    }
}

void SqlitePreferenceStore::Impl::OnError(int rc, const std::string& step) {
    const std::string why = step + ": " + sqlite3_errmsg(conn.db);
    if (!IsDamage(rc)) {
        ReportOnce("#" + step, "PreferenceStore: " + OneLine(why));
        return;
    }
    persistent = false;
    const bool moved = MoveDamaged(why);
    conn.Close();
    if (moved) Connect(false);
}

SqlitePreferenceStore::SqlitePreferenceStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SqlitePreferenceStore::~SqlitePreferenceStore() = default;

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(const std::string& dataDir,
                                                                   const std::string& keyFile,
                                                                   LogSink log) {
    namespace fs = std::filesystem;
    auto impl = std::make_unique<Impl>();
    impl->log = log ? std::move(log)
                    : [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    impl->dbPath = (fs::path(dataDir) / "prefs.db").string();
    const auto memoryOnly = [&](const std::string& why) {
        impl->log("PreferenceStore: " + why + "; keeping preferences in memory for this run");
    };
    try {
        std::string why;
        if (sodium_init() < 0) {
            memoryOnly("libsodium cannot start");
        } else if (!EnsureDirectory(dataDir, why)) {
            memoryOnly(why);
        } else {
            const std::string keyPath =
                keyFile.empty() ? (fs::path(dataDir) / "device.key").string() : keyFile;
            if (auto key = LoadOrCreateDeviceKey(keyPath, impl->log)) {
                impl->cipher = std::make_unique<StoreCipher>(*key);
                sodium_memzero(key->data(), key->size());
                impl->Connect(true);
            } else {
                memoryOnly("no device key");
            }
        }
    } catch (const std::exception& e) {
        impl->conn.Close();
        impl->persistent = false;
        memoryOnly(std::string("start-up failed: ") + e.what());
    }
    return std::unique_ptr<SqlitePreferenceStore>(new SqlitePreferenceStore(std::move(impl)));
}

bool SqlitePreferenceStore::IsPersistent() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->persistent;
}

std::string SqlitePreferenceStore::DatabasePath() const {
    return impl_->dbPath;
}

std::optional<std::string> SqlitePreferenceStore::Read(const std::string& key) {
    std::lock_guard lock(impl_->mutex);
    Impl& s = *impl_;
    if (auto it = s.memory.find(key); it != s.memory.end()) return it->second;
    if (!s.persistent) return std::nullopt;
    const Bytes id = s.cipher->Id(key);
    sqlite3_stmt* stmt = s.conn.read.get();
    std::optional<std::string> value;
    int rc;
    {
        ResetOnExit reset{stmt};
        BindId(stmt, id);
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) return std::nullopt;
        if (rc == SQLITE_ROW) {
            value = s.cipher->OpenValue(sqlite3_column_blob(stmt, 0),
                                        size_t(sqlite3_column_bytes(stmt, 0)), id);
        }
    }
    if (rc != SQLITE_ROW) {
        s.OnError(rc, "read");
    } else if (!value) {
        s.ReportOnce(key, "PreferenceStore: the value of \"" + key +
                              "\" cannot be read back; its default applies");
    }
    return value;
}

void SqlitePreferenceStore::Write(const std::string& key, const std::string& value) {
    std::lock_guard lock(impl_->mutex);
    Impl& s = *impl_;
    s.reported.erase(key);
    // A write that fails on a damaged file is tried once more on the fresh one.
    for (int attempt = 0; attempt < 2 && s.persistent; ++attempt) {
        const Bytes id = s.cipher->Id(key);
        const Bytes name = s.cipher->SealName(key, id);
        const Bytes sealed = s.cipher->SealValue(value, id);
        sqlite3_stmt* stmt = s.conn.upsert.get();
        int rc;
        {
            ResetOnExit reset{stmt};
            BindId(stmt, id);
            sqlite3_bind_blob(stmt, 2, name.data(), int(name.size()), SQLITE_STATIC);
            sqlite3_bind_blob(stmt, 3, sealed.data(), int(sealed.size()), SQLITE_STATIC);
            rc = sqlite3_step(stmt);
        }
        if (rc == SQLITE_DONE) {
            s.memory.erase(key);
            return;
        }
        const bool damaged = IsDamage(rc);
        s.OnError(rc, "write");
        if (!damaged) break;
    }
    s.memory[key] = value;
}

bool SqlitePreferenceStore::Remove(const std::string& key) {
    std::lock_guard lock(impl_->mutex);
    Impl& s = *impl_;
    bool had = s.memory.erase(key) > 0;
    s.reported.erase(key);
    if (!s.persistent) return had;
    const Bytes id = s.cipher->Id(key);
    sqlite3_stmt* stmt = s.conn.remove.get();
    int rc;
    {
        ResetOnExit reset{stmt};
        BindId(stmt, id);
        rc = sqlite3_step(stmt);
    }
    if (rc == SQLITE_DONE) return had || sqlite3_changes(s.conn.db) > 0;
    s.OnError(rc, "remove");
    return had;
}

std::vector<std::string> SqlitePreferenceStore::Keys() {
    std::lock_guard lock(impl_->mutex);
    Impl& s = *impl_;
    std::set<std::string> keys;
    for (const auto& [key, value] : s.memory)
        keys.insert(key);
    if (s.persistent) {
        sqlite3_stmt* stmt = s.conn.list.get();
        int rc;
        size_t unreadable = 0;
        {
            ResetOnExit reset{stmt};
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                const auto* idData =
                    static_cast<const unsigned char*>(sqlite3_column_blob(stmt, 0));
                const Bytes id(idData, idData + sqlite3_column_bytes(stmt, 0));
                auto name = s.cipher->OpenName(sqlite3_column_blob(stmt, 1),
                                               size_t(sqlite3_column_bytes(stmt, 1)), id);
                // A name moved to another row would list a key that does not read back.
                if (name && s.cipher->Id(*name) == id) {
                    keys.insert(std::move(*name));
                } else {
                    ++unreadable;
                }
            }
        }
        if (unreadable > 0) {
            s.ReportOnce("#names", "PreferenceStore: " + std::to_string(unreadable) +
                                       " stored key names cannot be read back; skipped");
        }
        if (rc != SQLITE_DONE) s.OnError(rc, "list");
    }
    return {keys.begin(), keys.end()};
}

}  // namespace velmora
