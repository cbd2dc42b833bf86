// Menus and save data: the button and text menus a script lays out, the save
// and load slot menus, saving and loading, and the keys that move and choose.
#include "script/Script.h"

#include "common/Text.h"
#include "script/ScriptWords.h"

namespace quolis {

using script_words::Int;

// Parses a menu whose optional layout name comes before a brace block. The block holds a format
// entry (columns, then rows) and an item block of name, key and label triples. On success the
// cursor is past the closing brace and the step ends with S_OK. On failure the error is recorded
// through Abort and {true, E_FAIL} comes back, which ExecMenu turns into a script error.
CScript::Outcome CScript::ParseButtonMenu(bool text, std::size_t start) {
    const Outcome fail{true, E_FAIL};
    // Records the statement's start together with the token that broke the parse, so the error
    // points at the exact word.
    auto malformed = [&](std::size_t token, std::string_view what) {
        Abort(ScriptError::MalformedStatement, start, token, what);
        return fail;
    };
    ++cursor_;
    std::string layout = "InsideSerifuFrame";
    const std::size_t layoutAt = cursor_;
    // The layout token is optional: when the brace follows the keyword at once, the layout stays
    // "InsideSerifuFrame".
    if (Tok(cursor_) != "{") {
        layout = std::string(Tok(cursor_++));
    }
    if (Tok(cursor_) != "{") {
        return malformed(cursor_, {});
    }
    ++cursor_;
    const std::string_view formatKey = text ? std::string_view("format") : SJ("フォーマット");
    const std::string_view itemsKey = text ? std::string_view("menuitem") : SJ("メニューアイテム");
    int columns = 1, rows = 1;
    std::vector<MsgMenuItem> items;
    while (!AtEnd() && Tok(cursor_) != "}") {
        const std::string_view t = Tok(cursor_);
        if (t == formatKey) {
            // "format 2 3" gives 2 columns and 3 rows; both default to 1 when the entry is absent.
            columns = Int(Tok(cursor_ + 1));
            rows = Int(Tok(cursor_ + 2));
            cursor_ += 3;
        } else if (t == itemsKey && Tok(cursor_ + 1) == "{") {
            cursor_ += 2;
            while (!AtEnd() && Tok(cursor_) != "}") {
                MsgMenuItem it;
                it.name = std::string(Tok(cursor_));
                it.key = Int(Tok(cursor_ + 1));
                it.label = std::string(Tok(cursor_ + 2));
                items.push_back(std::move(it));
                cursor_ += 3;
            }
            // Steps over the closing brace of the item block.
            ++cursor_;
        } else {
            // Unrecognised tokens inside the block are passed over one at a time.
            ++cursor_;
        }
    }
    if (AtEnd()) {
        // Running out of tokens before the outer "}" blames the last token of the script.
        return malformed(tokens_.size() - 1, {}); // the menu is cut off
    }
    ++cursor_;
    // Clearing both flags makes ChooseMenuItem treat a choice from this menu as a plain result
    // rather than a save slot.
    loadMenu_ = saveMenu_ = false;
    std::string names;
    for (const auto& it : items) {
        // Each name is preceded by a space, so items "a" and "b" give " a b" in the effect text.
        names += " " + it.name;
    }
    if (text) {
        // Text menus accept only the default layout; any other name is reported at the layout
        // token.
        if (layout != "InsideSerifuFrame") {
            return malformed(layoutAt, layout);
        }
        box_.LayoutTextMenu(columns, rows, std::move(items));
        Effect("FontMenu" + names);
    } else {
        box_.ButtonMenu().items.clear();
        if (!box_.LayoutButtonMenu(layout, columns, rows, std::move(items))) {
            return malformed(layoutAt, layout);
        }
        Effect("ButtonMenu" + names);
    }
    return {true, S_OK};
}

// Builds a back item with key 0 and slots 1 to 3 in that order. Each slot is labelled from the
// save time read back from its file. Every item carries the same payload, which ChooseMenuItem
// passes to SaveTo as the resume name.
void CScript::BuildSlotMenu(std::string_view payload, bool load) {
    std::vector<MsgMenuItem> items;
    MsgMenuItem back;
    back.key = 0;
    back.name = "$back";
    back.label = SJ("←戻る");
    back.payload = std::string(payload);
    items.push_back(back);
    for (int n = 1; n <= 3; ++n) {
        TokenList t;
        std::optional<std::array<std::int32_t, 7>> time;
        // With no storage, or a failed read, `time` stays empty and the slot is labelled without a
        // time.
        if (ports_.storage != nullptr &&
            Succeeded(ports_.storage->ReadPlain(ScriptSlotPath(n), t))) {
            time = ReadSaveTime(t);
        }
        MsgMenuItem it;
        it.key = n;
        it.name = SJ("$セーブデータ") + std::to_string(n);
        it.label = ScriptSlotLabel(n, time);
        it.payload = std::string(payload);
        // In a load menu a slot with no readable time is disabled, so ChooseMenuItem ignores it.
        // In a save menu every slot stays enabled.
        it.enabled = !(load && !time);
        items.push_back(std::move(it));
    }
    box_.LayoutSlotMenu(std::move(items));
    // Exactly one of the two flags is set, telling ChooseMenuItem whether a slot choice saves or
    // loads.
    loadMenu_ = load;
    saveMenu_ = !load;
    Effect(load ? "LoadMenu" : "SaveMenu");
}

// Stamps the save with the calendar's local time and resolves the resume name through StringValue.
// It returns the write's HRESULT. A failed write is only noted in the effect text and does not
// stop the script. Without storage, E_FAIL comes back and no effect is recorded.
HRESULT CScript::SaveTo(std::string_view resume, std::string_view name) {
    if (ports_.storage == nullptr) {
        return E_FAIL;
    }
    const std::tm when = ports_.calendar->Local(ports_.calendar->Now());
    TokenList t = BuildScriptSave(when, StringValue(resume), stringVars_, intVars_);
    const HRESULT hr = ports_.storage->WritePlain(ScriptSavePath(name), t);
    Effect("Save " + std::string(name) + (Failed(hr) ? " (failed)" : ""));
    return hr;
}

HRESULT CScript::LoadFrom(std::string_view name, std::size_t statement) {
    TokenList t;
    // kNoToken (a load chosen from a menu, with no statement behind it) is kept as is. Otherwise
    // the token is the one after the keyword, i.e. the file name operand.
    const std::size_t token = statement == ScriptStop::kNoToken ? statement : statement + 1;
    if (ports_.storage == nullptr || Failed(ports_.storage->ReadPlain(ScriptSavePath(name), t))) {
        Abort(ScriptError::MissingFile, statement, token, name);
        return E_FAIL;
    }
    auto contents = ParseScriptSave(t);
    if (!contents) {
        Abort(ScriptError::MalformedStatement, statement, token, name);
        return E_FAIL;
    }
    // Strings from the save overwrite same-named variables; variables not in the save keep their
    // values.
    for (auto& [k, v] : contents->strings) {
        stringVars_[k] = v;
    }
    // Each name in intRecords is created as 0 unless it already exists. The values are applied
    // after that, so a stored value always wins over the default.
    for (const std::string& k : contents->intRecords) {
        intVars_.try_emplace(k, 0);
    }
    for (auto& [k, v] : contents->ints) {
        intVars_[k] = v;
    }
    recordedName_ = contents->resume;
    Effect("Load " + std::string(name) + " -> " + recordedName_);
    // Runs the recorded script in place of the current one; the missing-file error is described
    // now, while the loading statement's tokens still exist.
    return RunNested(recordedName_,
                     ErrorAt(ScriptError::MissingFile, statement, token, recordedName_));
}

// Every key except Decide leaves the script waiting and returns kScriptBusy, as it also does when
// no menu is shown.
HRESULT CScript::MenuKey(ScriptMenuKey key) {
    MsgMenu* m = box_.ShownMenu();
    if (m == nullptr) {
        return kScriptBusy;
    }
    bool moved = false;
    switch (key) {
    case ScriptMenuKey::Up:
        moved = box_.MoveCurrent(0, -1);
        break;
    case ScriptMenuKey::Down:
        moved = box_.MoveCurrent(0, 1);
        break;
    case ScriptMenuKey::Left:
        // Sideways moves are tried only in menus with more than one column.
        moved = m->columns > 1 && box_.MoveCurrent(-1, 0);
        break;
    case ScriptMenuKey::Right:
        moved = m->columns > 1 && box_.MoveCurrent(1, 0);
        break;
    case ScriptMenuKey::Decide:
        return ChooseMenuItem();
    case ScriptMenuKey::Cancel:
        break;
    }
    // The cursor sound plays only when MoveCurrent reports that the selection actually moved.
    if (moved) {
        ports_.audio->PlayCue(SJ("方向キー音"));
    }
    return kScriptBusy;
}

HRESULT CScript::ChooseMenuItem() {
    MsgMenu* m = box_.ShownMenu();
    if (m == nullptr || m->items.empty()) {
        return kScriptBusy;
    }
    // Taken by value, so the item stays usable after HideMenus below.
    const MsgMenuItem item = m->items[static_cast<std::size_t>(m->current)];
    if (!item.enabled) {
        return kScriptBusy;
    }
    ports_.audio->PlayCue(SJ("決定キー音"));
    // The chosen name is stored under kMenuResult, where the script can read it.
    stringVars_[kMenuResult] = item.name;
    Effect("MenuResult " + item.name);
    // The flags are read before they are cleared, because the slot handling below still needs
    // them.
    const bool loadMenu = loadMenu_, saveMenu = saveMenu_;
    box_.HideMenus();
    loadMenu_ = saveMenu_ = false;
    const std::string& slotPrefix = SJ("$セーブデータ");
    // Slot items are named with the prefix followed by the number, so the prefix plus "2" gives
    // slot 2. The "$back" item never matches and simply resumes the script.
    if ((loadMenu || saveMenu) && item.name.rfind(slotPrefix, 0) == 0) {
        const int n = Int(std::string_view(item.name).substr(slotPrefix.size()));
        if (saveMenu) {
            SaveTo(item.payload, ScriptSlotName(n));
        } else {
            const HRESULT hr = LoadFrom(ScriptSlotName(n), ScriptStop::kNoToken);
            // A failed load ends the script and moves the cursor to the end, so no further
            // statement runs.
            if (hr == E_FAIL) {
                Finish();
                cursor_ = tokens_.size();
            }
            return hr;
        }
    }
    // After a save, or any other choice, the script continues with its next step.
    return Step(false);
}

} // namespace quolis
