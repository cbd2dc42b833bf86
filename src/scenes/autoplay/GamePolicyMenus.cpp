// The autoplayer between battles: the menu hub, the level up, the
// regeneration and the fusion.
#include "scenes/autoplay/GamePolicy.h"

#include "common/Text.h"
#include "manage/Fusion.h"
#include "manage/Roster.h"
#include "scenes/fusion/FusionScene.h"
#include "scenes/levelup/LevelUpScene.h"
#include "scenes/regen/RegenScenes.h"

#include <algorithm>

namespace quolis {

namespace {

// The hub waits for its button row at this step of its own.
constexpr int kHubWaitStep = -10000;
constexpr std::int32_t kLevelUpUnit = 100;
constexpr std::int32_t kTopLevel = 20;
// Fusion leaves a creature fewer even after the regeneration: only a squad
// this large fuses, so that four stay.
constexpr std::int32_t kFusionSquad = kMinSquadSize + 2;

} // namespace

int GamePolicy::Hub(CGameApp& app, int code) {
    CButtonRow* row = app.SharedButtonRow();
    if (code != kHubWaitStep || row == nullptr) {
        return kPass;
    }
    const GameState* state = app.OwnCampaign().State();
    bool* flag = nullptr;
    std::string want = SJ("次の戦闘へ");
    if (!fused_ && state != nullptr && FusionPair(*state).first >= 0 &&
        static_cast<std::int32_t>(state->squad.size()) >= kFusionSquad &&
        CheckFusionEntry(*state) == FusionEntry::Open && MenuKeyOf(*row, SJ("合成")) >= 0) {
        // Two creatures that qualify become a core of the next tier, which
        // the regeneration turns into a creature right after.
        want = SJ("合成");
        flag = &fused_;
    } else if (!regenerated_ && state != nullptr && !state->cores.empty() &&
               static_cast<std::int32_t>(state->squad.size()) < app.OwnCampaign().SquadMax() &&
               MenuKeyOf(*row, SJ("再生")) >= 0) {
        // Cores first: the creatures they give are raised with the rest.
        want = SJ("再生");
        flag = &regenerated_;
    } else if (!leveled_ && state != nullptr && state->bpPool >= kLevelUpUnit &&
               !state->squad.empty() && MenuKeyOf(*row, SJ("レベルアップ")) >= 0) {
        want = SJ("レベルアップ");
        flag = &leveled_;
    } else if (!saved_ && MenuKeyOf(*row, SJ("セーブ")) >= 0) {
        want = SJ("セーブ");
        flag = &saved_;
    }
    const int action = StepMenuToward(*row, MenuKeyOf(*row, want), kInputUp, kInputDown);
    if (action == kInputDecide && flag != nullptr) {
        *flag = true;
        if (flag == &fused_) {
            // The fused core waits in the case for the regeneration.
            regenerated_ = false;
        }
    }
    return action;
}

int GamePolicy::LevelUp(CGameApp& app, int code) {
    const GameState* g = app.OwnCampaign().State();
    if (g == nullptr) {
        return kPass;
    }
    const int n = static_cast<int>(g->squad.size());
    switch (code) {
    case kLevelUpChoose: {
        if (asked_ >= 0) {
            // Back at the choice without setting an amount: refused (cap).
            refused_.insert(asked_);
            asked_ = -1;
        }
        int target = -1;
        std::int32_t lowest = kTopLevel;
        int i = 0;
        for (const auto& [name, c] : g->squad) {
            if (refused_.count(i) == 0 && c.Level() < lowest) {
                lowest = c.Level();
                target = i;
            }
            ++i;
        }
        if (target < 0 || g->bpPool < kLevelUpUnit || n == 0) {
            return kInputCancel; // done: the save question follows
        }
        if (shown_ != target) {
            shown_ = (shown_ + 1) % n;
            return kInputRight;
        }
        asked_ = target;
        amountSet_ = false;
        amountDecided_ = false;
        return kInputDecide;
    }
    case kLevelUpAmount:
        asked_ = -1;
        if (!amountSet_) {
            amountSet_ = true;
            return kInputUp;
        }
        if (!amountDecided_) {
            amountDecided_ = true;
            return kInputDecide;
        }
        // The decide took nothing: no BP can go into this one.
        refused_.insert(shown_);
        return kInputCancel;
    default:
        return kPass;
    }
}

int GamePolicy::Regeneration(CGameApp& app, int code) {
    const GameState* g = app.OwnCampaign().State();
    if (g == nullptr || code != kRegenCoreList) {
        return kPass;
    }
    // The first core while the squad has room; never a creature given up
    // for one.
    const bool room = static_cast<std::int32_t>(g->squad.size()) < app.OwnCampaign().SquadMax();
    return room && !g->cores.empty() ? kInputDecide : kInputCancel;
}

std::pair<int, int> FusionPair(const GameState& g) {
    int i = 0;
    for (auto a = g.squad.begin(); a != g.squad.end(); ++a, ++i) {
        int j = i + 1;
        for (auto b = std::next(a); b != g.squad.end(); ++b, ++j) {
            if (FusiblePair(a->second, b->second)) {
                return {i, j};
            }
        }
    }
    return {-1, -1};
}

int GamePolicy::Fusion(CGameApp& app, int code) {
    const GameState* g = app.OwnCampaign().State();
    if (g == nullptr) {
        return kPass;
    }
    const int n = static_cast<int>(g->squad.size());
    const auto [first, second] = FusionPair(*g);
    switch (code) {
    case kFusionFirst:
        // Only while the squad keeps enough creatures for it.
        if (first < 0 || n < kFusionSquad) {
            return kInputCancel;
        }
        if (fusionFirst_ != first) {
            fusionFirst_ = (fusionFirst_ + 1) % n;
            return kInputRight;
        }
        fusionSecond_ = (first + 1) % n;
        return kInputDecide;
    case kFusionSecond:
        if (second < 0 || fusionSecond_ < 0) {
            return kInputCancel;
        }
        if (fusionSecond_ != second) {
            do {
                fusionSecond_ = (fusionSecond_ + 1) % n;
            } while (fusionSecond_ == first && n > 1);
            return kInputRight;
        }
        return kInputDecide;
    default:
        // The shape question and the confirmation take their first answers
        // (the first creature's shape, "合成する").
        return kPass;
    }
}

} // namespace quolis
