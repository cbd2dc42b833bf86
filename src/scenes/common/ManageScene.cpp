/*
 * Helpers and a base class for the management scenes: narration token lists, the save menu's
 * choices, one creature model shown standing in its wait animation, and a scene base that owns a
 * slot list, text objects, creature models and an optional frame picture. Frame runs each frame:
 * it updates the script and models, calls EveryStep, then dispatches on the scene's cycle code.
 * The save-question codes are handled here, kCycleLeave switches scenes, other non-negative codes
 * go to Step, and negative ones go to WhileService. Ask and AskList fill the list, then hand over
 * to kCycleSlotList with an `after` code, where ResultName and ResultIndex are read back.
 */
#include "scenes/common/ManageScene.h"

#include "app/Campaign.h"
#include "app/SceneEntry.h"
#include "app/Settings.h"
#include "common/Text.h"
#include "creature/Chara.h"
#include "engine/Model.h"

#include <memory>

namespace quolis {
namespace {

// Short menus stand right, just above the message frame; long lists down
// the left edge.
constexpr float kMenuX = 560, kMenuY = 290, kMenuStep = 30;
// List entries sit kListStep apart from kListY: the first at y 70, the second at 96, and so on.
constexpr float kListX = 40, kListY = 70, kListStep = 26;

} // namespace

// Each message is followed by a "." token. With keepLast the last one is not, e.g. {"a","b"} gives
// [prefix, "a", ".", "b"], and without keepLast it gives [prefix, "a", ".", "b", "."].
TokenList NarrationTokens(const std::vector<std::string>& messages, bool keepLast) {
    TokenList out{SJ("ナレーション：")};
    for (std::size_t i = 0; i < messages.size(); ++i) {
        out.push_back(messages[i]);
        if (!keepLast || i + 1 < messages.size()) {
            out.push_back(".");
        }
    }
    return out;
}

// The choices come in a fixed order, and ResultName is compared against these strings. A path like
// "Save1.dat" gives three choices; an empty path, or one containing "Init.Dat", drops the middle
// one and gives two.
std::vector<std::string> SaveChoices(const std::string& statePath) {
    std::vector<std::string> choices{SJ("セーブしない")};
    // A state without a file of its own (never loaded or saved) has nowhere
    // to be written over.
    if (!statePath.empty() && statePath.find("Init.Dat") == std::string::npos) {
        choices.push_back(SJ("上書きセーブする"));
    }
    choices.push_back(SJ("セーブする"));
    return choices;
}

// --- creature models --------------------------------------------------------

void InitCreatureViews(CGameApp& app) {
    // Models shown outside a battle get the camera and sound but no floor, a cell size of 0 and no
    // darkening.
    CChara::Init({}, &app.Camera(), app.Sound(), 0, nullptr, {0, 0, 0}, app.Speed(kSpeedEffect),
                 app.Speed(kSpeedCameraMove2), app.Speed(kSpeedFade));
}

void ForgetCreatureViews(CGameApp& app) {
    // Null camera and sound leave the creature class holding no pointers into the scene once it is
    // torn down.
    CChara::Init({}, nullptr, nullptr, 0, nullptr, {0, 0, 0}, app.Speed(kSpeedEffect),
                 app.Speed(kSpeedCameraMove2), app.Speed(kSpeedFade));
}

// Null hides the model. A creature with a core flag uses the "Core" folder instead of its own
// model folder.
void CCreatureModel::Show(const CharaValues* c) {
    if (model_ == nullptr) {
        return;
    }
    if (c == nullptr) {
        model_->SetEnabled(0);
        return;
    }
    model_->SetEnabled(1);
    const std::string folder = c->CoreFlag() != 0 ? std::string("Core") : c->ModelFolder();
    const std::string file = folder + "\\wait.mdl";
    // The model is loaded and restarted only when the file changes, so showing the same creature
    // again keeps its animation running.
    if (file != file_) {
        file_ = file;
        model_->Load(file);
        model_->Play();
    }
}

void CCreatureModel::Update() {
    if (model_ == nullptr || model_->IsEnabled() == 0) {
        return;
    }
    // A finished animation is started again, so the wait motion loops.
    if (model_->IsPlaying() == 0) {
        model_->Play();
    }
    model_->Update();
}

void CCreatureModel::Draw() {
    if (model_ != nullptr && model_->IsEnabled() != 0) {
        model_->Draw();
    }
}

// --- the scene base ---------------------------------------------------------

HRESULT CManageScene::Build(CGameApp& app) {
    // Nearer than the scene cycle's camera, so that the creature fills the
    // middle of the screen.
    app.Camera().SetEye(0, 3.5f, -8);
    app.Camera().SetLookAt(0, 0.3f, 0);
    // The slot list is shared, and the pointers kept here are only handles to objects held by the
    // application.
    list_ = AddSharedSlotList(app);
    for (CTextObject*& t : texts_) {
        t = app.Texts().Add(std::make_unique<CTextObject>());
        // Add may return null; every later use of texts_, models and framePicture_ checks for
        // that.
        if (t != nullptr) {
            t->SetFont(SJ("ＭＳ Ｐゴシック"), 14, 1);
        }
    }
    for (CCreatureModel& m : models_) {
        m = CCreatureModel();
        CMdl* model = app.Meshes().Add(std::make_unique<CMdl>());
        if (model != nullptr) {
            // Each model slot starts disabled and appears only after Show is given a creature.
            model->SetEnabled(0);
        }
        m.Attach(model);
    }
    // The frame polygon exists only for scenes that have a frame picture, which is why SetUp and
    // Draw test for it.
    if (frame_ != nullptr) {
        framePicture_ = app.Polygons().Add(std::make_unique<CPolygon>());
    }
    return S_OK;
}

HRESULT CManageScene::SetUp(CGameApp& app) {
    InitCreatureViews(app);
    if (list_ != nullptr) {
        list_->SetAlpha(255);
    }
    // Only a scene with a frame picture has the polygon for it.
    SceneEntry entry;
    if (frame_ != nullptr) {
        entry.Picture(framePicture_, frame_);
    }
    ShowSceneEntry(app, entry.Music(music_));
    return S_OK;
}

HRESULT CManageScene::Draw(CGameApp& app) {
    // Things are drawn in this order: frame picture, creature models, enabled texts, the script's
    // message, and the slot list last.
    if (framePicture_ != nullptr) {
        framePicture_->Draw();
    }
    for (CCreatureModel& m : models_) {
        m.Draw();
    }
    for (CTextObject* t : texts_) {
        if (t != nullptr && t->IsEnabled() != 0) {
            t->Draw();
        }
    }
    if (app.Script() != nullptr) {
        app.Script()->Draw();
    }
    if (list_ != nullptr) {
        list_->Draw();
    }
    return S_OK;
}

HRESULT CManageScene::Teardown(CGameApp& app) {
    ForgetCreatureViews(app);
    // Only the handles are dropped here, because the objects were handed to the application's
    // containers in Build.
    list_ = nullptr;
    framePicture_ = nullptr;
    texts_ = {};
    for (CCreatureModel& m : models_) {
        m = CCreatureModel();
    }
    return S_OK;
}

GameState* CManageScene::State(CGameApp& app) {
    return app.OwnCampaign().State();
}

bool CManageScene::Take(CGameApp& app, int action) {
    // A trigger is cleared once read, so one press is taken only once.
    std::uint32_t& t = app.Triggers()[action];
    if (t == 0) {
        return false;
    }
    t = 0;
    return true;
}

int CManageScene::TakeDirection(CGameApp& app) {
    // Left or up wins over right or down. Short-circuiting means that, with left and up both set,
    // only left is consumed and up stays for the next read.
    if (Take(app, kActLeft) || Take(app, kActUp)) {
        return -1;
    }
    if (Take(app, kActRight) || Take(app, kActDown)) {
        return 1;
    }
    return 0;
}

void CManageScene::Cue(CGameApp& app, const char* utf8Name) {
    // Cue names are written in UTF-8 here and converted to CP932 before they are played.
    app.PlayCue(Utf8ToCp932(utf8Name));
}

void CManageScene::Say(CGameApp& app, const std::vector<std::string>& messages, int after) {
    // The old menu is cleared first, so no choices remain under the narration. Control then passes
    // to kCycleScript, carrying `after`.
    ClearMenu();
    if (CScript* script = app.ScriptEngine()) {
        script->RunTokens(NarrationTokens(messages), true);
    }
    app.SetCycle(kCycleScript, scene_, after, -1);
}

void CManageScene::Prompt(CGameApp& app, const std::string& message) {
    if (CScript* script = app.ScriptEngine()) {
        // keepLast leaves the prompt without a trailing "." token. The brightness is forced to 255
        // and the message shown, whatever state a previous fade left them in.
        script->RunTokens(NarrationTokens({message}, true), true);
    }
    if (app.Script() != nullptr) {
        app.Script()->SetBrightness(255);
        app.Script()->Show(true);
    }
}

void CManageScene::HideMessage(CGameApp& app) {
    if (app.Script() != nullptr) {
        app.Script()->Show(false);
    }
}

void CManageScene::Ask(CGameApp& app, const std::string& question,
                       const std::vector<std::string>& choices, int after) {
    OpenQuestion(app, question);
    if (list_ != nullptr) {
        for (std::size_t i = 0; i < choices.size(); ++i) {
            // Keys are the choice indices, stacked kMenuStep apart; three choices land at y 290,
            // 320 and 350.
            list_->AddEntry(choices[i], static_cast<int>(i), kMenuX,
                            kMenuY + kMenuStep * static_cast<float>(i), 1.0f, 100, 40, 0);
        }
    }
    app.SetCycle(kCycleSlotList, scene_, after, -1);
}

void CManageScene::AskList(CGameApp& app, const std::string& question, const CharaMap& map,
                           const std::vector<std::string>& extra, int after) {
    OpenQuestion(app, question);
    if (list_ != nullptr) {
        // Keys run on from the map's names into `extra`. With two units and one extra, the keys
        // are 0, 1 and 2 at y 70, 96 and 122.
        int key = 0;
        const auto add = [&](const std::string& name) {
            list_->AddEntry(name, key, kListX, kListY + kListStep * static_cast<float>(key), 1.0f,
                            100, 40, 0);
            ++key;
        };
        for (const auto& [name, c] : map) {
            add(name);
        }
        for (const std::string& e : extra) {
            add(e);
        }
    }
    app.SetCycle(kCycleSlotList, scene_, after, -1);
}

int CManageScene::ListAnswer(CGameApp& app, const CharaMap& map) const {
    // A cancel leaves the index of the previous choice behind: the name decides.
    if (app.ResultName == SJ("キャンセル") || app.ResultIndex < 0 ||
        app.ResultIndex >= static_cast<int>(map.size())) {
        // Extra entries also give -1, since their keys are at least map.size(); in the example
        // above, choosing key 2 yields -1.
        return -1;
    }
    return app.ResultIndex;
}

int CManageScene::MenuCursor() const {
    // Without a list there is no cursor, and -1 is returned.
    return list_ != nullptr ? list_->CurrentKey() : -1;
}

void CManageScene::OpenQuestion(CGameApp& app, const std::string& question) {
    // An empty question hides any message still showing instead of prompting.
    if (question.empty()) {
        HideMessage(app);
    } else {
        Prompt(app, question);
    }
    ClearMenu();
}

void CManageScene::ClearMenu() {
    if (list_ != nullptr) {
        list_->ClearEntries();
    }
}

void CManageScene::AskSave(CGameApp& app, int resume) {
    // resume_ is the cycle code a cancelled save question returns to.
    resume_ = resume;
    app.SetCycle(kCycleSaveQuestion, scene_, -1, -1);
}

HRESULT CManageScene::Frame(CGameApp& app) {
    // The script and the models advance before EveryStep and the cycle step, so a step sees this
    // frame's state.
    if (app.Script() != nullptr) {
        app.Script()->Update();
    }
    for (CCreatureModel& m : models_) {
        m.Update();
    }
    EveryStep(app);
    const int code = app.GetCycle(scene_);
    switch (code) {
    case kCycleSaveQuestion:
    case kCycleSaveAnswer:
    case kCycleSaveSlot:
    case kCycleBackToHub:
        StepSaveQuestion(app, code);
        break;
    case kCycleLeave:
        return app.SwitchToNextScene();
    default:
        if (code >= 0) {
            Step(app, code);
        } else {
            WhileService(app);
        }
        break;
    }
    return S_OK;
}

void CManageScene::StepSaveQuestion(CGameApp& app, int code) {
    GameState* state = State(app);
    switch (code) {
    case kCycleSaveQuestion:
        // Without a state the path is empty, so only the two choices that need no existing file
        // are offered.
        Ask(app, std::string(), SaveChoices(state != nullptr ? state->filePath : std::string()),
            kCycleSaveAnswer);
        break;
    case kCycleSaveAnswer:
        ClearMenu();
        // The first choice writes nothing and goes to the hub. The middle one writes over
        // state->filePath, and the last one lists the slots.
        if (app.ResultName == SJ("セーブしない")) {
            app.SetCycle(kCycleBackToHub, scene_, -1, -1);
        } else if (app.ResultName == SJ("上書きセーブする")) {
            if (state == nullptr || app.Campaign() == nullptr ||
                !app.Campaign()->WriteSave(app.SecureReader(), state->filePath)) {
                // A missing state or campaign, or a failed write, reports the failure and then
                // comes back to the question.
                app.TellSaveFailed(scene_, kCycleSaveQuestion);
                break;
            }
            app.SetCycle(kCycleBackToHub, scene_, -1, -1);
        } else if (app.ResultName == SJ("セーブする")) {
            if (list_ != nullptr) {
                // Each slot's entry comes from the summary read from that slot's save path.
                for (const SlotEntry& e : BuildSlotList(false, [&app](int slot) {
                         return ReadSlotSummary(app.SecureReader(), app.ContentReader(),
                                                CGameApp::SavePath(slot));
                     })) {
                    list_->AddEntry(e.text, e.key, e.x, e.y, e.z, e.width, e.height, 0);
                }
            }
            // Once a slot is picked, the list hands control back to kCycleSaveSlot.
            app.SetCycle(kCycleSlotList, scene_, kCycleSaveSlot, -1);
        } else {
            // Cancelled: back into the scene.
            app.SetCycle(resume_, scene_, -1, -1);
        }
        break;
    case kCycleSaveSlot:
        // A cancel of the save list asks the question again.
        app.SetCycle(kCycleWriteSave, scene_, kCycleBackToHub, kCycleSaveQuestion);
        break;
    case kCycleBackToHub:
        // Leaving clears the menu and hides the message, sets the menu scene as the next one, and
        // fades this scene out.
        ClearMenu();
        HideMessage(app);
        app.SetNextScene(kSceneMenu, 0);
        FadeOutToLeave(app, scene_);
        break;
    default:
        break;
    }
}

} // namespace quolis
