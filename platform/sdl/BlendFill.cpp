#include "BlendFill.h"

#include <cstdint>

#include "Blend.h"

namespace velmora::sdl {

namespace {
// SDL's blend: the colour is premultiplied once, each channel is dst * (255 - a) / 255 + colour.
unsigned Mul(unsigned a, unsigned b) {
    return a * b / 255;
}
}  // namespace

bool BlendFill(SDL_Surface* s, SDL_Rect r, SDL_Color c) {
    // A window's X8R8G8B8 has the same layout; its top byte is not shown.
    if (!s || (s->format->format != SDL_PIXELFORMAT_ARGB8888 &&
               s->format->format != SDL_PIXELFORMAT_RGB888))
        return false;
    SDL_Rect all{0, 0, s->w, s->h}, in;
    if (!SDL_IntersectRect(&r, &all, &in)) return true;
    uint32_t add = uint32_t(c.a) << 24 | Mul(c.r, c.a) << 16 | Mul(c.g, c.a) << 8 | Mul(c.b, c.a);
    const blend::Kernels& k = blend::Best();
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    for (int y = in.y; y < in.y + in.h; ++y)
        k.fill(
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch) +
                in.x,
            in.w, 255u - c.a, add);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return true;
}

}  // namespace velmora::sdl
