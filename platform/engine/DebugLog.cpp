/*
 * Sends messages to one shared sink, or to stderr while that is empty.
 */
#include "DebugLog.h"

#include <cstdio>

namespace engine {

namespace {
// A static inside the function is built at first use, so logging works even during static
// initialisation.
std::function<void(bool, const std::string&)>& sink() {
    static std::function<void(bool, const std::string&)> s;
    return s;
}
}  // namespace

void DebugLog(const std::string& message) {
    if (sink()) return sink()(false, message);
    std::fprintf(stderr, "%s\n", message.c_str());
}

void ErrorLog(const std::string& message) {
    if (sink()) return sink()(true, message);
    std::fprintf(stderr, "error: %s\n", message.c_str());
}

void SetLogSink(LogSink s) {
    sink() = std::move(s);
}

const LogSink& CurrentLogSink() {
    return sink();
}

}  // namespace engine
