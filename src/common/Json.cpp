/*
 * Writes ordered JSON values as text in three layouts. For the compact layout WriteJson returns
 * the library's own dump. For the other two layouts, LayoutWriter recurses through Value, Object
 * and Array, appending to one string, and calls Separator and Break to place commas, spaces and
 * indentation. In one-line mode every break is dropped. JsonText converts CP932 text before it
 * becomes a JSON string.
 */
#include "common/Json.h"

#include "common/Text.h"

#include <cstdio>

namespace quolis {

namespace {

bool IsContainer(const Json& v) {
    return v.is_object() || v.is_array();
}

class LayoutWriter {
public:
    explicit LayoutWriter(bool oneLine) : oneLine_(oneLine) {}

    void Value(const Json& v, int depth) {
        switch (v.type()) {
        case Json::value_t::object:
            Object(v, depth);
            break;
        case Json::value_t::array:
            Array(v, depth);
            break;
        case Json::value_t::number_float: {
            char buf[64];
            // Floats bypass dump so that nine significant digits are kept; for example, 1.0/3
            // prints as 0.333333333.
            std::snprintf(buf, sizeof buf, "%.9g", v.get<double>());
            out_ += buf;
            break;
        }
        default:
            // Strings (escaped by the library, UTF-8 as it is), integers,
            // booleans and null.
            out_ += v.dump(-1, ' ', false, Json::error_handler_t::replace);
            break;
        }
    }

    std::string& Text() { return out_; }

private:
    // Every member of an object stands on a line of its own.
    void Object(const Json& v, int depth) {
        out_ += '{';
        bool first = true;
        for (const auto& [key, member] : v.items()) {
            Separator(first, true, depth + 1);
            out_ += Json(key).dump(-1, ' ', false, Json::error_handler_t::replace);
            out_ += ": ";
            Value(member, depth + 1);
            first = false;
        }
        // An empty object prints as "{}". Otherwise the closing brace goes on its own line at the
        // parent's depth.
        if (!v.empty()) {
            Break(depth);
        }
        out_ += '}';
    }

    // Plain values stay on the array's line; objects and arrays inside it
    // go on lines of their own.
    void Array(const Json& v, int depth) {
        out_ += '[';
        bool first = true;
        bool broken = false;
        for (const Json& element : v) {
            const bool container = IsContainer(element);
            Separator(first, container, depth + 1);
            // Once any element is an object or array, the closing bracket also gets its own line.
            broken |= container;
            Value(element, depth + 1);
            first = false;
        }
        if (broken) {
            Break(depth);
        }
        out_ += ']';
    }

    // The first element gets no comma. In indented mode an own-line element follows a line break
    // rather than a space, and a plain element after the first gets ", ". In one-line mode every
    // element after the first gets ", ".
    void Separator(bool first, bool ownLine, int depth) {
        if (!first) {
            out_ += ',';
        }
        if (!oneLine_ && ownLine) {
            Break(depth);
        } else if (!first) {
            out_ += ' ';
        }
    }

    void Break(int depth) {
        if (!oneLine_) {
            out_ += '\n';
            // Two spaces per nesting level.
            out_.append(static_cast<std::size_t>(depth) * 2, ' ');
        }
    }

    std::string out_;
    bool oneLine_;
};

} // namespace

Json JsonText(std::string_view cp932) {
    return Cp932ToUtf8(cp932);
}

std::string WriteJson(const Json& value, JsonLayout layout) {
    if (layout == JsonLayout::Compact) {
        return value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    LayoutWriter writer(layout == JsonLayout::OneLine);
    writer.Value(value, 0);
    std::string& text = writer.Text();
    // A bare scalar gets no trailing line break even in the indented layout.
    if (layout == JsonLayout::Indented && IsContainer(value)) {
        text += '\n';
    }
    return std::move(text);
}

} // namespace quolis
