#pragma once
// Where the program finds its data and keeps the player's files, and the
// window as the player left it.
#include "platform/LaunchOptions.h"
#include "platform/WindowState.h"

#include <optional>

namespace quolis {

// The data folder and the player's folder for saves and settings. A player's
// folder that cannot be made is reported, and the game starts anyway: its
// writes then fail, and none of them lands in the data folder instead.
void SetUpFolders(const LaunchOptions& options);

// The window as the player left it, from its file beside User.ini (none:
// the window opens maximised, as the original's).
std::optional<WindowState> ReadWindowState();
void WriteWindowState(const WindowState& state);

} // namespace quolis
