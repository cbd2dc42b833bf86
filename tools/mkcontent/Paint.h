#pragma once
// The picture generators' shared palette and tools: one palette (gunmetal
// panels, cyan light, amber highlights, crimson for the enemy), a name's
// seed and deterministic dice.
#include "Mkcontent.h"

#include <cstdint>
#include <string>

namespace quolis::mkcontent::paint {

inline constexpr float kPi = 3.14159265f;

inline const Rgb kSteelDark{20, 26, 38};
inline const Rgb kSteel{52, 64, 86};
inline const Rgb kSteelLight{120, 140, 170};
inline const Rgb kCyan{70, 210, 235};
inline const Rgb kAmber{245, 176, 64};
inline const Rgb kCrimson{214, 54, 64};
inline const Rgb kWhite{236, 242, 250};
inline const Rgb kInk{8, 10, 16};

inline const char* kGothicP = "ＭＳ Ｐゴシック";

inline std::uint32_t Seed(const std::string& s) {
    std::uint32_t h = 2166136261U;
    for (unsigned char c : s) {
        h = (h ^ c) * 16777619U;
    }
    return h;
}

// Deterministic pseudo-random numbers in 0..1 from a running state.
struct Dice {
    std::uint32_t s;
    float Next() {
        s = s * 1664525U + 1013904223U;
        return static_cast<float>((s >> 8) & 0xFFFF) / 65535.0f;
    }
};

inline Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline Rgb Scale(Rgb a, float k) {
    return {a.r * k, a.g * k, a.b * k};
}

} // namespace quolis::mkcontent::paint
