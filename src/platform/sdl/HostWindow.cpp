// PlatformHost's window: full screen (by the window manager or by the game
// itself), F11 and Alt+Enter, the size and place kept for the next start, the
// view's layout, the title and the focus.
#include "platform/sdl/PlatformHost.h"

#include "platform/sdl/X11Window.h"

namespace quolis {

void PlatformHost::SetFullScreen(bool on) {
    if (config_.headless || window_ == nullptr) {
        return;
    }
    if (ownFullScreen_) {
        if (on) {
            return;
        }
        // Back to the size and place the window had.
        ownFullScreen_ = false;
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, beforeOwnFullScreen_.w, beforeOwnFullScreen_.h);
        SDL_SetWindowPosition(window_, beforeOwnFullScreen_.x, beforeOwnFullScreen_.y);
        return;
    }
    if (on && !FullScreen() && !WindowManagerDoesFullScreen(window_)) {
        // Nobody to ask (a bare X server, a kiosk session): SDL's full
        // screen would change only its own idea of the window's size. The
        // window covers its display itself instead.
        SDL_Rect bounds;
        int display = SDL_GetWindowDisplayIndex(window_);
        if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) == 0) {
            SDL_GetWindowPosition(window_, &beforeOwnFullScreen_.x, &beforeOwnFullScreen_.y);
            SDL_GetWindowSize(window_, &beforeOwnFullScreen_.w, &beforeOwnFullScreen_.h);
            ownFullScreen_ = true;
            SDL_SetWindowBordered(window_, SDL_FALSE);
            SDL_SetWindowPosition(window_, bounds.x, bounds.y);
            SDL_SetWindowSize(window_, bounds.w, bounds.h);
            SDL_RaiseWindow(window_);
            return;
        }
    }
    const bool wasFull = FullScreen();
    if (on && !wasFull) {
        maximizedBeforeFullScreen_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0;
    }
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!on && wasFull && maximizedBeforeFullScreen_) {
        // Out of full screen the window manager gives back the size from
        // before the window was maximised: maximised again, as it was.
        SDL_MaximizeWindow(window_);
    }
}

bool PlatformHost::FullScreen() const {
    return window_ != nullptr &&
           (ownFullScreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                                  SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void PlatformHost::NoteWindowGeometry() {
    Uint32 flags = SDL_GetWindowFlags(window_);
    if (ownFullScreen_ ||
        (flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED)) != 0) {
        return;
    }
    SDL_GetWindowSize(window_, &normal_.width, &normal_.height);
    SDL_GetWindowPosition(window_, &normal_.x, &normal_.y);
    normal_.positioned = true;
}

WindowState PlatformHost::CurrentWindowState() const {
    WindowState s = normal_;
    Uint32 flags = window_ != nullptr ? SDL_GetWindowFlags(window_) : 0;
    s.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    s.fullScreen = FullScreen();
    s.stretch = stretch_;
    s.smooth = smooth_;
    return s;
}

bool PlatformHost::HandleWindowKeys(const SDL_Event& e) {
    if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) {
        return false;
    }
    const int sc = e.key.keysym.scancode;
    if (e.type == SDL_KEYUP) {
        return swallowedKeys_.erase(sc) > 0;
    }
    bool enter = sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER;
    if (sc != SDL_SCANCODE_F11 && !(enter && (e.key.keysym.mod & KMOD_ALT) != 0)) {
        return false;
    }
    swallowedKeys_.insert(sc);
    if (e.key.repeat == 0) {
        SetFullScreen(!FullScreen());
    }
    return true;
}

ViewLayout PlatformHost::Layout() const {
    ViewLayout l;
    SDL_GetWindowSize(window_, &l.windowWidth, &l.windowHeight);
    l.stripHeight = kMenuStripHeight;
    l.backWidth = device_->Width();
    l.backHeight = device_->Height();
    l.stretch = stretch_;
    return l;
}

void PlatformHost::SetTitle(const std::string& utf8) {
    SDL_SetWindowTitle(window_, utf8.c_str());
}

std::string PlatformHost::Title() const {
    const char* t = SDL_GetWindowTitle(window_);
    return t != nullptr ? t : "";
}

bool PlatformHost::Focused() const {
    if (config_.headless) {
        return true; // nothing else can take the focus
    }
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

} // namespace quolis
