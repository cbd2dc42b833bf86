#include "script/ScriptPorts.h"

namespace quolis {
namespace {

// A copy of the entry `key`; E_FAIL and `out` empty when there is none.
HRESULT CopyEntry(const std::map<std::string, TokenList>& entries, std::string_view key,
                  TokenList& out) {
    out.clear();
    auto it = entries.find(std::string(key));
    if (it == entries.end()) {
        return E_FAIL;
    }
    out = it->second;
    return S_OK;
}

} // namespace

HRESULT MemoryScriptStorage::ReadScript(std::string_view name, TokenList& out) {
    return CopyEntry(scripts, name, out);
}

HRESULT MemoryScriptStorage::ReadPlain(std::string_view gamePath, TokenList& out) {
    return CopyEntry(files, gamePath, out);
}

HRESULT MemoryScriptStorage::WritePlain(std::string_view gamePath, TokenList& tokens) {
    if (failWrites) {
        return E_FAIL;
    }
    files[std::string(gamePath)] = tokens;
    return S_OK;
}

} // namespace quolis
