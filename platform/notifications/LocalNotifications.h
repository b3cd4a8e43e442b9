// Local notifications on a desktop. The schedule lives in the data directory (NotificationStore);
// a pending notification whose fire time has come is delivered when the service starts, once a
// minute while the game runs, and by `velmora notifications deliver`: posted to the desktop
// through notify-send when the player allowed notifications and the program is there, only
// recorded as delivered otherwise. The permission prompt and the settings page are drawn on the
// overlay layer in a node "Notifications", active (and so taking every touch) only while one of
// them is open. The settings page opens through the same intent a phone uses.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/SimKey.h"
#include "platform/engine/ViewNode.h"
#include "platform/notifications/DesktopPoster.h"
#include "platform/notifications/NotificationStore.h"
#include "platform/notifications/Notifications.h"
#include "platform/notifications/SystemSettings.h"

namespace velmora {

struct LocalNotificationsOptions {
    std::string permissionAnswer;  // "" ask the player, "grant", "deny", "pending"
    bool settingsFail = false;     // opening the settings page fails
};

struct LocalNotificationsSetup {
    std::string dataDir;
    std::string appName = "VELMORA";
    std::string packageName;      // the app's package, as the settings intent names it
    std::string playerClassName;  // the host player class the game reaches its activity through
    std::string iconFile;         // the picture posted with a notification ("" none)
    engine::ViewNode* overlay = nullptr;  // none: no prompt, no settings page, no frame work
    engine::Vec2 winSize{640, 1136};
};

class LocalNotifications : public Notifications, public SystemSettings {
  public:
    using Options = LocalNotificationsOptions;
    // --sim keys: notifications.permission=grant|deny|pending|ask, notifications.settings=fail|ok.
    // False when the key or the value is not one of these; the options stay as they were.
    static bool SetSimOption(Options& options, const std::string& key, const std::string& value);
    static std::vector<engine::SimKey> SimKeys();

    static constexpr const char* kNodeName = "Notifications";
    static constexpr const char* kSettingsAction = "android.settings.APP_NOTIFICATION_SETTINGS";
    static constexpr const char* kPackageExtra = "android.provider.extra.APP_PACKAGE";
    static constexpr const char* kIntentClass = "android.content.Intent";
    static constexpr double kDeliverySeconds = 60;

    LocalNotifications(LocalNotificationsSetup setup, Options options = {});
    ~LocalNotifications() override;
    LocalNotifications(const LocalNotifications&) = delete;
    LocalNotifications& operator=(const LocalNotifications&) = delete;

    // --- Notifications ---
    void RegisterChannel(const NotificationChannel& channel) override;
    NotificationStatus CheckStatus(int id) override;
    void Cancel(int id) override;
    void Update(int id, const Notification& n, const std::string& channel) override;
    void Schedule(int id, const Notification& n, const std::string& channel) override;
    std::unique_ptr<PermissionRequest> RequestPermission() override;
    bool HasPermission(const std::string& permission) override;
    void BeginBatch() override;
    void CommitBatch() override;

    // --- SystemSettings ---
    Handle PlayerClass(const std::string& className) override;
    Handle CurrentActivity(Handle playerClass) override;
    Handle NewObject(const std::string& className) override;
    std::optional<std::string> PackageName(Handle activity) override;
    bool SetAction(Handle intent, const std::string& action) override;
    bool SetFlags(Handle intent, int32_t flags) override;
    bool PutExtra(Handle intent, const std::string& key, const std::string& value) override;
    bool StartActivity(Handle activity, Handle intent) override;
    void Release(Handle handle) override;
    size_t LiveHandles() const { return objects_.size(); }

    // --- delivery ---
    struct Delivery {
        std::vector<int> delivered;  // ids whose fire time had come
        int posted = 0;              // handed to notify-send
        int failedPosts = 0;         // notify-send could not be started or reported an error
        bool absent = false;         // no notify-send: recorded only
        bool storeFailed = false;    // the schedule could not be read or written
    };
    // wait: collect the notify-send runs before returning (the command does; the game does not).
    // post false: recorded as delivered without a post, as a phone does for the app in front.
    Delivery DeliverDue(bool wait, bool post = true);

    bool Persistent() const { return store_ != nullptr; }
    // Why the schedule is not kept, when it is not.
    const std::string& StoreProblem() const { return storeProblem_; }
    std::vector<StoredNotification> List();
    bool Allowed();
    void SetAllowed(bool allowed);
    void ShowSettings();

    engine::ViewNode* Node() const { return node_.Get(); }
    engine::ViewNode* OpenScreen() const { return screen_.Get(); }

  private:
    struct Object {
        enum Kind { Player, Activity, Intent } kind;
        std::string action;
        int32_t flags = 0;
        std::vector<std::pair<std::string, std::string>> extras;
    };
    struct RequestState;
    enum class Screen { None, Prompt, Settings };

    void Tick();
    // Seconds until Tick has work: an answer or a post under way, or the next delivery round.
    double TickDueIn() const;
    struct TickWork {
        std::function<void()> run;
        std::function<double()> dueIn;
    };
    void Answer(bool allowed);
    void StorePermission(bool allowed);
    Object* Find(Handle h, Object::Kind kind);

    engine::ViewNode* EnsureNode();
    engine::ViewNode* BeginScreen(Screen kind, const char* name);
    void CloseScreen();
    void BuildPrompt();
    void BuildSettings();

    LocalNotificationsSetup setup_;
    Options options_;
    std::unique_ptr<NotificationStore> store_;
    std::string storeProblem_;
    DesktopPoster poster_;
    std::shared_ptr<TickWork> tick_;
    engine::UtcTime lastDelivery_{};

    std::vector<std::shared_ptr<RequestState>> waiting_;   // answered on a later frame
    std::vector<std::shared_ptr<RequestState>> prompted_;  // answered by the prompt

    std::map<Handle, Object> objects_;
    Handle nextHandle_ = 1;

    engine::NodeRef node_;
    engine::NodeRef screen_;
    Screen screenKind_ = Screen::None;
};

}  // namespace velmora
