// Scene 11: the ending script, then the staff roll over the scrolling
// background with the ending music; the last block waits for decide, then
// the title.
#include "app/SceneEntry.h"
#include "app/TitleScenes.h"
#include "common/Log.h"
#include "common/Text.h"
#include "scenes/DrawOrder.h"
#include "scenes/story/StoryScenes.h"

namespace quolis {

namespace {

// Ending-specific step codes. The staff roll's own block steps, from kStaffRollFirst to
// kStaffRollLast, are tested before this switch in Frame.
enum EndingStep : int {
    kEndingStart = 0,
    kEndingScript = 100,
    kEndingScriptDone = 1000,
    kEndingMusic = 1002,
    kCreditFadeIn = 5000,
    kCreditStay = 5010,
    kCreditFadeOut = 5020,
    kLastCreditFadeIn = 6000,
    kLastCreditWait = 6010,
    kEndingDone = 9000,
};

// Scene timer slot and how long a credit block stays fully shown.
constexpr int kCreditTimer = 9;
constexpr float kCreditSeconds = 2.0f;

// The background is owned here through unique_ptr, while credit_ lives in the app's text pool.
// Staff roll steps go through ShowBlock, which sets the after-cycle that kCreditFadeOut later
// follows.
class EndingScene final : public CScene {
public:
    HRESULT Build(CGameApp& app) override {
        credit_ = app.Texts().Add(std::make_unique<CTextObject>());
        if (credit_ != nullptr) {
            credit_->SetFont(SJ("ＭＳ Ｐゴシック"), 20, 1);
            credit_->position = {150, 230, 1.0f};
        }
        // The background starts disabled and is only turned on at kEndingMusic, so it does not
        // show during the script.
        background_ = std::make_unique<CScrollPolygon>();
        background_->Setup(0, 0, 1.0f, 800, 600, 0, 255, 0);
        background_->SetTextureName("Menu\\BG.bmp");
        // Scroll offsets are applied once per frame through UpdateScroll in Frame.
        background_->SetScroll(-0.001f, -0.002f);
        background_->SetEnabled(0);
        return S_OK;
    }

    HRESULT SetUp(CGameApp& app) override {
        ShowSceneEntry(app, SceneEntry().SceneTitle(SJ("エンディング")));
        return S_OK;
    }

    HRESULT Teardown(CGameApp& /*app*/) override {
        background_.reset();
        credit_ = nullptr;
        // Clearing wait_ lets a later run of the scene begin a fresh wait.
        wait_.Clear();
        return S_OK;
    }

