#pragma once
// The content viewer mode of the program: one model, mesh, stage floor or
// attack on screen instead of the game (see ViewerRequest).
#include "main/CommandLine.h"
#include "platform/LaunchOptions.h"
#include "platform/sdl/PlatformHost.h"

namespace quolis {

// Runs the viewer on an open host until the window closes or the frame limit
// of the options is reached; writes the requested screenshots. Returns the
// exit status.
int RunViewer(PlatformHost& host, const LaunchOptions& options, const ViewerRequest& request);

} // namespace quolis
