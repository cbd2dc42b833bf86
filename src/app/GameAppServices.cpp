// The shared services of the scene cycle: the screen and music fades, the
// script steps, the slot list and button row, writing and loading saves.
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

// One stopwatch slot paces both FadeBrightness and FadeVolume, but in the code here only
// FadeBrightness moves its mark. FadeVolume just samples it and reads the time since the mark.
constexpr int kFadeTimer = 7; // the scene stopwatch that paces the fades
// Minimum gap between two fade steps. With a brightness step of 8, a fade from 0 to 255 needs 32
// steps, which is about 0.96 seconds whatever the frame rate.
constexpr float kFadeStepSeconds = 0.03f;

} // namespace

// --- brightness ---------------------------------------------------------------

void CGameApp::SetBrightness(int value) {
    // Clamped before anything is told, so 300 becomes 255 and -5 becomes 0.
    brightness_ = value > 255 ? 255 : value < 0 ? 0 : value;
    // Every live colour component (pooled objects, the battle's objects,
    // the script's pictures); locked components keep their level.
    CColour::SetAllAlpha(brightness_);
    // The script engine keeps a level of its own, so it is set separately from the global alpha.
    if (script_ != nullptr) {
        script_->SetBrightness(brightness_);
    }
}

// Returns 1 while still fading and 0 once the target is reached. Callers pass a positive step and
// the direction flag; a downward fade negates the step. Overshoot is snapped away: at 120 going up
// to 128 with step 10, a due tick moves to 130, and the next call sees 130 >= 128 and sets exactly
// 128.
int CGameApp::FadeBrightness(int target, bool upward, int step) {
    if (!upward) {
        if (target >= brightness_) {
            SetBrightness(target);
            return 0;
        }
        step = -step;
    } else if (brightness_ >= target) {
        SetBrightness(target);
        return 0;
    }
    // A step is taken only when kFadeStepSeconds have passed since the last mark; calls in between
    // return 1 unchanged.
    CStopwatch& t = timers_[kFadeTimer];
    t.Sample();
    if (t.SinceMark() >= kFadeStepSeconds) {
        AddBrightness(step);
        t.SetMark();
    }
    return 1;
}

// With no music player the volume side counts as finished at once, so the brightness fade alone
// decides when the service ends.
int CGameApp::FadeVolume(int target, bool upward, int step) {
    if (!midi_) {
        return 0;
    }
    CStopwatch& t = timers_[kFadeTimer];
    t.Sample();
    bool due = t.SinceMark() >= kFadeStepSeconds;
    return FadeMusicVolume(*midi_, target, upward, step, due);
}

// The slot list is emptied before anything else. With a script engine, a narration line runs in
// the script cycle and `after` is handed on to SetCycle; without one, the scene jumps straight to
// `after`.
void CGameApp::TellSaveFailed(int scene, int after) {
    LogLine("the campaign could not be written to its save file");
    if (slotList_ != nullptr) {
        slotList_->ClearEntries();
    }
    CScript* script = ScriptEngine();
    if (script == nullptr) {
        SetCycle(after, scene);
        return;
    }
    TokenList lines{SJ("ナレーション："), SJ("セーブできませんでした・・・。"), "."};
    script->RunTokens(lines, true);
    SetCycle(kCycleScript, scene, after);
}

