/*
 * Scales the design to the safe area and holds the process's one Screen.
 */
#include "Screen.h"

namespace engine {

float Screen::FitFactor() const {
    if (safeW <= 0 || safeH <= 0) return 1;
    // 1080 x 1920 has ratio 0.5625, so width decides: 640 / 1080 = 0.593.
    return safeW / safeH > 0.5633803f ? 1136.f / safeH : 640.f / safeW;
}

Screen& Screen::Current() {
    static Screen s;
    return s;
}

}  // namespace engine
