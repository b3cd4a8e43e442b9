#include "DisplayWatch.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <signal.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

#include <atomic>

namespace velmora::sdl {

namespace {

std::atomic<bool> gone{false};

#if defined(SDL_VIDEO_DRIVER_X11)
// Xlib prints its own line here; the game says what it does about it.
int QuietIoError(Display*) {
    return 0;
}
// Returning (instead of exiting) leaves the connection marked broken, so later calls return
// at once.
void KeepRunning(Display*, void*) {
    gone = true;
}
void NoticeNothing(int) {}
#endif

}  // namespace

void WatchDisplay(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    // SDL loaded libX11 itself; take the same copy rather than linking another.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11) return;
    using SetExit = void (*)(Display*, void (*)(Display*, void*), void*);
    using SetIo = int (*(*)(int (*)(Display*)))(Display*);
    auto setExit = reinterpret_cast<SetExit>(dlsym(x11, "XSetIOErrorExitHandler"));
    auto setIo = reinterpret_cast<SetIo>(dlsym(x11, "XSetIOErrorHandler"));
    if (setExit && setIo) {
        setIo(QuietIoError);
        setExit(info.info.x11.display, KeepRunning, nullptr);
        // A server that goes between the X library's poll and its write makes that write raise
        // SIGPIPE, which would end the game without a word; caught, the write fails and the
        // library reports the broken connection. Caught rather than ignored: the programs the
        // game starts get the usual SIGPIPE back.
        struct sigaction old {};
        if (::sigaction(SIGPIPE, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) {
            struct sigaction quiet {};
            quiet.sa_handler = NoticeNothing;
            ::sigaction(SIGPIPE, &quiet, nullptr);
        }
    }
    dlclose(x11);  // only drops the count taken above; SDL's handle keeps it loaded
#else
    (void)window;
#endif
}

bool DisplayGone() {
    return gone;
}

bool WindowManagerRunning(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return true;
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11) return true;
    using InternAtom = Atom (*)(Display*, const char*, Bool);
    using GetProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*,
                                unsigned long*, unsigned long*, unsigned char**);
    using Free = int (*)(void*);
    auto intern = reinterpret_cast<InternAtom>(dlsym(x11, "XInternAtom"));
    auto get = reinterpret_cast<GetProperty>(dlsym(x11, "XGetWindowProperty"));
    auto release = reinterpret_cast<Free>(dlsym(x11, "XFree"));
    bool running = true;
    if (intern && get && release) {
        Display* d = info.info.x11.display;
        Atom check = intern(d, "_NET_SUPPORTING_WM_CHECK", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        int got = get(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format,
                      &count, &after, &data);
        running = got == Success && count == 1;
        if (data) release(data);
    }
    dlclose(x11);
    return running;
#else
    (void)window;
    return true;
#endif
}

}  // namespace velmora::sdl
