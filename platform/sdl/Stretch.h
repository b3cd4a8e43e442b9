// The linear stretch the renderer scales pictures with: the same bytes as SDL_SoftStretchLinear
// on this machine, in a fraction of its time. Why: the background scaled to the screen was the
// largest single step of the first frame. SDL interpolates each output pixel from its two source
// rows afresh; here each output row's two source rows are mixed once for the whole row (the same
// integer sums, kept unrounded as SDL keeps them), and each pixel then only mixes its two columns.
#pragma once

#include <SDL.h>

namespace velmora::sdl {

// Best: AVX2 where the processor has it, else SSE2 (the same bytes; tests run both).
enum class StretchPath { Best, Sse2 };

// Copies src's rect s onto dst's rect d, resampled linearly (0 on success, as SDL returns). Cases
// it does not do itself (other formats, a source narrower or lower than two pixels, a machine
// without SSE2, whose SDL interpolates in another order) go to SDL_SoftStretchLinear.
int StretchLinear(SDL_Surface* src, const SDL_Rect& s, SDL_Surface* dst, const SDL_Rect& d,
                  StretchPath path = StretchPath::Best);

}  // namespace velmora::sdl
