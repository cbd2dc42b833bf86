// Leaving a battle other than through its own steps: "Reset AppCycle" and
// "Goto Menu" during the pause, and what the squad keeps from the battle.
#include "BattleFixture.h"
#include "input/Input.h"

namespace quolis {
namespace {

using namespace testing_util;

constexpr int kKeyA = 30, kKeyS = 31;

class Leaving : public BattleFixture {
protected:
    void StartOn() {
        TestStage s;
        s.enemies = {"名前 野良Ａ タイプ ＱＬ－２Ｅ 合成回数 0 レベル 1 アングル down 位置 a"};
        s.markers = {".....a", "......", "......", "......", "......", "ABC..."};
        WriteData(0, 1);
        WriteStages({s});
        EnterBattle(s.name);
        ButtonMaps maps = DefaultButtonMaps();
        maps[1][kKeyA] = kInputGotoMenu;
        maps[1][kKeyS] = kInputResetAppCycle;
        app.Input()->SetMaps(maps);
        ASSERT_GE(StepUntil(kBattleFreeCursor), 0);
    }
    void Pause() {
        Tap(kKeyStart);
        ASSERT_GE(StepUntil(-10015, 400), 0);
        ASSERT_TRUE(CStopwatch::TimeFrozen());
    }
    CharaValues& SquadMember(const char* utf8) {
        GameState& state = *app.OwnCampaign().State();
        auto it = state.squad.find(Utf8ToCp932(utf8));
        EXPECT_NE(it, state.squad.end());
        return it->second;
    }
};

TEST_F(Leaving, ResetDuringThePauseRestartsABattleWhoseTimeRuns) {
    StartOn();
    Pause();
    Tap(kKeyS);
    EXPECT_FALSE(CStopwatch::TimeFrozen());
    EXPECT_EQ(app.GetScene(0), kSceneBattle);
    EXPECT_EQ(D().paused, 0);
    // The opening fade ends and the player's turn comes.
    EXPECT_GE(StepUntil(kBattleFreeCursor), 0);
}

TEST_F(Leaving, GotoMenuDuringThePauseLeavesTimeRunningAndTheSquadWounded) {
    StartOn();
    D().stage.PlayerUnits.find(Utf8ToCp932("ウルフ1"))->second.SetHP(7);
    D().stage.PlayerUnits.find(Utf8ToCp932("ウルフ1"))->second.SetMP(2);
    Pause();
    Tap(kKeyA);
    ASSERT_EQ(app.GetScene(0), kSceneMenu);
    EXPECT_FALSE(CStopwatch::TimeFrozen());
    // The units on the field were the squad's creatures: the battle's wounds
    // stay until the next battle's set-up heals them.
    EXPECT_EQ(SquadMember("ウルフ1").HP(), 7);
    EXPECT_EQ(SquadMember("ウルフ1").MP(), 2);
    EXPECT_EQ(SquadMember("ライノ1").HP(), SquadMember("ライノ1").MaxHP());
    app.SetNextScene(kSceneBattle, 0);
    app.SwitchToNextScene();
    EXPECT_EQ(SquadMember("ウルフ1").HP(), SquadMember("ウルフ1").MaxHP());
    EXPECT_EQ(SquadMember("ウルフ1").MP(), SquadMember("ウルフ1").MaxMP());
}

TEST_F(Leaving, TheLeaveStepStopsTheFadesInProgress) {
    StartOn();
    // A label fading out as the battle leaves: its lock and limits go, so
    // the scene's own fade-out takes every object.
    CColour probe;
    probe.SetAlphaLimits(0, 100);
    probe.ForceAlpha(90);
    app.SetNextScene(kSceneMenu, 0);
    app.SetCycle(kBattleLeave, kSceneBattle);
    Step();
    EXPECT_EQ(probe.IsLocked(), 0);
    EXPECT_EQ(probe.AlphaMin(), 0);
    EXPECT_EQ(probe.AlphaMax(), 255);
}

} // namespace
} // namespace quolis
