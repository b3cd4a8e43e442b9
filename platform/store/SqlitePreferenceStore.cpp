/*
 * Keeps preferences, sealed by StoreCipher, in an SQLite file and plays on from memory when that
 * file cannot be written. A change enters the pending map first; Flush writes the whole map in one
 * transaction and clears it only after COMMIT, and reads look in pending before the file. Damage
 * moves the file aside and starts a new one, while trouble with the disk or a lock leaves it in
 * place for a later try. One mutex guards the shared state, and the save handlers run after it is
 * released, so they may call the store again.
 */
#include "platform/store/SqlitePreferenceStore.h"

#include <fcntl.h>
#include <sodium.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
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
// Create writes this into a new file and Verify compares it, so changing it would make existing
// saves count as damaged.
constexpr int kApplicationId = 0x564C4D52;
constexpr int kSchemaVersion = 1;
// Verify compares these statements with the text SQLite stored, letter by letter: even a changed
// space would make an existing file look damaged.
constexpr const char* kCreatePrefs =
    "CREATE TABLE prefs(id BLOB PRIMARY KEY NOT NULL, name BLOB NOT NULL, value BLOB NOT NULL) "
    "WITHOUT ROWID";
constexpr const char* kCreateKeyCheck = "CREATE TABLE device_key_check(tag BLOB NOT NULL)";

// kDamaged allows the file to be moved aside; kUnavailable means it must stay where it is.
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
    // An extended code carries its primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and
    // 779 & 0xff is 11, SQLITE_CORRUPT.
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// A full disk, a read-only file or folder, an I/O error or a file held by someone else says
// nothing about the save itself: it is kept as it is and tried again later.
bool IsFileSystemTrouble(int rc) {
    switch (rc & 0xff) {
        case SQLITE_FULL:
        case SQLITE_READONLY:
        case SQLITE_IOERR:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
        case SQLITE_INTERRUPT:
        case SQLITE_PROTOCOL:
            return true;
        default:
            return false;
    }
}

// SQLite opens a file whose format bytes are unknown read-only, which looks like a read-only
// file; those bytes can only be damage.
bool HeaderForbidsWrites(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    unsigned char header[20] = {};
    const ssize_t n = ::pread(fd, header, sizeof header, 0);
    ::close(fd);
    static constexpr char kMagic[] = "SQLite format 3";
    // kMagic is 16 bytes with its closing zero, all of which the format requires. A new, short or
    // foreign file gives false here and is left for SQLite to judge.
    if (n != ssize_t(sizeof header) || std::memcmp(header, kMagic, sizeof kMagic) != 0) {
        return false;
    }
    // Bytes 18 and 19 are the write and read versions of the file format: 1 for a rollback
    // journal, 2 for WAL.
    return header[18] < 1 || header[18] > 2 || header[19] < 1 || header[19] > 2;
}

struct StmtDeleter {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

// One SQLite handle with the four statements the store keeps prepared. A failed Open can leave the
// handle set, so Close must come before the next Open, which would otherwise overwrite it and leak
// the connection.
class Connection {
  public:
    ~Connection() { Close(); }

    // nullopt when ready for use.
    // writable false only reads what a file that cannot be written holds.
    std::optional<Failure> Open(const std::string& path, const StoreCipher& cipher, bool writable,
                                bool immutable = false);
    // Reads a file that cannot be written: plainly, else as a file nobody changes (a read-only
    // disk gives SQLite no place for its shared-memory file).
    std::optional<Failure> OpenToRead(const std::string& path, const StoreCipher& cipher) {
        auto failure = Open(path, cipher, false);
        if (!failure) return failure;
        Close();
        failure = Open(path, cipher, false, true);
        if (failure) Close();
        return failure;
    }
    void Close();

    sqlite3* db = nullptr;
    Stmt read, upsert, remove, list;
    // Set when Open found no tables, whether the file was new or already there but empty; Connect
    // tells the two apart.
    bool created = false;

