/*
 * Draws the key configuration window with Dear ImGui at fixed dialog-unit positions: static labels
 * and buttons from two tables, then five grids of label and value-box pairs whose ids index the
 * CKeyConfig. Every position goes through At and Size, which scale units to pixels and move all
 * content below the caption bar. Drawing only reads the configuration, whose focus and enabled
 * state are queried each frame; a clicked button just appends its id to the caller's list. Texts
 * from the configuration are CP932 and are converted to UTF-8, while the tables' own texts are
 * already UTF-8.
 */
#include "main/KeyConfigWindow.h"

#include "common/Text.h"
#include "platform/sdl/PlatformHost.h"

#include <imgui.h>

#include <string>
#include <string_view>

namespace quolis {

namespace {

// Dialog units to pixels for the 16-pixel interface font.
constexpr float kUnitX = 2.2f;
// With these factors the window's 307 by 221 units become 675.4 by 442 pixels, before the caption
// height is added.
constexpr float kUnitY = 2.0f;
constexpr float kWidthUnits = 307, kHeightUnits = 221;

// The client area starts below the caption bar.
float CaptionHeight() {
    // One line of font plus frame padding above and below; with a padding of 3 and a 16-pixel font
    // that is 22 pixels.
    return ImGui::GetFontSize() + 2 * ImGui::GetStyle().FramePadding.y;
}
ImVec2 At(float x, float y) {
    // Positions are relative to the window's top-left corner, so with the window padding set to
    // zero At(13, 29) lands at 28.6 by 58 pixels plus the caption height.
    return ImVec2(x * kUnitX, y * kUnitY + CaptionHeight());
}
ImVec2 Size(float w, float h) {
    return ImVec2(w * kUnitX, h * kUnitY);
}

void LabelUtf8(const std::string& utf8, float x, float y) {
    ImGui::SetCursorPos(At(x, y));
    NoteUiText(utf8);
    ImGui::TextUnformatted(utf8.c_str());
}
void Label(const std::string& cp932, float x, float y) {
    LabelUtf8(Cp932ToUtf8(cp932), x, y);
}

void Button(const CKeyConfig& config, std::vector<int>& clicks, int id, const char* utf8, float x,
            float y, float w, float h) {
    ImGui::SetCursorPos(At(x, y));
    bool enabled = config.Enabled(id);
    bool focused = config.Focus() == id;
    ImGui::BeginDisabled(!enabled);
    // The focused button gets a 2-pixel frame border; this push and pop, like BeginDisabled and
    // EndDisabled, must pair on every path.
    if (focused) {
        ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2.0f);
    }
    // The id after ## keeps buttons that share a text, such as the repeated start and default
    // buttons, distinct to ImGui while only the text is shown.
    std::string label = std::string(utf8) + "##" + std::to_string(id);
    if (ImGui::Button(label.c_str(), Size(w, h))) {
        clicks.push_back(id);
    }
    if (focused) {
        ImGui::PopStyleVar();
    }
    ImGui::EndDisabled();
}

// A joypad binding as the pad calls the button: "A (2)" for "Button 2" on a
// pad with a known layout; the binding's own text otherwise.
std::string PadText(const std::string& utf8, PadStyle pad) {
    int button = JoypadButtonOfName(utf8);
    std::string label = PadButtonLabel(pad, button);
    // An empty label means the layout names no such button, so the binding's text is shown
    // unchanged.
    return label.empty() ? utf8 : label + " (" + std::to_string(button) + ")";
}

// A read-only bordered value box.
void ValueBox(const CKeyConfig& config, int id, float x, float y, PadStyle pad) {
    // The draw list takes screen coordinates, so the window position is added to the
    // window-relative At offset; the box neither moves the cursor nor takes input.
    ImVec2 p = ImGui::GetWindowPos();
    ImVec2 a = At(x, y);
    ImVec2 size = Size(34, 16);
    ImVec2 min(p.x + a.x, p.y + a.y);
    ImVec2 max(min.x + size.x, min.y + size.y);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(min, max, IM_COL32(255, 255, 255, 255));
    bool focused = config.Focus() == id;
    draw->AddRect(min, max, focused ? IM_COL32(0, 90, 220, 255) : IM_COL32(120, 120, 120, 255),
                  0.0f, 0, focused ? 2.0f : 1.0f);
    std::string text = KeyConfigValueText(config, id, pad);
    NoteUiText(text);
    // The text starts 4 pixels in and is centred vertically: a 32-pixel box and a 16-pixel font
    // give an 8-pixel top offset.
    draw->AddText(ImVec2(min.x + 4, min.y + (size.y - ImGui::GetFontSize()) / 2),
                  IM_COL32(0, 0, 0, 255), text.c_str());
}

} // namespace

