// Notices when the window's X server goes away. Xlib's default answer is exit() from inside
// whichever call found the broken connection, skipping the game's own shutdown; with this watch
// Xlib turns inert instead and the frame loop ends the run normally.
#pragma once

struct SDL_Window;

namespace velmora::sdl {

// Starts watching the display of an X11 window; does nothing for other video drivers or when
// the X library lacks the hooks (before libX11 1.7).
void WatchDisplay(SDL_Window* window);
// True once a watched display has broken its connection.
bool DisplayGone();

// Whether a window manager looks after the window's screen (on X11: one announces itself on the
// root window). Other systems always have one.
bool WindowManagerRunning(SDL_Window* window);

}  // namespace velmora::sdl
