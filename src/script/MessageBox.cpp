/*
 * Builds the message box's drawables from a fixed layout table, keeps each one's brightness inside
 * its own range, and holds two menus, a button menu and a text menu, whose items are sorted by key
 * and placed in grid cells. Create fills every part and then ApplyLayout copies the table's
 * positions and sizes. The menu layouts read the speech frame's current position and size, so they
 * follow any later move of that frame. MoveCurrent works on whichever menu ShownMenu finds, the
 * button menu first. AnimateCursor steps the continue cursor through four frames of its picture.
 */
#include "script/MessageBox.h"

#include "common/Text.h"

#include <algorithm>

namespace quolis {
namespace {

// A part's fixed picture (empty when it has none) and its default position and size.
struct LayoutRow {
    MsgPart part;
    const char* picture; // game path, ASCII
    float x, y, z, w, h;
};

// Positions and sizes of the drawables. The message text sits 30, 35 inside
// the frame; the continue cursor 20 from its right and 30 from its bottom.
constexpr float kFrameX = 230, kFrameY = 400, kFrameW = 512, kFrameH = 136;
// Create and ApplyLayout read row i for part i, so the rows must stay in the order of the MsgPart
// values.
const LayoutRow kLayout[kMsgPartCount] = {
    {MsgPart::CharaPicFrame, "MsgBox\\CharaPicFrame.bmp", 50, 400, 0.9f, 136, 136},
    {MsgPart::CharaPic, "", 52, 404, 0.9f, 128, 128},
    {MsgPart::SerifuFrame, "MsgBox\\MsgBox.bmp", kFrameX, kFrameY, 0.9f, kFrameW, kFrameH},
    {MsgPart::SerifuText, "", kFrameX + 30, kFrameY + 35, 0.9f, 0, 0},
    {MsgPart::MenuText, "", 0, 0, 1, 0, 0},
    {MsgPart::Cursor, "MsgBox\\Cursor.bmp", kFrameX + kFrameW - 20, kFrameY + kFrameH - 30, 0.9f,
     24, 32},
    {MsgPart::BG, "", 10, 10, 0.9f, 620, 290},
    {MsgPart::Right, "", 580, 20, 0.9f, 200, 400},
    {MsgPart::Center, "", 300, 20, 0.9f, 200, 400},
    {MsgPart::Left, "", 20, 20, 0.9f, 200, 400},
    {MsgPart::WideCenter, "", 200, 20, 0.9f, 400, 400},
    {MsgPart::Button, "", 0, 0, 1, 0, 0},
    {MsgPart::FreePoly, "", 0, 0, 0.9f, 0, 0},
};

// Gives the current item the current level and every other item the other level; a current index
// outside the items leaves all of them at the other level.
void MarkCurrent(MsgMenu& m) {
    for (std::size_t i = 0; i < m.items.size(); ++i) {
        m.items[i].level = static_cast<int>(i) == m.current ? CMessageBox::kCurrentLevel
                                                            : CMessageBox::kOtherLevel;
    }
}

// A stable sort, so items with equal keys keep the order they were given in.
void SortByKey(std::vector<MsgMenuItem>& items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const MsgMenuItem& a, const MsgMenuItem& b) { return a.key < b.key; });
}

// Sorts the items by key and places them row by row in cells of
// cellW × cellH, the first at x, y; each cell's text starts `inset` into it.
void PlaceInGrid(std::vector<MsgMenuItem>& items, int columns, float x, float y, float cellW,
                 float cellH, float insetX = 0, float insetY = 0) {
    SortByKey(items);
    for (std::size_t k = 0; k < items.size(); ++k) {
        MsgMenuItem& it = items[k];
        // Row-major placement: with 3 columns, item 4 goes to column 1, row 1, at x + cellW, y +
        // cellH plus the inset. Callers pass at least one column.
        const auto col = static_cast<float>(k % static_cast<std::size_t>(columns));
        const auto row = static_cast<float>(k / static_cast<std::size_t>(columns));
        it.x = x + col * cellW + insetX;
        it.y = y + row * cellH + insetY;
        it.z = 1;
        it.w = cellW;
        it.h = cellH;
    }
}

