/*
 * Checks ParseCommandLine on argument vectors and the text of CommandLineHelp. Parse hands the
 * arguments over as main would receive them, with a program name first, and ExpectRefused is the
 * common check for a refusal: a false result plus a one-line error that holds the expected words.
 * Some tests parse into the same CommandLine twice, and what they expect shows that a later parse
 * is not held to what an earlier one left there.
 */
#include "main/CommandLine.h"

#include "common/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quolis {
namespace {

// args is a copy, so inserting the program name at index 0 leaves the caller's list alone; the
// name itself is never reported as an unknown option.
bool Parse(std::vector<const char*> args, CommandLine* line, std::string* error) {
    args.insert(args.begin(), "quolis");
    return ParseCommandLine(static_cast<int>(args.size()), args.data(), line, error);
}

// The refusal of a command line: false, one line that says `says`.
void ExpectRefused(std::vector<const char*> args, const std::string& says) {
    CommandLine line;
    std::string error;
    std::string shown;
    for (const char* a : args) {
        // shown is the arguments joined with spaces, printed with each failed expectation so the
        // offending command line is visible.
        shown += std::string(" ") + a;
    }
    EXPECT_FALSE(Parse(args, &line, &error)) << shown;
    EXPECT_NE(error.find(says), std::string::npos) << shown << ": " << error;
    // A refusal must fit on one line, so the error may hold no newline.
    EXPECT_EQ(error.find('\n'), std::string::npos) << shown << ": " << error;
}

// -1 marks frames, seed and soakSeconds as not given, and the empty strings and false flags do the
// same for the rest.
TEST(CommandLine, NoArgumentsRunsLikeTheOriginal) {
    CommandLine line;
    std::string error;
    ASSERT_TRUE(Parse({}, &line, &error)) << error;
    const LaunchOptions& o = line.launch;
    EXPECT_FALSE(o.headless);
    EXPECT_EQ(o.frames, -1);
    EXPECT_FALSE(o.fixedStep);
    EXPECT_TRUE(o.screenshots.empty());
    EXPECT_TRUE(o.dataDir.empty());
    EXPECT_FALSE(o.trace);
    EXPECT_FALSE(o.loose);
    EXPECT_EQ(o.seed, -1);
    EXPECT_EQ(o.soakSeconds, -1);
    EXPECT_FALSE(o.autoplay);
    EXPECT_FALSE(line.viewer.Any());
    EXPECT_EQ(line.sceneProfileBattles, 0);
    EXPECT_EQ(line.autoplayStages, 0);
    EXPECT_TRUE(line.recordFile.empty() && line.replayFile.empty() && line.feedFile.empty());
}

TEST(CommandLine, ReadsEveryLaunchOption) {
    CommandLine line;
    std::string error;
    // --version and the short -h are accepted alongside every other option; neither stops the
    // parse early.
    ASSERT_TRUE(Parse({"--headless",
                       "--frames",
                       "3",
                       "--fixed-step",
                       "--screenshot",
                       "2:a.png",
                       "--screenshot",
                       "0:dir/b:c.png",
                       "--data",
                       "/games/q",
                       "--user-dir",
                       "/home/p/q",
                       "--trace",
                       "--loose",
                       "--seed",
                       "4102444800",
                       "--soak",
                       "5",
                       "--version",
                       "-h"},
                      &line, &error))
        << error;
    const LaunchOptions& o = line.launch;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 3);
    EXPECT_TRUE(o.fixedStep);
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[0].framePass, 2);
    EXPECT_EQ(o.screenshots[0].file, "a.png");
    EXPECT_EQ(o.screenshots[1].framePass, 0);
    // The frame number ends at the first colon, so "0:dir/b:c.png" gives pass 0 and the file
    // "dir/b:c.png".
    EXPECT_EQ(o.screenshots[1].file, "dir/b:c.png"); // only the first colon splits
    EXPECT_EQ(o.dataDir, "/games/q");
    EXPECT_EQ(o.userDir, "/home/p/q");
    EXPECT_TRUE(o.trace);
    EXPECT_TRUE(o.loose);
    // 4102444800 is above 2147483647, so seed has to hold more than a 32-bit signed int does.
    EXPECT_EQ(o.seed, 4102444800); // past 2^32 / 2
    EXPECT_EQ(o.soakSeconds, 5);
    EXPECT_TRUE(o.version);
    EXPECT_TRUE(o.help);
}

