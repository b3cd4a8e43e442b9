// Rows of 8-bit RGB or RGBA turned into the renderer's ARGB8888 (B, G, R, A bytes on a
// little-endian machine) in one pass. Why not libpng's own transforms: they run one per pixel and
// one after another (filler, then byte swap), a fifth of a first frame's decoding.
#pragma once

#include <cstdint>

namespace velmora::sdl {

// n pixels of R, G, B from src to dst, opaque. src and dst must not overlap.
void RgbToArgb(const uint8_t* src, uint32_t* dst, int n);

// n pixels of R, G, B, A turned in place.
void RgbaToArgb(uint32_t* row, int n);

}  // namespace velmora::sdl
