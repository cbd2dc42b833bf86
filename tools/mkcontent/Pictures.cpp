// The pictures of the demo campaign. One palette (gunmetal panels, cyan
// light, amber highlights, crimson for the enemy) and one style: bevelled
// metal plates with chamfered corners, soft glows on black.
#include "Paint.h"

#include "common/Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quolis::mkcontent {
namespace {

using namespace paint;

// Draws every picture of the demo campaign from its path: MakePicture tries effect sheets first,
// then button, floor, wall, face, stand and scene folders and a list of fixed names, and falls
// back to a house backdrop. Each branch builds a Canvas from the helpers here, using the shared
// palette and style. Grain and Dice are seeded from Seed of the name or stem, so a picture comes
// out the same on every run. Black Rgb{} serves as the transparent key, which is why pictures
// finish with LiftBlack after their drawing and chamfers, and why CharaPicFrame clears its inside
// only after that call.
std::string Folder(const std::string& name) {
    const auto at = name.rfind('\\');
    return at == std::string::npos ? std::string() : name.substr(0, at);
}
// Drops the path up to the last backslash and the extension after the last dot of the file part;
// for example, "Face\Mina.bmp" gives "Mina".
std::string Stem(const std::string& name) {
    const auto at = name.rfind('\\');
    std::string file = at == std::string::npos ? name : name.substr(at + 1);
    const auto dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

// Cuts the four corners of a plate back to the transparent key.
void Chamfer(Canvas& c, int size) {
    // Row y clears size - y pixels from each corner, forming a right triangle: size 8 clears 8 + 7
    // + ... + 1 = 36 pixels per corner.
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size - y; ++x) {
            c.Set(x, y, Rgb{});
            c.Set(c.Width() - 1 - x, y, Rgb{});
            c.Set(x, c.Height() - 1 - y, Rgb{});
            c.Set(c.Width() - 1 - x, c.Height() - 1 - y, Rgb{});
        }
    }
}

// The mask is centred on (cx, cy). An empty render returns before anything is stamped. The shadow
// is stamped first, 2 pixels down and right in kInk at 0.85, so the coloured text lies over it.
void DrawText(Canvas& c, TextPainter& text, const std::string& utf8, int px, Rgb colour, int cx,
              int cy, bool shadow = true, const char* face = kGothicP) {
    const TextMask m = text.Render(face, px, true, utf8);
    if (m.width == 0) {
        return;
    }
    const int x = cx - m.width / 2, y = cy - m.height / 2;
    if (shadow) {
        c.Stamp(m.alpha, m.width, m.height, x + 2, y + 2, kInk, 0.85f);
    }
    c.Stamp(m.alpha, m.width, m.height, x, y, colour);
}

// Dark backdrop with a fine hexagon-ish grid and a glow: menus and stories.
Canvas Backdrop(int w, int h, Rgb tint, std::uint32_t seed) {
    // The gradient runs from a 35% tinted top to half-dark steel at the bottom. It is overlaid
    // with 10% grid lines every 32 pixels and a soft tinted glow off-centre at 72% across and 30%
    // down.
    Canvas c(w, h);
    c.VerticalGradient(Mix(kSteelDark, tint, 0.35f), Scale(kSteelDark, 0.5f));
    for (int x = 0; x < w; x += 32) {
        c.FillRect(x, 0, 1, h, kSteelLight, 0.10f);
    }
    for (int y = 0; y < h; y += 32) {
        c.FillRect(0, y, w, 1, kSteelLight, 0.10f);
    }
    c.Disc(w * 0.72f, h * 0.3f, h * 0.45f, tint, 0.10f, h * 0.4f, true);
    c.Grain(5, seed);
    return c;
}

// A backdrop that repeats without a seam, for a picture that scrolls with
// wrap-around (the staff roll moves "Menu\BG.bmp" under its credits): the
// shading rises to the middle and falls back so the last row meets the
// first, the grid's pitch divides both sides, and no glow sits off-centre.
Canvas TilingBackdrop(int w, int h, Rgb tint, std::uint32_t seed) {
    Canvas c(w, h);
    const Rgb edge = Scale(kSteelDark, 0.5f);
    const Rgb middle = Mix(kSteelDark, tint, 0.35f);
    for (int y = 0; y < h; ++y) {
        // t = 0.5 - 0.5 cos(2πy / h) is 0 at the top row, 1 at the middle and back near 0 at the
        // last row. With h 384, row 192 gets the full middle shade and rows 0 and 383 are almost
        // the edge shade, so the shading wraps without a step.
        const float t = 0.5f - 0.5f * std::cos(2 * kPi * static_cast<float>(y) / h);
        c.FillRect(0, y, w, 1, Mix(edge, middle, t));
    }
    for (int x = 0; x < w; x += 32) {
        c.FillRect(x, 0, 1, h, kSteelLight, 0.10f);
    }
    for (int y = 0; y < h; y += 32) {
        c.FillRect(0, y, w, 1, kSteelLight, 0.10f);
    }
    c.Grain(5, seed);
    return c;
}

