// The game program: reads the command line, opens the platform host, the
// mixer and the fonts, and runs the application object (or a content viewer)
// on them.
#include "app/AutoPlayer.h"
#include "app/GameApp.h"
#include "app/Replay.h"
#include "app/SoakInput.h"
#include "app/TitleScenes.h"
#include "common/Clock.h"
#include "common/Log.h"
#include "common/Path.h"
#include "common/Text.h"
#include "main/AllocationCount.h"
#include "main/CommandLine.h"
#include "main/Folders.h"
#include "main/GameHost.h"
#include "main/KeyFeeder.h"
#include "main/ProfileMeter.h"
#include "main/SceneProfileRun.h"
#include "main/Viewer.h"
#include "main/WindowMenuDraw.h"
#include "platform/sdl/PlatformHost.h"
#include "platform/sdl/SdlFonts.h"
#include "platform/sdl/SdlMixer.h"
#include "scenes/Scenes.h"
#include "scenes/autoplay/GamePolicy.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

using namespace quolis;

namespace {

const double gMainStart = WallSeconds();

int Fail(const std::string& line) {
    std::fprintf(stderr, "quolis: %s\n", line.c_str());
    return 1;
}

// A recording of --replay or --feed; false with `error` set when it cannot
// be read.
bool ReadReplay(const char* option, const std::string& file, ReplayScript* script,
                std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        *error = std::string(option) + ": cannot read " + file;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return ParseReplay(text.str(), *script, error);
}

// The platform host as the options ask for it.
std::unique_ptr<PlatformHost> OpenHost(const LaunchOptions& options, std::string* error) {
    HostConfig config;
    if (!options.headless) {
        config.window = ReadWindowState();
    }
    config.headless = options.headless;
    config.uiText = InterfaceText();
    config.stripText = MenuStripText();
    config.fixedStep = options.fixedStep;
    if (options.headless) {
        config.modalFrameLimit = GameHost::kModalFrameLimit;
    }
    return PlatformHost::Create(config, error);
}

// The built-in player of --autoplay: each stage's figures as a line on
// standard output (and in the profile), each player turn's too.
void SetUpAutoplay(const CommandLine& line, GamePolicy& policy, ProfileMeter& profile,
                   AutoPlayer& autoPlayer, GameHost& gameHost) {
    policy.SetRecordSink([&profile](const StageRecord& r) {
        const std::string json = StageRecordJson(r);
        std::printf("autoplay stage %s\n", json.c_str());
        std::fflush(stdout);
        profile.Note("{\"stage_record\":" + json + ",\"rss_kib\":" + std::to_string(ResidentKiB()) +
                     "}");
    });
    policy.SetTurnSink(
        [](const std::string& turn) { std::printf("autoplay turn %s\n", turn.c_str()); });
    policy.StopAfterStages(line.autoplayStages);
    autoPlayer.SetPolicy(&policy);
    gameHost.SetAutoPlayer(&autoPlayer);
    gameHost.SetAutoPlayShot(line.autoplayShot);
}

void PrintAutoplayEnd(const GamePolicy& policy, const AutoPlayer& autoPlayer) {
    std::printf("quolis: autoplay %s after %d presses\n",
                policy.EndingSeen() && policy.CampaignOver() ? "finished the campaign"
                : policy.Stalled()                           ? "stalled in a battle"
                : policy.CampaignOver()                      ? "played the stages asked for"
                                                             : "stopped",
                autoPlayer.Presses());
}

} // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // One heap for all threads. With a heap per thread, what the renderer's
    // rasteriser threads and the music loader free stays in their own
    // heaps, unusable by the others: 12 MB more resident in a battle.
    mallopt(M_ARENA_MAX, 1);
