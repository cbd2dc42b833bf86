// The end of a battle: FLAG_BATTLE 0 wins at once, the BP enter the pool,
// and the victory hands over to the stage events, the ending or the
// next-stage menu.
#include "BattleFixture.h"

namespace quolis {
namespace {

using testing_util::BattleFixture;
using testing_util::TestStage;

// Fixture that gives the victory tests one small stage; each test changes only its next-stage
// file, closing event or bonus before writing it with WriteStages.
class Victory : public BattleFixture {
protected:
    // One enemy at marker a in the first marker row and the three player markers A, B, C at the
    // start of the last row. None of the tests that use this stage fights the enemy, so their
    // battle BP stays 0.
    TestStage Stage() {
        TestStage s;
        s.enemies = {"名前 野良Ａ タイプ ＱＬ－１Ｅ 合成回数 0 レベル 1 アングル down 位置 a"};
        s.markers = {"..a...", "......", "......", "......", "......", "ABC..."};
        return s;
    }
};

// The stage sets all three victory inputs: a closing event, a real next-stage file and an event
// bonus of 70.
TEST_F(Victory, FlagBattleZeroWinsAtOnceAndHandsOverToTheClosingEvent) {
    WriteData(1, 0);
    TestStage s = Stage();
    s.edEvent = "Event\\T_ED.Dat";
    s.next = "Next.Dat";
    s.eventBonus = 70;
    WriteStages({s});
    EnterBattle("Test.Dat");
    // The pool is read after EnterBattle but before any tap, so each expected total is this value
    // plus what the victory adds.
    const int poolBefore = app.OwnCampaign().State()->bpPool;
    // The figures count up to the battle's BP (none: nothing was fought) and
    // the event bonus; the pool takes both.
    ASSERT_GE(TapDecideUntil(10125), 0);
    EXPECT_EQ(D().panels.ResultNumber(0).GetNumber(), 0);
    EXPECT_EQ(D().panels.ResultNumber(1).GetNumber(), 70);
    EXPECT_EQ(D().panels.ResultNumber(2).GetNumber(), poolBefore + 70);
    // The stored pool equals the displayed total, so the bonus entered the pool exactly once.
    EXPECT_EQ(app.OwnCampaign().State()->bpPool, poolBefore + 70);
    // With a closing event set, the stage-event scene follows the result rather than the menu or
    // the ending.
    ASSERT_GE(StepUntilScene(kSceneStageEvent), 0);
    EXPECT_EQ(app.Handover.eventName, "Event\\T_ED.Dat");
    // offerSave is 1 because the next stage is a real file. Compare the "Nothing" case below,
    // where it is 0, and RouteAfterVictory in ASavedCampaignMayOverwriteItsOwnFile.
    EXPECT_EQ(app.Handover.offerSave, 1);
    // The campaign already points to Next.Dat while the closing event is handed over, so a save
    // offered afterwards records the next stage.
    EXPECT_EQ(app.OwnCampaign().CurrentStageFile(), "Next.Dat");
    // openingSeen is cleared for the stage the campaign moved to.
    EXPECT_EQ(app.OwnCampaign().State()->openingSeen, 0);
}

// "Ending" as the next file leads to the ending scene. The test only requires that scene to be
// reached after the taps, with a closing event set as well.
TEST_F(Victory, LastStageLeadsToTheEnding) {
    WriteData(1, 0);
    TestStage s = Stage();
    s.next = "Ending";
    s.edEvent = "Event\\T_ED.Dat";
    WriteStages({s});
    EnterBattle("Test.Dat");
    ASSERT_GE(TapDecideUntil(10200), 0);
    ASSERT_GE(StepUntilScene(kSceneEnding), 0);
}

// Same stage as the ending test, but with WriteData(0, 0): the closing event and "Ending" are not
// followed, and the next-stage menu is offered instead.
TEST_F(Victory, WithoutStoriesTheNextStageMenuFollowsEvenOnTheLastStage) {
    WriteData(0, 0);
    TestStage s = Stage();
    s.next = "Ending";
    s.edEvent = "Event\\T_ED.Dat";
    WriteStages({s});
    EnterBattle("Test.Dat");
    ASSERT_GE(TapDecideUntil(kCycleSlotListStep), 0);
    // A campaign from the new-game data cannot be overwritten.
    EXPECT_EQ(MenuItems(),
              (std::vector<std::string>{SJ("次のステージへ"), SJ("セーブして次のステージへ")}));
    Choose(SJ("次のステージへ"));
    ASSERT_GE(StepUntilScene(kSceneMenu), 0);
    // "Ending" is stored as the stage file just as any other name would be.
    EXPECT_EQ(app.OwnCampaign().CurrentStageFile(), "Ending");
}

// Routing checked without a battle: a campaign path under GameData\Save puts the overwrite item
// between the two other items.
TEST_F(Victory, ASavedCampaignMayOverwriteItsOwnFile) {
    EXPECT_EQ(NextStageChoices("GameData\\Save\\Save3.Dat"),
              (std::vector<std::string>{SJ("次のステージへ"), SJ("上書きセーブして次のステージへ"),
                                        SJ("セーブして次のステージへ")}));
    // Routing traced step by step: next "Nothing" with no closing event stays in the scene with no
    // save; adding a closing event routes to the stage event, still with no save; changing next to
    // "B.Dat" offers the save. Whether a save is offered depends on the next file, not on the
    // event.
    StageData stage;
    stage.nextStageFile = "Nothing";
    EXPECT_EQ(RouteAfterVictory(stage).kind, VictoryRoute::SameScene);
    EXPECT_EQ(RouteAfterVictory(stage).offerSave, 0);
    stage.closingEvent = "Event\\X.Dat";
    EXPECT_EQ(RouteAfterVictory(stage).kind, VictoryRoute::StageEvent);
    EXPECT_EQ(RouteAfterVictory(stage).offerSave, 0);
    stage.nextStageFile = "B.Dat";
    EXPECT_EQ(RouteAfterVictory(stage).offerSave, 1);
}

// The next-stage menu and the slot list share the cycle code kCycleSlotListStep, so the second
// wait below is for the slot list that opens after the choice.
TEST_F(Victory, SavingIntoASlotWritesThePoolAndLeavesForTheMenu) {
    WriteData(0, 0);
    TestStage s = Stage();
    s.next = "Next.Dat";
    s.eventBonus = 30;
    WriteStages({s});
    EnterBattle("Test.Dat");
    const int poolBefore = app.OwnCampaign().State()->bpPool;
    ASSERT_GE(TapDecideUntil(kCycleSlotListStep), 0);
    Choose(SJ("セーブして次のステージへ"));
    ASSERT_GE(StepUntil(kCycleSlotListStep), 0);
    // "←" first, then the slots: take slot 1.
    Tap(testing_util::kKeyDown);
    Tap(testing_util::kKeyDecide);
    ASSERT_GE(StepUntilScene(kSceneMenu), 0);
    // The slot file is read back through the app's secure reader with the campaign's character and
    // arms tables, so the check covers what a later load would see.
    GameState saved;
    ASSERT_TRUE(saved.Load(app.SecureReader(), CGameApp::SavePath(1), app.OwnCampaign().Charas(),
                           app.OwnCampaign().Arms()));
    EXPECT_EQ(saved.bpPool, poolBefore + 30);
    // The saved stage is the next one, so the save is taken after the campaign advances.
    EXPECT_EQ(saved.stageFile, "Next.Dat");
}

// The enemy (level 4) at column 0 of the fifth marker row stands next to player A at column 0 of
// the last row. That is why the command is aimed from cell {0, 0} to {0, 1}.
TEST_F(Victory, ABeatenEnemysBpAndTheEventBonusJoinThePool) {
    WriteData(0, 1);
    TestStage s;
    s.enemies = {"名前 野良Ａ タイプ ＱＬ－１Ｅ 合成回数 0 レベル 4 アングル down 位置 a"};
    s.markers = {"......", "......", "......", "......", "a.....", "A....."};
    s.next = "Next.Dat";
    s.eventBonus = 45;
    WriteStages({s});
    EnterBattle("Test.Dat");
    ASSERT_GE(StepUntil(kBattleFreeCursor), 0);
    const int poolBefore = app.OwnCampaign().State()->bpPool;
    // The enemy's BP is taken before the fight and must be positive, so the battleBP check cannot
    // pass with a plain 0.
    const int enemyBP = D().stage.EnemyUnits.begin()->second.BP();
    ASSERT_GT(enemyBP, 0);
    D().stage.PlayerUnits.begin()->second.SetAP(5000);
    AimFirstCommand({0, 0}, {0, 1});
    Tap(testing_util::kKeyDecide);
    ASSERT_GE(TapDecideUntil(10110, 4000), 0);
    // battleBP equals the BP of the one enemy beaten.
    EXPECT_EQ(D().stage.battleBP, enemyBP);
    // The three numbers show, opaque, from the start of the sequence.
    for (int line = 0; line < 3; ++line) {
        EXPECT_EQ(D().panels.ResultNumber(line).IsEnabled(), 1) << line;
        EXPECT_EQ(D().panels.ResultNumber(line).GetAlpha(), 255) << line;
    }
    // Stepping on without taps to 10125, the point where
    // FlagBattleZeroWinsAtOnceAndHandsOverToTheClosingEvent reads its totals.
    ASSERT_GE(StepUntil(10125, 20000), 0);
    EXPECT_EQ(D().panels.ResultNumber(0).GetNumber(), enemyBP);
    EXPECT_EQ(D().panels.ResultNumber(1).GetNumber(), 45);
    EXPECT_EQ(D().panels.ResultNumber(2).GetNumber(), poolBefore + enemyBP + 45);
    EXPECT_EQ(app.OwnCampaign().State()->bpPool, poolBefore + enemyBP + 45);
}

// next "Nothing" keeps the campaign on Test.Dat and offers no save, as the RouteAfterVictory
// checks expect.
TEST_F(Victory, AClosingEventBeforeNothingKeepsTheCampaignOnTheStageJustWon) {
    WriteData(1, 0);
    TestStage s = Stage();
    s.edEvent = "Event\\T_ED.Dat";
    s.next = "Nothing";
    WriteStages({s});
    EnterBattle("Test.Dat");
    ASSERT_GE(TapDecideUntilScene(kSceneStageEvent), 0);
    EXPECT_EQ(app.Handover.offerSave, 0);
    EXPECT_EQ(app.OwnCampaign().CurrentStageFile(), "Test.Dat");
}

// Builds on Victory to drive the next-stage menu for a campaign that has its own save file, and to
// make chosen save targets unwritable.
class VictorySave : public Victory {
protected:
    // A won battle at the next-stage menu, for a campaign kept in slot 2.
    void WinWithSavedCampaign() {
        WriteData(0, 0);
        TestStage s = Stage();
        s.next = "Next.Dat";
        s.eventBonus = 30;
        WriteStages({s});
        EnterBattle("Test.Dat");
        // The campaign's file path is set to slot 2 after entering the battle; this is what makes
        // the overwrite item appear on the menu.
        app.OwnCampaign().State()->filePath = CGameApp::SavePath(2);
        // The pool is captured after EnterBattle, before the result adds the bonus of 30.
        poolBefore = app.OwnCampaign().State()->bpPool;
        ASSERT_GE(TapDecideUntil(kCycleSlotListStep), 0);
    }
    // A folder stands where the slot's file should be: nobody, root
    // included, can write it.
    void Block(int slot) {
        // The name is derived from the slot path. For example, a path ending in "\Save2.Dat" keeps
        // "Save2.Dat", then gets "E" before the last dot, giving "Save2E.Dat". The removal lets
        // create_directories put a folder at that name.
        std::string name = CGameApp::SavePath(slot);
        name = name.substr(name.rfind('\\') + 1);
        name.insert(name.rfind('.'), "E");
        std::filesystem::remove(root.Host("GameData/Save/" + name));
        std::filesystem::create_directories(root.Host("GameData/Save/" + name));
    }
    std::string Said() {
        // Returns the script engine's current message, or an empty string when no engine is
        // running.
        CScript* script = app.ScriptEngine();
        return script != nullptr ? script->Message() : std::string();
    }
    // Filled by WinWithSavedCampaign for the tests' expected totals.
    int poolBefore = 0;
};

TEST_F(VictorySave, OverwritingWritesTheCampaignToItsOwnFile) {
    WinWithSavedCampaign();
    Choose(SJ("上書きセーブして次のステージへ"));
    ASSERT_GE(StepUntilScene(kSceneMenu), 0);
    GameState saved;
    ASSERT_TRUE(saved.Load(app.SecureReader(), CGameApp::SavePath(2), app.OwnCampaign().Charas(),
                           app.OwnCampaign().Arms()));
    EXPECT_EQ(saved.bpPool, poolBefore + 30);
    EXPECT_EQ(saved.stageFile, "Next.Dat");
    // Three members saved, one for each player marker A, B, C of the stage.
    EXPECT_EQ(saved.squad.size(), 3u);
}

TEST_F(VictorySave, AFailedOverwriteIsToldAndTheMenuComesBack) {
    WinWithSavedCampaign();
    Block(2);
    Choose(SJ("上書きセーブして次のステージへ"));
    // The failure is shown as a script message, waited for within 50 steps.
    ASSERT_GE(StepUntil(kCycleScriptStep, 50), 0);
    EXPECT_NE(Said().find(SJ("セーブできませんでした・・・。")), std::string::npos);
    // After the message, decide brings back the next-stage menu inside the battle scene with all
    // three items, so another choice can be made.
    ASSERT_GE(TapDecideUntil(kCycleSlotListStep), 0);
    EXPECT_EQ(app.GetScene(0), kSceneBattle);
    EXPECT_EQ(MenuItems().size(), 3u);
}

TEST_F(VictorySave, AFailedSlotWriteIsToldAndTheMenuComesBack) {
    WinWithSavedCampaign();
    Block(1);
    Choose(SJ("セーブして次のステージへ"));
    ASSERT_GE(StepUntil(kCycleSlotListStep), 0);
    Tap(testing_util::kKeyDown); // past "←" to slot 1
    Tap(testing_util::kKeyDecide);
    ASSERT_GE(StepUntil(kCycleScriptStep, 50), 0);
    EXPECT_NE(Said().find(SJ("セーブできませんでした・・・。")), std::string::npos);
    ASSERT_GE(TapDecideUntil(kCycleSlotListStep), 0);
    EXPECT_EQ(app.GetScene(0), kSceneBattle);
    // The slot-write failure also returns to the next-stage menu, not to the slot list, starting
    // with the plain continue item.
    EXPECT_EQ(Code(), kCycleSlotListStep);
    EXPECT_EQ(MenuItems()[0], SJ("次のステージへ"));
}

} // namespace
} // namespace quolis
