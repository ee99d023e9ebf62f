/*
 * Resolves a provider name in two steps, the service's own key first and the shared key when that
 * one is empty, then matches the name exactly, case included.
 */
#include "engine/platform/ServiceProvider.h"

#include <string>

#include "engine/loop/Log.h"
#include "engine/platform/Settings.h"

namespace engine {

namespace {
constexpr const char* SHARED_KEY = "services.provider";
} // namespace

ServiceProvider::Kind ServiceProvider::Choose(const Settings& settings, std::string_view service) {
    std::string key = "services." + std::string(service) + ".provider";
    std::string name = settings.GetString(key);
    if (name.empty()) {
        // The key is reassigned along with the name so the warning points at the setting that held
        // it.
        key = SHARED_KEY;
        name = settings.GetString(key, "null");
    }
    if (name == "local") return Kind::LOCAL;
    if (name != "null")
        Log::Warning("Setting ", key, ": unknown ", service, " provider '", name, "' (null or local); using null");
    return Kind::NONE;
}

} // namespace engine
