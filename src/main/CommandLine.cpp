/*
 * Declares the program's CLI11 option table and uses it both to parse argv and to build the help
 * text. ParseCommandLine declares the options into a Given and lets CLI11 parse and run each
 * option's check. It refuses leftover arguments and the combinations Refuse names, and only then
 * turns screenshot strings and UTF-8 names into the forms CommandLine holds. CommandLineHelp
 * declares the same table into a throwaway Given and walks its options to lay out a wrapped usage
 * line and an aligned option list. The CLI::Option pointers kept in Given belong to the App and
 * are valid only while it lives.
 */
#include "main/CommandLine.h"

#include "common/Text.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string_view>
#include <system_error>
#include <vector>

namespace quolis {

namespace {

// The values as the command line gives them; names and screenshot requests
// are turned into the game's own form once every option has passed its check.
struct Given {
    // The result. Most options write straight into its fields; the members below hold the values
    // that need converting after the checks.
    CommandLine line;
    // Raw N:FILE strings, split into ScreenshotRequests only once the whole line has been
    // accepted.
    std::vector<std::string> screenshots;
    // The names as typed, in UTF-8; they are converted to CP932 at the end of ParseCommandLine.
    std::string viewModel, viewMesh, viewStage, viewAttack, attacker, target;
    // The options whose meaning depends on others (see Refuse).
    CLI::Option* record = nullptr;
    CLI::Option* replay = nullptr;
    CLI::Option* feed = nullptr;
    // The order is relied on: index 0 to 3 set model, mesh, stage and attack, and index 3
    // (--view-attack) is what the attack options need.
    std::vector<CLI::Option*> viewers;
    std::vector<CLI::Option*> attackParts;
    CLI::Option* autoplay = nullptr;
    std::vector<CLI::Option*> autoplayParts;
};

// Accepts only a decimal number that fills all of s and lies in [lo, hi]. "12" passes, while "",
// "12x", "+5", an overflowing value or one out of range fail and leave *out untouched.
bool ParseWhole(std::string_view s, std::int64_t lo, std::int64_t hi, std::int64_t* out) {
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || p != s.data() + s.size() || v < lo || v > hi) {
        return false;
    }
    *out = v;
    return true;
}

// The checks of the table. Each answers "" for a good value, else why not
// (CLI11 puts the option's name in front).
CLI::Validator Whole(std::string what, std::int64_t lo, std::int64_t hi) {
    // The lambda answers an empty string to accept. Whole("a frame count", 0, kIntMax) on "-1"
    // answers "not a frame count: -1".
    return CLI::Validator(
        [what, lo, hi](std::string& value) {
            std::int64_t v = 0;
            return ParseWhole(value, lo, hi, &v) ? std::string() : "not " + what + ": " + value;
        },
        "");
}

CLI::Validator NotEmpty(std::string what) {
    return CLI::Validator(
        [what](std::string& value) { return value.empty() ? "empty " + what : std::string(); }, "");
}

// A name the content uses: given in UTF-8, held in CP932.
CLI::Validator GameName() {
    return CLI::Validator(
        [](std::string& value) {
            if (value.empty()) {
                return std::string("empty name");
            }
            bool ok = true;
            // Only the ok flag matters here and the converted text is dropped; ParseCommandLine
            // converts the name again once every check has passed.
            Utf8ToCp932(value, &ok);
            return ok ? std::string() : std::string("the name has characters the game cannot hold");
        },
        "");
}

// N:FILE, split at the first colon.
bool SplitScreenshot(std::string_view value, ScreenshotRequest* out) {
    // Only the first colon splits, so "5:a:b.png" is pass 5 with file "a:b.png". A missing colon,
    // an empty file ("5:"), or a pass that is empty, negative or above the int maximum is refused.
    const std::size_t colon = value.find(':');
    std::int64_t pass = 0;
    if (colon == std::string_view::npos || colon + 1 >= value.size() ||
        !ParseWhole(value.substr(0, colon), 0, std::numeric_limits<int>::max(), &pass)) {
        return false;
    }
    // The range check above keeps pass within int, so the cast keeps its value.
    out->framePass = static_cast<int>(pass);
    out->file = std::string(value.substr(colon + 1));
    return true;
}

CLI::Validator Screenshot() {
    return CLI::Validator(
        [](std::string& value) {
            ScreenshotRequest r;
            return SplitScreenshot(value, &r) ? std::string() : "expected N:FILE.png, got " + value;
        },
        "");
}

// Both bounds are int64 so they can be given to Whole. --seed is bounded only by the int64
// maximum, the other counts by the int maximum.
constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();
constexpr std::int64_t kSecondsMax = std::numeric_limits<std::int64_t>::max();

// The table. A help line may run on over several lines ('\n').
void DeclareOptions(CLI::App& app, Given& g) {
    LaunchOptions& o = g.line.launch;
    // A value option given twice keeps the last value.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--data", o.dataDir, "play the GameData inside DIR")
        ->type_name("DIR")
        ->check(NotEmpty("folder name"));
    app.add_option("--user-dir", o.userDir,
                   "keep saves and settings in DIR (default: beside a\n"
                   "writable GameData, else $XDG_DATA_HOME/quolis)")
        ->type_name("DIR")
        ->check(NotEmpty("folder name"));
    app.add_flag("--headless", o.headless, "no window and no sound card");
    app.add_option("--frames", o.frames, "end after N frame passes")
        ->type_name("N")
        ->check(Whole("a frame count", 0, kIntMax));
    app.add_flag("--fixed-step", o.fixedStep, "the clock advances 16 ms per frame pass");
    // TakeAll overrides the TakeLast default so every --screenshot is kept.
    // allow_extra_args(false) makes each occurrence take one value.
    app.add_option("--screenshot", g.screenshots,
                   "write the picture after frame pass N as PNG (may repeat)")
        ->type_name("N:FILE")
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(Screenshot());
    app.add_flag("--trace", o.trace,
                 "print scene switches, step codes and, at exit, the\n"
                 "campaign as JSON");
    app.add_flag("--loose", o.loose, "read the content from plain files instead of archives");
    app.add_option("--seed", o.seed,
                   "the calendar starts at second N since 1970 and moves\n"
                   "with the game clock (with --fixed-step a run repeats)")
        ->type_name("N")
        ->check(Whole("a number of seconds", 0, kSecondsMax));
    app.add_option("--soak", o.soakSeconds, "random input on every device for SECONDS of wall time")
        ->type_name("SECONDS")
        ->check(Whole("a number of seconds", 0, kIntMax));
    // These three pointers are kept so Refuse can compare how often each option was given.
    g.record =
        app.add_option("--record", g.line.recordFile, "write the input of every pass to FILE")
            ->type_name("FILE")
            ->check(NotEmpty("file name"));
    g.replay = app.add_option("--replay", g.line.replayFile, "feed the input recorded in FILE")
                   ->type_name("FILE")
                   ->check(NotEmpty("file name"));
    g.feed = app.add_option("--feed", g.line.feedFile,
                            "type the key presses of a replay FILE into the window\n"
                            "system's queue")
                 ->type_name("FILE")
                 ->check(NotEmpty("file name"));
    // The four viewers, in the order ParseCommandLine and Refuse index them.
    g.viewers = {
        app.add_option("--view-model", g.viewModel,
                       "show model animation A of folder F turning slowly")
            ->type_name("F\\A")
            ->check(GameName()),
        app.add_option("--view-mesh", g.viewMesh, "show one X mesh turning slowly")
            ->type_name("NAME")
            ->check(GameName()),
        app.add_option("--view-stage", g.viewStage, "show the floor of one stage file, seen whole")
            ->type_name("FILE")
            ->check(GameName()),
        app.add_option("--view-attack", g.viewAttack,
                       "play one attack between two creatures, again and again\n"
                       "(NAME * plays every attack)")
            ->type_name("NAME")
            ->check(GameName()),
    };
    // Options that are accepted only together with --view-attack (see Refuse).
    g.attackParts = {
        app.add_option("--attacker", g.attacker, "with --view-attack: the attacker's creature type")
            ->type_name("TYPE")
            ->check(GameName()),
        app.add_option("--target", g.target, "with --view-attack: the target's creature type")
            ->type_name("TYPE")
            ->check(GameName()),
        app.add_option("--hp", g.line.viewer.targetHP, "with --view-attack: the target's HP")
            ->type_name("N")
            ->check(Whole("a number from 0 to 99999", 0, 99999)),
        app.add_option("--strip", g.line.viewer.stripDir,
                       "with --view-attack: play it once and write its moments\n"
                       "to DIR")
            ->type_name("DIR")
            ->check(NotEmpty("folder name")),
    };
    app.add_option("--battle", g.line.battleStage,
                   "a new campaign straight into the battle on stage FILE")
        ->type_name("FILE")
        ->check(NotEmpty("file name"));
    app.add_option("--scene-profile", g.line.sceneProfileBattles,
                   "time the build of every scene and report the memory,\n"
                   "entering the battle (on --battle FILE, else\n"
                   "Bench100.Dat) N times, then end")
        ->type_name("N")
        ->check(Whole("a number of battles from 1 to 100", 1, 100));
    // --autoplay's value is what Refuse tests; the parts listed below are tested by their counts.
    g.autoplay = app.add_flag("--autoplay", o.autoplay,
                              "the built-in player plays the campaign from the title");
    g.autoplayParts = {
        app.add_option("--autoplay-stages", g.line.autoplayStages,
                       "with --autoplay: end once N stages are played")
            ->type_name("N")
            ->check(Whole("a number of stages", 1, kIntMax)),
        app.add_option("--autoplay-shot", g.line.autoplayShot,
                       "with --autoplay: the last picture as PNG when it ends")
            ->type_name("FILE")
            ->check(NotEmpty("file name")),
    };
    app.add_option("--profile", g.line.profileFile,
                   "write each frame pass's processor time, allocations\n"
                   "and memory, and each scene's build time, to FILE")
        ->type_name("FILE")
        ->check(NotEmpty("file name"));
    app.add_flag("--version", o.version, "print the version");
    // With CLI11's own help flag removed in ParseCommandLine and CommandLineHelp, -h and --help
    // are an ordinary flag: they set o.help and parsing goes on.
    app.add_flag("-h,--help", o.help, "print this help");
}

// True when at least one of the options appeared on the command line.
bool AnyGiven(const std::vector<CLI::Option*>& options) {
    for (const CLI::Option* option : options) {
        if (option->count() > 0) {
            return true;
        }
    }
    return false;
}

// The options that do not go together: "" when none of them were given.
std::string Refuse(const Given& g) {
    // The checks run in this order, and only the first conflict found is reported.
    if (g.record->count() > 0 && g.replay->count() > 0) {
        return "--record and --replay cannot be used together";
    }
    if (g.feed->count() > 0 && g.replay->count() > 0) {
        return "--feed and --replay cannot be used together (a replay drops typed keys)";
    }
    // Counts occurrences, not distinct options, so one viewer given twice also counts as two.
    std::size_t viewers = 0;
    for (const CLI::Option* option : g.viewers) {
        viewers += option->count();
    }
    if (viewers > 1) {
        return "only one of --view-model, --view-mesh, --view-stage and --view-attack can be "
               "given";
    }
    if (AnyGiven(g.attackParts) && g.viewers[3]->count() == 0) {
        return "--attacker, --target, --hp and --strip go with --view-attack";
    }
    // Tests the parsed flag rather than the option's count; the flag is already set here because
    // parsing has finished.
    if (AnyGiven(g.autoplayParts) && !g.line.launch.autoplay) {
        return "--autoplay-stages and --autoplay-shot go with --autoplay";
    }
    return {};
}

// CLI11's refusal as one line in the program's words: a missing value names
// the option and what it takes; the checks' answers already name the option.
std::string Explain(const CLI::App& app, const CLI::ParseError& e) {
    const std::string what = e.what();
    // For a value mismatch the text before the first ':' is taken as the option name and looked up
    // to add what it takes, as in "--frames needs N". A name that matches no option falls through
    // to CLI11's own text.
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr) {
        const std::string name = what.substr(0, what.find(':'));
        for (const CLI::Option* option : app.get_options()) {
            if (option->check_name(name)) {
                return name + " needs " + option->get_type_name();
            }
        }
    }
    return what;
}

} // namespace

