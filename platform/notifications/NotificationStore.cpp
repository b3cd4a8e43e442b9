/*
 * Opens the schedule's SQLite file, checks that its tables are the expected ones, and reads and
 * writes channels, notifications and settings through it. Open makes the file and hands the
 * connection to Check, which creates, upgrades or rejects the contents; a damaged file is moved
 * aside and a fresh one tried once. Writes ask MayWrite first and report a failed statement
 * through FailWrite; both share depth_ and failed_ with Begin and Commit, so that such a failure
 * undoes the whole batch. Text read back passes through CleanText, and Rows drops records whose
 * values are out of range.
 */
#include "platform/notifications/NotificationStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>

#include "platform/store/FileMoves.h"

namespace velmora {

namespace {

constexpr int kBusyTimeoutMs = 1000;  // the timer's run and the game may meet on the file
// Written into the file when it is created and compared at every later open. With another value
// here, existing schedules would be rejected and moved aside as damaged.
constexpr int kApplicationId = 0x564C4E54;
// 2 added fire_at, the instant a notification fires: a local time alone is ambiguous in the hour
// a clock change repeats. A version-1 file is brought up to it when opened.
constexpr int kSchemaVersion = 2;
// Kept only to recognise a version-1 file. It is compared with the SQL text SQLite stored, so even
// a changed space would stop old files from being upgraded.
constexpr const char* kNotificationsV1 =
    "CREATE TABLE notifications(id INTEGER PRIMARY KEY NOT NULL, channel TEXT NOT NULL, "
    "title TEXT NOT NULL, body TEXT NOT NULL, small_icon TEXT NOT NULL, "
    "large_icon TEXT NOT NULL, fire_time TEXT NOT NULL, status INTEGER NOT NULL)";
// The instants the clock's arithmetic holds, as FitsUtcTime bounds a local time.
constexpr int64_t kFirstFireSecond = -9'214'560'000;  // 1678-01-01T00:00:00Z
// Exclusive: the last second accepted is 9'214'646'399, 2261-12-31T23:59:59Z.
constexpr int64_t kLastFireSecond = 9'214'646'400;    // 2262-01-01T00:00:00Z
// In order of table name, because Check compares this list with sqlite_master sorted by name. The
// text must also match to the letter what SQLite stores, including the form ALTER TABLE gives an
// upgraded file: the new column is appended after a comma and a space.
constexpr const char* kSchema[] = {
    "CREATE TABLE channels(id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL, "
    "description TEXT NOT NULL, importance INTEGER NOT NULL)",
    "CREATE TABLE notifications(id INTEGER PRIMARY KEY NOT NULL, channel TEXT NOT NULL, "
    "title TEXT NOT NULL, body TEXT NOT NULL, small_icon TEXT NOT NULL, "
    "large_icon TEXT NOT NULL, fire_time TEXT NOT NULL, status INTEGER NOT NULL, fire_at INTEGER)",
    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)",
};

// Finalizes a statement on every way out of a method. One left open would make sqlite3_close
// refuse to close the connection.
struct StmtDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

// Stored text is outside data: cut to size and made valid UTF-8 (bad bytes become '?').
std::string CleanText(const unsigned char* p, int n) {
    std::string out;
    if (!p || n <= 0) return out;
    size_t size = std::min(size_t(n), NotificationStore::kMaxText);
    for (size_t i = 0; i < size;) {
        unsigned char b = p[i];
        // The lead byte gives the length of the sequence: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4
        // is 14, so three; 0xF0 >> 3 is 30, so four. A stray continuation byte such as 0x80 fits
        // none and gets 0.
        size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        // A sequence that runs past the cut counts as bad, so a character split by the size limit
        // ends as '?'. A zero byte is bad as well, since it would end the text early for C string
        // users.
        bool ok = len > 0 && i + len <= size && !(len == 1 && b == 0);
        for (size_t k = 1; ok && k < len; ++k)
            ok = (p[i + k] & 0xC0) == 0x80;
        if (ok) {
            out.append(reinterpret_cast<const char*>(p + i), len);
            i += len;
        } else {
            out += '?';
            ++i;
        }
    }
    return out;
}

// Keeps an error message to one short log line: at most 200 bytes, with line breaks and other
// control characters turned into spaces.
std::string OneLine(std::string s) {
    s = s.substr(0, 200);
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return s;
}

}  // namespace

