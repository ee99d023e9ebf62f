#pragma once
// The game's advertisements (AdsManager::adcontrol): rewarded videos whose callback
// runs only when the viewer earned the reward, and interstitials, over the engine's
// ads-mediation service. The first copy lives for the whole process; a second copy
// destroys itself. Without a copy, callers treat ads as never ready.
//
// The application key ("services.ads.appKey", 9 lowercase hexadecimal characters)
// is a secret: it goes to the service and nowhere else, never into a log line.
// A player who turned ads off (ShopData::hasDisabledAds) gets no interstitial.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/object/Component.h"
#include "engine/object/Handle.h"

namespace engine { class AdsMediation; class Settings; class TypeRegistry; }

namespace game {

class AdsManager : public engine::Component {
public:
    static inline AdsManager* adcontrol = nullptr;
    static constexpr const char* APP_KEY_SETTING = "services.ads.appKey";
    static constexpr double INTERSTITIAL_RELOAD_DELAY = 1.0;

    /// Test mode (a template field): rewards come at once without a video, and
    /// paced interstitials never show.
    bool isTest = false;
    std::string interstitialUnit = "DefaultInterstitial";
    std::string rewardedUnit = "DefaultRewardedVideo";

    AdsManager();
    ~AdsManager() override;

    bool IsLoadedVideo() const;
    /// A paced interstitial: the first request of a process shows one, then one
    /// request in every RemoteConfigController::NumberPassLevelShowAds + 1 does.
    void ShowInterstitialAd();
    /// Shows an interstitial when one is ready; 1 s of game time later, loads one
    /// unless one is ready by then.
    void ShowInterstitialAdNow();
    /// Stores the callback (replacing a pending one) and shows a rewarded video; the
    /// callback runs once, on the reward. With no video ready a video is asked for
    /// and nothing is shown.
    void ShowRewardedAd(std::function<void()> callback);
    /// The same, and `noReward` runs instead when no video could be shown or it
    /// closed without a reward (so a caller waiting on the video is never stuck).
    void ShowRewardedAd(std::function<void()> callback, std::function<void()> noReward);
    /// The same for a component: it is held by handle, and the calls are skipped
    /// when it has been destroyed by the time the video ends.
    template <typename T>
    void ShowRewardedAd(T& caller, std::function<void(T&)> callback, std::function<void(T&)> noReward = {}) {
        engine::Handle<T> held(&caller);
        ShowRewardedAd(Guarded(held, std::move(callback)), noReward ? Guarded(held, std::move(noReward)) : nullptr);
    }
    /// Asks the service for an interstitial unless one is ready (called by name).
    void LoadInterstitial();

    /// Replaces the service (tests, or a provider chosen elsewhere) and starts it;
    /// call before or after creation. Without one, OnCreate makes the provider the
    /// settings ask for.
    void UseService(std::unique_ptr<engine::AdsMediation> service);
    engine::AdsMediation* Service() const { return service.get(); }
    /// Whether a rewarded callback is waiting for its video.
    bool HasPendingReward() const { return static_cast<bool>(pendingReward); }

    /// The application key of the settings; "" (logged without the value) when it
    /// is not 9 lowercase hexadecimal characters.
    static std::string ReadAppKey(const engine::Settings& settings);
    static bool IsWellFormedAppKey(std::string_view key);

    void OnCreate() override;
    void OnDestroy() override;
    static void Register(engine::TypeRegistry& registry);

private:
    template <typename T> static std::function<void()> Guarded(engine::Handle<T> held, std::function<void(T&)> call) {
        return [held, call = std::move(call)] {
            if (T* target = held.Get()) call(*target);
            else SkippedForGoneCaller();
        };
    }
    static void SkippedForGoneCaller();

    void StartService(engine::AdsMediation& started);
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
