#pragma once
// The game's advertisements (AdsManager::adcontrol): rewarded videos whose callback
// runs only when the viewer earned the reward, and interstitials, over the engine's
// ads-mediation service. The first copy lives for the whole process; a second copy
// destroys itself. Without a copy, callers treat ads as never ready.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/object/Component.h"

namespace engine { class AdsMediation; class TypeRegistry; }

namespace game {

class AdsManager : public engine::Component {
public:
    static inline AdsManager* adcontrol = nullptr;

    AdsManager();
    ~AdsManager() override;

    bool IsLoadedVideo() const;
    /// A paced interstitial: the first request of a process shows one, then one
    /// request in every RemoteConfigController::NumberPassLevelShowAds + 1 does.
    void ShowInterstitialAd();
    /// Shows an interstitial when one is ready; otherwise loads one 1 s later.
    void ShowInterstitialAdNow();
    /// Stores the callback (replacing a pending one) and shows a rewarded video.
    void ShowRewardedAd(std::function<void()> callback);
    /// The same, and `noReward` runs instead when the video fails to show or closes
    /// without a reward (so a caller waiting on the video is never left stuck).
    void ShowRewardedAd(std::function<void()> callback, std::function<void()> noReward);
    /// Asks the service for an interstitial (called by name, 1 s after a show found none).
    void LoadInterstitial();

    /// Replaces the service (tests, or a provider chosen elsewhere); call before or
    /// after creation. Without one, OnCreate makes the provider the settings ask for.
    void UseService(std::unique_ptr<engine::AdsMediation> service);
    engine::AdsMediation* Service() const { return service.get(); }

    void OnCreate() override;
    void OnDestroy() override;
    static void Register(engine::TypeRegistry& registry);

private:
    void Listen();
    void Rewarded();
    void Unrewarded();

    /// Paced requests still to skip before the next one shows an ad.
    int32_t checkNumberPassLevelShowAds = 0;
    std::function<void()> pendingReward;
    std::function<void()> pendingNoReward;
    std::unique_ptr<engine::AdsMediation> service;
    bool listening = false;
    bool rewardedThisShow = false;
};

} // namespace game