struct NotificationStore::Db {
    sqlite3* db = nullptr;
    // sqlite3_open_v2 usually hands back a connection even when it fails, so this also cleans up
    // after a failed open.
    ~Db() {
        if (db) sqlite3_close(db);
    }
    // The text may hold several statements. SQLite stops at the first that fails, which can leave
    // a BEGIN open; callers that send a whole transaction follow a failure with ROLLBACK.
    bool Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == 0; }
    Stmt Prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
            sqlite3_finalize(s);
            return nullptr;
        }
        return Stmt(s);
    }
    // Returns the first column of each row as text, numbers included, which is why Check compares
    // versions and ids as decimal strings. A query that cannot be prepared looks the same as one
    // without rows.
    std::vector<std::string> Column(const char* sql) {
        std::vector<std::string> rows;
        Stmt s = Prepare(sql);
        while (s && sqlite3_step(s.get()) == SQLITE_ROW)
            rows.push_back(
                CleanText(sqlite3_column_text(s.get(), 0), sqlite3_column_bytes(s.get(), 0)));
        return rows;
    }
    // Describes the latest call on the connection only, so it must be read before anything else
    // runs there.
    std::string Error() const { return OneLine(db ? sqlite3_errmsg(db) : "no database"); }
};

NotificationStore::NotificationStore(std::string path, std::unique_ptr<Db> db)
    : path_(std::move(path)), db_(std::move(db)) {}

// Defined here because destroying db_ needs the full Db type, which the header only declares.
NotificationStore::~NotificationStore() = default;

namespace {

// "" when the file is a schedule of ours (made now when it was empty), else what is wrong.
std::string Check(NotificationStore::Db& d) {
    if (!d.Exec("PRAGMA journal_mode=WAL") || !d.Exec("PRAGMA synchronous=FULL"))
        return "cannot set the journal: " + d.Error();
    auto objects = d.Column("SELECT sql FROM sqlite_master WHERE type='table' ORDER BY name");
    if (objects.empty()) {
        // The tables and both header numbers go in one transaction, so a kill midway leaves an
        // empty file that the next open fills, not a partly made schedule.
        std::string create = "BEGIN IMMEDIATE;";
        for (const char* sql : kSchema)
            create += std::string(sql) + ";";
        create += "PRAGMA application_id=" + std::to_string(kApplicationId) +
                  ";PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";COMMIT;";
        if (!d.Exec(create.c_str())) {
            // Taken before ROLLBACK, which would replace the message.
            std::string why = d.Error();
            d.Exec("ROLLBACK");
            return "cannot create the schedule: " + why;
        }
        return "";
    }
    if (objects == std::vector<std::string>{kSchema[0], kNotificationsV1, kSchema[2]} &&
        d.Column("PRAGMA user_version") == std::vector<std::string>{"1"}) {
        // Rows of version 1 keep fire_at empty: their instant is read from the local time.
        std::string up = "BEGIN IMMEDIATE;ALTER TABLE notifications ADD COLUMN fire_at INTEGER;"
                         "PRAGMA user_version=" +
                         std::to_string(kSchemaVersion) + ";COMMIT;";
        if (!d.Exec(up.c_str())) {
            std::string why = d.Error();
            d.Exec("ROLLBACK");
            return "cannot bring the schedule up to date: " + why;
        }
        // Read again because ALTER TABLE rewrote the stored SQL. The upgraded file then has to
        // pass the same comparison as a new one.
        objects = d.Column("SELECT sql FROM sqlite_master WHERE type='table' ORDER BY name");
    }
    if (objects != std::vector<std::string>{kSchema[0], kSchema[1], kSchema[2]})
        return "unexpected tables";
    if (d.Column("PRAGMA application_id") !=
            std::vector<std::string>{std::to_string(kApplicationId)} ||
        d.Column("PRAGMA user_version") != std::vector<std::string>{std::to_string(kSchemaVersion)})
        return "not a schedule of this game";
    // A sound file gives the single row "ok"; otherwise the rows describe the problems found.
    auto check = d.Column("PRAGMA quick_check");
    if (check != std::vector<std::string>{"ok"}) return "integrity check failed";
    return "";
}

}  // namespace

