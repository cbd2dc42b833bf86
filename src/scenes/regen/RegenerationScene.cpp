// Regeneration: the core list, the squad-maximum question with its discard
// list, and the glide out and back around the regeneration itself.
#include "app/SceneEntry.h"
#include "common/Text.h"
#include "engine/Model.h"
#include "manage/Regeneration.h"
#include "scenes/common/ManageScene.h"
#include "scenes/regen/RegenScenes.h"

namespace quolis {
namespace {

// The text's resting place: Show puts it here and GlideBack glides it back here after GlideOut has
// moved it away.
constexpr float kTextX = 50, kTextY = 400;

// index_ picks the core, and Step codes chain Entry, CoreList, Room, then either the confirm
// question leading to GlideOut, Make and GlideBack, or the full-squad branch to the discard
// question and list. Every path comes back to Entry or CoreList.
class RegenerationScene final : public CManageScene {
public:
    RegenerationScene() : CManageScene(kSceneRegeneration, "Saisei.mid", nullptr) {}

protected:
    void Step(CGameApp& app, int code) override {
        GameState& g = *State(app);
        switch (code) {
        case kRegenOpen:
            // Each opening of the scene starts the list at the first core.
            index_ = 0;
            FadeInTo(app, Scene(), kRegenEntry);
            break;
        case kRegenEntry:
            Entry(app);
            break;
        case kRegenEnd:
            HideMessage(app);
            AskSave(app, kRegenEntry);
            break;
        case kRegenCoreList:
            CoreList(app);
            break;
        case kRegenRoom:
            showingSquad_ = false;
            ShowCore(app);
            // With room under the campaign's SquadMax, the regeneration is confirmed. Otherwise a
            // message states the maximum and leads to the discard question, since a creature has
            // to go first.
            if (SquadHasRoom(g, app.OwnCampaign().SquadMax())) {
                Ask(app, std::string(), {SJ("このコアを再生する"), SJ("キャンセル")},
                    kRegenConfirmAnswer);
            } else {
                Say(app,
                    {SJ("ＱＬは") + std::to_string(app.OwnCampaign().SquadMax()) +
                     SJ("体までしか制御できません・・・。")},
                    kRegenDiscardQuestion);
            }
            break;
        case kRegenConfirmAnswer:
            ClearMenu();
            // Only the exact regenerate choice starts the glide; cancel returns to the core list
            // with index_ kept.
            app.SetCycle(app.ResultName == SJ("このコアを再生する") ? kRegenGlideOut
                                                                    : kRegenCoreList,
                         Scene(), -1, -1);
            break;
        case kRegenDiscardQuestion:
            Ask(app, SJ("ＱＬを廃棄しますか？"),
                {SJ("廃棄する"), SJ("廃棄しない"), SJ("キャンセル")}, kRegenDiscardAnswer);
            break;
        case kRegenDiscardAnswer:
            if (app.ResultName == SJ("廃棄する")) {
                // Turns on WhileService's preview of the squad entry under the cursor.
                showingSquad_ = true;
                AskList(app, std::string(), g.squad, {SJ("←やっぱり廃棄しない"), SJ("キャンセル")},
                        kRegenDiscardChosen);
            } else {
                // Declining or cancelling the discard returns to the core list, where CoreList
                // redraws the current core.
                ClearMenu();
                HideMessage(app);
                app.SetCycle(kRegenCoreList, Scene(), -1, -1);
            }
            break;
        case kRegenDiscardChosen:
            DiscardChosen(app);
            break;
        case kRegenGlideOut:
            GlideOut(app);
            break;
        case kRegenMake:
            Make(app);
            break;
        case kRegenGlideBack:
            GlideBack(app);
            break;
        default:
            break;
        }
    }

    // While the squad list is open, the creature under the cursor is shown.
    void WhileService(CGameApp& app) override {
        if (!showingSquad_) {
            return;
        }
        GameState& g = *State(app);
        auto it = AtIndex(g.squad, MenuCursor());
        Show(it == g.squad.end() ? nullptr : &it->second);
    }

private:
    // Resetting the model to the origin and full alpha, and the text to its rest place and full
    // alpha, undoes whatever GlideOut left. Without this, the next entry would show offset and
    // invisible.
    void Show(const CharaValues* c) {
        Creature(0).Show(c);
        if (CMdl* m = Creature(0).Model()) {
            m->SetPosition(0, 0, 0);
            m->SetAlpha(255);
        }
        if (CTextObject* t = Text(0)) {
            t->position = {kTextX, kTextY, 1};
            t->SetText(c != nullptr ? c->ShortStatusText(true) : std::string());
            t->SetAlpha(255);
        }
    }

    void ShowCore(CGameApp& app) {
        GameState& g = *State(app);
        // Gives end() when index_ is past the last core, and Show(nullptr) then blanks the view.
        auto it = AtIndex(g.cores, index_);
        Show(it == g.cores.end() ? nullptr : &it->second);
    }

