/*
 * Maps points between window output, logical pixels and layout units, flipping y and moving the
 * origin to the centre.
 */
#include "Layout.h"

#include <algorithm>

namespace velmora::sdl {

engine::Vec2 PixelToLayout(const engine::Screen& s, engine::Vec2 p) {
    float a = s.FitFactor();
    return {(p.x - s.width * 0.5f) * a, (s.height * 0.5f - p.y) * a};
}

engine::Vec2 LayoutToPixel(const engine::Screen& s, engine::Vec2 l) {
    float a = s.FitFactor();
    return {s.width * 0.5f + l.x / a, s.height * 0.5f - l.y / a};
}

Letterbox FitLetterbox(const engine::Screen& s, int outW, int outH) {
    Letterbox box;
    if (s.width <= 0 || s.height <= 0) return box;
    // The tighter side sets the scale: 1600x900 in 800x600 gives min(0.5, 0.67) = 0.5, so x is 0
    // and y is (600 - 450) / 2 = 75.
    box.scale = std::min(float(outW) / s.width, float(outH) / s.height);
    box.x = (outW - s.width * box.scale) * 0.5f;
    box.y = (outH - s.height * box.scale) * 0.5f;
    return box;
}

engine::Vec2 OutputToLayout(const engine::Screen& s, const Letterbox& box, engine::Vec2 out) {
    return PixelToLayout(s, {(out.x - box.x) / box.scale, (out.y - box.y) / box.scale});
}

}  // namespace velmora::sdl
