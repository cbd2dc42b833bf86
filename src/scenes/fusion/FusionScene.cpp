// Fusion: the entry checks (squad size, room in the core case with the
// discard question), the two choices with "○"/"×", the shape and the
// confirmation, the merging animation and the new core.
#include "scenes/fusion/FusionScene.h"

#include "app/SceneEntry.h"
#include "common/Text.h"
#include "engine/Model.h"
#include "manage/Fusion.h"
#include "manage/Regeneration.h"
#include "manage/Roster.h"
#include "scenes/common/ManageScene.h"

namespace quolis {
namespace {

// Left and right x positions of the two creature models; Merge glides both to x 0, and Make puts
// the new core there.
constexpr float kFirstX = -3, kSecondX = 3;

// first_ and second_ are positions in the squad's name order, read through AtIndex. While second_
// is -1, only the first creature is being chosen.
class FusionScene final : public CManageScene {
public:
    FusionScene() : CManageScene(kSceneFusion, "Gousei.mid", "Gousei\\Frame.bmp") {}

protected:
    // The usual path is Entry, FirstStart, First, Second, Shape, ShapeAnswer, ConfirmAnswer,
    // Merge, Make, and then back to Entry through the script service. Every way out goes through
    // kFusionEnd, which asks the save question.
    void Step(CGameApp& app, int code) override {
        switch (code) {
        case kFusionOpen:
            Open(app);
            break;
        case kFusionEntry:
            Entry(app);
            break;
        case kFusionDiscardQuestion:
            Ask(app, SJ("コアを廃棄しますか？"),
                {SJ("廃棄する"), SJ("廃棄しない"), SJ("キャンセル")}, kFusionDiscardAnswer);
            break;
        case kFusionDiscardAnswer:
            // Only "廃棄する" opens the core list. "廃棄しない", "キャンセル" and any other answer end the
            // fusion.
            if (app.ResultName == SJ("廃棄する")) {
                // The empty question shows no message box. The two extra entries come after the
                // cores, so ListAnswer returns -1 for either of them.
                AskList(app, std::string(), State(app)->cores,
                        {SJ("←やっぱり廃棄しない"), SJ("キャンセル")}, kFusionDiscardChosen);
            } else {
                Say(app, {SJ("合成を終了します・・・。")}, kFusionEnd);
            }
            break;
        case kFusionDiscardChosen:
            DiscardChosen(app);
            break;
        case kFusionFirstStart:
            Prompt(app,
                   SJ("合成回数が同じで、レベル１５以上のキャラ同士が合成実行可能です・・・。"));
            // Only second_ is cleared here, so a cancel from the second choice or the shape
            // question comes back with the cursor still on the same first creature.
            second_ = -1;
            Refresh(app);
            app.SetCycle(kFusionFirst, Scene(), -1, -1);
            break;
        case kFusionEnd:
            HideMessage(app);
            // A cancel at the save question resumes at kFusionEntry, which runs the entry checks
            // again.
            AskSave(app, kFusionEntry);
            break;
        case kFusionFirst:
            FirstChoice(app);
            break;
        case kFusionSecond:
            SecondChoice(app);
            break;
        case kFusionShape:
            Ask(app, SJ("どちらのＱＬの形状を継承させますか？"), {"1", "2"}, kFusionShapeAnswer);
            break;
        case kFusionShapeAnswer:
            // Any answer other than "1" or "2" (a way back or a cancel) goes back to the first
            // choice instead of ending the scene.
            if (app.ResultName == "1" || app.ResultName == "2") {
                // Passed to Fuse: true means the shape comes from the second parent.
                inheritSecond_ = app.ResultName == "2";
                Ask(app, std::string(), {SJ("合成する"), SJ("キャンセル")}, kFusionConfirmAnswer);
            } else {
                app.SetCycle(kFusionFirstStart, Scene(), -1, -1);
            }
            break;
        case kFusionConfirmAnswer:
            ClearMenu();
            HideMessage(app);
            // Only "合成する" starts the merge. Any other answer goes back to the first choice.
            app.SetCycle(app.ResultName == SJ("合成する") ? kFusionMerge : kFusionFirstStart,
                         Scene(), -1, -1);
            break;
        case kFusionMerge:
            Merge(app);
            break;
        case kFusionMake:
            Make(app);
            break;
        default:
            break;
        }
    }

private:
    void Open(CGameApp& app) {
        first_ = 0;
        second_ = -1;
        // The left panel at x 70 goes with the first model, and the right panel at x 560 goes with
        // the second.
        if (CTextObject* t = Text(0)) {
            t->position = {70, 110, 1};
        }
        if (CTextObject* t = Text(1)) {
            t->position = {560, 110, 1};
        }
        FadeInTo(app, Scene(), kFusionEntry);
    }

