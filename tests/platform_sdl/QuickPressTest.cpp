// Presses through the real event path: SDL events pushed into SDL's own
// queue, read by the host's pump into the input queue, turned into actions
// by CInput. A press that goes down and up between two polls must count.
#include "../support/ScratchDir.h"
#include "../support/VirtualPad.h"
#include "common/Clock.h"
#include "common/Stopwatch.h"
#include "common/Text.h"
#include "input/Input.h"
#include "platform/sdl/PlatformHost.h"

#include <gtest/gtest.h>

#include <array>

namespace quolis {
namespace {

// The virtual pad's instance id; its device index in `deviceIndex`.
SDL_JoystickID AttachVirtualPad(int* deviceIndex) {
    *deviceIndex = testpad::AttachVirtualPad();
    return *deviceIndex < 0 ? -1 : SDL_JoystickGetDeviceInstanceID(*deviceIndex);
}

class QuickPress : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        host_ = testpad::CreatePadHost(true, &error);
        if (!host_) {
            QUOLIS_SKIP_UNLESS_CI(
                "headless OpenGL 3.3 (SDL offscreen through EGL) is not available here: " << error);
        }
        CStopwatch::SetClock(&host_->GetClock());
        int index = -1;
        padId_ = AttachVirtualPad(&index);
        ASSERT_GE(padId_, 0) << SDL_GetError();
        padIndex_ = index;
        // The game's input starts without a pad; the pad is plugged in
        // while it runs, and the host and the game take it.
        input_.Init(&host_->Input(), DefaultButtonMaps());
        host_->PumpEvents();
        ASSERT_TRUE(host_->Input().Present(InputDeviceIndex::Joypad));
        ASSERT_EQ(host_->ConnectedPadStyle(), PadStyle::Xbox);
    }
    void TearDown() override {
        if (padIndex_ >= 0) {
            SDL_JoystickDetachVirtual(padIndex_);
        }
        CStopwatch::SetClock(nullptr);
    }

    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void Key(SDL_Scancode sc, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = SDL_GetWindowID(host_->Window());
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = sc;
        e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
        Push(e);
    }
    void Mouse(Uint8 button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = SDL_GetWindowID(host_->Window());
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = 400; // in the picture, below the menu strip
        e.button.y = 300;
        Push(e);
    }
    void PadButton(SDL_GameControllerButton button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = padId_;
        e.cbutton.button = static_cast<Uint8>(button);
        e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
        Push(e);
    }
    // One pass of the loop: the pump, then the poll.
    void Pass() {
        host_->PumpEvents();
        input_.Poll(triggers_.data(), raw_.data(), &mask_, 1);
        host_->FinishFramePass();
    }
    std::uint32_t Raw(InputDeviceIndex d, int code) const {
        return raw_[static_cast<int>(d) * 256 + code];
    }

    std::unique_ptr<PlatformHost> host_;
    SDL_JoystickID padId_ = -1;
    int padIndex_ = -1;
    CInput input_;
    std::array<std::uint32_t, kActionTriggerCount> triggers_{};
    std::array<std::uint32_t, kRawButtonCount> raw_{};
    std::uint32_t mask_ = 0;
};

constexpr int kDikSpace = 57;
constexpr int kDikX = 45;

TEST_F(QuickPress, DownAndUpBeforeOnePollCountOnceOnEveryDevice) {
    // Space (decide), → (right), X (no action, a named key), the left mouse
    // button and the pad's right face button (cancel): each down and up
    // again before the pass reads them.
    Key(SDL_SCANCODE_SPACE, true);
    Key(SDL_SCANCODE_SPACE, false);
    Key(SDL_SCANCODE_RIGHT, true);
    Key(SDL_SCANCODE_RIGHT, false);
    Key(SDL_SCANCODE_X, true);
    Key(SDL_SCANCODE_X, false);
    Mouse(SDL_BUTTON_LEFT, true);
    Mouse(SDL_BUTTON_LEFT, false);
    PadButton(SDL_CONTROLLER_BUTTON_B, true);
    PadButton(SDL_CONTROLLER_BUTTON_B, false);
    Pass();
    EXPECT_EQ(triggers_[kInputDecide], 1u);
    EXPECT_EQ(triggers_[kInputRight], 1u);
    EXPECT_EQ(triggers_[kInputCancel], 1u);
    EXPECT_EQ(Raw(InputDeviceIndex::Keyboard, kDikX), 1u);
    EXPECT_EQ(Raw(InputDeviceIndex::Mouse, kMouseButtonLeft), 1u);
    EXPECT_EQ(Raw(InputDeviceIndex::Joypad, kJoypadButtonFirst + 1), 1u);
    EXPECT_EQ(mask_, 7u);
    // Counted once: the following passes see nothing, however long.
    for (int pass = 0; pass < 40; ++pass) {
        Pass();
        EXPECT_EQ(triggers_[kInputDecide] + triggers_[kInputRight] + triggers_[kInputCancel], 0u)
            << pass;
        EXPECT_EQ(Raw(InputDeviceIndex::Keyboard, kDikSpace), 0u) << pass;
    }
}

