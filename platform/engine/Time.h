// The frame clock. Only the frame loop advances it: by the real frame time in a window, by exactly
// the step a test or a headless run asks for otherwise.
#pragma once

namespace engine {

struct Time {
    static inline long frameCount = 0;  // frames begun since the loop started
    static inline double time = 0;      // seconds since the application started
    static inline float deltaTime = 0;  // duration of the current frame
    static inline int targetFrameRate = 60;
    static void Reset() { frameCount = 0, time = 0, deltaTime = 0; }
};

}  // namespace engine
