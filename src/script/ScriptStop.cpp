// Why a script stopped, and the error reports that point at the statement.
#include "script/Script.h"

#include "common/Text.h"
#include "script/ScriptWords.h"

#include <algorithm>

namespace quolis {

using script_words::Is;

namespace {

// Maps each error kind to the phrase used in reports. ScriptError::None, and any value the switch
// does not list, falls through to the plain word "error".
const char* ErrorText(ScriptError e) {
    switch (e) {
    case ScriptError::UndeclaredVariable:
        return "undeclared variable";
    case ScriptError::MalformedStatement:
        return "malformed statement";
    case ScriptError::MissingFile:
        return "cannot read the file";
    case ScriptError::MissingTexture:
        return "undefined texture variable";
    case ScriptError::TooDeep:
        return "nested too deeply";
    case ScriptError::None:
        break;
    }
    return "error";
}

} // namespace

std::string DescribeScriptStop(const ScriptStop& stop) {
    switch (stop.kind) {
    case ScriptStopKind::None:
        return "running";
    case ScriptStopKind::EndOfScript:
        return "end of the script";
    case ScriptStopKind::GameEnd:
        return "GameEnd";
    case ScriptStopKind::SceneRequest:
        return "scene request";
    case ScriptStopKind::Error:
        break;
    }
    std::string line = "aborted in " + Cp932ToUtf8(stop.file);
    if (stop.token != ScriptStop::kNoToken) {
        line += " at token " + std::to_string(stop.token + 1);
    }
    line += ": " + std::string(ErrorText(stop.error));
    if (!stop.name.empty()) {
        line += " " + Cp932ToUtf8(stop.name);
    }
    if (stop.statement != ScriptStop::kNoToken) {
        line += " in the statement \"" + Cp932ToUtf8(stop.text) + "\" (token " +
                std::to_string(stop.statement + 1) + ")";
    }
    return line;
}

// Records a non-error stop but never replaces a recorded error, so a later end of script cannot
// hide the cause. The whole record is reset first so no token, name or text from an earlier stop
// is left behind.
void CScript::NoteStop(ScriptStopKind kind) {
    if (stop_.kind != ScriptStopKind::Error) {
        stop_ = ScriptStop{};
        stop_.kind = kind;
        stop_.file = currentName_;
    }
}

// The tokens of a statement for a report: through the offending token, the
// value of an assignment, the operand of a one-word statement, or the "{" that
// opens a condition's or menu's block.
std::string CScript::StatementText(std::size_t statement, std::size_t token) const {
    // A statement index past the token list gives empty text instead of reading out of range.
    if (statement >= tokens_.size()) {
        return {};
    }
    // end is exclusive and always covers the statement and, when given, the offending token. For
    // example, statement 10 and token 12 give end 13.
    std::size_t end = std::max(statement, token == ScriptStop::kNoToken ? statement : token) + 1;
    const std::string_view kw = Tok(statement);
    // An assignment is name, "=", value: statement 10 gives end at least 13.
    if (Tok(statement + 1) == "=") {
        end = std::max(end, statement + 3);
    } else if (kw == "if" || kw == "switch" || Is(kw, "ButtonMenu", "buttonmenu") ||
               Is(kw, "FontMenu", "fontmenu")) {
        // The search for "{" stops after 24 tokens. If no "{" turns up, end keeps its earlier
        // value.
        for (std::size_t i = statement; i < tokens_.size() && i < statement + 24; ++i) {
            if (Tok(i) == "{") {
                end = std::max(end, i + 1);
                break;
            }
        }
    } else {
        // A one-word statement also shows its operand.
        end = std::max(end, statement + 2);
    }
    // The extensions above can run past the last token near the end of the script, so end is
    // clamped to the list size.
    end = std::min(end, tokens_.size());
    std::string text;
    for (std::size_t i = statement; i < end; ++i) {
        text += (i == statement ? "" : " ") + tokens_[i];
    }
    return text;
}

// Builds a complete error record without storing it. StatementText runs here, at the moment of the
// error.
ScriptStop CScript::ErrorAt(ScriptError error, std::size_t statement, std::size_t token,
                            std::string_view name) const {
    ScriptStop s;
    s.kind = ScriptStopKind::Error;
    s.error = error;
    s.file = currentName_;
    s.statement = statement;
    s.token = token;
    s.text = StatementText(statement, token);
    s.name = std::string(name);
    return s;
}

// Both Abort overloads follow the same rule as NoteStop: a recorded error is never overwritten.
void CScript::Abort(ScriptStop stop) {
    if (stop_.kind != ScriptStopKind::Error) { // the first error is the cause
        stop_ = std::move(stop);
    }
}

// Checks before building, so a later error that would be thrown away never pays for StatementText.
void CScript::Abort(ScriptError error, std::size_t statement, std::size_t token,
                    std::string_view name) {
    if (stop_.kind != ScriptStopKind::Error) {
        stop_ = ErrorAt(error, statement, token, name);
    }
}

} // namespace quolis
