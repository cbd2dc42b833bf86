// Cores on the floor: a unit that ends its move on a lying core picks it up
// into the core case; with a full case the player may discard one first, or
// leave the core where it lies.
#include "common/Text.h"
#include "manage/Roster.h"
#include "scenes/battle/BattleScene.h"

namespace quolis {

namespace {

// Handles a core lying on the cell where the selected unit stops. CorePickup checks for one and
// either takes it at once or, when the case is full, moves on to the 1200–1260 dialogue in
// StepCores. That dialogue asks whether to discard, lists the cores, erases the chosen one and
// then takes the new core. Every outcome ends at 1260, which undoes the dimming from DimForCores
// and goes on to 2000, the after-move command step. With no state or no core, both TakeCore and
// CorePickup skip straight to 2000.
std::vector<std::string> Narration(const char* utf8) {
    return {SJ("ナレーション："), Utf8ToCp932(utf8), "."};
}

} // namespace

// Turning the dim on caps all colour alpha at 128–180 and lowers the app brightness to 180.
// Turning it off restores 0–255 and 255, then reapplies the panel limits and the area's 0–128
// limit, which the global reset would otherwise have widened.
void BattleScene::DimForCores(CGameApp& app, bool on) {
    BattleData& d = *data_;
    if (on) {
        CColour::SetAllAlphaLimits(128, 180);
        app.SetBrightness(180);
        // The message box reads at full brightness over the dimmed field.
        if (CScript* script = app.ScriptEngine()) {
            script->SetBrightnessRange(128, 255);
        }
    } else {
        CColour::SetAllAlphaLimits(0, 255);
        app.SetBrightness(255);
        d.panels.RestoreLimits();
        d.area.SetAlphaLimits(0, 128);
    }
}

// The core under the selected unit is picked up into the state's case. Its sprite is forgotten
// first, and the sprites are synced with the stage data afterwards. The narration then hands
// control to the `after` code.
void BattleScene::TakeCore(CGameApp& app, int after) {
    BattleData& d = *data_;
    GameState* state = app.OwnCampaign().State();
    CharaValues* core = UnitAt(d.stage.FieldCores, d.selected->CellX(), d.selected->CellY());
    if (state == nullptr || core == nullptr) {
        app.SetCycle(2000, kSceneBattle);
        return;
    }
    units_.Forget(*core);
    PickUpCore(*d.selected, d.stage.FieldCores, *state, app.OwnCampaign().Charas());
    units_.Sync(d);
    Message(app, Narration("コアを手に入れました・・・。"), after);
}

void BattleScene::CorePickup(CGameApp& app) {
    BattleData& d = *data_;
    GameState* state = app.OwnCampaign().State();
    if (state == nullptr ||
        UnitAt(d.stage.FieldCores, d.selected->CellX(), d.selected->CellY()) == nullptr) {
        app.SetCycle(2000, kSceneBattle);
        return;
    }
    DimForCores(app, true);
    // When the case already holds kCoreCaseCapacity or more cores, the discard question comes
    // first. The field is dimmed in both cases.
    if (static_cast<std::int32_t>(state->cores.size()) >= kCoreCaseCapacity) {
        app.SetCycle(1200, kSceneBattle);
        return;
    }
    TakeCore(app, 1260);
}

bool BattleScene::StepCores(CGameApp& app, int code) {
    BattleData& d = *data_;
    GameState* state = app.OwnCampaign().State();
    switch (code) {
    case 1200:
        Message(app,
                {SJ("ナレーション："), SJ("コアケースには９個までしか入りません。"), ".",
                 SJ("コアケースからどれか廃棄しますか？"), "."},
                1210);
        return true;
    case 1210:
        d.panels.ShowChoiceWindow(true);
        FillMenu({SJ("廃棄する"), SJ("廃棄しない")});
        app.SetCycle(kCycleSlotList, kSceneBattle, 1220);
        return true;
    case 1220:
        // Any answer other than "廃棄する", including a cancelled list, leaves the core lying and goes
        // to cleanup.
        app.SetCycle(app.ResultName == SJ("廃棄する") ? 1230 : 1260, kSceneBattle);
        return true;
    case 1230: {
        std::vector<std::string> items;
        if (state != nullptr) {
            for (const auto& [name, core] : state->cores) {
                items.push_back(name);
            }
        }
        // The back entry is appended after all core names, so the core names keep their indexes
        // 0..n-1.
        items.push_back(SJ("←やっぱり廃棄しない"));
        FillMenu(items);
        app.SetCycle(kCycleSlotList, kSceneBattle, 1240);
        return true;
    }
    case 1240: {
        const std::string& chosen = app.ResultName;
        // Backing out, either through the extra entry or a list cancel, returns to the yes/no
        // question rather than ending the dialogue.
        if (state == nullptr || chosen == SJ("←やっぱり廃棄しない") || chosen == SJ("キャンセル")) {
            app.SetCycle(1210, kSceneBattle);
            return true;
        }
        // The chosen entry, counted in the case's order.
        auto it = state->cores.begin();
        // The index walks the map in its own order. For example, ResultIndex 2 skips two entries
        // and erases the third core.
        for (int i = 0; it != state->cores.end() && i < app.ResultIndex; ++i) {
            ++it;
        }
        if (it != state->cores.end()) {
            state->cores.erase(it);
        }
        Message(app, Narration("コアを廃棄しました・・・。"), 1250);
        return true;
    }
    case 1250:
        // With a place now free, the core is taken. TakeCore's narration then leads to cleanup at
        // 1260.
        TakeCore(app, 1260);
        return true;
    case 1260:
        d.panels.ShowChoiceWindow(false);
        // The slot list used for the choices is emptied so that no entries are left behind for the
        // next menu.
        if (d.menu != nullptr) {
            d.menu->ClearEntries();
        }
        DimForCores(app, false);
        app.SetCycle(2000, kSceneBattle);
        return true;
    default:
        return false;
    }
}

} // namespace quolis
