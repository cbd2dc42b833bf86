// The player's turn driven by keys: attacks without moving, moves that end a
// unit's turn, the attack-only menu after a move, "ターン終了", the core case
// question, the pause during an attack, and defeat with the retry.
#include "BattleFixture.h"
#include "manage/Roster.h"

namespace quolis {
namespace {

using namespace testing_util;

// Each test first calls StartOn, since D() and every helper below reach into the battle scene that
// EnterBattle creates.
class PlayerTurn : public BattleFixture {
protected:
    // Squad of the new-game data in name order: ウルフ1 (A), ホーネット1 (B),
    // ライノ1 (C).
    CharaValues& Unit(const char* utf8) {
        // Field units are keyed by their CP932 names, so the UTF-8 literal is converted before the
        // lookup.
        auto it = D().stage.PlayerUnits.find(SJ_(utf8));
        EXPECT_NE(it, D().stage.PlayerUnits.end());
        return it->second;
    }
    static std::string SJ_(const char* utf8) { return Utf8ToCp932(utf8); }

    // `flagMsg` becomes FLAG_MSG in Setting.Dat; tests that need the core question's messages pass
    // 1.
    void StartOn(const TestStage& s, int flagMsg = 0) {
        WriteData(flagMsg, 1);
        WriteStages({s});
        EnterBattle(s.name);
        ASSERT_GE(StepUntil(kBattleFreeCursor), 0);
    }
    // Commands the unit on (ux, uy) to attack the enemy on (ex, ey) with its
    // first command, without moving.
    void AttackWithoutMoving(int ux, int uy, int ex, int ey) {
        // The decide after aiming confirms the target and starts the attack step (code 750 in the
        // other tests).
        AimFirstCommand({ux, uy}, {ex, ey});
        Tap(kKeyDecide);
    }
    void MoveTo(int ux, int uy, int tx, int ty) {
        // At code 300 the cursor starts on "移動", so deciding without moving it opens the move
        // target at code 1000; the last decide starts the walk and nothing here waits for it to
        // finish.
        CursorTo(ux, uy);
        Tap(kKeyDecide);
        ASSERT_EQ(Code(), 300);
        Tap(kKeyDecide); // "移動"
        ASSERT_EQ(Code(), 1000);
        CursorTo(tx, ty);
        Tap(kKeyDecide);
    }
    static TestStage FacingRow() {
        TestStage s;
        // Rows are written top row first, so with depth 6 the row "abc..." is y = 1 and "ABC..."
        // is y = 0: each unit stands directly behind a level-20 enemy at the same x.
        s.enemies = {"名前 野良Ａ タイプ ＱＬ－２Ｅ 合成回数 0 レベル 20 アングル down 位置 a",
                     "名前 野良Ｂ タイプ ＱＬ－２Ｅ 合成回数 0 レベル 20 アングル down 位置 b",
                     "名前 野良Ｃ タイプ ＱＬ－２Ｅ 合成回数 0 レベル 20 アングル down 位置 c"};
        s.markers = {"......", "......", "......", "......", "abc...", "ABC..."};
        return s;
    }
};

// Attacking without moving also spends the move, so after three attacks no unit can act and the
// turn passes by itself.
TEST_F(PlayerTurn, EveryUnitAttackingWithoutMovingStartsTheEnemyTurn) {
    StartOn(FacingRow());
    AttackWithoutMoving(0, 0, 0, 1);
    ASSERT_GE(StepUntil(kBattleFreeCursor), 0);
    EXPECT_TRUE(Unit("ウルフ1").Acted());
    EXPECT_TRUE(Unit("ウルフ1").Moved());
    AttackWithoutMoving(1, 0, 1, 1);
    ASSERT_GE(StepUntil(kBattleFreeCursor), 0);
    AttackWithoutMoving(2, 0, 2, 1);
    // No "ターン終了": the enemy's banner follows the last attack.
    ASSERT_GE(StepUntil(kBattleEnemyTurn, 200), 0);
    // The player's flags were cleared for the next turn.
    EXPECT_FALSE(Unit("ウルフ1").Acted());
    EXPECT_FALSE(Unit("ウルフ1").Moved());
}

TEST_F(PlayerTurn, AnAttackCostsMpAndTheBeatenEnemyLeavesWithItsBp) {
    TestStage s;
    // Ａ stands at (0, 1) right in front of ウルフ1; Ｂ starts at (5, 5), so one enemy is left after
    // the blow.
    s.enemies = {"名前 野良Ａ タイプ ＱＬ－１Ｅ 合成回数 0 レベル 1 アングル down 位置 a",
                 "名前 野良Ｂ タイプ ＱＬ－１Ｅ 合成回数 0 レベル 1 アングル down 位置 b"};
    s.markers = {".....b", "......", "......", "......", "a.....", "ABC..."};
    StartOn(s);
    // The first unit learns 必殺体当たり (10 MP; its first command costs
    // none) and is made strong enough to beat the stray in one blow.
    CharaValues& wolf = Unit("ウルフ1");
    // Worked numbers: 25 MP minus the 10 of 必殺体当たり leaves the 15 checked at the end; the 5000 AP
    // makes the single blow beat the stray.
    const MARecord* arm = app.OwnCampaign().Arms().Find(SJ("必殺体当たり"));
    ASSERT_NE(arm, nullptr);
    ASSERT_EQ(arm->mpCost, 10);
    wolf.LearnArm(*arm);
    wolf.SetMP(25);
    wolf.SetAP(5000);
    std::int32_t strayBP = -1;
    // The stray is found by its cell (0, 1), so its BP can be compared with what the battle
    // records once it is beaten.
    for (const auto& [name, e] : D().stage.EnemyUnits) {
        if (CellOf(e) == (Cell{0, 1})) {
            strayBP = e.BP();
        }
    }
    ASSERT_GT(strayBP, 0);
    CursorTo(0, 0);
    Tap(kKeyDecide);
    ASSERT_EQ(Code(), 300);
    Tap(kKeyDown); // "攻撃"
    Tap(kKeyDecide);
    ASSERT_EQ(Code(), 500);
    std::string command;
    // The first pass reads the selected entry without moving; after that each pass moves down one
    // entry, so at most eight entries are tried.
    for (int i = 0; i < 8 && command != SJ("必殺体当たり"); ++i) {
        if (i > 0) {
            Tap(kKeyDown);
        }
        D().panels.CommandList().GetSelected(command);
    }
    ASSERT_EQ(command, SJ("必殺体当たり"));
    Tap(kKeyDecide);
    ASSERT_EQ(Code(), 700);
    CursorTo(0, 1);
    Tap(kKeyDecide);
    ASSERT_GE(StepUntil(kBattleFreeCursor), 0);
    EXPECT_EQ(wolf.MP(), 15);
    EXPECT_EQ(D().stage.EnemyUnits.size(), 1u);
    EXPECT_EQ(D().stage.battleBP, strayBP);
}

TEST_F(PlayerTurn, AMoveThatLeavesNoEnemyInReachEndsTheUnitsTurn) {
    TestStage s;
    // The only enemy starts at (5, 5), out of reach of (0, 1), so the walk alone spends both the
    // move and the action.
    s.enemies = {"名前 野良Ａ タイプ ＱＬ－２Ｅ 合成回数 0 レベル 1 アングル down 位置 a"};
    s.markers = {".....a", "......", "......", "......", "......", "ABC..."};
    StartOn(s);
    MoveTo(0, 0, 0, 1);
    ASSERT_GE(StepUntil(kBattleFreeCursor), 0);
    CharaValues& wolf = Unit("ウルフ1");
    EXPECT_EQ(CellOf(wolf), (Cell{0, 1}));
    EXPECT_TRUE(wolf.Moved());
    EXPECT_TRUE(wolf.Acted());
    // Deciding on it again does nothing.
    CursorTo(0, 1);
    Tap(kKeyDecide);
    EXPECT_EQ(Code(), kBattleFreeCursor);
}

TEST_F(PlayerTurn, CancelInTheAttackOnlyMenuKeepsTheMoveSpentButTheAttackAvailable) {
    TestStage s;
    s.enemies = {"名前 野良Ａ タイプ ＱＬ－２Ｅ 合成回数 0 レベル 1 アングル down 位置 a"};
    // Ａ is on row index 2, which is y = 3 with depth 6, so after moving to (0, 2) it stands next
    // to ウルフ1 and the attack-only menu (2100) opens.
    s.markers = {"......", "......", "a.....", "......", "......", "ABC..."};
    StartOn(s);
    MoveTo(0, 0, 0, 2);
    ASSERT_GE(StepUntil(2100, 400), 0);
    Tap(kKeyCancel);
    ASSERT_GE(StepUntil(kBattleFreeCursor), 0);
    CharaValues& wolf = Unit("ウルフ1");
    EXPECT_TRUE(wolf.Moved());
    EXPECT_FALSE(wolf.Acted());
    // Chosen again, it goes straight to the attack-only menu.
    CursorTo(0, 2);
    Tap(kKeyDecide);
    ASSERT_GE(StepUntil(2100, 10), 0);
    Tap(kKeyDecide);
    // From the attack-only menu, decide leads to code 2300 rather than to the full command list.
    EXPECT_EQ(Code(), 2300);
}

TEST_F(PlayerTurn, TurnEndHandsOverToTheEnemyWhichComesBackToThePlayer) {
    TestStage s;
    s.enemies = {"名前 野良Ａ タイプ ＱＬ－２Ｅ 合成回数 0 レベル 1 アングル down 位置 a"};
    s.markers = {".....a", "......", "......", "......", "......", "ABC..."};
    StartOn(s);
    // The start cell is taken before the turn ends, to check that the enemy began on (5, 5).
    const Cell before = CellOf(D().stage.EnemyUnits.begin()->second);
    Tap(kKeyCancel);
    // Cancel on the free cursor opens the menu at code 220, where the first item is "ターン終了".
    ASSERT_EQ(Code(), 220);
    Tap(kKeyDecide);
    EXPECT_GE(Code(), kBattleEnemyTurn);
    ASSERT_GE(StepUntil(kBattleFreeCursor, 3000), 0);
    // The enemy could reach nobody: it walked its three steps (MblP of a
    // level-1 ＱＬ－２Ｅ) toward the nearest unit, ライノ1 on (2, 0), each to
    // the neighbour nearest to it: (5, 4), (5, 3), then (5, 2), which ties
    // with (4, 3) and wins as -y comes before -x.
    EXPECT_EQ(before, (Cell{5, 5}));
    EXPECT_EQ(CellOf(D().stage.EnemyUnits.begin()->second), (Cell{5, 2}));
}

TEST_F(PlayerTurn, NineCoresAndDiscardNothingLeaveTheCoreOnTheFloor) {
    TestStage s;
    s.enemies = {"名前 野良Ａ タイプ ＱＬ－２Ｅ 合成回数 0 レベル 1 アングル down 位置 a"};
    s.markers = {".....a", "......", "......", "......", "......", "ABC..."};
    // FLAG_MSG is 1 here, so the core question appears as script messages that TapDecideUntil
    // steps through.
    WriteData(1, 1);
    WriteStages({s});
    EnterBattle(s.name);
    GameState& state = *app.OwnCampaign().State();
    CharaValues core = state.squad.begin()->second;
    core.SetCoreFlag(1);
    // Nine copies of a squad member, each flagged as a core and given a different name, fill the
    // case before the battle reaches its free cursor.
    for (int i = 0; i < 9; ++i) {
        core.SetName("core" + std::to_string(i));
        state.cores.emplace(core.Name(), core);
    }
    ASSERT_GE(StepUntil(kBattleFreeCursor), 0);
    core.SetName("");
    core.SetCellValue(0, 1);
    D().stage.FieldCores.emplace("", core);
    MoveTo(0, 0, 0, 1);
    ASSERT_GE(StepUntil(kCycleScriptStep, 400), 0);
    ASSERT_GE(TapDecideUntil(kCycleSlotListStep), 0);
    EXPECT_EQ(MenuItems(), (std::vector<std::string>{SJ("廃棄する"), SJ("廃棄しない")}));
    // Refusing to discard leaves the field core where it was and the case at nine.
    Choose(SJ("廃棄しない"));
    ASSERT_GE(StepUntil(kBattleFreeCursor, 400), 0);
    EXPECT_EQ(D().stage.FieldCores.size(), 1u);
    EXPECT_EQ(state.cores.size(), 9u);
}

TEST_F(PlayerTurn, ACoreOnTheDestinationGoesIntoTheCase) {
    TestStage s;
    s.enemies = {"名前 野良Ａ タイプ ＱＬ－２Ｅ 合成回数 0 レベル 1 アングル down 位置 a"};
    s.markers = {".....a", "......", "......", "......", "......", "ABC..."};
    // With an empty enough case the core is taken in, and TapDecideUntil only has to tap through
    // the messages.
    StartOn(s, 1);
    GameState& state = *app.OwnCampaign().State();
    const std::size_t before = state.cores.size();
    CharaValues core = state.squad.begin()->second;
    MakeCore(core);
    core.SetCellValue(0, 1);
    D().stage.FieldCores.emplace("", core);
    MoveTo(0, 0, 0, 1);
    ASSERT_GE(TapDecideUntil(kBattleFreeCursor, 400), 0);
    EXPECT_TRUE(D().stage.FieldCores.empty());
    EXPECT_EQ(state.cores.size(), before + 1);
}

TEST_F(PlayerTurn, PauseDuringAnAttackAndBackToTheGameResumesIt) {
    StartOn(FacingRow());
    CursorTo(0, 0);
    Tap(kKeyDecide);
    Tap(kKeyDown);
    Tap(kKeyDecide);
    Tap(kKeyDecide);
    CursorTo(0, 1);
    // The key is pressed and released in separate steps, so the start key is queued while the
    // attack step (750) is running.
    queue.Push(InputEvent::Key(kKeyDecide, true));
    Step();
    ASSERT_EQ(Code(), 750);
    queue.Push(InputEvent::Key(kKeyDecide, false));
    queue.Push(InputEvent::Key(kKeyStart, true));
    Step();
    EXPECT_EQ(D().paused, 1);
    // The pause keeps the interrupted code in savedCode; "ゲームに戻る", the first item, brings it back,
    // and the attack then finishes.
    EXPECT_EQ(D().savedCode, 750);
    EXPECT_EQ(D().panels.PauseLabel().GetText(), "Pause");
    queue.Push(InputEvent::Key(kKeyStart, false));
    ASSERT_GE(StepUntil(-10015, 400), 0);
    EXPECT_EQ(MenuItems(),
              (std::vector<std::string>{SJ("ゲームに戻る"), SJ("リトライ"), SJ("メニューへ")}));
    Tap(kKeyDecide);
    ASSERT_GE(StepUntil(750, 400), 0);
    EXPECT_EQ(D().paused, 0);
    EXPECT_EQ(D().panels.PauseLabel().GetText(), "");
    ASSERT_GE(StepUntil(kBattleFreeCursor, 400), 0);
    EXPECT_TRUE(Unit("ウルフ1").Acted());
}

TEST_F(PlayerTurn, DefeatOffersRetryWhichStartsAgainFromTheStartCells) {
    TestStage s = FacingRow();
    for (std::string& e : s.enemies) {
        // Level-99 enemies make a defeat likely within the 20 turns the loop allows.
        e.replace(e.find("レベル 20"), std::string("レベル 20").size(), "レベル 99");
    }
    StartOn(s);
    // Each turn is ended at once through cancel and "ターン終了"; the inner loop then steps until the
    // player's turn comes back or the defeat code appears.
    for (int turn = 0; turn < 20 && Code() != kBattleDefeat; ++turn) {
        if (Code() == kBattleFreeCursor) {
            Tap(kKeyCancel);
            Tap(kKeyDecide);
        }
        for (int i = 0; i < 3000 && Code() != kBattleFreeCursor && Code() != kBattleDefeat; ++i) {
            Step();
        }
    }
    ASSERT_GE(TapDecideUntil(kCycleSlotListStep), 0);
    EXPECT_EQ(MenuItems(), (std::vector<std::string>{SJ("リトライ"), SJ("メニューへ戻る")}));
    Choose(SJ("リトライ"));
    // Retry sets up the stage again: every unit is back on its start cell at full HP.
    ASSERT_GE(StepUntil(kBattleFreeCursor, 3000), 0);
    ASSERT_EQ(D().stage.PlayerUnits.size(), 3u);
    EXPECT_EQ(CellOf(Unit("ウルフ1")), (Cell{0, 0}));
    EXPECT_EQ(CellOf(Unit("ライノ1")), (Cell{2, 0}));
    EXPECT_EQ(Unit("ライノ1").HP(), Unit("ライノ1").MaxHP());
}

} // namespace
} // namespace quolis