// Returns false for an invalid scene or a code that is no service, so the caller can treat that
// code as the scene's own step. Each finished service ends with ServiceDone for the scene.
bool CGameApp::RunService(int code) {
    int s = GetScene(0);
    if (!ValidScene(s)) {
        return false;
    }
    const int fade = static_cast<int>(settings_.scaled[kSpeedFade]);
    const int volume = static_cast<int>(settings_.scaled[kSpeedFadeVolume]);
    switch (code) {
    case kCycleFadeIn: {
        // Both fades are called each frame, never short-circuited, so both keep moving; the
        // service ends only when both return 0.
        int b = FadeBrightness(255, true, fade);
        int v = FadeVolume(-500, true, volume);
        if (b == 0 && v == 0) {
            ServiceDone(s);
        }
        return true;
    }
    case kCycleFadeOut: {
        int b = FadeBrightness(0, false, fade);
        int v = FadeVolume(-3000, false, volume);
        if (b == 0 && v == 0) {
            ServiceDone(s);
        }
        return true;
    }
    case kCycleHalfUp:
    case kCycleHalfDown: {
        bool up = code == kCycleHalfUp;
        int b = FadeBrightness(128, up, fade);
        int v = FadeVolume(-1250, up, volume);
        if (b == 0 && v == 0) {
            ServiceDone(s);
        }
        return true;
    }
    case kCycleHalfUpQuiet: {
        int b = FadeBrightness(128, true, fade);
        // Uses a fixed volume step of 50 instead of the fade-volume speed from the settings.
        int v = FadeVolume(-500, true, 50);
        if (b == 0 && v == 0) {
            ServiceDone(s);
        }
        return true;
    }
    // Brightness only; the music volume is left where it is.
    case kCycleHalfDownPicture:
        if (FadeBrightness(128, false, fade) == 0) {
            ServiceDone(s);
        }
        return true;
    // The script is shown at full brightness whatever the screen level. The two entries differ
    // only in which step code follows.
    case kCycleScript:
    case kCycleScript2:
        if (script_ != nullptr) {
            script_->SetBrightness(255);
            script_->Show(true);
        }
        SetCycle(code == kCycleScript ? kCycleScriptStep : kCycleScript2Step, s);
        return true;
    case kCycleScriptStep:
    case kCycleScript2Step:
        // A missing script ends the service at once; otherwise it ends on the frame ServeStep
        // returns true.
        if (script_ == nullptr || script_->ServeStep(triggers_.data())) {
            ServiceDone(s);
        }
        return true;
    // The menu is opened once here, and then stepped every frame in the following cycle. The step
    // call receives ResultName and ResultIndex, which the save cases read afterwards.
    case kCycleSlotList:
        if (slotList_ != nullptr) {
            OpenMenu(*slotList_);
        }
        SetCycle(kCycleSlotListStep, s);
        return true;
    case kCycleSlotListStep:
        if (slotList_ != nullptr && StepSlotListMenu(*slotList_, triggers_.data(), this, ResultName,
                                                     ResultIndex) == MenuStep::Done) {
            ServiceDone(s);
        }
        return true;
    case kCycleButtonRow:
        if (buttonRow_ != nullptr) {
            OpenMenu(*buttonRow_);
        }
        SetCycle(kCycleButtonRowStep, s);
        return true;
    case kCycleButtonRowStep:
        if (buttonRow_ != nullptr && StepButtonRowMenu(*buttonRow_, triggers_.data(), this,
                                                       ResultName, ResultIndex) == MenuStep::Done) {
            ServiceDone(s);
        }
        return true;
    case kCycleWriteSave:
    case kCycleLoadSave: {
        // A result index that names no save slot is treated as a cancel
        // rather than writing or reading some other file.
        bool cancel = ResultName == SJ("←") || ResultName == SJ("キャンセル") ||
                      SavePath(ResultIndex).empty();
        if (cancel) {
            if (slotList_ != nullptr) {
                slotList_->ClearEntries();
            }
            // Each scene has its own cancel target in cancelCycle_.
            SetCycle(cancelCycle_[s], s);
            return true;
        }
        // Without a campaign the cycle ends as if it had succeeded, with no file access. Only a
        // failed write is reported; the load result is not checked.
        if (campaign_ != nullptr) {
            if (code == kCycleWriteSave) {
                if (!campaign_->WriteSave(*secure_, SavePath(ResultIndex))) {
                    TellSaveFailed(s, cancelCycle_[s]);
                    return true;
                }
            } else {
                campaign_->LoadSave(*secure_, SavePath(ResultIndex));
            }
        }
        ServiceDone(s);
        return true;
    }
    default:
        return false;
    }
}

// Rebuilds the list from scratch. Each slot's summary is read through the callback, and entries
// marked disabled are still added but then disabled by key.
void CGameApp::FillSlotList(bool loadList) {
    if (slotList_ == nullptr) {
        return;
    }
    slotList_->ClearEntries();
    std::vector<SlotEntry> entries = BuildSlotList(loadList, [this](int slot) {
        return ReadSlotSummary(*secure_, *content_, SavePath(slot));
    });
    for (const SlotEntry& e : entries) {
        slotList_->AddEntry(e.text, e.key, e.x, e.y, e.z, e.width, e.height, 0);
        if (!e.enabled) {
            slotList_->DisableEntry(e.key);
        }
    }
}

} // namespace quolis
