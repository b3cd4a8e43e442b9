// Where an installed game finds its parts: the art, and the player binary that draws. Everything
// is looked for relative to the running executable first, so a moved install tree or an unpacked
// package still finds itself.
#pragma once

#include <string>
#include <vector>

namespace velmora::app {

// The folder the running executable lies in ("" when the system does not say).
std::string ExecutableDir();
// The folders the art may be in, nearest first: beside the executable (a build tree), the data
// folder of the install layout relative to it, then the data folder configured at build time.
// `player`: the caller is velmora_play, which lies in its own folder of the layout.
std::vector<std::string> ArtFolders(bool player);
// "a, b or c" for a message.
std::string ListOfFolders(const std::vector<std::string>& folders);
// Where velmora_play may be, beside velmora first.
std::vector<std::string> PlayerPaths();

}  // namespace velmora::app
