// The engine's debug and error logs. The app may send them elsewhere (a file, a test's buffer).
#pragma once

#include <functional>
#include <string>

namespace engine {

void DebugLog(const std::string& message);
void ErrorLog(const std::string& message);
using LogSink = std::function<void(bool isError, const std::string&)>;
void SetLogSink(LogSink sink);  // an empty sink writes to stderr
const LogSink& CurrentLogSink();

}  // namespace engine
