// The game's ads over a scripted mediation service: one manager per process, the
// interstitial shown when ready or loaded a second of game time later, and the
// rewarded video's callback run only on a reward.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Settings.h"
#include "engine/platform/AdsMediation.h"
#include "progress/ShopData.h"
#include "services/AdsManager.h"
#include "services/RegisterServicesTypes.h"
#include "services/RemoteConfigController.h"
#include "services/ScriptedAds.h"
#include "support/EngineTest.h"

namespace {

using game::AdsManager;
using adstest::ScriptedAds;

// Puts a fresh manager on top of a scripted service, so a test sets the readiness flags, fires the
// provider's events itself and reads back how often the manager asked for a load or a show.
class AdsManagerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::RegisterServicesTypes(engine::TypeRegistry::Current());
        // This static outlives a test, so it is reset both here and in TearDown. Left at true, it
        // would silence the interstitials in whichever test runs next.
        game::ShopData::hasDisabledAds = false;
        manager = engine::GameObject::Create("Ads")->AddComponent<AdsManager>();
        auto service = std::make_unique<ScriptedAds>();
        // The raw pointer is taken before the move, because the manager owns the service
        // afterwards. It is valid only as long as the manager keeps that service.
        ads = service.get();
        manager->UseService(std::move(service));
    }
    void TearDown() override {
        game::ShopData::hasDisabledAds = false;
        EngineTest::TearDown();
    }

    /// `requests` paced requests: 'x' for each that showed an ad, '.' for each that did not.
    std::string PacedRequests(int requests) {
        std::string shown;
        for (int request = 1; request <= requests; ++request) {
            const int before = ads->interstitialShows;
            manager->ShowInterstitialAd();
            shown += ads->interstitialShows > before ? 'x' : '.';
        }
        return shown;
    }

    AdsManager* manager = nullptr;
    ScriptedAds* ads = nullptr;
};

// The first manager stays the shared one from start to end. The second is still there right after
// its creation and goes away within a frame, so it is watched through a handle, which turns false
// where a raw pointer would dangle.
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

// A request with an ad ready shows it and plans no load. A request without one shows nothing and
// starts a delay of one second, after which exactly one load is asked for.
TEST_F(AdsManagerTest, InterstitialShowsWhenReadyElseLoadsOneASecondOfGameTimeLater) {
    const int startLoads = ads->interstitialLoads; // the start asks for the first one
    ads->interstitialReady = true;
    manager->ShowInterstitialAdNow();
    EXPECT_EQ(ads->interstitialShows, 1);
    // At 60 frames a second 65 frames are about 1.08 s, just past the delay, so a load wrongly
    // planned by the show would have been counted by now.
    engine->RunFrames(65);
    EXPECT_EQ(ads->interstitialLoads, startLoads) << "one is still ready: nothing to load";

    ads->interstitialReady = false;
    manager->ShowInterstitialAdNow();
    EXPECT_EQ(ads->interstitialShows, 1);
    engine->RunFrames(50); // 0.83 s
    EXPECT_EQ(ads->interstitialLoads, startLoads);
    // Together with the 50 frames before, this makes 65, so the load must fall between 0.83 s and
    // 1.08 s after the request.
    engine->RunFrames(15);
    EXPECT_EQ(ads->interstitialLoads, startLoads + 1);
}

// The delay counts scaled time. With a scale of 0, two seconds' worth of frames bring no load, and
// the full second still has to pass once the scale is back at 1.
TEST_F(AdsManagerTest, TheReloadWaitsOutAPause) {
    const int startLoads = ads->interstitialLoads;
    engine::Time::SetTimeScale(0.0f);
    manager->ShowInterstitialAdNow();
    engine->RunFrames(120);
    EXPECT_EQ(ads->interstitialLoads, startLoads) << "game time stood still";
    engine::Time::SetTimeScale(1.0f);
    engine->RunFrames(65);
    EXPECT_EQ(ads->interstitialLoads, startLoads + 1);
}