    void Entry(CGameApp& app) {
        GameState& g = *State(app);
        showingSquad_ = false;
        // With no cores there is nothing to list. Two lines are said and kRegenEnd follows, which
        // offers saving and then comes back to Entry.
        if (g.cores.empty()) {
            Show(nullptr);
            Say(app, {SJ("再生にはコアが１個以上必要です・・・。"), SJ("再生を終了します・・・。")},
                kRegenEnd);
            return;
        }
        // If the core list has shrunk below index_, the cursor goes back to the first core. For
        // example, index_ 2 with 2 cores left becomes 0.
        if (index_ >= static_cast<int>(g.cores.size())) {
            index_ = 0;
        }
        ShowCore(app);
        app.SetCycle(kRegenCoreList, Scene(), -1, -1);
    }

    void CoreList(CGameApp& app) {
        GameState& g = *State(app);
        // n is the divisor for wrapping below, so this path relies on cores not being empty, which
        // Entry checks before setting kRegenCoreList.
        const int n = static_cast<int>(g.cores.size());
        HideMessage(app);
        ShowCore(app);
        if (const int step = TakeDirection(app)) {
            Cue(app, "方向キー");
            // Adding n keeps the left side non-negative for a backward step. With n = 3: index 0
            // and step -1 gives (0+3-1)%3 = 2, and index 2 and step +1 gives (2+3+1)%3 = 0.
            index_ = (index_ + n + step) % n;
            ShowCore(app);
        } else if (Take(app, kActDecide)) {
            Cue(app, "決定キー");
            app.SetCycle(kRegenRoom, Scene(), -1, -1);
        } else if (Take(app, kActCancel)) {
            Cue(app, "キャンセルキー");
            app.SetCycle(kRegenEnd, Scene(), -1, -1);
        }
    }

    void DiscardChosen(CGameApp& app) {
        GameState& g = *State(app);
        // The preview is off before the answer is read, so the list's last entry under the cursor
        // is no longer shown.
        showingSquad_ = false;
        const int i = ListAnswer(app, g.squad);
        ClearMenu();
        // Back or cancel on the squad list returns to the core list.
        if (i < 0) {
            HideMessage(app);
            app.SetCycle(kRegenCoreList, Scene(), -1, -1);
            return;
        }
        switch (DiscardCreature(g, AtIndex(g.squad, i))) {
        case DiscardResult::Discarded:
            // The same core again: now there is room.
            Say(app, {SJ("ＱＬを廃棄しました・・・。")}, kRegenRoom);
            break;
        // The squad is already at its minimum, so the message leads back to the core list rather
        // than to the same core.
        case DiscardResult::AtMinimum:
            Say(app, {SJ("これ以上ＱＬを廃棄することはできません・・・。")}, kRegenCoreList);
            break;
        // NotFound goes back to the core list silently.
        case DiscardResult::NotFound:
            app.SetCycle(kRegenCoreList, Scene(), -1, -1);
            break;
        }
    }

    // The core glides off to the left and fades; its text flies up right.
    void GlideOut(CGameApp& app) {
        // A nonzero return from GlideTo or FadeAlpha is taken as still moving. Only the model's
        // results gate the step to kRegenMake, so without a model it moves on in the same call.
        int model = 0;
        if (CMdl* m = Creature(0).Model()) {
            model |= m->GlideTo(-4, 0, 0, 0.2f);
            model |= m->FadeAlpha(0, 0, 10);
        }
        if (CTextObject* t = Text(0)) {
            // The text's glide and fade are started, but their results are not awaited here.
            t->GlideTo(450, 50, 1, 0.2f);
            t->FadeAlpha(0, 0, 10);
        }
        if (model == 0) {
            app.SetCycle(kRegenMake, Scene(), -1, -1);
        }
    }

    void Make(CGameApp& app) {
        GameState& g = *State(app);
        auto it = AtIndex(g.cores, index_);
        // The name is copied before Regenerate runs, so the message does not read through the
        // iterator afterwards.
        const std::string name = it != g.cores.end() ? it->first : std::string();
        // A missing core or a failed Regenerate returns to Entry with no message. Entry then
        // clamps index_ and redraws.
        if (it == g.cores.end() || !Regenerate(g, it, app.OwnCampaign().SquadMax())) {
            app.SetCycle(kRegenEntry, Scene(), -1, -1);
            return;
        }
        Say(app, {SJ("コアから、") + name + SJ("が再生されました・・・。")}, kRegenGlideBack);
    }

    void GlideBack(CGameApp& app) {
        // Unlike GlideOut, both model and text results gate the step, so Entry only follows once
        // every glide and fade has finished.
        int busy = 0;
        if (CMdl* m = Creature(0).Model()) {
            busy |= m->GlideTo(0, 0, 0, 0.2f);
            busy |= m->FadeAlpha(0, 0, 10);
        }
        if (CTextObject* t = Text(0)) {
            busy |= t->GlideTo(kTextX, kTextY, 1, 0.2f);
            busy |= t->FadeAlpha(0, 0, 10);
        }
        if (busy == 0) {
            // After a regeneration the list starts again at the first core.
            index_ = 0;
            app.SetCycle(kRegenEntry, Scene(), -1, -1);
        }
    }

    // Position of the shown core in GameState::cores, wrapped by CoreList and reset in Entry,
    // kRegenOpen and GlideBack.
    int index_ = 0;
    // True only while the discard list is open; it gates WhileService's squad preview.
    bool showingSquad_ = false;
};

} // namespace

std::unique_ptr<CScene> MakeRegenerationScene() {
    return std::make_unique<RegenerationScene>();
}

} // namespace quolis
