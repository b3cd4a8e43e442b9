#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "DataFolders.h"
#include "Run.h"

namespace velmora::app {

int PlayGame(char** argv, const Options&) {
    // The player is the binary of this install: beside this one in a build tree, in its own
    // folder of the install layout otherwise.
    std::vector<std::string> players = PlayerPaths();
    for (const std::string& player : players) {
        if (access(player.c_str(), X_OK) != 0) continue;
        execv(player.c_str(), argv);
        std::fprintf(stderr, "velmora: cannot start %s: %s\n", player.c_str(),
                     std::strerror(errno));
        return 1;
    }
    std::fprintf(stderr, "velmora: the game's player velmora_play is not %s; reinstall the game\n",
                 players.empty() ? "found (the system does not say where velmora lies)"
                                 : ("at " + ListOfFolders(players)).c_str());
    return 1;
}

}  // namespace velmora::app
