// Scene 6: the first squad creature after a fade-in; the direction keys step
// through the squad (wrapping), cancel returns to the menu hub.
#include "scenes/status/StatusScene.h"
#include "scenes/DrawOrder.h"

#include "app/SceneEntry.h"
#include "common/Text.h"
#include "engine/Model.h"
#include "scenes/common/ManageScene.h"

namespace quolis {

namespace {

// Step codes of this scene's cycle; kCycleLeave is handled alongside them in Frame.
enum StatusStep : int { kStatusOpen = 0, kStatusBrowse = 100 };

// Where the creature stands in front of the default camera: the left half of
// the frame.
constexpr float kModelX = -4.0f, kModelY = 0.0f, kModelZ = 0.0f;
// Used as the Y rotation in degrees by SetRotation in Show.
constexpr float kModelYaw = 45.0f; // facing the viewer, turned a little

// Build adds the frame, two texts and a model to the app's pools and keeps raw pointers, which may
// be null when Add fails. Show fills them from the squad entry at index_, and Browse moves index_
// and leaves for the menu hub.
class StatusScene final : public CScene {
public:
    HRESULT Build(CGameApp& app) override {
        // Each pointer from Add may be null, and every later use checks it.
        frame_ = app.Polygons().Add(std::make_unique<CPolygon>());
        status_ = app.Texts().Add(std::make_unique<CTextObject>());
        if (status_ != nullptr) {
            status_->SetFont(SJ("ＭＳ Ｐゴシック"), 16, 1);
            status_->position = {440, 100, 1.0f};
        }
        arms_ = app.Texts().Add(std::make_unique<CTextObject>());
        if (arms_ != nullptr) {
            arms_->SetFont(SJ("ＭＳ ゴシック"), 14, 0);
            arms_->position = {80, 380, 1.0f};
        }
        model_ = app.Meshes().Add(std::make_unique<CMdl>());
        return S_OK;
    }

    HRESULT SetUp(CGameApp& app) override {
        // Paired with ForgetCreatureViews in Teardown.
        InitCreatureViews(app);
        ShowSceneEntry(app, SceneEntry().Picture(frame_, "Status\\Frame.bmp"));
        return S_OK;
    }

    HRESULT Frame(CGameApp& app) override {
        if (model_ != nullptr) {
            // "wait" plays over and over.
            model_->Update();
            // The model is played again whenever it stops, so the wait motion loops.
            if (model_->IsPlaying() == 0) {
                model_->Play();
            }
        }
        switch (app.GetCycle(kSceneStatus)) {
        case kStatusOpen:
            // Each entry to the scene starts at the first squad member.
            index_ = 0;
            Show(app);
            FadeInTo(app, kSceneStatus, kStatusBrowse);
            break;
        case kStatusBrowse:
            Browse(app);
            break;
        case kCycleLeave:
            return app.SwitchToNextScene();
        default:
            break;
        }
        return S_OK;
    }

    HRESULT Draw(CGameApp& /*app*/) override {
        DrawInOrder(frame_, model_, status_, arms_);
        return S_OK;
    }

    HRESULT Teardown(CGameApp& app) override {
        ForgetCreatureViews(app);
        frame_ = nullptr; // the pools delete them
        status_ = nullptr;
        arms_ = nullptr;
        model_ = nullptr;
        return S_OK;
    }

private:
    // Walks index_ steps from the squad's first entry, so it relies on index_ being below the
    // squad size. With no state or an empty squad it gives null, and Show then blanks everything.
    const CharaValues* Shown(CGameApp& app) const {
        const GameState* state = app.OwnCampaign().State();
        if (state == nullptr || state->squad.empty()) {
            return nullptr;
        }
        auto it = state->squad.begin();
        std::advance(it, index_);
        return &it->second;
    }

    // Gives 0 when there is no state, and StepSquadIndex gets that size.
    int SquadSize(CGameApp& app) const {
        const GameState* state = app.OwnCampaign().State();
        return state != nullptr ? static_cast<int>(state->squad.size()) : 0;
    }

    // Model, status text and list of the shown creature.
    void Show(CGameApp& app) {
        const CharaValues* c = Shown(app);
        if (status_ != nullptr) {
            status_->SetText(c != nullptr ? c->StatusText(true) : std::string());
        }
        if (arms_ != nullptr) {
            arms_->SetText(c != nullptr
                               ? StatusArmsText(StatusArmsRows(app.OwnCampaign().Charas(),
                                                               app.OwnCampaign().Arms(), *c))
                               : std::string());
        }
        if (model_ != nullptr) {
            // Loads the wait motion from the creature's model folder. With no creature or a failed
            // load the model is released, so the previous creature's model does not linger.
            if (c != nullptr && Succeeded(model_->Load(c->ModelFolder() + "\\wait.mdl"))) {
                model_->Play();
            } else {
                model_->Release();
            }
            // Placement and turn are set even after a release, so the next successful load appears
            // in place.
            model_->SetPosition(kModelX, kModelY, kModelZ);
            model_->SetRotation(0, kModelYaw, 0);
        }
    }

    void Browse(CGameApp& app) {
        std::uint32_t* t = app.Triggers();
        int direction = 0;
        // When a backward key and a forward key are both down, the backward key wins.
        if (t[kInputLeft] != 0 || t[kInputUp] != 0) {
            direction = -1;
        } else if (t[kInputRight] != 0 || t[kInputDown] != 0) {
            direction = 1;
        }
        if (direction != 0) {
            // All four direction triggers are cleared, so this press is taken once and no other
            // direction key acts on it in the same frame.
            t[kInputLeft] = t[kInputUp] = t[kInputRight] = t[kInputDown] = 0;
            app.PlayCue(SJ("方向キー"));
            // StepSquadIndex gets the current size, so the wrap follows the squad as it is now.
            index_ = StepSquadIndex(index_, SquadSize(app), direction);
            Show(app);
        } else if (t[kInputCancel] != 0) {
            t[kInputCancel] = 0;
            app.PlayCue(SJ("キャンセルキー"));
            // The menu hub is set as the next scene before the fade-out that ends in kCycleLeave.
            app.SetNextScene(kSceneMenu, 0);
            FadeOutToLeave(app, kSceneStatus);
        }
    }

    // These four point into the app's pools, which delete them, and Teardown only nulls them.
    CPolygon* frame_ = nullptr;
    CTextObject* status_ = nullptr;
    CTextObject* arms_ = nullptr;
    CMdl* model_ = nullptr;
    int index_ = 0;
};

} // namespace

std::unique_ptr<CScene> MakeStatusScene() {
    return std::make_unique<StatusScene>();
}

} // namespace quolis
