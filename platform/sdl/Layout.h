// Conversions between logical screen pixels (origin top left, y down) and layout units (origin at
// the screen centre, y up), and the letterbox that puts the logical screen inside a window.
#pragma once

#include "platform/engine/Math.h"
#include "platform/engine/Screen.h"

namespace velmora::sdl {

engine::Vec2 PixelToLayout(const engine::Screen& screen, engine::Vec2 pixel);
engine::Vec2 LayoutToPixel(const engine::Screen& screen, engine::Vec2 layout);

// Where the logical screen lands in an output of outW x outH pixels: aspect kept, bars around.
struct Letterbox {
    float x = 0, y = 0;  // output pixels of the logical screen's top left corner
    float scale = 1;     // output pixels per logical pixel
    int Width(const engine::Screen& s) const { return static_cast<int>(s.width * scale + 0.5f); }
    int Height(const engine::Screen& s) const { return static_cast<int>(s.height * scale + 0.5f); }
};
Letterbox FitLetterbox(const engine::Screen& screen, int outW, int outH);

// An output pixel (window drawable) to layout units.
engine::Vec2 OutputToLayout(const engine::Screen& screen, const Letterbox& box, engine::Vec2 out);

}  // namespace velmora::sdl
