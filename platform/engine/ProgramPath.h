// Finding a program the game starts (the link opener, the notification poster) on PATH.
#pragma once

#include <string>

namespace engine {

// The first executable regular file called name in an absolute folder of PATH (or of
// /usr/local/bin:/usr/bin:/bin when PATH is unset or empty), or "" when there is none. An empty
// or relative entry is skipped: it would run whatever the working directory holds.
std::string FindProgram(const std::string& name);

}  // namespace engine
