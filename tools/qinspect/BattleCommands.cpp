// The reach and enemy-turn subcommands: a battle field set up as a battle
// start does, then one reach fill or one whole enemy turn.
#include "Inspect.h"

#include "battle/EnemyTurn.h"
#include "common/Clock.h"
#include "common/Random.h"
#include "common/Text.h"
#include "data/StageData.h"

#include <cerrno>
#include <cstdlib>

namespace quolis::inspect {
namespace {

// Accepts only a whole decimal number within [lo, hi], inclusive. strtoll skips leading
// whitespace, so " 5" passes, but "5x", "" and out-of-range values fail. On failure, out is left
// untouched.
bool ParseInt(const std::string& text, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
    if (text.empty()) {
        return false;
    }
    // strtoll sets errno only on overflow, so it must be cleared first or an earlier error would
    // be read as this one's.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == nullptr || *end != '\0' || v < lo || v > hi) {
        return false;
    }
    out = v;
    return true;
}

// The field of a battle start: defaults, the stage's enemies and floor, the
// floor objects, the squad placed.
bool SetUpField(GameData& data, const std::string& stageArg, CharaMap& squad, StageData& stage,
                std::string& error) {
    // The stage argument is converted to CP932, the encoding of the archive's file names.
    const std::string file = Utf8ToCp932(stageArg);
    // The field is created before the stage data is read. Floor objects are made only after
    // ReadFloor, and the squad is filled before it is placed.
    CreateField(stage, data.floorTex);
    if (!stage.ReadBattleData(*data.content, file, data.master, data.arms) ||
        !stage.ReadFloor(*data.content, file, data.floorTex, data.floorObj)) {
        error = "cannot read the stage file " + stageArg;
        return false;
    }
    CreateFloorObjects(stage);
    FillPlayerUnits(stage, squad);
    PlaceUnits(stage, squad);
    return true;
}

Json CellJson(Cell c) {
    return Json::array({c.x, c.y});
}

Json PathJson(const std::vector<Cell>& cells) {
    Json out = Json::array();
    for (const Cell& c : cells) {
        out.push_back(CellJson(c));
    }
    return out;
}

} // namespace

// args[0] is GAMEDATA, so 6 or 7 arguments are accepted. Returns 2 for a usage error, 1 when game
// data or the stage cannot be read, and 0 otherwise.
int RunReach(const Args& args, Json& json, std::string& error) {
    if (args.size() != 6 && args.size() != 7) {
        error = "usage: reach GAMEDATA STAGE X Y POINTS MASK [RISEP]";
        return 2;
    }
    // rise keeps kMaxLevel when the optional seventh argument is absent.
    std::int64_t x = 0, y = 0, points = 0, mask = 0, rise = CharaValues::kMaxLevel;
    // MASK is limited to the three bits 1, 2 and 4. X and Y are checked against ±1000 only, not
    // against the floor size.
    if (!ParseInt(args[2], -1000, 1000, x) || !ParseInt(args[3], -1000, 1000, y) ||
        !ParseInt(args[4], 0, 100000, points) || !ParseInt(args[5], 0, 7, mask) ||
        (args.size() == 7 && !ParseInt(args[6], 0, CharaValues::kMaxLevel, rise))) {
        error = "usage: reach GAMEDATA STAGE X Y POINTS MASK [RISEP] (MASK: 1 players, "
                "2 enemies, 4 cores; RISEP 0..99, default 99)";
        return 2;
    }
    GameData data;
    if (!OpenGameData(args[0], data, error)) {
        return 1;
    }
    StageData stage;
    CharaMap squad;
    if (!SetUpField(data, args[1], squad, stage, error)) {
        return 1;
    }
    // The walker is a default CharaValues with only RiseP set, and it is the only unit data
    // FloodReach gets here.
    CharaValues walker;
    walker.SetRiseP(static_cast<std::int32_t>(rise));
    ReachGrid grid;
    FloodReach(stage, grid, walker, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
               static_cast<std::int32_t>(points), static_cast<std::int32_t>(mask));
    // Rows from row 0 (nearest the viewer) upwards; column 0 first.
    Json rows = Json::array();
    for (std::int32_t row = 0; row < stage.floorDepth; ++row) {
        Json cells = Json::array();
        for (std::int32_t col = 0; col < stage.floorWidth; ++col) {
            // At takes the column (x) first, so grid[row][col] in the JSON is the cell (col, row).
            cells.push_back(grid.At(col, row));
        }
        rows.push_back(std::move(cells));
    }
    json = {
        {"stage", JsonText(Utf8ToCp932(args[1]))},
        {"start", CellJson({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)})},
        {"points", points},
        {"mask", mask},
        {"riseP", rise},
        {"width", stage.floorWidth},
        {"depth", stage.floorDepth},
        {"grid", std::move(rows)},
    };
    return 0;
}

