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
constexpr const char* APP_KEY_SETTING = "services.ads.appKey";
constexpr double INTERSTITIAL_RELOAD_DELAY = 1.0;
/// Paced requests skipped after each shown when there is no remote configuration.
constexpr int32_t DEFAULT_PASSES_BETWEEN_ADS = 3;
} // namespace

AdsManager::AdsManager() = default;
AdsManager::~AdsManager() = default;

void AdsManager::OnCreate() {
    if (adcontrol && adcontrol != this) {
        engine::GameObject::Destroy(&Owner());
        return;
    }
    adcontrol = this;
    engine::GameObject::DontDestroyOnLoad(&Owner());
    if (!service) {
        service = engine::AdsMediation::Create(engine::Settings::Current());
        service->Init(engine::Settings::Current().GetString(APP_KEY_SETTING), "", "");
        service->LoadInterstitial();
    }
    Listen();
}

void AdsManager::OnDestroy() {
    if (adcontrol == this) adcontrol = nullptr;
}

void AdsManager::UseService(std::unique_ptr<engine::AdsMediation> newService) {
    service = std::move(newService);
    listening = false;
    if (adcontrol == this) Listen();
}

void AdsManager::Listen() {
    if (!service || listening) return;
    listening = true;
    // The listeners end with this component; the service dies with it too.
    service->rewardedVideoRewarded.AddListener(this, [this](int, std::string) { Rewarded(); });
    service->rewardedVideoClosed.AddListener(this, [this] {
        if (!rewardedThisShow) Unrewarded();
    });
    service->rewardedVideoShowFailed.AddListener(this, [this](int code, std::string text) {
        engine::Log::Info("Rewarded video failed: ", code, " ", text);
        Unrewarded();
    });
    service->interstitialShowFailed.AddListener(this, [](int code, std::string text) {
        engine::Log::Info("Interstitial failed: ", code, " ", text);
    });
}

bool AdsManager::IsLoadedVideo() const { return service && service->IsRewardedVideoAvailable(); }

void AdsManager::ShowInterstitialAd() {
    if (checkNumberPassLevelShowAds > 0) {
        --checkNumberPassLevelShowAds;
        return;
    }
    checkNumberPassLevelShowAds =
        RemoteConfigController::ins ? RemoteConfigController::ins->NumberPassLevelShowAds : DEFAULT_PASSES_BETWEEN_ADS;
    ShowInterstitialAdNow();
}

void AdsManager::ShowInterstitialAdNow() {
    if (ShopData::hasDisabledAds) {
        engine::Log::Debug("Interstitial skipped: ads are switched off");
        return;
    }
    if (service && service->IsInterstitialReady()) {
        engine::Log::Debug("Showing interstitial");
        service->ShowInterstitial();
        return;
    }
    engine::Log::Debug("Interstitial not ready, loading one");
    Invoke("LoadInterstitial", INTERSTITIAL_RELOAD_DELAY);
}

void AdsManager::LoadInterstitial() {
    if (service) service->LoadInterstitial();
}

void AdsManager::ShowRewardedAd(std::function<void()> callback) { ShowRewardedAd(std::move(callback), {}); }

void AdsManager::ShowRewardedAd(std::function<void()> callback, std::function<void()> noReward) {
    pendingReward = std::move(callback);
    pendingNoReward = std::move(noReward);
    rewardedThisShow = false;
    if (!service) {
        engine::Log::Warning("Rewarded video requested without an ads service");
        Unrewarded();
        return;
    }
    service->ShowRewardedVideo();
}

void AdsManager::Rewarded() {
    rewardedThisShow = true;
    pendingNoReward = nullptr;
    // Moved out first: the callback may ask for another video.
    std::function<void()> callback = std::move(pendingReward);
    pendingReward = nullptr;
    if (callback) callback();
}

void AdsManager::Unrewarded() {
    pendingReward = nullptr;
    std::function<void()> callback = std::move(pendingNoReward);
    pendingNoReward = nullptr;
    if (callback) callback();
}

void AdsManager::Register(engine::TypeRegistry& registry) {
    registry.Add<AdsManager>("AdsManager").Method("LoadInterstitial", &AdsManager::LoadInterstitial);
}

} // namespace game
