// How a battle ends: the victory with its figures, the closing story and the
// way on (ending, stage events or the next-stage menu with its saves), the
// defeat with "リトライ" / "メニューへ戻る", the pause menu, and the leaving.
#include "app/SceneEntry.h"
#include "common/Text.h"
#include "scenes/battle/BattleScene.h"

namespace quolis {

namespace {

// Ends the battle. StepVictory counts the BP figures, runs the closing story and then uses
// RouteAfterVictory to choose between the ending, a stage event, the next-stage menu with its save
// options, or the menu hub. StepDefeat offers a retry or a return to the menu, and StepPause
// suspends the stopwatches and returns to the cycle saved in savedCode/savedAfter. Every exit from
// the battle runs through StepLeave, which resets colours, fades out, stops the music, restores
// the player units' HP and MP and switches to the scene chosen beforehand with SetNextScene.
bool IsNothing(const std::string& file) {
    return file.empty() || file == "Nothing";
}

constexpr float kResultHold = 0.5f;

} // namespace

// A closing event takes priority over the next-stage menu, and "Ending" takes priority over both.
// For example, next "Stage2" with no event gives NextStageMenu with offerSave 1, while next
// "Nothing" with event "E" gives StageEvent with offerSave 0. The Ending route leaves offerSave at
// its default.
VictoryRoute RouteAfterVictory(const StageData& stage) {
    VictoryRoute r;
    if (stage.nextStageFile == "Ending") {
        r.kind = VictoryRoute::Ending;
        return r;
    }
    // A stage that names no next stage is treated as "Nothing".
    const bool next = !IsNothing(stage.nextStageFile);
    r.offerSave = next ? 1 : 0;
    if (!stage.closingEvent.empty()) {
        r.kind = VictoryRoute::StageEvent;
    } else if (next) {
        r.kind = VictoryRoute::NextStageMenu;
    } else {
        r.kind = VictoryRoute::SameScene;
    }
    return r;
}

std::vector<std::string> NextStageChoices(const std::string& gameStatePath) {
    std::vector<std::string> items{SJ("次のステージへ")};
    // The overwrite choice is left out when the state's path contains "Init.Dat". For example, a
    // path "Save1.Dat" gives three choices and "Init.Dat" gives two.
    if (gameStatePath.find("Init.Dat") == std::string::npos) {
        items.push_back(SJ("上書きセーブして次のステージへ"));
    }
    items.push_back(SJ("セーブして次のステージへ"));
    return items;
}

bool BattleScene::StepVictory(CGameApp& app, int code) {
    // Victory codes fill the range from kBattleVictory up to, but not including, kBattleDefeat.
    // Codes outside it are left to the other handlers.
    if (code < kBattleVictory || code >= kBattleDefeat) {
        return false;
    }
    BattleData& d = *data_;
    GameState* state = app.OwnCampaign().State();
    const float vary = Speed(app, kSpeedVary);
    switch (code) {
    case kBattleVictory:
        app.SetCycle(kCycleHalfDownPicture, kSceneBattle, 10100);
        break;
    case 10100:
        if (state != nullptr) {
            // Clearing this flag lets the next stage's opening story play, since StepOpening sets
            // it to 1 once it has shown.
            state->openingSeen = 0;
        }
        Message(app, {SJ("ナレーション："), SJ("戦闘に勝利しました・・・。"), "."}, 10105);
        break;
    case 10105:
        d.panels.BeginResults();
        d.panels.StartResultLine(0, d.stage.battleBP);
        app.SetCycle(10110, kSceneBattle);
        break;
    case 10110:
        // The three result lines count up one after another. Each line starts only when the
        // previous line's counter reports 0.
        if (d.panels.CountResultLine(0, vary) == 0) {
            d.panels.StartResultLine(1, d.stage.eventBonus);
            app.SetCycle(10115, kSceneBattle);
        }
        break;
    case 10115:
        if (d.panels.CountResultLine(1, vary) == 0) {
            int pool = 0;
            if (state != nullptr) {
                // The pool is raised only once, inside the branch that also moves on to 10120. For
                // example, battleBP 100 and eventBonus 20 added to a pool of 50 show 170.
                state->bpPool += d.stage.battleBP + d.stage.eventBonus;
                pool = state->bpPool;
            }
            d.panels.StartResultLine(2, pool);
            app.SetCycle(10120, kSceneBattle);
        }
        break;
    case 10120:
        if (d.panels.CountResultLine(2, vary) == 0) {
            d.resultWait.Clear();
            app.SetCycle(10125, kSceneBattle);
        }
        break;
    case 10125:
        // The totals stay on screen until kResultHold has passed on scene timer 0. The wait was
        // cleared at 10120, so the hold starts when the last line finishes.
        if (d.resultWait.Done(app.SceneTimer(0), kResultHold)) {
            d.panels.ClearResults();
            app.SetCycle(10150, kSceneBattle);
        }
        break;
    case 10150:
        // With messages turned off, both the closing story and the route choice at 10200 are
        // skipped, and the flow goes straight to the next-stage menu.
        if (app.Settings().flagMsg == 0) {
            app.SetCycle(10210, kSceneBattle);
        } else if (IsNothing(d.stage.closingStory)) {
            app.SetCycle(10200, kSceneBattle);
        } else {
            if (CScript* script = app.ScriptEngine()) {
                script->RunFile(d.stage.closingStory);
            }
            app.SetCycle(kCycleScript, kSceneBattle, 10200);
        }
        break;
    case 10200: {
        const VictoryRoute route = RouteAfterVictory(d.stage);
        switch (route.kind) {
        case VictoryRoute::Ending:
            app.SetNextScene(kSceneEnding, 0);
            app.SetCycle(kBattleLeave, kSceneBattle);
            break;
        case VictoryRoute::StageEvent:
            // The event scene receives through Handover whether to offer a save, and that no
            // opening is pending.
            app.Handover.offerSave = route.offerSave;
            app.Handover.openingPending = 0;
            // A stage after which no stage follows ("Nothing") keeps the
            // campaign on the stage just won: "Nothing" is no stage file the
            // hub could read, nor one a save could go on from.
            if (!IsNothing(d.stage.nextStageFile)) {
                app.OwnCampaign().SetCurrentStageFile(d.stage.nextStageFile);
            }
            app.Handover.eventName = d.stage.closingEvent;
            app.SetNextScene(kSceneStageEvent, 0);
            app.SetCycle(kBattleLeave, kSceneBattle);
            break;
        case VictoryRoute::NextStageMenu:
            app.Handover.offerSave = route.offerSave;
            app.SetCycle(10210, kSceneBattle);
            break;
        case VictoryRoute::SameScene:
            // With no next stage and no closing event the battle would start
            // again; like the stage-clear scene after "Nothing", the game
            // returns to the menu hub instead.
            app.Handover.offerSave = route.offerSave;
            app.SetNextScene(kSceneMenu, 0);
            app.SetCycle(kBattleLeave, kSceneBattle);
            break;
        }
        break;
    }
    case 10210:
        app.SetCycle(kCycleHalfDownPicture, kSceneBattle, 10220);
        break;
    case 10220:
        FillMenu(NextStageChoices(state != nullptr ? state->filePath : std::string()));
        app.SetCycle(kCycleSlotList, kSceneBattle, 10300);
        break;
    case 10300: {
        // The stage file and the menu scene are set before the choice is read, so each of the
        // three options leads into the next stage through the menu.
        app.OwnCampaign().SetCurrentStageFile(d.stage.nextStageFile);
        app.SetNextScene(kSceneMenu, 0);
        const std::string& chosen = app.ResultName;
        if (chosen == SJ("セーブして次のステージへ")) {
            app.SetCycle(10500, kSceneBattle);
        } else {
            if (chosen == SJ("上書きセーブして次のステージへ") &&
                (state == nullptr || app.Campaign() == nullptr ||
                 !app.Campaign()->WriteSave(app.SecureReader(), state->filePath))) {
                // A failed overwrite reports the error and comes back to the choice list at 10220,
                // without leaving the battle.
                app.TellSaveFailed(kSceneBattle, 10220);
                break;
            }
            app.SetCycle(kBattleLeave, kSceneBattle);
        }
        break;
    }
    case 10500:
        FillSaveSlots(app);
        app.SetCycle(kCycleSlotList, kSceneBattle, 10600);
        break;
    case 10600:
        // The write-save cycle is given kBattleLeave and 10220 as its follow-up codes.
        app.SetCycle(kCycleWriteSave, kSceneBattle, kBattleLeave, 10220);
        break;
    default:
        return false;
    }
    return true;
}

void BattleScene::FillSaveSlots(CGameApp& app) {
    CSlotList* menu = data_->menu;
    if (menu == nullptr) {
        return;
    }
    menu->ClearEntries();
    // Each slot's summary is read from its save path through the app's readers. BuildSlotList
    // turns the summaries into entries with their positions.
    for (const SlotEntry& e : BuildSlotList(false, [&app](int slot) {
             return ReadSlotSummary(app.SecureReader(), app.ContentReader(),
                                    CGameApp::SavePath(slot));
         })) {
        menu->AddEntry(e.text, e.key, e.x, e.y, e.z, e.width, e.height, 0);
    }
    // The list is set to alpha 255 so that it is fully visible.
    menu->SetAlpha(255);
}

bool BattleScene::StepDefeat(CGameApp& app, int code) {
    switch (code) {
    case kBattleDefeat:
        app.SetCycle(kCycleHalfDownPicture, kSceneBattle, 11010);
        return true;
    case 11010:
        PlaySceneMusic(app, "BattleLoss1.mid");
        Message(app, {SJ("ナレーション："), SJ("戦闘に敗北しました・・・。"), "."}, 11100);
        return true;
    case 11100:
        app.SetCycle(kCycleHalfDownPicture, kSceneBattle, 11200);
        return true;
    case 11200:
        FillMenu({SJ("リトライ"), SJ("メニューへ戻る")});
        app.SetCycle(kCycleSlotList, kSceneBattle, 11400);
        return true;
    case 11400:
        // A retry sets the battle scene as the next scene, so the battle is built again after
        // StepLeave.
        app.SetNextScene(app.ResultName == SJ("リトライ") ? kSceneBattle : kSceneMenu, 0);
        app.SetCycle(kBattleLeave, kSceneBattle);
        return true;
    default:
        return false;
    }
}

bool BattleScene::StepLeave(CGameApp& app, int code) {
    BattleData& d = *data_;
    switch (code) {
    case kBattleLeave:
        // Fades still running (a label fading out, a dimmed field) stop: every
        // colour is unlocked with its full range, for the fade-out to take.
        CColour::ResetAllColours();
        app.SetCycle(kCycleFadeOut, kSceneBattle, kBattleLeaveSwitch);
        return true;
    case kBattleLeaveSwitch:
        if (app.Midi() != nullptr) {
            app.Midi()->Stop();
        }
        // Player units leave with full HP and MP, so a retry or the next stage starts them fresh.
        for (auto& [name, unit] : d.stage.PlayerUnits) {
            unit.SetHP(unit.MaxHP());
            unit.SetMP(unit.MaxMP());
        }
        app.SwitchToNextScene();
        return true;
    default:
        return false;
    }
}

// Undoes the pause display: the stopwatches run again, the pause panel hides and the pause menu's
// entries are removed.
void BattleScene::Resume() {
    BattleData& d = *data_;
    CStopwatch::ResumeAll();
    d.panels.ShowPause(false);
    if (d.menu != nullptr) {
        d.menu->ClearEntries();
    }
}

bool BattleScene::StepPause(CGameApp& app, int code) {
    BattleData& d = *data_;
    std::uint32_t* t = app.Triggers();
    switch (code) {
    case kBattlePause:
        // Stopping every stopwatch freezes the timed animations while the menu is open.
        CStopwatch::PauseAll();
        app.SetCycle(-10010, kSceneBattle);
        return true;
    case -10010:
        FillMenu({SJ("ゲームに戻る"), SJ("リトライ"), SJ("メニューへ")});
        if (d.menu != nullptr) {
            OpenMenu(*d.menu);
        }
        app.SetCycle(-10015, kSceneBattle, -10020);
        return true;
    case -10015:
        if (t[kInputStart] != 0) {
            // The Start press is consumed here, so later checks in the same frame do not see it.
            t[kInputStart] = 0;
            app.PlayCue(SJ("スタートキー"));
            Resume();
            app.SetCycle(kCycleFadeIn, kSceneBattle, -10030);
        } else if (d.menu != nullptr && StepSlotListMenu(*d.menu, t, &app, app.ResultName,
                                                         app.ResultIndex) == MenuStep::Done) {
            app.SetCycle(-10020, kSceneBattle);
        }
        return true;
    case -10020: {
        const std::string& chosen = app.ResultName;
        if (chosen == SJ("リトライ") || chosen == SJ("メニューへ")) {
            d.paused = 0;
            Resume();
            // Leaving from the pause menu also turns off the unit darkening before the fade-out.
            units_.SwitchDarkening(0);
            app.SetNextScene(chosen == SJ("リトライ") ? kSceneBattle : kSceneMenu, 0);
            app.SetCycle(kBattleLeave, kSceneBattle);
        } else {
            Resume();
            app.SetCycle(kCycleFadeIn, kSceneBattle, -10030);
        }
        return true;
    }
    case -10030:
        d.paused = 0;
        // Returns to the cycle that was running when the pause began, together with its follow-up
        // code.
        app.SetCycle(d.savedCode, kSceneBattle, d.savedAfter);
        return true;
    default:
        return false;
    }
}

} // namespace quolis
