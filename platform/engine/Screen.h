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

    // Layout units per pixel: the 640 x 1136 design fitted into the safe area, so tall screens
    // are 640 units across and wide ones 1136 units high. 1 for an empty safe area.
    float FitFactor() const;

    static Screen& Current();
};

}  // namespace engine
