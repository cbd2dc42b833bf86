// The application object: the scene handlers, the window title, the cycle
// tables, the trace, start-up, the scene switch and the frame step. The
// shared cycle services are in GameAppServices.cpp, the settings and the
// window menu's commands in GameAppSettings.cpp.
#include "app/GameApp.h"

#include "audio/SceneCues.h"
#include "common/Json.h"
#include "common/Log.h"
#include "common/Path.h"
#include "common/Text.h"
#include "data/SaveJson.h"
#include "data/Tokens.h"
#include "engine/Model.h"
#include "engine/TextObject.h"

#include <cmath>
#include <filesystem>
#include <system_error>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace quolis {

CGameApp::CGameApp() {
    // Every scene starts with an empty handler set, and SetSceneHandlers refuses null, so a valid
    // scene's entry is never null.
    for (auto& h : handlers_) {
        h = std::make_unique<CScene>();
    }
}

CGameApp::~CGameApp() {
    // ReleaseAll is guarded by released_, so this is harmless after CloseDown has already released
    // everything.
    ReleaseAll();
}

void CGameApp::SetSceneHandlers(int scene, std::unique_ptr<CScene> handlers) {
    if (ValidScene(scene) && handlers) {
        handlers_[scene] = std::move(handlers);
    }
}

CScene* CGameApp::SceneHandlers(int scene) const {
    return ValidScene(scene) ? handlers_[scene].get() : nullptr;
}

const std::string& CGameApp::SavePath(int index) {
    // The table is built once, on first use. Index 0 is Init.Dat and 1 to 10 are Save1.Dat to
    // Save10.Dat.
    static const std::array<std::string, kSavePathCount> paths = [] {
        std::array<std::string, kSavePathCount> p;
        p[0] = "GameData\\Save\\Init.Dat";
        for (int i = 1; i < kSavePathCount; ++i) {
            p[i] = "GameData\\Save\\Save" + std::to_string(i) + ".Dat";
        }
        return p;
    }();
    static const std::string none;
    // An index out of range gets an empty string that outlives the call.
    return index >= 0 && index < kSavePathCount ? paths[index] : none;
}

// --- window title -------------------------------------------------------------

std::string CGameApp::AppTitle() {
    return SJ("クオーリス　Ver1.00");
}

void CGameApp::SetWindowTitle(const std::string& title) {
    // The title is kept even without a host, so WindowTitle still reports it.
    windowTitle_ = title;
    if (env_.host != nullptr) {
        env_.host->SetWindowTitle(title);
    }
}

void CGameApp::SetSceneTitle(const std::string& sceneName) {
    SetWindowTitle(AppTitle() + std::string(12, ' ') + sceneName);
}

// --- cycle tables -----------------------------------------------------------

int CGameApp::SetCycle(int code, int scene, int after, int cancel) {
    // An out-of-range scene is ignored, and the call returns 1 either way.
    if (scene < 0 || scene >= kCycleTableSize) {
        return 1;
    }
    cycle_[scene] = code;
    // A -1 leaves the stored after or cancel code unchanged. SetCycle(-1010, 3, 5) sets scene 3's
    // code to -1010 and its after code to 5, and keeps its cancel code.
    if (after != -1) {
        afterCycle_[scene] = after;
    }
    if (cancel != -1) {
        cancelCycle_[scene] = cancel;
    }
    // Only a change to the current scene's code is traced.
    if (scene == scenes_[0]) {
        TraceStep();
    }
    return 1;
}

void CGameApp::SetScene(int sceneId, int index, int next) {
    // The index must leave room for the next-scene entry even when next is -1, so index 29 is
    // rejected.
    if (index < 0 || index + 1 >= kCycleTableSize) {
        return;
    }
    scenes_[index] = sceneId;
    if (next != -1) {
        scenes_[index + 1] = next;
    }
    if (index == 0) {
        TraceScene();
    }
}

// --- trace ----------------------------------------------------------------------

void CGameApp::TraceScene() {
    if (env_.trace == nullptr || scenes_[0] == tracedScene_) {
        return;
    }
    // For example, "trace 0 scene -1 -> 2" on the first switch, since tracedScene_ starts at -1.
    env_.trace->TraceLine("trace " + std::to_string(PassNumber()) + " scene " +
                          std::to_string(tracedScene_) + " -> " + std::to_string(scenes_[0]));
    tracedScene_ = scenes_[0];
    // The first step code of the new scene is always traced.
    cycleTraced_ = false;
}

