/*
 * Draws the menu strip with Dear ImGui and gathers the text whose glyphs the interface font needs.
 * DrawWindowMenu walks the game's WindowMenu groups and queues each chosen item's id on the
 * GameHost. It then appends the view menu, whose items change the PlatformHost directly.
 * InterfaceText and MenuStripText concatenate the same labels, so they must stay in step with what
 * is drawn.
 */
#include "main/WindowMenuDraw.h"

#include "app/WindowMenu.h"
#include "main/GameHost.h"
#include "main/KeyConfigWindow.h"

#include <imgui.h>

namespace quolis {

namespace {

// The window's own menu after the game's: full screen and how the picture
// fills the window.
struct ViewMenuTexts {
    const char* menu = "表示";
    const char* fullScreen = "フルスクリーン";
    const char* keepShape = "4:3 のまま表示";
    const char* stretch = "ウィンドウ全体に引き伸ばす";
    const char* sharp = "くっきり拡大（ニアレスト）";
    const char* smooth = "なめらか拡大";
    // Joins every field; a label added to the struct must be added here too, or InterfaceText will
    // not carry its glyphs.
    std::string All() const {
        return std::string(menu) + fullScreen + keepShape + stretch + sharp + smooth;
    }
};
constexpr ViewMenuTexts kViewMenu;

void DrawViewMenu(PlatformHost& platform) {
    if (!ImGui::BeginMenu(kViewMenu.menu)) {
        return;
    }
    // Full screen toggles: the item flips whatever state the platform reports this frame.
    if (ImGui::MenuItem(kViewMenu.fullScreen, "F11", platform.FullScreen())) {
        platform.SetFullScreen(!platform.FullScreen());
    }
    ImGui::Separator();
    // These two items form a pair: exactly one shows checked, and choosing either sets its own
    // value rather than toggling.
    if (ImGui::MenuItem(kViewMenu.keepShape, nullptr, !platform.Stretch())) {
        platform.SetStretch(false);
    }
    if (ImGui::MenuItem(kViewMenu.stretch, nullptr, platform.Stretch())) {
        platform.SetStretch(true);
    }
    ImGui::Separator();
    if (ImGui::MenuItem(kViewMenu.sharp, nullptr, !platform.Smooth())) {
        platform.SetSmooth(false);
    }
    if (ImGui::MenuItem(kViewMenu.smooth, nullptr, platform.Smooth())) {
        platform.SetSmooth(true);
    }
    ImGui::EndMenu();
}

} // namespace

void DrawWindowMenu(CGameApp& app, GameHost& host, PlatformHost& platform) {
    for (const MenuGroup& group : WindowMenu()) {
        // A direct group appears as a single item in the strip itself and uses only its first
        // item, so its item list must not be empty.
        if (group.direct) {
            const MenuItem& item = group.items.front();
            if (ImGui::MenuItem(item.label, nullptr, app.MenuChecked(item.id))) {
                host.QueueCommand(item.id);
            }
            continue;
        }
        if (ImGui::BeginMenu(group.label)) {
            for (const MenuItem& item : group.items) {
                if (ImGui::MenuItem(item.label, nullptr, app.MenuChecked(item.id))) {
                    host.QueueCommand(item.id);
                }
            }
            ImGui::EndMenu();
        }
    }
    DrawViewMenu(platform);
}

std::string InterfaceText() {
    std::string text;
    for (const MenuGroup& group : WindowMenu()) {
        text += group.label;
        for (const MenuItem& item : group.items) {
            text += item.label;
        }
    }
    text += KeyConfigWindowTexts();
    text += kViewMenu.All();
    return text;
}

std::string MenuStripText() {
    std::string text;
    for (const MenuGroup& group : WindowMenu()) {
        text += group.label;
    }
    // Only the menu titles are included here; the submenu labels' glyphs come later through
    // InterfaceText.
    text += kViewMenu.menu;
    return text;
}

} // namespace quolis
