// The game's ads over a scripted mediation service: one manager per process, the
// interstitial shown when ready or loaded a second of game time later, and the
// rewarded video's callback run only on a reward.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/platform/AdsMediation.h"
#include "progress/ShopData.h"
#include "services/AdsManager.h"
#include "services/RegisterServicesTypes.h"
#include "services/RemoteConfigController.h"
#include "support/EngineTest.h"

namespace {

using game::AdsManager;

class ScriptedAds : public engine::AdsMediation {
public:
    bool interstitialReady = false;
    bool videoReady = false;
    int interstitialShows = 0;
    int interstitialLoads = 0;
    int videoShows = 0;
    void Init(const std::string&, const std::string&, const std::string&) override {}
    void ValidateIntegration() override {}
    bool IsInterstitialReady() const override { return interstitialReady; }
    void LoadInterstitial() override { ++interstitialLoads; }
    void ShowInterstitial(const std::string&) override { ++interstitialShows; }
    bool IsRewardedVideoAvailable() const override { return videoReady; }
    void ShowRewardedVideo(const std::string&) override { ++videoShows; }
};

class AdsManagerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::RegisterServicesTypes(engine::TypeRegistry::Current());
        game::ShopData::hasDisabledAds = false;
        manager = engine::GameObject::Create("Ads")->AddComponent<AdsManager>();
        auto service = std::make_unique<ScriptedAds>();
        ads = service.get();
        manager->UseService(std::move(service));
    }
    void TearDown() override {
        game::ShopData::hasDisabledAds = false;
        EngineTest::TearDown();
    }

    AdsManager* manager = nullptr;
    ScriptedAds* ads = nullptr;
};

TEST_F(AdsManagerTest, OneManagerPerProcessAndASecondCopyRemovesItself) {
    EXPECT_EQ(AdsManager::adcontrol, manager);
    auto* second = engine::GameObject::Create("MoreAds")->AddComponent<AdsManager>();
    engine::Handle<engine::GameObject> secondObject(&second->Owner());
    EXPECT_EQ(AdsManager::adcontrol, manager);
    engine->RunFrames(1);
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(AdsManager::adcontrol, manager);
}

TEST_F(AdsManagerTest, VideoReadinessComesFromTheService) {
    EXPECT_FALSE(manager->IsLoadedVideo());
    ads->videoReady = true;
    EXPECT_TRUE(manager->IsLoadedVideo());
}

TEST_F(AdsManagerTest, InterstitialShowsWhenReadyElseLoadsOneASecondOfGameTimeLater) {
    ads->interstitialReady = true;
    manager->ShowInterstitialAdNow();
    EXPECT_EQ(ads->interstitialShows, 1);
    EXPECT_EQ(ads->interstitialLoads, 0);

    ads->interstitialReady = false;
    manager->ShowInterstitialAdNow();
    EXPECT_EQ(ads->interstitialShows, 1);
    engine->RunFrames(50); // 0.83 s
    EXPECT_EQ(ads->interstitialLoads, 0);
    engine->RunFrames(15);
    EXPECT_EQ(ads->interstitialLoads, 1);
}

TEST_F(AdsManagerTest, SwitchedOffAdsShowNoInterstitial) {
    ads->interstitialReady = true;
    game::ShopData::hasDisabledAds = true;
    manager->ShowInterstitialAdNow();
    EXPECT_EQ(ads->interstitialShows, 0);
}

TEST_F(AdsManagerTest, PacedInterstitialsShowTheFirstRequestThenOneInEveryFour) {
    ads->interstitialReady = true;
    std::string shown;
    for (int request = 1; request <= 9; ++request) {
        const int before = ads->interstitialShows;
        manager->ShowInterstitialAd();
        shown += ads->interstitialShows > before ? 'x' : '.';
    }
    EXPECT_EQ(shown, "x...x...x") << "without a remote configuration three requests pass between ads";

    // The remote value takes over from the next ad shown on.
    auto* config = engine::GameObject::Create("Config")->AddComponent<game::RemoteConfigController>();
    config->NumberPassLevelShowAds = 1;
    shown.clear();
    for (int request = 1; request <= 7; ++request) {
        const int before = ads->interstitialShows;
        manager->ShowInterstitialAd();
        shown += ads->interstitialShows > before ? 'x' : '.';
    }
    EXPECT_EQ(shown, "...x.x.");
}

TEST_F(AdsManagerTest, RewardCallbackRunsOnlyOnTheRewardAndOnlyTheLatestOne) {
    int first = 0, second = 0, unrewarded = 0;
    manager->ShowRewardedAd([&] { ++first; });
    manager->ShowRewardedAd([&] { ++second; }, [&] { ++unrewarded; });
    EXPECT_EQ(ads->videoShows, 2);
    ads->rewardedVideoStarted.Invoke();
    ads->rewardedVideoEnded.Invoke();
    EXPECT_EQ(first + second, 0) << "ending is not earning";
    ads->rewardedVideoRewarded.Invoke(1, "reward");
    ads->rewardedVideoClosed.Invoke();
    EXPECT_EQ(first, 0) << "replaced";
    EXPECT_EQ(second, 1);
    EXPECT_EQ(unrewarded, 0);
    ads->rewardedVideoRewarded.Invoke(1, "reward");
    EXPECT_EQ(second, 1) << "a callback runs once";
}

TEST_F(AdsManagerTest, AVideoClosedEarlyOrFailedRunsTheNoRewardPathOnly) {
    int rewarded = 0, unrewarded = 0;
    manager->ShowRewardedAd([&] { ++rewarded; }, [&] { ++unrewarded; });
    ads->rewardedVideoClosed.Invoke();
    EXPECT_EQ(rewarded, 0);
    EXPECT_EQ(unrewarded, 1);
    ads->rewardedVideoRewarded.Invoke(1, "late");
    EXPECT_EQ(rewarded, 0) << "a closed video's reward callback is gone";

    manager->ShowRewardedAd([&] { ++rewarded; }, [&] { ++unrewarded; });
    ads->rewardedVideoShowFailed.Invoke(engine::AdsMediation::ERROR_NOT_READY, "not ready");
    EXPECT_EQ(rewarded, 0);
    EXPECT_EQ(unrewarded, 2);
}

} // namespace
