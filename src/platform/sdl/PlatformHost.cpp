// PlatformHost's start and close-down: the end signals, SDL, the window and
// its OpenGL context, the device. The event pump and the pads are in
// HostInput.cpp, the window's size and full screen in HostWindow.cpp, Dear
// ImGui (font, drawing, modal windows, message boxes) in HostUi.cpp,
// presenting a frame and the screenshots in HostPresent.cpp.
#include "platform/sdl/PlatformHost.h"

#include "platform/sdl/FontFiles.h"
#include "platform/sdl/HostDetail.h"

#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <cstdlib>
#include <system_error>
#include <thread>

#include <csignal>

namespace quolis {

using host_detail::kUiFontFamily;

namespace {

volatile std::sig_atomic_t gEndSignal = 0;

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void NoteEndSignal(int signo) {
    gEndSignal = signo; // nothing else here: only this is safe in a handler
}

// The end signals are noted instead of SDL turning SIGINT and SIGTERM into
// a window close (which would ask the quit question and wait for an answer
// nobody gives at a logout). SA_RESETHAND: a second signal ends the process
// the default way. A signal the parent ignores (nohup) stays ignored.
void CatchEndSignals() {
    for (int signo : kEndSignals) {
        struct sigaction old {};
        if (sigaction(signo, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction sa {};
        sa.sa_handler = NoteEndSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESETHAND;
        sigaction(signo, &sa, nullptr);
    }
}

} // namespace

int PlatformHost::EndSignal() {
    return gEndSignal;
}

void PlatformHost::ForgetEndSignal() {
    gEndSignal = 0;
    CatchEndSignals();
}

PlatformHost::PlatformHost(const HostConfig& config) : config_(config) {
    if (config_.fixedStep) {
        clock_ = std::make_unique<ManualClock>();
    } else {
        clock_ = std::make_unique<SteadyClock>();
    }
    if (config_.headless) {
        boxes_.responder = FirstButton;
    }
    if (config_.window) {
        normal_ = *config_.window;
        stretch_ = normal_.stretch;
        smooth_ = normal_.smooth;
    }
}

std::unique_ptr<PlatformHost> PlatformHost::Create(const HostConfig& config, std::string* error) {
    std::unique_ptr<PlatformHost> host(new PlatformHost(config));
    if (!host->Init(error)) {
        return nullptr;
    }
    return host;
}

namespace {

// Joins a thread when the scope ends, on every return path.
struct JoinAtEnd {
    std::thread& thread;
    ~JoinAtEnd() {
        if (thread.joinable()) {
            thread.join();
        }
    }
};

} // namespace

bool PlatformHost::Init(std::string* error) {
    // The first fontconfig lookup reads every configuration file and font
    // cache (about a tenth of the start-up's work); the window menu needs its
    // font only after the window and the OpenGL context exist, so the lookup
    // runs beside their creation. FindFontFile keeps the answer, and a caller
    // that comes first waits for it under the lookup's lock.
    std::thread fontLookup;
    JoinAtEnd joinFontLookup{fontLookup};
    if (config_.imgui) {
        try {
            fontLookup = std::thread([] { FindFontFile(kUiFontFamily); });
        } catch (const std::system_error&) {
            // No thread: InitImGui looks it up itself.
        }
    }
    if (config_.headless) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // An audio driver chosen explicitly stays (SDL's disk driver records
        // what the game plays); otherwise no sound card is needed.
        const char* audio = std::getenv("SDL_AUDIODRIVER");
        if (audio == nullptr || *audio == '\0') {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
        }
    }
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    CatchEndSignals();
    Uint32 systems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    if (config_.joystick) {
        // Controller buttons by their place on the pad (bottom, right, …),
        // not by their printed letter, so a Nintendo pad's bottom button
        // decides as everyone else's does.
        SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
        systems |= SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER;
    }
    if (SDL_Init(systems) != 0) {
        *error = std::string("cannot start SDL: ") + SDL_GetError();
        return false;
    }
    sdlStarted_ = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    // The client area holds the menu strip and the 800 × 600 view; the window
    // opens maximised and the view is stretched over what it gets.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
    int width = 800, height = 600 + kMenuStripHeight;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (config_.window) {
        width = config_.window->width;
        height = config_.window->height;
        if (config_.window->positioned) {
            x = config_.window->x;
            y = config_.window->y;
        }
    }
    window_ = SDL_CreateWindow(config_.title.c_str(), x, y, width, height, flags);
    if (window_ == nullptr) {
        *error = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
        *error = std::string("cannot create an OpenGL 3.3 context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    SDL_GL_SetSwapInterval(config_.headless ? 0 : 1);

    device_ = std::make_unique<GlDevice>();
    if (!device_->Ok()) {
        *error = "cannot create the drawing device: " + device_->Error();
        return false;
    }
    device_->SetPresenter([this] { Present(nullptr, nullptr); });
    device_->ApplyDefaultStates();

    if (config_.imgui && !InitImGui(error)) {
        return false;
    }
    if (config_.joystick) {
        OpenJoystick();
    }
    if (!config_.headless) {
        SDL_SetWindowMinimumSize(window_, WindowState::kMinWidth, WindowState::kMinHeight);
        SDL_ShowWindow(window_);
        NoteWindowGeometry();
        if (!config_.window || config_.window->maximized) {
            SDL_MaximizeWindow(window_);
        }
        if (config_.window && config_.window->fullScreen) {
            SetFullScreen(true);
        }
    }
    return true;
}

PlatformHost::~PlatformHost() {
    if (imguiStarted_) {
        if (uiFontTexture_ != 0) {
            device_->ReleaseTexture(uiFontTexture_);
        }
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    device_.reset();
    CloseJoystick();
    if (context_ != nullptr) {
        SDL_GL_DeleteContext(context_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    if (sdlStarted_) {
        SDL_Quit();
    }
}

} // namespace quolis