  private:
    Failure Fail(int rc, const std::string& step) const {
        // Opening is stricter than later use: any code outside the file-system list, such as
        // SQLITE_ERROR, counts as damage here, whereas OnError and Flush ask IsDamage, which knows
        // only two codes.
        return {IsFileSystemTrouble(rc) ? Outcome::kUnavailable : Outcome::kDamaged,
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
            // SQLite returns a null pointer for an empty blob, which must not reach the string's
            // constructor.
            rows.emplace_back(data ? data : "", size_t(sqlite3_column_bytes(stmt.get(), 0)));
        }
        if (rc != SQLITE_DONE) return Fail(rc, sql);
        return std::nullopt;
    }
    std::optional<Failure> Create(const Bytes& keyCheck);
    std::optional<Failure> Verify(const Bytes& keyCheck);
};

std::optional<Failure> Connection::Open(const std::string& path, const StoreCipher& cipher,
                                        bool writable, bool immutable) {
    // Checked before SQLite sees the file: the write error it would give counts as file-system
    // trouble, and the damaged file would then stay in place on each start.
    if (HeaderForbidsWrites(path)) {
        return Failure{Outcome::kDamaged, "the file's header forbids writing to it"};
    }
    if (writable) {
        // SQLite gives its -wal and -shm the mode of the main file.
        const int fd =
            ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        // A failed open is passed over here, since sqlite3_open_v2 meets the same trouble and
        // reports it.
        if (fd >= 0) ::close(fd);
    }
    const int flags =
        (writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY) |
        SQLITE_OPEN_NOFOLLOW;
    std::string name = path;
    if (immutable) {
        name = "file:";
        // These three characters have a meaning of their own in a URI, so they are escaped: a
        // folder "a#b" becomes "a%23b". Without that the path would end at the '#'.
        for (char c : path) {
            if (c == '%' || c == '?' || c == '#') {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", unsigned(static_cast<unsigned char>(c)));
                name += hex;
            } else {
                name += c;
            }
        }
        name += "?immutable=1";
    }
    const int rc =
        sqlite3_open_v2(name.c_str(), &db, flags | (immutable ? SQLITE_OPEN_URI : 0), nullptr);
    // SQLite normally hands out a handle even when opening fails; Fail takes its message from it,
    // and Close has to release it.
    if (rc != SQLITE_OK) return Fail(rc, "open");
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (writable) {
        // With WAL, synchronous=FULL syncs the log at each commit, so a change reported as saved
        // is meant to outlast a power cut.
        if (auto failure = Exec("PRAGMA journal_mode=WAL")) return failure;
        if (auto failure = Exec("PRAGMA synchronous=FULL")) return failure;
    }

    std::vector<std::string> objects;
    if (auto failure = Column("SELECT name FROM sqlite_master", objects)) return failure;
    const Bytes keyCheck = cipher.KeyCheck();
    created = objects.empty();
    // Creating the tables needs write access, and an empty file is no damage either, so it is left
    // alone.
    if (created && !writable) return Failure{Outcome::kUnavailable, "the file holds nothing yet"};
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
    if (writable)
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

// Makes the tables, the key tag and both ids in one transaction. A crash midway leaves an empty
// database, which the next Open creates again, rather than half a schema that Verify would reject.
// After a failure the transaction is still open; closing the connection rolls it back.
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

// Compares the file with what Create writes: schema, ids and key tag. A mismatch is reported as
// damage, so Connect moves such a file aside instead of writing into it.
std::optional<Failure> Connection::Verify(const Bytes& keyCheck) {
    std::vector<std::string> schema, appId, version, tags;
    if (auto failure = Column("SELECT sql FROM sqlite_master ORDER BY name", schema)) {
        return failure;
    }
    // Sorted by name, device_key_check comes before prefs, hence the order of this list. An extra
    // table or index fails the comparison too.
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
    // Exactly one tag is expected. A save copied from a machine with another key is caught here,
    // before its values turn out to be unreadable one by one.
    if (tags != std::vector<std::string>{std::string(keyCheck.begin(), keyCheck.end())}) {
        return Failure{Outcome::kDamaged, "made with another device key"};
    }
    return std::nullopt;
}

// The statements go first, because sqlite3_close refuses with SQLITE_BUSY and keeps the handle
// open while any of them is left. Calling it on a closed connection does nothing.
void Connection::Close() {
    read.reset();
    upsert.reset();
    remove.reset();
    list.reset();
    if (db) sqlite3_close(db);
    db = nullptr;
}

// SQLITE_STATIC makes no copy, so id must stay alive and unchanged until the statement has been
// stepped.
void BindId(sqlite3_stmt* stmt, const Bytes& id) {
    sqlite3_bind_blob(stmt, 1, id.data(), int(id.size()), SQLITE_STATIC);
}

// Resets a statement when the call that used it ends, whichever way.
struct ResetOnExit {
    sqlite3_stmt* stmt;
    ~ResetOnExit() {
        // A SELECT left on a row would keep its read transaction open, and the bindings would go
        // on pointing to bytes the caller has already freed.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

}  // namespace

// The state behind the public class. Once Open has handed the store out, its members are used
// under the mutex, except dbPath, which no longer changes and is read without it.
struct SqlitePreferenceStore::Impl {
    std::string dbPath;
    // Can be called while the mutex is held, so a sink must not call back into the store: that
    // would deadlock.
    LogSink log;
    // Null when no key could be had. The connection is never opened without it, so code that has
    // found conn.db set may use the cipher unchecked.
    std::unique_ptr<StoreCipher> cipher;
    Connection conn;          // open read-write, read-only, or not at all
    bool persistent = false;  // the file takes writes
    // Changes that have not reached the file (nullopt: removed). They hold for this run and go
    // with the next commit, so a failed save is tried again on the next change.
    std::map<std::string, std::optional<std::string>> pending;
    // Above zero, Flush leaves changes in pending.
    int batchDepth = 0;
    bool readOnly = false;  // opened to read only: changes stay in memory, quietly
    bool saveFailing = false;
    bool playerTold = false;
    std::function<void()> onSaveFailure;
    std::function<void()> onSaved;
    bool committed = false;  // since onSaved was last called
    // Tags already logged: the key itself for an unreadable value, or a '#' name for a failing
    // step. Write and Remove erase the key's tag, so a later bad value is logged again.
    std::set<std::string> reported;
    std::mutex mutex;

    void Connect(bool mayMoveAside);
    void MoveAsideWhatIsNoFile();
    bool MoveDamaged(const std::string& why);
    void OnError(int rc, const std::string& step);
    std::optional<std::string> ReadLocked(const std::string& key);
    int Commit(std::string& why);
    void Flush();
    void SaveFailed(const std::string& why);
    // What to call with the mutex released: the saved handler after a commit, and the failure
    // handler once a run, since the player hears of a failed save once.
    std::function<void()> TakeNotice() {
        // Needs the mutex held. The result carries copies of the handlers, so it can be called
        // after the lock is gone even if another thread sets new ones meanwhile. It is empty when
        // there is nothing to tell.
        std::function<void()> failed, saved;
        if (saveFailing && !playerTold && onSaveFailure) {
            playerTold = true;
            failed = onSaveFailure;
        }
        if (committed && onSaved) saved = onSaved;
        committed = false;
        if (!failed) return saved;
        if (!saved) return failed;
        return [failed, saved] { saved(), failed(); };
    }
    void ReportOnce(const std::string& tag, const std::string& line) {
        if (reported.insert(tag).second) log(line);
    }
};

bool SqlitePreferenceStore::Impl::MoveDamaged(const std::string& problem) {
    const std::string why = OneLine(problem);
    // The -wal can hold commits that have not reached the main file, so it belongs with the
    // damaged save; left behind, it would lie next to a new database it does not match.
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

// A link, a pipe or a folder where the store's files belong is never opened or written
// through: it is put aside like damage, and the store starts beside it.
void SqlitePreferenceStore::Impl::MoveAsideWhatIsNoFile() {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::string path = dbPath + suffix;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) continue;
        if (S_ISREG(st.st_mode)) {
            // A -wal or -shm made while the store could only be read keeps that file's mode and
            // would keep it read-only once the store is writable again.
            if (*suffix && (st.st_mode & 0600) != 0600 && st.st_uid == ::geteuid()) {
                const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
                struct stat main {};
                // Only a main file its owner may write has its companions opened up, so a save
                // made read-only stays that way. The mode is changed through the descriptor and so
                // falls on the file that was opened, whatever the name leads to by then.
                if (fd >= 0 && ::stat(dbPath.c_str(), &main) == 0 && (main.st_mode & 0200))
                    ::fchmod(fd, 0600);
                if (fd >= 0) ::close(fd);
            }
            continue;
        }
        const char* kind = S_ISLNK(st.st_mode) ? "symlink" : "notafile";
        if (const auto moved = MoveAside(path, kind)) {
            log("PreferenceStore: " + path + " is not a plain file; moved to " + *moved);
        } else {
            log("PreferenceStore: " + path +
                " is not a plain file and cannot be moved aside: " + ErrnoText(errno));
        }
    }
}

// Logs only on the step from working to failing. Ten failed saves in a row give one line, until a
// commit in Flush clears the flag.
void SqlitePreferenceStore::Impl::SaveFailed(const std::string& why) {
    if (!saveFailing) {
        log("PreferenceStore: Your progress cannot be saved right now (" + OneLine(why) +
            "); keeping changes in memory, playing on and trying again on the next change");
    }
    saveFailing = true;
}

// Ends with the file open for writing, open for reading only, or closed. It moves a damaged file
// at most once: the flag is cleared before the second round, so a fresh file that fails as well
// ends the loop instead of filling the folder with moved copies.
void SqlitePreferenceStore::Impl::Connect(bool mayMoveAside) {
    for (;;) {
        MoveAsideWhatIsNoFile();
        struct stat st {};
        // Asked before Open, which creates the file; afterwards an empty file that was already
        // there could not be told from a new one.
        const bool existed = ::lstat(dbPath.c_str(), &st) == 0;
        auto failure = conn.Open(dbPath, *cipher, true);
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
        // A damaged file that could not be moved stays closed, so the run goes on from pending
        // alone; only an unavailable one is opened again for reading.
        persistent = false;
        // What the file holds still counts for this run: the game plays on from it.
        if (failure->outcome == Outcome::kUnavailable && existed) conn.OpenToRead(dbPath, *cipher);
        SaveFailed("cannot write " + dbPath + ": " + failure->why);
        return;
    }
}

// Handles a read that went wrong. An ordinary error is logged once per step and changes nothing.
// Damage moves the file aside and connects to a new one; pending survives this and reaches the new
// file with the next Flush.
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

// Writes the pending changes in one transaction and returns SQLITE_OK, or the first error with why
// filled. It leaves pending as it is, so the caller can try again.
int SqlitePreferenceStore::Impl::Commit(std::string& why) {
    sqlite3* db = conn.db;
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (auto it = pending.begin(); rc == SQLITE_OK && it != pending.end(); ++it) {
        const auto& [key, value] = *it;
        const Bytes id = cipher->Id(key);
        sqlite3_stmt* stmt = value ? conn.upsert.get() : conn.remove.get();
        ResetOnExit reset{stmt};
        BindId(stmt, id);
        // Declared outside the if because the statement only points to these bytes: they must
        // still exist when sqlite3_step runs below.
        Bytes name, sealed;
        if (value) {
            name = cipher->SealName(key, id);
            sealed = cipher->SealValue(*value, id);
            sqlite3_bind_blob(stmt, 2, name.data(), int(name.size()), SQLITE_STATIC);
            sqlite3_bind_blob(stmt, 3, sealed.data(), int(sealed.size()), SQLITE_STATIC);
        }
        rc = sqlite3_step(stmt);
        // SQLITE_DONE is how a statement without rows reports success; as SQLITE_OK it lets the
        // loop go on to the next change.
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        why = std::string("write: ") + sqlite3_errmsg(db);
        // The message is taken first, as ROLLBACK would replace it. On some errors, such as a full
        // disk, SQLite may have rolled back by itself; autocommit is then on again and there is
        // nothing left to undo.
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return rc;
}

// Needs the mutex held. Inside a batch or in a read-only store the changes simply stay in pending,
// where reads find them.
void SqlitePreferenceStore::Impl::Flush() {
    if (pending.empty() || batchDepth > 0 || readOnly) return;
    // The last save failed, or the file could not be written at start: try it afresh.
    if (!persistent && cipher) {
        // An earlier Connect may have left the file open for reading only, and that handle must go
        // before a new one is opened.
        conn.Close();
        Connect(true);
    }
    // A commit that fails on a damaged file is tried once more on the fresh one.
    for (int attempt = 0; attempt < 2 && persistent; ++attempt) {
        std::string why;
        const int rc = Commit(why);
        if (rc == SQLITE_OK) {
            // Not before COMMIT has succeeded: until then pending is the only sure copy of these
            // changes.
            pending.clear();
            committed = true;
            if (saveFailing) log("PreferenceStore: saving to " + dbPath + " again");
            saveFailing = false;
            return;
        }
        if (!IsDamage(rc)) {
            ReportOnce("#write", "PreferenceStore: " + OneLine(why));
            SaveFailed(why);
            return;
        }
        // Connect sets this again if the new file opens, which lets the loop make its second
        // attempt. The new file receives only what is in pending; the older values stay in the
        // file that was moved aside.
        persistent = false;
        const bool moved = MoveDamaged(why);
        conn.Close();
        if (moved) Connect(false);
    }
    if (!persistent) SaveFailed("the store is not open for writing");
}

SqlitePreferenceStore::SqlitePreferenceStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SqlitePreferenceStore::~SqlitePreferenceStore() = default;

// Returns a store in each case, never null: when the directory, the key or the file fails, it
// works from memory and callers learn of it through IsPersistent or the save-failure handler. With
// read-only access no directory is made and changes are never written.
std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(const std::string& dataDir,
                                                                   const std::string& keyFile,
                                                                   LogSink log, Access access) {
    auto impl = std::make_unique<Impl>();
    impl->log = log ? std::move(log)
                    : [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    std::string why;
    const bool haveDir = access == Access::kReadOnly || EnsureDirectory(dataDir, why);
    // Comes after EnsureDirectory, since links can only be resolved in a path that exists.
    const std::string dir = ResolvedDirectory(dataDir);
    impl->dbPath = dir + "/prefs.db";
    const std::string keyPath = keyFile.empty() ? dir + "/device.key" : keyFile;
    // A key that might open the saved game is never replaced while that save is kept.
    struct stat saved {};
    // Asked before Connect can create or move the file. lstat also counts a link in the save's
    // place, even one that leads nowhere.
    const bool saveExists = ::lstat(impl->dbPath.c_str(), &saved) == 0;
    if (access == Access::kReadOnly) {
        impl->readOnly = true;
        // sodium_init returns 1 when the library is already running, so only a negative result is
        // a failure.
        if (sodium_init() < 0)
            return std::unique_ptr<SqlitePreferenceStore>(
                new SqlitePreferenceStore(std::move(impl)));
        if (auto key = LoadOrCreateDeviceKey(keyPath, impl->log, false, saveExists)) {
            impl->cipher = std::make_unique<StoreCipher>(*key);
            // The cipher is built by now, so this copy of the key is wiped. A plain memset before
            // the object goes away could be optimised out; sodium_memzero is not.
            sodium_memzero(key->data(), key->size());
            if (auto failure = impl->conn.OpenToRead(impl->dbPath, *impl->cipher)) {
                struct stat st {};
                // A missing file only means that nothing has been saved yet, so it is not logged.
                if (::lstat(impl->dbPath.c_str(), &st) == 0)
                    impl->log("PreferenceStore: cannot read " + impl->dbPath + " (" +
                              OneLine(failure->why) + ")");
            }
        }
        return std::unique_ptr<SqlitePreferenceStore>(new SqlitePreferenceStore(std::move(impl)));
    }
    try {
        if (sodium_init() < 0) {
            impl->SaveFailed("libsodium cannot start");
        } else if (!haveDir) {
            impl->SaveFailed(why);
        } else {
            if (auto key = LoadOrCreateDeviceKey(keyPath, impl->log, true, saveExists)) {
                impl->cipher = std::make_unique<StoreCipher>(*key);
                sodium_memzero(key->data(), key->size());
                impl->Connect(true);
            } else {
                impl->SaveFailed("no device key");
            }
        }
    } catch (const std::exception& e) {
        // An exception can leave the connection half set up. Once it is closed, reads use pending
        // alone, and if the cipher was already built, the next Flush tries to connect again.
        impl->conn.Close();
        impl->persistent = false;
        impl->SaveFailed(std::string("start-up failed: ") + e.what());
    }
    return std::unique_ptr<SqlitePreferenceStore>(new SqlitePreferenceStore(std::move(impl)));
}

bool SqlitePreferenceStore::IsPersistent() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->persistent;
}

// An open, writable file is not enough: changes also wait in pending during a batch or after a
// commit that failed, for example on a full disk.
bool SqlitePreferenceStore::AllSaved() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->persistent && impl_->pending.empty();
}

std::string SqlitePreferenceStore::DatabasePath() const {
    return impl_->dbPath;
}

// A save can fail inside Open, before any handler could be set. TakeNotice then gives back the new
// handler at once, and it is called here with the lock released.
void SqlitePreferenceStore::SetSaveFailureHandler(std::function<void()> handler) {
    std::function<void()> notice;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->onSaveFailure = std::move(handler);
        notice = impl_->TakeNotice();
    }
    if (notice) notice();
}

void SqlitePreferenceStore::SetSavedHandler(std::function<void()> handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->onSaved = std::move(handler);
}

// Needs the mutex held. An entry in pending wins over the file, and nullopt there means the key
// was removed, so its old row in the file is not consulted.
std::optional<std::string> SqlitePreferenceStore::Impl::ReadLocked(const std::string& key) {
    if (auto it = pending.find(key); it != pending.end()) return it->second;
    if (!conn.db) return std::nullopt;
    const Bytes id = cipher->Id(key);
    sqlite3_stmt* stmt = conn.read.get();
    std::optional<std::string> value;
    // The statement is reset at the end of the inner scope, before OnError can run: OnError may
    // close the connection, and a finalised statement must not be reset.
    int rc;
    {
        ResetOnExit reset{stmt};
        BindId(stmt, id);
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) return std::nullopt;
        if (rc == SQLITE_ROW) {
            value = cipher->OpenValue(sqlite3_column_blob(stmt, 0),
                                      size_t(sqlite3_column_bytes(stmt, 0)), id);
        }
    }
    if (rc != SQLITE_ROW) {
        OnError(rc, "read");
    } else if (!value) {
        ReportOnce(key, "PreferenceStore: the value of \"" + key +
                            "\" cannot be read back; its default applies");
    }
    return value;
}

