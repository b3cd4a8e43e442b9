#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "Run.h"

namespace velmora::app {

int PlayGame(char** argv, const Options&) {
    // The player is the binary installed beside this one, wherever this one was started from.
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        std::fprintf(stderr, "velmora: cannot find where velmora lies: %s\n", ec.message().c_str());
        return 1;
    }
    std::string player = (self.parent_path() / "velmora_play").string();
    execv(player.c_str(), argv);
    std::fprintf(stderr, "velmora: cannot start %s: %s\n", player.c_str(), std::strerror(errno));
    return 1;
}

}  // namespace velmora::app