void CGameApp::TraceStep() {
    if (env_.trace == nullptr) {
        return;
    }
    // The scene line is written before the step line it belongs to.
    TraceScene();
    int code = GetCycle(scenes_[0]);
    if (cycleTraced_ && code == tracedCycle_) {
        return;
    }
    env_.trace->TraceLine("trace " + std::to_string(PassNumber()) + " step " +
                          std::to_string(scenes_[0]) + " " + std::to_string(code));
    tracedCycle_ = code;
    cycleTraced_ = true;
}

// The campaign as the inspector prints a save, on one line; "null" when
// there is no state of the application's own campaign.
void CGameApp::TraceCampaign() {
    if (env_.trace == nullptr) {
        return;
    }
    GameState* g = ownCampaign_.State();
    // Only the application's own campaign is printed, even when another port holds a state.
    if (campaign_ != &ownCampaign_ || g == nullptr) {
        env_.trace->TraceLine("campaign null");
        return;
    }
    const std::string& stage = ownCampaign_.CurrentStageFile();
    // When no current stage file is set, the state's own stage file is used.
    const Json state = SaveJson(*g, stage.empty() ? g->stageFile : stage, true);
    env_.trace->TraceLine("campaign " + WriteJson(state, JsonLayout::OneLine));
}

void CGameApp::SetNextScene(int id, int index) {
    if (index >= 0 && index + 1 < kCycleTableSize) {
        scenes_[index + 1] = id;
    }
}

int CGameApp::GetCycle(int scene) const {
    return scene >= 0 && scene < kCycleTableSize ? cycle_[scene] : 0;
}

int CGameApp::GetAfterCycle(int scene) const {
    return scene >= 0 && scene < kCycleTableSize ? afterCycle_[scene] : 0;
}

int CGameApp::GetCancelCycle(int scene) const {
    return scene >= 0 && scene < kCycleTableSize ? cancelCycle_[scene] : 0;
}

int CGameApp::GetScene(int index) const {
    return index >= 0 && index < kCycleTableSize ? scenes_[index] : 0;
}

int CGameApp::GetNextScene(int index) const {
    return index >= 0 && index + 1 < kCycleTableSize ? scenes_[index + 1] : 0;
}

// --- start-up and scenes -------------------------------------------------------

HRESULT CGameApp::LoadData() {
    HRESULT result = S_OK;
    // This is cleared so ReleaseAll runs again after a new load.
    released_ = false;
    content_ = std::make_unique<CDatArchive>(false, !looseFiles_);
    secure_ = std::make_unique<CDatArchive>(true, false);
    plain_ = std::make_unique<CDatArchive>(false, false);
    textureFiles_ = std::make_unique<ArchiveTextureFiles>(*content_);

    ButtonMaps defaults = DefaultButtonMaps();
    appMaps_ = defaults;
    input_ = std::make_unique<CInput>();
    input_->Init(env_.input, defaults);
    // The saved button maps replace the defaults only when the settings file reads.
    if (input_->LoadSettings(*secure_, CInput::kSettingsFile)) {
        input_->GetMaps(appMaps_);
    }

    camera_.Create(env_.device, static_cast<float>(kWidth) / static_cast<float>(kHeight));
    midi_ = std::make_unique<CMidi>();
    midi_->SetDirectory("GameData\\MIDI\\");
    midi_->SetVolume(-3000);
    sound_ = std::make_unique<CSound>();
    // The built-in script needs the content reader, sound, music and triggers, so it is created
    // after them.
    script_ = externalScript_;
    if (script_ == nullptr) {
        ownScript_ = std::make_unique<CAppScript>(*content_, *sound_, *midi_, triggers_.data(),
                                                  &GameCalendar());
        script_ = ownScript_.get();
    }

    // A failure is recorded but loading goes on, so every problem is attempted and SetFailure
    // keeps the first reason.
    if (!ReadGameSettings()) {
        SetFailure("cannot read Setting.Dat from GameData\\Data\\Data.Dat");
        result = E_FAIL;
    }
    if (!ReadUserSettings()) {
        // A first start has no User.ini yet: start with the defaults and
        // write the file rather than refusing to start.
        user_ = UserSettings{};
        user_.firstPlay = 1;
        SetGameSpeed(1.0f, true, false);
        SetShowFrameRate(1);
        midi_->SetEnabled(1);
        sound_->SetEnabled(1);
        if (!WriteUserSettings()) {
            LogLine("User.ini could not be written");
        }
    }
    ownCampaign_.SetCalendar(&GameCalendar());
    if (campaign_ != nullptr) {
        campaign_->CreateState();
        std::string failed;
        if (Failed(campaign_->LoadMasterData(*content_, &failed))) {
            SetFailure("cannot read the master table " + Cp932ToUtf8(failed));
            result = E_FAIL;
        }
    }
    // A first play starts at the logo, any later run at the title.
    SetScene(user_.firstPlay != 0 ? kSceneLogo : kSceneTitle, 0, -1);
    return result;
}

