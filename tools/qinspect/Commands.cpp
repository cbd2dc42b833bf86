// The chara, stage and save subcommands.
#include "Inspect.h"

#include "common/Path.h"
#include "common/Text.h"
#include "data/GameState.h"
#include "data/SaveJson.h"
#include "data/StageData.h"

#include <filesystem>

namespace quolis::inspect {
namespace {

Json Steps(const std::vector<LevelStep>& steps) {
    Json out = Json::array();
    for (const LevelStep& s : steps) {
        out.push_back({{"fusionCount", s.fusionCount}, {"level", s.level}, {"value", s.value}});
    }
    return out;
}

// Keeps the first kTableRows entries, or the whole table if it is shorter.
std::vector<std::int32_t> First99(const std::vector<std::int32_t>& t) {
    return std::vector<std::int32_t>(
        t.begin(),
        t.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(t.size(), kTableRows)));
}

// The pair is written as [x, z], with both widened to int64.
Json Cell(const CellPos& c) {
    return Json::array({static_cast<std::int64_t>(c.x), static_cast<std::int64_t>(c.z)});
}

} // namespace

// The type name is converted to CP932 before lookup, as the master table's names are in that
// encoding.
int RunChara(const Args& args, Json& json, std::string& error) {
    if (args.size() != 2) {
        error = "usage: chara GAMEDATA TYPE";
        return 2;
    }
    GameData data;
    if (!OpenGameData(args[0], data, error)) {
        return 1;
    }
    const CharaType* t = data.master.Find(Utf8ToCp932(args[1]));
    if (t == nullptr) {
        error = "no such type: " + args[1];
        return 1;
    }
    json = {
        {"name", JsonText(t->name)},
        {"modelFolder", JsonText(t->modelFolder)},
        {"namePrefix", JsonText(t->namePrefix)},
        {"coreRate", t->coreRate},
    };
    const std::pair<const char*, CharaTable> tables[] = {
        {"HP", CharaTable::HP}, {"MP", CharaTable::MP}, {"AP", CharaTable::AP},
        {"DP", CharaTable::DP}, {"QP", CharaTable::QP}, {"NeedBP", CharaTable::NeedBP},
        {"BP", CharaTable::BP}};
    // Each of the seven tables is cut to its first kTableRows entries.
    for (const auto& [key, table] : tables) {
        json[key] = First99(t->Table(table));
    }
    json["MblP"] = Steps(t->mblP);
    json["RiseP"] = Steps(t->riseP);
    Json arms = Json::array();
    for (const auto& [name, e] : t->arms) {
        Json arm = {{"name", JsonText(name)}, {"fusionCount", e.fusionCount}, {"level", e.level}};
        // Range, power and mpCost are added only when the arm has an arms record. Otherwise the
        // entry holds only its name, fusionCount and level.
        if (const MARecord* r = data.arms.Find(name)) {
            arm["range"] = r->range;
            arm["power"] = r->power;
            arm["mpCost"] = r->mpCost;
        }
        arms.push_back(std::move(arm));
    }
    json["metalArms"] = std::move(arms);
    Json byCost = Json::array();
    // Only the names are written, in the container's order, and the costs are dropped.
    for (const auto& [cost, name] : t->armsByCost) {
        byCost.push_back(JsonText(name));
    }
    json["metalArmsByCost"] = std::move(byCost);
    return 0;
}

