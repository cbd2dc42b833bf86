/*
 * Exercises the creature class CChara on the stage that CreatureTest builds: cue registration,
 * creating and releasing its attachments, clamped values, animation loading and looping, facing,
 * standing on floor quads, the cell-to-cell glide, alpha, the floating number and the battle rules
 * it forwards. Each test makes its own creatures and reads their state back, using the fixture's
 * sound, mixer, device, camera and calendar recorders to observe side effects. Order matters in
 * several tests: Update moves animation keys one step per call, and a glide changes the cell only
 * on the call that finds it arrived.
 */
#include "CreatureTestUtil.h"

using namespace quolis;
using namespace quolis::creaturetest;

namespace {

using CharaTest = CreatureTest;

TEST_F(CharaTest, InitRegistersTheNineteenCuesInOrder) {
    // Registration order decides the mixer's sound numbers 1..19.
    EXPECT_EQ(sound_.CueCount(), 19u);
    // One live mixer sound per registered cue.
    EXPECT_EQ(mixer_.LiveSoundCount(), 19u);
    ASSERT_EQ(sound_.Play(SJ("メカ１")), S_OK);
    ASSERT_EQ(sound_.Play(SJ("キャノン発射")), S_OK);
    // キャノン発射 maps to sound 1 and メカ１ to 19, so the log order shows that mixer numbers follow
    // registration and not play order.
    EXPECT_EQ(mixer_.Log(), (std::vector<std::string>{"PlaySound 19", "PlaySound 1"}));
}

TEST_F(CharaTest, ConstructionAndCreation) {
    CChara c;
    EXPECT_EQ(c.GetAnimation(), "wait");
    EXPECT_EQ(c.HP(), 0);
    EXPECT_TRUE(c.Name().empty());
    // Construction alone builds no attachments; Create does.
    EXPECT_FALSE(c.Created());
    c.Create();
    ASSERT_TRUE(c.Created());
    // The number sprite and nine effects, all idle and hidden.
    EXPECT_EQ(c.Attachments().size(), 10u);
    // Create puts the number sprite first, ahead of the nine effects.
    EXPECT_EQ(c.Attachments()[0], c.NumberSprite());
    EXPECT_EQ(c.NumberSprite()->IsShown(), 0);
    // The number starts red: red 255, green 0.
    EXPECT_EQ(c.NumberSprite()->GetRed(), 255);
    EXPECT_EQ(c.NumberSprite()->GetGreen(), 0);
    EXPECT_EQ(c.AnyEffectActive(), 0);
    c.Release();
    EXPECT_TRUE(c.Attachments().empty());
    EXPECT_FALSE(c.Created());
}

TEST_F(CharaTest, ValuesOfALoadedCreatureAreCarriedAndClamped) {
    CharaValues v;
    v.SetName("a");
    v.SetLevel(12);
    CChara c(v);
    EXPECT_EQ(c.Name(), "a");
    EXPECT_EQ(c.Level(), 12);
    // HP is kept within 0..99999 and level at most 99; AddHP clamps the sum the same way, so
    // -200000 ends at 0, not below.
    c.SetHP(-5);
    EXPECT_EQ(c.HP(), 0);
    c.SetHP(100000);
    EXPECT_EQ(c.HP(), 99999);
    c.SetLevel(100);
    EXPECT_EQ(c.Level(), 99);
    c.AddHP(-200000);
    EXPECT_EQ(c.HP(), 0);
}

TEST_F(CharaTest, CoreFlagTakesTheAnimationFromTheCoreFolder) {
    CChara c;
    c.SetModelFolder("T");
    // The member is the model folder, a backslash, the animation name and ".mdl"; the core flag
    // swaps the folder for Core.
    EXPECT_EQ(c.AnimationMember("Dead1"), "T\\Dead1.mdl");
    c.SetCoreFlag(1);
    EXPECT_EQ(c.AnimationMember("Dead1"), "Core\\Dead1.mdl");
    // Core\Dead1 has three keys, T\Dead1 two: the loaded model tells them apart.
    ASSERT_EQ(c.SetAnimation("Dead1"), S_OK);
    EXPECT_EQ(c.Model()->keyCount, 3);
    EXPECT_EQ(c.GetAnimation(), "Dead1");
    EXPECT_EQ(c.IsPlaying(), 1);
}

TEST_F(CharaTest, OnlyWaitLoopsOtherAnimationsHoldTheirLastPose) {
    CChara c;
    Place(c, 1, 1, "up");
    // Damage1 reaches its last key (position 1.0) after two updates and stops there; later updates
    // keep that pose.
    c.SetAnimation("Damage1");
    c.Update();
    c.Update();
    EXPECT_EQ(c.IsPlaying(), 0);
    c.Update();
    EXPECT_EQ(c.IsPlaying(), 0);
    EXPECT_FLOAT_EQ(c.KeyPosition(), 1.0f);

    c.SetAnimation("wait");
    c.Update();
    // Wait advances half a key per update, so 0.0, 0.5, then back to 0.0 instead of stopping.
    EXPECT_FLOAT_EQ(c.KeyPosition(), 0.5f);
    c.Update(); // reaches the last key and starts again at once
    EXPECT_EQ(c.IsPlaying(), 1);
    EXPECT_FLOAT_EQ(c.KeyPosition(), 0.0f);
    c.Update();
    EXPECT_FLOAT_EQ(c.KeyPosition(), 0.5f);
}

TEST_F(CharaTest, MissingAnimationLeavesAnEmptyModel) {
    CChara c;
    Place(c, 1, 1, "up");
    // The load fails, yet the name is stored and the model left empty, so the creature neither
    // plays nor draws anything.
    EXPECT_EQ(c.SetAnimation("NoSuchAnim"), E_FAIL);
    EXPECT_EQ(c.GetAnimation(), "NoSuchAnim");
    EXPECT_TRUE(c.Model()->Empty());
    c.Update();
    EXPECT_EQ(c.IsPlaying(), 0);
    // Clearing first means only this Draw's calls are counted.
    dev_.ClearRecord();
    c.Draw();
    EXPECT_TRUE(dev_.Draws().empty());
}

TEST_F(CharaTest, DirectionsTurnTheModelAndOtherNamesKeepTheRotation) {
    CChara c;
    const std::pair<const char*, float> turns[] = {
        {"up", -135}, {"down", 45}, {"left", 135}, {"right", -45}};
    for (const auto& [name, yaw] : turns) {
        c.SetDirection(name);
        EXPECT_EQ(c.GetDirection(), name);
        EXPECT_FLOAT_EQ(c.GetRotation().y, yaw) << name;
    }
    // An unknown name is stored as is, and the yaw stays at -45, left over from "right".
    c.SetDirection("north");
    EXPECT_EQ(c.GetDirection(), "north");
    EXPECT_FLOAT_EQ(c.GetRotation().y, -45);
}

TEST_F(CharaTest, FaceCellTestsRowsFirstAndFaceBackTakesTheOpposite) {
    CChara a, b;
    a.SetCellValue(3, 3);
    a.SetDirection("left");
    b.SetCellValue(2, 4); // one row up, one column left
    // Both coordinates differ here; getting "up" rather than "left" shows the row test decides
    // first.
    a.FaceCell(b);
    EXPECT_EQ(a.GetDirection(), "up");
    b.SetCellValue(4, 2);
    a.FaceCell(b);
    EXPECT_EQ(a.GetDirection(), "down");
    b.SetCellValue(1, 3);
    a.FaceCell(b);
    EXPECT_EQ(a.GetDirection(), "left");
    b.SetCellValue(5, 3);
    a.FaceCell(b);
    EXPECT_EQ(a.GetDirection(), "right");
    b.SetCellValue(3, 3);
    a.FaceCell(b);
    EXPECT_EQ(a.GetDirection(), "right"); // same cell: unchanged

    const std::pair<const char*, const char*> back[] = {
        {"up", "down"}, {"down", "up"}, {"left", "right"}, {"right", "left"}};
    for (const auto& [theirs, mine] : back) {
        b.SetDirection(theirs);
        a.FaceBack(b);
        EXPECT_EQ(a.GetDirection(), mine);
    }
    // An unknown direction on b has no opposite, so a keeps "left" from the last pair.
    b.SetDirection("north");
    a.FaceBack(b);
    EXPECT_EQ(a.GetDirection(), "left"); // unchanged
}

TEST_F(CharaTest, SetCellStandsOnTheFloorQuadShifted) {
    CChara c;
    c.SetCell(2, 3);
    int x = 0, y = 0;
    c.GetCell(&x, &y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 3);
    // Reference corner (10, 0, 2) + (0.5 - 0.03, 0, 0.01).
    test3d::ExpectNear(c.GetPosition(), {10.47f, 0, 2.01f});
    // No quad there: the cell is stored, the creature stays.
    c.SetCell(40, 40);
    EXPECT_EQ(c.CellX(), 40);
    test3d::ExpectNear(c.GetPosition(), {10.47f, 0, 2.01f});
}

TEST_F(CharaTest, GlideWithStepOneEndsOnTheThirdCall) {
    CChara c;
    c.SetCell(0, 0);
    EXPECT_EQ(c.MoveToCell(1, 0, 1.0f), 1); // start
    // Step 1.0 covers the whole way from cell (0, 0) at (0.47, 0, 0.01) to cell (1, 0) at (2.47,
    // 0, -1.99).
    EXPECT_EQ(c.MoveToCell(1, 0, 1.0f), 1); // moves all the way
    test3d::ExpectNear(c.GetPosition(), {2.47f, 0, -1.99f});
    EXPECT_EQ(c.CellX(), 0); // the cell changes on arrival
    // Only the call that finds the creature already at the goal sets the cell and returns 0, so
    // callers loop until 0.
    EXPECT_EQ(c.MoveToCell(1, 0, 1.0f), 0);
    EXPECT_EQ(c.CellX(), 1);
    EXPECT_EQ(c.MoveToCell(1, 0, 1.0f), 0); // standing there
}

TEST_F(CharaTest, GlideIsExponentialAndRestartsForAnotherCell) {
    CChara c;
    c.SetCell(0, 0);
    // With step 0.5 each call covers half of what remains, so the glide approaches the goal rather
    // than reaching it in fixed steps.
    c.MoveToCell(0, 2, 0.5f);
    c.MoveToCell(0, 2, 0.5f);
    // Half of the way from (0.47, 0, 0.01) to (4.47, 0, 4.01).
    test3d::ExpectNear(c.GetPosition(), {2.47f, 0, 2.01f});
    EXPECT_EQ(c.MoveToCell(3, 0, 0.5f), 1); // another cell: back to the start
    EXPECT_EQ(c.MoveToCell(3, 0, 0.5f), 1); // the new start
    test3d::ExpectNear(c.GetPosition(), {2.47f, 0, 2.01f});
    // The cell is still (0, 0) because the first glide never arrived; halfway from (0.47, 0, 0.01)
    // to cell (3, 0) at (6.47, 0, -5.99) gives (3.47, 0, -2.99).
    EXPECT_EQ(c.MoveToCell(3, 0, 0.5f), 1);
    // The new glide starts from the creature's cell, not from where it was.
    test3d::ExpectNear(c.GetPosition(), {0.47f + 3.0f, 0, 0.01f - 3.0f});
    // The cap of 100 keeps a glide that never returns 0 from hanging the test.
    int calls = 0;
    while (c.MoveToCell(3, 0, 0.5f) != 0 && calls < 100)
        ++calls;
    EXPECT_LT(calls, 100);
    EXPECT_EQ(c.CellX(), 3);
}

TEST_F(CharaTest, GlideToACellWithoutFloorEndsAtOnce) {
    CChara c;
    c.SetCell(0, 0);
    // With no quad at the goal there is nowhere to glide, so the first call returns 0 and stores
    // the cell.
    EXPECT_EQ(c.MoveToCell(50, 50, 0.5f), 0);
    EXPECT_EQ(c.CellX(), 50);
}

TEST_F(CharaTest, AlphaReachesEveryAttachment) {
    CChara c;
    c.Create();
    c.SetAlpha(80);
    EXPECT_EQ(c.GetAlpha(), 80);
    // SetAlpha passes the value to the number sprite and all effects alike.
    for (CSceneObject* a : c.Attachments())
        EXPECT_EQ(a->GetAlpha(), 80);
}

TEST_F(CharaTest, NumberFloatsOverTheCreature) {
    CChara c;
    Place(c, 2, 2, "up");
    camera_.SetLookAt(8, 0, 0);
    camera_.SetEye(-2, 12, 10);
    c.NumberSprite()->SetNumber(25);
    c.NumberSprite()->Show(1);
    // The digits take their screen place only when Update runs after Show.
    c.Update();
    const Vec3 top =
        Project({0, 1, 0}, Viewport{}, camera_.Projection(), camera_.View(), c.Placement());
    const auto& d = c.NumberSprite()->Digits();
    ASSERT_EQ(d.VisibleCount(), 2);
    // Two digits of 35 x 35 side by side, centred on the point one unit above
    // the creature's centre: the first starts 35 px left of it.
    EXPECT_NEAR(d.At(0).size.x, 35, 1e-3);
    EXPECT_FLOAT_EQ(d.At(0).pos.y, top.y);
    EXPECT_FLOAT_EQ(d.At(0).pos.x, top.x - 35);
    EXPECT_FLOAT_EQ(d.At(1).pos.y, top.y);
    EXPECT_FLOAT_EQ(d.At(1).pos.x, top.x);
    dev_.ClearRecord();
    // One draw per visible digit.
    c.DrawNumber();
    EXPECT_EQ(dev_.Draws().size(), 2u);
}

TEST_F(CharaTest, VisitedCellsAndApproachTarget) {
    CChara e, p;
    // A fresh creature has no approach target.
    EXPECT_EQ(e.GetApproachTarget(), nullptr);
    e.SetApproachTarget(&p);
    EXPECT_EQ(e.GetApproachTarget(), &p);
    e.AddVisited(1, 2);
    e.AddVisited(1, 3);
    // Visited cells are ordered pairs: (1, 3) is marked, (3, 1) is not.
    EXPECT_EQ(e.IsVisited(1, 3), 1);
    EXPECT_EQ(e.IsVisited(3, 1), 0);
    e.ClearVisited();
    EXPECT_EQ(e.IsVisited(1, 3), 0);
}

TEST_F(CharaTest, BattleRulesAreReachedThroughTheCreature) {
    CChara a, t;
    a.SetCellValue(2, 1);
    t.SetCellValue(2, 2);
    t.SetDirectionValue("up"); // a is below it: behind
    EXPECT_TRUE(a.IsBehind(t));
    // Standing behind the target does not also count as beside it.
    EXPECT_FALSE(a.IsBeside(t));
    a.SetAP(50);
    const int before = calendar_.reads;
    // Reseeded from the calendar (12345): the AP roll 50 + 7584 % 11; an
    // unknown command, no bonus and no DP add nothing.
    EXPECT_EQ(a.RollDamage(t, "x", 0), 55);
    EXPECT_EQ(calendar_.reads, before + 1); // the stage's generator
    // A fresh creature has no range 2.
    EXPECT_FALSE(a.HasRange(2));
}

} // namespace
