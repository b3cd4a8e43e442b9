// A shipped PNG decoded straight into the renderer's 32-bit format.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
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

// The same rows one at a time from the top, for a picture wanted only scaled: its full-size pixels
// then never exist. Not Ok when the file cannot be read or is interlaced (its rows come in
// passes): decode it whole then.
class PngRows {
  public:
    explicit PngRows(const std::string& path, int maxSide = 8192);
    ~PngRows();
    PngRows(const PngRows&) = delete;
    PngRows& operator=(const PngRows&) = delete;

    bool Ok() const { return width_ > 0 && height_ > 0; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Opaque() const { return opaque_; }  // as PngPixels::opaque
    // The next row's Width() * 4 bytes; false past the last row or when the file is damaged (Ok()
    // is then false too, and SDL_GetError says why).
    bool Next(uint8_t* row);

  private:
    struct State;
    std::unique_ptr<State> state_;
    int width_ = 0, height_ = 0, read_ = 0;
    bool opaque_ = false;
};

}  // namespace velmora::sdl
