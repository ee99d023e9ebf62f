/*
 * Picks and configures the social platform from the settings; every choice but local gives the
 * null one. The local options start from their own defaults.
 */
#include "engine/platform/SocialPlatform.h"

#include <cmath>

#include "engine/loop/Log.h"
#include "engine/platform/LocalSocialPlatform.h"
#include "engine/platform/NullSocialPlatform.h"
#include "engine/platform/ServiceProvider.h"
#include "engine/platform/Settings.h"

namespace engine {

namespace {
constexpr const char* SIGN_IN_KEY = "services.social.localSignIn";
constexpr const char* OVERLAY_SECONDS_KEY = "services.social.overlaySeconds";
} // namespace

std::unique_ptr<SocialPlatform> SocialPlatform::Create(const Settings& settings) {
    if (ServiceProvider::Choose(settings, "social") != ServiceProvider::Kind::LOCAL)
        return std::make_unique<NullSocialPlatform>();
    LocalSocialPlatform::Options options;
    // The option's present value serves as the fallback, so an undeclared setting leaves the
    // default alone.
    options.signIn = settings.GetBool(SIGN_IN_KEY, options.signIn);
    const double seconds = settings.GetFloat(OVERLAY_SECONDS_KEY, options.overlaySeconds);
    // NaN already fails the first test; infinity needs the second.
    if (seconds > 0 && std::isfinite(seconds)) options.overlaySeconds = seconds;
    else Log::Warning("Setting ", OVERLAY_SECONDS_KEY, " must be above 0; using ", options.overlaySeconds);
    return std::make_unique<LocalSocialPlatform>(options);
}

} // namespace engine