Canvas Button(TextPainter& text, const std::string& label, Rgb accent) {
    // A fixed 256 × 64 plate. The highlight fades from 10% at row 4 down to nearly nothing at row
    // 59. The left accent bar is solid and the right one half strength.
    Canvas c(256, 64);
    c.Panel(0, 0, 256, 64, kSteel, 4);
    for (int y = 4; y < 60; ++y) {
        c.FillRect(4, y, 248, 1, kSteelLight, 0.10f * (1.0f - (y - 4) / 56.0f));
    }
    c.FillRect(10, 12, 6, 40, accent);
    c.FillRect(240, 12, 6, 40, accent, 0.5f);
    // size() counts UTF-8 bytes, not characters: each kana or kanji takes three bytes, so a label
    // of nine such characters (27 bytes) already drops to the 22-pixel size.
    DrawText(c, text, label, label.size() > 24 ? 22 : 26, kWhite, 132, 32);
    // Chamfering before LiftBlack keeps the cut corners at the transparent key.
    Chamfer(c, 8);
    c.LiftBlack(true);
    return c;
}

std::string ButtonLabel(const std::string& name) {
    static const std::pair<const char*, const char*> labels[] = {
        {"Title\\Continue", "つづきから"},
        {"Title\\Start", "はじめから"},
        {"Title\\KeyConfig", "キーコンフィグ"},
        {"Menu\\NextBattle", "次の戦闘へ"},
        {"Menu\\Status", "ステータス"},
        {"Menu\\LvUp", "レベルアップ"},
        {"Menu\\Gousei", "合成"},
        {"Menu\\Saisei", "再生"},
        {"Menu\\Haiki", "廃棄"},
        {"Menu\\Save", "セーブ"},
        {"Menu\\Load", "ロード"},
        {"Battle\\TurnEnd", "ターン終了"},
        {"Battle\\Move", "移動"},
        {"Battle\\Attack", "攻撃"},
        {"Script\\Finish", "おわる"},
        {"Script\\Record", "記録を見る"},
    };
    // Expects a "Button\...bmp" name, as MakePicture gives: it drops the first 7 characters and
    // the last 4. For example, "Button\Menu\Save.bmp" gives "Menu\Save", the form the table keys
    // use.
    const std::string key = name.substr(7, name.size() - 11); // "Button\" ... ".bmp"
    for (const auto& [k, v] : labels) {
        if (key == k) {
            return v;
        }
    }
    // Names missing from the table are arms attacks. Their stem is stored in CP932 and is
    // converted so that it can be drawn as the label.
    return Cp932ToUtf8(Stem(name)); // Metal Arms: the attack's own name
}

// ---- floors -----------------------------------------------------------

