/*
 * Builds the JSON object for one campaign state. SaveJson writes the save date, stage file, flags,
 * numbering table and BP pool, and turns each squad and core member into an object through
 * CharaJson. Text fields go through JsonText, and the numbering-table keys go through Cp932ToUtf8.
 */
#include "data/SaveJson.h"

#include "common/Text.h"

namespace quolis {

Json CharaJson(const CharaValues& c) {
    Json arms = Json::array();
    // Arms are listed in the order ArmsByCost yields them. Only the names are kept; the costs are
    // dropped.
    for (const auto& [cost, name] : c.ArmsByCost()) {
        arms.push_back(JsonText(name));
    }
    return {
        {"name", JsonText(c.Name())},
        {"number", c.Number()},
        {"type", JsonText(c.TypeName())},
        {"modelFolder", JsonText(c.ModelFolder())},
        {"core", c.CoreFlag()},
        {"fusionCount", c.FusionCount()},
        {"level", c.Level()},
        {"level2", c.Level2()},
        {"maxHP", c.MaxHP()},
        {"HP", c.HP()},
        {"maxMP", c.MaxMP()},
        {"MP", c.MP()},
        {"AP", c.AP()},
        {"DP", c.DP()},
        {"QP", c.QP()},
        {"BP", c.BP()},
        {"MblP", c.MblP()},
        {"RiseP", c.RiseP()},
        {"metalArms", std::move(arms)},
    };
}

Json SaveJson(const GameState& g, const std::string& stageFile, bool tablesUsed) {
    const std::tm& d = g.saveDate;
    // Squad and cores share this: each list yields (name, creature) pairs, and only the creature
    // is written, so the list's key name does not appear in the output.
    const auto units = [](const auto& list) {
        Json out = Json::array();
        for (const auto& [name, c] : list) {
            out.push_back(CharaJson(c));
        }
        return out;
    };
    Json numbers = Json::object();
    for (const auto& [type, n] : g.numbers) {
        numbers[Cp932ToUtf8(type)] = n;
    }
    // std::tm counts years from 1900 and months from 0, so 1900 and 1 are added to give a calendar
    // year and a 1-based month; weekday stays as std::tm gives it, 0 for Sunday.
    return {
        {"date",
         {{"year", d.tm_year + 1900},
          {"month", d.tm_mon + 1},
          {"day", d.tm_mday},
          {"weekday", d.tm_wday},
          {"hour", d.tm_hour},
          {"minute", d.tm_min},
          {"second", d.tm_sec}}},
        {"stageFile", JsonText(stageFile)},
        {"openingSeen", g.openingSeen},
        {"squad", units(g.squad)},
        {"cores", units(g.cores)},
        {"numbers", std::move(numbers)},
        {"BPPool", g.bpPool},
        {"tablesUsed", tablesUsed},
    };
}

} // namespace quolis
