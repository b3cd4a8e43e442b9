// A translucent fill of an ARGB8888 (or X8R8G8B8) surface, drawn by us instead of through the
// renderer.
#pragma once

#include <SDL.h>

namespace velmora::sdl {

// Blends colour c (alpha c.a) over rect r of s, clipped to s, with the same result in every
// byte as SDL's blended fill. Why: SDL's per-pixel loop made a dialog's full-screen dim cost as
// much as the whole screen under it; here it is our vector blend. Returns false, having
// done nothing, for a surface that is neither ARGB8888 nor a window's RGB888.
bool BlendFill(SDL_Surface* s, SDL_Rect r, SDL_Color c);

}  // namespace velmora::sdl
