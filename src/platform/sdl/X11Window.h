#pragma once
// What the X window system can tell about a window that SDL does not.
#include <SDL.h>

namespace quolis {

// Whether a window manager will make the window full screen when asked
// (an EWMH window manager that supports _NET_WM_STATE_FULLSCREEN). Without
// one (a bare X server, a kiosk session) SDL's full screen only changes SDL's
// idea of the window's size, not the window. True for the other video
// drivers, whose own full screen works.
bool WindowManagerDoesFullScreen(SDL_Window* window);

} // namespace quolis