Canvas FloorTile(const std::string& stem, std::uint32_t seed) {
    Canvas c(64, 64);
    Dice d{seed};
    // "Black" returns at once with its own near-black fill and light grain, skipping the edge
    // lines and LiftBlack below.
    if (stem == "Black") {
        c = Canvas(64, 64, Rgb{6, 6, 9});
        c.Grain(2, seed);
        return c;
    }
    struct Look {
        const char* stem;
        Rgb base;
        float grain;
    };
    static const Look looks[] = {
        {"Grass", {60, 110, 52}, 14}, {"Soil", {104, 78, 52}, 12},   {"Stone", {118, 116, 110}, 10},
        {"Metal", {92, 104, 120}, 5}, {"Tile", {168, 160, 140}, 4},  {"Sand", {196, 176, 124}, 9},
        {"Water", {40, 86, 138}, 5},  {"Asphalt", {58, 60, 64}, 10}, {"Panel", {70, 84, 104}, 4},
    };
    // Stems missing from the looks table keep this grey base and grain 8, but still take any
    // matching pattern branch below.
    Rgb base{90, 96, 108};
    float grain = 8;
    // The loop does not break, so a stem listed twice would take its last entry; each stem here is
    // listed once.
    for (const auto& l : looks) {
        if (stem == l.stem) {
            base = l.base;
            grain = l.grain;
        }
    }
    c = Canvas(64, 64, base);
    if (stem == "Grass") {
        for (int i = 0; i < 90; ++i) {
            const float x = d.Next() * 64, y = d.Next() * 64;
            c.Line(x, y, x + (d.Next() - 0.5f) * 3, y - 3 - d.Next() * 3, 1, Rgb{90, 150, 70},
                   0.7f);
        }
    } else if (stem == "Stone") {
        // Four 16-pixel courses of stone, with vertical joints at 8 and 40 on even rows and 24 and
        // 56 on odd rows, so the joints stagger like brickwork.
        for (int i = 0; i < 4; ++i) {
            c.FillRect(0, i * 16, 64, 1, kSteelDark, 0.5f);
            c.FillRect((i % 2) * 16 + 8, i * 16, 1, 16, kSteelDark, 0.5f);
            c.FillRect((i % 2) * 16 + 40, i * 16, 1, 16, kSteelDark, 0.5f);
        }
    } else if (stem == "Metal" || stem == "Panel") {
        c.Panel(0, 0, 64, 64, base, 3);
        // Four rivets, 8 pixels in from each corner. Panel adds a cyan strip; Metal gets short
        // diagonal scratches every 8 pixels.
        for (float x : {8.0f, 56.0f}) {
            for (float y : {8.0f, 56.0f}) {
                c.Disc(x, y, 2.2f, kSteelLight, 0.8f);
            }
        }
        if (stem == "Panel") {
            c.FillRect(14, 30, 36, 4, kCyan, 0.45f);
        } else {
            for (int k = 0; k < 64; k += 8) {
                c.Line(static_cast<float>(k), 16, static_cast<float>(k) + 6, 22, 1, kSteelLight,
                       0.25f);
            }
        }
    } else if (stem == "Tile") {
        // Lines at 0 and 31 on both axes split the 64-pixel tile into four squares; when tiles
        // repeat, each line at 0 meets the next tile's edge.
        c.FillRect(0, 0, 64, 2, kSteel, 0.6f);
        c.FillRect(0, 31, 64, 2, kSteel, 0.6f);
        c.FillRect(0, 0, 2, 64, kSteel, 0.6f);
        c.FillRect(31, 0, 2, 64, kSteel, 0.6f);
    } else if (stem == "Water") {
        for (int i = 0; i < 6; ++i) {
            // Six rows of ripples spaced 10.5 apart, each a sine of small dots every 2 pixels,
            // with each row's wave offset by its row number.
            const float y = 6 + i * 10.5f;
            for (int x = 0; x < 64; x += 2) {
                c.Disc(static_cast<float>(x), y + 2 * std::sin(x * 0.2f + i), 0.8f,
                       Rgb{120, 170, 220}, 0.5f);
            }
        }
    } else if (stem == "Asphalt") {
        c.FillRect(0, 30, 64, 4, Rgb{210, 190, 90}, 0.35f);
    }
    c.Grain(grain, seed);
    c.Ring(32, 32, 300, 1, kInk, 0); // keeps the style call order identical
    // The darker 1-pixel top and left edges leave a faint seam every 64 pixels when floor tiles
    // repeat.
    c.FillRect(0, 0, 64, 1, kInk, 0.25f);
    c.FillRect(0, 0, 1, 64, kInk, 0.25f);
    c.LiftBlack(false);
    return c;
}

// ---- people -----------------------------------------------------------

struct Person {
    const char* stem;
    // Colours used by DrawFigure; Portrait also tints its backdrop with suit and its glow with
    // eyes.
    Rgb hair, suit, eyes;
    // Long hair adds a larger hair disc drawn behind the face.
    bool longHair;
};
// The first two entries share every colour; Portrait tells them apart only by adding scan lines
// for "MinaComm".
const Person kPeople[] = {
    {"Mina", {60, 40, 34}, {48, 92, 150}, {90, 150, 210}, true},
    {"MinaComm", {60, 40, 34}, {48, 92, 150}, {90, 150, 210}, true},
    {"Kai", {34, 34, 44}, {150, 120, 60}, {80, 70, 60}, false},
    {"Hart", {200, 200, 206}, {220, 222, 228}, {70, 100, 90}, false},
    {"Varga", {140, 30, 36}, {36, 30, 34}, {230, 60, 50}, false},
};

// Returns nullptr for any unlisted stem: Portrait then returns an empty frame, and Standing draws
// no figure.
const Person* FindPerson(const std::string& stem) {
    for (const auto& p : kPeople) {
        if (stem == p.stem) {
            return &p;
        }
    }
    return nullptr;
}

