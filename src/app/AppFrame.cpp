/*
 * Implements the frame-rate clock and the frame base's start-up, loop, frame pass, quit question,
 * close-down and frame-rate display. Create checks the environment, starts the stopwatches and the
 * clock, gives the text code its device, then calls the game's LoadData, BuildScene and EnterScene
 * in that order. Run drives every pass: it pumps host events, handles an end signal, dispatches
 * window events, calls OnIdle, then either waits while inactive or runs FramePass and reports the
 * pass to the host. FramePass runs at most one game step when the pacing stopwatch allows it and
 * then draws. Both the quit question and the end signal converge on CloseDown, which runs only
 * once.
 */
#include "app/AppFrame.h"

#include "common/Text.h"

#include <cstdio>

namespace quolis {

double CHighResTimer::Run(Clock& clock, Command command) {
    // While the clock is stopped after a start, "now" stays at the stop time, so AppTime and
    // ElapsedTime do not advance until Start.
    double now = stopped_ && started_ ? stopTime_ : clock.NowSeconds();
    switch (command) {
    case Reset:
        baseTime_ = now = clock.NowSeconds();
        lastElapsed_ = now;
        stopTime_ = 0;
        stopped_ = false;
        started_ = true;
        return 0;
    case Start:
        now = clock.NowSeconds();
        if (stopped_ && started_) {
            // Resuming shifts the base by the stopped time, so AppTime skips the pause: base 2,
            // stopped at 10, started at 13 gives base 5 and AppTime 8, as at the stop.
            baseTime_ += now - stopTime_;
        }
        // The very first Start (started_ begins false) sets the base instead of shifting it.
        if (!started_) {
            baseTime_ = now;
        }
        stopTime_ = 0;
        lastElapsed_ = now;
        stopped_ = false;
        started_ = true;
        return 0;
    case Stop:
        if (!stopped_) {
            stopTime_ = now;
            lastElapsed_ = now;
            stopped_ = true;
        }
        return 0;
    case Advance:
        // While stopped, this moves the frozen reading 0.1 s ahead.
        stopTime_ += 0.1;
        return 0;
    case AbsoluteTime:
        // Reads the clock whether or not the timer is stopped.
        return clock.NowSeconds();
    case AppTime:
        return now - baseTime_;
    case ElapsedTime: {
        // Time since the previous ElapsedTime, Reset, Start or Stop.
        double elapsed = now - lastElapsed_;
        lastElapsed_ = now;
        return elapsed;
    }
    }
    return 0;
}

CAppFrame::CAppFrame() = default;

CAppFrame::~CAppFrame() {
    fpsText_.ReleaseFont();
    // Only a created frame handed its device to the text code. A device set by someone else
    // afterwards is left in place.
    if (created_) {
        // The text code forgets the device this frame gave it.
        CTextObject::ReleaseTextCache();
        if (CTextObject::TextDevice() == env_.device) {
            CTextObject::SetTextDevice(nullptr);
        }
    }
}

HRESULT CAppFrame::Create(const AppEnvironment& env) {
    // The environment is copied first, so the failure paths and the destructor see the same
    // pointers.
    env_ = env;
    if (env_.device == nullptr || env_.input == nullptr || env_.boxes == nullptr ||
        env_.host == nullptr) {
        SetFailure("no drawing device, input queue, message boxes or window host");
        return E_FAIL;
    }
    for (CStopwatch& t : timers_) {
        t.MarkStart();
    }
    pacing_.MarkStart();
    // lastRateTime_ is read after the clock starts, so the first rate is measured from start-up.
    hrTimer_.Run(CStopwatch::GetClock(), CHighResTimer::Start);
    lastRateTime_ = hrTimer_.Run(CStopwatch::GetClock(), CHighResTimer::AbsoluteTime);

    CTextObject::SetTextDevice(env_.device);
    if (env_.fonts != nullptr) {
        CTextObject::SetFontRasterizer(env_.fonts);
    }
    fpsText_.SetFont("Arial", 14, 1);
    fpsText_.ForceColour(255, 255, 255, 255); // opaque white, untouched by fades
    fpsText_.position = {20, 20, 0};
    // Set before LoadData, so a later failure still has CloseDown call LeaveScene and the
    // destructor release the text cache.
    created_ = true;

    if (Failed(LoadData())) {
        SetFailure("cannot load the game data");
        return E_FAIL;
    }
    if (Failed(BuildScene())) {
        SetFailure("cannot build the first scene");
        return E_FAIL;
    }
    env_.device->ApplyDefaultStates();
    HRESULT hr = EnterScene();
    if (Failed(hr)) {
        SetFailure("cannot enter the first scene");
        return hr;
    }
    env_.host->ShowWindow();
    return S_OK;
}

void CAppFrame::DispatchWindowEvents() {
    InputEvent e;
    // The loop stops as soon as quit_ is set, for example after a Yes to the quit question. Later
    // events stay queued.
    while (!quit_ && env_.input->PopWindow(&e)) {
        switch (e.kind) {
        case InputEventKind::FocusGained:
        case InputEventKind::FocusLost:
            // When the host ignores focus, focus events neither pause nor resume the game.
            if (!env_.host->IgnoresFocus()) {
                OnActivate(e.kind == InputEventKind::FocusGained);
            }
            break;
        case InputEventKind::CloseRequested:
            OnClose();
            break;
        case InputEventKind::MouseMove:
            mouseX_ = e.x;
            mouseY_ = e.y;
            break;
        default:
            break;
        }
    }
}

int CAppFrame::Run() {
    while (!quit_) {
        env_.host->PumpEvents();
        if (int signo = env_.host->EndSignal(); signo != 0) {
            // Asked to end by the system (logout, kill, Ctrl+C): no question.
            // A save or setting written in the last step is complete, as
            // steps only end between passes.
            CloseDown();
            // This comes after CloseDown, which resets the exit code to 0. Signal 2 gives 130.
            exitCode_ = SignalExitCode(signo);
            break;
        }
        DispatchWindowEvents();
        if (quit_) {
            break;
        }
        OnIdle();
        // An inactive game waits for window events and runs no frame pass, so pass_ does not
        // advance.
        if (!active_) {
            env_.host->WaitEvents();
            continue;
        }
        if (Failed(FramePass())) {
            // A failed pass asks the quit question. Any answer but Yes keeps the loop running.
            OnClose();
        }
        // The pass number is reported before it is incremented, so the first pass is 0.
        bool goOn = env_.host->FinishFramePass(pass_);
        ++pass_;
        // When the host ends the run, for example at a frame limit, the game closes down without
        // the question.
        if (!goOn && !quit_) {
            CloseDown();
        }
    }
    return exitCode_;
}

HRESULT CAppFrame::FramePass() {
    if (env_.device == nullptr) {
        return S_OK;
    }
    // Losing focus pauses the game, but this pass still steps and draws.
    if (!env_.host->IgnoresFocus() && !env_.host->Focused() && active_) {
        OnActivate(false); // an unfocused game pauses itself
    }
    pacing_.Sample();
    if (env_.meter != nullptr) {
        env_.meter->PassStart();
    }
    const double start = env_.meter != nullptr ? ThreadCpuSeconds() : 0;
    bool stepped = false;
    // The mark is reset after each step, so a long pass yields one step, never catch-up steps. At
    // 50 ms since the mark, still only one step runs.
    if (pacing_.SinceMark() >= kMinStepSeconds) {
        if (Failed(StepFrame())) {
            return E_FAIL;
        }
        ++steps_;
        stepped = true;
        pacing_.SetMark();
    }
    // A step that closed the game skips drawing.
    if (quit_) {
        return S_OK; // a step closed the game
    }
    const double drawStart = env_.meter != nullptr ? ThreadCpuSeconds() : 0;
    env_.device->BeginFrame();
    HRESULT hr = DrawFrame();
    // EndFrame runs even when DrawFrame fails.
    env_.device->EndFrame();
    if (env_.meter != nullptr) {
        // Step cost is the processor time up to drawStart, and draw cost is the time after it.
        // Without a meter neither is read.
        env_.meter->FramePass(stepped, drawStart - start, ThreadCpuSeconds() - drawStart);
    }
    return hr;
}

void CAppFrame::OnActivate(bool active) {
    active_ = active ? 1 : 0;
    OnActivated(active);
}

void CAppFrame::OnClose() {
    // After close-down the question is never asked again.
    if (quit_) {
        return;
    }
    MessageBoxRequest r;
    r.text = SJ("終了してもよいですか？");
    r.caption = SJ("終了確認");
    r.buttons = MessageBoxButtons::YesNo;
    r.icon = MessageBoxIcon::Question;
    if (env_.boxes->Show(r) != MessageBoxAnswer::Yes) {
        return;
    }
    CloseDown();
}

void CAppFrame::CloseDown() {
    // Repeated calls do nothing.
    if (closed_) {
        return;
    }
    closed_ = true;
    active_ = 0;
    fpsText_.ReleaseFont();
    if (created_ && env_.device != nullptr) {
        // The scene is left before ReleaseAll frees what it uses.
        LeaveScene();
    }
    ReleaseAll();
    quit_ = true;
    exitCode_ = 0;
}

void CAppFrame::SetShowFrameRate(int flag) {
    // The counter resets and the old text clears only when the display is switched from off to on.
    if (flag && !showFps_) {
        // The first rate shows one second after the display is switched on.
        frames_ = 0;
        lastRateTime_ = hrTimer_.Run(CStopwatch::GetClock(), CHighResTimer::AbsoluteTime);
        fpsText_.SetText("");
    }
    showFps_ = flag ? 1 : 0;
}

void CAppFrame::DrawFrameRate() {
    if (!showFps_) {
        return;
    }
    ++frames_;
    double now = hrTimer_.Run(CStopwatch::GetClock(), CHighResTimer::AbsoluteTime);
    // Once more than a second has passed, the rate is frames divided by elapsed time. For example,
    // 61 frames in 1.016 s gives "60.04 rps".
    if (now - lastRateTime_ > 1.0) {
        rate_ = static_cast<float>(frames_ / (now - lastRateTime_));
        lastRateTime_ = now;
        frames_ = 0;
        char text[32];
        std::snprintf(text, sizeof text, "%.02f rps", static_cast<double>(rate_));
        fpsText_.SetText(text);
    }
    // Nothing is drawn until the first rate exists.
    if (!fpsText_.GetText().empty()) {
        fpsText_.Draw();
    }
}

} // namespace quolis
