// What the battle shows and how the view keys work: camera presets and
// distance levels, cursor keys relative to the preset, the bonus labels, the
// details window's columns and the areas.
#include "BattleFixture.h"

namespace quolis {
namespace {

using namespace testing_util;

// Rotation moves in 45-degree steps and wraps: from 0, RotateRight gives 315 and two RotateLeft
// give 45. The distance level cycles 0, 2, 4, 6 and back to 0.
TEST(BattleCamera, RotationAndDistanceCycleThroughTheTables) {
    BattleCameraSetting v;
    v.Start(0);
    v.RotateRight();
    EXPECT_EQ(v.Angle(), 315);
    v.RotateLeft();
    v.RotateLeft();
    EXPECT_EQ(v.Angle(), 45);
    for (int expected : {2, 4, 6, 0}) {
        v.NextDistance();
        EXPECT_EQ(v.Level(), expected);
    }
    // base + level x step: preset 90 at level 4.
    v.Start(90);
    // Two NextDistance calls from level 0 reach level 4, so the eye is base (-15, 11, 0) plus 4
    // times step (-2, 2, 0), which is (-23, 19, 0).
    v.NextDistance();
    v.NextDistance();
    const Vec3 eye = v.EyeOffset();
    EXPECT_FLOAT_EQ(eye.x, -15 - 4 * 2);
    EXPECT_FLOAT_EQ(eye.y, 11 + 4 * 2);
    EXPECT_FLOAT_EQ(eye.z, 0);
    // An angle the table does not know starts at the first preset.
    v.Start(30);
    EXPECT_EQ(v.Angle(), 0);
}

// For each preset, levels 0, 2, 4, 6 are reached in order by NextDistance from a fresh Start, and
// the eye is base + level x step. For example, 225 at level 6 gives (12 + 12, 12 + 12, 12 + 12) =
// (24, 24, 24).
TEST(BattleCamera, EveryPresetHasItsBaseAndStep) {
    struct Row {
        int angle;
        Vec3 base, step;
    };
    // The base height is 11 on the axis presets and 12 on the diagonals. The horizontal offset is
    // 15 along the axis, or 12 on each diagonal axis, pointing away from the view direction.
    const Row rows[] = {
        {0, {0, 11, -15}, {0, 2, -2}},  {45, {-12, 12, -12}, {-2, 2, -2}},
        {90, {-15, 11, 0}, {-2, 2, 0}}, {135, {-12, 12, 12}, {-2, 2, 2}},
        {180, {0, 11, 15}, {0, 2, 2}},  {225, {12, 12, 12}, {2, 2, 2}},
        {270, {15, 11, 0}, {2, 2, 0}},  {315, {12, 12, -12}, {2, 2, -2}},
    };
    for (const Row& r : rows) {
        BattleCameraSetting v;
        v.Start(r.angle);
        ASSERT_EQ(v.Angle(), r.angle);
        for (int level : {0, 2, 4, 6}) {
            // Each object is fresh, so the first pass checks that Start begins at level 0.
            ASSERT_EQ(v.Level(), level);
            const Vec3 eye = v.EyeOffset();
            EXPECT_FLOAT_EQ(eye.x, r.base.x + level * r.step.x) << r.angle << " " << level;
            EXPECT_FLOAT_EQ(eye.y, r.base.y + level * r.step.y) << r.angle << " " << level;
            EXPECT_FLOAT_EQ(eye.z, r.base.z + level * r.step.z) << r.angle << " " << level;
            v.NextDistance();
        }
    }
}

TEST(BattleCamera, CursorKeysFollowThePresetQuarter) {
    // The key-to-cell mapping turns with the preset: Up is +y at 0, +x at 90 and -y at 180. The
    // diagonal cases pin which neighbouring axis each key takes.
    EXPECT_EQ(CursorStep(90, CursorKey::Up), (Cell{1, 0}));
    EXPECT_EQ(CursorStep(0, CursorKey::Up), (Cell{0, 1}));
    EXPECT_EQ(CursorStep(45, CursorKey::Right), (Cell{1, 0}));
    EXPECT_EQ(CursorStep(135, CursorKey::Left), (Cell{0, 1}));
    EXPECT_EQ(CursorStep(135, CursorKey::Right), (Cell{0, -1}));
    EXPECT_EQ(CursorStep(180, CursorKey::Up), (Cell{0, -1}));
    EXPECT_EQ(CursorStep(225, CursorKey::Left), (Cell{1, 0}));
    EXPECT_EQ(CursorStep(270, CursorKey::Down), (Cell{1, 0}));
    EXPECT_EQ(CursorStep(315, CursorKey::Right), (Cell{0, 1}));
}

TEST(BattlePanelsText, BonusLabelsCarryTheirSign) {
    const std::string side = Utf8ToCp932("側方攻撃");
    // The sign is always written, with + for zero. An empty label gives empty text whatever the
    // value.
    EXPECT_EQ(BonusLabelText(side, -3), side + " -3");
    EXPECT_EQ(BonusLabelText(side, 10), side + " +10");
    EXPECT_EQ(BonusLabelText(side, 0), side + " +0");
    EXPECT_EQ(BonusLabelText("", 5), "");
}

TEST(BattlePanelsText, UnknownCommandsAreMaskedInTheDetailsWindow) {
    MAMaster arms;
    // Four fields per record. Sorting by the fourth, mpCost, gives a, b, c, d, e, and the range
    // column then reads 1 ? 3 ? 4, so the second field is what the range column shows.
    arms.Parse({"a",  "1", "10", "0", "b", "2",  "20", "5", "c",  "3",
                "30", "9", "d",  "1", "5", "12", "e",  "4", "40", "20"});
    // Keyed by MP cost, this multimap sets the row order; equal costs would both be kept.
    std::multimap<std::int32_t, std::string> typeList;
    for (const auto& [name, r] : arms.Records()) {
        typeList.emplace(r.mpCost, name);
    }
    CharaValues enemy;
    // The enemy knows a, c and e; the unknown b and d are the ones to be masked.
    for (const char* known : {"a", "c", "e"}) {
        enemy.LearnArm(*arms.Find(known));
    }
    const DetailColumns c = BuildDetailColumns(enemy, typeList, arms);
    // One row for each of the five arms, known or not.
    EXPECT_EQ(c.rows, 5);
    const std::string mask = Utf8ToCp932("＊＊＊＊＊＊");
    auto count = [](const std::string& s, const std::string& part) {
        int n = 0;
        for (std::size_t p = s.find(part); p != std::string::npos; p = s.find(part, p + 1)) {
            ++n;
        }
        return n;
    };
    // The two unknown arms get the mask in the name column and "?" in columns 1 and 3.
    EXPECT_EQ(count(c.text[0], mask), 2);
    EXPECT_EQ(count(c.text[1], "?"), 2);
    EXPECT_EQ(count(c.text[3], "?"), 2);
    // Header padded to its width, then rows in MP cost order.
    EXPECT_EQ(c.text[0].substr(0, 21), Utf8ToCp932("コマンド名") + std::string(10, ' ') + "\n");
    // The range column is a header and then one line per row, in the order a, b, c, d, e.
    EXPECT_EQ(c.text[1], Utf8ToCp932("射程") + "\n1\n?\n3\n?\n4\n");
}

class BattleView : public BattleFixture {
protected:
    // A is at (0, 5), the enemy at (5, 5), and B and C at (0, 0) and (1, 0). The run waits until
    // the free cursor is reached.
    void Start(int cameraAngle) {
        TestStage s;
        s.cameraAngle = cameraAngle;
        s.enemies = {"名前 野良Ａ タイプ ＱＬ－２Ｅ 合成回数 0 レベル 1 アングル down 位置 a"};
        s.markers = {"A....a", "......", "......", "......", "......", "BC...."};
        WriteData(0, 1);
        WriteStages({s});
        EnterBattle(s.name);
        ASSERT_GE(StepUntil(kBattleFreeCursor), 0);
    }
};

TEST_F(BattleView, AtTheStartTheLightPointsFromTheEyeToTheCentreCell) {
    TestStage s;
    s.enemies = {"名前 野良Ａ タイプ ＱＬ－２Ｅ 合成回数 0 レベル 1 アングル down 位置 a"};
    s.markers = {"A....a", "......", "......", "......", "......", "BC...."};
    WriteData(0, 1);
    WriteStages({s});
    EnterBattle(s.name);
    const Light* light = nullptr;
    // The loop keeps the last SetLight call for light 0, so the direction checked is the final one
    // set while entering.
    for (const DeviceCall& call : device.Calls()) {
        if (call.op == DeviceOp::SetLight && call.index == 0) {
            light = &call.light;
        }
    }
    ASSERT_NE(light, nullptr);
    Vec3 centre;
    // FindQuad returns 1 when cell (3, 3) exists on the floor and writes its centre.
    ASSERT_EQ(D().floor.Floor().FindQuad(3, 3, "", &centre), 1);
    const Vec3 expected = Normalize(centre - app.Camera().Eye());
    EXPECT_NEAR(light->direction.x, expected.x, 1e-5f);
    EXPECT_NEAR(light->direction.y, expected.y, 1e-5f);
    EXPECT_NEAR(light->direction.z, expected.z, 1e-5f);
}

TEST_F(BattleView, TheSceneryStandsAtHeightOnePointSixTurnedAnEighth) {
    TestStage s;
    s.enemies = {"名前 野良Ａ タイプ ＱＬ－２Ｅ 合成回数 0 レベル 1 アングル down 位置 a"};
    s.markers = {"A....a", "......", "......", "......", "......", "BC...."};
    // The file's height and angles are not used.
    s.sceneryPosition = "4 -0.5 -2";
    s.sceneryAngle = "10 20 30";
    WriteData(0, 1);
    WriteStages({s});
    EnterBattle(s.name);
    const CMesh* scenery = Units().Scenery();
    ASSERT_NE(scenery, nullptr);
    const Mat4& m = scenery->Placement();
    // x and z come from the file's position; y is 1.6, not the file's -0.5.
    EXPECT_FLOAT_EQ(m.m[3][0], 4);
    EXPECT_FLOAT_EQ(m.m[3][1], 1.6f);
    EXPECT_FLOAT_EQ(m.m[3][2], -2);
    // A yaw of 45 degrees alone: x turns toward -z, y stays upright.
    EXPECT_NEAR(m.m[0][0], 0.70710678f, 1e-5f);
    EXPECT_NEAR(m.m[0][2], -0.70710678f, 1e-5f);
    EXPECT_NEAR(m.m[1][1], 1, 1e-6f);
    EXPECT_NEAR(m.m[2][0], 0.70710678f, 1e-5f);
    EXPECT_NEAR(m.m[2][2], 0.70710678f, 1e-5f);
}

TEST_F(BattleView, UpOnTheTopRowDoesNothing) {
    Start(0);
    // The first unit stands on the top row (y = 5).
    ASSERT_EQ(D().cursor.CellY(), 5);
    // The camera row is recorded so the blocked Up can be shown to move neither the cursor nor the
    // camera.
    const int cameraRow = app.Camera().CellRow();
    Tap(kKeyUp);
    EXPECT_EQ(D().cursor.CellY(), 5);
    EXPECT_EQ(app.Camera().CellRow(), cameraRow);
    Tap(kKeyDown);
    EXPECT_EQ(D().cursor.CellY(), 4);
    // Down moves the cursor to row 4, and the camera row follows to the same row.
    EXPECT_EQ(app.Camera().CellRow(), 4);
}

TEST_F(BattleView, AtPreset90UpMovesAlongX) {
    Start(90);
    const int x = D().cursor.CellX();
    Tap(kKeyUp);
    // At preset 90, Up steps +x, as CursorStep(90, Up) gives {1, 0}.
    EXPECT_EQ(D().cursor.CellX(), x + 1);
    // Rotating right twice: 90 → 45 → 0, where up is +y again.
    Tap(kKeyRotateRight);
    Tap(kKeyRotateRight);
    EXPECT_EQ(D().view.Angle(), 0);
    Tap(kKeyDown);
    // At 0, Down is -y, so the cursor goes from row 5 to row 4.
    EXPECT_EQ(D().cursor.CellY(), 4);
}

TEST_F(BattleView, PanelsFollowTheCursorAndTheBonusLabelsColourTheHeight) {
    Start(0);
    EXPECT_EQ(D().panels.LeftPanel().IsEnabled(), 1);
    // On A's cell only the left panel is on, naming ウルフ1. On the enemy's cell (5, 5) only the
    // right panel is on.
    EXPECT_NE(D().panels.LeftText().GetText().find(Utf8ToCp932("ウルフ1")), std::string::npos);
    EXPECT_EQ(D().panels.RightPanel().IsEnabled(), 0);
    CursorTo(5, 5);
    EXPECT_EQ(D().panels.LeftPanel().IsEnabled(), 0);
    EXPECT_EQ(D().panels.RightPanel().IsEnabled(), 1);
    EXPECT_NE(D().panels.RightText().GetText().find(Utf8ToCp932("野良Ａ")), std::string::npos);

    AttackBonusResult bonus;
    bonus.directionLabel = Utf8ToCp932("側方攻撃");
    bonus.direction = -3;
    bonus.heightLabel = Utf8ToCp932("下方攻撃");
    bonus.height = -3;
    D().panels.ShowBonus(bonus, Utf8ToCp932("体当たり"));
    EXPECT_EQ(D().panels.DirectionLabel().GetText(), Utf8ToCp932("側方攻撃") + " -3");
    // A negative height bonus colours the height label red 200, blue 0; a positive one turns it to
    // red 0, blue 200.
    EXPECT_EQ(D().panels.HeightLabel().GetRed(), 200);
    EXPECT_EQ(D().panels.HeightLabel().GetBlue(), 0);
    bonus.height = 4;
    D().panels.ShowBonus(bonus, Utf8ToCp932("体当たり"));
    EXPECT_EQ(D().panels.HeightLabel().GetRed(), 0);
    EXPECT_EQ(D().panels.HeightLabel().GetBlue(), 200);
}

TEST_F(BattleView, TheMoveAreaIsBlueAndCoversTheReachableCells) {
    Start(0);
    Tap(kKeyDecide);
    // 300 and 1000 are the cycle codes these two decides are expected to reach.
    ASSERT_EQ(Code(), 300);
    Tap(kKeyDecide);
    ASSERT_EQ(Code(), 1000);
    // ウルフ1 (MblP 4) on the corner (0, 5) of the flat 6 x 6 floor: the
    // 2 + 3 + 4 + 5 cells one to four steps away, none of them taken.
    EXPECT_EQ(D().area.QuadCount(), 14u);
    // The unit's own cell is not part of it.
    Vec3 p;
    EXPECT_EQ(D().area.FindQuad(0, 5, "", &p), 0);
    EXPECT_EQ(D().area.FindQuad(0, 4, "", &p), 1);
    EXPECT_EQ(D().area.GetBlue(), 200);
    EXPECT_EQ(D().area.GetRed(), 0);
    Tap(kKeyCancel);
    // Cancel removes every quad of the area.
    EXPECT_EQ(D().area.QuadCount(), 0u);
}

} // namespace
} // namespace quolis
