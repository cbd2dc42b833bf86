/*
 * Runs a whole CGameApp against a recording device and mixer, an input queue, scripted message
 * boxes and a fake host, all timed by one manual clock. The fixture installs that clock as the
 * stopwatch clock and wires the host to the queue and clock. It also hands the app one counting
 * scene per scene slot, keeping raw pointers so tests can read the counters after ownership has
 * moved. A test first writes Setting and User data with the helpers, then calls Start, which
 * gathers the services into an AppEnvironment and creates the app. Step then advances the clock
 * and runs one frame pass.
 */
#pragma once
// A whole application object on the recording device and mixer, a manual
// clock, scripted message boxes and a scratch GameData folder.
#include "../data/ArchiveTestUtil.h"
#include "app/GameApp.h"
#include "common/Clock.h"
#include "data/DatArchiveWriter.h"
#include "platform/RecordingDevice.h"
#include "platform/RecordingMixer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace quolis::testing_util {

// Each handler only counts its call and returns S_OK, so tests can check how often the app built,
// set up, stepped, drew and tore down each scene.
struct CountingScene : CScene {
    int builds = 0, setups = 0, frames = 0, draws = 0, teardowns = 0;
    HRESULT Build(CGameApp&) override {
        ++builds;
        return S_OK;
    }
    HRESULT SetUp(CGameApp&) override {
        ++setups;
        return S_OK;
    }
    HRESULT Frame(CGameApp&) override {
        ++frames;
        return S_OK;
    }
    HRESULT Draw(CGameApp&) override {
        ++draws;
        return S_OK;
    }
    HRESULT Teardown(CGameApp&) override {
        ++teardowns;
        return S_OK;
    }
};

class FakeHost : public AppHost {
public:
    void PumpEvents() override { ++pumps; }
    // From the refocusAfter-th wait on (3 by default), every wait queues a FocusGained, so an
    // unfocused run gets the focus back. closeAfterWaits queues a close request only at exactly
    // that count; at -1 it never does.
    void WaitEvents() override {
        ++waits;
        if (waits >= refocusAfter) {
            queue->Push(InputEvent::Window(InputEventKind::FocusGained));
        }
        if (waits == closeAfterWaits) {
            queue->Push(InputEvent::Window(InputEventKind::CloseRequested));
        }
    }
    bool Focused() override { return focused; }
    bool IgnoresFocus() override { return ignoresFocus; }
    // Each pass moves the clock by 16 ms. With passLimit 5, passes 0 to 3 return true and pass 4
    // returns false, leaving passes at 5.
    bool FinishFramePass(int pass) override {
        clock->Advance(16);
        passes = pass + 1;
        return pass + 1 < passLimit;
    }
    void ShowWindow() override { shown = true; }
    void RunKeyConfig() override { ++keyConfigs; }
    void SetWindowTitle(const std::string& title) override { titles.push_back(title); }
    // Reports 0 until pumps reaches signalAtPump; from then on it reports signal. With
    // signalAtPump at -1 it always reports 0.
    int EndSignal() override { return pumps >= signalAtPump && signalAtPump >= 0 ? signal : 0; }

    // These start null and are set by the fixture constructor; WaitEvents and FinishFramePass
    // dereference them.
    InputEventQueue* queue = nullptr;
    ManualClock* clock = nullptr;
    int pumps = 0, waits = 0, passes = 0, keyConfigs = 0;
    int refocusAfter = 3;
    int closeAfterWaits = -1; // the window's close button after this many waits
    int signalAtPump = -1;    // EndSignal answers `signal` from this pump on
    int signal = 0;
    bool ignoresFocus = false;
    int passLimit = 5;
    bool focused = true;
    bool shown = false;
    std::vector<std::string> titles; // every window title set, in order
};

class AppFixture : public ::testing::Test {
protected:
    AppFixture() {
        CStopwatch::SetClock(&clock);
        host.queue = &queue;
        host.clock = &clock;
        for (int s = 0; s < kSceneCount; ++s) {
            auto scene = std::make_unique<CountingScene>();
            // The raw pointer is taken before the unique_ptr is moved into the app, so tests can
            // read the counters while the app owns the scene.
            scenes[s] = scene.get();
            app.SetSceneHandlers(s, std::move(scene));
        }
    }
    // Unhooks the stopwatch from this fixture's clock, which is destroyed along with the fixture.
    ~AppFixture() override { CStopwatch::SetClock(nullptr); }

    // Name/value pairs, read in order.
    static TokenList DefaultSetting() {
        return {"FLAG_MSG",        "1",   "FLAG_BATTLE", "1",  "FLAG_ALWAYSCORE",  "0",
                "SPEED_CHARAMOVE", "0.4", "SPEED_FADE",  "20", "SPEED_FADEVOLUME", "100",
                "SPEED_EFFECT",    "10"};
    }
    // Wraps the tokens as the text member Data\Setting.Dat of an archive written to
    // GameData/Data/Data.Dat. An ASSERT failure only returns from this helper, so the calling test
    // carries on.
    void WriteSetting(const TokenList& tokens) {
        ArchiveMemberSource member;
        ASSERT_TRUE(TextMember("Data\\Setting.Dat", tokens, member));
        std::string bytes;
        ASSERT_TRUE(ComposeArchive({member}, bytes));
        root.Write("GameData/Data/Data.Dat", bytes);
    }
    void WriteUser(TokenList tokens) {
        std::filesystem::create_directories(root.Host("GameData/Ini"));
        CDatArchive secure(true, false);
        ASSERT_EQ(secure.WriteTokens("GameData\\Ini\\User.ini", tokens), S_OK);
    }
    // The result of ReadTokens is ignored, so a missing or unreadable file gives an empty list.
    TokenList ReadUser() {
        CDatArchive secure(true, false);
        TokenList t;
        secure.ReadTokens({}, "GameData\\Ini\\User.ini", t);
        return t;
    }
    // trace and calendar are copied into the environment here, so a test must set them before this
    // call.
    HRESULT Start() {
        AppEnvironment env;
        env.device = &device;
        env.mixer = &mixer;
        env.input = &queue;
        env.boxes = &boxes;
        env.host = &host;
        env.trace = trace;
        env.calendar = calendar;
        return app.Create(env);
    }
    // Standard data, FirstPlay 0 (the title first).
    void StartTitle() {
        WriteSetting(DefaultSetting());
        WriteUser({"FirstPlay", "0", "GameSpeed", "1", "EnableFPS", "0", "EnableMusic", "1",
                   "EnableSE", "1"});
        ASSERT_EQ(Start(), S_OK);
    }
    // The clock moves before the pass, so the pass sees ms elapsed when it decides whether to
    // step.
    void Step(int ms = 16) {
        clock.Advance(ms);
        ASSERT_EQ(app.FramePass(), S_OK);
    }

    ScratchRoot root;
    // Starts at 5000 ms, not zero.
    ManualClock clock{5000};
    RecordingDevice device;
    RecordingMixer mixer;
    InputEventQueue queue;
    ScriptedMessageBoxes boxes;
    FakeHost host;
    TraceSink* trace = nullptr;   // set before Start
    Calendar* calendar = nullptr; // set before Start
    CountingScene* scenes[kSceneCount] = {};
    CGameApp app;
};

} // namespace quolis::testing_util
