// The statements of the script language: the table from keyword to handler,
// one handler a statement, and the blocks of "if" and "switch".
#include "script/Script.h"

#include "common/Text.h"
#include "script/ScriptWords.h"

#include <algorithm>
#include <functional>
#include <map>

namespace quolis {

using script_words::Float;
using script_words::Int;
using script_words::Is;

namespace {

// Nesting of "if" blocks handled within one step; deeper scripts are taken as
// malformed (the recursion would otherwise follow the input).
constexpr int kMaxBlockDepth = 64;

} // namespace

// The map uses std::less<>, so a string_view keyword is looked up without building a std::string.
// An unknown word gives nullptr, and Exec then tries assignment and dialogue.
CScript::Handler CScript::FindHandler(std::string_view word) {
    // Keywords match exactly; some have a second spelling. Picture slots are
    // statements of their own ("Left 甲" shows the texture 甲 on the left).
    static const std::map<std::string, Handler, std::less<>> table = {
        {"switch", &CScript::ExecSwitch},
        {"break", &CScript::ExecBreak},
        {"}", &CScript::ExecBlockEnd},
        {"if", &CScript::ExecIf},
        {"goto", &CScript::ExecGoto},
        {"NextScriptFile", &CScript::ExecNextScriptFile},
        {"GameEnd", &CScript::ExecGameEnd},
        {"Battle", &CScript::ExecSceneRequest},
        {"Map", &CScript::ExecSceneRequest},
        {"TITLE", &CScript::ExecSceneRequest},
        {"autonewline", &CScript::ExecAutoNewline},
        {"newlinecharnum", &CScript::ExecLineLength},
        {"setposition", &CScript::ExecSetPosition},
        {"on", &CScript::ExecPartSwitch},
        {"off", &CScript::ExecPartSwitch},
        {"FadeIn", &CScript::ExecFade},
        {"fadein", &CScript::ExecFade},
        {"FadeOut", &CScript::ExecFade},
        {"fadeout", &CScript::ExecFade},
        {"MIDILoad", &CScript::ExecMidiLoad},
        {"MIDIPlay", &CScript::ExecMidiPlay},
        {"MIDIStop", &CScript::ExecMidiStop},
        {"volume", &CScript::ExecVolume},
        {"SELoad", &CScript::ExecSeLoad},
        {"SEPlay", &CScript::ExecSePlay},
        {"Texture", &CScript::ExecTexture},
        {"texture", &CScript::ExecTexture},
        {"TexLoad", &CScript::ExecTexLoad},
        {"texload", &CScript::ExecTexLoad},
        {"TexUnload", &CScript::ExecTexLoad},
        {"BG", &CScript::ExecSlotPicture},
        {"bg", &CScript::ExecSlotPicture},
        {"Left", &CScript::ExecSlotPicture},
        {"left", &CScript::ExecSlotPicture},
        {"Center", &CScript::ExecSlotPicture},
        {"center", &CScript::ExecSlotPicture},
        {"Right", &CScript::ExecSlotPicture},
        {"right", &CScript::ExecSlotPicture},
        {"WideCenter", &CScript::ExecSlotPicture},
        {"2dpoly1", &CScript::ExecFreePoly},
        {"Clear", &CScript::ExecClear},
        {"clear", &CScript::ExecClear},
        {"INT", &CScript::ExecIntDeclaration},
        {"string", &CScript::ExecStringDeclaration},
        {".", &CScript::ExecClearMessage},
        {"ButtonMenu", &CScript::ExecMenu},
        {"buttonmenu", &CScript::ExecMenu},
        {"FontMenu", &CScript::ExecMenu},
        {"fontmenu", &CScript::ExecMenu},
        {"SaveMenu", &CScript::ExecSaveMenu},
        {"LoadMenu", &CScript::ExecLoadMenu},
        {"Save", &CScript::ExecSave},
        {"save", &CScript::ExecSave},
        {"Load", &CScript::ExecLoad},
        {"load", &CScript::ExecLoad},
        {SJ("キーコンフィグ"), &CScript::ExecKeyConfig},
    };
    const auto it = table.find(word);
    return it == table.end() ? nullptr : it->second;
}

CScript::Outcome CScript::Exec() {
    // Handlers get the statement's start and its first three tokens; handlers with longer forms
    // read further tokens through Tok(cursor_ + n).
    const Statement s{cursor_, Tok(cursor_), Tok(cursor_ + 1), Tok(cursor_ + 2)};
    if (const Handler run = FindHandler(s.word)) {
        return (this->*run)(s);
    }
    // No keyword starts with '%' or '$', so a keyword is never assigned to.
    if (!s.word.empty() && (s.word[0] == '%' || s.word[0] == '$') && s.a == "=") {
        return ExecAssignment(s);
    }
    return ExecDialogue(s);
}

// A script error ends the script; the first one recorded is the cause (the
// statements that carry an inner failure outward record nothing new).
CScript::Outcome CScript::StatementError(const Statement& s, ScriptError e, std::size_t token,
                                         std::string_view name) {
    // Finishing the script and moving the cursor to the end keeps any later statement from running
    // after the error.
    Abort(e, s.start, token, name);
    Finish();
    cursor_ = tokens_.size();
    return {true, E_FAIL};
}

// Control flow.

CScript::Outcome CScript::ExecSwitch(const Statement& s) {
    const Outcome o = FindCase(s.start);
    // FindCase ends the step only when the switch variable is undeclared, so every ending here is
    // reported as that error, at the variable's token.
    return o.ends ? StatementError(s, ScriptError::UndeclaredVariable, s.start + 2, s.b) : o;
}

CScript::Outcome CScript::ExecBreak(const Statement&) {
    // Steps over "break", then on past the "}" that closes the enclosing block; nested braces are
    // balanced by SkipBlock.
    ++cursor_;
    SkipBlock();
    return {};
}

CScript::Outcome CScript::ExecBlockEnd(const Statement&) {
    // The end of a block reached by running on (a last case without "break",
    // an "if" block left early): nothing to do.
    ++cursor_;
    return {};
}

CScript::Outcome CScript::ExecIf(const Statement& s) {
    const Outcome o = RunIf(s.start);
    // Only failures become script errors; other endings, such as a game end or a scene request
    // from inside the block, are passed up unchanged.
    if (o.ends && o.result == E_FAIL) {
        return StatementError(s, ScriptError::MalformedStatement, s.start, {});
    }
    return o;
}

CScript::Outcome CScript::ExecGoto(const Statement& s) {
    // The operand is resolved through StringValue before ".Dat" is appended: if $next holds "ch2",
    // "goto $next" runs "ch2.Dat".
    recordedName_ = StringValue(s.a) + ".Dat";
    cursor_ += 2;
    Effect("goto " + recordedName_);
    // The statement is described before the run replaces the tokens.
    return {true, RunNested(recordedName_, ErrorAt(ScriptError::MissingFile, s.start, s.start + 1,
                                                   recordedName_))};
}

CScript::Outcome CScript::ExecNextScriptFile(const Statement& s) {
    // Only records the name and consumes two tokens; the step goes on.
    recordedName_ = std::string(s.a);
    cursor_ += 2;
    return {};
}

CScript::Outcome CScript::ExecGameEnd(const Statement&) {
    running_ = false;
    NoteStop(ScriptStopKind::GameEnd);
    Effect("GameEnd");
    return {true, kScriptGameEnd};
}

CScript::Outcome CScript::ExecSceneRequest(const Statement& s) {
    NoteStop(ScriptStopKind::SceneRequest);
    Effect(s.word);
    // "Battle" and "Map" have their own codes; the only other word routed here is "TITLE".
    return {true, s.word == "Battle" ? kScriptBattle : s.word == "Map" ? kScriptMap : kScriptTitle};
}

// Expects the cursor just past an opening brace and leaves it just past the matching "}". For "a {
// b } c }" the inner pair is balanced, and the scan stops after the second "}". If the tokens run
// out first, the cursor ends at the end.
void CScript::SkipBlock() {
    int depth = 0;
    while (!AtEnd()) {
        const std::string_view t = Tok(cursor_++);
        if (t == "{") {
            ++depth;
        } else if (t == "}") {
            if (depth == 0) {
                return;
            }
            --depth;
        }
    }
}

// Reads "if ( a op b ... ) {" from the cursor at "if". A false condition skips the block and the
// step goes on. A true one runs the block's statements at once, up to its "}". Failures are
// recorded through Abort and returned as {true, E_FAIL}.
CScript::Outcome CScript::RunIf(std::size_t start) {
    const Outcome fail{true, E_FAIL};
    cursor_ += 2; // "if" "("
    bool result = false;
    while (!AtEnd() && Tok(cursor_) != ")") {
        const std::string_view t = Tok(cursor_);
        // The connectors are stepped over; each comparison occupies three tokens.
        if (t == "&&" || t == "||") {
            ++cursor_;
            continue;
        }
        std::int32_t a = 0, b = 0;
        // An operand that Operand rejects aborts with UndeclaredVariable, pointing at that
        // operand's token.
        if (!Operand(t, a)) {
            Abort(ScriptError::UndeclaredVariable, start, cursor_, t);
            return fail;
        }
        if (!Operand(Tok(cursor_ + 2), b)) {
            Abort(ScriptError::UndeclaredVariable, start, cursor_ + 2, Tok(cursor_ + 2));
            return fail;
        }
        const std::string_view op = Tok(cursor_ + 1);
        if (op == "==") {
            result = a == b;
        } else if (op == ">=") {
            result = a >= b;
        } else if (op == "<=") {
            result = a <= b;
        } else if (op == ">") {
            result = a > b;
        } else if (op == "<") {
            result = a < b;
        }
        cursor_ += 3;
    }
    ++cursor_; // ")"
    // The condition must be followed by "{"; anything else is malformed.
    if (Tok(cursor_) != "{") {
        Abort(ScriptError::MalformedStatement, start, cursor_, {});
        return fail;
    }
    ++cursor_;
    if (!result) {
        SkipBlock();
        return {};
    }
    // The block runs at once: a dialogue line only replaces the message; any
    // other statement that ends a step ends this one.
    if (blockDepth_ >= kMaxBlockDepth) {
        Abort(ScriptError::TooDeep, start, start, {});
        return fail;
    }
    ++blockDepth_;
    Outcome out;
    while (!AtEnd()) {
        if (Tok(cursor_) == "}") {
            ++cursor_;
            break;
        }
        const Outcome o = Exec();
        // Handlers move the cursor by fixed counts, so one near the end could push it past the
        // tokens; clamping keeps AtEnd and Tok in range.
        cursor_ = std::min(cursor_, tokens_.size());
        // Dialogue lines only replace the message and the block continues; any other ending stops
        // the block and is returned to the caller.
        if (o.ends && !o.dialogue) {
            out = o;
            break;
        }
    }
    // Reached on every path after the increment, so the depth is balanced.
    --blockDepth_;
    return out;
}

// Expects "switch ( %V ) {" and leaves the cursor just after the first matching case label. Nested
// braces are passed over, and only labels at the switch's own level count. With no match, the
// cursor ends past the switch's closing brace and the step goes on.
CScript::Outcome CScript::FindCase(std::size_t start) {
    const std::string_view var = Tok(cursor_ + 2);
    cursor_ += 5; // "switch" "(" %V ")" "{"
    std::int32_t value = 0;
    auto it = intVars_.find(std::string(var));
    if (it == intVars_.end()) {
        Abort(ScriptError::UndeclaredVariable, start, start + 2, var);
        return {true, E_FAIL};
    }
    value = it->second;
    int depth = 0;
    while (!AtEnd()) {
        const std::string_view t = Tok(cursor_);
        if (t == "{") {
            ++depth;
        } else if (t == "}") {
            ++cursor_;
            if (depth == 0) {
                return {};
            }
            --depth;
            continue;
        } else if (depth == 0 && t == "case" && Tok(cursor_ + 2) == ":") {
            std::int32_t n = 0;
            // A label that ScanInt cannot read never matches.
            if (ScanInt(Tok(cursor_ + 1), n) && n == value) {
                cursor_ += 3;
                // Consecutive labels share a body: for "case 1 : case 2 : body" with value 1, both
                // labels are skipped and the body runs.
                while (Tok(cursor_) == "case" && Tok(cursor_ + 2) == ":") {
                    cursor_ += 3;
                }
                return {};
            }
            cursor_ += 3;
            continue;
        }
        ++cursor_;
    }
    return {};
}

// Message box and pictures.

CScript::Outcome CScript::ExecAutoNewline(const Statement& s) {
    // Any other operand leaves the setting unchanged but is still consumed.
    if (s.a == "on") {
        autoNewline_ = true;
    } else if (s.a == "off") {
        autoNewline_ = false;
    }
    cursor_ += 2;
    return {};
}

CScript::Outcome CScript::ExecLineLength(const Statement& s) {
    // SetMessage uses this length for automatic breaks; values below 3 add no breaks.
    lineLength_ = Int(s.a);
    cursor_ += 2;
    return {};
}

MsgDrawable* CScript::PositionTarget(std::string_view n) {
    if (n == "charapic") {
        return &box_.Part(MsgPart::CharaPic);
    }
    if (n == "charapicframe") {
        return &box_.Part(MsgPart::CharaPicFrame);
    }
    if (n == "serifu") {
        return &box_.Part(MsgPart::SerifuText);
    }
    if (n == "serifuframe") {
        return &box_.Part(MsgPart::SerifuFrame);
    }
    return nullptr;
}

// The "default" form is three tokens and the coordinate form four. An unknown part name still
// consumes its tokens.
CScript::Outcome CScript::ExecSetPosition(const Statement& s) {
    MsgDrawable* d = PositionTarget(s.a);
    if (s.b == "default") {
        if (d != nullptr) {
            box_.DefaultPosition(d->part);
        }
        cursor_ += 3;
    } else {
        if (d != nullptr) {
            d->x = Float(s.b);
            d->y = Float(Tok(cursor_ + 3));
            // An explicit position always sets z to 1.
            d->z = 1.0f;
        }
        cursor_ += 4;
    }
    return {};
}

CScript::Outcome CScript::ExecPartSwitch(const Statement& s) {
    const bool on = s.word == "on";
    // An unknown part name is ignored; the two tokens are consumed either way.
    if (s.a == "charapic") {
        switches_.charapic = on;
    } else if (s.a == "charapicframe") {
        switches_.charapicframe = on;
    } else if (s.a == "serifu") {
        switches_.serifu = on;
    } else if (s.a == "serifuframe") {
        switches_.serifuframe = on;
    }
    cursor_ += 2;
    return {};
}

CScript::Outcome CScript::ExecFade(const Statement& s) {
    return StartFade(Is(s.word, "FadeIn", "fadein"), s.a);
}

// Starting a fade ends the step with S_OK. An unknown target consumes the two tokens, starts
// nothing and lets the step go on.
CScript::Outcome CScript::StartFade(bool in, std::string_view target) {
    cursor_ += 2;
    const std::string dir = in ? "FadeIn " : "FadeOut ";
    if (Is(target, "Volume", "volume")) {
        // The fade state is reset before it is filled, so nothing from an earlier fade carries
        // over.
        volFade_ = VolFade{};
        volFade_.busy = true;
        volFade_.in = in;
        Effect(dir + "Volume");
        return {true, S_OK};
    }
    std::vector<MsgPart> pics;
    std::vector<MsgPart> texts;
    if (Is(target, "Right", "right")) {
        pics = {MsgPart::Right};
    } else if (Is(target, "Center", "center")) {
        pics = {MsgPart::Center};
    } else if (Is(target, "Left", "left")) {
        pics = {MsgPart::Left};
    } else if (Is(target, "Images", "images") || Is(target, "All", "all")) {
        pics = {MsgPart::Right, MsgPart::Center, MsgPart::Left, MsgPart::WideCenter, MsgPart::BG};
        // "All" adds the message frame, the portrait and the free polygon to the pictures, and
        // fades the message text as well.
        if (Is(target, "All", "all")) {
            pics.insert(pics.end(), {MsgPart::CharaPicFrame, MsgPart::CharaPic,
                                     MsgPart::SerifuFrame, MsgPart::FreePoly});
            texts = {MsgPart::SerifuText};
        }
    } else {
        return {}; // nothing to fade
    }
    picFade_ = PicFade{};
    picFade_.busy = true;
    picFade_.in = in;
    picFade_.pictures = std::move(pics);
    picFade_.texts = std::move(texts);
    Effect(dir + std::string(target));
    return {true, S_OK};
}

CScript::Outcome CScript::ExecTexture(const Statement& s) {
    // Rebinding a name drops the texture of its previous file before the new file is recorded.
    auto it = textureVars_.find(std::string(s.a));
    if (it != textureVars_.end()) {
        ports_.textures->Drop(it->second);
    }
    textureVars_[std::string(s.a)] = std::string(s.b);
    cursor_ += 3;
    return {};
}

// "TexLoad" drops and loads the texture again, "TexUnload" drops it.
CScript::Outcome CScript::ExecTexLoad(const Statement& s) {
    const std::string* f = TextureFile(s.a);
    if (f == nullptr) {
        // An unbound name ends the script with MissingTexture at the operand.
        return StatementError(s, ScriptError::MissingTexture, s.start + 1, s.a);
    }
    ports_.textures->Drop(*f);
    if (s.word != "TexUnload") {
        ports_.textures->Load(*f);
    }
    cursor_ += 2;
    return {};
}

MsgDrawable* CScript::SlotByName(std::string_view n) {
    if (Is(n, "BG", "bg")) {
        return &box_.Part(MsgPart::BG);
    }
    if (Is(n, "Left", "left")) {
        return &box_.Part(MsgPart::Left);
    }
    if (Is(n, "Center", "center")) {
        return &box_.Part(MsgPart::Center);
    }
    if (Is(n, "Right", "right")) {
        return &box_.Part(MsgPart::Right);
    }
    if (Is(n, "WideCenter")) {
        return &box_.Part(MsgPart::WideCenter);
    }
    return nullptr;
}

CScript::Outcome CScript::ExecSlotPicture(const Statement& s) {
    // Every keyword routed to this handler is matched by SlotByName, so `slot` is not null here.
    MsgDrawable* slot = SlotByName(s.word);
    if (const std::string* f = TextureFile(s.a)) {
        slot->texture = *f;
        Effect(std::string(s.word) + " " + *f);
    } else {
        // An unknown texture leaves the slot unchanged and is only noted in the effect.
        Effect(std::string(s.word) + ": unknown texture " + std::string(s.a));
    }
    cursor_ += 2;
    return {};
}

// "2dpoly1 x y w h name" takes six tokens; with an unknown texture name the position and size are
// still applied.
CScript::Outcome CScript::ExecFreePoly(const Statement& s) {
    MsgDrawable& d = box_.Part(MsgPart::FreePoly);
    d.x = Float(s.a);
    d.y = Float(s.b);
    d.w = Float(Tok(cursor_ + 3));
    d.h = Float(Tok(cursor_ + 4));
    if (const std::string* f = TextureFile(Tok(cursor_ + 5))) {
        d.texture = *f;
        Effect("2dpoly1 " + *f);
    }
    cursor_ += 6;
    return {};
}

CScript::Outcome CScript::ExecClear(const Statement& s) {
    const std::string_view a = s.a;
    std::vector<MsgPart> parts;
    if (Is(a, "Left", "left")) {
        parts = {MsgPart::Left};
    } else if (Is(a, "Right", "right")) {
        parts = {MsgPart::Right};
    } else if (Is(a, "Center", "center")) {
        parts = {MsgPart::Center};
    } else if (Is(a, "WideCenter", "widecenter")) {
        parts = {MsgPart::WideCenter};
    } else if (Is(a, "All", "all")) {
        // "All" clears the picture slots and the free polygon but not the message frame or the
        // portrait.
        parts = {MsgPart::Left,       MsgPart::Center, MsgPart::Right,
                 MsgPart::WideCenter, MsgPart::BG,     MsgPart::FreePoly};
    }
    // An unknown operand clears nothing, though the effect is still recorded.
    for (MsgPart p : parts) {
        box_.Part(p).texture.clear();
    }
    Effect("Clear " + std::string(a));
    cursor_ += 2;
    return {};
}

CScript::Outcome CScript::ExecClearMessage(const Statement&) {
    // Resets the typed-out text and its position along with the message, so typing starts afresh.
    message_.clear();
    shown_.clear();
    typingPos_ = 0;
    ++cursor_;
    return {};
}

// Any other token is a line of dialogue; it ends the step (and waits for a
// key, except inside an "if" block).
CScript::Outcome CScript::ExecDialogue(const Statement&) {
    // The third field marks the ending as dialogue, which RunIf uses to keep running the block.
    Dialogue();
    return {true, S_OK, true};
}

// Music and sounds.

CScript::Outcome CScript::ExecMidiLoad(const Statement&) {
    // Consumes the keyword and two operands without loading anything.
    cursor_ += 3;
    return {};
}

CScript::Outcome CScript::ExecMidiPlay(const Statement& s) {
    // "MIDIPlay title" plays "title.mid".
    const std::string file = std::string(s.a) + ".mid";
    ports_.audio->PlayMidi(file);
    Effect("MIDIPlay " + file);
    cursor_ += 2;
    return {};
}

CScript::Outcome CScript::ExecMidiStop(const Statement&) {
    ports_.audio->StopMidi();
    Effect("MIDIStop");
    ++cursor_;
    return {};
}

CScript::Outcome CScript::ExecVolume(const Statement& s) {
    const std::int32_t v = Int(s.a);
    ports_.audio->SetMidiVolume(v);
    Effect("volume " + std::to_string(v));
    cursor_ += 2;
    return {};
}

CScript::Outcome CScript::ExecSeLoad(const Statement& s) {
    ports_.audio->LoadCue(s.a, s.b);
    Effect("SELoad " + std::string(s.a) + " " + std::string(s.b));
    cursor_ += 3;
    return {};
}

CScript::Outcome CScript::ExecSePlay(const Statement& s) {
    ports_.audio->PlayCue(s.a);
    Effect("SEPlay " + std::string(s.a));
    cursor_ += 2;
    return {};
}

// Variables.

CScript::Outcome CScript::ExecIntDeclaration(const Statement& s) {
    // operator[] creates a missing variable with 0; redeclaring one without "=" keeps its value.
    std::int32_t& v = intVars_[std::string(s.a)];
    if (s.b == "=") {
        ScanInt(Tok(cursor_ + 3), v);
        cursor_ += 4;
    } else {
        cursor_ += 2;
    }
    return {};
}

CScript::Outcome CScript::ExecStringDeclaration(const Statement& s) {
    std::string& v = stringVars_[std::string(s.a)];
    if (s.b == "=") {
        v = std::string(Tok(cursor_ + 3));
        cursor_ += 4;
    } else {
        v.clear(); // a declaration without a value empties the variable
        cursor_ += 2;
    }
    return {};
}

// "%V = n" sets a declared INT, "$V = x" a declared string (to the value of
// the string variable x, or to x itself).
CScript::Outcome CScript::ExecAssignment(const Statement& s) {
    // Exec routes only words starting with '%' or '$' here, so the first character decides the
    // kind.
    if (s.word[0] == '%') {
        auto it = intVars_.find(std::string(s.word));
        if (it == intVars_.end()) {
            return StatementError(s, ScriptError::UndeclaredVariable, s.start, s.word);
        }
        ScanInt(s.b, it->second);
    } else {
        auto it = stringVars_.find(std::string(s.word));
        if (it == stringVars_.end()) {
            return StatementError(s, ScriptError::UndeclaredVariable, s.start, s.word);
        }
        it->second = StringValue(s.b);
    }
    cursor_ += 3;
    return {};
}

// Menus, saves and the host.

CScript::Outcome CScript::ExecMenu(const Statement& s) {
    // The lower- and upper-case FontMenu spellings build a text menu; the ButtonMenu spellings
    // build a button menu.
    const Outcome o = ParseButtonMenu(Is(s.word, "FontMenu", "fontmenu"), s.start);
    return o.result == E_FAIL ? StatementError(s, ScriptError::MalformedStatement, s.start, {}) : o;
}

CScript::Outcome CScript::ExecSaveMenu(const Statement& s) {
    // The slot menu waits for the player's choice, and choosing an item
    // resumes the script after it. Going on at once would show the next line
    // under the open menu, and the choice would then skip that line unread;
    // so, like "LoadMenu", the step ends here.
    BuildSlotMenu(s.a, false);
    cursor_ += 2;
    return {true, S_OK};
}

CScript::Outcome CScript::ExecLoadMenu(const Statement&) {
    // A load menu carries no payload, since a load resumes at the name stored in the save.
    BuildSlotMenu("", true);
    ++cursor_;
    return {true, S_OK};
}

CScript::Outcome CScript::ExecSave(const Statement& s) {
    // The result is ignored and the step goes on; a failed write shows only in SaveTo's effect
    // text.
    SaveTo(s.a, s.b);
    cursor_ += 3;
    return {};
}

CScript::Outcome CScript::ExecLoad(const Statement& s) {
    const std::string name = StringValue(s.a);
    // The cursor is advanced before LoadFrom, which replaces the tokens when it runs the saved
    // script.
    cursor_ += 2;
    const HRESULT hr = LoadFrom(name, s.start);
    // A successful load ends the step with the HRESULT of the resumed run.
    return hr == E_FAIL ? StatementError(s, ScriptError::MissingFile, s.start + 1, name)
                        : Outcome{true, hr};
}

CScript::Outcome CScript::ExecKeyConfig(const Statement&) {
    // Consumes only the keyword.
    ports_.host->ClearTrigger(7);
    ++cursor_;
    return {};
}

} // namespace quolis
