#pragma once
// The program's command line: one table of options, each declared once with
// its value, its help line and its check. Parsing, --help and the refusals
// all come from that table. Run without arguments the program behaves as the
// original; the options serve headless runs, tests, demos and the viewers.
#include "platform/LaunchOptions.h"

#include <string>

namespace quolis {

// The content viewers: `--view-model FOLDER\ANIM` and `--view-mesh NAME` show
// one model or mesh turning slowly under the battle light instead of
// starting the game; `--view-stage FILE` shows the floor and walls of one
// stage file, seen whole; `--view-attack NAME` plays one attack between two
// creatures, again and again.
struct ViewerRequest {
    bool model = false;
    bool mesh = false;
    bool stage = false;
    bool attack = false;
    std::string name; // CP932, as the content names it
    // --view-attack: the creature types (CP932; empty: the first type of the
    // table that learns the attack) and the target's HP (negative: 500).
    std::string attackerType;
    std::string targetType;
    int targetHP = -1;
    // --strip DIR: the attack viewer plays the attack once (every attack of
    // the table one after another for the name "*") and writes the moments
    // of each as one strip of frames, DIR/attack_NN.png, then ends.
    std::string stripDir;

    bool Any() const { return model || mesh || stage || attack; }
};

struct CommandLine {
    LaunchOptions launch;
    // --record FILE / --replay FILE: the input of each pass of the loop,
    // written at exit or fed back from the file; --feed FILE: the key presses
    // of such a file typed into the window system's queue.
    std::string recordFile;
    std::string replayFile;
    std::string feedFile;
    std::string battleStage;     // --battle FILE
    int sceneProfileBattles = 0; // --scene-profile N (0: no scene profile)
    std::string profileFile;     // --profile FILE
    int autoplayStages = 0;      // --autoplay-stages N (0: the whole campaign)
    std::string autoplayShot;    // --autoplay-shot FILE
    ViewerRequest viewer;        // names given in UTF-8, held in CP932
};

// Parses argv[1…]. On a bad command line (an unknown option, a missing or
// malformed value, options that do not go together) returns false with one
// line in `error` that names the option.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine* out, std::string* error);

// The text of --help: what the program does, then every option of the table
// with its value and its help line. `installedData`: the data folder of an
// installation.
std::string CommandLineHelp(const std::string& installedData);

} // namespace quolis
