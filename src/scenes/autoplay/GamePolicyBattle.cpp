// The autoplayer in the battle: the free cursor, the command menu and list,
// the target and the move area, for the unit it has in command.
#include "scenes/autoplay/GamePolicy.h"

#include "common/Text.h"
#include "scenes/autoplay/BattlePolicy.h"
#include "scenes/battle/BattleScene.h"

namespace quolis {

namespace {

// A unit selected this often in one turn without finishing is left alone.
constexpr int kMaxSelections = 4;
// Turns of an attempt in which units wait out of the enemies' strike.
constexpr int kCautiousTurns = 8;

// Arms are listed in ArmsByCost order, leaving out names in `skip` and names FindArm cannot
// resolve.
PlayUnit ToPlay(const CharaValues& c, const std::set<std::string>& skip = {}) {
    PlayUnit u;
    u.cell = CellOf(c);
    u.hp = c.HP();
    u.mp = c.MP();
    u.ap = c.AP();
    u.dp = c.DP();
    u.level = c.Level2();
    u.mblP = c.MblP();
    u.riseP = c.RiseP();
    for (const auto& [cost, name] : c.ArmsByCost()) {
        const MARecord* arm = c.FindArm(name);
        if (arm != nullptr && skip.count(name) == 0) {
            u.arms.push_back({arm->name, arm->range, arm->power, arm->mpCost});
        }
    }
    return u;
}

std::vector<PlayUnit> Enemies(const BattleData& d) {
    std::vector<PlayUnit> out;
    for (const auto& [name, e] : d.stage.EnemyUnits) {
        out.push_back(ToPlay(e));
    }
    return out;
}

// Heights are pushed row by row, y outer and x inner. Floor objects mark their cells as blocked,
// and objects outside the grid are ignored.
PlayFloor FloorOf(const BattleData& d) {
    PlayFloor floor;
    floor.width = d.stage.floorWidth;
    floor.depth = d.stage.floorDepth;
    for (std::int32_t y = 0; y < floor.depth; ++y) {
        for (std::int32_t x = 0; x < floor.width; ++x) {
            floor.heights.push_back(d.stage.Height(x, y));
        }
    }
    floor.blocked.assign(floor.heights.size(), false);
    for (const auto& [name, object] : d.stage.FloorObjects) {
        if (floor.Inside(CellOf(object))) {
            floor.blocked[static_cast<std::size_t>(floor.Index(CellOf(object)))] = true;
        }
    }
    return floor;
}

Cell CursorCell(const BattleData& d) {
    return {d.cursor.CellX(), d.cursor.CellY()};
}

} // namespace

int GamePolicy::Battle(CGameApp& app, BattleData& d, int code) {
    switch (code) {
    case kBattleFreeCursor:
        return FreeCursor(app, d);
    // Codes without a case get kPass when negative and kWait otherwise.
    case 204: // the enemy details window: close it
        return kInputCancel;
    case 220: // "ターン終了"
        return kInputDecide;
    case 300:
        return CommandMenu(d, false);
    case 2100:
        return CommandMenu(d, true);
    case 500:
    case 2300:
        return CommandList(d);
    case 700:
    case 2500:
        return Target(d);
    case 1000:
        return MoveArea(d);
    default:
        // Services (stories, menus, the pause) are the player's; the rest of
        // the battle plays out by itself.
        return code < 0 ? kPass : kWait;
    }
}

int GamePolicy::FreeCursor(CGameApp& /*app*/, BattleData& d) {
    const CharaValues* next = nullptr;
    // Picks the first unit in PlayerUnits order that has not acted and has not been given up.
    // givenUp_ is keyed by address and is cleared by Observe at each new turn.
    for (const auto& [name, u] : d.stage.PlayerUnits) {
        if (!u.Acted() && givenUp_.count(&u) == 0) {
            next = &u;
            break;
        }
    }
    if (next == nullptr) {
        return kInputCancel; // the turn-end menu
    }
    // Switching to another unit resets the per-unit choices.
    if (next != unit_) {
        unit_ = next;
        tried_.clear();
        noMove_ = false;
        arm_.clear();
        selections_ = 0;
    }
    const int key = CursorKeyToward(CursorCell(d), CellOf(*next), d.view.Angle());
    // A non-negative key still moves the cursor toward the unit; a negative one means the cursor
    // is on it.
    if (key >= 0) {
        return key;
    }
    // Each decide on the same unit counts, and the fifth one, past kMaxSelections, gives the unit
    // up for this turn.
    if (++selections_ > kMaxSelections) {
        givenUp_.insert(next);
        return kWait;
    }
    return kInputDecide;
}

int GamePolicy::CommandMenu(BattleData& d, bool afterMove) {
    CButtonRow& menu = d.panels.CommandMenu();
    if (d.selected == nullptr) {
        return kPass;
    }
    // Arms already in tried_ are left out of the plan.
    const PlayUnit unit = ToPlay(*d.selected, tried_);
    const bool attackOffered = MenuKeyOf(menu, SJ("攻撃")) >= 0;
    const bool armsLeft = std::any_of(unit.arms.begin(), unit.arms.end(),
                                      [&](const PlayArm& a) { return a.mpCost <= unit.mp; });
    const bool canAttack = attackOffered && armsLeft;
    std::string want;
    if (afterMove) {
        want = canAttack ? SJ("攻撃") : std::string();
    } else {
        const PlayFloor floor = FloorOf(d);
        const AttackPlan plan = ChooseAttackOnFloor(unit, Enemies(d), &floor);
        // Attack when the planner finds a target from here, or when the unit has already chosen to
        // stay, in which case arm_ may be left empty for CommandList to choose. Otherwise move
        // while moving is still open.
        if (canAttack && (plan.Valid() || noMove_)) {
            want = SJ("攻撃");
            arm_ = plan.Valid() ? unit.arms[static_cast<std::size_t>(plan.arm)].name : "";
        } else if (!noMove_) {
            want = SJ("移動");
        } else if (canAttack) {
            want = SJ("攻撃");
        }
    }
    // With nothing to choose, the unit is given up and the menu cancelled.
    if (want.empty()) {
        givenUp_.insert(d.selected);
        return kInputCancel;
    }
    const int action = StepMenuToward(menu, MenuKeyOf(menu, want), kInputUp, kInputDown);
    // A kPass from stepping means the wanted entry cannot be reached, so the unit is given up.
    if (action == kPass) {
        givenUp_.insert(d.selected);
        return kInputCancel;
    }
    return action;
}

int GamePolicy::CommandList(BattleData& d) {
    CButtonRow& list = d.panels.CommandList();
    if (d.selected == nullptr) {
        return kPass;
    }
    // Arms in tried_ are left out, and the erase below also drops those the list lacks or MP
    // cannot pay.
    PlayUnit unit = ToPlay(*d.selected, tried_);
    // Only what the list offers.
    unit.arms.erase(std::remove_if(unit.arms.begin(), unit.arms.end(),
                                   [&](const PlayArm& a) {
                                       return MenuKeyOf(list, a.name) < 0 || a.mpCost > unit.mp;
                                   }),
                    unit.arms.end());
    // With no usable arm, the remembered arm joins tried_ and the list is left.
    if (unit.arms.empty()) {
        tried_.insert(arm_);
        return kInputCancel;
    }
    std::string want = arm_;
    // The arm chosen in CommandMenu is kept unless it is empty, not listed or already tried;
    // otherwise the plan is made again.
    if (want.empty() || MenuKeyOf(list, want) < 0 || tried_.count(want) != 0) {
        const PlayFloor floor = FloorOf(d);
        const AttackPlan plan = ChooseAttackOnFloor(unit, Enemies(d), &floor);
        if (plan.Valid()) {
            want = unit.arms[static_cast<std::size_t>(plan.arm)].name;
        } else {
            // Nothing judged in reach: the longest reach the unit can pay for.
            auto longest = std::max_element(
                unit.arms.begin(), unit.arms.end(),
                [](const PlayArm& a, const PlayArm& b) { return a.range < b.range; });
            // longest is never end() here, since the list was checked as non-empty above.
            want = longest->name;
        }
        arm_ = want;
    }
    return StepMenuToward(list, MenuKeyOf(list, want), kInputUp, kInputDown);
}

int GamePolicy::Target(BattleData& d) {
    if (d.selected == nullptr) {
        return kPass;
    }
    PlayUnit unit = ToPlay(*d.selected);
    // Only the arm named by the chosen command is judged.
    unit.arms.erase(std::remove_if(unit.arms.begin(), unit.arms.end(),
                                   [&](const PlayArm& a) { return a.name != d.command; }),
                    unit.arms.end());
    const std::vector<PlayUnit> enemies = Enemies(d);
    // The red area on the floor says what the command reaches.
    const AttackPlan plan = ChooseAttack(unit, enemies, [&](int, int e) {
        // An enemy counts as reachable when the game's reach map is at least 1 on its cell,
        // whatever the planner's own ranges say.
        return d.reach.At(enemies[static_cast<std::size_t>(e)].cell) >= 1;
    });
    // The failed command joins tried_ and arm_ is cleared, so the next list visit chooses another
    // arm.
    if (!plan.Valid()) {
        tried_.insert(d.command);
        arm_.clear();
        return kInputCancel;
    }
    const Cell goal = enemies[static_cast<std::size_t>(plan.target)].cell;
    const int key = CursorKeyToward(CursorCell(d), goal, d.view.Angle());
    return key >= 0 ? key : kInputDecide;
}

int GamePolicy::MoveArea(BattleData& d) {
    if (d.selected == nullptr) {
        return kPass;
    }
    std::vector<Cell> reachable;
    for (std::int32_t y = 0; y < d.stage.floorDepth; ++y) {
        for (std::int32_t x = 0; x < d.stage.floorWidth; ++x) {
            // Every cell with a reach value above 0 is a move candidate.
            if (d.reach.At(x, y) > 0) {
                reachable.push_back({x, y});
            }
        }
    }
    std::vector<Cell> cores;
    for (const auto& [name, core] : d.stage.FieldCores) {
        cores.push_back(CellOf(core));
    }
    const PlayUnit unit = ToPlay(*d.selected);
    // Cautious while the battle is young; a battle that drags on (enemies
    // that keep their ground) is taken to them.
    const bool cautious = attemptTurns_ <= kCautiousTurns;
    const PlayFloor floor = FloorOf(d);
    const Cell goal = ChooseMoveCell(unit, reachable, Enemies(d), cores, cautious, &floor);
    // Staying put sets noMove_, so the command menu then attacks or gives the unit up instead of
    // choosing to move again.
    if (goal == unit.cell) {
        noMove_ = true;
        return kInputCancel;
    }
    const int key = CursorKeyToward(CursorCell(d), goal, d.view.Angle());
    if (key >= 0) {
        return key;
    }
    // The walk is decided: what reaches from the new cell is judged afresh.
    tried_.clear();
    arm_.clear();
    return kInputDecide;
}

} // namespace quolis
