// The settings files' parsers and the speed scaling; the replay file.
#include "app/Settings.h"
#include "app/Replay.h"

#include <gtest/gtest.h>

namespace quolis {
namespace {

// Tokens are read as key and value pairs: a known key takes the token after it and an unknown one
// such as "junk" is passed over. A value that does not parse, like "x", leaves the field as it
// was. "12.9" is stored as 12.0, so the fraction is dropped. SPEED_WIPE comes last with no value
// and keeps its default.
TEST(GameSettings, KeysTakeTheNextTokenAndTheLastOfRepeatsWins) {
    GameSettings s;
    ParseGameSettings({"junk", "FLAG_MSG", "0", "SPEED_FADE", "12.9", "SPEED_VARY", "0.25",
                       "SPEED_VARY", "0.5", "FLAG_BATTLE", "x", "SPEED_WIPE"},
                      s);
    EXPECT_EQ(s.flagMsg, 0);
    EXPECT_EQ(s.flagBattle, 1); // did not parse: unchanged
    EXPECT_EQ(s.raw[kSpeedFade], 12.0f);
    EXPECT_EQ(s.raw[kSpeedVary], 0.5f);
    EXPECT_EQ(s.raw[kSpeedWipe], GameSettings{}.raw[kSpeedWipe]);
}

// ScaleSpeeds works from raw each time, not from the last scaled values. CharaMove is 0.4 * 3 =
// 1.2, clamped to 1.0. The second call gives 0.4 * 2 = 0.8, not 1.0 * 2. MeshAnime is left at 3,
// and Effect is divided instead: 10 / 2 = 5.
TEST(GameSettings, ScalingMultipliesClampsAndDividesTheEffect) {
    GameSettings s;
    s.raw[kSpeedCharaMove] = 0.4f;
    s.raw[kSpeedEffect] = 10.0f;
    s.raw[kSpeedMeshAnime] = 1.0f;
    ScaleSpeeds(s, 3.0f);
    EXPECT_EQ(s.scaled[kSpeedCharaMove], 1.0f);
    EXPECT_EQ(s.scaled[kSpeedMeshAnime], 3.0f); // not clamped
    ScaleSpeeds(s, 2.0f);
    EXPECT_EQ(s.scaled[kSpeedEffect], 5.0f);
    EXPECT_FLOAT_EQ(s.scaled[kSpeedCharaMove], 0.8f);
}

// Composing writes each field as a name and value pair in a fixed order; fields left alone carry
// their default of 1.
TEST(UserSettings, ComposeAndParse) {
    UserSettings u;
    u.gameSpeed = 1.2f;
    u.firstPlay = 1;
    TokenList t = ComposeUserSettings(u);
    EXPECT_EQ(t, (TokenList{"FirstPlay", "1", "GameSpeed", "1.2", "EnableFPS", "1", "EnableMusic",
                            "1", "EnableSE", "1"}));
    UserSettings back;
    back.enableSe = 0;
    // Parsing overwrites only the keys it finds with a value and reports each one in the returned
    // flags, so the caller's enableSe of 0 survives.
    UserSettingsFound f = ParseUserSettings({"GameSpeed", "0.6", "EnableFPS"}, back);
    EXPECT_TRUE(f.gameSpeed);
    EXPECT_FALSE(f.enableFps); // no value token
    EXPECT_EQ(back.gameSpeed, 0.6f);
    EXPECT_EQ(back.enableSe, 0);
}

TEST(Replay, RecordsReadBackAndGarbageIsRefused) {
    InputEventQueue q;
    InputRecorder rec;
    q.Push(InputEvent::Key(57, true));
    q.Push(InputEvent::Window(InputEventKind::FocusLost));
    // Capture records both queued events for pass 3, then returns them to the queue so the live
    // frame still sees its input.
    rec.Capture(3, q);
    EXPECT_EQ(q.DeviceCount(InputDeviceIndex::Keyboard), 1u); // put back
    // A command at pass 4 becomes the third record, flagged as a command rather than an event.
    rec.NoteCommand(4, 40013);
    ReplayScript script;
    std::string error;
    ASSERT_TRUE(ParseReplay(rec.Text(9), script, &error)) << error;
    ASSERT_EQ(script.records.size(), 3u);
    EXPECT_EQ(script.passes, 9);
    EXPECT_EQ(script.records[0].event.code, 57);
    EXPECT_TRUE(script.records[2].command);

    InputReplayer player(script);
    std::vector<int> commands;
    // Feeding pass 3 swaps the live keyboard event for the recorded one, so only the recorded
    // press is left to pop.
    player.Feed(3, q, commands);
    InputEvent e;
    ASSERT_TRUE(q.PopDevice(InputDeviceIndex::Keyboard, &e));
    EXPECT_TRUE(e.down);
    EXPECT_FALSE(q.PopDevice(InputDeviceIndex::Keyboard, &e)); // the live one was dropped
    // Commands recorded for a pass come back through the vector, not the queue.
    player.Feed(4, q, commands);
    EXPECT_EQ(commands, std::vector<int>{40013});
    // Finished compares the pass with the end given to Text, here 9.
    EXPECT_FALSE(player.Finished(8));
    EXPECT_TRUE(player.Finished(9));
    // New recordings count quick presses; those of the first format replay
    // without them, as they were made.
    EXPECT_TRUE(player.QuickPresses());
    ASSERT_TRUE(ParseReplay("quolis-input 1\n3 E 0 1 57 1 0 0 0\nend 4\n", script, &error))
        << error;
    EXPECT_FALSE(InputReplayer(script).QuickPresses());
    // A format number of 3 is refused.
    EXPECT_FALSE(ParseReplay("quolis-input 3\nend 4\n", script, &error));

    // Each text is refused: empty or headerless input, an event line with too few fields, fields
    // out of range, passes that go backwards (5 then 3), a record after end, and a negative pass.
    for (const char* bad :
         {"", "hello\n", "quolis-input 1\n3 E 0 1\n", "quolis-input 1\n3 E 9 1 57 1 0 0 0\n",
          "quolis-input 1\n5 M 1\n3 M 1\n", "quolis-input 1\nend 2\n1 M 3\n",
          "quolis-input 1\n-1 M 3\n", "quolis-input 1\n1 E 0 1 999 1 0 0 0\n"}) {
        EXPECT_FALSE(ParseReplay(bad, script, &error)) << bad;
    }
}

} // namespace
} // namespace quolis

