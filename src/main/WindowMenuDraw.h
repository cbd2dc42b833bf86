#pragma once
// The window menu in the strip above the game view, drawn with Dear ImGui:
// the game's menu groups, then the window's own view menu.
#include "app/GameApp.h"
#include "platform/sdl/PlatformHost.h"

#include <string>

namespace quolis {

class GameHost;

// Draws the menu strip (inside an ImGui frame). A chosen game item is queued
// on `host` and runs at the start of the next pass; the view menu's items act
// on the window at once and are no game input.
void DrawWindowMenu(CGameApp& app, GameHost& host, PlatformHost& platform);

// The glyphs the interface font needs: every menu label and the key
// configuration window's texts (message boxes add theirs when they open).
std::string InterfaceText();
// The glyphs of the strip at the first frame: the menu titles.
std::string MenuStripText();

} // namespace quolis
