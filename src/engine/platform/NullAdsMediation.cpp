/*
 * Each request for an ad, and the integration check, becomes a failure event queued through one
 * DeferredCalls member, so listeners are told after the request has returned, not inside it.
 */
#include "engine/platform/NullAdsMediation.h"

#include "engine/loop/Log.h"

namespace engine {

void NullAdsMediation::Init(const std::string&, const std::string&, const std::string&) {
    Log::Debug("Ads: null provider, no ads will be shown");
}

void NullAdsMediation::ValidateIntegration() {
    // The event is raised when the queue runs, so a listener added after the call can still hear
    // it.
    later.NextFrame([this] { integrationValidated.Invoke(false, NO_PROVIDER_TEXT); });
}

void NullAdsMediation::LoadInterstitial() {
    later.NextFrame([this] { interstitialLoadFailed.Invoke(ERROR_NO_PROVIDER, NO_PROVIDER_TEXT); });
}

void NullAdsMediation::ShowInterstitial(const std::string&) {
    later.NextFrame([this] { interstitialShowFailed.Invoke(ERROR_NO_PROVIDER, NO_PROVIDER_TEXT); });
}

void NullAdsMediation::ShowRewardedVideo(const std::string&) {
    later.NextFrame([this] { rewardedVideoShowFailed.Invoke(ERROR_NO_PROVIDER, NO_PROVIDER_TEXT); });
}

} // namespace engine
