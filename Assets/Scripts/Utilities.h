// Small static helpers of the game that talk to the platform directly.
#pragma once

#include "velmora/Settings.h"

namespace velmora {

class SystemSettings;

class Utilities {
  public:
    // The engine's host player class, through which the running activity is reached.
    static constexpr const char* mainActivityClassName = settings::kMainActivityClass;

    // Opens the system's notification settings for this app through the platform's objects
    // (none: nothing opens); false when a step failed (it is logged, and the caller tells the
    // player). Every handle taken is released on every path.
    static bool OpenNotificationSettings(SystemSettings* systemSettings);
};

}  // namespace velmora
