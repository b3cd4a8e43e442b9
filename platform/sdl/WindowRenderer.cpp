#include "WindowRenderer.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace velmora::sdl {

namespace {

// Without a DRI device node there is no GPU to draw with; trying OpenGL would only load the
// CPU rasteriser first.
bool NoGpu() {
    SDL_RWops* probe = nullptr;
    for (const char* node : {"/dev/dri/renderD128", "/dev/dri/card0", "/dev/dri/card1"})
        if ((probe = SDL_RWFromFile(node, "rb"))) break;
    if (probe) SDL_RWclose(probe);
    return !probe;
}

bool DrawnByCpu(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    // The renderer's context is current right after it was made.
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned kRenderer = 0x1F01;  // GL_RENDERER
    const char* name = getString ? reinterpret_cast<const char*>(getString(kRenderer)) : nullptr;
    if (!name) return false;
    for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (std::strstr(name, cpu)) return true;
    return false;
}

}  // namespace

SDL_Renderer* CreateWindowRenderer(SDL_Window* window, bool vsync, bool& vsynced) {
    // A software renderer's frames go to the window as they are, not through a GL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    const char* chosen = std::getenv("SDL_RENDER_DRIVER");
    bool ours = !(chosen && *chosen);
    SDL_Renderer* r = ours && NoGpu() ? nullptr : SDL_CreateRenderer(window, -1, flags);
    if (r && ours && DrawnByCpu(r)) {
        SDL_DestroyRenderer(r);
        r = nullptr;
    }
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_RendererInfo info{};
    vsynced = r && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) &&
              std::strcmp(info.name, "software") != 0;  // it says so, but never waits
    return r;
}

}  // namespace velmora::sdl
