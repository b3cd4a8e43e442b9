// Debug lines of the game. The calls exist only in builds that define ENABLE_LOG; elsewhere the
// macro leaves them out at build time, arguments and all.
#pragma once

#include <string>

namespace velmora {

class Logger {
  public:
    static constexpr const char* ENABLE_LOGS = "ENABLE_LOG";
#ifdef ENABLE_LOG
    static constexpr bool isDebugBuild = true;
    static void Log(const std::string& message);
    static void Log(const std::string& message, const void* context);
#else
    static constexpr bool isDebugBuild = false;
#endif
};

}  // namespace velmora

#ifdef ENABLE_LOG
#define VELMORA_LOG(...) ::velmora::Logger::Log(__VA_ARGS__)
#else
#define VELMORA_LOG(...) ((void)0)
#endif
