// Scene 1: the title pictures with music and the three buttons: continue
// from a save (the load list), a new campaign, and the key configuration.
#include "app/TitleScenes.h"

#include "app/SceneEntry.h"
#include "common/Text.h"
#include "data/GameState.h"

#include <memory>

namespace quolis {

// Declared only here; InstallTitleScenes puts its scene under kSceneLogo.
std::unique_ptr<CScene> MakeLogoScene();

// Choose compares app.ResultName with these same functions, so a button's label and its test in
// Choose always match.
std::string TitleContinueName() {
    return SJ("つづきから");
}
std::string TitleStartName() {
    return SJ("はじめから");
}
std::string TitleKeyConfigName() {
    return SJ("キーコンフィグ");
}

namespace {

// Size and height of the three buttons, which sit at x 100, 300 and 500.
constexpr float kButtonWidth = 168, kButtonHeight = 48, kButtonY = 350;

// Step codes: 0 builds the buttons and fades in to 200, 200 runs the shared button row until 400,
// and 400 acts on the choice. 1000 to 1200 form the continue path: slot list, load, fade-out.
// kCycleLeave switches scenes.
class TitleScene final : public CScene {
public:
    // Any pool may be full and return null. Every later use checks the pointer, and ShowSceneEntry
    // skips null pictures.
    HRESULT Build(CGameApp& app) override {
        row_ = AddSharedButtonRow(app);
        list_ = AddSharedSlotList(app);
        for (CPolygon*& p : pictures_) {
            p = app.Polygons().Add(std::make_unique<CPolygon>());
        }
        return S_OK;
    }

    HRESULT SetUp(CGameApp& app) override {
        if (list_ != nullptr) {
            list_->SetAlpha(255);
        }
        // The window shows the application's title again (no scene name).
        ShowSceneEntry(app, SceneEntry()
                                .ApplicationTitle()
                                .Picture(pictures_[0], "Title\\TitleBack.bmp")
                                .Picture(pictures_[1], "Title\\Title.bmp", 144, 120, 512, 64)
                                .Picture(pictures_[2], "Title\\TitleLogo.bmp", 250, 420, 256, 64)
                                .Music("Title.mid"));
        return S_OK;
    }

    HRESULT Frame(CGameApp& app) override {
        switch (app.GetCycle(kSceneTitle)) {
        // Also reached again after the key configuration. The row is rebuilt from empty with ids 1
        // to 3 and hidden at alpha 0 before the fade.
        case 0:
            if (pictures_[2] != nullptr) {
                pictures_[2]->SetEnabled(1);
            }
            if (list_ != nullptr) {
                list_->ClearEntries();
            }
            if (row_ != nullptr) {
                row_->ClearEntries();
                row_->AddEntry(TitleContinueName(), "Button\\Title\\Continue.bmp", 1, 100, kButtonY,
                               1.0f, kButtonWidth, kButtonHeight, 0);
                row_->AddEntry(TitleStartName(), "Button\\Title\\Start.bmp", 2, 300, kButtonY, 1.0f,
                               kButtonWidth, kButtonHeight, 0);
                row_->AddEntry(TitleKeyConfigName(), "Button\\Title\\KeyConfig.bmp", 3, 500,
                               kButtonY, 1.0f, kButtonWidth, kButtonHeight, 0);
                row_->SetAlpha(0);
            }
            FadeInTo(app, kSceneTitle, 200);
            break;
        case 200:
            app.SetCycle(kCycleButtonRow, kSceneTitle, 400, -1);
            break;
        case 400:
            Choose(app);
            break;
        case 1000:
            app.FillSlotList(true);
            app.SetCycle(kCycleSlotList, kSceneTitle, 1100, -1);
            break;
        // The menu is set as the next scene before the load cycle. Its return step 1200 fades out,
        // and kCycleLeave then switches to that scene.
        case 1100:
            app.SetNextScene(kSceneMenu, 0);
            app.SetCycle(kCycleLoadSave, kSceneTitle, 1200, 0);
            break;
        case 1200:
            FadeOutToLeave(app, kSceneTitle);
            break;
        // The switch's HRESULT becomes this frame's result.
        case kCycleLeave:
            return app.SwitchToNextScene();
        // Any other code leaves the step as it is.
        default:
            break;
        }
        return S_OK;
    }

    // Draw order sets the layering: back and title pictures, then the buttons, then the logo over
    // them, and the slot list on top of all.
    HRESULT Draw(CGameApp& /*app*/) override {
        for (int i = 0; i < 2; ++i) {
            if (pictures_[i] != nullptr) {
                pictures_[i]->Draw();
            }
        }
        if (row_ != nullptr) {
            row_->Draw();
        }
        if (pictures_[2] != nullptr) {
            pictures_[2]->Draw();
        }
        if (list_ != nullptr) {
            list_->Draw();
        }
        return S_OK;
    }

    // Only forgets the pointers; Build fetches new ones from the pools.
    HRESULT Teardown(CGameApp& /*app*/) override {
        row_ = nullptr;
        list_ = nullptr;
        pictures_ = {};
        return S_OK;
    }

private:
    void Choose(CGameApp& app) {
        // The name of the chosen button. No match leaves the scene at its current step.
        if (app.ResultName == TitleContinueName()) {
            if (pictures_[2] != nullptr) {
                pictures_[2]->SetEnabled(0);
            }
            if (row_ != nullptr) {
                row_->ClearEntries();
            }
            // Hides the logo and empties the row so the slot list shown at step 1000 stands alone.
            app.SetCycle(1000, kSceneTitle, -1, -1);
        } else if (app.ResultName == TitleStartName()) {
            // The prologue follows whether or not the initial data loaded.
            if (app.Campaign() != nullptr) {
                app.Campaign()->LoadSave(app.SecureReader(), CGameApp::SavePath(0));
            }
            app.SetNextScene(kScenePrologue, 0);
            FadeOutToLeave(app, kSceneTitle);
        } else if (app.ResultName == TitleKeyConfigName()) {
            // Step 0 is set before the modal window runs, so the scene is already back at the
            // button build when it returns.
            app.SetCycle(0, kSceneTitle, -1, -1);
            app.ResultName.clear();
            // Modal: returns when the window closes; step 0 then rebuilds
            // the buttons with the cursor on the first one.
            if (app.Env().host != nullptr) {
                app.Env().host->RunKeyConfig();
            }
        }
    }

    CButtonRow* row_ = nullptr;
    CSlotList* list_ = nullptr;
    std::array<CPolygon*, 3> pictures_{};
};

} // namespace

// Both scenes are registered here; the logo scene comes from MakeLogoScene.
void InstallTitleScenes(CGameApp& app) {
    app.SetSceneHandlers(kSceneLogo, MakeLogoScene());
    app.SetSceneHandlers(kSceneTitle, std::make_unique<TitleScene>());
}

} // namespace quolis
