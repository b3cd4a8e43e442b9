/*
 * Tries the PATH folders from left to right and returns the first match, so an earlier folder wins
 * over a later one.
 */
#include "platform/engine/ProgramPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace engine {

std::string FindProgram(const std::string& name) {
    const char* env = std::getenv("PATH");
    std::string_view path = env && *env ? env : "/usr/local/bin:/usr/bin:/bin";
    for (;;) {
        const size_t colon = path.find(':');
        const std::string dir(path.substr(0, colon));
        if (!dir.empty() && dir[0] == '/') {
            const std::string file = dir + "/" + name;
            // Folders can pass the X_OK check as well, so the regular-file test is needed to rule
            // them out.
            struct stat st {};
            if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                ::access(file.c_str(), X_OK) == 0)
                return file;
        }
        if (colon == std::string_view::npos) return "";
        path.remove_prefix(colon + 1);
    }
}

}  // namespace engine
