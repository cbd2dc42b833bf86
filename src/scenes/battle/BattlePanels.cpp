/*
 * Builds and drives the battle's on-screen panels. Create sets up every window, text and number at
 * its resting place and leaves most of them disabled; the Show, Open and Start methods then fill
 * and enable them as the scene's steps call them. The Slide, Wipe and Count methods each advance
 * one frame of a movement and return non-zero while anything still moves, so the caller repeats
 * them every frame until they return 0. The details window borrows the right unit panel: while
 * detailsOpen_ is set, ShowUnits leaves that panel alone, and only SlideDetailsOut clears the flag
 * once everything is back in place.
 */
#include "scenes/battle/BattlePanels.h"

#include "common/Text.h"

#include <algorithm>

namespace quolis {

namespace {

constexpr Argb kWhite = 0xFFFFFFFFu;
constexpr float kPanelW = 330, kPanelH = 170;
// The unit panels sit side by side near the bottom: left at x 30, right at x 450, both at y 370
// and 330×170 in size.
constexpr float kLeftX = 30, kRightX = 450, kPanelY = 370;
constexpr float kDetailsX = 350, kDetailsW = 430, kDetailsH = 300;
// The details window is parked at y 600 and glides up to y 230 while shown.
constexpr float kDetailsHiddenY = 600, kDetailsShownY = 230;
// The height the right unit panel climbs to while the details window is open.
constexpr float kRightUpY = 30;
// The bonus labels wait at x 800 and glide to x 600 while the attack plays.
constexpr float kLabelRestX = 800, kLabelPlayX = 600;
// The command banner glides in to x 316, then out to x -168; with its width of 160 it then ends at
// x -8, wholly left of x 0.
constexpr float kBannerPlayX = 316, kBannerGoneX = -168;
constexpr float kBannerW = 160, kBannerH = 32;
// The y of each of the three result lines; the number beside each sits 8 pixels lower.
constexpr float kResultY[3] = {100, 200, 400};

// Every text in this file uses this proportional face, except the details columns.
void Font(CTextObject& t, int points) {
    t.SetFont(SJ("ＭＳ Ｐゴシック"), points, 0);
}

// All windows share the depth kWindowZ, so only position, size and alpha differ between them.
void Window(CPolygon& p, float x, float y, float w, float h, int alpha) {
    p.Setup(x, y, BattlePanels::kWindowZ, w, h, 0, alpha, 0);
}

// The panel colour rule: red text when HP is below a quarter of the maximum.
void StatusColour(CTextObject& t, const CharaValues& c) {
    // The compare is done in float so the quarter is not rounded down: MaxHP 100, HP 24 gives 25 >
    // 24 and red; HP 25 gives 25 > 25, false, and white.
    if (0.25f * static_cast<float>(c.MaxHP()) > static_cast<float>(c.HP())) {
        t.SetColour(255, 200, 0, 0);
    } else {
        t.SetColour(255, 255, 255, 255);
    }
}

// The width counts bytes of the std::string, so a multibyte header uses more than one unit per
// character; a longer string comes back unchanged, never cut.
std::string Pad(std::string s, std::size_t width) {
    if (s.size() < width) {
        s.append(width - s.size(), ' ');
    }
    return s;
}

} // namespace

// Examples: bonus 3 gives "label +3", 0 gives "label +0", and -2 gives "label -2" because
// std::to_string supplies the minus sign.
std::string BonusLabelText(const std::string& label, std::int32_t bonus) {
    if (label.empty()) {
        return {};
    }
    return label + " " + (bonus >= 0 ? "+" : "") + std::to_string(bonus);
}

// Each command appends exactly one line to all four columns, so the columns stay aligned row for
// row; rows counts the commands, without the header.
DetailColumns BuildDetailColumns(const CharaValues& enemy,
                                 const std::multimap<std::int32_t, std::string>& typeCommands,
                                 const MAMaster& arms) {
    DetailColumns out;
    out.text[0] = Pad(SJ("コマンド名"), 20) + "\n";
    out.text[1] = Pad(SJ("射程"), 4) + "\n";
    out.text[2] = Pad(SJ("威力"), 4) + "\n";
    out.text[3] = Pad(SJ("消費ＭＰ"), 8) + "\n";
    // A multimap yields ascending cost order, and commands of equal cost keep their insertion
    // order.
    for (const auto& [cost, name] : typeCommands) {
        const MARecord* known = enemy.FindArm(name);
        // A command is shown only when the enemy itself has it.
        if (known == nullptr) {
            out.text[0] += SJ("＊＊＊＊＊＊") + "\n";
            out.text[1] += "?\n";
            out.text[2] += "?\n";
            out.text[3] += "?\n";
        } else {
            // The master record is preferred; a name missing from the master falls back to the
            // enemy's own record, so a known command always has figures.
            const MARecord* r = arms.Find(name);
            const MARecord& rec = r != nullptr ? *r : *known;
            out.text[0] += name + "\n";
            out.text[1] += std::to_string(rec.range) + "\n";
            out.text[2] += std::to_string(rec.power) + "\n";
            out.text[3] += std::to_string(rec.mpCost) + "\n";
        }
        ++out.rows;
    }
    return out;
}

// Each window gets the "Nothing" texture, a dark red colour at alpha 128, an alpha range of
// 0..128, and starts disabled.
void BattlePanels::Create() {
    Window(leftPanel_, kLeftX, kPanelY, kPanelW, kPanelH, 128);
    Window(rightPanel_, kRightX, kPanelY, kPanelW, kPanelH, 128);
    for (CPolygon* p : {&leftPanel_, &rightPanel_}) {
        p->SetTextureName("Nothing");
        p->SetColour(128, 0, 0, 128);
        p->SetAlphaLimits(0, 128);
        p->SetEnabled(0);
    }
    Font(leftText_, 12);
    Font(rightText_, 12);
    // The text sits 20 pixels right of and 10 below its panel's corner, at z 0.1 against the
    // windows' 0.2.
    leftText_.position = {kLeftX + 20, kPanelY + 10, 0.1f};
    rightText_.position = {kRightX + 20, kPanelY + 10, 0.1f};

    // The turn banner spans the full 800 width, 100 high at y 250, and stays hidden until
    // StartTurnBanner.
    turnBanner_.Setup(0, 250, 0.1f, 800, 100, 0, 255, 0);
    turnBanner_.SetEnabled(0);
    commandBanner_.Setup(kLabelRestX, 30, 0.1f, kBannerW, kBannerH, 0, 255, 0);
    commandBanner_.SetEnabled(0);

    commandMenu_.SetupWidget();
    commandList_.SetupWidget();

    Window(previewWindow_, 30, 50, 360, 260, 128);
    previewWindow_.SetTextureName("Nothing");
    previewWindow_.SetColour(128, 0, 0, 128);
    previewWindow_.SetAlphaLimits(0, 128);
    previewWindow_.SetEnabled(0);
    // The preview rows are 80 apart: the labels sit at y 58, 138 and 218, and each number 20 below
    // its label.
    for (int i = 0; i < 3; ++i) {
        Font(previewLabels_[i], 14);
        previewLabels_[i].position = {50, 58.0f + 80.0f * static_cast<float>(i), 0.1f};
        previewLabels_[i].SetEnabled(0);
        previewNumbers_[i].Load("Number\\Number.bmp");
        previewNumbers_[i].Setup(50, 78.0f + 80.0f * static_cast<float>(i), 0.1f, 60, 50, 0);
        previewNumbers_[i].SetEnabled(0);
    }
    // The label order must match the values array in ShowPreview: power, cost, remaining MP.
    previewLabels_[0].SetText(SJ("攻撃力"));
    previewLabels_[1].SetText(SJ("消費ＭＰ"));
    previewLabels_[2].SetText(SJ("残りＭＰ"));

    Font(directionLabel_, 14);
    Font(heightLabel_, 14);
    directionLabel_.position = {kLabelRestX, 30, 0.1f};
    heightLabel_.position = {kLabelRestX, 50, 0.1f};

    Window(detailsWindow_, kDetailsX, kDetailsHiddenY, kDetailsW, kDetailsH, 128);
    detailsWindow_.SetTextureName("Nothing");
    detailsWindow_.SetColour(128, 0, 0, 128);
    detailsWindow_.SetAlphaLimits(0, 128);
    detailsWindow_.SetEnabled(0);
    // The columns use a fixed-width face so that the space padding from Pad lines them up.
    for (CTextObject& t : detailColumns_) {
        t.SetFont(SJ("ＭＳ ゴシック"), 12, 0);
    }

    for (int i = 0; i < 3; ++i) {
        Font(resultLabels_[i], 20);
        resultLabels_[i].position = {100, kResultY[i], 0.1f};
        resultNumbers_[i].Load("Number\\Number.bmp");
        resultNumbers_[i].Setup(450, kResultY[i] + 8, 0.1f, 60, 50, 0);
        resultNumbers_[i].SetNumber(0);
        resultNumbers_[i].SetEnabled(0);
    }
    // The pause label starts empty; ShowPause gives it its text.
    Font(pauseLabel_, 24);
    pauseLabel_.position = {340, 110, 0.1f};

    Window(choiceWindow_, 250, 160, 300, 220, 128);
    choiceWindow_.SetTextureName("Nothing");
    choiceWindow_.SetColour(128, 0, 0, 128);
    choiceWindow_.SetAlphaLimits(0, 128);
    choiceWindow_.SetEnabled(0);
}

// Only the five window polygons return to range 0..128 and alpha 128, the values Create gave them;
// the texts, banners and numbers are left untouched.
void BattlePanels::RestoreLimits() {
    for (CPolygon* p :
         {&leftPanel_, &rightPanel_, &previewWindow_, &detailsWindow_, &choiceWindow_}) {
        p->SetAlphaLimits(0, 128);
        p->SetAlpha(128);
    }
}

// --- unit panels ------------------------------------------------------------

void BattlePanels::ShowUnits(const CharaValues* player, const CharaValues* enemy,
                             const CharaValues* core) {
    if (player != nullptr) {
        leftPanel_.SetEnabled(1);
        leftText_.SetText(player->StatusText(true));
        StatusColour(leftText_, *player);
    } else {
        leftPanel_.SetEnabled(0);
        leftText_.SetText("");
    }
    // The left panel is still refreshed above, even while the details window is open.
    if (detailsOpen_) {
        return; // the right panel belongs to the details window meanwhile
    }
    // An enemy wins over a core when both are passed; a core gets the shorter status text and
    // always white, without the low-HP rule.
    if (enemy != nullptr) {
        rightPanel_.SetEnabled(1);
        rightText_.SetText(enemy->StatusText(true));
        StatusColour(rightText_, *enemy);
    } else if (core != nullptr) {
        rightPanel_.SetEnabled(1);
        rightText_.SetText(core->ShortStatusText(true));
        rightText_.SetColour(255, 255, 255, 255);
    } else {
        rightPanel_.SetEnabled(0);
        rightText_.SetText("");
    }
}

// With the details window open, only the left panel is hidden, because ShowUnits returns before it
// reaches the right one.
void BattlePanels::HideUnitPanels() {
    ShowUnits(nullptr, nullptr, nullptr);
}

// --- banners ------------------------------------------------------------------

void BattlePanels::StartTurnBanner(const char* picture) {
    turnBanner_.SetTextureName(picture);
    turnBanner_.SetEnabled(1);
    // Glide state slot 1 is zeroed for the new wipe-in; the wipes pass 1 going in and 0 going out.
    turnBanner_.Glides().state[1] = 0;
}

int BattlePanels::WipeTurnBannerOut(float step) {
    const int r = turnBanner_.Wipe(0, WipeDirection::Left, step);
    // The banner is disabled only once the wipe reports 0, so it stays drawn for the whole
    // wipe-out.
    if (r == 0) {
        turnBanner_.SetEnabled(0);
    }
    return r;
}

// --- menus ------------------------------------------------------------------

int BattlePanels::FillCommandList(const CharaValues& unit) {
    // The list is cleared first so repeated calls do not stack buttons. The key serves as both the
    // button id and the row: key 2 lands at y 50 + 64 = 114.
    commandList_.ClearEntries();
    int key = 0;
    for (const auto& [cost, name] : unit.ArmsByCost()) {
        commandList_.AddEntry(name, "Button\\Battle\\" + name + ".bmp", key, 600,
                              50.0f + 32.0f * static_cast<float>(key), 0.1f, kBannerW, kBannerH, 0);
        ++key;
    }
    return key;
}

void BattlePanels::CloseMenus() {
    commandMenu_.ClearEntries();
    commandList_.ClearEntries();
}

// --- attack preview -----------------------------------------------------------

void BattlePanels::ShowPreview(const CharaValues& unit, const MARecord* command) {
    previewWindow_.SetEnabled(1);
    const int power = command != nullptr ? command->power : 0;
    const int cost = command != nullptr ? command->mpCost : 0;
    const int values[3] = {power, cost, unit.MP()};
    for (int i = 0; i < 3; ++i) {
        previewLabels_[i].SetEnabled(1);
        previewNumbers_[i].SetEnabled(1);
        previewNumbers_[i].SetNumber(values[i]);
        previewNumbers_[i].SetColour(255, 255, 255, 255);
    }
    // Remaining MP turns the low-HP red when it cannot pay the cost, for example MP 5 against a
    // cost of 8.
    if (unit.MP() < cost) {
        previewNumbers_[2].SetColour(255, 200, 0, 0);
    }
}

void BattlePanels::HidePreview() {
    previewWindow_.SetEnabled(0);
    for (int i = 0; i < 3; ++i) {
        previewLabels_[i].SetEnabled(0);
        previewNumbers_[i].SetEnabled(0);
    }
}

// --- bonus labels and command banner ------------------------------------------

void BattlePanels::ShowBonus(const AttackBonusResult& bonus, const std::string& command) {
    directionLabel_.SetText(BonusLabelText(bonus.directionLabel, bonus.direction));
    directionLabel_.SetColour(255, 0, 0, 200);
    heightLabel_.SetText(BonusLabelText(bonus.heightLabel, bonus.height));
    // The height label uses the shared colour for a zero or positive bonus and red for a negative
    // one.
    if (bonus.height >= 0) {
        heightLabel_.SetColour(255, 0, 0, 200);
    } else {
        heightLabel_.SetColour(255, 200, 0, 0);
    }
    // Positions and glide states are reset to the resting point, so every attack's slide starts
    // from x 800.
    directionLabel_.position = {kLabelRestX, 30, 0.1f};
    heightLabel_.position = {kLabelRestX, 50, 0.1f};
    directionLabel_.Glides().state[0] = 0;
    heightLabel_.Glides().state[0] = 0;
    // The banner picture uses the same path pattern as the command list buttons.
    commandBanner_.SetTextureName("Button\\Battle\\" + command + ".bmp");
    commandBanner_.SetPos(kLabelRestX, 30, 0.1f);
    commandBanner_.Glides().state[0] = 0;
    commandBanner_.SetEnabled(1);
}

// The three results are OR-combined, so the result is 0 only when all three have arrived.
int BattlePanels::SlideAttackIn(float slide) {
    int moving = 0;
    moving |= directionLabel_.GlideTo(kLabelPlayX, 30, 0.1f, slide);
    moving |= heightLabel_.GlideTo(kLabelPlayX, 50, 0.1f, slide);
    moving |= commandBanner_.GlideTo(kBannerPlayX, 30, 0.1f, slide);
    return moving;
}

// The labels fade to alpha 0 instead of sliding; ClearBonus restores alpha 255 for the next
// attack.
int BattlePanels::SlideAttackOut(float slide, int fadeStep) {
    int moving = 0;
    moving |= directionLabel_.FadeAlpha(0, 0, fadeStep);
    moving |= heightLabel_.FadeAlpha(0, 0, fadeStep);
    moving |= commandBanner_.GlideTo(kBannerGoneX, 30, 0.1f, slide);
    return moving;
}

void BattlePanels::ClearBonus() {
    directionLabel_.SetText("");
    heightLabel_.SetText("");
    directionLabel_.SetAlpha(255);
    heightLabel_.SetAlpha(255);
    commandBanner_.SetEnabled(0);
}

// --- details window -------------------------------------------------------------

void BattlePanels::OpenDetails(const DetailColumns& columns, const CharaValues& enemy) {
    detailsOpen_ = true;
    detailsWindow_.SetPos(kDetailsX, kDetailsHiddenY, kWindowZ);
    detailsWindow_.Glides().state[0] = 0;
    detailsWindow_.SetEnabled(1);
    // The column x offsets from the window's left edge; the same four values appear in both slide
    // methods and must stay equal there, or the columns would jump.
    static constexpr float kColumnX[4] = {10, 190, 240, 290};
    for (int i = 0; i < 4; ++i) {
        detailColumns_[i].SetText(columns.text[i]);
        detailColumns_[i].position = {kDetailsX + kColumnX[i], kDetailsHiddenY + 20, 0.1f};
        detailColumns_[i].Glides().state[0] = 0;
    }
    rightPanel_.SetEnabled(1);
    rightPanel_.Glides().state[0] = 0;
    rightText_.Glides().state[0] = 0;
    rightText_.SetText(enemy.StatusText(true));
    StatusColour(rightText_, enemy);
}

int BattlePanels::SlideDetailsIn(float slide) {
    int moving = detailsWindow_.GlideTo(kDetailsX, kDetailsShownY, kWindowZ, slide);
    static constexpr float kColumnX[4] = {10, 190, 240, 290};
    for (int i = 0; i < 4; ++i) {
        moving |=
            detailColumns_[i].GlideTo(kDetailsX + kColumnX[i], kDetailsShownY + 20, 0.1f, slide);
    }
    // The right panel rises to y 30, with its text at y 40, while the window comes up to y 230.
    moving |= rightPanel_.GlideTo(kRightX, kRightUpY, kWindowZ, slide);
    moving |= rightText_.GlideTo(kRightX + 20, kRightUpY + 10, 0.1f, slide);
    return moving;
}

// Everything glides back to its resting place. Only when all pieces report 0 is detailsOpen_
// cleared, the window hidden and the columns emptied, so ShowUnits controls the right panel again.
int BattlePanels::SlideDetailsOut(float slide) {
    int moving = detailsWindow_.GlideTo(kDetailsX, kDetailsHiddenY, kWindowZ, slide);
    static constexpr float kColumnX[4] = {10, 190, 240, 290};
    for (int i = 0; i < 4; ++i) {
        moving |=
            detailColumns_[i].GlideTo(kDetailsX + kColumnX[i], kDetailsHiddenY + 20, 0.1f, slide);
    }
    moving |= rightPanel_.GlideTo(kRightX, kPanelY, kWindowZ, slide);
    moving |= rightText_.GlideTo(kRightX + 20, kPanelY + 10, 0.1f, slide);
    if (moving == 0) {
        detailsOpen_ = false;
        detailsWindow_.SetEnabled(0);
        for (CTextObject& t : detailColumns_) {
            t.SetText("");
        }
    }
    return moving;
}

// --- victory figures ------------------------------------------------------------

void BattlePanels::StartResultLine(int line, int target) {
    // The target is stored for CountResultLine; any line other than 0 or 1 gets the third label
    // through default.
    resultTargets_[line] = target;
    switch (line) {
    case 0:
        resultLabels_[0].SetText(SJ("＋獲得ＢＰ"));
        break;
    case 1:
        resultLabels_[1].SetText(SJ("イベントボーナス："));
        break;
    default:
        resultLabels_[2].SetText(SJ("所持ＢＰ"));
        break;
    }
}

void BattlePanels::BeginResults() {
    // The numbers are shown fully opaque with their colour reset, before any label text is set.
    for (CScreenNumber& n : resultNumbers_) {
        n.SetEnabled(1);
        n.ForceAlpha(255);
        n.ResetColour();
    }
}

int BattlePanels::CountResultLine(int line, float step) {
    return resultNumbers_[line].CountTo(resultTargets_[line], step);
}

// The labels are blanked and the numbers disabled; the stored targets are left as they were.
void BattlePanels::ClearResults() {
    for (int i = 0; i < 3; ++i) {
        resultLabels_[i].SetText("");
        resultNumbers_[i].SetEnabled(0);
    }
}

// --- drawing ----------------------------------------------------------------------

void BattlePanels::DrawCommandBanner() {
    commandBanner_.Draw();
}

void BattlePanels::DrawPanels() {
    turnBanner_.Draw();
    leftPanel_.Draw();
    rightPanel_.Draw();
    detailsWindow_.Draw();
    previewWindow_.Draw();
    choiceWindow_.Draw();
    commandMenu_.Draw();
    commandList_.Draw();
    // The numbers are drawn only when enabled, and that is checked here; the windows, banners and
    // menus are drawn unconditionally.
    for (CScreenNumber& n : previewNumbers_) {
        if (n.IsEnabled() != 0) {
            n.Draw();
        }
    }
    for (CScreenNumber& n : resultNumbers_) {
        if (n.IsEnabled() != 0) {
            n.Draw();
        }
    }
}

// The texts are drawn after DrawPanels' windows; empty ones, such as the pause label when not
// paused, are still drawn.
void BattlePanels::DrawTexts() {
    leftText_.Draw();
    rightText_.Draw();
    for (CTextObject& t : previewLabels_) {
        t.Draw();
    }
    directionLabel_.Draw();
    heightLabel_.Draw();
    for (CTextObject& t : detailColumns_) {
        t.Draw();
    }
    for (CTextObject& t : resultLabels_) {
        t.Draw();
    }
    pauseLabel_.Draw();
}

} // namespace quolis