bool ParseCommandLine(int argc, const char* const* argv, CommandLine* out, std::string* error) {
    Given g;
    CLI::App app;
    // With no arguments this removes CLI11's built-in help flag, so -h and --help reach the flag
    // declared in the table instead of raising CLI11's help exception.
    app.set_help_flag();
    // Unknown arguments are then kept in remaining() instead of raising an error, and the first of
    // them is reported below in the program's words.
    app.allow_extras();
    DeclareOptions(app, g);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        *error = Explain(app, e);
        return false;
    }
    if (!app.remaining().empty()) {
        *error = "unknown option: " + app.remaining().front();
        return false;
    }
    // Runs only after a successful parse, so every option count and flag it reads is final.
    if (std::string why = Refuse(g); !why.empty()) {
        *error = why;
        return false;
    }
    // Each value already passed the Screenshot check, so the split succeeds. emplace_back adds the
    // request that it then fills.
    for (const std::string& value : g.screenshots) {
        SplitScreenshot(value, &g.line.launch.screenshots.emplace_back());
    }
    ViewerRequest& viewer = g.line.viewer;
    viewer.model = g.viewers[0]->count() > 0;
    viewer.mesh = g.viewers[1]->count() > 0;
    viewer.stage = g.viewers[2]->count() > 0;
    viewer.attack = g.viewers[3]->count() > 0;
    // GameName refuses empty names and Refuse allows one viewer, so at most one of these is
    // non-empty.
    for (const std::string* name : {&g.viewModel, &g.viewMesh, &g.viewStage, &g.viewAttack}) {
        if (!name->empty()) {
            viewer.name = Utf8ToCp932(*name);
        }
    }
    // Left empty when not given, which the viewer takes as the first type of the table that learns
    // the attack.
    viewer.attackerType = Utf8ToCp932(g.attacker);
    viewer.targetType = Utf8ToCp932(g.target);
    *out = std::move(g.line);
    return true;
}