std::unique_ptr<NotificationStore> NotificationStore::Open(const std::string& dataDir,
                                                           std::string& why) {
    if (!store_detail::EnsureDirectory(dataDir, why)) return nullptr;
    const std::string path = store_detail::ResolvedDirectory(dataDir) + "/" + kFileName;
    // The second pass runs only after a damaged file was moved away, and starts an empty one. If
    // that fails too, the loop gives up instead of moving files again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Made 0600 first so that SQLite's -wal and -shm take that mode; never through a link.
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            why = "cannot open " + path + ": " + store_detail::ErrnoText(errno);
            return nullptr;
        }
        struct stat st {};
        bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        ::close(fd);
        if (!regular) {
            why = path + " is not a regular file";
            return nullptr;
        }
        auto db = std::make_unique<Db>();
        // No create flag is needed: the file exists by now, and SQLite takes an empty file as an
        // empty database.
        int rc = sqlite3_open_v2(path.c_str(), &db->db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
        std::string problem;
        if (rc != SQLITE_OK) {
            problem = "open: " + db->Error();
        } else {
            sqlite3_extended_result_codes(db->db, 1);
            sqlite3_busy_timeout(db->db, kBusyTimeoutMs);
            problem = Check(*db);
        }
        if (problem.empty())
            return std::unique_ptr<NotificationStore>(new NotificationStore(path, std::move(db)));
        // Only damage is moved aside; a file held by another process or a full disk is left be.
        const int primary = db->db ? sqlite3_errcode(db->db) & 0xff : SQLITE_CANTOPEN;
        bool damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ||
                       primary == SQLITE_OK || primary == SQLITE_ROW || primary == SQLITE_DONE;
        if (!damaged || attempt > 0) {
            why = path + ": " + problem;
            return nullptr;
        }
        // Moved before closing: closing would delete a -wal that it cannot use.
        auto moved = store_detail::MoveAside(path, "damaged", {"-wal", "-shm"});
        db.reset();
        if (!moved) {
            why = path + " is damaged (" + problem + ") and cannot be moved aside";
            return nullptr;
        }
        // Stays set when the second pass succeeds, so a caller can receive a store together with a
        // note of what was moved.
        why = path + " was damaged (" + problem + "); moved to " + *moved;
    }
    return nullptr;
}

bool NotificationStore::Fail(const std::string& step) {
    error_ = step + ": " + db_->Error();
    return false;
}

// After a failed batch is rolled back, SQLite is back to committing each statement by itself.
// Without this test, later changes of the same batch would be saved alone.
bool NotificationStore::MayWrite(const char* step) {
    if (depth_ == 0 || !failed_) return true;
    error_ = std::string(step) + ": not written, the batch had already failed";
    return false;
}

bool NotificationStore::FailWrite(const std::string& step) {
    // Recorded first, since a successful ROLLBACK would clear SQLite's message.
    Fail(step);
    if (depth_ > 0 && !failed_) {
        failed_ = true;
        // A failed statement may leave the transaction open or have ended it already.
        if (!sqlite3_get_autocommit(db_->db)) db_->Exec("ROLLBACK");
    }
    return false;
}

void NotificationStore::Begin() {
    // Only the outermost call starts a transaction. The depth grows even when BEGIN fails, so each
    // Commit still pairs with its Begin.
    if (depth_++ > 0) return;
    failed_ = false;
    // The write lock is taken now, so that no other run's change lands inside the batch.
    if (!db_->Exec("BEGIN IMMEDIATE")) Fail("begin"), failed_ = true;
}

bool NotificationStore::Commit() {
    // An inner Commit only lowers the depth and returns true; whether the batch was kept is known
    // from the outermost one.
    if (depth_ == 0 || --depth_ > 0) return true;
    // The transaction is already gone, so there is nothing to commit. The flag is cleared and
    // false returned.
    if (failed_) return failed_ = false, false;
    if (db_->Exec("COMMIT")) return true;
    Fail("commit");
    // A failed COMMIT, for instance on a busy file, can leave the transaction open, and the next
    // BEGIN would then fail.
    if (!sqlite3_get_autocommit(db_->db)) db_->Exec("ROLLBACK");
    return false;
}

bool NotificationStore::PutChannel(const NotificationChannel& c) {
    Stmt s = db_->Prepare(
        "INSERT INTO channels(id,name,description,importance) VALUES(?1,?2,?3,?4) "
        "ON CONFLICT(id) DO UPDATE SET name=excluded.name, description=excluded.description, "
        "importance=excluded.importance");
    if (!MayWrite("channel")) return false;
    if (!s) return FailWrite("channel");
    // SQLITE_STATIC makes SQLite use the caller's bytes without copying them, so they must stay
    // unchanged until the step below is done.
    sqlite3_bind_text(s.get(), 1, c.id.data(), int(c.id.size()), SQLITE_STATIC);
    sqlite3_bind_text(s.get(), 2, c.name.data(), int(c.name.size()), SQLITE_STATIC);
    sqlite3_bind_text(s.get(), 3, c.description.data(), int(c.description.size()), SQLITE_STATIC);
    sqlite3_bind_int(s.get(), 4, c.importance);
    return sqlite3_step(s.get()) == SQLITE_DONE || FailWrite("channel");
}