TEST_F(AdsManagerTest, SwitchedOffAdsShowNoInterstitial) {
    ads->interstitialReady = true;
    game::ShopData::hasDisabledAds = true;
    manager->ShowInterstitialAdNow();
    // Five paced requests would normally show an ad on the first and on the fifth, so this covers
    // more than one turn of the cycle.
    for (int request = 0; request < 5; ++request) manager->ShowInterstitialAd();
    EXPECT_EQ(ads->interstitialShows, 0);
}

// Counts how many requests pass between two ads. With three passing, requests 1, 5 and 9 show one.
TEST_F(AdsManagerTest, PacedInterstitialsShowTheFirstRequestThenOneInEveryFour) {
    ads->interstitialReady = true;
    std::string shown = PacedRequests(9);
    EXPECT_EQ(shown, "x...x...x") << "without a remote configuration three requests pass between ads";

    // The remote value takes over from the next ad shown on.
    auto* config = engine::GameObject::Create("Config")->AddComponent<game::RemoteConfigController>();
    config->NumberPassLevelShowAds = 1;
    // Request 9 showed an ad while the count was still 3, so three more requests pass and the
    // fourth shows one. Only then does the new count of 1 apply: one passes, the next shows, one
    // passes.
    shown = PacedRequests(7);
    EXPECT_EQ(shown, "...x.x.");
}

// There is one pending request at a time, and a new one replaces the callbacks of the last. Only
// the reward event pays. Paying clears both callbacks, so the close that follows does not count as
// a video without a reward.
TEST_F(AdsManagerTest, RewardCallbackRunsOnlyOnTheRewardAndOnlyTheLatestOne) {
    ads->videoReady = true;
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
    // A provider may report a reward twice, and the second report must find nothing left to pay.
    ads->rewardedVideoRewarded.Invoke(1, "reward");
    EXPECT_EQ(second, 1) << "a callback runs once";
    EXPECT_FALSE(manager->HasPendingReward()) << "and is cleared after it ran";
}

