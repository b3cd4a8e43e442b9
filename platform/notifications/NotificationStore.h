// The schedule on disk: one SQLite file in the data directory with the channels, the
// notifications (id, channel, title, text, icons, local fire time, status) and the player's
// permission answer. Every change is one committed transaction, or one of a batch committed
// together, so a kill leaves the old records or the new ones. What it reads back is checked: rows
// that do not make sense are skipped.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/UtcClock.h"
#include "platform/notifications/Notifications.h"

namespace velmora {

struct StoredNotification {
    int id = 0;
    std::string channel;
    Notification notification;
    NotificationStatus status = NotificationStatus::Scheduled;
};

class NotificationStore {
  public:
    static constexpr const char* kFileName = "notifications.db";
    static constexpr size_t kMaxText = 2048;  // bytes kept of a title or a text
    static constexpr size_t kMaxRows = 1000;  // rows read back at most

    // Null with why filled when no file can be kept (the directory or the file is not usable).
    // A damaged file is moved aside ("notifications.db.damaged-...") and a new one started.
    static std::unique_ptr<NotificationStore> Open(const std::string& dataDir, std::string& why);
    ~NotificationStore();
    NotificationStore(const NotificationStore&) = delete;
    NotificationStore& operator=(const NotificationStore&) = delete;

    // Changes up to the matching Commit go in one transaction (one sync instead of one each).
    // Batches nest. Once a change in the batch fails, the batch is rolled back whole, its later
    // changes fail at once and Commit returns false: the file keeps what it held before Begin.
    void Begin();
    bool Commit();

    bool PutChannel(const NotificationChannel& channel);
    // nullopt when the file cannot be read; Unknown when there is no such id.
    std::optional<NotificationStatus> Status(int id);
    bool Remove(int id);
    // Inserts or replaces the record under id, pending.
    bool PutPending(int id, const std::string& channel, const Notification& n);
    // Sorted by fire time, then id.
    std::vector<StoredNotification> List();
    // The pending notifications whose fire time has come, by id (nullopt when unreadable).
    std::optional<std::vector<StoredNotification>> Due(engine::UtcTime now);
    // Marks one pending notification delivered, in a transaction of its own: true when this call
    // did, false when it was no longer pending (another process took it), nullopt on failure.
    std::optional<bool> Claim(int id);

    std::optional<std::string> Setting(const std::string& key);
    bool SetSetting(const std::string& key, const std::string& value);

    const std::string& Path() const { return path_; }
    const std::string& LastError() const { return error_; }

    struct Db;  // the connection, inside the .cpp

  private:
    NotificationStore(std::string path, std::unique_ptr<Db> db);
    bool Fail(const std::string& step);
    // Before a change: false (with the error set) when the batch it is in has failed.
    bool MayWrite(const char* step);
    // A change that did not complete: inside a batch, the whole batch goes.
    bool FailWrite(const std::string& step);
    std::vector<StoredNotification> Rows(const char* sql, int64_t arg, bool withArg);

    std::string path_;
    std::unique_ptr<Db> db_;
    std::string error_;
    int depth_ = 0;
    bool failed_ = false;  // the open batch was rolled back
};

}  // namespace velmora
