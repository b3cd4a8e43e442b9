/*
 * Sends the game's debug lines to engine::DebugLog in builds that define ENABLE_LOG; in others
 * nothing here is compiled.
 */
#include "Logger.h"

#ifdef ENABLE_LOG
#include <cstdio>

#include "platform/engine/DebugLog.h"

namespace velmora {

void Logger::Log(const std::string& message) {
    engine::DebugLog(message);
}

void Logger::Log(const std::string& message, const void* context) {
    char buf[32];
    std::snprintf(buf, sizeof buf, " (%p)", context);
    engine::DebugLog(message + buf);
}

}  // namespace velmora
#endif