int RunStage(const Args& args, Json& json, std::string& error) {
    if (args.size() != 2) {
        error = "usage: stage GAMEDATA FILE";
        return 2;
    }
    GameData data;
    if (!OpenGameData(args[0], data, error)) {
        return 1;
    }
    const std::string file = Utf8ToCp932(args[1]);
    StageData s;
    // Unlike SetUpField, no field is created and no squad is placed. Only the stage itself is
    // read.
    if (!s.ReadBattleData(*data.content, file, data.master, data.arms) ||
        !s.ReadFloor(*data.content, file, data.floorTex, data.floorObj)) {
        error = "cannot read the stage file " + args[1];
        return 1;
    }
    // Enemies are placed after both reads, so the marker, cell and direction below show their
    // battle-start placement.
    s.PlaceEnemies();
    const auto texts = [](const auto& list) {
        Json out = Json::array();
        for (const auto& text : list) {
            out.push_back(JsonText(text));
        }
        return out;
    };
    const Json information = {
        {"stageName", JsonText(s.stageName)},
        {"stageName2", JsonText(s.stageName2)},
        {"stageNumber", s.stageNumber},
        {"sceneryMesh", JsonText(s.sceneryMesh)},
        {"sceneryPosition", s.sceneryPosition},
        {"sceneryAngle", s.sceneryAngle},
        {"cameraAngle", s.cameraAngle},
        {"openingEvent", JsonText(s.openingEvent)},
        {"closingEvent", JsonText(s.closingEvent)},
        {"ending", s.ending},
        {"nextStageFile", JsonText(s.nextStageFile)},
        {"openingStory", JsonText(s.openingStory)},
        {"closingStory", JsonText(s.closingStory)},
        {"allyMusic", JsonText(s.allyMusic)},
        {"enemyMusic", JsonText(s.enemyMusic)},
        {"places", texts(s.places)},
        {"nextCycle", JsonText(s.nextCycle)},
        {"eventBonus", s.eventBonus},
    };
    Json enemies = Json::array();
    for (const auto& [name, c] : s.EnemyUnits) {
        Json enemy = CharaJson(c);
        // Placement at battle start.
        enemy["marker"] = JsonText(c.Marker());
        enemy["cell"] = Json::array({c.CellX(), c.CellY()});
        enemy["direction"] = JsonText(c.Direction());
        enemies.push_back(std::move(enemy));
    }
    // Rows from row 0 (nearest the viewer) upwards; column 0 first.
    const auto rows = [&](const auto& cell) {
        Json out = Json::array();
        for (std::int32_t y = 0; y < s.floorDepth; ++y) {
            Json row = Json::array();
            for (std::int32_t x = 0; x < s.floorWidth; ++x) {
                row.push_back(cell(x, y));
            }
            out.push_back(std::move(row));
        }
        return out;
    };
    // Grid cells are found through GridIndex, not through an index computed from floorWidth.
    const auto stringGrid = [&](const std::vector<std::string>& grid) {
        return rows(
            [&](std::int32_t x, std::int32_t y) { return JsonText(grid[GridIndex(x, y)]); });
    };
    // A row of one-letter cells as one string; no letter is a space.
    const auto charGrid = [&](const std::vector<char>& grid) {
        Json out = Json::array();
        for (std::int32_t y = 0; y < s.floorDepth; ++y) {
            std::string row;
            for (std::int32_t x = 0; x < s.floorWidth; ++x) {
                const char c = grid[GridIndex(x, y)];
                // Bytes 0 and 0x80 and above become spaces, so each row string is exactly
                // floorWidth characters of ASCII.
                row += (c == 0 || static_cast<unsigned char>(c) >= 0x80) ? ' ' : c;
            }
            out.push_back(JsonText(row));
        }
        return out;
    };
    Json allyStarts = Json::array();
    for (const CellPos& c : s.allyStarts) {
        allyStarts.push_back(Cell(c));
    }
    Json enemyStarts = Json::object();
    for (const auto& [letter, c] : s.enemyStarts) {
        // Each one-byte letter is converted from CP932 to become a JSON object key.
        enemyStarts[Cp932ToUtf8(std::string(1, letter))] = Cell(c);
    }
    json = {
        {"information", information},
        {"enemies", std::move(enemies)},
        {"floor",
         {
             {"width", s.floorWidth},
             {"depth", s.floorDepth},
             {"texture", stringGrid(s.textureGrid)},
             {"object", stringGrid(s.objectGrid)},
             {"height", rows([&](std::int32_t x, std::int32_t y) { return s.Height(x, y); })},
             {"marker", charGrid(s.markerGrid)},
             {"facing", charGrid(s.facingGrid)},
             {"allyStarts", std::move(allyStarts)},
             {"enemyStarts", std::move(enemyStarts)},
         }},
    };
    return 0;
}

bool LoadSaveFile(const std::string& file, const GameData& data, GameState& g, std::string& error) {
    // The secure reader gives the file name the E-name rule; accept either
    // the game's name ("Save3.Dat") or the name on disk ("Save3E.Dat"). The
    // rule changes the first '.' of the path it is given, so the reader gets
    // the bare file name, resolved against the file's folder as the game
    // root: folders such as "." or "saves.v2" are left alone.
    namespace fs = std::filesystem;
    std::error_code ec;
    // The path is made absolute and normalized first, so a relative or dotted argument still
    // yields a real parent folder and a bare name.
    const fs::path given = fs::absolute(fs::path(file), ec).lexically_normal();
    const fs::path folder = given.parent_path();
    std::string name = given.filename().string();
    // Given "Save3E.Dat", the E-name rule makes a name that is not on disk, so the E before the
    // first '.' is stripped to "Save3.Dat". Given "Save3.Dat", the E-name file exists and the name
    // is kept.
    if (!fs::exists(folder / ApplyEName(name), ec)) {
        const auto dot = name.find('.');
        // The check dot > 0 keeps name[dot - 1] inside the string for names that start with '.'.
        if (dot != std::string::npos && dot > 0 && name[dot - 1] == 'E') {
            name.erase(dot - 1, 1);
        }
    }
    // The game root is global, so it is saved and put back right after Load, before the result is
    // checked. A failed load therefore also restores it.
    const std::string oldRoot = GameRoot();
    SetGameRoot(folder.string());
    // The archive is constructed only after the root points at the save's folder.
    CDatArchive secure(true, false);
    const bool loaded = g.Load(secure, Utf8ToCp932(name), data.master, data.arms);
    SetGameRoot(oldRoot);
    if (!loaded) {
        error = "cannot read the save file " + file;
        return false;
    }
    return true;
}

int RunSave(const Args& args, Json& json, std::string& error) {
    if (args.empty() || args.size() > 2) {
        error = "usage: save FILE [GAMEDATA]";
        return 2;
    }
    GameData data;
    // GAMEDATA is optional. Without it, data stays a default GameData.
    if (args.size() == 2 && !OpenGameData(args[1], data, error)) {
        return 1;
    }
    GameState g;
    if (!LoadSaveFile(args[0], data, g, error)) {
        return 1;
    }
    // The last argument tells SaveJson whether game data was opened.
    json = SaveJson(g, g.stageFile, args.size() == 2);
    return 0;
}

} // namespace quolis::inspect
