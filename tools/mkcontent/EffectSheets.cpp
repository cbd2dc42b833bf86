// The demo campaign's effect sheets: every cell of an effect drawn from its
// moment p (0 at the start, 1 at the end), in the campaign's palette.
#include "Paint.h"

#include <algorithm>
#include <cmath>

namespace quolis::mkcontent {
namespace {

using namespace paint;

using CellFn = void (*)(Canvas&, float cx, float cy, float s, float p, Dice&);

// A fireball that grows as sqrt(p) and cools as heat = 1 - p falls. For s = 64 the radius goes
// from 6.4 px at p = 0 to about 23 px at p = 1. The white core shrinks with heat and is gone at
// the end.
void Explosion(Canvas& c, float cx, float cy, float s, float p, Dice& d) {
    const float r = s * (0.1f + 0.26f * std::sqrt(p));
    const float heat = 1.0f - p;
    const float fade = 1.0f - 0.85f * p;
    c.Disc(cx, cy, r, Mix(Rgb{90, 40, 20}, kAmber, heat), 0.9f * fade, r * 0.3f + 1, true);
    c.Disc(cx, cy, r * 0.6f * heat, Rgb{255, 245, 200}, heat, r * 0.25f + 1, true);
    // Ten debris puffs sit at random angles, 0.5 to 0.9 of the radius out. They grow with p, and
    // their colour is the Mix weighted by p.
    for (int i = 0; i < 10; ++i) {
        const float a = d.Next() * 2 * kPi, q = r * (0.5f + 0.4f * d.Next());
        c.Disc(cx + std::cos(a) * q, cy + std::sin(a) * q, s * 0.06f * (0.4f + p),
               Mix(kAmber, Rgb{70, 60, 60}, p), 0.6f * fade, 2, true);
    }
}
// Five spiral arms of 18 dots turn two full turns (4π) over the effect. Along an arm each dot's
// angle grows by up to 3 radians while its radius shrinks toward the centre, so the arms curl
// inward.
void Gravity(Canvas& c, float cx, float cy, float s, float p, Dice&) {
    const float spin = p * 4 * kPi;
    for (int arm = 0; arm < 5; ++arm) {
        for (int k = 0; k < 18; ++k) {
            const float t = k / 18.0f;
            const float a = spin + arm * 2 * kPi / 5 + t * 3;
            // The spiral's size follows sin(pπ): 40 % of full at both ends and full at p = 0.5.
            const float rr = s * 0.45f * (1 - t) * (0.4f + 0.6f * std::sin(p * kPi));
            c.Disc(cx + std::cos(a) * rr, cy + std::sin(a) * rr, 2 + 3 * t,
                   Mix(Rgb{120, 60, 220}, Rgb{220, 180, 255}, t), 0.7f, 2, true);
        }
    }
    c.Disc(cx, cy, s * 0.10f * std::sin(p * kPi) + 1, Rgb{250, 230, 255}, 0.9f, 3, true);
}
void Flare(Canvas& c, float cx, float cy, float s, float p, Dice&) {
    // The radius rises until p·1.3 reaches 1 (p ≈ 0.77) and then holds. The +0.1 keeps it above
    // zero at p = 0, about 2.9 px for s = 64.
    const float r = s * 0.45f * std::sin(std::min(p * 1.3f, 1.0f) * kPi * 0.5f + 0.1f);
    // Full strength until p = 0.7, then linear to zero at p = 1; for example p = 0.85 gives 0.5.
    // Slush, Mist and Burn fade the same way with their own start points.
    const float fade = p < 0.7f ? 1.0f : (1 - p) / 0.3f;
    c.Disc(cx, cy, r, Rgb{255, 250, 210}, 0.9f * fade, r * 0.6f + 1, true);
    // Twelve rays sit 30° apart, turn by p radians over the effect and reach 1.2 times the disc's
    // radius.
    for (int i = 0; i < 12; ++i) {
        const float a = i * kPi / 6 + p;
        c.Line(cx, cy, cx + std::cos(a) * r * 1.2f, cy + std::sin(a) * r * 1.2f, 1.5f,
               Rgb{255, 200, 120}, 0.7f * fade, true);
    }
}
// Nine spikes start at 0.4 of their length so the centre stays open. Their length grows as sqrt(p)
// while thickness and alpha fall with fade, and a ring spreads out to 0.45 s.
void Crush(Canvas& c, float cx, float cy, float s, float p, Dice&) {
    const float fade = 1 - p;
    const int spikes = 9;
    for (int i = 0; i < spikes; ++i) {
        const float a = i * 2 * kPi / spikes + 0.3f;
        const float len = s * (0.15f + 0.3f * std::sqrt(p));
        c.Line(cx + std::cos(a) * len * 0.4f, cy + std::sin(a) * len * 0.4f, cx + std::cos(a) * len,
               cy + std::sin(a) * len, 3 * fade + 1, kWhite, fade, true);
    }
    c.Ring(cx, cy, s * 0.45f * p, 2 + 3 * fade, Rgb{200, 220, 255}, fade, true);
    c.Disc(cx, cy, s * 0.12f * fade, Rgb{255, 255, 230}, fade, 3, true);
}
void Slush(Canvas& c, float cx, float cy, float s, float p, Dice&) {
    const float fade = p < 0.6f ? 1.0f : (1 - p) / 0.4f;
    // The arc's leading angle sweeps from -2.6 to 1.6 radians over the effect. Its 48 dots trail
    // 2.2 radians behind, thinning and fading toward the tail, on an ellipse flattened to 0.75 in
    // y.
    const float head = -2.6f + p * 4.2f;
    for (int k = 0; k < 48; ++k) {
        const float t = k / 48.0f;
        const float a = head - t * 2.2f;
        const float r = s * 0.38f;
        c.Disc(cx + std::cos(a) * r, cy + std::sin(a) * r * 0.75f, (1 - t) * s * 0.07f + 0.5f,
               Mix(kWhite, kCyan, t), fade * (1 - t), 1.5f, true);
    }
}
void Cs(Canvas& c, float cx, float cy, float s, float p, Dice& d) {
    const float fade = p < 0.5f ? 1.0f : (1 - p) * 2;
    for (int line = -1; line <= 1; ++line) {
        float x = cx - s * 0.35f + line * s * 0.1f, y = cy - s * 0.35f - line * s * 0.1f;
        // The bolts reach full length by p = 0.4 (2.5 · 0.4 = 1); before that every step is
        // shorter.
        const float reach = std::min(1.0f, p * 2.5f);
        for (int k = 0; k < 10; ++k) {
            const float nx = x + s * 0.07f * reach, ny = y + s * 0.07f * reach;
            // Each step moves 0.07 s along the diagonal, and j shifts its end across the diagonal.
            // The next step starts from the shifted point, so the bolt wanders.
            const float j = (d.Next() - 0.5f) * s * 0.06f;
            c.Line(x, y, nx + j, ny - j, 2, Rgb{190, 255, 240}, fade, true);
            x = nx + j;
            y = ny - j;
        }
    }
}
void Sonic(Canvas& c, float cx, float cy, float s, float p, Dice&) {
    for (int i = 0; i < 3; ++i) {
        // The three rings start 0.15 apart in phase: ring i appears once p passes i·0.15 - 0.04,
        // so ring 2 appears after p = 0.26. Each ring widens and fades as its own q rises.
        const float q = p - i * 0.15f + 0.04f;
        if (q > 0) {
            c.Ring(cx, cy, s * 0.44f * q + 3, 3 * (1 - q) + 1, Rgb{170, 230, 255}, 1 - q, true);
        }
    }
}
void Beating(Canvas& c, float cx, float cy, float s, float p, Dice& d) {
    // There are 3 flashes at p = 0, rising to 8 at p = 1. Each sits at a fresh random spot within
    // 0.35 s of the centre and is drawn as a disc with a cross of arms 0.16 s wide.
    const int hits = 3 + static_cast<int>(p * 5);
    for (int i = 0; i < hits; ++i) {
        const float x = cx + (d.Next() - 0.5f) * s * 0.7f, y = cy + (d.Next() - 0.5f) * s * 0.7f;
        c.Disc(x, y, s * 0.05f, kAmber, 0.9f, 2, true);
        c.Line(x - s * 0.08f, y, x + s * 0.08f, y, 1, Rgb{255, 240, 200}, 0.8f, true);
        c.Line(x, y - s * 0.08f, x, y + s * 0.08f, 1, Rgb{255, 240, 200}, 0.8f, true);
    }
}
void Condensation(Canvas& c, float cx, float cy, float s, float p, Dice&) {
    const float inward = 1 - p;
    for (int i = 0; i < 12; ++i) {
        const float a = i * kPi / 6;
        // Twelve streaks, each 0.12 s long, close in from 0.46 s at p = 0 to 0.08 s at p = 1.
        // Meanwhile the central white disc grows and brightens with p.
        const float r0 = s * (0.08f + 0.38f * inward), r1 = r0 + s * 0.12f;
        c.Line(cx + std::cos(a) * r0, cy + std::sin(a) * r0, cx + std::cos(a) * r1,
               cy + std::sin(a) * r1, 2, Rgb{225, 235, 255}, 0.9f, true);
    }
    c.Disc(cx, cy, s * 0.2f * p, kWhite, p, 4, true);
}
void Mist(Canvas& c, float cx, float cy, float s, float p, Dice& d) {
    const float fade = p < 0.6f ? 0.8f : 0.8f * (1 - p) / 0.4f;
    for (int i = 0; i < 9; ++i) {
        // Nine puffs scatter further as p grows, up to 0.325 s away at p = 1. They also swell and
        // rise by up to 0.05 s.
        const float a = d.Next() * 2 * kPi, q = s * 0.25f * (0.3f + p) * d.Next();
        c.Disc(cx + std::cos(a) * q, cy + std::sin(a) * q - p * s * 0.05f, s * (0.1f + 0.18f * p),
               Rgb{210, 210, 210}, fade * 0.6f, s * 0.12f, true);
    }
}
void ISonic(Canvas& c, float cx, float cy, float s, float p, Dice&) {
    for (int i = 0; i < 4; ++i) {
        // Four rings 0.12 apart in phase, as in Sonic; a ring that has not started yet (q ≤ 0) is
        // skipped.
        const float q = p - i * 0.12f + 0.04f;
        if (q <= 0) {
            continue;
        }
        for (int k = 0; k < 48; ++k) {
            const float a = k * kPi / 24;
            // Each ring has 48 dots every 7.5°, with a five-lobed wobble of ±12 % that turns with
            // p.
            const float r = s * 0.45f * q * (1 + 0.12f * std::sin(a * 5 + p * 12));
            c.Disc(cx + std::cos(a) * r, cy + std::sin(a) * r, 1.5f, Rgb{255, 120, 220}, 1 - q, 1,
                   true);
        }
    }
}
void Plasma(Canvas& c, float cx, float cy, float s, float p, Dice& d) {
    // glow is zero at both ends and 1 at p = 0.5, so the core and the six arcs swell and collapse
    // together.
    const float glow = std::sin(p * kPi);
    c.Disc(cx, cy, s * 0.18f * glow + 2, Rgb{160, 200, 255}, 0.9f, s * 0.1f, true);
    for (int arc = 0; arc < 6; ++arc) {
        float a = d.Next() * 2 * kPi, x = cx, y = cy;
        for (int k = 0; k < 6; ++k) {
            // Each arc is a random walk of six segments from a random start angle, turning up to
            // ±0.6 radians per step.
            a += (d.Next() - 0.5f) * 1.2f;
            const float nx = x + std::cos(a) * s * 0.07f * glow,
                        ny = y + std::sin(a) * s * 0.07f * glow;
            c.Line(x, y, nx, ny, 1.5f, Rgb{210, 230, 255}, glow, true);
            x = nx;
            y = ny;
        }
    }
}
void Burn(Canvas& c, float cx, float cy, float s, float p, Dice& d) {
    const float fade = p < 0.7f ? 1.0f : (1 - p) / 0.3f;
    for (int i = 0; i < 14; ++i) {
        const float x = cx + (d.Next() - 0.5f) * s * 0.6f;
        // Each ember's height loops: its random offset plus 1.5 p wraps at 1. An ember that
        // reaches the top (cy - 0.35 s) starts again at the bottom (cy + 0.35 s), shrinking and
        // changing colour as it rises.
        const float rise = std::fmod(d.Next() + p * 1.5f, 1.0f);
        const float y = cy + s * 0.35f - rise * s * 0.7f;
        c.Disc(x, y, s * 0.08f * (1 - rise) + 1, Mix(Rgb{255, 220, 120}, kCrimson, rise),
               fade * 0.8f, 4, true);
    }
}
void Laser(Canvas& c, float cx, float cy, float s, float p, Dice&) {
    // The beam's half-height follows sin(p^0.7 π), which peaks where p^0.7 = 0.5 (p ≈ 0.37), so
    // the beam opens fast and narrows slowly. The +1 keeps a thin line at both ends.
    const float width = s * 0.2f * std::sin(std::pow(p, 0.7f) * kPi) + 1;
    for (int y = static_cast<int>(cy - width); y <= static_cast<int>(cy + width); ++y) {
        // t is 1 on the centre line and 0 at the edge. Its square weights the Mix between red and
        // white, and t itself is the additive strength.
        const float t = 1 - std::fabs(y - cy) / width;
        // The beam spans the whole cell width: s pixels centred on cx.
        for (int x = static_cast<int>(cx - s / 2); x < static_cast<int>(cx + s / 2); ++x) {
            c.Add(x, y, Mix(Rgb{255, 80, 80}, Rgb{255, 255, 255}, t * t), t);
        }
    }
}

// Pairs an effect sheet's name and grid with the function that draws its cells.
struct SheetDef {
    EffectSheet sheet;
    CellFn draw;
};
// Columns × rows gives the cells per sheet, for example 10 × 3 = 30 frames for Explosion.
// EffectSheets() lists the sheets in this table's order.
const SheetDef kSheets[] = {
    {{"Effect\\Explosion.bmp", 10, 3}, Explosion},
    {{"Effect\\Gravity.bmp", 10, 2}, Gravity},
    {{"Effect\\Flare.bmp", 10, 3}, Flare},
    {{"Effect\\Crush.bmp", 10, 2}, Crush},
    {{"Effect\\Slush.bmp", 10, 2}, Slush},
    {{"Effect\\CS.bmp", 10, 3}, Cs},
    {{"Effect\\Sonic.bmp", 5, 3}, Sonic},
    {{"Effect\\Beating.bmp", 10, 2}, Beating},
    {{"Effect\\Condensation.bmp", 10, 2}, Condensation},
    {{"Effect\\Mist.bmp", 10, 3}, Mist},
    {{"Effect\\ISonic.bmp", 10, 2}, ISonic},
    {{"Effect\\Plasma.bmp", 10, 4}, Plasma},
    {{"Effect\\Burn.bmp", 10, 3}, Burn},
    {{"Effect\\Laser.bmp", 10, 2}, Laser},
};

// Draws each cell on its own 64-pixel canvas and copies it into the sheet's grid, row by row.
Canvas EffectPicture(const SheetDef& def) {
    constexpr int kCell = 64;
    const int cols = def.sheet.columns, rows = def.sheet.rows;
    Canvas c(cols * kCell, rows * kCell);
    const int cells = cols * rows;
    Dice d{Seed(def.sheet.name)};
    for (int k = 0; k < cells; ++k) {
        // The last cell is never shown (the effect stops as it would appear),
        // so the shown cells run from p = 0 to just before the end.
        const float p = cells > 1 ? static_cast<float>(k) / (cells - 1) : 0;
        Canvas cell(kCell, kCell);
        // d is never advanced, so each cell's stream starts from the name's seed plus k·7919. A
        // cell's randomness therefore depends only on its index, not on how many numbers earlier
        // cells drew.
        Dice cellDice{d.s + static_cast<std::uint32_t>(k) * 7919U};
        // The cell is centred at (32, 32) with size s = 64.
        def.draw(cell, kCell / 2.0f, kCell / 2.0f, kCell, std::min(p, 1.0f), cellDice);
        for (int y = 0; y < kCell; ++y) {
            for (int x = 0; x < kCell; ++x) {
                // Cell k goes to column k % cols and row k / cols; with 10 columns, cell 13 lands
                // at x = 192, y = 64.
                c.Set((k % cols) * kCell + x, (k / cols) * kCell + y, cell.Get(x, y));
            }
        }
    }
    // Effects are drawn on black, so black stays as the transparent background while drawn pixels
    // are lifted off pure black.
    c.LiftBlack(true);
    return c;
}

} // namespace

const std::vector<EffectSheet>& EffectSheets() {
    // Built once, on the first call, from kSheets in table order.
    static const std::vector<EffectSheet> sheets = [] {
        std::vector<EffectSheet> out;
        for (const auto& s : kSheets) {
            out.push_back(s.sheet);
        }
        return out;
    }();
    return sheets;
}

// Searches linearly for an exact name match; when nothing matches, out is left as it was.
bool MakeEffectSheet(const std::string& name, Canvas* out) {
    for (const auto& s : kSheets) {
        if (name == s.sheet.name) {
            *out = EffectPicture(s);
            return true;
        }
    }
    return false;
}

} // namespace quolis::mkcontent
