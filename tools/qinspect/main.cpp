// qinspect COMMAND ARGS...: prints the game's data as JSON (UTF-8).
#include "Inspect.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace quolis::inspect;

namespace quolis::inspect {

const std::vector<Command>& Commands() {
    // Built once on the first call and reused; both the usage text and the name lookup in main
    // walk this list in order.
    static const std::vector<Command> commands = {
        {"chara", "chara GAMEDATA TYPE", RunChara},
        {"stage", "stage GAMEDATA FILE", RunStage},
        {"save", "save FILE [GAMEDATA]", RunSave},
        {"reach", "reach GAMEDATA STAGE X Y POINTS MASK [RISEP]", RunReach},
        {"enemy-turn", "enemy-turn GAMEDATA STAGE [--squad SAVEFILE] [--time T]", RunEnemyTurn},
    };
    return commands;
}

} // namespace quolis::inspect

namespace {
void Usage() {
    std::fprintf(stderr, "usage:\n");
    for (const Command& c : Commands()) {
        std::fprintf(stderr, "  qinspect %s\n", c.usage);
    }
}
} // namespace

int main(int argc, char** argv) {
    // Exit code 2 means no subcommand was given or the name matched none.
    if (argc < 2) {
        Usage();
        return 2;
    }
    for (const Command& c : Commands()) {
        if (std::strcmp(argv[1], c.name) != 0) {
            continue;
        }
        // The program name and the subcommand are dropped, so each handler sees only its own
        // arguments.
        Args args(argv + 2, argv + argc);
        Json json;
        std::string error;
        const int rc = c.run(args, json, error);
        if (rc != 0) {
            std::fprintf(stderr, "qinspect %s: %s\n", c.name, error.c_str());
            // rfind from position 0 only tests for a "usage" prefix, so such errors also get the
            // full usage list.
            if (error.rfind("usage", 0) == 0) {
                Usage();
            }
            return rc;
        }
        // JSON reaches stdout only when the handler returns 0; on failure stdout stays empty.
        const std::string text = quolis::WriteJson(json, quolis::JsonLayout::Indented);
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    Usage();
    return 2;
}
