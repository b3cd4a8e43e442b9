// Small static helpers of the game that talk to the platform directly.
#pragma once

#include <string>

namespace velmora {

class SystemSettings;

class Utilities {
  public:
    // The engine's host player class, through which the running activity is reached.
    static std::string mainActivityClassName;
    // The platform objects the helpers work with; the scene sets them. None: nothing opens.
    static SystemSettings* systemSettings;

    // Opens the system's notification settings for this app. Any step that fails ends it
    // quietly; every handle taken is released on every path.
    static void OpenNotificationSettings();
};

}  // namespace velmora
