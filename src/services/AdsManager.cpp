/*
 * Runs rewarded videos and interstitials over one mediation service that the component owns.
 * OnCreate claims the static pointer, obtains a service if none was given, and starts it. A
 * rewarded request parks two callbacks, and the service's later events settle them through
 * Rewarded or Unrewarded: whichever runs first takes its callback and drops the other.
 * Interstitials have no callbacks; a countdown paces them and a delayed call by name reloads them.
 */
#include "services/AdsManager.h"

#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/platform/AdsMediation.h"
#include "engine/platform/Settings.h"
#include "progress/ShopData.h"
#include "services/RemoteConfigController.h"

namespace game {

namespace {
constexpr size_t APP_KEY_LENGTH = 9;
/// Paced requests skipped after each shown when there is no remote configuration.
constexpr int32_t DEFAULT_PASSES_BETWEEN_ADS = 3;
} // namespace

// Constructor and destructor are defined here because the header only forward-declares
// AdsMediation, and the unique_ptr needs the complete type to delete it.
AdsManager::AdsManager() = default;
AdsManager::~AdsManager() = default;

// Accepts digits and lowercase a to f only, so an uppercase 'A', a space or an eight-character
// text is refused.
bool AdsManager::IsWellFormedAppKey(std::string_view key) {
    if (key.size() != APP_KEY_LENGTH) return false;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// A missing key is an ordinary case and logs as information, while a malformed one logs a warning.
// Both come back empty, so StartService still calls Init.
std::string AdsManager::ReadAppKey(const engine::Settings& settings) {
    std::string key = settings.GetString(APP_KEY_SETTING);
    if (key.empty()) {
        engine::Log::Info("Ads: no application key in ", APP_KEY_SETTING, "; ads start without one");
        return key;
    }
    if (!IsWellFormedAppKey(key)) {
        // Said without the value: even a mistyped key is a secret.
        engine::Log::Warning("Ads: ", APP_KEY_SETTING, " is not 9 lowercase hexadecimal characters; ads start without a key");
        return "";
    }
    return key;
}

void AdsManager::OnCreate() {
    // A duplicate leaves before it creates a service or adds listeners, so the registered copy's
    // state stays untouched.
    if (adcontrol && adcontrol != this) {
        engine::GameObject::Destroy(&Owner());
        return;
    }
    adcontrol = this;
    engine::GameObject::DontDestroyOnLoad(&Owner());
    // A service handed over through UseService before creation is kept; the settings decide only
    // when there is none.
    if (!service) service = engine::AdsMediation::Create(engine::Settings::Current());
    StartService(*service);
}

void AdsManager::OnDestroy() {
    // A duplicate destroyed by OnCreate also passes through here, and without the comparison it
    // would clear the first copy's registration.
    if (adcontrol == this) adcontrol = nullptr;
}

// The assignment deletes the previous service, so the flag is reset to let Listen connect to the
// new one. Before creation adcontrol is not this component, and the start is left to OnCreate.
void AdsManager::UseService(std::unique_ptr<engine::AdsMediation> newService) {
    service = std::move(newService);
    listening = false;
    if (adcontrol == this && service) StartService(*service);
}

void AdsManager::StartService(engine::AdsMediation& started) {
    // Listeners are connected before Init so that events raised during start-up are already heard.
    // The interstitial is requested last, once the units are known to the service.
    Listen();
    started.Init(ReadAppKey(engine::Settings::Current()), interstitialUnit, rewardedUnit);
    started.ValidateIntegration();
    started.LoadInterstitial();
}

void AdsManager::Listen() {
    // The flag stops a second call from adding each listener to the same service again.
    if (!service || listening) return;
    listening = true;
    using engine::Log;
    engine::AdsMediation& ads = *service;
    // Every event is a debug line; only the reward, the close and a failed show act.
    // The listeners end with this component; the service dies with it too.
    ads.interstitialReady.AddListener(this, [] { Log::Debug("Ads: interstitial ready"); });
    ads.interstitialLoadFailed.AddListener(this, [](int code, std::string text) {
        Log::Debug("Ads: interstitial load failed: ", code, " ", text);
    });
    ads.interstitialShowSucceeded.AddListener(this, [] { Log::Debug("Ads: interstitial show succeeded"); });
    ads.interstitialShowFailed.AddListener(this, [](int code, std::string text) {
        Log::Debug("Ads: interstitial show failed: ", code, " ", text);
    });
    ads.interstitialClicked.AddListener(this, [] { Log::Debug("Ads: interstitial clicked"); });
    ads.interstitialOpened.AddListener(this, [] { Log::Debug("Ads: interstitial opened"); });
    ads.interstitialClosed.AddListener(this, [] { Log::Debug("Ads: interstitial closed"); });

    ads.rewardedVideoOpened.AddListener(this, [] { Log::Debug("Ads: rewarded video opened"); });
    ads.rewardedVideoClosed.AddListener(this, [this] {
        Log::Debug("Ads: rewarded video closed");
        // After a reward the close has nothing left to settle. Without one it drops the stored
        // reward and tells the waiting caller.
        if (!rewardedThisShow) Unrewarded();
    });
    ads.rewardedVideoAvailabilityChanged.AddListener(this, [](bool available) {
        Log::Debug("Ads: rewarded video availability changed: ", available ? "true" : "false");
    });
    ads.rewardedVideoStarted.AddListener(this, [] { Log::Debug("Ads: rewarded video started"); });
    ads.rewardedVideoEnded.AddListener(this, [] { Log::Debug("Ads: rewarded video ended"); });
    ads.rewardedVideoRewarded.AddListener(this, [this](int amount, std::string name) {
        Log::Debug("Ads: rewarded video rewarded: ", amount, " ", name);
        Rewarded();
    });
    ads.rewardedVideoShowFailed.AddListener(this, [this](int code, std::string text) {
        Log::Debug("Ads: rewarded video show failed: ", code, " ", text);
        Unrewarded();
    });
    ads.integrationValidated.AddListener(this, [](bool ok, std::string) {
        Log::Debug("Ads: integration check ", ok ? "passed" : "failed");
    });
}

bool AdsManager::IsLoadedVideo() const { return service && service->IsRewardedVideoAvailable(); }

void AdsManager::ShowInterstitialAd() {
    if (isTest) return;
    // With 3 passes, request 1 finds 0, shows and sets the counter to 3; requests 2 to 4 lower it
    // to 0; request 5 shows again. The counter is refilled before the attempt, so a turn is used
    // up even when no interstitial is ready.
    if (checkNumberPassLevelShowAds > 0) {
        --checkNumberPassLevelShowAds;
        return;
    }
    checkNumberPassLevelShowAds =
        RemoteConfigController::ins ? RemoteConfigController::ins->NumberPassLevelShowAds : DEFAULT_PASSES_BETWEEN_ADS;
    ShowInterstitialAdNow();
}

void AdsManager::ShowInterstitialAdNow() {
    // Returning here also skips the reload below, so this path asks for no interstitial for a
    // player who disabled ads.
    if (ShopData::hasDisabledAds) {
        engine::Log::Debug("Ads: interstitial skipped, the player turned ads off");
        return;
    }
    if (service && service->IsInterstitialReady()) {
        engine::Log::Debug("Ads: showing interstitial");
        service->ShowInterstitial();
    } else {
        engine::Log::Debug("Ads: no interstitial ready");
    }
    // Game time: while a pause holds the time scale at 0 the load waits too.
    CancelInvoke("LoadInterstitial");
    // The text must match the method name given in Register. Cancelling first leaves a single
    // pending load, timed from the latest request.
    Invoke("LoadInterstitial", INTERSTITIAL_RELOAD_DELAY);
}

void AdsManager::LoadInterstitial() {
    // Readiness is tested when the delayed call runs, because an interstitial may have arrived
    // during the delay.
    if (service && !service->IsInterstitialReady()) service->LoadInterstitial();
}

void AdsManager::ShowRewardedAd(std::function<void()> callback) { ShowRewardedAd(std::move(callback), {}); }

void AdsManager::ShowRewardedAd(std::function<void()> callback, std::function<void()> noReward) {
    // Both callbacks and the flag are set before any branch, since test mode and the service's
    // events read them. Callbacks of an earlier request are replaced without being run.
    pendingReward = std::move(callback);
    pendingNoReward = std::move(noReward);
    rewardedThisShow = false;
    if (isTest) {
        engine::Log::Debug("Ads: test mode, reward granted without a video");
        Rewarded();
        return;
    }
    if (!IsLoadedVideo()) {
        engine::Log::Debug("Ads: no rewarded video ready; asking for one");
        if (service) service->LoadRewardedVideo();
        // Nothing was shown: a caller that waits for the end hears of it now.
        if (pendingNoReward) Unrewarded();
        return;
    }
    // The service cannot be null here: IsLoadedVideo returns false without one.
    service->ShowRewardedVideo();
}

void AdsManager::Rewarded() {
    rewardedThisShow = true;
    // The reward settles the show, so a later close or failure event finds no callback to run.
    pendingNoReward = nullptr;
    // Cleared before it runs: it runs once, and it may ask for another video.
    std::function<void()> callback = std::move(pendingReward);
    pendingReward = nullptr;
    if (callback) callback();
}

void AdsManager::Unrewarded() {
    pendingReward = nullptr;
    // Moved to a local and the member emptied before the call, so a callback that requests another
    // video keeps the new callbacks it stores. With no callback given, the pending reward is
    // simply forgotten.
    std::function<void()> callback = std::move(pendingNoReward);
    pendingNoReward = nullptr;
    if (callback) callback();
}

// Called from the Guarded template in the header; defined here, it keeps the log include out of
// that header.
void AdsManager::SkippedForGoneCaller() {
    engine::Log::Debug("Ads: the video's caller is gone; its callback is skipped");
}

void AdsManager::Register(engine::TypeRegistry& registry) {
    registry.Add<AdsManager>("AdsManager")
        .Field("isTest", &AdsManager::isTest, "rewards without videos, no paced interstitials")
        .Field("interstitialUnit", &AdsManager::interstitialUnit)
        .Field("rewardedUnit", &AdsManager::rewardedUnit)
        .Method("LoadInterstitial", &AdsManager::LoadInterstitial);
}

} // namespace game