TEST(CommandLine, ReadsTheProgramsOwnOptions) {
    CommandLine line;
    std::string error;
    ASSERT_TRUE(Parse({"--record", "in.rec", "--feed", "keys.rec", "--battle", "BlockA1.Dat",
                       "--scene-profile", "100", "--profile", "p.jsonl", "--autoplay",
                       "--autoplay-stages", "2", "--autoplay-shot", "last.png"},
                      &line, &error))
        << error;
    EXPECT_EQ(line.recordFile, "in.rec");
    EXPECT_EQ(line.feedFile, "keys.rec");
    EXPECT_EQ(line.battleStage, "BlockA1.Dat");
    EXPECT_EQ(line.sceneProfileBattles, 100);
    EXPECT_EQ(line.profileFile, "p.jsonl");
    EXPECT_TRUE(line.launch.autoplay);
    EXPECT_EQ(line.autoplayStages, 2);
    EXPECT_EQ(line.autoplayShot, "last.png");
    // line still holds the --record file from the parse above, yet --replay alone is accepted, so
    // earlier contents do not count as given now.
    ASSERT_TRUE(Parse({"--replay", "in.rec"}, &line, &error)) << error;
    EXPECT_EQ(line.replayFile, "in.rec");
}

TEST(CommandLine, AValueGivenTwiceKeepsTheLast) {
    CommandLine line;
    std::string error;
    ASSERT_TRUE(
        Parse({"--frames", "1", "--frames", "2", "--headless", "--headless"}, &line, &error))
        << error;
    // A repeated value keeps the last one and a repeated flag is accepted, whereas a repeated
    // viewer option is refused below.
    EXPECT_EQ(line.launch.frames, 2);
    // A screenshot takes one value; what follows is no second picture.
    ExpectRefused({"--screenshot", "1:a.png", "2:b.png"}, "unknown option: 2:b.png");
}

TEST(CommandLine, ViewersTakeTheirNamesInTheGamesEncoding) {
    CommandLine line;
    std::string error;
    ASSERT_TRUE(Parse({"--view-attack", "ブレード", "--attacker", "ガイア", "--target", "x", "--hp",
                       "99999", "--strip", "out"},
                      &line, &error))
        << error;
    EXPECT_TRUE(line.viewer.attack);
    EXPECT_FALSE(line.viewer.model || line.viewer.mesh || line.viewer.stage);
    // Viewer names and types come in as UTF-8 and are stored as CP932; plain ASCII such as "x"
    // comes out unchanged.
    EXPECT_EQ(line.viewer.name, Utf8ToCp932("ブレード"));
    EXPECT_EQ(line.viewer.attackerType, Utf8ToCp932("ガイア"));
    EXPECT_EQ(line.viewer.targetType, "x");
    EXPECT_EQ(line.viewer.targetHP, 99999);
    EXPECT_EQ(line.viewer.stripDir, "out");
    ASSERT_TRUE(Parse({"--view-model", "Gaia\\wait"}, &line, &error)) << error;
    EXPECT_TRUE(line.viewer.model);
    EXPECT_EQ(line.viewer.name, "Gaia\\wait");
    ASSERT_TRUE(Parse({"--view-stage", "BlockA1.Dat"}, &line, &error)) << error;
    EXPECT_TRUE(line.viewer.stage);
    ASSERT_TRUE(Parse({"--view-mesh", "Box.x"}, &line, &error)) << error;
    EXPECT_TRUE(line.viewer.mesh);
    // The parse without --hp leaves targetHP at -1 again, although the earlier parse into this
    // line set it to 99999.
    EXPECT_EQ(line.viewer.targetHP, -1);
}

TEST(CommandLine, RefusesUnknownOptions) {
    ExpectRefused({"--bogus"}, "unknown option: --bogus");
    // A bare word after the options is refused as an unknown option; no positional arguments are
    // taken.
    ExpectRefused({"--headless", "stray"}, "unknown option: stray");
}

TEST(CommandLine, RefusesAnOptionWithoutItsValue) {
    // The message names the option and its placeholder, the same one the help text shows.
    ExpectRefused({"--frames"}, "--frames needs N");
    ExpectRefused({"--data"}, "--data needs DIR");
    ExpectRefused({"--record"}, "--record needs FILE");
    ExpectRefused({"--view-stage"}, "--view-stage needs FILE");
    ExpectRefused({"--view-mesh"}, "--view-mesh needs NAME");
    ExpectRefused({"--screenshot"}, "--screenshot needs N:FILE");
    ExpectRefused({"--scene-profile"}, "--scene-profile needs N");
}

