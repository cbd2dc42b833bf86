#pragma once
// JSON values (nlohmann-json, members kept in the order they are added) and
// the game's layouts for them. Game text is CP932 and goes in through
// JsonText, which turns it into UTF-8.
//
// The indented layout puts object members on their own lines and keeps
// arrays of plain values on one line; the one-line layout writes the same
// with ", " and ": " on a single line, for trace and log lines; the compact
// layout has no spaces at all. Floating-point numbers are written with nine
// significant digits ("%.9g") in the first two.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace quolis {

using Json = nlohmann::ordered_json;

enum class JsonLayout { Indented, OneLine, Compact };

// A CP932 string as a JSON string (UTF-8; bytes that are not CP932 become
// U+FFFD).
Json JsonText(std::string_view cp932);

// The text of `value`; the indented layout ends with a line break.
std::string WriteJson(const Json& value, JsonLayout layout);

} // namespace quolis
