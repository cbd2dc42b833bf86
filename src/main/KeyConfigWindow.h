#pragma once
// The key configuration window drawn with Dear ImGui inside the game window.
#include "input/KeyConfig.h"
#include "platform/PadNames.h"

#include <string>
#include <vector>

namespace quolis {

// Draws the window once (inside an ImGui frame). Clicked button ids are
// appended to `clicks`; they are handed to the window's logic outside the
// frame, so a message box it raises gets frames of its own. The joypad's
// bindings are shown with the attached pad's own button names.
void DrawKeyConfigWindow(const CKeyConfig& config, std::vector<int>& clicks, PadStyle pad);

// What the value box `box` shows: its binding, a joypad button by the name
// the attached pad (of layout `pad`) prints on it, "× (2)" for "Button 2".
std::string KeyConfigValueText(const CKeyConfig& config, int box, PadStyle pad);

// The window's fixed texts (UTF-8): caption, labels, buttons, action names.
std::string KeyConfigWindowTexts();

} // namespace quolis