    void Entry(CGameApp& app) {
        Creature(0).Show(nullptr);
        Creature(1).Show(nullptr);
        ShowText(0, std::string());
        ShowText(1, std::string());
        switch (CheckFusionEntry(*State(app))) {
        case FusionEntry::TooFewInSquad:
            Say(app,
                {SJ("合成を実行すると、最小ＱＬ数である") + std::to_string(kMinSquadSize + 1) +
                     SJ("体以下になってしまいます・・・。"),
                 SJ("合成を実行するには、再生によりＱＬを増やしてください。"),
                 SJ("合成を終了します・・・。")},
                kFusionEnd);
            break;
        case FusionEntry::CoreCaseFull:
            Say(app, {SJ("合成の際には、コアケースの空きが１つ以上必要です・・・。")},
                kFusionDiscardQuestion);
            break;
        case FusionEntry::Open:
            // Each time the checks pass, the cursor starts again on the first creature in name
            // order.
            first_ = 0;
            app.SetCycle(kFusionFirstStart, Scene(), -1, -1);
            break;
        }
    }

    void DiscardChosen(CGameApp& app) {
        GameState& g = *State(app);
        // The result is -1 for either extra entry.
        const int i = ListAnswer(app, g.cores);
        ClearMenu();
        // The i >= 0 test keeps AtIndex from running on a way back. Only a Discarded result
        // returns to the entry checks, which now find room in the core case. Any other result ends
        // the fusion.
        if (i >= 0 && DiscardCore(g, AtIndex(g.cores, i)) == DiscardResult::Discarded) {
            Say(app, {SJ("コアを廃棄しました・・・。")}, kFusionEntry);
        } else {
            Say(app, {SJ("合成を終了します・・・。")}, kFusionEnd);
        }
    }

    void ShowText(int i, const std::string& text) {
        if (CTextObject* t = Text(i)) {
            t->SetText(text);
            t->SetAlpha(255);
        }
    }

    // With a mark, the status gets a second line of "合成実行可能" plus the mark, converted from UTF-8
    // to CP932. A null mark gives the plain status, used for the first creature while the second
    // is being chosen.
    static std::string Panel(const CharaValues& c, const char* mark) {
        std::string s = c.ShortStatusText(true);
        if (mark != nullptr) {
            s += "\n" + SJ("合成実行可能") + Utf8ToCp932(mark);
        }
        return s;
    }

    // The attached model is positioned even when it is hidden. The alpha is set back to 255
    // because Merge fades it to 0.
    void Place(int i, float x, const CharaValues* c) {
        Creature(i).Show(c);
        if (CMdl* m = Creature(i).Model()) {
            m->SetPosition(x, 0, 0);
            m->SetAlpha(255);
        }
    }

    // The first choice shows the creature under the cursor on the left; the
    // second keeps the first there and shows the candidate on the right.
    void Refresh(CGameApp& app) {
        GameState& g = *State(app);
        auto first = AtIndex(g.squad, first_);
        // Beyond the last creature, AtIndex gives end(), and then nothing is refreshed.
        if (first == g.squad.end()) {
            return;
        }
        if (second_ < 0) {
            Place(0, kFirstX, &first->second);
            Place(1, kSecondX, nullptr);
            ShowText(0, Panel(first->second, FusibleAlone(first->second) ? "○" : "×"));
            ShowText(1, std::string());
            return;
        }
        auto second = AtIndex(g.squad, second_);
        Place(0, kFirstX, &first->second);
        Place(1, kSecondX, &second->second);
        ShowText(0, Panel(first->second, nullptr));
        ShowText(1, Panel(second->second, FusiblePair(first->second, second->second) ? "○" : "×"));
    }

    // The next position in name order from `i` by `step`, wrapping, skipping
    // `skip`.
    static int Next(int i, int step, int n, int skip) {
        // Example: i 3, step +1, n 4, skip 0 gives 0, which equals skip, so the loop goes on to 1.
        // With n 1 the loop runs once and may return skip itself. FirstChoice passes -1, so
        // nothing is skipped there.
        do {
            i = (i + step + n) % n;
        } while (i == skip && n > 1);
        return i;
    }

