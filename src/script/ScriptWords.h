#pragma once
// Small readers of script tokens shared by the interpreter's files
// (Script.cpp, ScriptStatements.cpp, ScriptMenus.cpp, ...). Private to src/script.
#include "data/Tokens.h"

#include <cstdint>
#include <string_view>

namespace quolis::script_words {

// Keywords come in one or two spellings ("FadeIn"/"fadein").
inline bool Is(std::string_view t, std::string_view a) {
    return t == a;
}
inline bool Is(std::string_view t, std::string_view a, std::string_view b) {
    return t == a || t == b;
}

// A number token; 0 when it is none.
inline std::int32_t Int(std::string_view t) {
    std::int32_t v = 0;
    ScanInt(t, v);
    return v;
}
inline float Float(std::string_view t) {
    float v = 0;
    ScanFloat(t, v);
    return v;
}

} // namespace quolis::script_words
