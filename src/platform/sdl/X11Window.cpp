/*
 * Reads EWMH properties on the X root window to tell whether a window manager will honour
 * full-screen requests. ForEachRootItem fetches a root property of 32-bit items and hands each one
 * to a callback. WindowManagerDoesFullScreen uses it first on _NET_SUPPORTING_WM_CHECK and then on
 * _NET_SUPPORTED. Without X11 support compiled in, or when the window is not on X11, the answer is
 * true.
 */
#include "platform/sdl/X11Window.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11) && defined(QUOLIS_HAVE_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace quolis {

#if defined(SDL_VIDEO_DRIVER_X11) && defined(QUOLIS_HAVE_X11)
namespace {

// The root window's property `name` as a list of 32-bit items of `type`
// (window ids or atoms); empty when it is not there.
template <typename Each>
void ForEachRootItem(Display* display, const char* name, Atom type, Each each) {
    // With only_if_exists set, an atom nobody has created comes back as None, and the property
    // then yields no items.
    Atom property = XInternAtom(display, name, True);
    if (property == None) {
        return;
    }
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Reads up to 4096 32-bit items and leaves the property in place.
    if (XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 4096, False, type,
                           &actualType, &actualFormat, &count, &after, &data) != Success) {
        return;
    }
    if (data != nullptr && actualType == type && actualFormat == 32) {
        // Xlib returns format-32 data as an array of long, so items are read as unsigned long.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            each(items[i]);
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
}

} // namespace
#endif

bool WindowManagerDoesFullScreen(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(QUOLIS_HAVE_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // info.version must be set before SDL_GetWindowWMInfo. Whenever the answer cannot be
    // determined, it is true.
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr) {
        return true;
    }
    Display* display = info.info.x11.display;
    bool manager = false;
    ForEachRootItem(display, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW,
                    [&](unsigned long id) { manager = manager || id != 0; });
    if (!manager) {
        return false;
    }
    // If the full-screen atom does not exist, no entry can match and the result is false.
    const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
    bool supported = false;
    ForEachRootItem(display, "_NET_SUPPORTED", XA_ATOM, [&](unsigned long atom) {
        supported = supported || (fullScreen != None && atom == fullScreen);
    });
    return supported;
#else
    (void)window;
    return true;
#endif
}

} // namespace quolis
