#pragma once
// A message catalog: the program's texts in one language, keyed by their
// Japanese original (UTF-8), read from a GNU message object (.mo, what
// msgfmt compiles a .po file into).
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quolis {

class MessageCatalog {
public:
    // Reads a .mo file's bytes in either byte order, in place of what the
    // catalog held. False, with the reason in `error` and the catalog left
    // empty, when the bytes are not a message object or a table or string
    // lies outside them. The header entry (empty key), untranslated entries
    // and the plural forms beyond the first are not kept; a message with a
    // context ("context\x04text") is kept under that whole key.
    bool Load(std::string_view bytes, std::string* error);

    // The translation of `key`; null when the catalog has none.
    const std::string* Find(std::string_view key) const;
    // The translation, or `key` itself.
    std::string_view Translate(std::string_view key) const;

    std::size_t Size() const { return entries_.size(); }
    void Clear() { entries_.clear(); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, std::string, Hash, std::equal_to<>> entries_;
};

} // namespace quolis
