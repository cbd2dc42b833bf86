// The level-up scene driven by keys: the amount input, the cap refusals, the
// result narration, and what reaches the save file.
#include "scenes/levelup/LevelUpScene.h"

#include "scenes/ManageSceneFixture.h"

#include "scenes/CreatureCueFiles.h"

namespace quolis {
namespace {

using namespace manage_test;

class LevelUpScene : public ManageSceneFixture {
protected:
    // Two creatures at level 10 and the chosen one (first in name order) at
    // `level` with `bp` invested; cap 13 for it.
    void Enter(int level, int bp, int pool) {
        ManageSceneFixture::Enter(kSceneLevelUp, MakeLevelUpScene(), [&](GameState& g) {
            Tables t;
            g.bpPool = pool;
            Add(g, Creature(t, "ＱＬ－３", 1, level, 0, bp));
            Add(g, Creature(t, "ＱＬ－３", 2, 10));
            Add(g, Creature(t, "ＱＬ－３", 3, 10));
        });
        ASSERT_TRUE(WaitFor(kLevelUpChoose));
    }
    // The level cap line.
    std::string Displays() {
        CTextObject* t = app.Texts().Get(1);
        return t != nullptr ? Cp932ToUtf8(t->GetText()) : std::string();
    }
    // What the counting displays show now: pool, amount, next.
    int Shown(int display) {
        CScreenNumber* n = app.Numbers().Get(display);
        return n != nullptr ? n->GetNumber() : -100;
    }
    // Steps until the displays have had time to arrive (each step halves
    // the distance; 30 steps cover any five-digit change).
    void Settle() {
        for (int i = 0; i < 30; ++i) {
            StepRecording();
        }
    }
    bool ShowsAmount(int amount) {
        Settle();
        return Shown(1) == amount;
    }
    // The values one display shows, step by step, until it stops on `last`.
    std::vector<int> CountOf(int display, int last) {
        std::vector<int> seen{Shown(display)};
        for (int i = 0; i < 60 && seen.back() != last; ++i) {
            StepRecording();
            if (Shown(display) != seen.back()) {
                seen.push_back(Shown(display));
            }
        }
        return seen;
    }
};

TEST_F(LevelUpScene, TwoHundredFiftyBPInThreePressesThenOverwriteSave) {
    // Level 12 with 729 invested: NeedBP row 12 is 979, so 250 reach the cap.
    Enter(12, 729, 1000);
    EXPECT_TRUE(Said("レベルアップさせたいＱＬを選択します・・・。"));
    Tap(kKeySpace);
    ReadNarration();
    ASSERT_TRUE(WaitFor(kLevelUpAmount));
    EXPECT_TRUE(Said("単位は１００ＢＰです・・・。"));
    EXPECT_NE(Displays().find("現在のレベル上限：13"), std::string::npos) << Displays();
    for (int amount : {100, 200, 250, 250}) {
        Tap(kKeyUp);
        EXPECT_TRUE(ShowsAmount(amount)) << Shown(1);
    }
    // Nothing has changed before the decide.
    EXPECT_EQ(State().bpPool, 1000);
    EXPECT_EQ(SaveBytes(CGameApp::SavePath(1)), saved_);
    Tap(kKeySpace);
    ASSERT_TRUE(WaitFor(kCycleScriptStep));
    ReadNarration();
    EXPECT_TRUE(Said("レベルが1上がりました・・・。"));
    ASSERT_TRUE(WaitFor(kLevelUpChoose));
    Tap(kKeyCancel);
    Choose("上書きセーブする");
    ASSERT_TRUE(WaitFor(0, kSceneMenu));
    GameState g = ReadBack();
    EXPECT_EQ(g.bpPool, 750);
    const CharaValues& x = g.squad.find(S("ＱＬ３－1"))->second;
    EXPECT_EQ(x.Level(), 13);
    EXPECT_EQ(x.BP(), 979);
}

TEST_F(LevelUpScene, TheUnitIsAPagedMessageAndTheBPDisplaysCount) {
    // Level 12 with 729 invested: 250 to the cap (NeedBP row 12 is 979).
    Enter(12, 729, 1000);
    EXPECT_EQ(Shown(0), 1000);
    EXPECT_EQ(Shown(1), 0);
    const int next = Shown(2);
    EXPECT_EQ(next, 250);
    Tap(kKeySpace);
    // The unit is the narration's second page: the player reads it on
    // before the amount can be set.
    bool unitPaged = false;
    for (int i = 0; i < 3000 && Cycle() != kLevelUpAmount; ++i) {
        CScript* script = app.ScriptEngine();
        const bool unitShown =
            script != nullptr &&
            Cp932ToUtf8(script->Message()).find("単位は１００ＢＰです・・・。") !=
                std::string::npos;
        if (unitShown && Cycle() == kCycleScriptStep && !script->Typing()) {
            unitPaged = true;
            Tap(kKeyUp); // no amount input yet
            Tap(kKeySpace);
        } else if (Cycle() == kCycleScriptStep && script != nullptr && !script->Typing()) {
            Tap(kKeySpace);
        } else {
            StepRecording();
        }
    }
    ASSERT_EQ(Cycle(), kLevelUpAmount);
    EXPECT_TRUE(unitPaged);
    EXPECT_TRUE(Said("このＱＬに投入するＢＰ量を指定します・・・。"));
    Settle();
    EXPECT_EQ(Shown(1), 0);
    // One unit: the amount counts up, half the way each step.
    Tap(kKeyUp);
    const std::vector<int> up = CountOf(1, 100);
    ASSERT_GE(up.size(), 3u);
    EXPECT_EQ(up.back(), 100);
    EXPECT_LT(up[1], 100);
    EXPECT_GT(up[1], 0);
    Tap(kKeyUp);
    Tap(kKeyUp);
    Settle();
    ASSERT_EQ(Shown(1), 250);
    // Decide: the pool counts down to 750 before the BP are invested; the
    // amount then counts back to 0 and NEXT to what the next level needs.
    Tap(kKeySpace);
    const std::vector<int> down = CountOf(0, 750);
    ASSERT_GE(down.size(), 3u);
    EXPECT_EQ(down.front(), 1000);
    EXPECT_EQ(down.back(), 750);
    EXPECT_GT(down[1], 750);
    EXPECT_LT(down[1], 1000);
    ASSERT_TRUE(WaitFor(kCycleScriptStep));
    ReadNarration();
    EXPECT_TRUE(Said("レベルが1上がりました・・・。"));
    ASSERT_TRUE(WaitFor(kLevelUpChoose));
    Settle();
    EXPECT_EQ(Shown(0), 750);
    EXPECT_EQ(Shown(1), 0);
    EXPECT_NE(Shown(2), next);
    EXPECT_EQ(State().bpPool, 750);
}

TEST_F(LevelUpScene, CapAndTierTopAreRefusedWithTheirNarrations) {
    Enter(13, 0, 5000);
    Tap(kKeySpace);
    ReadNarration();
    EXPECT_TRUE(Said("このＱＬの現在のレベル上限は13です・・・。"));
    EXPECT_TRUE(Said("これ以上強化するには、まず他のＱＬのレベルを上げてください・・・。"));
    ASSERT_TRUE(WaitFor(kLevelUpChoose));
    // A level-20 creature (the next one in name order is set to 20).
    State().squad.find(S("ＱＬ３－2"))->second.SetLevel(20);
    Tap(kKeyRight);
    Tap(kKeySpace);
    ReadNarration();
    EXPECT_TRUE(Said("レベル上限は２０です。"));
    EXPECT_TRUE(Said("これ以上強化するには、合成を実行してください・・・。"));
    ASSERT_TRUE(WaitFor(kLevelUpChoose));
    EXPECT_EQ(State().bpPool, 5000);
}

TEST_F(LevelUpScene, PoolTooSmallRefusesTheSecondUnitAndCancelLeavesTheFileAlone) {
    Enter(1, 0, 150);
    Tap(kKeySpace);
    ReadNarration();
    ASSERT_TRUE(WaitFor(kLevelUpAmount));
    Tap(kKeyUp);
    EXPECT_TRUE(ShowsAmount(100)) << Shown(1);
    Tap(kKeyUp); // the pool of 150 does not cover 200
    EXPECT_TRUE(ShowsAmount(100)) << Shown(1);
    Tap(kKeyDown);
    EXPECT_TRUE(ShowsAmount(0)) << Shown(1);
    Tap(kKeyDown); // stays 0
    EXPECT_TRUE(ShowsAmount(0)) << Shown(1);
    Tap(kKeySpace); // an amount of 0 does nothing
    StepRecording();
    EXPECT_EQ(Cycle(), kLevelUpAmount);
    Tap(kKeyCancel);
    ASSERT_TRUE(WaitFor(kLevelUpChoose));
    Tap(kKeyCancel);
    LeaveWithoutSaving();
    EXPECT_EQ(State().bpPool, 150);
    EXPECT_EQ(SaveBytes(CGameApp::SavePath(1)), saved_);
}

// The management scenes (level up, fusion, regeneration, discard) register
// the creature cues in their set-up, as the battle does.
TEST_F(LevelUpScene, SetUpRegistersTheCreatureCues) {
    testing_util::WriteCreatureCueArchive(root);
    Enter(12, 0, 1000);
    ASSERT_NE(app.Sound(), nullptr);
    for (int cue = 0; cue < kCharaCueCount; ++cue)
        EXPECT_TRUE(app.Sound()->HasCue(CueName(cue))) << Cp932ToUtf8(CueName(cue));
}

} // namespace
} // namespace quolis
