/*
 * Opens Android's notification settings for this app by building an intent through platform
 * handles. Each step needs what an earlier one returned: the class leads to the activity, the
 * activity to the package name, and all of it to the start call. The first step that fails logs
 * its reason and returns false, while the Held objects let go of their handles in reverse order.
 */
#include "Utilities.h"

#include "Logger.h"
#include "platform/notifications/SystemSettings.h"

namespace velmora {

namespace {

// Releases a platform handle when the step that took it is left, whichever way.
class Held {
  public:
    Held(SystemSettings& platform, SystemSettings::Handle h) : platform_(platform), h_(h) {}
    ~Held() {
        if (h_) platform_.Release(h_);
    }
    // A copy would release the same handle a second time.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    SystemSettings::Handle get() const { return h_; }
    explicit operator bool() const { return h_ != 0; }

  private:
    SystemSettings& platform_;
    SystemSettings::Handle h_;
};

bool Failed([[maybe_unused]] const char* why) {
    VELMORA_LOG(why);
    return false;
}

}  // namespace

bool Utilities::OpenNotificationSettings(SystemSettings* systemSettings) {
    if (!systemSettings) return false;
    SystemSettings& p = *systemSettings;
    Held player(p, p.PlayerClass(mainActivityClassName));
    if (!player) return Failed("notification settings: no player class");
    Held activity(p, p.CurrentActivity(player.get()));
    if (!activity) return Failed("notification settings: no activity");
    Held intent(p, p.NewObject("android.content.Intent"));
    if (!intent) return Failed("notification settings: no intent");
    auto package = p.PackageName(activity.get());
    if (!package) return Failed("notification settings: no package name");
    // The chain stops at the first failure, so StartActivity runs only once action, flags and
    // package name are in the intent.
    if (!p.SetAction(intent.get(), "android.settings.APP_NOTIFICATION_SETTINGS") ||
        !p.SetFlags(intent.get(), 0x10000000) ||
        !p.PutExtra(intent.get(), "android.provider.extra.APP_PACKAGE", *package) ||
        !p.StartActivity(activity.get(), intent.get()))
        return Failed("notification settings: the intent did not start");
    return true;
}

}  // namespace velmora
