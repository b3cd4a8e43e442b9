// The platform objects behind the game's "open the notification settings": handles to the host
// player class, the running activity and intents. The one intent this desktop understands is the
// app's own notification settings, which opens the service's settings page on the overlay.
#include "platform/engine/DebugLog.h"
#include "platform/notifications/LocalNotifications.h"

namespace velmora {

namespace {
constexpr int32_t kNewTaskFlag = 0x10000000;
}

LocalNotifications::Object* LocalNotifications::Find(Handle h, Object::Kind kind) {
    auto it = objects_.find(h);
    return it != objects_.end() && it->second.kind == kind ? &it->second : nullptr;
}

SystemSettings::Handle LocalNotifications::PlayerClass(const std::string& className) {
    if (className.empty() || className != setup_.playerClassName) return 0;
    objects_[nextHandle_] = Object{Object::Player, {}, 0, {}};
    return nextHandle_++;
}

SystemSettings::Handle LocalNotifications::CurrentActivity(Handle playerClass) {
    if (!Find(playerClass, Object::Player)) return 0;
    objects_[nextHandle_] = Object{Object::Activity, {}, 0, {}};
    return nextHandle_++;
}

SystemSettings::Handle LocalNotifications::NewObject(const std::string& className) {
    if (className != kIntentClass) return 0;
    objects_[nextHandle_] = Object{Object::Intent, {}, 0, {}};
    return nextHandle_++;
}

std::optional<std::string> LocalNotifications::PackageName(Handle activity) {
    if (!Find(activity, Object::Activity) || setup_.packageName.empty()) return std::nullopt;
    return setup_.packageName;
}

bool LocalNotifications::SetAction(Handle intent, const std::string& action) {
    Object* o = Find(intent, Object::Intent);
    if (o) o->action = action;
    return o != nullptr;
}

bool LocalNotifications::SetFlags(Handle intent, int32_t flags) {
    Object* o = Find(intent, Object::Intent);
    if (o) o->flags = flags;
    return o != nullptr;
}

bool LocalNotifications::PutExtra(Handle intent, const std::string& key, const std::string& value) {
    Object* o = Find(intent, Object::Intent);
    if (o) o->extras.emplace_back(key, value);
    return o != nullptr;
}

bool LocalNotifications::StartActivity(Handle activity, Handle intent) {
    Object* o = Find(intent, Object::Intent);
    if (!Find(activity, Object::Activity) || !o) return false;
    if (options_.settingsFail) {
        engine::DebugLog("Notifications: the settings page cannot open (--sim)");
        return false;
    }
    bool forUs = false;
    for (auto& [key, value] : o->extras)
        forUs |= key == kPackageExtra && value == setup_.packageName;
    // Started from a game, the page needs a task of its own, as on a phone.
    if (o->action != kSettingsAction || !forUs || !(o->flags & kNewTaskFlag) || !setup_.overlay) {
        engine::DebugLog("Notifications: no activity answers " + o->action);
        return false;
    }
    ShowSettings();
    return true;
}

void LocalNotifications::Release(Handle handle) {
    objects_.erase(handle);
}

}  // namespace velmora
