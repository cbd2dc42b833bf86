// A game pad in the running game: plugged in while the title waits, then
// the title's buttons chosen with the stick and the d-pad, decided and
// cancelled with the face buttons, the pad pulled out and plugged in again.
// The events take the player's path: SDL's virtual joystick, SDL's
// game-controller layer, the host's pump, the game's input queue.
#include "../app/AppTestUtil.h"
#include "../support/ScratchDir.h"
#include "../support/VirtualPad.h"
#include "app/TitleScenes.h"
#include "platform/sdl/PlatformHost.h"

namespace quolis {
namespace {

using testing_util::AppFixture;

using testpad::AttachVirtualPad;

class PadGame : public AppFixture {
protected:
    void SetUp() override {
        std::string error;
        sdl_ = testpad::CreatePadHost(false, &error);
        if (!sdl_) {
            QUOLIS_SKIP_UNLESS_CI("headless OpenGL 3.3 is not available here: " << error);
        }
        InstallTitleScenes(app);
        WriteSetting(DefaultSetting());
        WriteUser({"FirstPlay", "0", "GameSpeed", "1", "EnableFPS", "0", "EnableMusic", "1",
                   "EnableSE", "1"});
        AppEnvironment env;
        env.device = &device;
        env.mixer = &mixer;
        env.input = &sdl_->Input(); // the game reads what SDL delivers
        env.boxes = &boxes;
        env.host = &host;
        host.queue = &sdl_->Input();
        ASSERT_EQ(app.Create(env), S_OK);
    }
    void TearDown() override {
        if (padIndex_ >= 0) {
            SDL_JoystickDetachVirtual(padIndex_);
        }
    }

    void Plug(Uint16 vendor = 0, Uint16 product = 0) {
        padIndex_ = AttachVirtualPad(vendor, product);
        ASSERT_GE(padIndex_, 0) << SDL_GetError();
        Pass();
        pad_ = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(padIndex_));
        ASSERT_NE(pad_, nullptr);
    }
    void Unplug() {
        ASSERT_EQ(SDL_JoystickDetachVirtual(padIndex_), 0);
        padIndex_ = -1;
        pad_ = nullptr;
        Pass();
    }
    // One frame pass of the game on what SDL has delivered since the last.
    void Pass() {
        sdl_->PumpEvents();
        Step();
        sdl_->FinishFramePass();
    }
    // A button pressed and released again before the game's next pass.
    void Press(SDL_GameControllerButton b) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(pad_, b, SDL_PRESSED), 0);
        sdl_->PumpEvents();
        ASSERT_EQ(SDL_JoystickSetVirtualButton(pad_, b, SDL_RELEASED), 0);
        Pass();
        Pass();
    }
    // The left stick pushed to one end and let go.
    void Stick(SDL_GameControllerAxis axis, Sint16 value) {
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(pad_, axis, value), 0);
        Pass();
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(pad_, axis, 0), 0);
        Pass();
    }
    int PassesUntil(int scene, int cycle, int limit = 400) {
        for (int i = 0; i < limit; ++i) {
            if (app.GetScene(0) == scene && app.GetCycle(scene) == cycle) {
                return i;
            }
            Pass();
        }
        return -1;
    }
    int Cursor() { return app.SharedButtonRow()->CurrentKey(); }

    std::unique_ptr<PlatformHost> sdl_;
    int padIndex_ = -1;
    SDL_Joystick* pad_ = nullptr;
};

TEST_F(PadGame, PluggedInAtTheTitleItChoosesDecidesCancelsAndWorksAgainAfterReplugging) {
    ASSERT_GE(PassesUntil(kSceneTitle, kCycleButtonRowStep), 0);
    ASSERT_EQ(Cursor(), 1); // つづきから
    Plug();
    EXPECT_EQ(sdl_->ConnectedPadStyle(), PadStyle::Xbox);
    // The stick and the d-pad move the title's cursor.
    Stick(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    EXPECT_EQ(Cursor(), 2);
    Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(Cursor(), 3);
    Press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    Stick(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    EXPECT_EQ(Cursor(), 1);
    // The bottom face button decides: the load list.
    Press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_GE(PassesUntil(kSceneTitle, kCycleSlotListStep, 20), 0);
    // The right face button cancels it: back at the title's buttons.
    Press(SDL_CONTROLLER_BUTTON_B);
    ASSERT_GE(PassesUntil(kSceneTitle, kCycleButtonRowStep, 40), 0);

    // Pulled out: the game goes on without it; plugged in again, it decides.
    Unplug();
    EXPECT_EQ(sdl_->ConnectedPadStyle(), PadStyle::None);
    Pass();
    Plug();
    Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    ASSERT_EQ(Cursor(), 2); // はじめから
    Press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_GE(PassesUntil(kScenePrologue, 0, 200), 0);
}

// Each make of pad is told apart by what SDL knows of it (the button names
// the key configuration shows follow it), and a Nintendo pad's bottom face
// button, printed B, decides as every pad's bottom button does.
TEST_F(PadGame, PadsOfEachMakeAreToldApartAndTheBottomButtonDecidesOnAll) {
    ASSERT_GE(PassesUntil(kSceneTitle, kCycleButtonRowStep), 0);
    struct Make {
        Uint16 vendor, product;
        PadStyle style;
    };
    const Make makes[] = {{0x054c, 0x09cc, PadStyle::PlayStation}, // DualShock 4
                          {0x057e, 0x2009, PadStyle::Nintendo},    // Switch Pro
                          {0x045e, 0x028e, PadStyle::Xbox}};       // Xbox 360
    for (const Make& m : makes) {
        Plug(m.vendor, m.product);
        EXPECT_EQ(sdl_->ConnectedPadStyle(), m.style) << m.vendor;
        Unplug();
    }
    Plug(0x057e, 0x2009);
    Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    ASSERT_EQ(Cursor(), 2);
    Press(SDL_CONTROLLER_BUTTON_A); // the bottom one
    EXPECT_GE(PassesUntil(kScenePrologue, 0, 200), 0);
}

} // namespace
} // namespace quolis