// Builds its own App, so the help lists exactly the options ParseCommandLine accepts, with their
// type names and multi-option policies.
std::string CommandLineHelp(const std::string& installedData) {
    Given g;
    CLI::App app;
    app.set_help_flag();
    DeclareOptions(app, g);
    // Help text starts in column 23, and the usage line wraps before it would pass 79 characters.
    constexpr std::size_t kValueColumn = 23, kWidth = 79;
    std::string usage = "usage: quolis";
    std::string options;
    std::size_t lineStart = 0;
    for (const CLI::Option* option : app.get_options()) {
        std::string call = option->get_name();
        if (!option->get_type_name().empty()) {
            call += " " + option->get_type_name();
        }
        const std::string item =
            " [" + call + "]" +
            (option->get_multi_option_policy() == CLI::MultiOptionPolicy::TakeAll ? "..." : "");
        // A continuation line starts with six spaces, and lineStart points at the newline's end so
        // those six count towards that line's width.
        if (usage.size() - lineStart + item.size() > kWidth) {
            usage += "\n      ";
            lineStart = usage.size() - 6;
        }
        usage += item;
        std::string line = "  " + call;
        // Pads the call to column 23, always leaving at least one space: "  --data DIR" (12
        // characters) is widened to 23, and a longer call gets a single space.
        line.resize(std::max(line.size() + 1, kValueColumn), ' ');
        // After each '\n' of a help text, 23 spaces are added so the continued line starts under
        // the first.
        for (char c : option->get_description()) {
            line += c;
            if (c == '\n') {
                line += std::string(kValueColumn, ' ');
            }
        }
        options += line + "\n";
    }
    // installedData is put into the text as given.
    return usage + "\n" +
           "The tactics game クオーリス. Without options it plays the GameData found\n"
           "beside the program, in the working directory or in the installed data\n"
           "folder (" +
           installedData + ").\n\n" + options +
           "\nF11 or Alt+Enter toggles full screen.\n\n"
           "Exit status: 0 when the game was quit, 1 on a failure, 2 for bad options,\n"
           "128 + N when signal N ended it (SIGHUP 129, SIGINT 130, SIGTERM 143): the\n"
           "game then closes down at once, without the quit question.\n";
}

} // namespace quolis
