// The process-wide services: the only state of the engine outside a frame loop (which owns its
// frame clock and its destroy queue). Each is read through its own accessor:
//   Screen::Current()        what the device reports about its screen (a value the app fills)
//   UtcClock::Current()      the UTC wall clock; the system's unless one is installed
//   Random::Shared()         the shared uniform generator; a built-in one unless one is installed
//   AudioDevice::Current()   the audio backend; none plays silent
//   Resources::Root()        where Images/, Fonts/ and Sounds/ are, with the cache of what loaded
//   CurrentLogSink()         where DebugLog and ErrorLog lines go; stderr unless one is set
// The app installs them once at start-up. A test installs its own with ScopedServices, which puts
// back what was there when it ends. What was shot in a frame belongs to the audio device
// installed, so it goes with it.
//
// Two more process-wide states live in the SDL backend, because what they serve is process-wide
// itself and no ScopedServices could swap it: the huge-page registry of SDL's large blocks
// (HugePages.cpp; SDL's allocator functions are the process's, and a block must be found again
// when SDL frees it, however late), and the flag that Xlib's I/O error handler sets when the
// window's display goes away (DisplayWatch.cpp; the handler may run after the window and its
// owner are gone). Nothing else in the program is process-wide.
#pragma once

#include <optional>
#include <string>

#include "AudioChannel.h"
#include "DebugLog.h"
#include "Random.h"
#include "Resources.h"
#include "Screen.h"
#include "UtcClock.h"

namespace engine {

// What to install; what is left empty stays as it is (and is still put back at the end).
struct Services {
    std::optional<Screen> screen = std::nullopt;
    UtcClock* clock = nullptr;  // not owned, as with every pointer here
    Random* random = nullptr;
    AudioDevice* audio = nullptr;
    std::optional<std::string> resourceRoot = std::nullopt;
    std::optional<LogSink> logSink = std::nullopt;
};

class ScopedServices {
  public:
    explicit ScopedServices(const Services& install);
    ~ScopedServices();
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

  private:
    Screen screen_;
    UtcClock* clock_;
    Random* random_;
    AudioDevice* audio_;
    std::string resourceRoot_;
    LogSink logSink_;
};

}  // namespace engine
