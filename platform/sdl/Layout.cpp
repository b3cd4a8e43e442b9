#include "Layout.h"

#include <algorithm>

namespace velmora::sdl {

float FitFactor(const engine::Screen& s) {
    if (s.safeW <= 0 || s.safeH <= 0) return 1;
    return s.safeW / s.safeH > 0.5633803f ? 1136.f / s.safeH : 640.f / s.safeW;
}

engine::Vec2 PixelToLayout(const engine::Screen& s, engine::Vec2 p) {
    float a = FitFactor(s);
    return {(p.x - s.width * 0.5f) * a, (s.height * 0.5f - p.y) * a};
}

engine::Vec2 LayoutToPixel(const engine::Screen& s, engine::Vec2 l) {
    float a = FitFactor(s);
    return {s.width * 0.5f + l.x / a, s.height * 0.5f - l.y / a};
}

Letterbox FitLetterbox(const engine::Screen& s, int outW, int outH) {
    Letterbox box;
    if (s.width <= 0 || s.height <= 0) return box;
    box.scale = std::min(float(outW) / s.width, float(outH) / s.height);
    box.x = (outW - s.width * box.scale) * 0.5f;
    box.y = (outH - s.height * box.scale) * 0.5f;
    return box;
}

engine::Vec2 OutputToLayout(const engine::Screen& s, const Letterbox& box, engine::Vec2 out) {
    return PixelToLayout(s, {(out.x - box.x) / box.scale, (out.y - box.y) / box.scale});
}

}  // namespace velmora::sdl
