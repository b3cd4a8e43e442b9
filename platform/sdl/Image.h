// An RGBA picture in memory (rows top first, 4 bytes a pixel), read from and written to PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;

namespace velmora::sdl {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    bool Empty() const { return width <= 0 || height <= 0; }
    const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// Empty on failure.
Image LoadPng(const std::string& path);
bool SavePng(const Image& image, const std::string& path);
// A copy of an RGBA32 surface's pixels.
Image FromSurface(SDL_Surface* s);

}  // namespace velmora::sdl
