#pragma once
// Sets up one run of the game from its options (folders, log, settings, stores,
// content, the engine) and runs the frame loop, windowed or headless. Returns the
// process exit code: 0; 1 when the run could not do what was asked (no content, no
// display, a headless run stuck on a scene that cannot be loaded); 2 when the
// options name a scene or level that does not exist.
#include "app/CommandLine.h"

namespace app {

int Run(const Options& options);

} // namespace app
