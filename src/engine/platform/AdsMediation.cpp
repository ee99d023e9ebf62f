/*
 * Builds the ads-mediation provider that the settings ask for: the null one unless the choice is
 * local, else a local one whose outcome and display time are read from the settings. A bad value
 * is logged and does not stop the creation.
 */
#include "engine/platform/AdsMediation.h"

#include "engine/loop/Log.h"
#include "engine/platform/LocalAdsMediation.h"
#include "engine/platform/NullAdsMediation.h"
#include "engine/platform/ServiceProvider.h"
#include "engine/platform/Settings.h"

namespace engine {

namespace {
constexpr const char* OUTCOME_KEY = "services.ads.localOutcome";
constexpr const char* SHOW_SECONDS_KEY = "services.ads.localShowSeconds";
} // namespace

std::unique_ptr<AdsMediation> AdsMediation::Create(const Settings& settings) {
    if (ServiceProvider::Choose(settings, "ads") != ServiceProvider::Kind::LOCAL)
        return std::make_unique<NullAdsMediation>();
    LocalAdsMediation::Options options;
    const std::string outcome = settings.GetString(OUTCOME_KEY, "reward");
    if (!LocalAdsMediation::ParseOutcome(outcome, options.outcome))
        Log::Warning("Setting ", OUTCOME_KEY, ": unknown outcome '", outcome, "' (reward, close or fail); using reward");
    const double seconds = settings.GetFloat(SHOW_SECONDS_KEY, options.showSeconds);
    // NaN, like zero or a negative number, fails this test and leaves the preset duration in
    // place.
    if (seconds > 0) options.showSeconds = seconds;
    else Log::Warning("Setting ", SHOW_SECONDS_KEY, " must be above 0; using ", options.showSeconds);
    return std::make_unique<LocalAdsMediation>(options);
}

} // namespace engine
