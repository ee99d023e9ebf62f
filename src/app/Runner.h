#pragma once
// Sets up one run of the game from its options (folders, log, settings, stores,
// content, the engine) and runs the frame loop, windowed or headless. Returns the
// process exit code.
#include "app/CommandLine.h"

namespace app {

int Run(const Options& options);

} // namespace app
