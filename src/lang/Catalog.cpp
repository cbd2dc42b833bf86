#include "lang/Catalog.h"

#include <cstdint>

namespace quolis {
namespace {

constexpr std::uint32_t kMagic = 0x950412deu;
constexpr std::uint32_t kMagicSwapped = 0xde120495u;

class MoReader {
public:
    explicit MoReader(std::string_view bytes) : bytes_(bytes) {}

    // The 32-bit word at `offset` in the file's byte order; false past the end.
    bool Word(std::uint64_t offset, std::uint32_t* value) const {
        if (offset + 4 > bytes_.size()) {
            return false;
        }
        auto b = [&](int i) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[offset + i]));
        };
        *value = swapped_ ? (b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3))
                          : (b(3) << 24 | b(2) << 16 | b(1) << 8 | b(0));
        return true;
    }
    void SetSwapped(bool swapped) { swapped_ = swapped; }

    // String `index` of the table at `table`: its (length, offset) pair,
    // then the bytes, which must lie inside the file.
    bool String(std::uint64_t table, std::uint32_t index, std::string_view* s) const {
        std::uint32_t length = 0, offset = 0;
        std::uint64_t entry = table + std::uint64_t(index) * 8;
        if (!Word(entry, &length) || !Word(entry + 4, &offset)) {
            return false;
        }
        if (std::uint64_t(offset) + length > bytes_.size()) {
            return false;
        }
        *s = bytes_.substr(offset, length);
        return true;
    }

private:
    std::string_view bytes_;
    bool swapped_ = false;
};

} // namespace

bool MessageCatalog::Load(std::string_view bytes, std::string* error) {
    entries_.clear();
    MoReader mo(bytes);
    std::uint32_t magic = 0;
    if (!mo.Word(0, &magic) || (magic != kMagic && magic != kMagicSwapped)) {
        *error = "not a message catalog (no .mo magic number)";
        return false;
    }
    mo.SetSwapped(magic == kMagicSwapped);
    std::uint32_t revision = 0, count = 0, originals = 0, translations = 0;
    if (!mo.Word(4, &revision) || !mo.Word(8, &count) || !mo.Word(12, &originals) ||
        !mo.Word(16, &translations)) {
        *error = "message catalog header cut short";
        return false;
    }
    if ((revision >> 16) > 1) {
        *error = "message catalog of an unknown major revision " + std::to_string(revision >> 16);
        return false;
    }
    // Both tables must lie whole inside the file before anything is read:
    // a count that says otherwise is garbage, not a short catalog.
    std::uint64_t tableBytes = std::uint64_t(count) * 8;
    if (originals + tableBytes > bytes.size() || translations + tableBytes > bytes.size()) {
        *error = "message catalog tables reach past the end of the file";
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string_view key, text;
        if (!mo.String(originals, i, &key) || !mo.String(translations, i, &text)) {
            entries_.clear();
            *error = "message catalog string " + std::to_string(i) + " lies outside the file";
            return false;
        }
        // Plural forms: the singular of each side only.
        key = key.substr(0, key.find('\0'));
        text = text.substr(0, text.find('\0'));
        if (key.empty() || text.empty()) {
            continue;
        }
        entries_.emplace(std::string(key), std::string(text));
    }
    return true;
}

const std::string* MessageCatalog::Find(std::string_view key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

std::string_view MessageCatalog::Translate(std::string_view key) const {
    const std::string* text = Find(key);
    return text != nullptr ? std::string_view(*text) : key;
}

} // namespace quolis
