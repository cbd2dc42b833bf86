#pragma once
// What the files of PlatformHost (PlatformHost.cpp, HostInput.cpp,
// HostWindow.cpp, HostUi.cpp, HostPresent.cpp) share. Private to
// src/platform/sdl.

namespace quolis::host_detail {

// The window menu's font family (Japanese, proportional).
inline constexpr const char* kUiFontFamily = "IPAPGothic";

} // namespace quolis::host_detail