// Every measure is in units of head = 34 * scale, and shapes are drawn back to front, so later
// discs cover earlier ones. For example, Standing uses scale 1.2: head 40.8 and face centre at 40
// + 40.8 = 80.8. Without fullBody, only the shoulder disc and neck show under the head.
void DrawFigure(Canvas& c, const Person& p, float cx, float top, float scale, bool fullBody) {
    const Rgb skin{236, 200, 172};
    const float head = 34 * scale;
    // Body and shoulders.
    c.Disc(cx, top + head * 2.9f, head * 1.5f, p.suit, 1, 2);
    if (fullBody) {
        c.FillRect(static_cast<int>(cx - head * 1.3f), static_cast<int>(top + head * 2.9f),
                   static_cast<int>(head * 2.6f), static_cast<int>(head * 4.5f), p.suit);
        c.FillRect(static_cast<int>(cx - head * 0.9f), static_cast<int>(top + head * 7.4f),
                   static_cast<int>(head * 0.7f), static_cast<int>(head * 4.4f),
                   Scale(p.suit, 0.7f));
        c.FillRect(static_cast<int>(cx + head * 0.2f), static_cast<int>(top + head * 7.4f),
                   static_cast<int>(head * 0.7f), static_cast<int>(head * 4.4f),
                   Scale(p.suit, 0.7f));
        // The amber band crosses the torso 4.2 heads below the top.
        c.FillRect(static_cast<int>(cx - head * 1.3f), static_cast<int>(top + head * 4.2f),
                   static_cast<int>(head * 2.6f), static_cast<int>(head * 0.25f), kAmber, 0.8f);
    }
    c.FillRect(static_cast<int>(cx - head * 0.3f), static_cast<int>(top + head * 1.6f),
               static_cast<int>(head * 0.6f), static_cast<int>(head * 0.7f), Scale(skin, 0.9f));
    // Hair behind, face, hair in front.
    if (p.longHair) {
        c.Disc(cx, top + head * 1.4f, head * 1.15f, p.hair, 1, 2);
    }
    c.Disc(cx, top + head, head, skin, 1, 2);
    // Hair, face and fringe overlap: the hair cap is drawn over the face, the second skin disc
    // restores the lower face, and a smaller hair disc forms the fringe.
    c.Disc(cx, top + head * 0.55f, head * 0.95f, p.hair, 1, 2);
    c.FillRect(static_cast<int>(cx - head), static_cast<int>(top + head * 0.75f),
               static_cast<int>(head * 2), static_cast<int>(head * 0.25f), skin, 0);
    c.Disc(cx, top + head * 1.15f, head * 0.8f, skin, 1, 1.5f);
    c.Disc(cx, top + head * 0.35f, head * 0.85f, p.hair, 1, 1.5f);
    for (float side : {-1.0f, 1.0f}) {
        // White first, then a smaller coloured disc set slightly lower on top of it.
        c.Disc(cx + side * head * 0.35f, top + head * 1.1f, head * 0.14f, kWhite, 1, 1);
        c.Disc(cx + side * head * 0.35f, top + head * 1.12f, head * 0.09f, p.eyes, 1, 1);
    }
    // The mouth line's width scales with the figure.
    c.Line(cx - head * 0.18f, top + head * 1.55f, cx + head * 0.18f, top + head * 1.55f,
           1.5f * scale, Rgb{170, 90, 90});
}

Canvas Portrait(const std::string& stem) {
    Canvas c(128, 128);
    const Person* p = FindPerson(stem);
    if (p == nullptr) {
        return c; // "Nothing": an empty (transparent) frame content
    }
    c.VerticalGradient(Mix(kSteel, p->suit, 0.3f), kSteelDark);
    // The glow uses the person's eye colour, centred behind the head.
    c.Disc(64, 40, 70, p->eyes, 0.12f, 60, true);
    DrawFigure(c, *p, 64, 14, 1.0f, false);
    if (stem == "MinaComm") { // over the communicator: scan lines
        for (int y = 0; y < 128; y += 3) {
            c.FillRect(0, y, 128, 1, kCyan, 0.12f);
        }
    }
    // Grain is seeded from the stem, so both folders' uses of the same person give identical
    // grain.
    c.Grain(3, Seed(stem));
    c.LiftBlack(false);
    return c;
}

Canvas Standing(const std::string& stem) {
    // A 256 × 512 sprite: everything around the figure stays at the key colour, and
    // LiftBlack(true) runs last.
    Canvas c(256, 512);
    const Person* p = FindPerson(stem);
    if (p != nullptr) {
        DrawFigure(c, *p, 128, 40, 1.2f, true);
    }
    c.LiftBlack(true);
    return c;
}

