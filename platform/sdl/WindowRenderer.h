// The renderer of a window: the GPU's where there is one. Where OpenGL is itself drawn by the
// CPU (llvmpipe and the like: no GPU, a virtual display), SDL's own software renderer does the
// same work for far less, with its window surface sent to the display directly.
#pragma once

struct SDL_Renderer;
struct SDL_Window;

namespace velmora::sdl {

// Null (SDL's error set) when no renderer can be made. vsynced tells whether presenting is
// expected to wait for the display; the frame pacer still measures it.
SDL_Renderer* CreateWindowRenderer(SDL_Window* window, bool vsync, bool& vsynced);

}  // namespace velmora::sdl
