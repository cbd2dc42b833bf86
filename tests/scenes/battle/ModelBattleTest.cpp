// Battles whose creatures have real (one-cube) models: the steps that wait
// for an animation wait for it, an attack still hits once, and the enemy's
// turn plays each enemy's move and attack out in order.
#include "ModelFixture.h"
#include "battle/Attack.h"

namespace quolis {
namespace {

using namespace testing_util;

class ModelBattle : public ModelBattleFixture {
protected:
    ModelBattle() { calendar = &fixed; }

    void StartOn(const TestStage& s, int keys, const std::string& slide) {
        WriteData(0, 1, 0, "1", slide);
        WriteModels(keys);
        WriteStages({s});
        EnterBattle(s.name);
        ASSERT_GE(StepUntil(kBattleFreeCursor, 4000), 0);
        // Sturdy creatures that a second hit would not beat either.
        for (CharaMap* units : {&D().stage.PlayerUnits, &D().stage.EnemyUnits}) {
            for (auto& [name, unit] : *units) {
                unit.SetMaxHP(5000);
                unit.SetHP(5000);
            }
        }
    }
    std::int32_t OneRoll(const CharaValues& attacker, const CharaValues& target,
                         const std::string& command, std::int32_t bonus) {
        GameRandom random(&fixed);
        return RollDamage(random, attacker, target, command, bonus);
    }
    // Wolf (A) on (0, 0) attacks (0, 1) with its first command; the number
    // of logic steps the attack step took.
    int WolfAttacks() {
        AimFirstCommand({0, 0}, {0, 1});
        queue.Push(InputEvent::Key(kKeyDecide, true));
        Step();
        EXPECT_EQ(Code(), 750);
        queue.Push(InputEvent::Key(kKeyDecide, false));
        int steps = 0;
        while (Code() == 750 && steps < 5000) {
            Step();
            ++steps;
        }
        return steps;
    }
    static TestStage OneEnemyInFront() {
        TestStage s;
        s.enemies = {"名前 野良Ａ タイプ ＱＬ－２Ｅ 合成回数 0 レベル 1 アングル down 位置 a"};
        s.markers = {"......", "......", "......", "......", "a.....", "A....."};
        return s;
    }
    FixedCalendar fixed{1700000000};
};

TEST_F(ModelBattle, AnAttackWaitsForItsAnimationsAndHitsOnce) {
    // Forty keys an animation, panels that arrive at once: the attack step
    // lasts as long as the animations it waits for.
    constexpr int kKeys = 40;
    StartOn(OneEnemyInFront(), kKeys, "1000");
    const CharaValues wolf = Player("ウルフ1");
    const CharaValues before = Enemy("野良Ａ");
    const int steps = WolfAttacks();
    EXPECT_GT(steps, kKeys);
    ASSERT_GE(StepUntil(kBattleFreeCursor, 4000), 0);
    const std::int32_t damage = OneRoll(wolf, before, D().command, D().bonus.Sum());
    ASSERT_GT(damage, 0);
    EXPECT_EQ(Enemy("野良Ａ").HP(), before.HP() - damage);
}

TEST_F(ModelBattle, ShortAnimationsUnderASlowSlideStillHitOnce) {
    StartOn(OneEnemyInFront(), 2, "0.02");
    const CharaValues wolf = Player("ウルフ1");
    const CharaValues before = Enemy("野良Ａ");
    WolfAttacks();
    ASSERT_GE(StepUntil(kBattleFreeCursor, 4000), 0);
    const std::int32_t damage = OneRoll(wolf, before, D().command, D().bonus.Sum());
    ASSERT_GT(damage, 0);
    ASSERT_LT(damage * 2, before.HP());
    EXPECT_EQ(Enemy("野良Ａ").HP(), before.HP() - damage);
}

TEST_F(ModelBattle, TheEnemyTurnMovesAndAttacksEnemyAfterEnemy) {
    TestStage s;
    s.enemies = {"名前 野良Ａ タイプ ＱＬ－１Ｅ 合成回数 0 レベル 1 アングル down 位置 a",
                 "名前 野良Ｂ タイプ ＱＬ－１Ｅ 合成回数 0 レベル 1 アングル down 位置 b"};
    s.markers = {"......", "a..b..", "......", "......", "......", "ABC..."};
    StartOn(s, 3, "1");
    std::map<std::string, CharaValues> before;
    for (auto& [name, unit] : D().stage.EnemyUnits) {
        before.emplace(name, unit);
    }
    std::map<std::string, CharaValues> players;
    for (auto& [name, unit] : D().stage.PlayerUnits) {
        players.emplace(name, unit);
    }
    Tap(kKeyCancel);
    Tap(kKeyDecide); // "ターン終了"
    // Who acts, what it attacks, with what, from where.
    struct Action {
        std::string enemy, target, command;
        Cell from;
        std::int32_t bonus;
    };
    std::vector<Action> actions;
    for (int i = 0; i < 20000 && Code() != kBattleFreeCursor; ++i) {
        const CharaValues* acting = Code() == 6400 ? D().enemyTurn->Acting() : nullptr;
        if (acting != nullptr &&
            (actions.empty() || actions.back().enemy != Cp932ToUtf8(acting->Name()))) {
            actions.push_back({Cp932ToUtf8(acting->Name()), Cp932ToUtf8(D().target->Name()),
                               Cp932ToUtf8(D().command), CellOf(*acting), D().bonus.Sum()});
        }
        Step();
    }
    ASSERT_EQ(Code(), kBattleFreeCursor);
    // Ａ acts first (name order) and can reach nobody where it stands: the
    // only cell next to a target it can walk to is in front of ウルフ1, the
    // highest-level unit, which it hits with its strongest affordable
    // command. Ｂ, the only other enemy, follows; the cells next to ウルフ1
    // are taken, so it walks beside ライノ1 and gains the side bonus.
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].enemy, "野良Ａ");
    EXPECT_EQ(actions[0].target, "ウルフ1");
    EXPECT_EQ(actions[0].command, "ブレード");
    EXPECT_EQ(actions[0].from, (Cell{0, 1}));
    EXPECT_EQ(actions[0].bonus, 0);
    EXPECT_EQ(actions[1].enemy, "野良Ｂ");
    EXPECT_EQ(actions[1].target, "ライノ1");
    EXPECT_EQ(actions[1].command, "ブレード");
    EXPECT_EQ(actions[1].from, (Cell{3, 0}));
    EXPECT_EQ(actions[1].bonus, 4);
    EXPECT_EQ(CellOf(Enemy("野良Ａ")), (Cell{0, 1}));
    EXPECT_EQ(CellOf(Enemy("野良Ｂ")), (Cell{3, 0}));
    const std::string blade = Utf8ToCp932("ブレード");
    EXPECT_EQ(Player("ウルフ1").HP(), 5000 - OneRoll(before.at(Utf8ToCp932("野良Ａ")),
                                                     players.at(Utf8ToCp932("ウルフ1")), blade, 0));
    EXPECT_EQ(Player("ライノ1").HP(), 5000 - OneRoll(before.at(Utf8ToCp932("野良Ｂ")),
                                                     players.at(Utf8ToCp932("ライノ1")), blade, 4));
    EXPECT_EQ(Player("ホーネット1").HP(), 5000);
    EXPECT_LT(Player("ウルフ1").HP(), 5000);
    EXPECT_LT(Player("ライノ1").HP(), 5000);
}

} // namespace
} // namespace quolis
