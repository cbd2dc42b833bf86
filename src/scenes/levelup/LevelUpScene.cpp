// Level up: choose a creature (the cap refusals), set the amount, count the
// pool down, apply the levels and tell what was gained.
#include "scenes/levelup/LevelUpScene.h"

#include "app/SceneEntry.h"
#include "app/Settings.h"
#include "common/Text.h"
#include "engine/Model.h"
#include "engine/Number.h"
#include "manage/LevelUp.h"
#include "manage/Regeneration.h"
#include "scenes/common/ManageScene.h"

namespace quolis {
namespace {

// The three BP displays: a label and a counting number each, under the
// level cap at the top right.
enum Display : int { kPool, kAmount, kNext, kDisplays };
// Each display row sits at y 70 + 30·i, so the three rows are at 70, 100 and 130. Labels start at
// x 540, and numbers at x 680.
constexpr float kLabelX = 540, kNumberX = 680, kDisplayY = 70, kDisplayStep = 30;
constexpr float kDigitWidth = 16, kDigitHeight = 22;
// The labels are written in UTF-8 and converted to CP932 in Build.
constexpr const char* kDisplayLabels[kDisplays] = {"残りＢＰ：", "投入するＢＰ：", "ＮＥＸＴ："};

class LevelUpScene final : public CManageScene {
public:
    // This scene has no full-screen frame picture.
    LevelUpScene() : CManageScene(kSceneLevelUp, "Lvup.mid", nullptr) {}

    HRESULT Build(CGameApp& app) override {
        // The base objects are built first. The base's result is returned even after the displays
        // are added.
        const HRESULT hr = CManageScene::Build(app);
        for (int i = 0; i < kDisplays; ++i) {
            const float y = kDisplayY + kDisplayStep * static_cast<float>(i);
            labels_[i] = app.Texts().Add(std::make_unique<CTextObject>());
            if (labels_[i] != nullptr) {
                labels_[i]->SetFont(SJ("ＭＳ Ｐゴシック"), 14, 1);
                labels_[i]->position = {kLabelX, y, 1};
                labels_[i]->SetText(Utf8ToCp932(kDisplayLabels[i]));
            }
            numbers_[i] = app.Numbers().Add(std::make_unique<CScreenNumber>());
            if (numbers_[i] != nullptr) {
                numbers_[i]->Load("Number\\Number.bmp");
                // Each number sits 2 pixels above its label's y. For example, row 0 has its label
                // at y 70 and its number at y 68.
                numbers_[i]->Setup(kNumberX, y - 2, 0.1f, kDigitWidth, kDigitHeight, 0);
            }
        }
        return hr;
    }

    HRESULT Draw(CGameApp& app) override {
        // The base objects are drawn first, so the labels and numbers appear over them.
        CManageScene::Draw(app);
        for (int i = 0; i < kDisplays; ++i) {
            if (labels_[i] != nullptr) {
                labels_[i]->Draw();
            }
            if (numbers_[i] != nullptr) {
                numbers_[i]->Draw();
            }
        }
        return S_OK;
    }

    HRESULT Teardown(CGameApp& app) override {
        // Only the pointers are cleared here, before the base teardown.
        labels_ = {};
        numbers_ = {}; // the pools delete them
        return CManageScene::Teardown(app);
    }

protected:
    // The amount and NEXT displays count toward their values on every step;
    // so does the pool, except while the investment counts it down.
    void EveryStep(CGameApp& app) override {
        const float step = CountStep(app);
        // counting_ is set in Amount and cleared in CountDown. While it is set, CountDown is the
        // only thing that moves the pool display.
        if (!counting_) {
            Count(kPool, poolTarget_, step);
        }
        Count(kAmount, amount_, step);
        Count(kNext, next_, step);
    }

