/*
 * Moves pictures between PNG files, SDL surfaces and Image's tightly packed RGBA bytes, with a
 * failed load or conversion giving an empty Image.
 */
#include "Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace velmora::sdl {

Image LoadPng(const std::string& path) {
    Image out;
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return out;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return out;
    out = FromSurface(s);
    SDL_FreeSurface(s);
    return out;
}

Image FromSurface(SDL_Surface* s) {
    Image out;
    out.width = s->w;
    out.height = s->h;
    out.rgba.resize(size_t(s->w) * s->h * 4);
    if (s->format->format != SDL_PIXELFORMAT_RGBA32) {
        if (SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch,
                              SDL_PIXELFORMAT_RGBA32, out.rgba.data(), s->w * 4) != 0)
            return {};
        return out;
    }
    // A surface's pitch may be wider than its pixels, so rows are copied one by one to drop the
    // padding: at width 3 each gives 12 bytes, whatever the pitch.
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&out.rgba[size_t(y) * s->w * 4],
                    static_cast<uint8_t*>(s->pixels) + y * s->pitch, size_t(s->w) * 4);
    return out;
}

bool SavePng(const Image& image, const std::string& path) {
    if (image.Empty()) return false;
    // The surface borrows the image's pixels, so the image has to outlive it and SDL_FreeSurface
    // leaves them alone.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()),
                                                        image.width, image.height, 32,
                                                        image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace velmora::sdl
