/*
 * Picks the analytics provider from the settings and turns result codes into text for logs.
 */
#include "engine/platform/Analytics.h"

#include "engine/loop/Log.h"
#include "engine/platform/LocalAnalytics.h"
#include "engine/platform/NullAnalytics.h"
#include "engine/platform/ServiceProvider.h"
#include "engine/platform/Settings.h"

namespace engine {

namespace {
constexpr const char* ENABLED_KEY = "services.analytics.enabled";
} // namespace

std::unique_ptr<Analytics> Analytics::Create(const Settings& settings) {
    // Switching analytics off does not select the null provider: the flag goes to the local one,
    // which answers ANALYTICS_DISABLED.
    if (ServiceProvider::Choose(settings, "analytics") == ServiceProvider::Kind::LOCAL)
        return std::make_unique<LocalAnalytics>(settings.GetBool(ENABLED_KEY, true), settings);
    return std::make_unique<NullAnalytics>();
}

const char* Analytics::ResultName(Result result) {
    switch (result) {
    case Result::OK: return "OK";
    case Result::NOT_INITIALIZED: return "NOT_INITIALIZED";
    case Result::ANALYTICS_DISABLED: return "ANALYTICS_DISABLED";
    case Result::TOO_MANY_ITEMS: return "TOO_MANY_ITEMS";
    case Result::SIZE_LIMIT_REACHED: return "SIZE_LIMIT_REACHED";
    case Result::INVALID_DATA: return "INVALID_DATA";
    }
    // Reached only by a value outside the enum; with no default case the compiler can warn about
    // an unnamed enumerator.
    return "UNKNOWN";
}

} // namespace engine
