#pragma once
// An ads-mediation service whose readiness a test sets and whose calls it counts;
// its events are raised by the test itself.
#include <string>

#include "engine/platform/AdsMediation.h"

namespace adstest {

class ScriptedAds : public engine::AdsMediation {
public:
    bool interstitialReady = false;
    bool videoReady = false;
    int interstitialShows = 0;
    int interstitialLoads = 0;
    int videoShows = 0;
    int videoLoads = 0;
    int validations = 0;
    std::string appKey, interstitialUnit, rewardedUnit;
    void Init(const std::string& key, const std::string& interstitial, const std::string& rewarded) override {
        appKey = key;
        interstitialUnit = interstitial;
        rewardedUnit = rewarded;
    }
    void ValidateIntegration() override { ++validations; }
    bool IsInterstitialReady() const override { return interstitialReady; }
    void LoadInterstitial() override { ++interstitialLoads; }
    void ShowInterstitial(const std::string&) override { ++interstitialShows; }
    bool IsRewardedVideoAvailable() const override { return videoReady; }
    void LoadRewardedVideo() override { ++videoLoads; }
    void ShowRewardedVideo(const std::string&) override { ++videoShows; }
};

} // namespace adstest
