// The local-notification service as the game sees it: channels, notifications scheduled under
// ids the game chooses, their status, and the permission to post them. Fire times are local
// date-times with the instant they stand for; the service decides when a due one reaches the
// player.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/LocalTime.h"

namespace velmora {

struct NotificationChannel {
    std::string id, name, description;
    int importance = 0;  // 3: the platform's default
    std::string group;
    bool canBypassDnd = false, canShowBadge = false, enableLights = false, enableVibration = false;
    std::vector<int64_t> vibrationPattern;
    int lockScreenVisibility = 0;
};

struct Notification {
    std::string title, text;
    std::string smallIcon, largeIcon;  // icon resource names, e.g. "icon_0"
    engine::LocalDateTime fireTime;
    // The instant it fires, which the service keeps: a local time alone names two instants in
    // the hour a clock change repeats. Unset: the instant fireTime names.
    std::optional<engine::UtcTime> fireAt;
    int64_t repeatIntervalSeconds = 0;  // 0: fires once
    bool shouldAutoCancel = false;
    std::string group, intentData;
};

enum class NotificationStatus : int { Unavailable = -1, Unknown = 0, Scheduled = 1, Delivered = 2 };

enum class PermissionStatus {
    NotRequested,
    Allowed,
    Denied,
    DeniedDontAskAgain,
    RequestPending,
    NotificationsBlocked
};

// Made by RequestPermission; the request starts when it is made and its status moves on by itself
// (on a later frame) once the player, or the system, has answered.
class PermissionRequest {
  public:
    virtual ~PermissionRequest() = default;
    virtual PermissionStatus Status() const = 0;
};

class Notifications {
  public:
    static constexpr const char* kPostPermission = "android.permission.POST_NOTIFICATIONS";

    virtual ~Notifications() = default;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    virtual NotificationStatus CheckStatus(int id) = 0;
    // Removes both a pending notification and a shown one.
    virtual void Cancel(int id) = 0;
    virtual void Update(int id, const Notification& n, const std::string& channel) = 0;
    virtual void Schedule(int id, const Notification& n, const std::string& channel) = 0;
    virtual std::unique_ptr<PermissionRequest> RequestPermission() = 0;
    // The system's answer to "has the player granted this permission".
    virtual bool HasPermission(const std::string& permission) = 0;

    // Changes up to the matching CommitBatch are kept together: a kill or a failed write keeps
    // the schedule as it was before the batch or as it is after it, never half of it. Batches
    // nest: the outermost commit writes.
    virtual void BeginBatch() {}
    virtual void CommitBatch() {}

    // A batch for one scope: a whole round of scheduling.
    class Batch {
      public:
        explicit Batch(Notifications* service) : service_(service) {
            if (service_) service_->BeginBatch();
        }
        ~Batch() {
            if (service_) service_->CommitBatch();
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        Notifications* service_;
    };
};

}  // namespace velmora
