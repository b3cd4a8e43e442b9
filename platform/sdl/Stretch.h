// The linear stretch the renderer scales pictures with: the same bytes as SDL_SoftStretchLinear
// on this machine, in a fraction of its time. Why: the background scaled to the screen was the
// largest single step of the first frame. SDL interpolates each output pixel from its two source
// rows afresh; here each output row's two source rows are mixed once for the whole row (the same
// integer sums, kept unrounded as SDL keeps them), and each pixel then only mixes its two columns.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>

namespace velmora::sdl {

// Best: AVX2 where the processor has it, else SSE2 (the same bytes; tests run both).
enum class StretchPath { Best, Sse2 };

// Copies src's rect s onto dst's rect d, resampled linearly (0 on success, as SDL returns). Cases
// it does not do itself (other formats, a source narrower or lower than two pixels, a machine
// without SSE2, whose SDL interpolates in another order) go to SDL_SoftStretchLinear.
int StretchLinear(SDL_Surface* src, const SDL_Rect& s, SDL_Surface* dst, const SDL_Rect& d,
                  StretchPath path = StretchPath::Best);

// Copies (no blending) src's rect s onto dst's rect d: as it is when the sizes are the same, else
// by StretchLinear. Nothing for an empty rect.
void StretchPart(SDL_Surface* src, SDL_Rect s, SDL_Surface* dst, SDL_Rect d,
                 StretchPath path = StretchPath::Best);

// The edges of a nine-slice's three columns and three rows in its source (xs, ys) and in the
// image made of it (xd, yd); a picture scaled whole is the first slice, the others empty.
struct Slices {
    int xs[4], ys[4], xd[4], yd[4];
};

// Fills dst from src slice by slice: a slice of another size stretched, one of the same size
// copied, an image part with no source pixels left clear.
void StretchSlices(SDL_Surface* src, const Slices& sl, SDL_Surface* dst,
                   StretchPath path = StretchPath::Best);

// Gives the source's next row (its width * 4 bytes, dst's format); false when the rows stop.
using NextRow = std::function<bool(uint8_t* row)>;

// The same bytes from a source of sw x sh pixels whose rows come one at a time from the top, as a
// decoder gives them: only the two rows each output row is mixed from are held, so the source's
// full-size pixels never exist. False when a row does not come (dst is then part written).
bool StretchSlicesFromRows(int sw, int sh, const NextRow& next, const Slices& sl, SDL_Surface* dst,
                           StretchPath path = StretchPath::Best);

}  // namespace velmora::sdl