TEST_F(QuickPress, HeldKeysAndButtonsRepeatAsBeforeAndAutoRepeatIsIgnored) {
    Key(SDL_SCANCODE_SPACE, true);
    PadButton(SDL_CONTROLLER_BUTTON_B, true);
    Pass();
    EXPECT_EQ(triggers_[kInputDecide], 1u);
    EXPECT_EQ(triggers_[kInputCancel], 1u);
    // The window system's own repeats of the key change nothing: the game
    // repeats held actions itself, after 0.3 s and then every 0.1 s (16 ms
    // passes: the first repeat in pass 19 or 20).
    int decides = 0;
    for (int pass = 0; pass < 18; ++pass) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.repeat = 1;
        e.key.state = SDL_PRESSED;
        e.key.keysym.scancode = SDL_SCANCODE_SPACE;
        Push(e);
        Pass();
        decides += static_cast<int>(triggers_[kInputDecide]);
    }
    EXPECT_EQ(decides, 0);
    EXPECT_EQ(input_.Held(kInputDecide), 1);
    for (int pass = 0; pass < 3; ++pass) {
        Pass();
        decides += static_cast<int>(triggers_[kInputDecide]);
    }
    EXPECT_EQ(decides, 1);
    Key(SDL_SCANCODE_SPACE, false);
    PadButton(SDL_CONTROLLER_BUTTON_B, false);
    Pass();
    EXPECT_EQ(input_.Held(kInputDecide), 0);
    EXPECT_EQ(input_.Held(kInputCancel), 0);
    EXPECT_EQ(triggers_[kInputDecide], 0u);
}

} // namespace
} // namespace quolis

namespace quolis {
namespace {

// The pad through SDL's whole joystick path: the virtual pad's state is set
// as a driver would set it, SDL's game-controller layer maps it, the host
// turns it into joypad buttons and axes, CInput into actions.
TEST_F(QuickPress, AVirtualPadDecidesCancelsMovesAndCanBeReplugged) {
    SDL_Joystick* pad = SDL_JoystickFromInstanceID(padId_);
    ASSERT_NE(pad, nullptr);
    auto press = [&](SDL_GameControllerButton b, bool down) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(pad, b, down ? SDL_PRESSED : SDL_RELEASED), 0);
        Pass();
    };
    // Bottom face button: decide; right face button: cancel.
    press(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(triggers_[kInputDecide], 1u);
    press(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(input_.Held(kInputDecide), 0);
    press(SDL_CONTROLLER_BUTTON_B, true);
    EXPECT_EQ(triggers_[kInputCancel], 1u);
    press(SDL_CONTROLLER_BUTTON_B, false);
    // The d-pad moves the cursor.
    press(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    EXPECT_EQ(triggers_[kInputLeft], 1u);
    press(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    EXPECT_EQ(input_.Held(kInputLeft), 0);
    // So does the left stick, at the ends of its range.
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 32767), 0);
    Pass();
    EXPECT_EQ(triggers_[kInputDown], 1u);
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0), 0);
    Pass();
    EXPECT_EQ(input_.Held(kInputDown), 0);

    // Unplugged: the pad is gone from the game; plugged in again: it works.
    ASSERT_EQ(SDL_JoystickDetachVirtual(padIndex_), 0);
    padIndex_ = -1;
    Pass();
    EXPECT_FALSE(host_->Input().Present(InputDeviceIndex::Joypad));
    EXPECT_EQ(host_->ConnectedPadStyle(), PadStyle::None);
    int index = -1;
    padId_ = AttachVirtualPad(&index);
    ASSERT_GE(padId_, 0) << SDL_GetError();
    padIndex_ = index;
    Pass();
    ASSERT_TRUE(host_->Input().Present(InputDeviceIndex::Joypad));
    EXPECT_EQ(host_->ConnectedPadStyle(), PadStyle::Xbox);
    pad = SDL_JoystickFromInstanceID(padId_);
    ASSERT_NE(pad, nullptr);
    press(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(triggers_[kInputDecide], 1u);
    press(SDL_CONTROLLER_BUTTON_A, false);
}

} // namespace
} // namespace quolis

namespace quolis {
namespace {

TEST(QuickPressBox, AKeyTappedWithinOneFrameAnswersAMessageBox) {
    HostConfig config;
    config.headless = true;
    config.joystick = false;
    config.modalFrameLimit = 120; // a missed tap fails instead of hanging
    std::string error;
    std::unique_ptr<PlatformHost> host = PlatformHost::Create(config, &error);
    if (!host) {
        QUOLIS_SKIP_UNLESS_CI(
            "headless OpenGL 3.3 (SDL offscreen through EGL) is not available here: " << error);
    }
    host->SetMessageBoxResponder(nullptr); // show the boxes
    MessageBoxRequest quit{SJ("終了してもよいですか？"), SJ("終了確認"), MessageBoxButtons::YesNo,
                           MessageBoxIcon::Question};
    for (auto [key, answer] : {std::pair{SDL_SCANCODE_N, MessageBoxAnswer::No},
                               std::pair{SDL_SCANCODE_Y, MessageBoxAnswer::Yes}}) {
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.scancode = key;
            e.key.keysym.sym = SDL_GetKeyFromScancode(key);
            SDL_PushEvent(&e);
        }
        EXPECT_EQ(host->Boxes().Show(quit), answer) << SDL_GetScancodeName(key);
        EXPECT_LT(host->LastModalFrames(), 120); // answered, not given up
    }
}

} // namespace
} // namespace quolis