// Shows the menu with the items, its first item current.
void ShowMenu(MsgMenu& menu, std::vector<MsgMenuItem> items, int columns, int rows) {
    // Current is reset to the first item whether or not that item is enabled.
    menu.items = std::move(items);
    menu.columns = columns;
    menu.rows = rows;
    menu.current = 0;
    menu.shown = true;
    MarkCurrent(menu);
}

} // namespace

void MsgDrawable::SetLevel(int v) {
    // The range is first cut to 0..255: with lower -10 and upper 300, a level of 400 becomes 255.
    level = std::clamp(v, std::max(lower, 0), std::min(upper, 255));
}

CMessageBox::CMessageBox() {
    for (int i = 0; i < kMsgPartCount; ++i) {
        parts_[i].part = static_cast<MsgPart>(i);
    }
}

// Rebuilds every part from scratch, dropping earlier textures and positions. Only the two text
// parts get a font: speech text uses the caller's, menu text a fixed 12-point bold one.
void CMessageBox::Create(std::string_view font, int fontSize, bool bold) {
    for (int i = 0; i < kMsgPartCount; ++i) {
        MsgDrawable d;
        d.part = static_cast<MsgPart>(i);
        d.texture = kLayout[i].picture;
        d.text = d.part == MsgPart::SerifuText || d.part == MsgPart::MenuText;
        if (d.part == MsgPart::SerifuText) {
            d.font = std::string(font);
            d.fontSize = fontSize;
            d.bold = bold;
        } else if (d.part == MsgPart::MenuText) {
            d.font = SJ("ＭＳ ゴシック");
            d.fontSize = 12;
            d.bold = true;
        }
        parts_[i] = std::move(d);
    }
    buttonMenu_ = MsgMenu{};
    textMenu_ = MsgMenu{};
    cursorFrame_ = 0;
    cursorStarted_ = false;
    created_ = true;
    ApplyLayout();
}

// Each part keeps its own MsgPart value so that lookups by index still match.
void CMessageBox::Release() {
    for (int i = 0; i < kMsgPartCount; ++i) {
        parts_[i] = MsgDrawable{};
        parts_[i].part = static_cast<MsgPart>(i);
    }
    buttonMenu_ = MsgMenu{};
    textMenu_ = MsgMenu{};
    created_ = false;
}

// Restores only the position; the size stays as it is.
void CMessageBox::DefaultPosition(MsgPart p) {
    const LayoutRow& r = kLayout[static_cast<int>(p)];
    MsgDrawable& d = Part(p);
    d.x = r.x;
    d.y = r.y;
    d.z = r.z;
}

void CMessageBox::ApplyLayout() {
    for (int i = 0; i < kMsgPartCount; ++i) {
        const LayoutRow& r = kLayout[i];
        MsgDrawable& d = parts_[i];
        d.x = r.x;
        d.y = r.y;
        d.z = r.z;
        d.w = r.w;
        d.h = r.h;
    }
    // The cursor's UV is not in the table, so it is recomputed from the current frame.
    SetCursorUV();
}

void CMessageBox::SetBrightness(int level) {
    for (auto& d : parts_) {
        d.SetLevel(level);
    }
}

void CMessageBox::AddBrightness(int delta) {
    for (auto& d : parts_) {
        d.AddLevel(delta);
    }
}

void CMessageBox::SetBrightnessRange(int lower, int upper) {
    for (auto& d : parts_) {
        d.lower = lower;
        d.upper = upper;
        // Re-applies the level so that it moves into the new range at once.
        d.SetLevel(d.level);
    }
}