std::optional<std::string> SqlitePreferenceStore::Read(const std::string& key) {
    std::lock_guard lock(impl_->mutex);
    return impl_->ReadLocked(key);
}

void SqlitePreferenceStore::Write(const std::string& key, const std::string& value) {
    std::function<void()> notice;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->reported.erase(key);
        impl_->pending[key] = value;
        impl_->Flush();
        notice = impl_->TakeNotice();
    }
    if (notice) notice();
}

bool SqlitePreferenceStore::Remove(const std::string& key) {
    std::function<void()> notice;
    bool had;
    {
        std::lock_guard lock(impl_->mutex);
        // Read before pending is changed, as afterwards the key would look missing. A value that
        // cannot be read back counts as not there, yet its row is still deleted.
        had = impl_->ReadLocked(key).has_value();
        impl_->reported.erase(key);
        impl_->pending[key] = std::nullopt;
        impl_->Flush();
        notice = impl_->TakeNotice();
    }
    if (notice) notice();
    return had;
}

void SqlitePreferenceStore::BeginBatch() {
    std::lock_guard lock(impl_->mutex);
    ++impl_->batchDepth;
}

void SqlitePreferenceStore::CommitBatch() {
    std::function<void()> notice;
    {
        std::lock_guard lock(impl_->mutex);
        // Going from depth 2 to 1 writes nothing; going from 1 to 0 writes all that was gathered.
        // A commit without a begin is ignored instead of taking the count below zero.
        if (impl_->batchDepth > 0 && --impl_->batchDepth == 0) impl_->Flush();
        notice = impl_->TakeNotice();
    }
    if (notice) notice();
}

std::vector<std::string> SqlitePreferenceStore::Keys() {
    std::lock_guard lock(impl_->mutex);
    Impl& s = *impl_;
    // The set gives the ascending order the interface promises and merges names from the file with
    // those in pending without duplicates.
    std::set<std::string> keys;
    if (s.conn.db) {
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
        // Names read before the error stay in the result. As in ReadLocked, the statement has been
        // reset by now, so OnError may close the connection.
        if (rc != SQLITE_DONE) s.OnError(rc, "list");
    }
    // Applied last so that unsaved changes win: a key written but not yet saved is listed, and one
    // removed but still in the file is not.
    for (const auto& [key, value] : s.pending) {
        if (value) {
            keys.insert(key);
        } else {
            keys.erase(key);
        }
    }
    return {keys.begin(), keys.end()};
}

}  // namespace velmora
