// Discard: a squad creature (never below the minimum squad size) or a core.
#include "app/SceneEntry.h"
#include "common/Text.h"
#include "engine/Model.h"
#include "manage/Regeneration.h"
#include "scenes/common/ManageScene.h"
#include "scenes/regen/RegenScenes.h"

namespace quolis {
namespace {

// A manage scene whose Step codes run question, answer, list and chosen in turn; listed_ points at
// whichever map has its list open, so WhileService can preview that list's entry under the cursor.
class DiscardScene final : public CManageScene {
public:
    DiscardScene() : CManageScene(kSceneDiscard, "Haiki.mid", nullptr) {}

protected:
    void Step(CGameApp& app, int code) override {
        GameState& g = *State(app);
        switch (code) {
        case kDiscardOpen:
            if (CTextObject* t = Text(0)) {
                t->position = {560, 110, 1};
            }
            FadeInTo(app, Scene(), kDiscardQuestion);
            break;
        case kDiscardQuestion:
            // Clearing listed_ before the three-way question stops WhileService from previewing a
            // list that is no longer open, and Show(nullptr) blanks the model and text.
            listed_ = nullptr;
            Show(nullptr);
            Ask(app, SJ("何を廃棄しますか？"), {SJ("ＱＬ"), SJ("コア"), SJ("キャンセル")},
                kDiscardAnswer);
            break;
        case kDiscardAnswer:
            if (app.ResultName == SJ("ＱＬ")) {
                // listed_ is set before the list opens, so the first WhileService call already
                // previews the squad entry under the cursor.
                listed_ = &g.squad;
                AskList(app, std::string(), g.squad, {SJ("←やっぱり廃棄しない"), SJ("キャンセル")},
                        kDiscardCreatureChosen);
            } else if (app.ResultName == SJ("コア")) {
                listed_ = &g.cores;
                AskList(app, std::string(), g.cores, {SJ("←やっぱり廃棄しない"), SJ("キャンセル")},
                        kDiscardCoreChosen);
            } else {
                // Every answer other than the two named ones, cancel included, closes the menu and
                // offers saving; the flow then comes back to the question.
                ClearMenu();
                AskSave(app, kDiscardQuestion);
            }
            break;
        case kDiscardCreatureChosen:
            Chosen(app, true);
            break;
        case kDiscardCoreChosen:
            Chosen(app, false);
            break;
        default:
            break;
        }
    }

    // While a list is open, the creature or core under the cursor is shown.
    void WhileService(CGameApp& /*app*/) override {
        if (listed_ == nullptr) {
            return;
        }
        // AtIndex gives end() when the cursor index has no entry in the map, and then the preview
        // is blanked rather than read through end().
        auto it = AtIndex(*listed_, MenuCursor());
        Show(it == listed_->end() ? nullptr : &it->second);
    }

private:
    void Show(const CharaValues* c) {
        Creature(0).Show(c);
        if (CMdl* m = Creature(0).Model()) {
            m->SetPosition(0, 0, 0);
        }
        if (CTextObject* t = Text(0)) {
            t->SetText(c != nullptr ? c->ShortStatusText(true) : std::string());
        }
    }

    void Chosen(CGameApp& app, bool creature) {
        GameState& g = *State(app);
        CharaMap& map = creature ? g.squad : g.cores;
        // The preview is switched off before the answer is read, so WhileService stops showing
        // list entries.
        listed_ = nullptr;
        Show(nullptr);
        const int i = ListAnswer(app, map);
        ClearMenu();
        // A negative index means no entry was taken, through the back or cancel line; the flow
        // returns to the question with no message.
        if (i < 0) {
            app.SetCycle(kDiscardQuestion, Scene(), -1, -1);
            return;
        }
        // A core is discarded with no check, while a creature goes through DiscardCreature, which
        // can refuse; every result other than Discarded, including NotFound, gets the
        // cannot-discard-more message.
        if (!creature) {
            DiscardCore(g, AtIndex(map, i));
            Say(app, {SJ("コアを廃棄しました・・・。")}, kDiscardQuestion);
        } else if (DiscardCreature(g, AtIndex(map, i)) == DiscardResult::Discarded) {
            Say(app, {SJ("ＱＬを廃棄しました・・・。")}, kDiscardQuestion);
        } else {
            Say(app, {SJ("これ以上ＱＬを廃棄することはできません・・・。")}, kDiscardQuestion);
        }
    }

    // Not owned: it points into the GameState's squad or cores map, and it is null whenever no
    // discard list is open.
    CharaMap* listed_ = nullptr;
};

} // namespace

std::unique_ptr<CScene> MakeDiscardScene() {
    return std::make_unique<DiscardScene>();
}

} // namespace quolis
