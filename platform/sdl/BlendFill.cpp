#include "BlendFill.h"

#include <array>
#include <cstdint>

namespace velmora::sdl {

namespace {
// SDL's blend: the colour is premultiplied once, each channel is dst * (255 - a) / 255 + colour.
unsigned Mul(unsigned a, unsigned b) {
    return a * b / 255;
}
}  // namespace

bool BlendFill(SDL_Surface* s, SDL_Rect r, SDL_Color c) {
    if (!s || s->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    SDL_Rect all{0, 0, s->w, s->h}, in;
    if (!SDL_IntersectRect(&r, &all, &in)) return true;
    unsigned inva = 255u - c.a;
    std::array<std::array<uint32_t, 256>, 4> table;  // per channel: old byte -> new, in place
    const unsigned add[4] = {Mul(c.b, c.a), Mul(c.g, c.a), Mul(c.r, c.a), c.a};
    for (int ch = 0; ch < 4; ++ch)
        for (unsigned v = 0; v < 256; ++v)
            table[ch][v] = (Mul(inva, v) + add[ch]) << (8 * ch);
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    for (int y = in.y; y < in.y + in.h; ++y) {
        auto* p =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch) +
            in.x;
        for (int x = 0; x < in.w; ++x) {
            uint32_t v = p[x];
            p[x] = table[0][v & 255] | table[1][v >> 8 & 255] | table[2][v >> 16 & 255] |
                   table[3][v >> 24];
        }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return true;
}

}  // namespace velmora::sdl