bool CMessageBox::LayoutButtonMenu(std::string_view layout, int columns, int rows,
                                   std::vector<MsgMenuItem> items) {
    // A grid of zero cells would divide by zero: at least one of each.
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    float cellW = 0, cellH = 0, baseX = 0, baseY = 0;
    const MsgDrawable& frame = Part(MsgPart::SerifuFrame);
    // InsideSerifuFrame splits the speech frame into cells; Left splits a 150 × 400 area at the
    // origin with integer division, so 4 columns give cells 37 wide. Any other name answers false
    // and leaves the menu as it was.
    if (layout == "InsideSerifuFrame") {
        cellW = frame.w / static_cast<float>(columns);
        cellH = frame.h / static_cast<float>(rows);
        baseX = frame.x;
        baseY = frame.y;
    } else if (layout == "Left") {
        cellW = static_cast<float>(150 / columns);
        cellH = static_cast<float>(400 / rows);
    } else {
        return false;
    }
    PlaceInGrid(items, columns, baseX, baseY, cellW, cellH);
    ShowMenu(buttonMenu_, std::move(items), columns, rows);
    return true;
}

void CMessageBox::LayoutTextMenu(int columns, int rows, std::vector<MsgMenuItem> items) {
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    const MsgDrawable& frame = Part(MsgPart::SerifuFrame);
    const float cellW = frame.w / static_cast<float>(columns);
    const float cellH = frame.h / static_cast<float>(rows);
    // Text items start 20 across and 10 down inside their cells.
    PlaceInGrid(items, columns, frame.x, frame.y, cellW, cellH, 20, 10);
    ShowMenu(textMenu_, std::move(items), columns, rows);
}

void CMessageBox::LayoutSlotMenu(std::vector<MsgMenuItem> items) {
    const MsgDrawable& frame = Part(MsgPart::SerifuFrame);
    // One column of rows 30 high.
    PlaceInGrid(items, 1, frame.x, frame.y, frame.w, 30);
    // One row per item; no items gives zero rows.
    const int rows = static_cast<int>(items.size());
    ShowMenu(textMenu_, std::move(items), 1, rows);
}

MsgMenu* CMessageBox::ShownMenu() {
    // When both menus are shown, the button menu wins.
    if (buttonMenu_.shown) {
        return &buttonMenu_;
    }
    if (textMenu_.shown) {
        return &textMenu_;
    }
    return nullptr;
}

void CMessageBox::HideMenus() {
    buttonMenu_.shown = false;
    textMenu_.shown = false;
}

bool CMessageBox::MoveCurrent(int dx, int dy) {
    MsgMenu* m = ShownMenu();
    if (m == nullptr || m->items.empty()) {
        return false;
    }
    const int n = static_cast<int>(m->items.size());
    // Horizontal keys move by dx items and vertical keys by a whole row: with 3 columns, current 1
    // and dy 1, the step is 3 and the target is item 4.
    const int step = dx != 0 ? dx : dy * m->columns;
    if (step == 0) {
        return false;
    }
    // Walk in the direction of the step, wrapping, until an enabled item; give
    // up after visiting every item once.
    int idx = m->current;
    for (int tries = 0; tries < n; ++tries) {
        // The double modulo keeps negative steps in range: from 0 with step -1 and 6 items, ((-1 %
        // 6) + 6) % 6 is 5.
        idx = ((idx + step) % n + n) % n;
        if (m->items[idx].enabled) {
            break;
        }
    }
    // No move when the walk found no enabled item or came back to the current one.
    if (idx == m->current || !m->items[idx].enabled) {
        return false;
    }
    m->current = idx;
    MarkCurrent(*m);
    return true;
}

void CMessageBox::SetCursorUV() {
    MsgDrawable& c = Part(MsgPart::Cursor);
    // The picture holds four frames side by side: frame 2 uses u from 0.5 to 0.75.
    c.u0 = static_cast<float>(cursorFrame_) / 4.0f;
    c.u1 = static_cast<float>(cursorFrame_ + 1) / 4.0f;
    c.v0 = 0;
    c.v1 = 1;
}

// The first call only records the time. After that the frame advances once 300 ms have passed; the
// unsigned subtraction still gives the elapsed time when the millisecond counter wraps.
void CMessageBox::AnimateCursor(std::uint32_t nowMs) {
    if (!cursorStarted_) {
        cursorStarted_ = true;
        cursorMark_ = nowMs;
        SetCursorUV();
        return;
    }
    if (nowMs - cursorMark_ >= 300) {
        cursorFrame_ = (cursorFrame_ + 1) % 4;
        cursorMark_ = nowMs;
        SetCursorUV();
    }
}

} // namespace quolis
