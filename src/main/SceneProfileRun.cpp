/*
 * Drives the application through its scenes with a SceneProfiler whose pass callback runs one full
 * host pass, and prints scene timings and memory samples to standard error. RunSceneProfile
 * records any scene that was not built in its exit status but keeps walking; only a missing title
 * or an unreadable new-game save stops it early.
 */
#include "main/SceneProfileRun.h"

#include "app/SceneProfile.h"
#include "common/Text.h"
#include "scenes/battle/BattleScene.h"
#include "scenes/stageevent/StageEvents.h"

#include <cstdio>

namespace quolis {

namespace {

void Print(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

// False when there is no campaign or the save of slot 0 does not load; on success the campaign
// holds that save's data again.
bool NewCampaign(CGameApp& app) {
    return app.Campaign() != nullptr &&
           app.Campaign()->LoadSave(app.SecureReader(), CGameApp::SavePath(0));
}

} // namespace

int RunSceneProfile(CGameApp& app, AppHost& host, const std::string& battleStage, int battles) {
    int pass = 0;
    SceneProfiler profiler(app, [&] {
        host.PumpEvents();
        app.FramePass();
        // The pass counter is captured by reference, so the profiler's passes number their
        // FinishFramePass calls in order.
        host.FinishFramePass(pass++);
    });
    int status = 0;
    const auto report = [&](const char* name, const SceneTiming& t) {
        Print(FormatSceneReport(name, t));
        if (!t.built) {
            status = 1;
        }
    };

    // The title as a player sees it: through the logo, a second on screen.
    if (!profiler.PassUntil([&] { return app.GetScene(0) == kSceneTitle; }, 5000)) {
        Print("scene-profile: the title never came");
        return 1;
    }
    profiler.Passes(60);
    Print(FormatMemoryReport("title", SampleMemory()));
    if (!NewCampaign(app)) {
        Print("scene-profile: the new-game save cannot be read");
        return 1;
    }

    // The battle, built, played up to the player's free cursor, and left for
    // the menu hub, again and again: the memory after leaving must not grow.
    for (int round = 1; round <= battles; ++round) {
        // The stage is set anew each round, before the battle is entered.
        app.OwnCampaign().SetCurrentStageFile(Utf8ToCp932(battleStage));
        report("battle", profiler.Enter(kSceneBattle));
        // The wait's result is ignored: after 3000 passes without the free cursor, the round still
        // goes on to the hub.
        profiler.PassUntil(
            [&] {
                return app.GetScene(0) != kSceneBattle ||
                       app.GetCycle(kSceneBattle) == kBattleFreeCursor;
            },
            3000);
        Print(FormatMemoryReport("battle-" + std::to_string(round) + "-built", SampleMemory()));
        report("hub-after-battle", profiler.Enter(kSceneMenu));
        profiler.Passes(30);
        Print(FormatMemoryReport("battle-" + std::to_string(round) + "-left", SampleMemory()));
    }

    // Every menu scene once, on the new campaign (its first stage's opening
    // event for the stage-event scene).
    if (!NewCampaign(app)) {
        Print("scene-profile: the new-game save cannot be read");
        return 1;
    }
    static constexpr struct {
        int scene;
        const char* name;
    } kMenus[] = {{kSceneMenu, "hub"},
                  {kSceneStatus, "status"},
                  {kSceneLevelUp, "levelup"},
                  {kSceneFusion, "fusion"},
                  {kSceneRegeneration, "regen"},
                  {kSceneDiscard, "discard"},
                  {kSceneStageEvent, "stageevent"}};
    for (const auto& menu : kMenus) {
        // The stage-event scene needs a stage: when the current stage reads, NextBattleScene runs
        // on it first; when it does not, the scene is entered anyway.
        if (menu.scene == kSceneStageEvent) {
            StageData stage;
            if (ReadCurrentStage(app, stage)) {
                NextBattleScene(app, stage);
            }
        }
        report(menu.name, profiler.Enter(menu.scene));
        profiler.Passes(30);
    }
    Print(FormatMemoryReport("end", SampleMemory()));
    return status;
}

void StartBattle(CGameApp& app, const std::string& stageFile) {
    if (app.Campaign() != nullptr) {
        // The load's result is not checked; the stage file and the scene switch follow either way.
        app.Campaign()->LoadSave(app.SecureReader(), CGameApp::SavePath(0));
    }
    app.OwnCampaign().SetCurrentStageFile(Utf8ToCp932(stageFile));
    // The scene is both chosen and switched to within this call.
    app.SetNextScene(kSceneBattle, 0);
    app.SwitchToNextScene();
}

} // namespace quolis
