// The engine's debug and error logs. The app may send them elsewhere (a file, a test's buffer).
#pragma once

#include <functional>
#include <string>

namespace engine {

void DebugLog(const std::string& message);
void ErrorLog(const std::string& message);
void SetLogSink(std::function<void(bool isError, const std::string&)> sink);

}  // namespace engine
