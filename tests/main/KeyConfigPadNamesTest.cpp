// The key configuration window names the joypad's buttons as the pad that
// is plugged in prints them: the pad is SDL's virtual joystick, told apart
// by SDL from its maker's ids, read by the host, shown by the window.
#include "../data/ArchiveTestUtil.h"
#include "../support/ScratchDir.h"
#include "../support/VirtualPad.h"
#include "common/Clock.h"
#include "common/Stopwatch.h"
#include "data/DatArchive.h"
#include "input/Input.h"
#include "input/KeyConfig.h"
#include "main/KeyConfigWindow.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

namespace quolis {
namespace {

class KeyConfigPadNames : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        host_ = testpad::CreatePadHost(false, &error);
        if (!host_) {
            QUOLIS_SKIP_UNLESS_CI("headless OpenGL 3.3 is not available here: " << error);
        }
        CStopwatch::SetClock(&clock_);
        root_.Write("GameData/Ini/.keep", "");
        input_.Init(&host_->Input(), DefaultButtonMaps());
        input_.GetMaps(appMaps_);
        config_ = std::make_unique<CKeyConfig>(input_, appMaps_, secure_, &boxes_, &host_->Input());
        config_->Open(clock_.NowMs());
    }
    void TearDown() override {
        if (padIndex_ >= 0) {
            SDL_JoystickDetachVirtual(padIndex_);
        }
        CStopwatch::SetClock(nullptr);
    }
    // The pad of that make plugged in, read by the host: what the window's
    // joypad decide and cancel boxes then show.
    std::pair<std::string, std::string> Shown(Uint16 vendor, Uint16 product) {
        if (padIndex_ >= 0) {
            SDL_JoystickDetachVirtual(padIndex_);
            host_->PumpEvents();
        }
        padIndex_ = testpad::AttachVirtualPad(vendor, product);
        EXPECT_GE(padIndex_, 0) << SDL_GetError();
        host_->PumpEvents();
        PadStyle pad = host_->ConnectedPadStyle();
        return {KeyConfigValueText(*config_, kDecideBox, pad),
                KeyConfigValueText(*config_, kCancelBox, pad)};
    }

    static constexpr int kDecideBox = 1000, kCancelBox = 1007, kKeyboardDecideBox = 1010;
    std::unique_ptr<PlatformHost> host_;
    int padIndex_ = -1;
    ManualClock clock_{1000};
    testing_util::ScratchRoot root_;
    CInput input_;
    ButtonMaps appMaps_;
    CDatArchive secure_{true, false};
    ScriptedMessageBoxes boxes_;
    std::unique_ptr<CKeyConfig> config_;
};

TEST_F(KeyConfigPadNames, EachMakeOfPadShowsItsOwnButtonNamesAndNoPadTheBindings) {
    // Without a pad, the bindings as the file has them.
    EXPECT_EQ(KeyConfigValueText(*config_, kDecideBox, host_->ConnectedPadStyle()), "Button 2");
    using Boxes = std::pair<std::string, std::string>;
    EXPECT_EQ(Shown(0x054c, 0x09cc), Boxes("× (2)", "○ (1)")); // DualShock 4
    EXPECT_EQ(Shown(0x057e, 0x2009), Boxes("B (2)", "A (1)")); // Switch Pro
    EXPECT_EQ(Shown(0x045e, 0x028e), Boxes("A (2)", "B (1)")); // Xbox 360
    // The keyboard's boxes are not the pad's business.
    EXPECT_EQ(KeyConfigValueText(*config_, kKeyboardDecideBox, host_->ConnectedPadStyle()),
              "Space");
    // Pulled out: the bindings again.
    SDL_JoystickDetachVirtual(padIndex_);
    padIndex_ = -1;
    host_->PumpEvents();
    EXPECT_EQ(KeyConfigValueText(*config_, kDecideBox, host_->ConnectedPadStyle()), "Button 2");
}

} // namespace
} // namespace quolis