    void FirstChoice(CGameApp& app) {
        GameState& g = *State(app);
        const int n = static_cast<int>(g.squad.size());
        // A direction takes priority over decide and cancel in the same step, because the else-if
        // chain stops at the first trigger taken.
        const int step = TakeDirection(app);
        if (step != 0) {
            Cue(app, "方向キー");
            first_ = Next(first_, step, n, -1);
            Refresh(app);
        } else if (Take(app, kActDecide)) {
            // If the creature can't fuse on its own, only the cancel sound plays and the first
            // choice stays open.
            if (!FusibleAlone(AtIndex(g.squad, first_)->second)) {
                Cue(app, "キャンセルキー");
                return;
            }
            Cue(app, "決定キー");
            // The second choice starts on the creature after the first one, never on the first
            // itself.
            second_ = Next(first_, 1, n, first_);
            Refresh(app);
            app.SetCycle(kFusionSecond, Scene(), -1, -1);
        } else if (Take(app, kActCancel)) {
            Cue(app, "キャンセルキー");
            Creature(0).Show(nullptr);
            ShowText(0, std::string());
            // Leaving from the first choice goes through kFusionEnd, so the save question is
            // asked.
            app.SetCycle(kFusionEnd, Scene(), -1, -1);
        }
    }

    void SecondChoice(CGameApp& app) {
        GameState& g = *State(app);
        const int n = static_cast<int>(g.squad.size());
        const int step = TakeDirection(app);
        if (step != 0) {
            Cue(app, "方向キー");
            // Skipping first_ keeps the two choices apart whenever the squad has more than one
            // creature.
            second_ = Next(second_, step, n, first_);
            Refresh(app);
        } else if (Take(app, kActDecide)) {
            if (!FusiblePair(AtIndex(g.squad, first_)->second, AtIndex(g.squad, second_)->second)) {
                Cue(app, "キャンセルキー");
                return;
            }
            Cue(app, "決定キー");
            app.SetCycle(kFusionShape, Scene(), -1, -1);
        } else if (Take(app, kActCancel)) {
            Cue(app, "キャンセルキー");
            // Going back through FirstStart clears second_, so Refresh shows only the first
            // creature again.
            app.SetCycle(kFusionFirstStart, Scene(), -1, -1);
        }
    }

    // Both parents glide to the middle and fade out, and the first panel
    // fades with them; the core is made once all five movements are done.
    // The second panel stays until the core is made.
    void Merge(CGameApp& app) {
        // Each GlideTo and FadeAlpha call adds a nonzero value while it is still moving. This step
        // repeats until all five return 0, and only then is the core made.
        int busy = 0;
        for (int i = 0; i < 2; ++i) {
            if (CMdl* m = Creature(i).Model()) {
                busy |= m->GlideTo(0, 0, 0, 0.2f);
                busy |= m->FadeAlpha(0, 0, 10);
            }
        }
        if (CTextObject* t = Text(0)) {
            busy |= t->FadeAlpha(0, 0, 10);
        }
        if (busy == 0) {
            app.SetCycle(kFusionMake, Scene(), -1, -1);
        }
    }

    void Make(CGameApp& app) {
        GameState& g = *State(app);
        // Fuse gets both parents by position and the chosen shape. r.done tells whether a core was
        // made, and r.coreName names it.
        FusionResult r = Fuse(g, AtIndex(g.squad, first_), AtIndex(g.squad, second_),
                              inheritSecond_, app.OwnCampaign().Charas(), app.OwnCampaign().Arms());
        // The second parent is gone: its model and its panel with it.
        Place(1, kSecondX, nullptr);
        ShowText(1, std::string());
        if (r.done) {
            // The new core is looked up by name among the cores and shown at x 0, where the
            // parents met.
            auto core = g.cores.find(r.coreName);
            Place(0, 0, &core->second);
            ShowText(0, core->second.ShortStatusText(true));
        } else {
            // If the fusion fails, the left model is hidden as well.
            Place(0, kFirstX, nullptr);
        }
        // The positions are reset because the squad's name order has changed after the fusion.
        first_ = 0;
        second_ = -1;
        ClearMenu();
        // A failed fusion goes straight back to the entry checks, with no narration.
        if (!r.done) {
            app.SetCycle(kFusionEntry, Scene(), -1, -1);
            return;
        }
        if (CScript* script = app.ScriptEngine()) {
            script->RunTokens(FusionNarration(r), true);
        }
        // The shared script service steps the narration and then goes on at kFusionEntry, which
        // checks again whether a further fusion is possible.
        app.SetCycle(kCycleScript, Scene(), kFusionEntry, -1);
    }

    int first_ = 0;
    int second_ = -1;
    bool inheritSecond_ = false;
};

} // namespace

std::unique_ptr<CScene> MakeFusionScene() {
    return std::make_unique<FusionScene>();
}

} // namespace quolis