void CGameApp::ClearPools() {
    // The shared widget pointers point into the pools, so they are cleared with them.
    slotList_ = nullptr;
    buttonRow_ = nullptr;
    texts_.Clear();
    numbers_.Clear();
    meshes_.Clear();
    polygons_.Clear();
    slotLists_.Clear();
    buttonRows_.Clear();
}

HRESULT CGameApp::BuildScene() {
    if (midi_) {
        midi_->InitGraph(env_.mixer, content_.get());
    }
    // The speed is reset to 1 for the build without storing or writing it.
    SetGameSpeed(1.0f, false, false);
    ClearPools();
    camera_.SetEye(0, 8, -15);
    camera_.SetLookAt(0, 0, 0);
    camera_.SetUp(0, 1, 0);
    CPolygon::InitTextures("GameData\\Texture\\", env_.device, textureFiles_.get());
    CMesh::Init("GameData\\XFile\\", env_.device, content_.get());
    if (sound_) {
        sound_->Init(env_.mixer, "GameData\\SE\\", content_.get());
        sound_->SetMasterVolume(1000);
        // The cue set follows the scene being built, which is already current here.
        RegisterSceneCues(*sound_, GetScene(0));
    }
    if (script_ != nullptr) {
        script_->PrepareScene();
        script_->SetBrightness(255);
        script_->Show(false);
    }
    // The scene light: directional, from above and behind the camera.
    Light light;
    // This normalises (0, -1.8, 1). The length is about 2.059, giving a direction of about (0,
    // -0.874, 0.486).
    float len = std::sqrt(1.8f * 1.8f + 1.0f);
    light.direction = {0.0f, -1.8f / len, 1.0f / len};
    light.diffuse = {0.8f, 0.8f, 0.8f, 1.0f};
    light.ambient = {0.2f, 0.2f, 0.2f, 1.0f};
    env_.device->SetLight(0, light);
    env_.device->EnableLight(0, true);
    int s = GetScene(0);
    return ValidScene(s) ? handlers_[s]->Build(*this) : S_OK;
}

HRESULT CGameApp::EnterScene() {
    // Each scene starts dark at brightness 0.
    SetBrightness(0);
    if (script_ != nullptr) {
        script_->StartEmpty();
    }
    int s = GetScene(0);
    HRESULT hr = ValidScene(s) ? handlers_[s]->SetUp(*this) : S_OK;
    // Traced after SetUp, so the line shows the code the scene chose.
    TraceStep();
    return hr;
}

void CGameApp::LeaveScene() {
    int s = GetScene(0);
    if (ValidScene(s)) {
        // Teardown runs while the pools, sounds and caches it may touch still exist.
        handlers_[s]->Teardown(*this);
    }
    // A scene left while time stood still (the battle's pause, left through
    // "Reset AppCycle" or "Goto Menu") must not leave the next scene frozen:
    // its fades would never end.
    if (CStopwatch::TimeFrozen()) {
        CStopwatch::ResumeAll();
    }
    if (midi_) {
        midi_->Stop();
    }
    ClearPools();
    if (sound_) {
        sound_->ReleaseAll();
    }
    if (script_ != nullptr) {
        script_->ReleasePictures();
    }
    CMesh::ReleaseAll();
    CPolygon::ReleaseTextures();
    if (midi_) {
        midi_->ReleaseGraph();
    }
}

