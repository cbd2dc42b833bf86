#pragma once
// The battle fixture with small real models: every creature type of the
// demo campaign gets a one-cube model for every animation it can play, each
// `keys` keys long, so the steps that wait for an animation really wait.
#include "../../engine/Engine3dTestData.h"
#include "BattleFixture.h"
#include "creature/AttackTable.h"

#include <set>

namespace quolis::testing_util {

class ModelBattleFixture : public BattleFixture {
protected:
    static std::set<std::string> AnimationNames() {
        std::set<std::string> names{"wait",    "walk",  "Damage1", "Damage2",
                                    "Damage3", "Dead1", "Dead2"};
        for (const AttackScript& s : AttackScripts()) {
            for (const AttackAction& a : s.actions) {
                if (a.op == AttackOp::Play || a.op == AttackOp::React) {
                    names.insert(a.name);
                }
            }
        }
        return names;
    }
    void WriteModels(int keys) {
        std::vector<ArchiveMemberSource> models;
        for (const char* folder : {"QL1", "QL2", "QL3", "QL1E", "QL2E", "QL3E", "Core"}) {
            for (const std::string& anim : AnimationNames()) {
                std::string text = "1 " + std::to_string(keys) + " cube.x -1";
                for (int k = 0; k < keys; ++k) {
                    text += test3d::MdlKey(0, 0.1f * static_cast<float>(k), 0);
                }
                ArchiveMemberSource m;
                ASSERT_TRUE(
                    TextMember(std::string(folder) + "\\" + anim + ".mdl", SplitTokens(text), m));
                models.push_back(m);
            }
        }
        std::string bytes;
        ASSERT_TRUE(ComposeArchive(models, bytes));
        root.Write("GameData/mdl/mdl.Dat", bytes);
        ASSERT_TRUE(ComposeArchive({BinaryMember("cube.x", test3d::CubeX())}, bytes));
        root.Write("GameData/XFile/XFile.Dat", bytes);
    }
};

} // namespace quolis::testing_util
