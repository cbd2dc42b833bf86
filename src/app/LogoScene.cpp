// Scene 0: one picture, shown for a second after its fade-in (or until
// decide), on the first start only.
#include "app/TitleScenes.h"

#include "app/SceneEntry.h"

#include <memory>

namespace quolis {

// The first call marks the start and stores `seconds`; later calls ignore their argument. It
// returns true once the elapsed time reaches the threshold and then rearms, so Done(w, 1.0f) is
// false at 0.5 s, true at 1.02 s, and the next call starts a new wait.
bool COneShotWait::Done(CStopwatch& watch, float seconds) {
    if (!started_) {
        started_ = true;
        threshold_ = seconds;
        watch.MarkStart();
    }
    if (watch.SampleElapsed() >= threshold_) {
        started_ = false;
        return true;
    }
    return false;
}

namespace {

class LogoScene final : public CScene {
public:
    HRESULT Build(CGameApp& app) override {
        // The pool owns the picture; Add gives null when the pool is full, which is why each use
        // checks logo_.
        logo_ = app.Polygons().Add(std::make_unique<CPolygon>());
        return S_OK;
    }

    HRESULT Frame(CGameApp& app) override {
        switch (app.GetCycle(kSceneLogo)) {
        case 0:
            ShowSceneEntry(app, SceneEntry().Picture(logo_, "Logo\\Logo.bmp", 250, 260, 300, 48));
            if (logo_ != nullptr) {
                // Starting at alpha 0 keeps the picture from flashing at full before the fade-in,
                // which then hands over to cycle 200.
                logo_->SetAlpha(0);
            }
            FadeInTo(app, kSceneLogo, 200);
            break;
        case 200: {
            bool decide = app.Triggers()[kInputDecide] != 0;
            if (wait_.Done(app.SceneTimer(0), 1.0f) || decide) {
                // Needed because a decide press can end the wait before Done has rearmed itself.
                wait_.Clear();
                app.SetNextScene(kSceneTitle, 0);
                app.SetFirstPlay(0);
                app.WriteUserSettings(); // a failed write is not reported
                FadeOutToLeave(app, kSceneLogo);
            }
            break;
        }
        case kCycleLeave:
            return app.SwitchToNextScene();
        default:
            break;
        }
        return S_OK;
    }

    HRESULT Draw(CGameApp& /*app*/) override { return logo_ != nullptr ? logo_->Draw() : S_OK; }

    HRESULT Teardown(CGameApp& /*app*/) override {
        logo_ = nullptr; // the pool deletes it
        return S_OK;
    }

private:
    CPolygon* logo_ = nullptr;
    COneShotWait wait_;
};

} // namespace

std::unique_ptr<CScene> MakeLogoScene() {
    return std::make_unique<LogoScene>();
}

} // namespace quolis
