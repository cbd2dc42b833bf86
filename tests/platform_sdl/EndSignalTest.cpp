// SIGTERM, SIGINT and SIGHUP are noted by the host, never turned into a
// window close: a modal window waiting for an answer gives up at once with
// its cautious answer, and a second signal is not caught any more.
#include "../support/ScratchDir.h"
#include "common/Text.h"
#include "platform/sdl/PlatformHost.h"

#include <gtest/gtest.h>

#include <csignal>

namespace quolis {
namespace {

std::unique_ptr<PlatformHost> HeadlessHost(std::string* error) {
    HostConfig config;
    config.headless = true;
    config.joystick = false;
    config.modalFrameLimit = 100000; // only the signal may end the modal
    return PlatformHost::Create(config, error);
}

TEST(EndSignal, EachSignalIsNotedNotTurnedIntoACloseAndEndsAModalAtOnce) {
    std::string error;
    std::unique_ptr<PlatformHost> host = HeadlessHost(&error);
    if (!host) {
        QUOLIS_SKIP_UNLESS_CI(
            "headless OpenGL 3.3 (SDL offscreen through EGL) is not available here: " << error);
    }
    host->SetMessageBoxResponder(nullptr); // show the boxes as a window would
    MessageBoxRequest quit{SJ("終了してもよいですか？"), SJ("終了確認"), MessageBoxButtons::YesNo,
                           MessageBoxIcon::Question};
    for (int signo : {SIGTERM, SIGINT, SIGHUP}) {
        PlatformHost::ForgetEndSignal();
        EXPECT_EQ(PlatformHost::EndSignal(), 0);
        ASSERT_EQ(std::raise(signo), 0);
        EXPECT_EQ(PlatformHost::EndSignal(), signo);
        // SDL's own handlers would have queued a quit (a window close that
        // asks the quit question): nothing of the kind arrives.
        host->PumpEvents();
        InputEvent e;
        EXPECT_FALSE(host->Input().PopWindow(&e)) << signo;
        // The quit question gives up at once with "No", the cautious answer.
        EXPECT_EQ(host->Boxes().Show(quit), MessageBoxAnswer::No) << signo;
        EXPECT_EQ(host->LastModalFrames(), 0) << signo;
        int frames = 0;
        host->RunModal([&] {
            ++frames;
            return true;
        });
        EXPECT_EQ(frames, 0) << signo;
    }
    PlatformHost::ForgetEndSignal();
    // Without a signal the same box waits for its answer (the frame limit
    // ends this one).
    int frames = 0;
    host->RunModal([&] { return ++frames < 5; });
    EXPECT_EQ(frames, 5);
}

TEST(EndSignal, ASecondSignalEndsTheProcessTheDefaultWay) {
    EXPECT_EXIT(
        {
            PlatformHost::ForgetEndSignal(); // catches them, as the host's start does
            std::raise(SIGTERM);
            if (PlatformHost::EndSignal() != SIGTERM) {
                std::_Exit(4);
            }
            std::raise(SIGTERM);
            std::_Exit(5); // not reached
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

} // namespace
} // namespace quolis