#endif
    CommandLine line;
    std::string error;
    if (!ParseCommandLine(argc, argv, &line, &error)) {
        std::fprintf(stderr, "quolis: %s (see --help)\n", error.c_str());
        return 2;
    }
    const LaunchOptions& options = line.launch;
    if (options.help) {
        std::fputs(CommandLineHelp(QUOLIS_INSTALLED_DATA_DIR).c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("quolis %s\n", QUOLIS_VERSION);
        return 0;
    }
    ProfileMeter profile(Allocations(), gMainStart);
    if (!line.profileFile.empty() && !profile.Start(line.profileFile)) {
        return Fail("--profile: cannot write " + line.profileFile + ".part");
    }
    std::optional<InputReplayer> replayer;
    std::optional<KeyFeeder> feeder;
    if (!line.replayFile.empty()) {
        ReplayScript script;
        if (!ReadReplay("--replay", line.replayFile, &script, &error)) {
            return Fail(error);
        }
        replayer.emplace(std::move(script));
    }
    if (!line.feedFile.empty()) {
        ReplayScript script;
        if (!ReadReplay("--feed", line.feedFile, &script, &error)) {
            return Fail(error);
        }
        feeder.emplace(std::move(script));
    }
    std::error_code ec;
    if (!options.dataDir.empty() && !std::filesystem::is_directory(options.dataDir, ec)) {
        return Fail("--data: no such folder: " + options.dataDir);
    }
    SetUpFolders(options);
    // Loose content copied from Windows may differ from its references in
    // the case of its names.
    SetHostPathCaseFolding(options.loose);

    std::unique_ptr<PlatformHost> host = OpenHost(options, &error);
    if (!host) {
        return Fail(error);
    }
    CStopwatch::SetClock(&host->GetClock());
    // --seed: the calendar starts at the given second and moves with the
    // game clock, so a fixed-step run draws the same numbers every time.
    std::optional<ClockCalendar> seededCalendar;
    if (options.seed >= 0) {
        seededCalendar.emplace(options.seed, host->GetClock());
    }
    if (line.viewer.Any()) {
        int status = RunViewer(*host, options, line.viewer);
        CStopwatch::SetClock(nullptr);
        if (int signo = PlatformHost::EndSignal(); signo != 0) {
            return CAppFrame::SignalExitCode(signo);
        }
        return status;
    }

    // The mixer opens after the video; it outlives the music and sound
    // players, which the application releases first.
    SdlMixer mixer;
    bool sound = Succeeded(mixer.Open());
    if (!sound) {
        LogLine("no audio device: the game runs without sound");
    }
    // The first piece of music (and with it the soundfont) loads once the
    // first frame is on screen; it starts as soon as it has loaded.
    mixer.HoldLoads();
    host->AfterFirstFrame([&mixer] { mixer.ReleaseLoads(); });
    SdlFonts fonts;
    GameHost gameHost(*host, options);
    InputRecorder recorder;
    if (!line.recordFile.empty()) {
        gameHost.SetRecorder(&recorder);
    }
    if (replayer) {
        gameHost.SetReplayer(&*replayer);
    }
    if (feeder) {
        gameHost.SetFeeder(&*feeder);
    }

    int code = 0;
    StdoutTrace trace;
    {
        CGameApp app;
        app.SetLooseFiles(options.loose);
        gameHost.SetApp(&app);
        AppEnvironment env;
        env.device = &host->Device();
        env.mixer = sound ? &mixer : nullptr;
        env.input = &host->Input();
        env.boxes = &host->Boxes();
        env.fonts = &fonts;
        env.host = &gameHost;
        env.trace = options.trace ? &trace : nullptr;
        env.calendar = seededCalendar ? &*seededCalendar : nullptr;
        std::optional<SoakInput> soak;
        if (options.soakSeconds >= 0) {
            // The soak's own generator takes the seed too: one seed repeats
            // the whole run's input.
            soak.emplace(static_cast<std::uint32_t>(options.seed >= 0 ? options.seed : 1),
                         DefaultButtonMaps());
            gameHost.SetSoak(&*soak, options.soakSeconds);
        }
        profile.SetApp(&app);
        if (!line.profileFile.empty()) {
            env.meter = &profile;
        }
        AutoPlayer autoPlayer;
        GamePolicy policy;
        if (options.autoplay) {
            SetUpAutoplay(line, policy, profile, autoPlayer, gameHost);
        }
        InstallTitleScenes(app);
        InstallGameScenes(app);
        if (gameHost.Unattended()) {
            // Unattended runs answer message boxes with their first button
            // and note the question.
            host->SetMessageBoxResponder([](const MessageBoxRequest& request) {
                std::printf("quolis: message box \"%s\": %s\n",
                            Cp932ToUtf8(request.caption).c_str(),
                            Cp932ToUtf8(request.text).c_str());
                return FirstButton(request);
            });
        }
        if (Failed(app.Create(env))) {
            // Start-up failures are reported, never a silent success.
            std::string why = app.FailureReason();
            app.CloseDown();
            host->AfterFirstFrame(nullptr);
            CStopwatch::SetClock(nullptr);
            return Fail("start-up failed: " + (why.empty() ? std::string("unknown") : why));
        }
        if (replayer && !replayer->QuickPresses() && app.Input() != nullptr) {
            app.Input()->SetKeepQuickPresses(false); // a recording of the first format
        }
        if (!line.battleStage.empty() && line.sceneProfileBattles == 0) {
            StartBattle(app, line.battleStage);
        }
        host->SetMenuDrawer(
            [&app, &gameHost, &platform = *host] { DrawWindowMenu(app, gameHost, platform); });
        host->SetModalIdle([&app] { app.ModalPass(); });
        if (line.sceneProfileBattles > 0) {
            code = RunSceneProfile(app, gameHost,
                                   line.battleStage.empty() ? "Bench100.Dat" : line.battleStage,
                                   line.sceneProfileBattles);
            app.CloseDown();
        } else {
            code = app.Run();
        }
        gameHost.PrintSoakSummary();
        if (options.autoplay) {
            PrintAutoplayEnd(policy, autoPlayer);
        }
        if (!line.profileFile.empty() && !profile.Finish()) {
            std::fprintf(stderr, "quolis: --profile: cannot write %s\n", line.profileFile.c_str());
            code = code == 0 ? 1 : code;
        }
        if (gameHost.Unattended()) {
            // Unattended runs leave a summary of where the game ended.
            std::printf("quolis: ended in scene %d at step %d after %d passes and %d logic steps\n",
                        app.GetScene(0), app.GetCycle(app.GetScene(0)), gameHost.Pumps(),
                        app.StepCount());
        }
        host->SetMenuDrawer(nullptr);
        host->SetModalIdle(nullptr);
        host->AfterFirstFrame(nullptr);
        gameHost.SetApp(nullptr);
        if (!options.headless) {
            WriteWindowState(host->CurrentWindowState());
        }
        gameHost.SetSoak(nullptr, 0);
        gameHost.SetAutoPlayer(nullptr);
    }
    CStopwatch::SetClock(nullptr);
    if (!gameHost.ScreenshotError().empty()) {
        return Fail(gameHost.ScreenshotError());
    }
    if (!line.recordFile.empty()) {
        std::string text = recorder.Text(gameHost.Pumps());
        if (!WriteHostFileAtomic(line.recordFile, text)) {
            return Fail("--record: cannot write " + line.recordFile);
        }
    }
    if (int signo = PlatformHost::EndSignal(); signo != 0) {
        std::fprintf(stderr, "quolis: ended by signal %d (%s)\n", signo, strsignal(signo));
        return CAppFrame::SignalExitCode(signo);
    }
    bool unattended = gameHost.Unattended();
    if (unattended && gameHost.ShotsTaken() < static_cast<int>(options.screenshots.size())) {
        return Fail("a --screenshot frame pass was never reached");
    }
    return code;
}
