#pragma once
// The ads-mediation service: interstitials (full-screen ads between screens) and
// rewarded videos (the viewer earns a reward by watching). Every answer is an event
// raised later on the main thread (at the start of a frame), never inside the call.
//
// Providers, chosen by Create from the settings ("services.ads.provider", or
// "services.provider" when that is empty):
//   null   the default and CI's: never ready; a load fails and a show fails, later,
//          with ERROR_NO_PROVIDER;
//   local  desktop stand-in (LocalAdsMediation.h): ads are ready a second after a
//          load and show as a labelled placeholder overlay.
//
// The application key ("services.ads.appKey") is a secret: no provider logs,
// journals or shows it.
#include <memory>
#include <string>

#include "engine/object/Event.h"

namespace engine {

class Settings;

class AdsMediation {
public:
    /// Failure codes carried by the load-failed and show-failed events.
    static constexpr int ERROR_NO_PROVIDER = 1;       ///< no mediation in this build (null provider)
    static constexpr int ERROR_NOT_INITIALISED = 2;   ///< called before Init
    static constexpr int ERROR_NOT_READY = 3;         ///< no ad of that kind is loaded
    static constexpr int ERROR_SHOW_IN_PROGRESS = 4;  ///< another ad is on the screen
    static constexpr int ERROR_PLACEHOLDER_FAILURE = 5; ///< the local provider asked to fail

    virtual ~AdsMediation() = default;

    /// The provider the settings ask for; an unknown name is logged and gives null.
    static std::unique_ptr<AdsMediation> Create(const Settings& settings);

    /// Starts the service with the application key and the two ad units. Rewarded
    /// videos load by themselves from then on (availability events tell when).
    virtual void Init(const std::string& appKey, const std::string& interstitialUnit,
                      const std::string& rewardedUnit) = 0;
    /// The integration self-check; answered by integrationValidated.
    virtual void ValidateIntegration() = 0;

    virtual bool IsInterstitialReady() const = 0;
    /// Answered by interstitialReady or interstitialLoadFailed.
    virtual void LoadInterstitial() = 0;
    /// Answered by opened, show succeeded … closed, or by show failed.
    virtual void ShowInterstitial(const std::string& placement = "") = 0;

    virtual bool IsRewardedVideoAvailable() const = 0;
    /// Asks for a rewarded video now rather than when the service gets to it;
    /// answered by availability changed. Providers that cannot load do nothing.
    virtual void LoadRewardedVideo() {}
    /// Answered by opened, started, ended, rewarded, closed (the reward only for a
    /// finished view), or by show failed.
    virtual void ShowRewardedVideo(const std::string& placement = "") = 0;

    /// A click or tap in window pixels (origin bottom-left, as engine input gives
    /// them); true when an ad on the screen took it, so nothing beneath may.
    virtual bool HandleClick(float /*x*/, float /*y*/) { return false; }
    /// True while an ad covers the screen.
    virtual bool IsShowing() const { return false; }

    Event<> interstitialReady;
    Event<int, std::string> interstitialLoadFailed; ///< code, description
    Event<> interstitialShowSucceeded;
    Event<int, std::string> interstitialShowFailed; ///< code, description
    Event<> interstitialClicked;
    Event<> interstitialOpened;
    Event<> interstitialClosed;

    Event<bool> rewardedVideoAvailabilityChanged; ///< the new availability
    Event<> rewardedVideoOpened;
    Event<> rewardedVideoStarted;
    Event<> rewardedVideoEnded;
    Event<> rewardedVideoClosed;
    Event<int, std::string> rewardedVideoShowFailed; ///< code, description
    Event<int, std::string> rewardedVideoRewarded;   ///< amount, reward name

    /// The integration check's answer: whether everything is in place, and a report.
    Event<bool, std::string> integrationValidated;
};

} // namespace engine
