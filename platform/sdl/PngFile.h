// A shipped PNG decoded straight into the renderer's 32-bit format.
#pragma once

#include <SDL.h>

#include <string>

namespace velmora::sdl {

struct PngPixels {
    SDL_Surface* surface = nullptr;  // ARGB8888, owned by the caller; null when it failed
    bool opaque = false;             // no alpha channel and no transparent colour in the file
};

// Why not IMG_Load: it returns a 24-bit surface for an RGB file, which then has to be converted,
// a second full-size buffer and a second pass over the pixels. For the full-screen background
// that was a third of the first frame. Images larger than maxSide on a side are refused.
PngPixels LoadPngFile(const std::string& path, int maxSide = 8192);

}  // namespace velmora::sdl
