// Plays the game: in a window, or headless for a number of frames with scripted input.
#pragma once

#include "Options.h"

namespace velmora::app {

int RunGame(const Options& o);

}  // namespace velmora::app
