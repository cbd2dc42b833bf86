// The autoplayer's notes and its dispatch: which scene it is in, what it
// counts per stage and turn, and the JSON lines it writes of them. Its hands
// are in GamePolicyBattle.cpp (the battle) and GamePolicyMenus.cpp (the hub,
// level up, regeneration and fusion).
#include "scenes/autoplay/GamePolicy.h"

#include "common/Json.h"
#include "common/Text.h"
#include "scenes/battle/BattleScene.h"
#include "scenes/fusion/FusionScene.h"

#include <algorithm>

namespace quolis {

namespace {

// An attempt this long is a stall (enemies out of reach, units circling):
// the run is put down with the stage recorded as not cleared, rather than
// played until an outside timeout.
constexpr int kStallTurns = 60;
// A stage lost this often in a row is a stall too.
constexpr int kStallAttempts = 12;

// Null when the battle scene's handler is not a BattleScene.
BattleData* BattleOf(CGameApp& app) {
    auto* scene = dynamic_cast<BattleScene*>(app.SceneHandlers(kSceneBattle));
    return scene != nullptr ? scene->Data() : nullptr;
}

} // namespace

std::string StageRecordJson(const StageRecord& r) {
    const Json record = {
        {"stage", JsonText(r.stageFile)},
        {"cleared", r.cleared},
        {"attempts", r.attempts},
        {"retries", std::max(r.attempts - 1, 0)},
        {"turns", r.turns},
        {"units_lost", r.unitsLost},
        {"enemies_beaten", r.enemiesBeaten},
        {"bp_earned", r.bpEarned},
        {"cores_dropped", r.coresDropped},
        {"cores_picked_up", r.coresPickedUp},
        {"squad", r.squadNames},
        {"levels", r.squadLevels},
        {"fusions", r.squadFusions},
    };
    return WriteJson(record, JsonLayout::Compact);
}

void GamePolicy::Watch(CGameApp& app) {
    const int scene = app.GetScene(0);
    const int code = app.GetCycle(scene);
    BattleData* d = scene == kSceneBattle ? BattleOf(app) : nullptr;
    // Observe compares this frame's scene and code with lastScene_ and lastCode_, so those are
    // updated only after it runs.
    Observe(app, d, scene, code);
    lastScene_ = scene;
    lastCode_ = code;
}

int GamePolicy::Next(CGameApp& app) {
    const int scene = app.GetScene(0);
    const int code = app.GetCycle(scene);
    // Scenes without a handler, and a battle whose data is missing, get kPass.
    switch (scene) {
    case kSceneBattle:
        if (BattleData* d = BattleOf(app)) {
            return Battle(app, *d, code);
        }
        return kPass;
    case kSceneMenu:
        return Hub(app, code);
    case kSceneLevelUp:
        return LevelUp(app, code);
    case kSceneRegeneration:
        return Regeneration(app, code);
    case kSceneFusion:
        return Fusion(app, code);
    default:
        return kPass;
    }
}

// --- notes --------------------------------------------------------------------

std::string GamePolicy::TurnJson(const BattleData& d) const {
    // HP values follow the map's iteration order of the units, not fixed slots.
    const auto hp = [](const CharaMap& units) {
        Json out = Json::array();
        for (const auto& [name, c] : units) {
            out.push_back(c.HP());
        }
        return out;
    };
    const Json turn = {
        {"stage", JsonText(current_.stageFile)},
        {"attempt", current_.attempts},
        {"turn", attemptTurns_},
        {"players", hp(d.stage.PlayerUnits)},
        {"enemies", hp(d.stage.EnemyUnits)},
    };
    return WriteJson(turn, JsonLayout::Compact);
}

void GamePolicy::Observe(CGameApp& app, BattleData* d, int scene, int code) {
    GameState* state = app.OwnCampaign().State();
    // This block runs once per scene change.
    if (scene != lastScene_) {
        if (scene == kSceneLevelUp) {
            shown_ = 0;
            asked_ = -1;
            refused_.clear();
        }
        if (lastScene_ == kSceneBattle && inAttempt_) {
            inAttempt_ = false;
        }
        // BP is credited once per cleared stage, as the pool's growth from the battle's start to
        // leaving it: 300 at the start and 450 on leaving add 150. bpCounted_ keeps a later scene
        // change from adding it again.
        if (lastScene_ == kSceneBattle && current_.cleared && !bpCounted_ && state != nullptr) {
            current_.bpEarned += state->bpPool - poolAtStart_;
            bpCounted_ = true;
        }
        if (scene == kSceneEnding) {
            endingSeen_ = true;
            FinishRecord(app);
        }
        if (scene == kSceneTitle && endingSeen_) {
            over_ = true;
        }
    }
    if (scene == kSceneFusion && (code == kFusionEntry || code == kFusionFirstStart)) {
        // The first choice starts on the first creature of the squad.
        fusionFirst_ = 0;
        fusionSecond_ = -1;
    }
    if (d == nullptr) {
        return;
    }
    // A new attempt only begins at a code from kBattleStart up to kBattleFreeCursor.
    const bool playing = code >= kBattleStart && code < kBattleEnemyTurn;
    if (!inAttempt_ && playing && code <= kBattleFreeCursor) {
        // A battle starts (a new stage, or the same one again).
        const std::string& file = app.OwnCampaign().CurrentStageFile();
        // A new record opens when none is open, the stage file changed or the open one was
        // cleared; otherwise this is another attempt on the same record.
        if (!recordOpen_ || current_.stageFile != file || current_.cleared) {
            FinishRecord(app);
            current_ = StageRecord{};
            current_.stageFile = file;
            recordOpen_ = true;
            leveled_ = false;
            saved_ = false;
            regenerated_ = false;
            fused_ = false;
        }
        ++current_.attempts;
        // The extra count is taken back, so a thirteenth start is recorded as 12 attempts and the
        // run ends as stalled.
        if (current_.attempts > kStallAttempts) {
            --current_.attempts;
            stalled_ = true;
            FinishRecord(app);
            over_ = true;
            return;
        }
        attemptTurns_ = 0;
        inAttempt_ = true;
        bpCounted_ = false;
        // Baselines for the per-frame differences below, taken at the start of each attempt.
        poolAtStart_ = state != nullptr ? state->bpPool : 0;
        players_ = d->stage.PlayerUnits.size();
        enemies_ = d->stage.EnemyUnits.size();
        cores_ = d->stage.FieldCores.size();
        givenUp_.clear();
        unit_ = nullptr;
    }
    if (!inAttempt_) {
        return;
    }
    // The turn is counted on the frame where the code first becomes 110, not on every frame it
    // stays there.
    if (code == 110 && lastCode_ != 110) {
        ++current_.turns;
        ++attemptTurns_;
        if (attemptTurns_ > kStallTurns) {
            stalled_ = true;
            FinishRecord(app);
            over_ = true;
            return;
        }
        givenUp_.clear();
        unit_ = nullptr;
        if (turnSink_) {
            turnSink_(TurnJson(*d));
        }
    }
    const std::size_t players = d->stage.PlayerUnits.size();
    const std::size_t enemies = d->stage.EnemyUnits.size();
    const std::size_t cores = d->stage.FieldCores.size();
    // Losses come from shrinking counts between frames: enemies going from 5 to 3 add 2 beaten. A
    // rise in players or enemies only moves the baseline.
    if (players < players_) {
        current_.unitsLost += static_cast<int>(players_ - players);
    }
    if (enemies < enemies_) {
        current_.enemiesBeaten += static_cast<int>(enemies_ - enemies);
    }
    if (cores > cores_) {
        current_.coresDropped += static_cast<int>(cores - cores_);
    } else if (cores < cores_) {
        current_.coresPickedUp += static_cast<int>(cores_ - cores);
    }
    players_ = players;
    enemies_ = enemies;
    cores_ = cores;
    // A victory marks the record cleared. A defeat ends the attempt, so the next battle start
    // counts as another attempt on the same record.
    if (code >= kBattleVictory && code < kBattleDefeat) {
        current_.cleared = true;
    }
    if (code >= kBattleDefeat && code < kBattleLeave) {
        inAttempt_ = false;
    }
}

void GamePolicy::FinishRecord(CGameApp& app) {
    // recordOpen_ makes a second call a no-op.
    if (!recordOpen_) {
        return;
    }
    recordOpen_ = false;
    if (const GameState* state = app.OwnCampaign().State()) {
        // The squad is captured when the record closes, so levels gained in the hub before the
        // next stage starts are included.
        for (const auto& [name, c] : state->squad) {
            current_.squadNames.push_back(Cp932ToUtf8(name));
            current_.squadLevels.push_back(c.Level());
            current_.squadFusions.push_back(c.FusionCount());
        }
    }
    records_.push_back(current_);
    if (sink_) {
        sink_(current_);
    }
    // A stopAfter_ of zero or less sets no limit on the number of records.
    if (stopAfter_ > 0 && static_cast<int>(records_.size()) >= stopAfter_) {
        over_ = true;
    }
}

} // namespace quolis