TEST(CommandLine, RefusesMalformedValuesNamingTheOption) {
    // Each case pairs arguments with words the error must hold. -1, a trailing letter, an empty
    // value and eleven nines are all refused for --frames; the twenty nines for --seed are above
    // 2^64. --scene-profile takes 1 to 100 and --hp 0 to 99999. "\xff" is not valid UTF-8. --hp
    // and --autoplay-stages come with the option they need, so the range error is the one
    // reported.
    const std::vector<std::pair<std::vector<const char*>, const char*>> bad = {
        {{"--frames", "-1"}, "--frames"},
        {{"--frames", "3x"}, "--frames: not a frame count: 3x"},
        {{"--frames", ""}, "--frames"},
        {{"--frames", "99999999999"}, "--frames"},
        {{"--seed", "-5"}, "--seed"},
        {{"--seed", "12x"}, "--seed: not a number of seconds"},
        {{"--seed", "99999999999999999999"}, "--seed"},
        {{"--soak", "x"}, "--soak: not a number of seconds"},
        {{"--screenshot", "a.png"}, "--screenshot: expected N:FILE.png"},
        {{"--screenshot", "2:"}, "--screenshot"},
        {{"--screenshot", "x:a.png"}, "--screenshot"},
        {{"--data", ""}, "--data: empty folder name"},
        {{"--user-dir", ""}, "--user-dir: empty folder name"},
        {{"--record", ""}, "--record: empty file name"},
        {{"--battle", ""}, "--battle"},
        {{"--profile", ""}, "--profile"},
        {{"--scene-profile", "0"}, "--scene-profile: not a number of battles from 1 to 100"},
        {{"--scene-profile", "101"}, "--scene-profile"},
        {{"--view-attack", "a", "--hp", "100000"}, "--hp: not a number from 0 to 99999"},
        {{"--view-mesh", ""}, "--view-mesh: empty name"},
        {{"--view-mesh", "\xff"}, "--view-mesh: the name has characters the game cannot hold"},
        {{"--autoplay", "--autoplay-stages", "0"}, "--autoplay-stages: not a number of stages"},
    };
    // Each pair is unpacked into the arguments and the words their refusal must hold.
    for (const auto& [args, says] : bad) {
        ExpectRefused(args, says);
    }
}

TEST(CommandLine, RefusesOptionsThatDoNotGoTogether) {
    ExpectRefused({"--record", "a", "--replay", "b"},
                  "--record and --replay cannot be used together");
    ExpectRefused({"--feed", "a", "--replay", "b"}, "--feed and --replay cannot be used together");
    ExpectRefused({"--view-mesh", "a", "--view-stage", "b"},
                  "only one of --view-model, --view-mesh, --view-stage and --view-attack");
    // Two of the same viewer count as more than one viewer and are refused with the same message
    // as two different ones.
    ExpectRefused({"--view-mesh", "a", "--view-mesh", "b"}, "only one of --view-model");
    // Each viewer part is refused under a viewer other than --view-attack, not only when no viewer
    // is given.
    for (const char* part : {"--attacker", "--target", "--strip"}) {
        ExpectRefused({"--view-mesh", "m", part, "x"}, "go with --view-attack");
    }
    ExpectRefused({"--hp", "5"}, "--attacker, --target, --hp and --strip go with --view-attack");
    ExpectRefused({"--autoplay-stages", "2"}, "go with --autoplay");
    ExpectRefused({"--autoplay-shot", "a.png"}, "go with --autoplay");
}

TEST(CommandLine, HelpListsEveryOptionWithItsValue) {
    const std::string help = CommandLineHelp("/usr/share/quolis");
    // The folder passed in appears in parentheses in the help text.
    EXPECT_NE(help.find("(/usr/share/quolis)"), std::string::npos);
    // Two leading spaces and a trailing space match an entry of the option list only, not the
    // bracketed usage line nor a longer option that begins with the same name.
    for (const char* entry : {"  --data DIR ",
                              "  --user-dir DIR ",
                              "  --headless ",
                              "  --frames N ",
                              "  --fixed-step ",
                              "  --screenshot N:FILE ",
                              "  --trace ",
                              "  --loose ",
                              "  --seed N ",
                              "  --soak SECONDS ",
                              "  --record FILE ",
                              "  --replay FILE ",
                              "  --feed FILE ",
                              "  --view-model F\\A ",
                              "  --view-mesh NAME ",
                              "  --view-stage FILE ",
                              "  --view-attack NAME ",
                              "  --attacker TYPE ",
                              "  --target TYPE ",
                              "  --hp N ",
                              "  --strip DIR ",
                              "  --battle FILE ",
                              "  --scene-profile N ",
                              "  --autoplay ",
                              "  --autoplay-stages N ",
                              "  --autoplay-shot FILE ",
                              "  --profile FILE ",
                              "  --version ",
                              "  --help "}) {
        EXPECT_NE(help.find(entry), std::string::npos) << entry;
    }
    // The trailing "..." marks --screenshot as the option that can be given more than once.
    EXPECT_NE(help.find("[--screenshot N:FILE]..."), std::string::npos) << help;
    EXPECT_NE(help.find("[--headless] [--frames N]"), std::string::npos) << help;
    // No line wider than a terminal.
    std::size_t start = 0;
    // start and end bound each line without its newline, so end - start is its width; anything
    // after the last newline is not checked.
    for (std::size_t end = help.find('\n'); end != std::string::npos;
         start = end + 1, end = help.find('\n', start)) {
        EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
    }
}

} // namespace
} // namespace quolis
