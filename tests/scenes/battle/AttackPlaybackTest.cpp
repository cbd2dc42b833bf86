// One attack deals its damage once: the player's and the enemy's, with a
// presentation or without one, however long the panels take to slide in.
#include "BattleFixture.h"
#include "battle/Attack.h"

namespace quolis {
namespace {

using namespace testing_util;

class AttackPlayback : public BattleFixture {
protected:
    AttackPlayback() { calendar = &fixed; }

    // A slide step this small keeps the banner moving long after any attack
    // presentation has ended.
    void StartOn(const TestStage& s) {
        WriteData(0, 1, 0, "1", "0.02");
        WriteStages({s});
        EnterBattle(s.name);
        ASSERT_GE(StepUntil(kBattleFreeCursor), 0);
        // Sturdy enemies that a second hit would not beat either.
        for (auto& [name, enemy] : D().stage.EnemyUnits) {
            enemy.SetMaxHP(5000);
            enemy.SetHP(5000);
        }
    }
    using BattleFixture::Enemy;
    CharaValues& Enemy() { return D().stage.EnemyUnits.begin()->second; }
    // The one roll of the attack just played, from the values both sides had
    // before it and the bonus it was shown with.
    std::int32_t OneRoll(const CharaValues& attacker, const CharaValues& target) {
        GameRandom random(&fixed);
        return RollDamage(random, attacker, target, D().command, D().bonus.Sum());
    }
    // Wolf (A) on (0, 0) attacks what stands on (0, 1) with its first command.
    void WolfAttacks() {
        AimFirstCommand({0, 0}, {0, 1});
        Tap(kKeyDecide);
        ASSERT_GE(Code(), 750);
    }
    static TestStage OneEnemyInFront() {
        TestStage s;
        s.enemies = {"名前 野良Ａ タイプ ＱＬ－２Ｅ 合成回数 0 レベル 1 アングル down 位置 a"};
        s.markers = {"......", "......", "......", "......", "a.....", "A....."};
        return s;
    }
    FixedCalendar fixed{1700000000};
};

TEST_F(AttackPlayback, APlayerAttackWithAPresentationHitsOnce) {
    StartOn(OneEnemyInFront());
    const CharaValues wolf = Player("ウルフ1");
    const CharaValues before = Enemy();
    WolfAttacks();
    ASSERT_GE(StepUntil(kBattleFreeCursor, 4000), 0);
    ASSERT_EQ(D().stage.EnemyUnits.size(), 1u);
    const std::int32_t damage = OneRoll(wolf, before);
    ASSERT_GT(damage, 0);
    ASSERT_LT(damage * 2, before.HP()) << "the enemy must survive a second hit";
    EXPECT_EQ(Enemy().HP(), before.HP() - damage);
    const MARecord* arm = wolf.FindArm(D().command);
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(Player("ウルフ1").MP(), wolf.MP() - arm->mpCost);
}

TEST_F(AttackPlayback, ACommandWithoutPresentationHitsOnce) {
    StartOn(OneEnemyInFront());
    // A command the attack table does not know: nothing is shown, the
    // damage still lands.
    MARecord bare{Utf8ToCp932("試作射撃"), 1, 40, 3};
    Player("ウルフ1").ClearArms();
    ASSERT_TRUE(Player("ウルフ1").LearnArm(bare));
    const CharaValues wolf = Player("ウルフ1");
    const CharaValues before = Enemy();
    WolfAttacks();
    ASSERT_GE(StepUntil(kBattleFreeCursor, 4000), 0);
    ASSERT_EQ(D().command, bare.name);
    const std::int32_t damage = OneRoll(wolf, before);
    ASSERT_GT(damage, 0);
    ASSERT_LT(damage * 2, before.HP());
    EXPECT_EQ(Enemy().HP(), before.HP() - damage);
    EXPECT_EQ(Player("ウルフ1").MP(), wolf.MP() - 3);
}

TEST_F(AttackPlayback, AnEnemyAttackHitsOnce) {
    TestStage s;
    s.enemies = {"名前 野良Ａ タイプ ＱＬ－２Ｅ 合成回数 0 レベル 5 アングル down 位置 a"};
    s.markers = {"......", "......", "......", "......", "a.....", "A....."};
    StartOn(s);
    // A sturdy wolf that two hits would not beat either.
    Player("ウルフ1").SetMaxHP(5000);
    Player("ウルフ1").SetHP(5000);
    const CharaValues wolf = Player("ウルフ1");
    const CharaValues enemy = Enemy();
    Tap(kKeyCancel);
    ASSERT_EQ(Code(), 220);
    Tap(kKeyDecide); // "ターン終了"
    ASSERT_GE(StepUntil(6500, 4000), 0);
    ASSERT_FALSE(D().command.empty());
    ASSERT_GE(StepUntil(kBattleFreeCursor, 4000), 0);
    const std::int32_t damage = OneRoll(enemy, wolf);
    ASSERT_GT(damage, 0);
    EXPECT_EQ(Player("ウルフ1").HP(), 5000 - damage);
}

} // namespace
} // namespace quolis
