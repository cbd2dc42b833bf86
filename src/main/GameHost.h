#pragma once
// The window side of the loop on the SDL host: events (recorded, replayed,
// fed, or driven by the soak or the autoplayer), the window menu's commands,
// the key configuration window, screenshots and the frame limit.
#include "app/AutoPlayer.h"
#include "app/GameApp.h"
#include "app/Replay.h"
#include "app/SoakInput.h"
#include "main/KeyFeeder.h"
#include "platform/LaunchOptions.h"
#include "platform/sdl/PlatformHost.h"

#include <chrono>
#include <string>
#include <vector>

namespace quolis {

class GameHost final : public AppHost {
public:
    static constexpr int kModalFrameLimit = 600;
    GameHost(PlatformHost& host, const LaunchOptions& options) : host_(host), options_(options) {}

    void SetApp(CGameApp* app) { app_ = app; }
    void SetRecorder(InputRecorder* r) { recorder_ = r; }
    void SetReplayer(InputReplayer* r) { replayer_ = r; }
    void SetFeeder(KeyFeeder* f) { feeder_ = f; }
    void SetAutoPlayer(AutoPlayer* p) { autoPlayer_ = p; }
    // The picture of the last frame pass once the autoplayer is done.
    void SetAutoPlayShot(std::string file) { autoPlayShot_ = std::move(file); }
    // The soak: random input for `seconds` of wall time, a line on standard
    // output every second ("soak PASS RSS-KiB") that a watchdog reads.
    void SetSoak(SoakInput* soak, int seconds);
    void PrintSoakSummary() const;

    // A menu item was chosen while the menu strip was drawn; it runs at the
    // start of the next pass, outside the drawing.
    void QueueCommand(int id) { commands_.push_back(id); }

    void PumpEvents() override;
    void WaitEvents() override;
    bool Focused() override { return replayer_ != nullptr || host_.Focused(); }
    // A run with --frames ends after its passes also in a window without
    // the focus (a replay follows the focus changes it recorded).
    bool IgnoresFocus() override;
    bool FinishFramePass(int pass) override;
    // The key configuration window: one pass per frame with the input of the
    // pass (recorded or replayed; the window's button clicks travel as
    // commands), the window's 33 ms timer on the host clock. The game neither
    // steps nor draws meanwhile.
    void RunKeyConfig() override;
    void SetWindowTitle(const std::string& title) override;
    int EndSignal() override { return PlatformHost::EndSignal(); }
    // No player at the keys: a frame limit, a replay, a feed, a soak or the
    // autoplayer.
    bool Unattended() const;

    int Pumps() const { return pump_; }
    int ShotsTaken() const { return shotsTaken_; }
    const std::string& ScreenshotError() const { return screenshotError_; }

private:
    // One heartbeat per second of a soak; false once its time is over.
    bool SoakBeat();

    PlatformHost& host_;
    const LaunchOptions& options_;
    CGameApp* app_ = nullptr;
    InputRecorder* recorder_ = nullptr;
    InputReplayer* replayer_ = nullptr;
    SoakInput* soak_ = nullptr;
    AutoPlayer* autoPlayer_ = nullptr;
    std::string autoPlayShot_;
    std::chrono::steady_clock::time_point soakStart_, soakEnd_, nextBeat_;

    KeyFeeder* feeder_ = nullptr;
    std::vector<int> commands_;
    int pump_ = 0;
    int shotsTaken_ = 0;
    std::string screenshotError_;
};

// The trace of --trace: one line each on standard output.
class StdoutTrace final : public TraceSink {
public:
    void TraceLine(const std::string& line) override;
};

} // namespace quolis
