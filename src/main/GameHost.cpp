/*
 * Runs one pass of the game loop around the platform host and the optional input sources: soak
 * input, autoplayer, recorder, replayer and feeder. PumpEvents gathers input and window-menu
 * commands into commands_, lets a replay replace them or a recording note them, and advances the
 * pass counter pump_. It then hands each command to the app. FinishFramePass takes the requested
 * screenshots and decides whether the loop goes on. RunKeyConfig runs the key configuration as a
 * modal loop that advances the same pump_ and feeds the same input sources, so screenshots,
 * recordings and replays number passes alike in both loops.
 */
#include "main/GameHost.h"

#include "app/WindowMenu.h"
#include "common/Text.h"
#include "main/KeyConfigWindow.h"
#include "main/ProfileMeter.h"

#include <cstdio>

namespace quolis {

namespace {

// Appends the waiting device events (oldest first per device) and empties
// the device buffers.
void TakeDeviceEvents(InputEventQueue& queue, std::vector<InputEvent>& out) {
    InputEvent e;
    for (int d = 0; d < kInputDeviceCount; ++d) {
        while (queue.PopDevice(static_cast<InputDeviceIndex>(d), &e)) {
            out.push_back(e);
        }
    }
}

} // namespace

// nextBeat_ starts at soakStart_, so the first SoakBeat prints at once. The soak ends `seconds`
// after this call.
void GameHost::SetSoak(SoakInput* soak, int seconds) {
    soak_ = soak;
    soakStart_ = std::chrono::steady_clock::now();
    soakEnd_ = soakStart_ + std::chrono::seconds(seconds);
    nextBeat_ = soakStart_;
}

// Prints the pass count and resident memory at most once a second. It answers false once the soak
// time is over, and true when there is no soak.
bool GameHost::SoakBeat() {
    if (soak_ == nullptr) {
        return true;
    }
    auto now = std::chrono::steady_clock::now();
    if (now >= nextBeat_) {
        std::printf("soak %d %ld\n", pump_, ResidentKiB());
        std::fflush(stdout);
        nextBeat_ = now + std::chrono::seconds(1);
    }
    return now < soakEnd_;
}

void GameHost::PrintSoakSummary() const {
    if (soak_ != nullptr) {
        std::printf("soak done: %d passes, %llu presses, %llu menu commands, %llu key "
                    "configuration clicks, resident %ld KiB\n",
                    pump_, static_cast<unsigned long long>(soak_->Presses()),
                    static_cast<unsigned long long>(soak_->Commands()),
                    static_cast<unsigned long long>(soak_->Clicks()), ResidentKiB());
    }
}

void GameHost::PumpEvents() {
    if (feeder_ != nullptr) {
        feeder_->Push(pump_);
    }
    host_.PumpEvents();
    // During a replay the soak input and the autoplayer are not driven, so only recorded input
    // reaches the game.
    if (soak_ != nullptr && replayer_ == nullptr) {
        soak_->Drive(host_.Input(), commands_);
    }
    if (autoPlayer_ != nullptr && replayer_ == nullptr && app_ != nullptr) {
        // pump_ is 0 only on the first pass, so the speed command is queued once.
        if (pump_ == 0) {
            // The autoplayer plays at the highest game speed, chosen
            // in the window menu as a player would.
            commands_.push_back(kCmdSpeed50);
        }
        autoPlayer_->Drive(*app_, host_.Input());
    }
    if (replayer_ != nullptr) {
        // The replay's commands replace any gathered so far, so only the recorded commands run.
        commands_.clear();
        replayer_->Feed(pump_, host_.Input(), commands_);
    } else if (recorder_ != nullptr) {
        recorder_->Capture(pump_, host_.Input());
        // Commands are noted under the same pass number as the input, before pump_ advances.
        for (int id : commands_) {
            recorder_->NoteCommand(pump_, id);
        }
    }
    ++pump_;
    // Commands are swapped out before they run, so commands_ is empty meanwhile and anything added
    // to it waits for the next pass. Without an app the commands are dropped.
    std::vector<int> run;
    run.swap(commands_);
    for (int id : run) {
        if (app_ != nullptr) {
            app_->HandleMessage(id);
        }
    }
}

void GameHost::WaitEvents() {
    // A replay does not wait for events, so it plays passes as fast as they run.
    if (replayer_ == nullptr) {
        host_.WaitEvents(100);
    }
}

// True for runs with a frame limit, soak input or the autoplayer, but never during a replay.
bool GameHost::IgnoresFocus() {
    return (options_.frames >= 0 || soak_ != nullptr || autoPlayer_ != nullptr) &&
           replayer_ == nullptr;
}

// Answers false to end the loop. A failed screenshot ends it too and leaves its reason in
// screenshotError_.
bool GameHost::FinishFramePass(int pass) {
    for (const ScreenshotRequest& shot : options_.screenshots) {
        if (shot.framePass == pass) {
            std::string error;
            if (!host_.SaveScreenshot(shot.file, &error)) {
                screenshotError_ = error;
                return false;
            }
            ++shotsTaken_;
        }
    }
    // The autoplayer's last picture is taken on the pass where it reports Done, before the check
    // below ends the loop.
    if (autoPlayer_ != nullptr && autoPlayer_->Done() && !autoPlayShot_.empty()) {
        std::string error;
        if (!host_.SaveScreenshot(autoPlayShot_, &error)) {
            screenshotError_ = error;
            return false;
        }
    }
    host_.FinishFramePass();
    // A negative frames means no limit. With --frames 3, passes 0, 1 and 2 run and the loop ends
    // after pass 2, since 2 + 1 >= 3.
    if (options_.frames >= 0 && pass + 1 >= options_.frames) {
        return false;
    }
    if (!SoakBeat()) {
        return false;
    }
    if (autoPlayer_ != nullptr && autoPlayer_->Done()) {
        return false; // the autoplayer has played the campaign through
    }
    if (replayer_ != nullptr && replayer_->Finished(pump_)) {
        return false;
    }
    if (feeder_ != nullptr && feeder_->Finished(pump_)) {
        return false;
    }
    return true;
}

void GameHost::RunKeyConfig() {
    if (app_ == nullptr || app_->Input() == nullptr) {
        return;
    }
    CKeyConfig config(*app_->Input(), app_->AppButtonMaps(), app_->SecureReader(), &host_.Boxes(),
                      &host_.Input());
    Clock& clock = host_.GetClock();
    config.Open(clock.NowMs());
    if (Unattended()) {
        std::printf("quolis: key configuration opened\n");
    }
    std::vector<int> clicks, run;
    std::vector<InputEvent> carry;
    // frame counts from 1, so the headless limit below ends the loop after kModalFrameLimit
    // frames.
    for (int frame = 1; config.IsOpen(); ++frame) {
        bool drawn = false;
        run.clear();
        // A screenshot of this pass shows the whole window with the
        // key configuration on it.
        bool shot = false;
        // pump_ is compared before RunModal advances it, matching how FinishFramePass numbers
        // passes in the main loop.
        for (const ScreenshotRequest& request : options_.screenshots) {
            if (request.framePass == pump_) {
                host_.RequestWindowScreenshot(request.file);
                shot = true;
            }
        }
        host_.RunModal([&]() -> bool {
            if (replayer_ != nullptr) {
                // The feed replaces the queue; events of earlier passes
                // that no timer tick has read yet stay in front.
                replayer_->Feed(pump_, host_.Input(), run);
                TakeDeviceEvents(host_.Input(), carry);
                for (const InputEvent& e : carry) {
                    host_.Input().Push(e);
                }
                carry.clear();
            } else {
                if (soak_ != nullptr) {
                    soak_->DriveKeyConfig(host_.Input(), clicks);
                }
                if (recorder_ != nullptr) {
                    recorder_->Capture(pump_, host_.Input());
                    for (int id : clicks) {
                        recorder_->NoteCommand(pump_, id);
                    }
                }
                // The clicks drawn in the previous frame, plus the soak's, become this frame's run
                // and are applied after RunModal returns. A click is therefore applied one frame
                // after it was drawn and is recorded under that later pass.
                run.swap(clicks);
            }
            ++pump_;
            clicks.clear();
            DrawKeyConfigWindow(config, clicks, host_.ConnectedPadStyle());
            drawn = true;
            return false; // one frame per call
        });
        if (!drawn || PlatformHost::EndSignal() != 0) {
            break; // no interface to show the window on, or the program ends
        }
        if (shot) {
            if (!host_.WindowScreenshotError().empty()) {
                screenshotError_ = host_.WindowScreenshotError();
            } else {
                ++shotsTaken_;
            }
        }
        for (int id : run) {
            config.Click(id);
        }
        host_.FinishFramePass();
        SoakBeat();
        config.Advance(clock.NowMs());
        // Events the replay fed but no timer tick read are set aside here and put back behind the
        // next frame's feed.
        if (replayer_ != nullptr) {
            TakeDeviceEvents(host_.Input(), carry);
        }
        // The frame limit applies only to headless runs; a windowed key configuration stays open
        // until it closes or a replay ends.
        bool limit = options_.headless && frame >= kModalFrameLimit;
        if (limit || (replayer_ != nullptr && replayer_->Finished(pump_))) {
            break;
        }
    }
    config.Close();
    if (Unattended()) {
        std::printf("quolis: key configuration closed after %d writes of %s\n", config.SaveCount(),
                    CInput::kSettingsFile);
    }
}

bool GameHost::Unattended() const {
    return options_.frames >= 0 || replayer_ != nullptr || feeder_ != nullptr || soak_ != nullptr ||
           autoPlayer_ != nullptr;
}
void GameHost::SetWindowTitle(const std::string& title) {
    host_.SetTitle(Cp932ToUtf8(title));
}

void StdoutTrace::TraceLine(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout); // read as it comes by whoever watches the game
}

} // namespace quolis