std::string KeyConfigValueText(const CKeyConfig& config, int box, PadStyle pad) {
    return PadText(Cp932ToUtf8(config.Text(box)), pad);
}

namespace {

constexpr const char* kCaption = "キーコンフィグ";
struct FixedLabel {
    const char* text;
    float x, y;
};
constexpr FixedLabel kLabels[] = {
    {"ジョイパッド", 18, 14}, {"キーボード", 18, 86}, {"マウス", 18, 153}};
struct FixedButton {
    int id;
    const char* text;
    float x, y, w, h;
};
constexpr FixedButton kButtons[] = {
    {kKcJoypadStart, "設定開始", 13, 29, 44, 15},
    {kKcJoypadDefault, "デフォルト", 13, 49, 44, 15},
    {kKcKeyboardStart, "設定開始", 13, 102, 44, 15},
    {kKcKeyboardDefault, "デフォルト", 13, 122, 44, 15},
    {kKcMouseStart, "設定開始", 13, 169, 44, 15},
    {kKcMouseDefault, "デフォルト", 13, 189, 44, 15},
    {kKcAbort, "中止", 159, 162, 67, 18},
    {kKcAllDefaults, "全部デフォルトにする", 160, 190, 67, 18},
    {kKcClose, "キーコンフィグ終了", 237, 190, 59, 18},
};

struct Cell {
    int label, box;
};

void Grid(const CKeyConfig& config, const Cell* cells, int count, float labelY, float boxY,
          PadStyle pad = PadStyle::None) {
    // Five fixed column positions, so count must stay at or below five.
    static constexpr float kColumns[5] = {68, 113, 159, 206, 253};
    for (int i = 0; i < count; ++i) {
        Label(config.Text(cells[i].label), kColumns[i], labelY);
        ValueBox(config, cells[i].box, kColumns[i], boxY, pad);
    }
}

} // namespace

std::string KeyConfigWindowTexts() {
    std::string texts = kCaption;
    for (const FixedLabel& label : kLabels) {
        texts += label.text;
    }
    for (const FixedButton& b : kButtons) {
        texts += b.text;
    }
    // Action names come from the configuration in CP932 and are converted like every other
    // configuration text.
    for (int action = 0; action < kActionTriggerCount; ++action) {
        texts += Cp932ToUtf8(KeyConfigActionName(action));
    }
    return texts;
}

void DrawKeyConfigWindow(const CKeyConfig& config, std::vector<int>& clicks, PadStyle pad) {
    ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(vp->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImVec2 size = Size(kWidthUnits, kHeightUnits);
    // Placed centred on every frame; the height adds the caption because At shifts all content
    // below it.
    ImGui::SetNextWindowSize(ImVec2(size.x, size.y + CaptionHeight()), ImGuiCond_Always);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(236, 233, 216, 255));
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(0, 0, 0, 255));
    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(245, 245, 240, 255));
    ImGui::PushStyleColor(ImGuiCol_Border, IM_COL32(60, 60, 60, 255));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoScrollbar;
    // The part after ### fixes the window's ImGui id independently of the visible caption.
    const std::string caption = std::string(kCaption) + "###quolis-key-config";
    if (ImGui::Begin(caption.c_str(), nullptr, flags)) {
        for (const FixedLabel& label : kLabels) {
            LabelUtf8(label.text, label.x, label.y);
        }
        for (const FixedButton& b : kButtons) {
            Button(config, clicks, b.id, b.text, b.x, b.y, b.w, b.h);
        }

        static constexpr Cell kJoypad1[] = {
            {1004, 1000}, {1022, 1007}, {1026, 1008}, {1027, 1009}, {1028, 1025}};
        static constexpr Cell kJoypad2[] = {{1029, 1005}, {1030, 1006}, {1031, 1021}, {1032, 1024}};
        static constexpr Cell kKeyboard1[] = {
            {1013, 1010}, {1036, 1016}, {1033, 1017}, {1035, 1038}, {1043, 1044}};
        static constexpr Cell kKeyboard2[] = {
            {1034, 1014}, {1037, 1015}, {1039, 1040}, {1041, 1042}, {1047, 1048}};
        static constexpr Cell kMouse[] = {{1045, 1018}, {1046, 1023}};
        // Only the joypad grids pass the pad layout; the keyboard and mouse boxes keep the default
        // PadStyle::None.
        Grid(config, kJoypad1, 5, 8, 20, pad);
        Grid(config, kJoypad2, 4, 42, 56, pad);
        Grid(config, kKeyboard1, 5, 81, 93);
        Grid(config, kKeyboard2, 5, 115, 129);
        Grid(config, kMouse, 2, 167, 179);
    }
    // End runs whether or not Begin returned true, and the pops below match the one style variable
    // and four colours pushed above.
    ImGui::End();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(4);
}

} // namespace quolis
