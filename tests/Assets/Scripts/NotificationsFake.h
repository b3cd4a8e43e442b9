// A notification service in memory that writes down every call, and a time zone set for a test.
#pragma once

#include <stdlib.h>
#include <time.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/notifications/Notifications.h"
#include "platform/notifications/SystemSettings.h"

namespace testing_game {

// Holds one entry per id and logs the calls in order. Tests write entries directly to stage an
// earlier state, then read entries for what is left and calls for how it came about. Time changes
// nothing here: a Scheduled entry becomes Delivered only if a test says so.
struct FakeNotifications : velmora::Notifications {
    struct Entry {
        velmora::Notification n;
        velmora::NotificationStatus status;
        std::string channel;
    };
    std::map<int, Entry> entries;
    std::vector<std::string> calls;  // "status:ID", "cancel:ID", "update:ID", "schedule:ID", ...
    std::vector<velmora::NotificationChannel> channels;
    // Counted down on each Status() call, so it equals frames only while the caller asks once per
    // frame.
    int permissionFramesLeft = 0;  // frames the permission request stays pending
    bool granted = false;

    // Points back to the fake without owning it, so the fake must outlive the request.
    struct Request : velmora::PermissionRequest {
        FakeNotifications* owner;
        explicit Request(FakeNotifications* o) : owner(o) {}
        // Const for the interface, yet it counts down through owner. With 3 frames left it answers
        // RequestPending three times and Denied on the fourth call.
        velmora::PermissionStatus Status() const override {
            if (owner->permissionFramesLeft > 0) {
                --owner->permissionFramesLeft;
                return velmora::PermissionStatus::RequestPending;
            }
            return velmora::PermissionStatus::Denied;
        }
    };

    void RegisterChannel(const velmora::NotificationChannel& c) override {
        calls.push_back("channel:" + c.id);
        channels.push_back(c);
    }
    // The query is logged as well, so a row that asks and then sends nothing still leaves a trace.
    velmora::NotificationStatus CheckStatus(int id) override {
        calls.push_back("status:" + std::to_string(id));
        auto it = entries.find(id);
        return it == entries.end() ? velmora::NotificationStatus::Unknown : it->second.status;
    }
    void Cancel(int id) override {
        calls.push_back("cancel:" + std::to_string(id));
        entries.erase(id);
    }
    // Stores the same entry as Schedule, and creates it if the id is new. Only the log tells the
    // two apart, so tests that care must look at calls.
    void Update(int id, const velmora::Notification& n, const std::string& channel) override {
        calls.push_back("update:" + std::to_string(id));
        entries[id] = {n, velmora::NotificationStatus::Scheduled, channel};
    }
    void Schedule(int id, const velmora::Notification& n, const std::string& channel) override {
        calls.push_back("schedule:" + std::to_string(id));
        entries[id] = {n, velmora::NotificationStatus::Scheduled, channel};
    }
    std::unique_ptr<velmora::PermissionRequest> RequestPermission() override {
        calls.push_back("permission");
        return std::make_unique<Request>(this);
    }
    bool HasPermission(const std::string&) override { return granted; }

    // Calls that name id, in order ("status", "cancel", ...).
    std::vector<std::string> CallsFor(int id) const {
        std::vector<std::string> out;
        // The colon keeps a short id from matching the end of a longer one: ":1" does not match
        // "status:101".
        std::string tail = ":" + std::to_string(id);
        for (auto& c : calls)
            if (c.size() > tail.size() && c.compare(c.size() - tail.size(), tail.size(), tail) == 0)
                out.push_back(c.substr(0, c.size() - tail.size()));
        return out;
    }
};

// Platform objects that count the live handles and fail at one chosen step.
struct FakeSettings : velmora::SystemSettings {
    int failAt = -1;  // the step that fails: 0 player class ... 7 start
    std::map<Handle, std::string> live;
    // Starts at 1 because 0 means failure.
    Handle next = 1;
    std::vector<std::string> done;
    // A failed step adds nothing to live, so whatever remains there after a run is a handle that
    // was obtained and not released. Numbers are not reused.
    Handle Make(int step, const std::string& what) {
        if (failAt == step) return 0;
        live[next] = what;
        return next++;
    }
    Handle PlayerClass(const std::string& name) override { return Make(0, "player:" + name); }
    // Needs a player handle that is still live, so releasing the player class too early shows up
    // as a failure here.
    Handle CurrentActivity(Handle p) override { return live.count(p) ? Make(1, "activity") : 0; }
    Handle NewObject(const std::string& cls) override { return Make(2, cls); }
    std::optional<std::string> PackageName(Handle) override {
        if (failAt == 3) return std::nullopt;
        return "com.example.game";
    }
    // Logs only a step that succeeds: with failAt 6, done holds the action and the flags and
    // nothing more.
    bool Step(int step, const std::string& what) {
        if (failAt == step) return false;
        done.push_back(what);
        return true;
    }
    bool SetAction(Handle, const std::string& a) override { return Step(4, "action:" + a); }
    bool SetFlags(Handle, int32_t f) override { return Step(5, "flags:" + std::to_string(f)); }
    bool PutExtra(Handle, const std::string& k, const std::string& v) override {
        return Step(6, "extra:" + k + "=" + v);
    }
    bool StartActivity(Handle, Handle) override { return Step(7, "start"); }
    void Release(Handle h) override { live.erase(h); }
};

// Sets TZ for the life of the object.
class ZoneForTest {
  public:
    explicit ZoneForTest(const char* zone) {
        // Copied into a string, since the later setenv may invalidate the pointer from getenv. An
        // empty optional means TZ was unset, which differs from set but empty.
        if (const char* old = ::getenv("TZ")) old_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    // TZ belongs to the whole process, so the old state must come back before the next test. tzset
    // makes the C library read it again.
    ~ZoneForTest() {
        if (old_)
            ::setenv("TZ", old_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

  private:
    std::optional<std::string> old_;
};

}  // namespace testing_game
