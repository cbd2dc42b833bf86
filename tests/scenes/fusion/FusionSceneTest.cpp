// The fusion scene driven by keys: the entry refusals, the choices with "○"
// and "×", the shape and confirmation, and the core in the save file.
#include "scenes/fusion/FusionScene.h"

#include "scenes/ManageSceneFixture.h"

namespace quolis {
namespace {

using namespace manage_test;

// Fixture that enters the fusion scene, with a fill callback that builds creatures from a fresh
// Tables.
class FusionScene : public ManageSceneFixture {
protected:
    void Enter(const std::function<void(GameState&, const Tables&)>& fill) {
        // The lambda captures fill by reference, so ManageSceneFixture::Enter must run it before
        // returning.
        ManageSceneFixture::Enter(kSceneFusion, MakeFusionScene(), [&](GameState& g) {
            Tables t;
            fill(g, t);
        });
    }
    // Four creatures of level 15 and nine cores; the first narration read.
    void EnterWithFullCoreCase() {
        Enter([](GameState& g, const Tables& t) {
            for (int n = 1; n <= 4; ++n) {
                Add(g, Creature(t, "ＱＬ－３", n, 15));
            }
            for (int n = 1; n <= 9; ++n) {
                CharaValues c = Creature(t, "ＱＬ－５", n, 2);
                // Cores are keyed by name, so the nine distinct numbers make nine entries, the
                // count the full-case message expects.
                c.SetCoreFlag(1);
                g.cores.emplace(c.Name(), c);
            }
        });
        ASSERT_TRUE(WaitFor(kCycleScriptStep));
        ReadNarration();
    }
    std::string Panel(int i) {
        CTextObject* t = app.Texts().Get(i);
        // Returns text object i converted to UTF-8, or an empty string when that object does not
        // exist.
        return t != nullptr ? Cp932ToUtf8(t->GetText()) : std::string();
    }
};

TEST_F(FusionScene, SquadOfThreeIsRefusedNamingFour) {
    Enter([](GameState& g, const Tables& t) {
        for (int n = 1; n <= 3; ++n) {
            Add(g, Creature(t, "ＱＬ－３", n, 15));
        }
    });
    ASSERT_TRUE(WaitFor(kCycleScriptStep));
    ReadNarration();
    EXPECT_TRUE(Said("合成を実行すると、最小ＱＬ数である4体以下になってしまいます・・・。"));
    EXPECT_TRUE(Said("合成を終了します・・・。"));
    LeaveWithoutSaving();
    EXPECT_EQ(State().squad.size(), 3u);
    // Neither the squad nor the save file changed: the bytes match the copy taken on entry.
    EXPECT_EQ(SaveBytes(CGameApp::SavePath(1)), saved_);
}

TEST_F(FusionScene, FourFuseOnceIntoACoreOfTheSecondShape) {
    Enter([](GameState& g, const Tables& t) {
        // Levels 3, 15, 4 and 16. The level-3 and level-4 creatures show "×" and the level-15 and
        // level-16 ones "○". The last argument, 1600 for ＱＬ５－1, reappears as the core's BP.
        Add(g, Creature(t, "ＱＬ－３", 1, 3));
        Add(g, Creature(t, "ＱＬ－３", 2, 15, 0, 1500));
        Add(g, Creature(t, "ＱＬ－３", 3, 4));
        Add(g, Creature(t, "ＱＬ－５", 1, 16, 0, 1600));
    });
    ASSERT_TRUE(WaitFor(kFusionFirst));
    EXPECT_NE(Panel(0).find("合成実行可能×"), std::string::npos) << Panel(0);
    // Space on a "×" creature keeps the scene in the first choice.
    Tap(kKeySpace); // level 3: refused
    StepRecording();
    EXPECT_EQ(Cycle(), kFusionFirst);
    Tap(kKeyRight);
    EXPECT_NE(Panel(0).find("合成実行可能○"), std::string::npos) << Panel(0);
    Tap(kKeySpace);
    ASSERT_EQ(Cycle(), kFusionSecond);
    // The second choice skips the first: ＱＬ３－3 (×) then ＱＬ５－1 (○).
    EXPECT_NE(Panel(1).find("ＱＬ３－3"), std::string::npos) << Panel(1);
    EXPECT_NE(Panel(1).find("×"), std::string::npos);
    Tap(kKeySpace);
    StepRecording();
    EXPECT_EQ(Cycle(), kFusionSecond);
    Tap(kKeyRight);
    EXPECT_NE(Panel(1).find("ＱＬ５－1"), std::string::npos) << Panel(1);
    Tap(kKeySpace);
    // "2" picks the shape; the core's data below shows the result.
    Choose("2");
    // Nothing changes before "合成する".
    ASSERT_TRUE(WaitFor(kCycleSlotListStep));
    EXPECT_EQ(MenuNames(), (std::vector<std::string>{S("合成する"), S("キャンセル")}));
    EXPECT_EQ(State().squad.size(), 4u);
    EXPECT_EQ(SaveBytes(CGameApp::SavePath(1)), saved_);
    Choose("合成する");
    ASSERT_TRUE(WaitFor(kCycleScriptStep));
    ReadNarration();
    EXPECT_TRUE(Said("合成により、コアＱＬ５－2ができました・・・。"));
    // Two creatures are left: the entry check ends the scene.
    EXPECT_TRUE(Said("合成を実行すると、最小ＱＬ数である4体以下になってしまいます・・・。"));
    ReadNarration();
    Choose("上書きセーブする");
    ASSERT_TRUE(WaitFor(0, kSceneMenu));
    GameState g = ReadBack();
    EXPECT_EQ(g.squad.size(), 2u);
    ASSERT_EQ(g.cores.size(), 1u);
    // The core takes the type and BP of the second parent, ＱＬ５－1, with a fusion count of 1 and
    // level 1.
    const CharaValues& core = g.cores.begin()->second;
    EXPECT_EQ(core.Name(), S("ＱＬ５－2"));
    EXPECT_EQ(core.TypeName(), S("ＱＬ－５"));
    EXPECT_EQ(core.BP(), 1600);
    EXPECT_EQ(core.FusionCount(), 1);
    EXPECT_EQ(core.Level(), 1);
}

TEST_F(FusionScene, TheMergeFadesTheFirstPanelAndWaitsForBothParents) {
    Enter([](GameState& g, const Tables& t) {
        for (int n = 1; n <= 4; ++n) {
            Add(g, Creature(t, "ＱＬ－３", n, 15));
        }
    });
    ASSERT_TRUE(WaitFor(kFusionFirst));
    Tap(kKeySpace);
    Tap(kKeySpace);
    Choose("1");
    Choose("合成する");
    ASSERT_TRUE(WaitFor(kFusionMerge));
    CTextObject* first = app.Texts().Get(0);
    CTextObject* second = app.Texts().Get(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const std::string secondPanel = second->GetText();
    EXPECT_NE(secondPanel.find(S("ＱＬ３－2")), std::string::npos);
    int steps = 0;
    // The 600-step bound stops the loop if the merge never ends.
    while (Cycle() == kFusionMerge && steps < 600) {
        StepRecording();
        ++steps;
        // The second panel neither fades nor changes while the parents merge.
        EXPECT_EQ(second->GetAlpha(), 255) << steps;
        EXPECT_EQ(second->GetText(), secondPanel) << steps;
    }
    // kFusionMake follows kFusionMerge directly.
    ASSERT_EQ(Cycle(), kFusionMake);
    // The core is made only once both parents stand faded in the middle and
    // the first panel has faded.
    EXPECT_EQ(first->GetAlpha(), 0);
    for (int i = 0; i < 2; ++i) {
        CMesh* m = app.Meshes().Get(i);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->GetAlpha(), 0) << i;
        EXPECT_EQ(m->GetPosition(), (Vec3{0, 0, 0})) << i;
    }
    // Once made, the second parent's panel goes with it.
    StepRecording();
    EXPECT_TRUE(second->GetText().empty());
}

TEST_F(FusionScene, CancelAtTheConfirmationReturnsToTheFirstChoice) {
    Enter([](GameState& g, const Tables& t) {
        for (int n = 1; n <= 4; ++n) {
            Add(g, Creature(t, "ＱＬ－３", n, 15));
        }
    });
    ASSERT_TRUE(WaitFor(kFusionFirst));
    Tap(kKeySpace);
    Tap(kKeySpace);
    Choose("1");
    Choose("キャンセル");
    // Cancel at the confirmation returns to the first choice, and a further cancel leaves with
    // squad, cores and save file unchanged.
    ASSERT_TRUE(WaitFor(kFusionFirst));
    Tap(kKeyCancel);
    LeaveWithoutSaving();
    EXPECT_EQ(State().squad.size(), 4u);
    EXPECT_TRUE(State().cores.empty());
    EXPECT_EQ(SaveBytes(CGameApp::SavePath(1)), saved_);
}

TEST_F(FusionScene, NineCoresAndDiscardDeclinedEndWithoutFusing) {
    EnterWithFullCoreCase();
    EXPECT_TRUE(Said("合成の際には、コアケースの空きが１つ以上必要です・・・。"));
    // Declining the discard ends the scene with all nine cores kept.
    Choose("廃棄しない");
    ReadNarration();
    EXPECT_TRUE(Said("合成を終了します・・・。"));
    LeaveWithoutSaving();
    EXPECT_EQ(State().squad.size(), 4u);
    EXPECT_EQ(State().cores.size(), 9u);
}

TEST_F(FusionScene, DiscardingACoreFromAFullCaseOpensTheFusion) {
    EnterWithFullCoreCase();
    Choose("廃棄する");
    ASSERT_TRUE(WaitFor(kCycleSlotListStep));
    // Eleven items, with the keep-all item at index 9 after the nine cores.
    EXPECT_EQ(MenuNames().size(), 11u);
    EXPECT_EQ(MenuNames()[9], S("←やっぱり廃棄しない"));
    Choose("ＱＬ５－4");
    ReadNarration();
    EXPECT_TRUE(Said("コアを廃棄しました・・・。"));
    // Discarding one core frees a place in the case, so the first fusion choice opens.
    ASSERT_TRUE(WaitFor(kFusionFirst));
    EXPECT_EQ(State().cores.size(), 8u);
    EXPECT_EQ(State().cores.count(S("ＱＬ５－4")), 0u);
}

} // namespace
} // namespace quolis
