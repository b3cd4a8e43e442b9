// Plays the game: in a window, or headless for a number of frames with scripted input.
#pragma once

#include "Options.h"

namespace velmora::app {

int RunGame(const Options& o);
// The command line's way to a command that draws: RunGame in velmora_play, and in velmora (which
// does not link SDL) the same command line handed on to velmora_play beside it.
int PlayGame(char** argv, const Options& o);

}  // namespace velmora::app