Canvas Scene(const std::string& stem, int w, int h) {
    struct Look {
        const char* stem;
        Rgb sky, ground;
        int kind; // 0 city, 1 indoor, 2 water, 3 industrial
    };
    // Kind 0 draws a city skyline, 1 an interior, 2 a skyline over water, 3 an industrial skyline
    // with stacks, and 4 a map. Unlisted stems keep the default look, which is kind 0.
    static const Look looks[] = {
        {"Canal", {40, 60, 90}, {30, 50, 70}, 2},    {"City", {60, 70, 110}, {40, 42, 50}, 0},
        {"Core", {30, 20, 50}, {24, 18, 36}, 1},     {"Dawn", {230, 150, 110}, {50, 50, 70}, 0},
        {"Highway", {70, 90, 130}, {50, 50, 56}, 0}, {"Institute", {70, 80, 90}, {40, 44, 50}, 1},
        {"Lab", {40, 60, 70}, {26, 34, 40}, 1},      {"OldTown", {120, 100, 90}, {60, 50, 44}, 0},
        {"Plant", {80, 70, 60}, {44, 40, 36}, 3},    {"Tower", {30, 30, 60}, {20, 20, 34}, 0},
        {"Yard", {90, 100, 110}, {60, 58, 54}, 3},   {"CityMap", {20, 40, 60}, {20, 40, 60}, 4},
    };
    Look look{"", {60, 70, 100}, {36, 40, 50}, 0};
    for (const auto& l : looks) {
        if (stem == l.stem) {
            look = l;
        }
    }
    Canvas c(w, h);
    // Dice is seeded from the stem alone, so "Back" and "Wide" scenes of the same stem draw the
    // same random sequence at different sizes.
    Dice d{Seed(stem)};
    c.VerticalGradient(look.sky, look.ground);
    // The horizon sits 62% down the picture; interiors and skylines fill the ground from there to
    // the bottom.
    const float horizon = h * 0.62f;
    if (look.kind == 4) { // a map: grid, roads and blocks
        for (int i = 0; i < 40; ++i) {
            // Forty random blocks go down first, then a cyan street grid every 64 pixels is drawn
            // over them, and finally one crimson ring.
            c.Panel(static_cast<int>(d.Next() * w), static_cast<int>(d.Next() * h),
                    20 + static_cast<int>(d.Next() * 50), 16 + static_cast<int>(d.Next() * 40),
                    Mix(kSteel, kCyan, 0.15f), 2);
        }
        for (int x = 0; x < w; x += 64) {
            c.FillRect(x, 0, 3, h, kCyan, 0.3f);
        }
        for (int y = 0; y < h; y += 64) {
            c.FillRect(0, y, w, 3, kCyan, 0.3f);
        }
        c.Ring(w * 0.6f, h * 0.45f, 18, 3, kCrimson);
    } else if (look.kind == 1) { // rooms: wall panels, consoles and lights
        for (int x = 0; x < w; x += 64) {
            c.Panel(x + 2, 20, 60, static_cast<int>(horizon) - 20, Mix(look.sky, kSteel, 0.5f), 3);
        }
        for (int x = 16; x < w; x += 96) {
            c.FillRect(x, static_cast<int>(horizon) - 60, 56, 40, kSteelDark);
            c.FillRect(x + 6, static_cast<int>(horizon) - 54, 44, 20, kCyan, 0.5f);
        }
        c.FillRect(0, static_cast<int>(horizon), w, h, look.ground);
        if (stem == "Core") {
            c.Disc(w / 2.0f, horizon - 70, 50, Rgb{120, 220, 255}, 0.7f, 40, true);
        }
    } else { // skylines
        // Layer 0 is darker (55% toward ink) with faint windows; layer 1 is drawn over it, 80%
        // toward ink, 0.8 as tall, with windows at 0.7.
        for (int layer = 0; layer < 2; ++layer) {
            const Rgb shade = Mix(look.sky, kInk, 0.55f + layer * 0.25f);
            // Buildings 24 to 74 wide with 2-pixel gaps run from x = -10 until they pass the right
            // edge, so the row always covers the width.
            for (float x = -10; x < w;) {
                const float bw = 24 + d.Next() * 50;
                const float bh = (0.15f + d.Next() * 0.35f) * h * (layer ? 0.8f : 1.0f);
                c.FillRect(static_cast<int>(x), static_cast<int>(horizon - bh),
                           static_cast<int>(bw), static_cast<int>(bh) + 1, shade);
                // Six lit windows are placed at random inside each building's face, away from its
                // edges.
                for (int k = 0; k < 6; ++k) {
                    c.FillRect(static_cast<int>(x + 4 + d.Next() * (bw - 8)),
                               static_cast<int>(horizon - bh + 6 + d.Next() * (bh - 12)), 3, 3,
                               kAmber, 0.3f + 0.4f * layer);
                }
                x += bw + 2;
            }
        }
        c.FillRect(0, static_cast<int>(horizon), w, h, look.ground);
        if (look.kind == 2) {
            // A short streak every 7 rows below the horizon, each at a random x, stands for light
            // on water.
            for (int y = static_cast<int>(horizon) + 6; y < h; y += 7) {
                c.FillRect(static_cast<int>(d.Next() * w * 0.8f), y,
                           40 + static_cast<int>(d.Next() * 80), 1, Rgb{140, 180, 220}, 0.4f);
            }
        } else if (look.kind == 3) {
            for (int i = 0; i < 5; ++i) {
                // Five stacks, a fifth of the width apart, each with a faint smoke disc at its
                // top.
                const int x = static_cast<int>(30 + i * w / 5.0f);
                c.FillRect(x, static_cast<int>(horizon - h * 0.45f), 14,
                           static_cast<int>(h * 0.45f), Mix(kInk, look.sky, 0.3f));
                c.Disc(x + 7.0f, horizon - h * 0.47f, 12, Rgb{200, 200, 200}, 0.2f, 10);
            }
        } else {
            c.FillRect(0, static_cast<int>(horizon) + 24, w, 3, kAmber, 0.25f);
        }
        if (stem == "Dawn") {
            c.Disc(w * 0.3f, horizon, h * 0.12f, Rgb{255, 220, 160}, 0.9f, 12, true);
        }
    }
    c.Grain(4, Seed(stem));
    c.LiftBlack(false);
    return c;
}