#include "app/AppFrame.h"

namespace quolis {
namespace {

TEST(HighResTimer, StopHoldsTheApplicationTimeAndElapsedCountsBetweenCalls) {
    // The clock counts in milliseconds, so Advance(500) is 0.5 s and AbsoluteTime reads the clock
    // itself: 2000 + 500 = 2.5 s.
    ManualClock clock(2000);
    CHighResTimer t;
    t.Run(clock, CHighResTimer::Reset);
    clock.Advance(500);
    // AppTime counts from the Reset call.
    EXPECT_DOUBLE_EQ(t.Run(clock, CHighResTimer::AppTime), 0.5);
    EXPECT_DOUBLE_EQ(t.Run(clock, CHighResTimer::AbsoluteTime), 2.5);
    // ElapsedTime measures from the previous ElapsedTime call: 0.5, then 0.25 after a 250 ms
    // advance.
    EXPECT_DOUBLE_EQ(t.Run(clock, CHighResTimer::ElapsedTime), 0.5);
    clock.Advance(250);
    EXPECT_DOUBLE_EQ(t.Run(clock, CHighResTimer::ElapsedTime), 0.25);
    t.Run(clock, CHighResTimer::Stop);
    clock.Advance(1000);
    // Stopped at 0.75, AppTime ignores the clock's further 1000 ms.
    EXPECT_DOUBLE_EQ(t.Run(clock, CHighResTimer::AppTime), 0.75);
    // Advance moves the stopped time on by 0.1 s, to 0.85.
    t.Run(clock, CHighResTimer::Advance);
    EXPECT_NEAR(t.Run(clock, CHighResTimer::AppTime), 0.85, 1e-9);
    t.Run(clock, CHighResTimer::Start);
    EXPECT_NEAR(t.Run(clock, CHighResTimer::AppTime), 0.85, 1e-9);
    clock.Advance(100); // running again from where it stood
    EXPECT_NEAR(t.Run(clock, CHighResTimer::AppTime), 0.95, 1e-9);
}

} // namespace
} // namespace quolis
