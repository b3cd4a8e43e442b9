// The platform objects through which the game opens the system's notification settings for
// itself: the running activity, an intent with an action, flags and an extra, started from the
// activity. Every handle the game gets must be released, whatever happens after.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velmora {

class SystemSettings {
  public:
    using Handle = uint64_t;  // 0: none (the step failed)

    virtual ~SystemSettings() = default;
    virtual Handle PlayerClass(const std::string& className) = 0;
    virtual Handle CurrentActivity(Handle playerClass) = 0;
    virtual Handle NewObject(const std::string& className) = 0;
    virtual std::optional<std::string> PackageName(Handle activity) = 0;
    virtual bool SetAction(Handle intent, const std::string& action) = 0;
    virtual bool SetFlags(Handle intent, int32_t flags) = 0;
    virtual bool PutExtra(Handle intent, const std::string& key, const std::string& value) = 0;
    virtual bool StartActivity(Handle activity, Handle intent) = 0;
    virtual void Release(Handle handle) = 0;
};

}  // namespace velmora