std::optional<NotificationStatus> NotificationStore::Status(int id) {
    Stmt s = db_->Prepare("SELECT status FROM notifications WHERE id=?1");
    if (!s) return Fail("status"), std::nullopt;
    sqlite3_bind_int64(s.get(), 1, id);
    int rc = sqlite3_step(s.get());
    if (rc == SQLITE_DONE) return NotificationStatus::Unknown;
    if (rc != SQLITE_ROW) return Fail("status"), std::nullopt;
    int64_t v = sqlite3_column_int64(s.get(), 0);
    if (v == 1) return NotificationStatus::Scheduled;
    if (v == 2) return NotificationStatus::Delivered;
    return NotificationStatus::Unknown;  // a damaged row counts as no notification
}

bool NotificationStore::Remove(int id) {
    if (!MayWrite("cancel")) return false;
    Stmt s = db_->Prepare("DELETE FROM notifications WHERE id=?1");
    if (!s) return FailWrite("cancel");
    sqlite3_bind_int64(s.get(), 1, id);
    // Deleting an id that has no row also ends in SQLITE_DONE, so it counts as success.
    return sqlite3_step(s.get()) == SQLITE_DONE || FailWrite("cancel");
}

// Stores the notification with status 1, Scheduled. An id already delivered becomes pending again,
// because the whole row is replaced.
bool NotificationStore::PutPending(int id, const std::string& channel, const Notification& n) {
    Stmt s = db_->Prepare(
        "INSERT OR REPLACE INTO notifications(id,channel,title,body,small_icon,large_icon,"
        "fire_time,status,fire_at) VALUES(?1,?2,?3,?4,?5,?6,?7,1,?8)");
    if (!MayWrite("schedule")) return false;
    if (!s) return FailWrite("schedule");
    // fireAt wins when set. Otherwise fireTime is checked before ToUtc, whose arithmetic could
    // overflow on a date out of range.
    if (!n.fireAt && !engine::FitsUtcTime(n.fireTime)) return Fail("schedule: fire time");
    const engine::UtcTime at = n.fireAt ? *n.fireAt : engine::ToUtc(n.fireTime);
    // Rounds down on both sides of 1970: half a second before the epoch becomes -1, where a plain
    // cast would give 0.
    const int64_t seconds =
        std::chrono::floor<std::chrono::seconds>(at).time_since_epoch().count();
    // Formed from the instant and not copied from n.fireTime, so the two stored times agree.
    const std::string fire = engine::FormatLocal(engine::ToLocal(at));
    auto text = [&](int k, const std::string& v) {
        sqlite3_bind_text(s.get(), k, v.data(), int(std::min(v.size(), kMaxText)), SQLITE_STATIC);
    };
    sqlite3_bind_int64(s.get(), 1, id);
    text(2, channel);
    text(3, n.title);
    text(4, n.text);
    text(5, n.smallIcon);
    text(6, n.largeIcon);
    text(7, fire);
    sqlite3_bind_int64(s.get(), 8, seconds);
    return sqlite3_step(s.get()) == SQLITE_DONE || FailWrite("schedule");
}