// A close or a failed show while a reward is still pending ends the request: the no-reward
// callback runs and the reward callback is dropped, so a late reward pays nothing. The second
// request shows that the manager can be used again afterwards, bringing the count to 2.
TEST_F(AdsManagerTest, AVideoClosedEarlyOrFailedRunsTheNoRewardPathOnly) {
    ads->videoReady = true;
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

// No frame has run here, so the unit names, the self-check and the first load have all reached the
// service by the time UseService returned.
TEST_F(AdsManagerTest, TheStartGivesTheUnitsAndRunsTheSelfCheckOnce) {
    EXPECT_EQ(ads->interstitialUnit, manager->interstitialUnit);
    EXPECT_EQ(ads->rewardedUnit, manager->rewardedUnit);
    EXPECT_FALSE(ads->interstitialUnit.empty());
    EXPECT_EQ(ads->validations, 1);
    EXPECT_EQ(ads->interstitialLoads, 1) << "the first interstitial is asked for at the start";
}

TEST_F(AdsManagerTest, EveryServiceEventIsOneDebugLine) {
    // The capture starts after SetUp, so lines written while the manager started are not counted.
    engine::LogCapture log;
    engine::AdsMediation& events = *ads; // the fake's readiness flag hides the event's name
    events.interstitialReady.Invoke();
    ads->interstitialLoadFailed.Invoke(7, "no fill");
    ads->interstitialShowSucceeded.Invoke();
    ads->interstitialShowFailed.Invoke(8, "busy");
    ads->interstitialClicked.Invoke();
    ads->interstitialOpened.Invoke();
    ads->interstitialClosed.Invoke();
    ads->rewardedVideoOpened.Invoke();
    ads->rewardedVideoClosed.Invoke();
    ads->rewardedVideoAvailabilityChanged.Invoke(true);
    ads->rewardedVideoStarted.Invoke();
    ads->rewardedVideoEnded.Invoke();
    // Number and text differ for each event that carries them, so a line that mixed up the
    // arguments of two events would be noticed.
    ads->rewardedVideoRewarded.Invoke(5, "coins");
    ads->rewardedVideoShowFailed.Invoke(9, "gone");
    for (const char* line :
         {"interstitial ready", "interstitial load failed: 7 no fill", "interstitial show succeeded",
          "interstitial show failed: 8 busy", "interstitial clicked", "interstitial opened", "interstitial closed",
          "rewarded video opened", "rewarded video closed", "rewarded video availability changed: true",
          "rewarded video started", "rewarded video ended", "rewarded video rewarded: 5 coins",
          "rewarded video show failed: 9 gone"})
        EXPECT_EQ(log.Count(std::string("Ads: ") + line), 1u) << line;
}

// Without a no-reward callback there is nobody to tell, so the request stays pending and a video
// is loaded for it.
TEST_F(AdsManagerTest, WithNoVideoReadyAVideoIsAskedForAndNoInterstitial) {
    const int interstitialLoads = ads->interstitialLoads;
    int rewarded = 0;
    manager->ShowRewardedAd([&] { ++rewarded; });
    EXPECT_EQ(ads->videoShows, 0) << "nothing is shown";
    EXPECT_EQ(ads->videoLoads, 1);
    // Two seconds are longer than the one-second delay of an interstitial reload, so one started
    // by mistake would show up in the counts below.
    engine->RunFrames(120);
    EXPECT_EQ(ads->interstitialLoads, interstitialLoads);
    EXPECT_EQ(ads->interstitialShows, 0);
    EXPECT_TRUE(manager->HasPendingReward()) << "the callback waits for a video";
    EXPECT_EQ(rewarded, 0);
}

// With a no-reward callback the same situation ends differently: the caller is told before
// ShowRewardedAd returns and nothing stays pending, so the stray reward has no callback to run.
TEST_F(AdsManagerTest, WithNoVideoReadyAWaitingCallerHearsAtOnce) {
    int rewarded = 0, unrewarded = 0;
    manager->ShowRewardedAd([&] { ++rewarded; }, [&] { ++unrewarded; });
    EXPECT_EQ(unrewarded, 1);
    EXPECT_FALSE(manager->HasPendingReward());
    ads->rewardedVideoRewarded.Invoke(1, "stray");
    EXPECT_EQ(rewarded, 0);
}

// In test mode the reward is paid inside the call, without the service showing a video. Of the two
// interstitial calls only the paced one is held back.
TEST_F(AdsManagerTest, TestModeRewardsAtOnceAndShowsNoPacedInterstitial) {
    manager->isTest = true;
    ads->interstitialReady = true;
    int rewarded = 0;
    manager->ShowRewardedAd([&] { ++rewarded; });
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(ads->videoShows, 0);
    EXPECT_FALSE(manager->HasPendingReward());
    for (int request = 0; request < 5; ++request) manager->ShowInterstitialAd();
    EXPECT_EQ(ads->interstitialShows, 0);
    manager->ShowInterstitialAdNow();
    EXPECT_EQ(ads->interstitialShows, 1) << "an unpaced interstitial still shows";
}

// This overload ties the callback to a component and passes that component in when the reward
// comes. If it has been destroyed meanwhile, the callback is skipped and a line is logged, so a
// scene change during a video cannot lead to a dangling reference.
TEST_F(AdsManagerTest, ACallerDestroyedBeforeTheRewardIsNotTouched) {
    ads->videoReady = true;
    auto* caller = engine::GameObject::Create("Caller")->AddComponent<testsupport::Recorder>();
    int rewarded = 0;
    manager->ShowRewardedAd<testsupport::Recorder>(*caller, [&](testsupport::Recorder&) { ++rewarded; });
    engine::GameObject::Destroy(&caller->Owner());
    // The frame lets the destruction finish before the reward arrives.
    engine->RunFrames(1);
    engine::LogCapture log;
    ads->rewardedVideoRewarded.Invoke(1, "reward");
    EXPECT_EQ(rewarded, 0);
    EXPECT_TRUE(log.Contains("caller is gone"));

    auto* living = engine::GameObject::Create("Living")->AddComponent<testsupport::Recorder>();
    testsupport::Recorder* seen = nullptr;
    manager->ShowRewardedAd<testsupport::Recorder>(*living, [&](testsupport::Recorder& r) { seen = &r; });
    ads->rewardedVideoRewarded.Invoke(1, "reward");
    EXPECT_EQ(seen, living);
}

struct PacingCase {
    // Requests that pass without an ad between two that show one.
    int32_t passes;
    const char* shown;
};

class AdsPacingTest : public AdsManagerTest, public ::testing::WithParamInterface<PacingCase> {};

// Here the count is set before the first request, so it holds for the whole run, unlike a change
// made between two ads.
TEST_P(AdsPacingTest, PacedRequestsFollowTheRemoteCount) {
    auto* config = engine::GameObject::Create("Config")->AddComponent<game::RemoteConfigController>();
    config->NumberPassLevelShowAds = GetParam().passes;
    ads->interstitialReady = true;
    std::string shown = PacedRequests(9);
    EXPECT_EQ(shown, GetParam().shown);
}

// With 0 no request passes in between, so each one shows an ad, and a negative count behaves the
// same. A remote 3 gives the same pattern as having no configuration at all.
INSTANTIATE_TEST_SUITE_P(Counts, AdsPacingTest,
                         ::testing::Values(PacingCase{0, "xxxxxxxxx"}, PacingCase{3, "x...x...x"},
                                           PacingCase{-2, "xxxxxxxxx"}));

// The application key reaches the service and nothing else.
class AdsKeyTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::RegisterServicesTypes(engine::TypeRegistry::Current());
        // The settings are shared by the process, so they are kept here and put back in TearDown
        // before the engine goes down.
        saved = engine::Settings::Current();
    }
    void TearDown() override {
        engine::Settings::SetCurrent(saved);
        EngineTest::TearDown();
    }
    void UseKey(const std::string& key) {
        // Each call starts from the saved settings, so a key from an earlier call does not stay
        // behind.
        engine::Settings settings = saved;
        settings.Set(AdsManager::APP_KEY_SETTING, key, true);
        engine::Settings::SetCurrent(settings);
    }
    engine::Settings saved;
};

