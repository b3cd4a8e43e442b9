// The bare programs the game's figures are held against: what any SDL program pays for the same
// work, with nothing of the game in it. One binary, one mode a run:
//   bench_bare start [--window] [WxH] PNG...   starts SDL, decodes the PNGs on one thread, draws
//                                              one frame; prints CPU since exec and peak memory
//   bench_bare poll                            a window polled at 60 Hz, drawn once
//   bench_bare animate                         a window redrawn at 60 fps in its own format
// The window modes run until they are stopped (SIGTERM).
#include <SDL.h>
#include <SDL_image.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

double CpuMsSinceExec() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

long PeakKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

SDL_Window* OpenWindow(int w, int h) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
}

// Sleeps to the next tick of a 60 Hz grid.
void Pace(Uint64& next) {
    Uint64 freq = SDL_GetPerformanceFrequency(), frame = freq / 60;
    Uint64 now = SDL_GetPerformanceCounter();
    if (next > now) SDL_Delay(Uint32((next - now) * 1000 / freq));
    next = next && now < next + frame ? next + frame : now + frame;
}

bool Quit() {
    SDL_Event e;
    bool quit = false;
    while (SDL_PollEvent(&e))
        quit |= e.type == SDL_QUIT;
    return quit;
}

int Start(int argc, char** argv) {
    bool window = argc > 0 && std::strcmp(argv[0], "--window") == 0;
    if (window) ++argv, --argc;
    int w = 1080, h = 1920;
    if (argc > 0 && std::sscanf(argv[0], "%dx%d", &w, &h) == 2) ++argv, --argc;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return std::fprintf(stderr, "%s\n", SDL_GetError()), 1;
    IMG_Init(IMG_INIT_PNG);
    SDL_Window* win = window ? OpenWindow(w * 3 / 5, h * 3 / 5) : nullptr;
    SDL_Surface* target =
        win ? SDL_GetWindowSurface(win)
            : SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!target) return std::fprintf(stderr, "%s\n", SDL_GetError()), 1;
    std::vector<SDL_Surface*> images;
    for (int i = 0; i < argc; ++i)
        if (SDL_Surface* s = IMG_Load(argv[i]))
            images.push_back(s);
        else
            return std::fprintf(stderr, "%s: %s\n", argv[i], IMG_GetError()), 1;
    for (SDL_Surface* s : images)
        SDL_BlitSurface(s, nullptr, target, nullptr);
    if (win) SDL_UpdateWindowSurface(win);
    std::printf("bare start: %zu images, %.1f ms CPU since exec, peak %.1f MB\n", images.size(),
                CpuMsSinceExec(), PeakKb() / 1024.0);
    return 0;
}

// The window of the two window modes, the size the game's window takes on the same display.
SDL_Surface* BareWindow(SDL_Window*& win) {
    win = SDL_Init(SDL_INIT_VIDEO) == 0 ? OpenWindow(648, 1152) : nullptr;
    return win ? SDL_GetWindowSurface(win) : nullptr;
}

int Poll() {
    SDL_Window* win = nullptr;
    SDL_Surface* s = BareWindow(win);
    if (!s) return 1;
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 90, 20, 30));
    SDL_UpdateWindowSurface(win);
    for (Uint64 next = 0; !Quit();)
        Pace(next);
    return 0;
}

int Animate() {
    SDL_Window* win = nullptr;
    SDL_Surface* s = BareWindow(win);
    if (!s) return 1;
    // A full picture made once in the window's own format, copied whole each frame with a bar
    // moving over it: every pixel is sent each frame, none converted.
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, s->format->format);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(picture->pixels) +
                                      y * picture->pitch)[x] =
                SDL_MapRGB(s->format, x % 256, y % 256, 90);
    for (Uint64 next = 0, frame = 0; !Quit(); ++frame) {
        SDL_BlitSurface(picture, nullptr, s, nullptr);
        SDL_Rect bar{0, int(frame * 7 % s->h), s->w, 60};
        SDL_FillRect(s, &bar, SDL_MapRGB(s->format, 255, 220, 0));
        SDL_UpdateWindowSurface(win);
        Pace(next);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    int rc = mode == "start"  ? Start(argc - 2, argv + 2)
             : mode == "poll" ? Poll()
             : mode == "animate"
                 ? Animate()
                 : (std::fputs("usage: bench_bare start|poll|animate\n", stderr), 2);
    SDL_Quit();
    return rc;
}