// Runs a query whose columns must come in the order List and Due select them, since they are read
// by number. The argument is bound only when withArg is set.
std::vector<StoredNotification> NotificationStore::Rows(const char* sql, int64_t arg,
                                                        bool withArg) {
    std::vector<StoredNotification> out;
    Stmt s = db_->Prepare(sql);
    if (!s) return Fail("list"), out;
    if (withArg) sqlite3_bind_int64(s.get(), 1, arg);
    auto text = [&](int k) {
        return CleanText(sqlite3_column_text(s.get(), k), sqlite3_column_bytes(s.get(), k));
    };
    int rc;
    // Skipped rows do not count towards the limit. The query's order by id decides which rows fall
    // within it.
    while (out.size() < kMaxRows && (rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        int64_t id = sqlite3_column_int64(s.get(), 0);
        int64_t status = sqlite3_column_int64(s.get(), 7);
        // The instant is the record; the local time is derived from it. A row of the first
        // version has only the local time. A date the clock cannot hold is damage too: its
        // arithmetic would overflow.
        std::optional<engine::UtcTime> at;
        if (sqlite3_column_type(s.get(), 8) == SQLITE_INTEGER) {
            int64_t seconds = sqlite3_column_int64(s.get(), 8);
            if (seconds >= kFirstFireSecond && seconds < kLastFireSecond)
                at = engine::UtcTime(std::chrono::seconds(seconds));
        } else if (sqlite3_column_type(s.get(), 8) == SQLITE_NULL) {
            auto local = engine::ParseLocal(text(6));
            if (local && engine::FitsUtcTime(*local)) at = engine::ToUtc(*local);
        }
        // SQLite integers have 64 bits, so an id is checked before it is narrowed to int. A
        // fire_at that is neither an integer nor null leaves the instant unset, and the row is
        // dropped here.
        if (id < INT_MIN || id > INT_MAX || (status != 1 && status != 2) || !at) continue;
        StoredNotification r;
        r.id = int(id);
        r.channel = text(1);
        r.notification.title = text(2);
        r.notification.text = text(3);
        r.notification.smallIcon = text(4);
        r.notification.largeIcon = text(5);
        r.notification.fireAt = at;
        r.notification.fireTime = engine::ToLocal(*at);
        r.status = status == 1 ? NotificationStatus::Scheduled : NotificationStatus::Delivered;
        out.push_back(std::move(r));
    }
    // Callers get the rows by instant, with ids settling ties. Every kept row has fireAt set, so
    // it can be dereferenced here and in Due.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return std::tie(*a.notification.fireAt, a.id) < std::tie(*b.notification.fireAt, b.id);
    });
    return out;
}

std::vector<StoredNotification> NotificationStore::List() {
    return Rows(
        "SELECT id,channel,title,body,small_icon,large_icon,fire_time,status,fire_at "
        "FROM notifications ORDER BY id",
        0, false);
}

std::optional<std::vector<StoredNotification>> NotificationStore::Due(engine::UtcTime now) {
    // Cleared so that an error left by an earlier call is not taken for a failure of this read.
    error_.clear();
    auto pending = Rows(
        "SELECT id,channel,title,body,small_icon,large_icon,fire_time,status,fire_at "
        "FROM notifications WHERE status=?1 ORDER BY id",
        1, true);
    if (!error_.empty()) return std::nullopt;
    // A notification set for exactly now stays in the list and is due.
    std::erase_if(pending, [now](const StoredNotification& r) {
        return *r.notification.fireAt > now;
    });
    return pending;
}

std::optional<bool> NotificationStore::Claim(int id) {
    if (!MayWrite("deliver")) return std::nullopt;
    // The status test and the change are one statement, so when two processes try the same id only
    // one of them finds it still pending.
    Stmt mark = db_->Prepare("UPDATE notifications SET status=2 WHERE id=?1 AND status=1");
    if (!mark) return FailWrite("deliver"), std::nullopt;
    sqlite3_bind_int64(mark.get(), 1, id);
    if (sqlite3_step(mark.get()) != SQLITE_DONE) return FailWrite("deliver"), std::nullopt;
    // 1 when this call changed the row; 0 when it was already delivered or has been removed.
    return sqlite3_changes(db_->db) == 1;
}

std::optional<std::string> NotificationStore::Setting(const std::string& key) {
    Stmt s = db_->Prepare("SELECT value FROM settings WHERE key=?1");
    if (!s) return Fail("setting"), std::nullopt;
    sqlite3_bind_text(s.get(), 1, key.data(), int(key.size()), SQLITE_STATIC);
    // A key that was never stored gives nullopt, which differs from a stored empty value.
    if (sqlite3_step(s.get()) != SQLITE_ROW) return std::nullopt;
    return CleanText(sqlite3_column_text(s.get(), 0), sqlite3_column_bytes(s.get(), 0));
}

bool NotificationStore::SetSetting(const std::string& key, const std::string& value) {
    if (!MayWrite("setting")) return false;
    Stmt s = db_->Prepare("INSERT OR REPLACE INTO settings(key,value) VALUES(?1,?2)");
    if (!s) return FailWrite("setting");
    sqlite3_bind_text(s.get(), 1, key.data(), int(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(s.get(), 2, value.data(), int(value.size()), SQLITE_STATIC);
    return sqlite3_step(s.get()) == SQLITE_DONE || FailWrite("setting");
}

}  // namespace velmora