// The key has to be in the settings before the manager gets its service. The log is captured from
// before the manager exists, so a line written at any point of the start would be caught.
TEST_F(AdsKeyTest, AWellFormedKeyGoesToTheServiceOnly) {
    UseKey("0a1b2c3d4");
    engine::LogCapture log;
    auto* manager = engine::GameObject::Create("Ads")->AddComponent<AdsManager>();
    auto service = std::make_unique<ScriptedAds>();
    ScriptedAds* ads = service.get();
    manager->UseService(std::move(service));
    EXPECT_EQ(ads->appKey, "0a1b2c3d4");
    EXPECT_FALSE(log.Contains("0a1b2c3d4"));
}

// Each bad key breaks one rule: capital letters, eight characters, ten characters, and a letter
// beyond f. The reader returns an empty key and logs the rule, not the value.
TEST_F(AdsKeyTest, AMalformedKeyIsLoggedOnceWithoutItsValueAndNotUsed) {
    for (const char* bad : {"0A1B2C3D4", "0a1b2c3d", "0a1b2c3d45", "0a1b2c3dz"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(AdsManager::IsWellFormedAppKey(bad));
        UseKey(bad);
        // A new capture for each key keeps the count at one and limits the search for the value to
        // this key's own lines.
        engine::LogCapture log;
        EXPECT_EQ(AdsManager::ReadAppKey(engine::Settings::Current()), "");
        EXPECT_EQ(log.Count("not 9 lowercase hexadecimal"), 1u);
        EXPECT_FALSE(log.Contains(bad));
    }
    EXPECT_TRUE(AdsManager::IsWellFormedAppKey("9f8e7d6c5"));
}

} // namespace

