// Plays the game: in a window, or headless for a number of frames with scripted input.
#pragma once

#include <memory>
#include <string>

#include "Options.h"
#include "platform/engine/FrameLoop.h"

namespace velmora::app {

int RunGame(const Options& o);
// The command line's way to a command that draws: RunGame in velmora_play, and in velmora (which
// does not link SDL) the same command line handed on to velmora_play beside it.
int PlayGame(char** argv, const Options& o);

// A started game, one frame at a time: the desktop runs its frames in a loop, the browser one
// from each of the page's animation frames.
class GameRun {
  public:
    // The screen, the data directory's lock and the scene; null with the exit code set when the
    // game cannot start.
    static std::unique_ptr<GameRun> Start(const Options& o, int& exitCode);
    virtual ~GameRun() = default;
    // One frame: events, script steps, the frame loop, drawing. False once the run is over.
    virtual bool Frame() = 0;
    // The exit code once Frame has returned false, after the last picture and tree dump.
    virtual int Finish() = 0;
    virtual const engine::FrameLoop& Loop() const = 0;
    virtual size_t FramesDrawn() const = 0;
};

// Every root's tree and the overlay's, as --dump-tree writes them.
std::string DumpAll(const engine::FrameLoop& loop);

}  // namespace velmora::app
