// PlatformHost's input: the event pump feeding the input queue, the game
// pads (hot-plugged), waiting for events and the frame clock.
#include "platform/sdl/PlatformHost.h"

#include "common/Log.h"

#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

namespace quolis {

void PlatformHost::OpenJoystick() {
    if (joystick_ != nullptr) {
        return;
    }
    // The first pad that opens: through the game-controller layer when its
    // layout is known, else as a raw joystick.
    for (int i = 0; i < SDL_NumJoysticks() && joystick_ == nullptr; ++i) {
        if (SDL_IsGameController(i)) {
            controller_ = SDL_GameControllerOpen(i);
            if (controller_ != nullptr) {
                joystick_ = SDL_GameControllerGetJoystick(controller_);
                padStyle_ = PadStyleOf(SDL_GameControllerGetType(controller_));
                break;
            }
        }
        joystick_ = SDL_JoystickOpen(i);
    }
    if (joystick_ != nullptr) {
        joystickId_ = SDL_JoystickInstanceID(joystick_);
        LogLine(std::string("game pad: ") +
                (controller_ != nullptr ? SDL_GameControllerName(controller_)
                                        : SDL_JoystickName(joystick_)) +
                (controller_ != nullptr ? "" : " (raw buttons)"));
    }
    controllerEvents_.Reset();
    input_.SetPresent(InputDeviceIndex::Joypad, joystick_ != nullptr);
}

void PlatformHost::CloseJoystick() {
    if (controller_ != nullptr) {
        SDL_GameControllerClose(controller_); // closes its joystick too
    } else if (joystick_ != nullptr) {
        SDL_JoystickClose(joystick_);
    }
    controller_ = nullptr;
    joystick_ = nullptr;
    joystickId_ = -1;
    padStyle_ = PadStyle::None;
    controllerEvents_.Reset();
    input_.SetPresent(InputDeviceIndex::Joypad, false);
}

void PlatformHost::PumpEvents() {
    ViewLayout layout = Layout();
    pumpPresses_.clear();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_KEYDOWN && e.key.repeat == 0) {
            pumpPresses_.insert(e.key.keysym.scancode);
        }
        if (imguiStarted_) {
            ImGui_ImplSDL2_ProcessEvent(&e);
            // Clicks on the menu strip or a modal window belong to them.
            bool mouse = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP;
            if (mouse && ImGui::GetIO().WantCaptureMouse) {
                continue;
            }
        }
        if (HandleWindowKeys(e)) {
            continue;
        }
        if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_RESIZED ||
                                          e.window.event == SDL_WINDOWEVENT_MOVED)) {
            NoteWindowGeometry();
            layout = Layout();
        }
        // Hot-plugging: the first pad plugged in is taken; when it goes, the
        // next one still attached takes its place.
        if (e.type == SDL_JOYDEVICEADDED && joystick_ == nullptr && config_.joystick) {
            OpenJoystick();
            continue;
        }
        if (e.type == SDL_JOYDEVICEREMOVED && joystick_ != nullptr &&
            e.jdevice.which == joystickId_) {
            CloseJoystick();
            if (config_.joystick) {
                OpenJoystick();
            }
            continue;
        }
        InputEvent ie;
        if (controller_ != nullptr) {
            // A mapped pad speaks through its controller events only; its raw
            // joystick events would press the same buttons twice.
            bool raw = e.type == SDL_JOYBUTTONDOWN || e.type == SDL_JOYBUTTONUP ||
                       e.type == SDL_JOYAXISMOTION || e.type == SDL_JOYHATMOTION;
            if (raw) {
                continue;
            }
            if (controllerEvents_.Translate(e, joystickId_, &ie) > 0) {
                input_.Push(ie);
                continue;
            }
        }
        if (TranslateSdlEvent(e, layout, joystickId_, &ie) > 0) {
            input_.Push(ie);
        }
    }
}

void PlatformHost::WaitEvents(int timeoutMs) {
    SDL_WaitEventTimeout(nullptr, timeoutMs);
    PumpEvents();
}

void PlatformHost::FinishFramePass() {
    if (config_.fixedStep) {
        static_cast<ManualClock&>(*clock_).Advance(kFixedStepMs);
    }
}

} // namespace quolis
