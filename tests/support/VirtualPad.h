// A game pad for tests: SDL's virtual joystick with the standard buttons
// and axes, which SDL's game-controller layer maps by itself. Header only;
// the test program links quolis_platform_sdl.
#pragma once

#include "platform/sdl/PlatformHost.h"

#include <SDL.h>

#include <memory>
#include <string>

namespace quolis::testpad {

// Attaches a pad; `vendor` and `product` say which make it is (0: none SDL
// knows). Its device index, or -1 (SDL_GetError says why).
inline int AttachVirtualPad(Uint16 vendor = 0, Uint16 product = 0) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.vendor_id = vendor;
    desc.product_id = product;
    desc.name = "Quolis test pad";
    return SDL_JoystickAttachVirtualEx(&desc);
}

// A headless host that reads pads (null, with `error` set, where no
// headless OpenGL context can be made). The headless window never has the
// keyboard focus, and SDL drops a pad's presses in a program without it
// unless told not to.
inline std::unique_ptr<PlatformHost> CreatePadHost(bool imgui, std::string* error) {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    HostConfig config;
    config.headless = true;
    config.fixedStep = true;
    config.joystick = true;
    config.imgui = imgui;
    return PlatformHost::Create(config, error);
}

} // namespace quolis::testpad
