// Dialogue lines: the speaker's label and portrait, and the message with its
// automatic line breaks.
#include "script/Script.h"

#include "common/Text.h"

namespace quolis {
namespace {

// Byte index of `needle` in `s`, stepping over double-byte characters so a
// trail byte never starts a match; npos when absent.
std::size_t SjisFind(std::string_view s, std::string_view needle) {
    if (needle.empty()) {
        return 0;
    }
    for (std::size_t i = 0; i < s.size(); i += SjisCharLen(s, i)) {
        if (s.substr(i, needle.size()) == needle) {
            return i;
        }
    }
    return std::string_view::npos;
}

std::string SjisRemoveAll(std::string_view s, std::string_view needle) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        if (!needle.empty() && s.substr(i, needle.size()) == needle) {
            i += needle.size();
            continue;
        }
        const std::size_t n = SjisCharLen(s, i);
        out.append(s.substr(i, n));
        i += n;
    }
    return out;
}

} // namespace

void CScript::SetMessage(std::string_view text) {
    message_ = std::string(text);
    if (!autoNewline_) {
        return;
    }
    // A line length below 3 would make the breaks themselves fill the lines
    // for ever; such lengths only append the closing break.
    if (lineLength_ > 2) {
        const auto n = static_cast<std::size_t>(lineLength_);
        for (std::size_t pos = n; pos < message_.size(); pos += n) {
            message_.insert(pos, "\n\n");
        }
    }
    message_ += "\n\n";
}

void CScript::Dialogue() {
    const std::string& colon = SJ("：");
    const std::string_view t = Tok(cursor_);
    if (SjisFind(t, colon) != std::string_view::npos) {
        MsgDrawable& portrait = box_.Part(MsgPart::CharaPic);
        if (SjisFind(t, SJ("＊")) != std::string_view::npos) {
            const std::string name = SjisRemoveAll(SjisRemoveAll(t, SJ("＊")), colon);
            if (const std::string* f = TextureFile(name)) {
                portrait.texture = *f;
                speaker_ = name;
            } else {
                speaker_ = "Nothing";
            }
            label_ = SJ("？？？：");
        } else {
            const std::string name = SjisRemoveAll(t, colon);
            speaker_ = name;
            if (const std::string* f = TextureFile(name)) {
                portrait.texture = *f;
                const std::size_t dot = SjisFind(name, SJ("・"));
                label_ = (dot == std::string_view::npos ? name : name.substr(0, dot)) + colon;
            } else {
                const std::string* nothing = TextureFile("Nothing");
                portrait.texture = nothing != nullptr ? *nothing : std::string();
                label_ = name == SJ("ナレーション") ? std::string() : name + colon;
            }
        }
        ++cursor_;
    }
    SetMessage(label_ + std::string(Tok(cursor_)));
    ++cursor_;
    if (ports_.observer != nullptr) {
        ports_.observer->OnMessage(message_);
    }
}

} // namespace quolis
