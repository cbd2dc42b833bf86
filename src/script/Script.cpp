// The interpreter's life: setting up, loading and running scripts, the step
// loop, the per-frame update (typing, fades) and drawing. The statements are
// in ScriptStatements.cpp, dialogue lines in ScriptDialogue.cpp, menus and
// save data in ScriptMenus.cpp, the reports of why a script stopped in
// ScriptStop.cpp.
#include "script/Script.h"

#include "common/Text.h"
#include "script/ScriptWords.h"

#include <algorithm>

namespace quolis {

using script_words::Int;

CScript::CScript() = default;

// Missing audio, texture and host ports are replaced by do-nothing members and a missing calendar
// by the system calendar before anything is called through them; storage, clock and observer stay
// as given and are checked for null where they are used.
void CScript::SetUp(const ScriptPortsRef& ports, std::string_view font, int fontSize, bool bold) {
    ports_ = ports;
    if (ports_.audio == nullptr) {
        ports_.audio = &nullAudio_;
    }
    if (ports_.textures == nullptr) {
        ports_.textures = &nullTextures_;
    }
    if (ports_.host == nullptr) {
        ports_.host = &nullHost_;
    }
    if (ports_.calendar == nullptr) {
        ports_.calendar = &systemCalendar_;
    }
    ports_.audio->LoadCue(SJ("方向キー音"), "DirKey.wav");
    ports_.audio->LoadCue(SJ("決定キー音"), "DecideKey.wav");
    scriptDir_ = "GameData\\Text\\";
    box_.Create(font.empty() ? std::string_view(SJ("ＭＳ Ｐゴシック")) : font, fontSize, bold);
    // Only these three parts have fixed pictures to load here.
    for (MsgPart p : {MsgPart::CharaPicFrame, MsgPart::SerifuFrame, MsgPart::Cursor}) {
        ports_.textures->Load(box_.Part(p).texture);
    }
    box_.SetBrightness(255);
    visible_ = false;
}

// Past the end this answers an empty view, so handlers can read ahead without checking bounds.
std::string_view CScript::Tok(std::size_t i) const {
    return i < tokens_.size() ? std::string_view(tokens_[i]) : std::string_view();
}

void CScript::Effect(std::string_view what) {
    if (ports_.observer != nullptr) {
        ports_.observer->OnEffect(what);
    }
}

void CScript::Finish() {
    message_.clear();
    shown_.clear();
    running_ = false;
    typing_ = false;
}

// Does not clear the shown text; Load and RunTokens do that themselves.
void CScript::Begin(TokenList tokens, std::string_view name, bool autoNewline) {
    stop_ = ScriptStop{};
    tokens_ = std::move(tokens);
    currentName_ = std::string(name);
    cursor_ = 0;
    typingPos_ = 0;
    running_ = true;
    typing_ = false;
    autoNewline_ = autoNewline;
    box_.HideMenus();
    for (MsgPart p :
         {MsgPart::CharaPic, MsgPart::Left, MsgPart::Right, MsgPart::Center, MsgPart::WideCenter}) {
        box_.Part(p).texture.clear();
    }
}

HRESULT CScript::LoadOnce(std::string_view name) {
    TokenList list;
    // A missing storage port counts as an unreadable file.
    if (ports_.storage == nullptr || Failed(ports_.storage->ReadScript(name, list))) {
        return E_FAIL;
    }
    Begin(std::move(list), name, true);
    // A script file also starts on an empty background.
    box_.Part(MsgPart::BG).texture.clear();
    return S_OK;
}

HRESULT CScript::Load(std::string_view name) {
    shown_.clear();
    const std::string requested(name);
    if (Succeeded(LoadOnce(requested))) {
        return S_OK;
    }
    running_ = false;
    // Reload what was running; when that cannot be read either, stop.
    const std::string current = currentName_;
    // Falls back to restarting the running script from its first token. If "B" fails while "A"
    // runs, A restarts, S_OK is answered, and the current name stays "A".
    if (current != requested && Succeeded(LoadOnce(current))) {
        return S_OK;
    }
    running_ = false;
    tokens_.clear();
    cursor_ = 0;
    return E_FAIL;
}

HRESULT CScript::RunFile(std::string_view name) {
    stop_ = ScriptStop{};
    return RunNested(
        name, ErrorAt(ScriptError::MissingFile, ScriptStop::kNoToken, ScriptStop::kNoToken, name));
}

// `missing` is recorded when the file cannot be read, also when the running
// script is reloaded in its place (it goes on, but the file is missing), or
// with the error TooDeep when the runs are nested too deeply.
HRESULT CScript::RunNested(std::string_view name, ScriptStop missing) {
    // The depth is checked before loading, so a chain of goto or Load statements that loops stops
    // with TooDeep instead of recursing without end.
    if (nestedRuns_ >= kMaxNestedRuns) {
        missing.error = ScriptError::TooDeep;
        Abort(std::move(missing));
        Finish();
        tokens_.clear();
        cursor_ = 0;
        return E_FAIL;
    }
    ++nestedRuns_;
    const std::string requested(name);
    const HRESULT hr = Load(requested);
    // A current name that differs from the request means the fallback reload ran, so the missing
    // file is still recorded.
    if (Failed(hr) || currentName_ != requested) {
        Abort(std::move(missing));
    }
    if (Succeeded(hr)) {
        Step(false);
    }
    // The depth is restored whether or not the load succeeded.
    --nestedRuns_;
    return Failed(hr) ? hr : S_OK;
}

HRESULT CScript::RunTokens(const TokenList& tokens, bool autoNewline) {
    shown_.clear();
    // Token lists run under the name "Nothing" and turn off the load and save menu flags.
    Begin(tokens, "Nothing", autoNewline);
    loadMenu_ = saveMenu_ = false;
    Step(false);
    return S_OK;
}

HRESULT CScript::Step(bool single) {
    // While a fade runs, the step waits; the fade's last tick calls Step itself.
    if (FadeBusy()) {
        return kScriptBusy;
    }
    // A shown menu waits for MenuKey, not for a step.
    if (box_.MenuShown()) {
        return S_OK;
    }
    if (AtEnd()) {
        Finish();
        NoteStop(ScriptStopKind::EndOfScript);
        return E_FAIL;
    }
    // Runs statements until one ends the step, the tokens run out, or a single statement was asked
    // for.
    for (;;) {
        const Outcome o = Exec();
        // A handler may move the cursor past the end; the clamp keeps AtEnd and Tok consistent.
        cursor_ = std::min(cursor_, tokens_.size());
        if (o.ends) {
            return o.result;
        }
        if (AtEnd()) {
            Finish();
            NoteStop(ScriptStopKind::EndOfScript);
            return E_FAIL;
        }
        if (single) {
            return S_OK;
        }
    }
}

HRESULT CScript::StepOnKey() {
    // A key press during typing answers busy instead of advancing.
    if (typing_) {
        return kScriptBusy;
    }
    return Step(false);
}

bool CScript::Operand(std::string_view tok, std::int32_t& out) {
    // A % token must be a declared variable, otherwise false; any other token is read as a number
    // by Int.
    if (!tok.empty() && tok[0] == '%') {
        auto it = intVars_.find(std::string(tok));
        if (it == intVars_.end()) {
            return false;
        }
        out = it->second;
        return true;
    }
    out = Int(tok);
    return true;
}

std::string CScript::StringValue(std::string_view tok) const {
    // An unknown $ name, or any other token, is its own value.
    if (!tok.empty() && tok[0] == '$') {
        auto it = stringVars_.find(std::string(tok));
        if (it != stringVars_.end()) {
            return it->second;
        }
    }
    return std::string(tok);
}

const std::string* CScript::TextureFile(std::string_view var) const {
    auto it = textureVars_.find(std::string(var));
    return it == textureVars_.end() ? nullptr : &it->second;
}

// State 0 records the time, state 1 moves every level by 5 each 40 ms, and the next tick clears
// the fade and resumes the script. A full fade from 0 to 255 takes 51 moves, about two seconds.
void CScript::PictureFadeTick() {
    PicFade& f = picFade_;
    const std::uint32_t now = ports_.clock != nullptr ? ports_.clock->NowMs() : 0;
    switch (f.state) {
    case 0:
        f.mark = now;
        f.state = 1;
        break;
    case 1: {
        if (now - f.mark < 40) {
            break;
        }
        const int delta = f.in ? 5 : -5;
        // The last picture is the gauge for the end of the fade; the pictures list must not be
        // empty.
        MsgDrawable& last = box_.Part(f.pictures.back());
        const int before = last.level;
        for (MsgPart p : f.pictures) {
            box_.Part(p).AddLevel(delta);
        }
        for (MsgPart p : f.texts) {
            box_.Part(p).AddLevel(delta);
        }
        f.mark = now;
        // A level held by the brightness range cannot move any further: the
        // fade ends there instead of waiting for ever.
        if ((f.in && last.level > 254) || (!f.in && last.level < 1) || last.level == before) {
            f.state = 2;
        }
        break;
    }
    default:
        f.busy = false;
        f.pictures.clear();
        f.texts.clear();
        f.state = 0;
        shown_.clear();
        Step(false);
        break;
    }
}

void CScript::VolumeFadeTick() {
    VolFade& f = volFade_;
    switch (f.state) {
    case 0:
        // Counts Update calls, not time: each way takes 50 calls between -3000 and -500.
        f.volume = f.in ? -3000 : -500;
        ports_.audio->SetMidiVolume(f.volume);
        f.state = 1;
        break;
    case 1:
        f.volume += f.in ? 50 : -50;
        ports_.audio->SetMidiVolume(f.volume);
        if ((f.in && f.volume >= -500) || (!f.in && f.volume < -2999)) {
            f.state = 2;
        }
        break;
    default:
        f.busy = false;
        f.state = 0;
        Step(false);
        break;
    }
}

void CScript::Update() {
    if (picFade_.busy) {
        PictureFadeTick();
    }
    if (volFade_.busy) {
        VolumeFadeTick();
    }
    if (!FadeBusy() && running_ && typingPos_ < message_.size()) {
        typing_ = true;
        // One character per Update: a Shift-JIS lead byte moves the position two bytes.
        typingPos_ += IsSjisLead(static_cast<unsigned char>(message_[typingPos_])) ? 2 : 1;
        // The min keeps a lead byte at the very end from reading past the message.
        shown_ = message_.substr(0, std::min<std::size_t>(typingPos_, message_.size()));
    } else {
        typing_ = false;
    }
    if (!typing_ && running_ && !FadeBusy()) {
        box_.AnimateCursor(ports_.clock != nullptr ? ports_.clock->NowMs() : 0);
    }
}

HRESULT CScript::Draw(MsgCanvas& canvas) {
    CMessageBox::DrawState s;
    s.visible = visible_;
    s.typing = typing_;
    s.running = running_;
    s.fadeBusy = FadeBusy();
    s.switches = switches_;
    s.shownText = shown_;
    // A button's picture is the texture variable named after it with the ボタン suffix; an unset
    // variable gives an empty name.
    return box_.Draw(canvas, s, [this](const std::string& name) {
        const std::string* f = TextureFile(name + SJ("ボタン"));
        return f != nullptr ? *f : std::string();
    });
}

} // namespace quolis