    void Step(CGameApp& app, int code) override {
        switch (code) {
        case kLevelUpOpen:
            Open(app);
            break;
        case kLevelUpChooseStart:
            // Resetting the amount lets the amount display count back to 0.
            amount_ = 0;
            Prompt(app, SJ("レベルアップさせたいＱＬを選択します・・・。"));
            Refresh(app);
            app.SetCycle(kLevelUpChoose, Scene(), -1, -1);
            break;
        case kLevelUpChoose:
            Choose(app);
            break;
        case kLevelUpAmountStart:
            // Amount is reached only after the narration that explains the unit.
            app.SetCycle(kLevelUpAmount, Scene(), -1, -1);
            break;
        case kLevelUpAmount:
            Amount(app);
            break;
        case kLevelUpCountDown:
            CountDown(app);
            break;
        default:
            break;
        }
    }

private:
    void Open(CGameApp& app) {
        index_ = 0;
        amount_ = 0;
        counting_ = false;
        if (CTextObject* t = Text(0)) {
            // The status text goes at the top left. The cap text at x 540, y 40 sits just above
            // the BP displays.
            t->position = {40, 40, 1};
        }
        if (CTextObject* t = Text(1)) {
            t->position = {540, 40, 1};
        }
        if (CMdl* m = Creature(0).Model()) {
            m->SetPosition(0, 0, 0);
        }
        // The displays open on their values; from then on they count.
        Refresh(app);
        if (GameState* g = State(app)) {
            poolTarget_ = g->bpPool;
        }
        // SetNumber shows these values at once. From then on, EveryStep counts toward the targets.
        Show(kPool, poolTarget_);
        Show(kAmount, 0);
        Show(kNext, next_);
        FadeInTo(app, Scene(), kLevelUpChooseStart);
    }

    CharaMap::iterator Shown(CGameApp& app) {
        GameState* g = State(app);
        // A missing state gives a default iterator. HasShown tests for a null state before it
        // compares with end().
        return g == nullptr ? CharaMap::iterator() : AtIndex(g->squad, index_);
    }
    bool HasShown(CGameApp& app) {
        GameState* g = State(app);
        return g != nullptr && Shown(app) != g->squad.end();
    }

    // The counting step: the scaled SPEED_VARY. A step of 0 (a setting left
    // out) would never arrive, so it shows the value at once instead.
    static float CountStep(CGameApp& app) {
        const float step = app.Speed(kSpeedVary);
        return step > 0 ? step : 1.0f;
    }
    // Returns the count's own result, which is nonzero while the display is still moving. Without
    // a number object it returns 0, so CountDown finishes at once.
    int Count(int display, std::int32_t target, float step) {
        return numbers_[display] != nullptr ? numbers_[display]->CountTo(target, step) : 0;
    }
    void Show(int display, std::int32_t value) {
        if (numbers_[display] != nullptr) {
            numbers_[display]->SetNumber(value);
        }
    }

    // The shown creature's model, status, level cap and what the BP
    // displays count toward.
    void Refresh(CGameApp& app) {
        GameState* g = State(app);
        if (!HasShown(app)) {
            Creature(0).Show(nullptr);
            return;
        }
        auto it = Shown(app);
        // The cap depends on the whole squad and on this creature.
        cap_ = LevelCap(g->squad, it);
        Creature(0).Show(&it->second);
        if (CTextObject* t = Text(0)) {
            t->SetText(it->second.StatusText(true));
        }
        poolTarget_ = g->bpPool;
        next_ = 0;
        if (const CharaType* type = app.OwnCampaign().Charas().Find(it->second.TypeName())) {
            // next_ stays 0 when the type is unknown. A negative need is shown as 0.
            next_ = std::max(NeedToNext(*type, it->second), 0);
        }
        if (CTextObject* t = Text(1)) {
            t->SetText(SJ("現在のレベル上限：") + std::to_string(cap_));
        }
    }

    void Choose(CGameApp& app) {
        GameState* g = State(app);
        const int n = g == nullptr ? 0 : static_cast<int>(g->squad.size());
        if (const int step = TakeDirection(app)) {
            Cue(app, "方向キー");
            // n 0 is handled separately so the modulo never runs on zero. Example: index 0, step
            // -1, n 5 gives (0+5-1)%5 = 4, the last creature.
            index_ = n == 0 ? 0 : (index_ + n + step) % n;
            Refresh(app);
        } else if (Take(app, kActDecide)) {
            // With no creature shown, decide is ignored and no sound plays.
            if (!HasShown(app)) {
                return;
            }
            Cue(app, "決定キー");
            const CharaValues& c = Shown(app)->second;
            // The tier's top level is checked first. Below it, a creature at its cap or of an
            // unknown type gets the cap message.
            if (c.Level() >= kTierTopLevel) {
                Say(app,
                    {SJ("レベル上限は２０です。"),
                     SJ("これ以上強化するには、合成を実行してください・・・。")},
                    kLevelUpChooseStart);
            } else if (c.Level() >= cap_ ||
                       app.OwnCampaign().Charas().Find(c.TypeName()) == nullptr) {
                Say(app,
                    {SJ("このＱＬの現在のレベル上限は") + std::to_string(cap_) + SJ("です・・・。"),
                     SJ("これ以上強化するには、まず他のＱＬのレベルを上げてください・・・。")},
                    kLevelUpChooseStart);
            } else {
                amount_ = 0;
                Refresh(app);
                Say(app,
                    {SJ("このＱＬに投入するＢＰ量を指定します・・・。"),
                     SJ("単位は１００ＢＰです・・・。")},
                    kLevelUpAmountStart);
            }
        } else if (Take(app, kActCancel)) {
            Cue(app, "キャンセルキー");
            HideMessage(app);
            // A cancel at the save question comes back to choosing a creature.
            AskSave(app, kLevelUpChooseStart);
        }
    }

