/*
 * Turns the build's STATUEFALL_VERSION into one shared string, returned by reference.
 */
#include "engine/platform/Application.h"

namespace engine {

const std::string& Application::Version() {
    static const std::string version = STATUEFALL_VERSION;
    return version;
}

} // namespace engine
