// A save question answered "上書きセーブする" when the campaign's file cannot
// be written: the narrator says so and the question comes back.
#include "scenes/levelup/LevelUpScene.h"

#include "scenes/ManageSceneFixture.h"

namespace quolis {
namespace {

using namespace manage_test;

class ManageSaveFailure : public ManageSceneFixture {
protected:
    void Enter() {
        ManageSceneFixture::Enter(kSceneLevelUp, MakeLevelUpScene(), [&](GameState& g) {
            Tables t;
            g.bpPool = 1000;
            for (int n = 1; n <= 3; ++n) {
                Add(g, Creature(t, "ＱＬ－３", n, 10));
            }
        });
        ASSERT_TRUE(WaitFor(kLevelUpChoose));
    }
};

TEST_F(ManageSaveFailure, AFailedOverwriteIsToldAndTheQuestionComesBack) {
    Enter();
    // A folder stands where the slot's file should be: nobody, root
    // included, can write it.
    std::filesystem::remove(root.Host("GameData/Save/Save1E.Dat"));
    std::filesystem::create_directories(root.Host("GameData/Save/Save1E.Dat"));
    Tap(kKeyCancel);
    Choose("上書きセーブする");
    ASSERT_TRUE(WaitFor(kCycleScriptStep));
    ReadNarration();
    EXPECT_TRUE(Said("セーブできませんでした・・・。"));
    // Still in the scene, asked again.
    ASSERT_TRUE(WaitFor(kCycleSlotListStep));
    EXPECT_EQ(app.GetScene(0), kSceneLevelUp);
    EXPECT_EQ(MenuNames(), (std::vector<std::string>{S("セーブしない"), S("上書きセーブする"),
                                                     S("セーブする")}));
    Choose("セーブしない");
    ASSERT_TRUE(WaitFor(0, kSceneMenu));
}

} // namespace
} // namespace quolis