// A creature of the ＱＬ for pictures: a segmented body on jointed legs,
// a wedge head with a glowing eye, a tail of shrinking rings; lit from the
// upper left with a cyan rim.
void Creature(Canvas& c, float cx, float cy, float s, Rgb body) {
    // s scales every offset, so one call draws the creature at any size around (cx, cy). For
    // example, with s 360, the body segments are centred 72 apart and the tail tip has radius
    // 10.8.
    const Rgb dark = Scale(body, 0.55f), light = Mix(body, kWhite, 0.35f);
    // Far legs first, darker.
    for (int pass = 0; pass < 2; ++pass) {
        // Pass 0 draws the far legs, shifted 5% right and darker; pass 1 draws the near legs over
        // them.
        const Rgb leg = pass == 0 ? Scale(dark, 0.7f) : dark;
        const float shift = pass == 0 ? s * 0.05f : 0;
        for (int i = 0; i < 2; ++i) {
            const float hx = cx - s * 0.18f + i * s * 0.36f + shift, hy = cy + s * 0.05f;
            const float kx = hx + s * (i == 0 ? -0.08f : 0.1f), ky = hy + s * 0.2f;
            const float fx = kx - s * 0.03f, fy = cy + s * 0.42f;
            c.Line(hx, hy, kx, ky, s * 0.07f, leg);
            c.Line(kx, ky, fx, fy, s * 0.05f, leg);
            c.Disc(kx, ky, s * 0.04f, Scale(leg, 1.3f), 1, 1.5f);
            c.Line(fx - s * 0.04f, fy, fx + s * 0.05f, fy, s * 0.025f, leg);
        }
    }
    // Tail: rings shrinking back and up.
    for (int i = 0; i < 7; ++i) {
        // t runs from 0 to 1 along seven rings: the radius shrinks from 0.08 s to 0.03 s, the
        // rings rise with t², and the colours alternate.
        const float t = i / 6.0f;
        c.Disc(cx - s * (0.3f + 0.3f * t), cy - s * (0.02f + 0.18f * t * t),
               s * (0.08f - 0.05f * t), i % 2 ? dark : body, 1, 1.5f);
    }
    // Body: three armoured segments.
    for (int i = 0; i < 3; ++i) {
        // Three overlapping segments, 0.2 s apart, each with a highlight up and to the left, a
        // dark plate on top and a seam line on its right.
        const float x = cx - s * 0.2f + i * s * 0.2f;
        c.Disc(x, cy, s * 0.14f, body, 1, 1.5f);
        c.Disc(x - s * 0.03f, cy - s * 0.04f, s * 0.1f, light, 0.35f, s * 0.05f);
        c.FillRect(static_cast<int>(x - s * 0.05f), static_cast<int>(cy - s * 0.17f),
                   static_cast<int>(s * 0.1f), static_cast<int>(s * 0.05f), dark);
        c.Line(x + s * 0.12f, cy - s * 0.1f, x + s * 0.12f, cy + s * 0.1f, s * 0.012f, kInk, 0.6f);
    }
    // Head: a wedge with a jaw and one eye.
    const float hx = cx + s * 0.36f, hy = cy - s * 0.06f;
    c.Disc(hx, hy, s * 0.1f, body, 1, 1.5f);
    c.Line(hx, hy, hx + s * 0.2f, hy + s * 0.03f, s * 0.1f, body);
    c.Line(hx + s * 0.02f, hy + s * 0.07f, hx + s * 0.18f, hy + s * 0.1f, s * 0.04f, dark);
    c.Disc(hx + s * 0.1f, hy - s * 0.02f, s * 0.025f, kCyan, 1, 1);
    c.Disc(hx + s * 0.1f, hy - s * 0.02f, s * 0.08f, kCyan, 0.35f, s * 0.06f, true);
    // Rim light along the back.
    c.Line(cx - s * 0.32f, cy - s * 0.12f, cx + s * 0.3f, cy - s * 0.13f, s * 0.01f, kCyan, 0.5f,
           true);
}

Canvas Emblem(int size) {
    Canvas c(size, size);
    const float m = size / 2.0f;
    c.Disc(m, m, m * 0.9f, kSteel, 1, 2);
    c.Ring(m, m, m * 0.82f, m * 0.08f, kAmber);
    c.Ring(m, m, m * 0.6f, m * 0.04f, kCyan);
    for (int i = 0; i < 6; ++i) {
        // Six spokes, 60 degrees apart, run from the centre to 0.55 of the radius, under the
        // central cyan disc.
        const float a = i * kPi / 3;
        c.Line(m, m, m + std::cos(a) * m * 0.55f, m + std::sin(a) * m * 0.55f, m * 0.06f,
               kSteelLight);
    }
    c.Disc(m, m, m * 0.18f, kCyan, 1, 3);
    c.LiftBlack(true);
    return c;
}

