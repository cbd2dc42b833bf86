// The settings (the game's Setting.Dat and the player's User.ini), the game
// speed and the window menu's commands.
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

namespace {

// Backslash-separated relative folder for the player's settings, which go through secure_; the
// game settings come through content_.
constexpr const char* kIniFolder = "GameData\\Ini\\";

std::string DataPath(const char* name) {
    return std::string("Data\\") + name;
}

} // namespace

// --- settings -------------------------------------------------------------------

bool CGameApp::ReadGameSettings(const char* fileName) {
    // For a name X, the archived form reads entry "Data\X" inside "GameData\Data\Data.Dat", and
    // the loose form reads "GameData\Data\X".
    TokenList tokens;
    HRESULT hr = content_->Archived()
                     ? content_->ReadTokens("GameData\\Data\\Data.Dat", DataPath(fileName), tokens)
                     : content_->ReadTokens({}, std::string("GameData\\Data\\") + fileName, tokens);
    if (Failed(hr)) {
        return false;
    }
    ParseGameSettings(tokens, settings_);
    // Scaling at factor 1.0 fills the scaled speed table before any user speed is applied.
    ScaleSpeeds(settings_, 1.0f);
    return true;
}

// Parses into a copy of user_ and applies only the keys reported as found, so absent keys keep the
// current state; firstPlay is copied either way. The speed is stored without writing, so reading
// the file never rewrites it.
bool CGameApp::ReadUserSettings(const char* fileName) {
    TokenList tokens;
    if (Failed(secure_->ReadTokens({}, std::string(kIniFolder) + fileName, tokens))) {
        return false;
    }
    UserSettings read = user_;
    UserSettingsFound found = ParseUserSettings(tokens, read);
    user_.firstPlay = read.firstPlay;
    if (found.gameSpeed) {
        SetGameSpeed(read.gameSpeed, true, false);
    }
    if (found.enableFps) {
        SetShowFrameRate(read.enableFps);
    }
    if (found.enableMusic && midi_) {
        midi_->SetEnabled(read.enableMusic != 0 ? 1 : 0);
    }
    if (found.enableSe && sound_) {
        sound_->SetEnabled(read.enableSe != 0 ? 1 : 0);
    }
    return true;
}

// The audio flags come from the live players and fall back to the stored values when a player is
// missing. A failure to create the folder is ignored through ec. Only an E_FAIL result from
// WriteTokens makes this return false.
bool CGameApp::WriteUserSettings(const char* fileName) {
    UserSettings s = user_;
    s.enableFps = ShowFrameRate();
    s.enableMusic = midi_ ? midi_->IsEnabled() : user_.enableMusic;
    s.enableSe = sound_ ? sound_->IsEnabled() : user_.enableSe;
    TokenList tokens = ComposeUserSettings(s);
    std::string path = std::string(kIniFolder) + fileName;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(HostWritePath(path)).parent_path(),
                                        ec);
    return secure_->WriteTokens(path, tokens) != E_FAIL;
}

// The scaled speeds, mesh animation and creature speeds always follow `factor`. user_.gameSpeed,
// the optional write and speedItem_ change only when `store` is set, and speedItem_ only when a
// menu item has exactly that factor.
void CGameApp::SetGameSpeed(float factor, bool store, bool write) {
    if (store) {
        user_.gameSpeed = factor;
        if (write) {
            WriteUserSettings();
        }
    }
    ScaleSpeeds(settings_, factor);
    if (content_) {
        CMdl::Init("GameData\\mdl\\", content_.get(), settings_.scaled[kSpeedMeshAnime]);
    }
    if (speedPort_ != nullptr) {
        speedPort_->SetCreatureSpeeds(settings_.scaled[kSpeedEffect],
                                      settings_.scaled[kSpeedCameraMove2],
                                      settings_.scaled[kSpeedFade], factor);
    }
    if (store) {
        if (const MenuItem* item = SpeedItemByFactor(factor)) {
            speedItem_ = item->id;
        }
    }
}

// Speed items act as one radio group: only the stored item is checked.
bool CGameApp::MenuChecked(int id) const {
    if (SpeedItemById(id) != nullptr) {
        return id == speedItem_;
    }
    switch (id) {
    case kCmdFrameRate:
        return ShowFrameRate() != 0;
    case kCmdMusic:
        return midi_ && midi_->IsEnabled();
    case kCmdSoundEffects:
        return sound_ && sound_->IsEnabled();
    default:
        return false;
    }
}

// The rescale to 1.0 passes store false, so user_.gameSpeed, the written file and the checked menu
// item all keep the chosen factor while play runs at normal speed. Returns 1 for handled commands
// and 0 otherwise.
int CGameApp::HandleMessage(int id) {
    if (const MenuItem* item = SpeedItemById(id)) {
        SetGameSpeed(item->factor, true, true);
        // Outside battles the scaling goes back to normal at once, except
        // for 4.0 and 5.0, which stay active until the next scene switch.
        bool keeps = id == kCmdSpeed40 || id == kCmdSpeed50;
        if (!keeps && GetScene(0) != kSceneBattle) {
            SetGameSpeed(1.0f, false, false);
        }
        return 1;
    }
    switch (id) {
    case kCmdQuit:
        OnClose();
        return 1;
    case kCmdKeyConfig:
        if (env_.host != nullptr) {
            env_.host->RunKeyConfig();
        }
        return 1;
    // Each toggle rewrites the whole settings file at once, and the write result is ignored.
    case kCmdFrameRate:
        SetShowFrameRate(!ShowFrameRate());
        WriteUserSettings();
        return 1;
    case kCmdMusic:
        if (midi_) {
            midi_->SetEnabled(!midi_->IsEnabled());
        }
        WriteUserSettings();
        return 1;
    case kCmdSoundEffects:
        if (sound_) {
            sound_->SetEnabled(!sound_->IsEnabled());
        }
        WriteUserSettings();
        return 1;
    default:
        return 0;
    }
}

} // namespace quolis