    HRESULT Frame(CGameApp& app) override {
        if (background_) {
            background_->UpdateScroll();
        }
        if (app.Script() != nullptr) {
            app.Script()->Update();
        }
        const int step = app.GetCycle(kSceneEnding);
        // A staff roll step with a nonzero next step is a block to show. ShowBlock sets the text
        // and jumps into the fade-in, so the switch below is skipped for it.
        if (step >= kStaffRollFirst && step <= kStaffRollLast && StaffRollNext(step) != 0) {
            ShowBlock(app, step);
            return S_OK;
        }
        switch (step) {
        case kEndingStart: {
            CScript* script = app.ScriptEngine();
            // Running means the engine exists, the file loaded, and the script is still running
            // after its first step.
            bool running = script != nullptr && Succeeded(script->RunFile("Ending\\1.Dat")) &&
                           script->Running();
            if (!running) {
                // Without its script the ending still rolls the credits.
                LogLine("the ending script cannot be run");
            }
            FadeInTo(app, kSceneEnding, running ? kEndingScript : kEndingScriptDone);
            break;
        }
        case kEndingScript:
            app.SetCycle(kCycleScript, kSceneEnding, kEndingScriptDone, -1);
            break;
        case kEndingScriptDone:
            // The screen fades out after the script, so the music and background start from black.
            app.SetCycle(kCycleFadeOut, kSceneEnding, kEndingMusic, -1);
            break;
        case kEndingMusic:
            PlaySceneMusic(app, "Ending.mid");
            if (background_) {
                background_->SetEnabled(1);
            }
            // The fade-in hands over to the first staff roll block step.
            FadeInTo(app, kSceneEnding, kStaffRollFirst);
            break;
        case kCreditFadeIn:
            // Reaching alpha 255, which FadeAlpha reports with 0, or having no text object, ends
            // the fade-in.
            if (credit_ == nullptr || credit_->FadeAlpha(255, 1, FadeStep(app)) == 0) {
                app.SetCycle(kCreditStay, kSceneEnding, -1, -1);
            }
            break;
        case kCreditStay:
            // wait_ measures the stay with scene timer 9, and after 2 seconds the block fades out.
            if (wait_.Done(app.SceneTimer(kCreditTimer), kCreditSeconds)) {
                app.SetCycle(kCreditFadeOut, kSceneEnding, -1, -1);
            }
            break;
        case kCreditFadeOut:
            if (credit_ == nullptr || credit_->FadeAlpha(0, 0, FadeStep(app)) == 0) {
                // The after-cycle set by ShowBlock gives the next block's step, or kEndingDone
                // after the last block.
                app.SetCycle(app.GetAfterCycle(kSceneEnding), kSceneEnding, -1, -1);
            }
            break;
        case kLastCreditFadeIn:
            if (credit_ == nullptr || credit_->FadeAlpha(255, 1, FadeStep(app)) == 0) {
                app.SetCycle(kLastCreditWait, kSceneEnding, -1, -1);
            }
            break;
        case kLastCreditWait:
            // The decide trigger is consumed, and the last block then goes through the same
            // fade-out, whose after-cycle is kEndingDone.
            if (app.Triggers()[kInputDecide] != 0) {
                app.Triggers()[kInputDecide] = 0;
                app.SetCycle(kCreditFadeOut, kSceneEnding, -1, -1);
            }
            break;
        case kEndingDone:
            app.SetNextScene(kSceneTitle, 0);
            FadeOutToLeave(app, kSceneEnding);
            break;
        case kCycleLeave:
            return app.SwitchToNextScene();
        default:
            break;
        }
        return S_OK;
    }

    HRESULT Draw(CGameApp& app) override {
        DrawInOrder(background_.get(), credit_, app.Script());
        return S_OK;
    }

private:
    // A block's step: its text at alpha 0, then fade in, stay and fade out
    // (the last block waits for decide instead of staying).
    void ShowBlock(CGameApp& app, int step) {
        // The text starts at alpha 0, so the fade-in starts from invisible.
        if (credit_ != nullptr) {
            credit_->SetText(StaffRollBlock(step));
            credit_->SetAlpha(0);
        }
        // Only the last block goes to the decide wait, and its after-cycle is kEndingDone, not a
        // next block.
        if (step == kStaffRollLast) {
            app.SetCycle(kLastCreditFadeIn, kSceneEnding, kEndingDone, -1);
        } else {
            app.SetCycle(kCreditFadeIn, kSceneEnding, StaffRollNext(step), -1);
        }
    }

    // The scaled fade speed; at least 1 so that a tiny setting still ends
    // each fade.
    static int FadeStep(CGameApp& app) {
        // The speed is truncated to an int, so for example a setting of 0.6 gives 0 and is raised
        // to 1; a step of 0 would leave the fade unfinished forever.
        const int step = static_cast<int>(app.Speed(kSpeedFade));
        return step < 1 ? 1 : step;
    }

    // Owned by the app's text pool, and Teardown only nulls it.
    CTextObject* credit_ = nullptr;
    std::unique_ptr<CScrollPolygon> background_;
    // Times each block's stay together with scene timer kCreditTimer.
    COneShotWait wait_;
};

} // namespace

std::unique_ptr<CScene> MakeEndingScene() {
    return std::make_unique<EndingScene>();
}

} // namespace quolis
