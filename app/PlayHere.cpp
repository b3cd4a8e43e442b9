/*
 * Plays the game in this process and returns RunGame's result.
 */
#include "Run.h"

namespace velmora::app {

int PlayGame(char**, const Options& o) {
    return RunGame(o);
}

}  // namespace velmora::app