Canvas Banner(TextPainter& text, const char* label, Rgb accent) {
    Canvas c(512, 96);
    for (int y = 10; y < 86; ++y) {
        // t is 1 at row 48 and falls to 0 at rows 10 and 86, so the tint is strongest across the
        // middle of the band.
        const float t = 1 - std::fabs(y - 48) / 38.0f;
        c.FillRect(0, y, 512, 1, Mix(kSteelDark, accent, 0.35f * t), 0.9f);
    }
    c.FillRect(0, 10, 512, 3, accent);
    c.FillRect(0, 83, 512, 3, accent);
    DrawText(c, text, label, 44, kWhite, 256, 48, true, "Arial");
    c.LiftBlack(true);
    return c;
}

} // namespace

Canvas EmblemPicture(int size) {
    // The only entry point to the emblem outside this file; it takes any square size.
    return Emblem(size);
}

Canvas MakePicture(const std::string& name, TextPainter& text) {
    const std::string folder = Folder(name);
    const std::string stem = Stem(name);
    const std::uint32_t seed = Seed(name);
    // The effect sheet gets the first claim on every name; when MakeEffectSheet accepts it, none
    // of the branches below are tried.
    if (Canvas sheet(1, 1); MakeEffectSheet(name, &sheet)) {
        return sheet;
    }
    if (name.rfind("Button\\", 0) == 0) {
        const bool battle = folder == "Button\\Battle";
        // Battle buttons other than TurnEnd, Move and Attack are arms attacks: they get crimson,
        // other battle buttons amber, and every remaining button cyan.
        const bool arms = battle && stem != "TurnEnd" && stem != "Move" && stem != "Attack";
        return Button(text, ButtonLabel(name), arms ? kCrimson : battle ? kAmber : kCyan);
    }
    if (folder == "Floor") {
        return FloorTile(stem, seed);
    }
    if (name == "Wall\\Wall.bmp" || folder == "Wall") {
        // Steel courses every 16 pixels under an amber top strip.
        Canvas c(64, 64, Rgb{66, 72, 84});
        for (int y = 0; y < 64; y += 16) {
            c.FillRect(0, y, 64, 2, kSteelDark, 0.7f);
        }
        c.FillRect(0, 0, 64, 4, kAmber, 0.35f);
        c.Grain(7, seed);
        c.LiftBlack(false);
        return c;
    }
    if (folder == "Face") {
        return Portrait(stem);
    }
    if (folder == "Stand") {
        return Standing(stem);
    }
    if (folder == "Back") {
        return Scene(stem, 512, 256); // drawn 620 x 290 by the story scripts
    }
    // This exact name is tested before the general "Wide" folder below, which would otherwise draw
    // it as a scene.
    if (name == "Wide\\QL.bmp") {
        Canvas c = Backdrop(512, 512, kCyan, seed);
        Creature(c, 256, 280, 360, Rgb{96, 116, 140});
        c.LiftBlack(false);
        return c;
    }
    if (folder == "Wide") {
        return Scene(stem, 512, 512);
    }
    if (name == "Story\\Emblem.bmp") {
        return Emblem(256);
    }
    if (name == "Logo\\Logo.bmp") {
        Canvas c(512, 256);
        c.Disc(256, 128, 110, kCyan, 0.25f, 90, true);
        DrawText(c, text, "QUOLIS WORKS", 48, kWhite, 256, 112, false, "Arial");
        c.FillRect(136, 150, 240, 3, kAmber);
        DrawText(c, text, "presents", 20, kSteelLight, 256, 176, false, "Arial");
        c.LiftBlack(true);
        return c;
    }
    if (name == "Title\\TitleBack.bmp") {
        // The tower scene is dimmed 35% with ink so the creature drawn over it stands out.
        Canvas c = Scene("Tower", 512, 384);
        c.FillRect(0, 0, 512, 384, kInk, 0.35f);
        Creature(c, 270, 236, 250, Rgb{70, 84, 104});
        c.LiftBlack(false);
        return c;
    }
    if (name == "Title\\Title.bmp") {
        Canvas c(512, 128);
        DrawText(c, text, "クオーリス", 84, kWhite, 256, 60);
        c.FillRect(60, 108, 392, 4, kCyan);
        c.LiftBlack(true);
        return c;
    }
    if (name == "Title\\TitleLogo.bmp") {
        Canvas c(256, 64);
        DrawText(c, text, "QUOLIS  Ver1.00", 24, kAmber, 128, 32, true, "Arial");
        c.LiftBlack(true);
        return c;
    }
    if (name == "Battle\\PlayerTurn.bmp") {
        return Banner(text, "PLAYER TURN", kCyan);
    }
    if (name == "Battle\\EnemyTurn.bmp") {
        return Banner(text, "ENEMY TURN", kCrimson);
    }
    if (name == "Battle\\ScrBoard.bmp") {
        Canvas c(256, 256, Rgb{10, 12, 20});
        // A near-black board with faint steel lines on every fourth row.
        for (int y = 0; y < 256; y += 4) {
            c.FillRect(0, y, 256, 1, kSteel, 0.25f);
        }
        c.Grain(3, seed);
        c.LiftBlack(false);
        return c;
    }
    if (name == "Battle\\Cursor.bmp") { // a bracketed diamond lying on the cell
        Canvas c(64, 64);
        c.Line(32, 3, 61, 32, 3, kCyan);
        c.Line(61, 32, 32, 61, 3, kCyan);
        c.Line(32, 61, 3, 32, 3, kCyan);
        c.Line(3, 32, 32, 3, 3, kCyan);
        c.Disc(32, 32, 6, kAmber, 0.8f, 3, true);
        c.LiftBlack(true);
        return c;
    }
    if (name == "Number\\Number.bmp") {
        // Ten 32-pixel cells, one per digit, so digit d occupies x from 32d to 32d + 31. Each
        // digit is centred in its cell and stamped 25 times at offsets -2 to 2 in dark red for an
        // outline before the light fill.
        Canvas c(320, 32);
        for (int digit = 0; digit < 10; ++digit) {
            const std::string s(1, static_cast<char>('0' + digit));
            const TextMask m = text.Render("Arial", 30, true, s);
            const int x = digit * 32 + 16 - m.width / 2, y = 16 - m.height / 2;
            for (int ox = -2; ox <= 2; ++ox) {
                for (int oy = -2; oy <= 2; ++oy) {
                    c.Stamp(m.alpha, m.width, m.height, x + ox, y + oy, Rgb{60, 20, 10});
                }
            }
            c.Stamp(m.alpha, m.width, m.height, x, y, Rgb{255, 214, 120});
        }
        c.LiftBlack(true);
        return c;
    }
    if (name == "MsgBox\\MsgBox.bmp") {
        Canvas c(512, 136, Rgb{12, 18, 30});
        c.Panel(0, 0, 512, 136, Rgb{18, 26, 42}, 3);
        c.FillRect(8, 8, 496, 2, kCyan, 0.6f);
        c.FillRect(8, 126, 496, 2, kCyan, 0.3f);
        c.Grain(3, seed);
        Chamfer(c, 10);
        c.LiftBlack(true);
        return c;
    }
    if (name == "MsgBox\\CharaPicFrame.bmp") { // a ring frame, open (transparent) inside
        Canvas c(136, 136);
        c.Panel(0, 0, 136, 136, kSteel, 4);
        c.FillRect(8, 8, 120, 120, Rgb{});
        c.FillRect(6, 6, 124, 2, kCyan);
        Chamfer(c, 8);
        c.LiftBlack(false);
        // Clearing runs after LiftBlack, so the open inside and the corners cut again stay at the
        // transparent key.
        for (int y = 8; y < 128; ++y) {
            for (int x = 8; x < 128; ++x) {
                c.Set(x, y, Rgb{});
            }
        }
        Chamfer(c, 8);
        return c;
    }
    if (name == "MsgBox\\Cursor.bmp") { // four frames: a chevron that bobs and glows
        Canvas c(96, 32);
        for (int k = 0; k < 4; ++k) {
            // Four 24-pixel frames: dy is sin(k · 90°) × 4, which gives 0, 4, about 0 and -4. The
            // glow strength rises from 0.2 to 0.5.
            const float dy = std::sin(k * kPi / 2) * 4;
            const float cx = k * 24 + 12.0f;
            c.Line(cx - 7, 10 + dy, cx, 18 + dy, 3, kAmber);
            c.Line(cx, 18 + dy, cx + 7, 10 + dy, 3, kAmber);
            c.Disc(cx, 14 + dy, 6, kAmber, 0.2f + 0.1f * k, 5, true);
        }
        c.LiftBlack(true);
        return c;
    }
    if (name == "Menu\\BG.bmp") {
        // The seamless backdrop is used here because the staff roll scrolls this picture with
        // wrap-around.
        Canvas c = TilingBackdrop(512, 384, kCyan, seed);
        c.LiftBlack(false);
        return c;
    }
    if (name == "Status\\Frame.bmp" || name == "Gousei\\Frame.bmp") {
        // Gousei gets an amber tint and two extra rings; Status stays cyan. Both use the same
        // panel and header line.
        const bool fusion = folder == "Gousei";
        Canvas c = Backdrop(512, 384, fusion ? kAmber : kCyan, seed);
        c.Panel(16, 16, 480, 352, Rgb{26, 34, 50}, 3);
        c.FillRect(24, 24, 464, 336, Rgb{14, 18, 28}, 0.7f);
        c.FillRect(24, 56, 464, 2, fusion ? kAmber : kCyan, 0.7f);
        if (fusion) {
            c.Ring(256, 210, 90, 3, kAmber, 0.6f);
            c.Ring(256, 210, 60, 2, kCyan, 0.5f);
        }
        c.LiftBlack(false);
        return c;
    }
    // Mesh textures: metal plates tinted by their name.
    if (folder == "XFile") {
        return Canvas(1, 1); // replaced by the mesh texture generator
    }
    // Anything else a story names: a backdrop in the house style.
    Canvas c = Backdrop(512, 384, kSteelLight, seed);
    c.LiftBlack(false);
    return c;
}

} // namespace quolis::mkcontent