// Options come in flag–value pairs after the two fixed arguments. A flag without a value, or an
// unknown flag, is a usage error. A repeated flag keeps its last value.
int RunEnemyTurn(const Args& args, Json& json, std::string& error) {
    const char* usage = "usage: enemy-turn GAMEDATA STAGE [--squad SAVEFILE] [--time T]";
    if (args.size() < 2) {
        error = usage;
        return 2;
    }
    std::string squadFile;
    std::int64_t time = 0;
    for (std::size_t i = 2; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) {
            error = usage;
            return 2;
        }
        if (args[i] == "--squad") {
            squadFile = args[i + 1];
        } else if (args[i] == "--time") {
            // --time is limited to half the int64 range in each direction.
            if (!ParseInt(args[i + 1], INT64_MIN / 2, INT64_MAX / 2, time)) {
                error = usage;
                return 2;
            }
        } else {
            error = usage;
            return 2;
        }
    }
    GameData data;
    if (!OpenGameData(args[0], data, error)) {
        return 1;
    }
    GameState state;
    // Without --squad the state keeps its default squad, and that squad is the one SetUpField
    // fills and places.
    if (!squadFile.empty() && !LoadSaveFile(squadFile, data, state, error)) {
        return 1;
    }
    StageData stage;
    if (!SetUpField(data, args[1], state.squad, stage, error)) {
        return 1;
    }
    // The random source is built on a calendar made from --time, which is 0 when the option is
    // absent.
    FixedCalendar calendar(time);
    GameRandom random(&calendar);
    EnemyTurn turn(stage, {&data.direction, &data.height}, data.master, false, random);
    std::vector<EnemyTurnRecord> log;
    // This is the overload taking the turn and a log, not this subcommand. Each enemy's decision
    // and result lands in log in order.
    const EnemyTurn::Check end = RunEnemyTurn(turn, &log);

    Json actions = Json::array();
    for (const EnemyTurnRecord& rec : log) {
        const EnemyDecision& d = rec.decision;
        Json action = {
            {"enemy", JsonText(d.enemyName)},
            {"from", CellJson(d.from)},
            {"reach", d.reach},
            {"outcome", JsonText(OutcomeName(d.outcome))},
        };
        std::vector<Cell> walk;
        // Attack outcomes print movePath reversed, while approach outcomes print approachPath as
        // stored. Every other outcome prints an empty path.
        if (d.outcome == EnemyOutcome::AttackHere || d.outcome == EnemyOutcome::MoveThenAttack) {
            action["target"] = JsonText(d.targetName);
            action["targetCell"] = CellJson(d.targetCell);
            action["pass"] = d.chosenPass;
            action["killingCommand"] = JsonText(d.chosenCommand);
            Json candidates = Json::array();
            // Only the candidate cells are written. Their distances are dropped.
            for (const auto& [dist, c] : d.candidates) {
                candidates.push_back(CellJson(c));
            }
            action["candidates"] = std::move(candidates);
            action["attackCell"] = CellJson(d.attackCell);
            action["command"] = JsonText(d.attackCommand);
            action["distance"] = d.attackDistance;
            action["directionBonus"] = d.bonus.direction;
            action["directionLabel"] = JsonText(d.bonus.directionLabel);
            action["heightBonus"] = d.bonus.height;
            action["heightLabel"] = JsonText(d.bonus.heightLabel);
            walk.assign(d.movePath.rbegin(), d.movePath.rend());
        } else if (d.outcome == EnemyOutcome::Approach) {
            action["approachTarget"] = JsonText(d.approachTargetName);
            walk.assign(d.approachPath.begin(), d.approachPath.end());
        }
        action["path"] = PathJson(walk);
        action["attacked"] = rec.result.attacked;
        // Damage and beaten are written only when an attack happened.
        if (rec.result.attacked) {
            action["damage"] = rec.result.damage;
            action["beaten"] = rec.result.attack.beaten;
        }
        actions.push_back(std::move(action));
    }
    json = {
        {"stage", JsonText(Utf8ToCp932(args[1]))},
        {"time", time},
        {"players", static_cast<std::int64_t>(state.squad.size())},
        {"actions", std::move(actions)},
        {"result", end == EnemyTurn::Check::Defeat ? "defeat" : "turn-over"},
    };
    return 0;
}

} // namespace quolis::inspect
