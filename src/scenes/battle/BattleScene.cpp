// The battle scene's five handlers and the work done before every step:
// the pause key, the camera keys and the creatures' upkeep.
#include "scenes/battle/BattleScene.h"

#include "app/SceneEntry.h"
#include "battle/Reach.h"
#include "common/Log.h"
#include "common/Text.h"
#include "scenes/battle/BattleUnits.h"

#include <algorithm>

namespace quolis {

namespace {

// Codes at which the start key does not pause: the fades and menus of the
// victory, the defeat and the leaving, and the story and menu services.
bool PauseAllowed(int code) {
    // Any code listed here makes the start key do nothing. kBattlePause itself is not listed; a
    // second press while paused is blocked instead by the paused flag in PreStep.
    static constexpr int kNoPause[] = {10000, 10100, 10105, 10110, 10115, 10120, 10125, 10150,
                                       10200, 10210, 10220, 10300, 10500, 10600, 11000, 11010,
                                       11100, 11200, 11400, 50000, 50010, -1000, -1010, -1100,
                                       -1110, -3000, -3010, -4000, -4010};
    return std::find(std::begin(kNoPause), std::end(kNoPause), code) == std::end(kNoPause);
}

} // namespace

float BattleScene::Speed(CGameApp& app, int key) const {
    return app.Speed(key);
}

int BattleScene::FadeStep(CGameApp& app) const {
    // Example: a speed of 0.6 truncates to 0 and is raised to 1.
    return std::max(1, static_cast<int>(app.Speed(kSpeedFade)));
}

HRESULT BattleScene::Build(CGameApp& app) {
    data_ = std::make_unique<BattleData>();
    BattleData& d = *data_;
    d.random.SetCalendar(&app.GameCalendar());
    CCampaign& campaign = app.OwnCampaign();
    CreateField(d.stage, campaign.FloorTextures());
    const std::string stageFile = BattleStageFile(app);
    // ReadFloor and ReadBattleData both run even if the first fails, because "&& ok" comes after
    // the call; ok records a failure of either.
    bool ok = d.stage.ReadFloor(app.ContentReader(), stageFile, campaign.FloorTextures(),
                                campaign.FloorObjects());
    ok = d.stage.ReadBattleData(app.ContentReader(), stageFile, campaign.Charas(),
                                campaign.Arms()) &&
         ok;
    // Building continues after a failed read, so the scene can still run on the default floor,
    // though Build then returns E_FAIL.
    d.stageLoaded = ok;
    if (!ok) {
        LogLine("battle: the stage file " + Cp932ToUtf8(stageFile) +
                " could not be read; the battle runs on the default floor");
    }
    d.floor.Build(d.stage);
    // This is a class-wide floor pointer; Release sets it back to null.
    CCellCursor::SetFloor(&d.floor.Floor());
    CreateFloorObjects(d.stage);

    d.backdrop.Setup(0, 0, 1.0f, 800, 600, 0, 255, 0);
    d.backdrop.SetTextureName("Battle\\ScrBoard.bmp");
    d.backdrop.SetScroll(-0.007f, -0.0035f);
    d.backdrop.SetEnabled(0);
    d.cursor.SetTextureName("Battle\\Cursor.bmp");
    d.cursor.SetSize(kCellSize, 0, kCellSize);
    d.cursor.SetDepthTest(0);
    d.panels.Create();
    d.area.SetAlphaLimits(0, 128);

    // The shared selection menu (victory, defeat, pause, core case).
    d.menu = app.SlotLists().Add(std::make_unique<CSlotList>());
    // Add may return null; every later use of d.menu checks for it.
    if (d.menu != nullptr) {
        d.menu->SetupWidget(SJ("ＭＳ Ｐゴシック"), 14, 1);
    }
    app.SetSharedSlotList(d.menu);

    if (GameState* state = app.OwnCampaign().State()) {
        FillPlayerUnits(d.stage, state->squad);
        // Both maps hold the same names in the same order.
        auto unit = d.stage.PlayerUnits.begin();
        // Both maps are walked in step, pairing each field unit with the squad member at the same
        // position and stopping when the field runs out. The keys are the field units' addresses,
        // which KeepInSquad looks up.
        for (auto& [name, member] : state->squad) {
            if (unit == d.stage.PlayerUnits.end()) {
                break;
            }
            d.squadMembers.emplace(&unit->second, &member);
            ++unit;
        }
    }
    d.enemyTurn = std::make_unique<EnemyTurn>(
        d.stage, BonusTables{&campaign.Directions(), &campaign.Heights()}, campaign.Charas(),
        app.Settings().flagAlwaysCore != 0, d.random);
    units_.Build(app, d);
    app.SetGameSpeed(app.GameSpeed(), false, false);
    return ok ? S_OK : E_FAIL;
}

HRESULT BattleScene::SetUp(CGameApp& app) {
    // Nothing is set up when Build created no data.
    if (!data_) {
        return S_OK;
    }
    BattleData& d = *data_;
    CharaMap none;
    GameState* state = app.OwnCampaign().State();
    // With no game state, PlaceUnits gets an empty squad.
    PlaceUnits(d.stage, state != nullptr ? state->squad : none);
    // The first player unit in map order starts selected; the selection is null when the field has
    // no player units.
    d.selected = d.stage.PlayerUnits.empty() ? nullptr : &d.stage.PlayerUnits.begin()->second;
    units_.Place(app, d);
    d.view.Start(d.stage.cameraAngle);
    // The camera is applied first without the light, because the cursor is not yet placed; the lit
    // call follows once the cursor is on the centre cell. A floor 9 wide, for example, centres on
    // cell 4.
    ApplyCamera(app, false);
    app.Camera().LookAtCell(d.stage.floorWidth / 2, d.stage.floorDepth / 2);
    // The cursor stands on the centre cell before the light is set: the light
    // points from the eye toward it.
    d.cursor.SetCell(d.stage.floorWidth / 2, d.stage.floorDepth / 2);
    ApplyCamera(app, true);
    ShowSceneEntry(
        app, SceneEntry()
                 .SceneTitle(StageLabel(d.stage.stageName, d.stage.stageNumber, d.stage.stageName2))
                 .Music(d.stage.allyMusic));
    return S_OK;
}

HRESULT BattleScene::Frame(CGameApp& app) {
    if (!data_) {
        return S_OK;
    }
    const int code = app.GetCycle(kSceneBattle);
    PreStep(app, code);
    // The pause may have changed the code.
    const int now = app.GetCycle(kSceneBattle);
    if (now != code) {
        return S_OK;
    }
    // The steps are tried in order and the first one that returns true handles the code; the rest
    // are skipped this frame.
    StepOpening(app, code) || StepPlayerTurn(app, code) || StepCommands(app, code) ||
        StepMove(app, code) || StepCores(app, code) || StepEnemyTurn(app, code) ||
        StepVictory(app, code) || StepDefeat(app, code) || StepPause(app, code) ||
        StepLeave(app, code);
    return S_OK;
}

void BattleScene::PreStep(CGameApp& app, int code) {
    BattleData& d = *data_;
    std::uint32_t* t = app.Triggers();
    // Pausing saves the code and its after-code so the pause can return there, and clears the
    // start trigger so the same press is not seen again.
    if (PauseAllowed(code) && t[kInputStart] != 0 && d.paused == 0) {
        app.PlayCue(SJ("スタートキー"));
        d.paused = 1;
        d.savedCode = code;
        d.savedAfter = app.GetAfterCycle(kSceneBattle);
        d.panels.ShowPause(true);
        t[kInputStart] = 0;
        app.SetCycle(kCycleHalfDownPicture, kSceneBattle, kBattlePause);
    }
    // The camera keys work even while paused; only the backdrop scroll, the script and the
    // creatures freeze.
    CameraKeys(app);
    if (d.paused == 0) {
        if (d.backdrop.IsEnabled() != 0) {
            d.backdrop.UpdateScroll();
        }
        if (app.Script() != nullptr) {
            app.Script()->Update();
        }
        units_.Update(d);
    }
}

HRESULT BattleScene::Draw(CGameApp& app) {
    if (!data_) {
        return S_OK;
    }
    BattleData& d = *data_;
    // The draw order sets the layering: the command banner comes between the creatures and their
    // effects, and the texts come after the panels and the shared menu.
    d.backdrop.Draw();
    units_.DrawScenery(app);
    d.floor.Draw();
    d.area.Draw();
    d.cursor.Draw();
    units_.DrawCreatures(d);
    d.panels.DrawCommandBanner();
    units_.DrawEffects(d);
    d.panels.DrawPanels();
    if (d.menu != nullptr) {
        d.menu->Draw();
    }
    d.panels.DrawTexts();
    if (app.Script() != nullptr) {
        app.Script()->Draw();
    }
    return S_OK;
}

HRESULT BattleScene::Teardown(CGameApp& app) {
    if (!data_) {
        return S_OK;
    }
    // Each field unit's HP and MP are written back to the squad before Release clears PlayerUnits.
    app.SetSharedSlotList(nullptr);
    for (const auto& [name, unit] : data_->stage.PlayerUnits) {
        KeepInSquad(unit);
    }
    Release();
    return S_OK;
}

void BattleScene::KeepInSquad(const CharaValues& unit) {
    const auto it = data_->squadMembers.find(&unit);
    // Units that were not paired in Build have no entry and are skipped.
    if (it != data_->squadMembers.end()) {
        it->second->SetHP(unit.HP());
        it->second->SetMP(unit.MP());
    }
}

BattleScene::~BattleScene() {
    // Release returns at once when data_ is already null, so running after Teardown does nothing
    // more.
    Release();
}

void BattleScene::Release() {
    if (!data_) {
        return;
    }
    units_.Release(*data_);
    data_->stage.PlayerUnits.clear();
    // The cursor and the camera forget the floor that goes with the battle.
    CCellCursor::SetFloor(nullptr);
    // The camera's cell data is cleared along with the floor that goes with the battle.
    CCamera::InitCells(0, nullptr, {0, 0, 0});
    data_.reset();
}

// --- helpers shared by the steps --------------------------------------------

void BattleScene::Message(CGameApp& app, const std::vector<std::string>& lines, int after) {
    // Without a script engine the lines are skipped, but the cycle still switches to the script
    // code with the given after-code.
    if (CScript* script = app.ScriptEngine()) {
        TokenList tokens(lines.begin(), lines.end());
        script->RunTokens(tokens, true);
    }
    app.SetCycle(kCycleScript, kSceneBattle, after);
}

void BattleScene::FillMenu(const std::vector<std::string>& items) {
    CSlotList* menu = data_->menu;
    if (menu == nullptr) {
        return;
    }
    menu->ClearEntries();
    int key = 0;
    for (const std::string& item : items) {
        // Item k goes at x 300, y 200 + 30k with key k; the third item, for example, lands at y
        // 260.
        menu->AddEntry(item, key, 300, 200.0f + 30.0f * static_cast<float>(key), 0.1f, 200, 30, 0);
        ++key;
    }
    menu->SetAlpha(255);
}

void BattleScene::ShowArea(Argb colour) {
    BattleData& d = *data_;
    // The quads are rebuilt from d.reach, so the reach must be filled before this call.
    BuildAreaQuads(d.stage, d.reach, d.area);
    // The packed colour is split from the top byte down: 0x80FF0000 gives 128, 255, 0, 0.
    d.area.SetColour(static_cast<int>(colour >> 24), static_cast<int>((colour >> 16) & 0xFF),
                     static_cast<int>((colour >> 8) & 0xFF), static_cast<int>(colour & 0xFF));
}

void BattleScene::HideArea() {
    data_->area.ClearQuads();
}

void BattleScene::EndPlayerTurn() {
    // Every player unit gets its moved and acted flags cleared and full opacity back for the next
    // turn.
    for (auto& [name, unit] : data_->stage.PlayerUnits) {
        unit.SetMoved(false);
        unit.SetActed(false);
        units_.SetAlpha(unit, 255);
    }
}

std::unique_ptr<CScene> MakeBattleScene() {
    return std::make_unique<BattleScene>();
}

void InstallBattleScene(CGameApp& app) {
    app.SetSceneHandlers(kSceneBattle, MakeBattleScene());
}

} // namespace quolis