namespace {

// Hands the heap's free pages back to the system (glibc keeps them, and a
// battle's freed models and meshes would otherwise stay resident).
void ReturnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace

HRESULT CGameApp::SwitchToNextScene() {
    if (midi_) {
        midi_->Stop();
    }
    LeaveScene();
    // What the old scene freed goes back to the system before the next one
    // is built, so that scenes do not stack their peaks in the heap.
    ReturnFreedMemory();
    // The next-scene entry becomes current and starts at code 0. Entry 1 keeps its value.
    SetScene(GetNextScene(0), 0, -1);
    SetCycle(0, GetScene(0));
    const double start = env_.meter != nullptr ? WallSeconds() : 0;
    const double cpuStart = env_.meter != nullptr ? ThreadCpuSeconds() : 0;
    HRESULT hr = BuildScene();
    // EnterScene runs even when the build failed, and the build's failure is the one returned.
    HRESULT entered = EnterScene();
    if (env_.meter != nullptr) {
        // The measured time covers both the build and the entry.
        env_.meter->SceneBuilt(GetScene(0), WallSeconds() - start, ThreadCpuSeconds() - cpuStart);
    }
    return Failed(hr) ? hr : entered;
}

void CGameApp::RestartScene(int scene) {
    LeaveScene();
    SetScene(scene, 0, -1);
    SetCycle(0, scene);
    // The build and entry results are ignored here.
    BuildScene();
    EnterScene();
    if (midi_) {
        midi_->Play("");
    }
}

HRESULT CGameApp::StepFrame() {
    camera_.Apply();
    input_->Poll(triggers_.data(), rawTriggers_.data(), &deviceMask_, active_);
    // Both restart triggers can fire in one step. The menu restart then follows the current-scene
    // restart.
    if (triggers_[kInputResetAppCycle]) {
        RestartScene(GetScene(0));
    }
    if (triggers_[kInputGotoMenu]) {
        RestartScene(kSceneMenu); // the next-scene entry stays as it was
    }
    // The scene is read after any restart, so the restarted scene is the one stepped.
    int s = GetScene(0);
    if (!ValidScene(s)) {
        return S_OK;
    }
    // The shared service for the scene's code runs before the scene's own frame handler in the
    // same step.
    RunService(cycle_[s]);
    HRESULT hr = handlers_[s]->Frame(*this);
    TraceStep();
    return hr;
}

HRESULT CGameApp::DrawFrame() {
    CTextObject::NextFrame();
    int s = GetScene(0);
    HRESULT hr = ValidScene(s) ? handlers_[s]->Draw(*this) : S_OK;
    // The frame rate is drawn even when the scene's draw failed.
    DrawFrameRate();
    return Failed(hr) ? hr : S_OK;
}

void CGameApp::PlayCue(const std::string& name) {
    if (sound_) {
        sound_->Play(name);
    }
}

void CGameApp::OnActivated(bool active) {
    if (midi_) {
        midi_->OnActivate(active);
    }
}

void CGameApp::OnIdle() {
    if (midi_) {
        midi_->OnGraphEvent();
    }
}

void CGameApp::ReleaseAll() {
    // This runs once per load. LoadData clears the guard.
    if (released_) {
        return;
    }
    released_ = true;
    ClearPools();
    // The script with its message box, the camera, the sound, the music, the
    // campaign, the input, the three readers.
    if (script_ != nullptr) {
        script_->ReleasePictures();
    }
    ownScript_.reset();
    script_ = nullptr;
    sound_.reset();
    midi_.reset();
    // The campaign is traced before Release discards its state.
    TraceCampaign();
    if (campaign_ != nullptr) {
        campaign_->Release();
    }
    input_.reset();
    // The texture and mesh caches forget the device and the files they were
    // given.
    CPolygon::InitTextures("", nullptr, nullptr);
    CMesh::ReleaseAll();
    CMesh::Init("", nullptr, nullptr);
    CMdl::Init("", nullptr, 1.0f);
    // The readers go last, because the texture files and the built-in script were built on the
    // content reader.
    textureFiles_.reset();
    plain_.reset();
    secure_.reset();
    content_.reset();
}

} // namespace quolis
