// What the device reports about its screen and itself. The app fills it from the command line
// (or the window); the game reads it on creation.
#pragma once

#include <string>

namespace engine {

enum class Platform { Android, IPhone };

struct Screen {
    int width = 1080;  // pixels
    int height = 1920;
    float safeX = 0, safeY = 0, safeW = 1080, safeH = 1920;  // pixels, origin lower left
    float dpi = 420;
    std::string language = "English";
    Platform platform = Platform::Android;

    static Screen& Current();
};

}  // namespace engine
