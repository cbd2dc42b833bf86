// The player's attack: the command menu ("移動" / "攻撃"), the attack-only
// menu after a move, the command list with its preview, the red area and the
// target cursor, and the attack played out with its bonus labels.
#include "battle/Reach.h"
#include "common/Text.h"
#include "scenes/battle/BattleScene.h"

namespace quolis {

namespace {

// Runs the player's attack as a chain of cycle codes, one step per frame, each step naming the
// next through app.SetCycle. StepCommands owns the command menu codes (250/300 before a move,
// 2000/2100 after one) and passes every other code to StepAttack with the branch that BranchOf
// finds for it. StepAttack goes from the command list to the red area, then to the target cursor
// in StepTarget, then to the playback in StepPlayAttack, and ends at the branch's back code. The
// steps share state through BattleData: selected, command, target, bonus, reach and attackPlayed.
constexpr Argb kAttackAreaColour = 0x80C80000u;

constexpr AttackCodes kBeforeMove{350, 500, 650, 700, 750, 800, 250};
constexpr AttackCodes kAfterMove{2200, 2300, 2400, 2500, 2600, 2700, 2000};

// Finds which of the two code sets a cycle code belongs to by checking six of its fields. It
// returns null for codes that belong to neither, which makes StepCommands decline the code.
const AttackCodes* BranchOf(int code) {
    for (const AttackCodes* c : {&kBeforeMove, &kAfterMove}) {
        if (code == c->list || code == c->listStep || code == c->area || code == c->target ||
            code == c->play || code == c->back) {
            return c;
        }
    }
    return nullptr;
}

// Looks up the command record that matches the highlighted list entry's text among the unit's
// arms. The result is null when nothing is selected or the name is not one of the unit's.
const MARecord* SelectedCommand(const CButtonRow& list, const CharaValues& unit) {
    std::string name;
    list.GetSelected(name);
    return unit.FindArm(name);
}

// Looks for the map entry whose value is the given unit, comparing addresses rather than names. A
// null or stale pointer matches nothing and gives end(). The caller needs an iterator, not a
// pointer, to hand to FinishAttack.
CharaMap::iterator FindEntry(CharaMap& units, const CharaValues* unit) {
    for (auto it = units.begin(); it != units.end(); ++it) {
        if (&it->second == unit) {
            return it;
        }
    }
    return units.end();
}

} // namespace

bool BattleScene::StepCommands(CGameApp& app, int code) {
    BattleData& d = *data_;
    std::uint32_t* t = app.Triggers();
    // These four codes are handled here; any other code must belong to an attack branch, or the
    // method returns false so that another handler can try it.
    const bool menuCode = code == 250 || code == 300 || code == 2000 || code == 2100;
    const AttackCodes* branch = BranchOf(code);
    if (!menuCode && branch == nullptr) {
        return false;
    }
    // Without a selected unit, every step below would dereference null, so the flow falls back to
    // the turn check.
    if (d.selected == nullptr) {
        app.SetCycle(kBattleTurnCheck, kSceneBattle);
        return true;
    }
    CharaValues& unit = *d.selected;
    CButtonRow& menu = d.panels.CommandMenu();
    switch (code) {
    case 250: {
        menu.ClearEntries();
        menu.AddEntry(SJ("移動"), "Button\\Battle\\Move.bmp", 0, 440, 50, 0.1f, 160, 32, 0);
        menu.AddEntry(SJ("攻撃"), "Button\\Battle\\Attack.bmp", 1, 440, 82, 0.1f, 160, 32, 0);
        // The attack entry is added first so the menu keeps its layout, then greyed out when no
        // enemy is reachable. Whatever this check left in the reach grid is cleared before the
        // menu opens.
        if (!AnyEnemyInReach(d.stage, d.reach, unit)) {
            menu.DisableEntry(1);
        }
        d.reach.Clear();
        OpenMenu(menu);
        // The unit is drawn at half alpha while its menu is open. Cancelling from 300 restores it
        // below.
        units_.SetAlpha(unit, 128);
        app.SetCycle(300, kSceneBattle);
        return true;
    }
    case 300:
    case 2100:
        if (t[kInputUp] != 0 || t[kInputDown] != 0) {
            app.PlayCue(SJ("方向キー"));
            if (t[kInputUp] != 0) {
                menu.SelectPrev();
            } else {
                menu.SelectNext();
            }
        } else if (t[kInputCancel] != 0) {
            app.PlayCue(SJ("キャンセルキー"));
            d.panels.CloseMenus();
            // Only the pre-move menu restores full alpha. After a move the unit keeps the half
            // alpha that FinishMove gave it.
            if (code == 300) {
                units_.SetAlpha(unit, 255);
            }
            app.SetCycle(kBattleTurnCheck, kSceneBattle);
        } else if (t[kInputDecide] != 0) {
            std::string chosen;
            menu.GetSelected(chosen);
            // "移動" counts only from the pre-move menu. The after-move menu (2100) holds only "攻撃"
            // anyway.
            if (chosen == SJ("移動") && code == 300) {
                app.PlayCue(SJ("決定キー"));
                d.panels.CloseMenus();
                app.SetCycle(990, kSceneBattle);
            } else if (chosen == SJ("攻撃")) {
                app.PlayCue(SJ("決定キー"));
                // The branch is fixed here. Before a move the flow runs through kBeforeMove's
                // codes, after a move through kAfterMove's, and both are played out by the same
                // StepAttack code.
                app.SetCycle(code == 300 ? kBeforeMove.list : kAfterMove.list, kSceneBattle);
            }
        }
        return true;
    case 2000: {
        // Attack after moving: with no enemy in reach the unit's turn is over.
        const bool inReach = AnyEnemyInReach(d.stage, d.reach, unit);
        d.reach.Clear();
        HideArea();
        if (!inReach) {
            unit.SetActed(true);
            app.SetCycle(kBattleTurnCheck, kSceneBattle);
            return true;
        }
        menu.ClearEntries();
        menu.AddEntry(SJ("攻撃"), "Button\\Battle\\Attack.bmp", 1, 440, 50, 0.1f, 160, 32, 0);
        OpenMenu(menu);
        units_.SetAlpha(unit, 128);
        app.SetCycle(2100, kSceneBattle);
        return true;
    }
    default:
        break;
    }
    StepAttack(app, code, *branch);
    return true;
}

void BattleScene::StepAttack(CGameApp& app, int code, const AttackCodes& c) {
    BattleData& d = *data_;
    std::uint32_t* t = app.Triggers();
    CharaValues& unit = *d.selected;
    CButtonRow& list = d.panels.CommandList();
    // List open: fill it for the unit, show the preview for the first highlighted command, then
    // wait in listStep.
    if (code == c.list) {
        d.panels.FillCommandList(unit);
        OpenMenu(list);
        d.panels.ShowPreview(unit, SelectedCommand(list, unit));
        app.SetCycle(c.listStep, kSceneBattle);
    } else if (code == c.listStep) {
        if (t[kInputUp] != 0 || t[kInputDown] != 0) {
            app.PlayCue(SJ("方向キー"));
            if (t[kInputUp] != 0) {
                list.SelectPrev();
            } else {
                list.SelectNext();
            }
            // The preview follows the highlight on every up/down step.
            d.panels.ShowPreview(unit, SelectedCommand(list, unit));
        } else if (t[kInputCancel] != 0) {
            app.PlayCue(SJ("キャンセルキー"));
            list.ClearEntries();
            d.panels.HidePreview();
            // Cancel empties the list and returns to the branch's cancelList code, which is not
            // one of the six codes BranchOf checks.
            app.SetCycle(c.cancelList, kSceneBattle);
        } else if (t[kInputDecide] != 0) {
            const MARecord* command = SelectedCommand(list, unit);
            // A missing command or too little MP keeps the list open and plays the cancel cue. For
            // example, MP 4 against mpCost 6 is refused.
            if (command == nullptr || unit.MP() < command->mpCost) {
                app.PlayCue(SJ("キャンセルキー"));
            } else {
                app.PlayCue(SJ("決定キー"));
                // Only the name is stored. Later steps look the record up again through FindArm.
                d.command = command->name;
                d.panels.HidePreview();
                app.SetCycle(c.area, kSceneBattle);
            }
        }
    } else if (code == c.area) {
        d.panels.CloseMenus();
        const MARecord* command = unit.FindArm(d.command);
        // If the stored name no longer resolves, the area is built with range 0.
        AttackArea(d.stage, d.reach, unit, command != nullptr ? command->range : 0, true);
        ShowArea(kAttackAreaColour);
        app.SetCycle(c.target, kSceneBattle);
    } else if (code == c.target) {
        StepTarget(app, c);
    } else if (code == c.play) {
        StepPlayAttack(app, c);
    } else if (code == c.back) {
        // A non-zero result means the attack panel is still sliding out. The step is repeated on
        // later frames until it reports 0.
        if (d.panels.SlideAttackOut(Speed(app, kSpeedSlide), FadeStep(app)) != 0) {
            return;
        }
        d.panels.ClearBonus();
        HideArea();
        unit.SetActed(true);
        // An attack made before moving also uses up the move, so the turn check sees this unit as
        // finished with both flags set.
        if (code == kBeforeMove.back) {
            unit.SetMoved(true);
        }
        units_.SetAlpha(unit, 128);
        RefreshPanels();
        app.SetCycle(kBattleTurnCheck, kSceneBattle);
    }
}

void BattleScene::StepTarget(CGameApp& app, const AttackCodes& c) {
    BattleData& d = *data_;
    std::uint32_t* t = app.Triggers();
    CharaValues& unit = *d.selected;
    MoveCursor(app);
    // The cell is read after MoveCursor so that this frame's cursor movement counts.
    const Cell cell{d.cursor.CellX(), d.cursor.CellY()};
    if (t[kInputCancel] != 0) {
        app.PlayCue(SJ("キャンセルキー"));
        HideArea();
        CursorTo(app, CellOf(unit));
        // Cancelling returns to the branch's list code, which refills the list and reopens the
        // preview rather than resuming it.
        app.SetCycle(c.list, kSceneBattle);
        return;
    }
    if (t[kInputDecide] == 0) {
        return;
    }
    CharaValues* enemy = UnitAt(d.stage.EnemyUnits, cell.x, cell.y);
    // A decide press on a cell with no enemy is ignored.
    if (enemy == nullptr) {
        return;
    }
    // An enemy outside the red area cannot be attacked. Its details window opens instead and
    // returns to this target step when closed.
    if (d.reach.At(cell) < 1) {
        app.PlayCue(SJ("決定キー"));
        OpenDetails(app, *enemy, c.target);
        return;
    }
    app.PlayCue(SJ("決定キー"));
    d.target = enemy;
    const MARecord* command = unit.FindArm(d.command);
    const std::int32_t range = command != nullptr ? command->range : 0;
    CCampaign& campaign = app.OwnCampaign();
    // The bonus is worked out once, from the direction and height tables and the distance within
    // the command's range, and kept in d.bonus. The label panel and the attack playback both use
    // this stored value.
    d.bonus = AttackBonus(d.stage, BonusTables{&campaign.Directions(), &campaign.Heights()}, unit,
                          *enemy, AttackDistance(d.reach, range, cell));
    d.panels.ShowBonus(d.bonus, d.command);
    // The flag is reset so that PlayAttackStep starts the animation for this new target.
    d.attackPlayed = false;
    app.SetCycle(c.play, kSceneBattle);
}

// Combines the busy results of the attack animation and the panel slide-in with bitwise OR. The
// caller waits until both are done.
int BattleScene::PlayAttackStep(CGameApp& app, CharaValues& attacker) {
    BattleData& d = *data_;
    int busy = 0;
    if (d.target != nullptr && !d.attackPlayed) {
        busy |= units_.PlayAttack(d, attacker, *d.target, d.command, d.bonus.Sum());
        // Once the animation reports done it is flagged as played, so it is not started again
        // while the slide-in is still running.
        d.attackPlayed = busy == 0;
    }
    busy |= d.panels.SlideAttackIn(Speed(app, kSpeedSlide));
    return busy;
}

void BattleScene::StepPlayAttack(CGameApp& app, const AttackCodes& c) {
    BattleData& d = *data_;
    CharaValues& unit = *d.selected;
    if (PlayAttackStep(app, unit) != 0) {
        return;
    }
    // The target is looked up again by address. If it is no longer among the enemy units, only the
    // command's cost is charged.
    auto it = FindEntry(d.stage.EnemyUnits, d.target);
    if (it != d.stage.EnemyUnits.end()) {
        // Defeat is read before FinishAttack, and the sprite is forgotten while the entry still
        // exists.
        const bool beaten = it->second.HP() < 1;
        if (beaten) {
            units_.Forget(it->second);
        }
        AttackOutcome outcome =
            FinishAttack(d.stage, unit, d.command, it, true, app.OwnCampaign().Charas(),
                         app.Settings().flagAlwaysCore != 0, d.random);
        if (outcome.coreDropped) {
            // A dropped core is a new field object, so the sprites are synced with the stage data.
            units_.Sync(d);
        }
    } else {
        PayForCommand(unit, d.command);
    }
    // The target is cleared so that a later PlayAttackStep cannot replay against it.
    d.target = nullptr;
    app.SetCycle(c.back, kSceneBattle);
}

} // namespace quolis
