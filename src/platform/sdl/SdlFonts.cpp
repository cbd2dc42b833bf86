/*
 * Wraps SDL_ttf so that every handle resolving to the same font file shares one opened TTF_Font.
 * OpenFont turns a face name into a file through a small alias table and a per-name cache, opens
 * the file once at the first requested size, and counts its users. Each handle keeps its own size
 * and style, and Use applies them to the shared font before measuring or drawing, so calls for
 * different handles may interleave. RenderText lays multi-line UTF-8 into a white ARGB bitmap
 * whose alpha holds glyph coverage. CloseFont closes the shared font when its last user goes.
 */
#include "platform/sdl/SdlFonts.h"

#include "platform/sdl/FontFiles.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>

namespace quolis {
namespace {

// Calls `each` with every line of `utf8` (split at '\n', without a closing
// '\r'), copied into `line`, which the calls reuse.
template <typename Each>
void ForEachLine(std::string_view utf8, std::string& line, const Each& each) {
    // The `<=` makes text ending in '\n' yield a final empty line: "a\nb\n" calls `each` three
    // times, with "a", "b" and "". An empty string gives one call with "".
    for (std::size_t start = 0; start <= utf8.size();) {
        std::size_t end = utf8.find('\n', start);
        if (end == std::string_view::npos) {
            end = utf8.size();
        }
        line.assign(utf8.substr(start, end - start));
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        start = end + 1;
        each(line);
    }
}

} // namespace

SdlFonts::SdlFonts() {
    // OpenFont refuses every request while ready_ is false, and the destructor calls TTF_Quit only
    // when it is true.
    ready_ = TTF_Init() == 0;
}

SdlFonts::~SdlFonts() {
    // Fonts still held by open handles are closed here, before TTF_Quit.
    for (auto& [file, face] : faces_) {
        TTF_CloseFont(face.font);
    }
    if (ready_) {
        TTF_Quit();
    }
}

// Only these three names are replaced by substitute families; any other name passes through
// unchanged.
std::string SdlFonts::FamilyFor(std::string_view face) {
    if (face == "ＭＳ Ｐゴシック") {
        return "IPAPGothic";
    }
    if (face == "ＭＳ ゴシック") {
        return "IPAGothic";
    }
    if (face == "Arial") {
        return "Liberation Sans";
    }
    return std::string(face);
}

std::string SdlFonts::FindFontFile(std::string_view face) {
    return quolis::FindFontFile(FamilyFor(face));
}

FontHandle SdlFonts::OpenFont(std::string_view face, int pixelHeight, bool bold, bool italic) {
    if (!ready_ || pixelHeight <= 0) {
        return 0;
    }
    std::string key(face);
    // The lookup is cached per face name, including a failure stored as an empty path, so a
    // missing face is searched for once and then refused at once.
    auto it = files_.find(key);
    if (it == files_.end()) {
        it = files_.emplace(key, FindFontFile(face)).first;
    }
    if (it->second.empty()) {
        return 0;
    }
    // Faces are keyed by file path, so different names that resolve to one file share a TTF_Font.
    // operator[] creates an empty entry, which is erased again if opening fails so that no null
    // font stays behind.
    Face& shared = faces_[it->second];
    if (shared.font == nullptr) {
        shared.font = TTF_OpenFont(it->second.c_str(), pixelHeight);
        if (shared.font == nullptr) {
            faces_.erase(it->second);
            return 0;
        }
        TTF_SetFontHinting(shared.font, TTF_HINTING_NORMAL);
        // size and style record what is currently applied to the shared font, and Use compares
        // against them.
        shared.size = pixelHeight;
        shared.style = TTF_GetFontStyle(shared.font);
    }
    ++shared.users;
    // The style is only stored with the handle here; Use applies it when the handle is used.
    int style = TTF_STYLE_NORMAL;
    if (bold) {
        style |= TTF_STYLE_BOLD;
    }
    if (italic) {
        style |= TTF_STYLE_ITALIC;
    }
    // Ids come from a running counter and are not handed out again after CloseFont.
    FontHandle id = next_++;
    fonts_.emplace(id, Handle{it->second, pixelHeight, style});
    return id;
}

// An unknown handle is ignored, and closing a handle twice decrements the count only once, because
// its entry is erased.
void SdlFonts::CloseFont(FontHandle handle) {
    auto it = fonts_.find(handle);
    if (it == fonts_.end()) {
        return;
    }
    auto face = faces_.find(it->second.file);
    // When the count reaches zero the entry goes too, so the next OpenFont of that file opens it
    // afresh at its own size.
    if (face != faces_.end() && --face->second.users == 0) {
        TTF_CloseFont(face->second.font);
        faces_.erase(face);
    }
    fonts_.erase(it);
}

// Setting the size and the style recomputes the face's metrics exactly as
// opening it at that size and giving it that style would.
TTF_Font* SdlFonts::Use(FontHandle handle) {
    // An unknown handle, or a resize that fails, yields nullptr.
    auto it = fonts_.find(handle);
    if (it == fonts_.end()) {
        return nullptr;
    }
    Face& face = faces_[it->second.file];
    // The font is only touched when the last user left another size on it: two handles at 12 and
    // 16 used in turn cost a resize on every call.
    if (face.size != it->second.size) {
        if (TTF_SetFontSize(face.font, it->second.size) != 0) {
            return nullptr;
        }
        face.size = it->second.size;
    }
    if (face.style != it->second.style) {
        TTF_SetFontStyle(face.font, it->second.style);
        face.style = it->second.style;
    }
    return face.font;
}

int SdlFonts::LineSkip(FontHandle handle) {
    TTF_Font* font = Use(handle);
    return font == nullptr ? 0 : TTF_FontLineSkip(font);
}

bool SdlFonts::RenderText(FontHandle handle, std::string_view utf8, TextBitmap& out) {
    out.Clear();
    TTF_Font* font = Use(handle);
    if (font == nullptr || utf8.empty()) {
        return false;
    }
    // Line n is drawn at n * skip, and the last line needs the full height: 3 lines with skip 20
    // and height 18 give 2 * 20 + 18 = 58 rows.
    const int skip = TTF_FontLineSkip(font);
    const int height = TTF_FontHeight(font);
    // Measure: the widest line and the number of lines.
    int width = 0;
    int lines = 0;
    ForEachLine(utf8, line_, [&](const std::string& line) {
        ++lines;
        int w = 0;
        int h = 0;
        if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0) {
            width = std::max(width, w);
        }
    });
    // Zero width means every line was empty or failed to measure, so no bitmap is produced.
    if (width <= 0) {
        return false;
    }
    out.width = width;
    out.height = (lines - 1) * skip + height;
    // Pixels start white with zero alpha, so rows between glyphs blend as nothing.
    out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 0x00FFFFFFu);
    const SDL_Color white{255, 255, 255, 255};
    int rows = 0;
    ForEachLine(utf8, line_, [&](const std::string& line) {
        const int row = rows++;
        if (line.empty()) {
            return;
        }
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, line.c_str(), white);
        if (s == nullptr) {
            return;
        }
        SDL_Surface* argb = s;
        // The pixels are converted to ARGB8888 so that the top byte of each 32-bit pixel is the
        // alpha used below.
        if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
            argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(s);
            if (argb == nullptr) {
                return;
            }
        }
        SDL_LockSurface(argb);
        const int top = row * skip;
        // Rows are clipped at the bitmap's height and columns at its width, since a rendered
        // surface can be larger than the measured size.
        for (int y = 0; y < argb->h && top + y < out.height; ++y) {
            const auto* src = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch);
            Argb* dst = &out.pixels[static_cast<std::size_t>(top + y) * out.width];
            for (int x = 0; x < argb->w && x < out.width; ++x) {
                // Keep the coverage, make the colour white: the vertex colour
                // tints it.
                dst[x] = (src[x] & 0xFF000000u) | 0x00FFFFFFu;
            }
        }
        SDL_UnlockSurface(argb);
        SDL_FreeSurface(argb);
    });
    return true;
}

} // namespace quolis
