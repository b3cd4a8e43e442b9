// The frame clock of one frame loop. Only the loop advances it: by the real frame time in a
// window, by exactly the step a test or a headless run asks for otherwise. A node reads its loop's
// clock through FrameTime (FrameLoop.h).
#pragma once

namespace engine {

struct Time {
    long frameCount = 0;  // frames begun since the loop started
    double time = 0;      // seconds since the loop started
    float deltaTime = 0;  // duration of the current frame
    int targetFrameRate = 60;
};

}  // namespace engine
