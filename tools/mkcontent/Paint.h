#pragma once
// The picture generators' shared palette (gunmetal panels, cyan light, amber
// highlights, crimson for the enemy) and colour arithmetic.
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

inline Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline Rgb Scale(Rgb a, float k) {
    return {a.r * k, a.g * k, a.b * k};
}

} // namespace quolis::mkcontent::paint