    void Amount(CGameApp& app) {
        GameState* g = State(app);
        if (!HasShown(app)) {
            // If no creature is shown, the scene returns to choosing one.
            app.SetCycle(kLevelUpChooseStart, Scene(), -1, -1);
            return;
        }
        const CharaValues& c = Shown(app)->second;
        const CharaType* type = app.OwnCampaign().Charas().Find(c.TypeName());
        // The amount may not go beyond what is needed to reach the cap; this is 0 when the type is
        // unknown.
        const std::int32_t need = type != nullptr ? NeedToCap(*type, c, cap_) : 0;
        if (Take(app, kActUp) || Take(app, kActRight)) {
            // The direction sound plays only when the amount changed. At a limit, the cancel sound
            // plays instead.
            Cue(app, IncreaseAmount(amount_, need, g->bpPool) == AmountStep::Changed
                         ? "方向キー"
                         : "キャンセルキー");
            Refresh(app);
        } else if (Take(app, kActDown) || Take(app, kActLeft)) {
            Cue(app,
                DecreaseAmount(amount_) == AmountStep::Changed ? "方向キー" : "キャンセルキー");
            Refresh(app);
        } else if (Take(app, kActDecide)) {
            // Decide is taken only for an amount from 1 up to the pool. Any other amount ignores
            // it silently.
            if (amount_ >= 1 && amount_ <= g->bpPool) {
                Cue(app, "決定キー");
                counting_ = true;
                app.SetCycle(kLevelUpCountDown, Scene(), -1, -1);
            }
        } else if (Take(app, kActCancel)) {
            Cue(app, "キャンセルキー");
            app.SetCycle(kLevelUpChooseStart, Scene(), -1, -1);
        }
    }

    // The pool display counts down to what stays after the investment; then
    // the creature takes the BP.
    void CountDown(CGameApp& app) {
        GameState* g = State(app);
        // The pool display counts toward the pool minus the amount, and this step repeats until it
        // arrives. For example, a pool of 5 with an amount of 2 counts down to 3.
        if (Count(kPool, g->bpPool - amount_, CountStep(app)) != 0) {
            return;
        }
        // From here on, EveryStep counts the pool toward poolTarget_ again, and Refresh takes that
        // value from the new pool.
        counting_ = false;
        CharaValues& c = Shown(app)->second;
        const CharaType* type = app.OwnCampaign().Charas().Find(c.TypeName());
        // When the type is unknown, the default-constructed result is what gets narrated.
        LevelUpResult r;
        if (type != nullptr) {
            r = ApplyLevelUp(*g, c, amount_, *type, app.OwnCampaign().Arms());
        }
        amount_ = 0;
        Refresh(app);
        ClearMenu();
        if (CScript* script = app.ScriptEngine()) {
            script->RunTokens(LevelUpNarration(r), true);
        }
        // After the narration, the scene goes back to choosing a creature.
        app.SetCycle(kCycleScript, Scene(), kLevelUpChooseStart, -1);
    }

    // Position of the shown creature in the squad's name order.
    int index_ = 0;
    std::int32_t cap_ = 0;
    // The amount to invest; Refresh takes it as the target of the amount display.
    std::int32_t amount_ = 0;
    // The pool display's target while nothing is being invested.
    std::int32_t poolTarget_ = 0;
    std::int32_t next_ = 0;
    // True from the decision on the amount until the countdown arrives.
    bool counting_ = false;
    std::array<CTextObject*, kDisplays> labels_{};
    std::array<CScreenNumber*, kDisplays> numbers_{};
};

} // namespace

std::unique_ptr<CScene> MakeLevelUpScene() {
    return std::make_unique<LevelUpScene>();
}

} // namespace quolis
