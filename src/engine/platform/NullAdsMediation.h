#pragma once
// The ads provider of CI and of builds without a mediation SDK: nothing is ever
// ready; a load answers load failed and a show answers show failed, both later and
// with ERROR_NO_PROVIDER; the integration check answers false. No journal.
#include "engine/platform/AdsMediation.h"
#include "engine/platform/DeferredCalls.h"

namespace engine {

class NullAdsMediation : public AdsMediation {
public:
    static constexpr const char* NO_PROVIDER_TEXT = "no ads mediation in this build (null provider)";

    void Init(const std::string& appKey, const std::string& interstitialUnit, const std::string& rewardedUnit) override;
    void ValidateIntegration() override;
    bool IsInterstitialReady() const override { return false; }
    void LoadInterstitial() override;
    void ShowInterstitial(const std::string& placement = "") override;
    bool IsRewardedVideoAvailable() const override { return false; }
    void ShowRewardedVideo(const std::string& placement = "") override;

private:
    DeferredCalls later;
};

} // namespace engine
