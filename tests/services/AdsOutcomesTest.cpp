// The game's ads over the desktop placeholder provider, every way a show can end:
// ready or not, shown, rewarded, closed early, failed. Real time advances a fixed
// 1/60 s a frame headless, so the provider's timings are frame counts here.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/platform/LocalAdsMediation.h"
#include "engine/platform/Settings.h"
#include "engine/platform/StandInFixture.h"
#include "progress/ShopData.h"
#include "services/AdsManager.h"
#include "services/RegisterServicesTypes.h"

namespace {

using game::AdsManager;
using Outcome = engine::LocalAdsMediation::Outcome;

// Nine lowercase hexadecimal characters, so it passes the manager's check, and distinctive enough
// to search for in the log and the journal.
const std::string APP_KEY = "c0ffee123";

// Runs the manager over the local provider, which loads, shows and ends ads on its own timing and
// writes its calls and events to a journal. Tests choose the ending up front, let frames pass and
// read the result from callbacks and journal.
class AdsOutcomesTest : public standintest::StandInFixture {
protected:
    void SetUp() override {
        StandInFixture::SetUp();
        game::RegisterServicesTypes(engine::TypeRegistry::Current());
        game::ShopData::hasDisabledAds = false;
        saved = engine::Settings::Current();
        engine::Settings settings = saved;
        // The key must be in place before Start creates the manager and hands it the service.
        settings.Set(AdsManager::APP_KEY_SETTING, APP_KEY, true);
        engine::Settings::SetCurrent(settings);
    }
    void TearDown() override {
        engine::Settings::SetCurrent(saved);
        StandInFixture::TearDown();
    }
    // At 60 frames a second an ad is ready after 30 frames and stays up for 60. The waits in the
    // tests are chosen around these two numbers.
    AdsManager& Start(Outcome outcome) {
        engine::LocalAdsMediation::Options options;
        options.outcome = outcome;
        options.loadSeconds = 0.5;
        options.showSeconds = 1.0;
        auto service = std::make_unique<engine::LocalAdsMediation>(options);
        local = service.get();
        manager = engine::GameObject::Create("Ads")->AddComponent<AdsManager>();
        manager->UseService(std::move(service));
        return *manager;
    }
    // A journal line without the asked member yields an empty string and so does not match, which
    // lets calls and events share one journal.
    bool Journaled(const std::string& member, const std::string& name) const {
        for (const engine::Json& line : JournalLines(engine::LocalAdsMediation::JOURNAL))
            if (line.value(member, "") == name) return true;
        return false;
    }

    engine::Settings saved;
    AdsManager* manager = nullptr;
    engine::LocalAdsMediation* local = nullptr;
};

enum class Ask { REWARDED, INTERSTITIAL };

struct OutcomeCase {
    const char* name;
    Outcome outcome;
    Ask ask;
    bool waitForLoad;   ///< ask once the provider has an ad ready
    bool closeEarly;    ///< press the placeholder's close button as soon as it shows
    int rewards;        ///< reward callbacks run
    int noRewards;      ///< no-reward callbacks run
    const char* shownEvent; ///< a journal event that must be there ("" for none)
};

class AdsOutcomeTableTest : public AdsOutcomesTest, public ::testing::WithParamInterface<OutcomeCase> {};

// Asks for one ad and lets it end as the case says, then checks that the callbacks ran exactly as
// often as listed and that nothing is left pending. The key must appear neither in the log nor in
// the journal.
TEST_P(AdsOutcomeTableTest, EachEndingRunsTheRightCallbackOnce) {
    const OutcomeCase& c = GetParam();
    AdsManager& ads = Start(c.outcome);
    engine::LogCapture log;
    if (c.waitForLoad) engine->RunFrames(45); // 0.75 s: both kinds loaded
    int rewards = 0, noRewards = 0;
    if (c.ask == Ask::REWARDED) ads.ShowRewardedAd([&] { ++rewards; }, [&] { ++noRewards; });
    else ads.ShowInterstitialAdNow();
    if (c.closeEarly) {
        // Two frames are well short of the one-second show, so the placeholder is still up and its
        // close button can be pressed.
        engine->RunFrames(2);
        ASSERT_TRUE(local->IsShowing());
        const engine::Rect close = local->CloseButtonArea();
        EXPECT_TRUE(local->HandleClick(close.x + close.width / 2, close.y + close.height / 2));
    }
    // That is 2.5 s, more than the whole show, so a second, unwanted callback would have had time
    // to run.
    engine->RunFrames(150);
    EXPECT_FALSE(local->IsShowing());
    EXPECT_EQ(rewards, c.rewards);
    EXPECT_EQ(noRewards, c.noRewards);
    EXPECT_FALSE(ads.HasPendingReward());
    if (*c.shownEvent) {
        EXPECT_TRUE(Journaled("event", c.shownEvent)) << c.shownEvent;
    }
    // Asked at frame 0, before the half-second load is over, the manager must not call the
    // provider's show at all.
    if (!c.waitForLoad) {
        EXPECT_FALSE(Journaled("call", "ShowRewardedVideo")) << "nothing to show";
        EXPECT_FALSE(Journaled("call", "ShowInterstitial"));
    }
    EXPECT_FALSE(log.Contains(APP_KEY));
    EXPECT_EQ(JournalText(engine::LocalAdsMediation::JOURNAL).find(APP_KEY), std::string::npos);
}

// An early close alone does not decide the reward: with the REWARD outcome it still pays, with
// CLOSE it runs the no-reward callback. Interstitials expect 0 for both, since they take no
// callbacks.
INSTANTIATE_TEST_SUITE_P(
    Endings, AdsOutcomeTableTest,
    ::testing::Values(
        OutcomeCase{"Rewarded", Outcome::REWARD, Ask::REWARDED, true, false, 1, 0, "rewardedVideoRewarded"},
        OutcomeCase{"ClosedEarlyCountsAsWatched", Outcome::REWARD, Ask::REWARDED, true, true, 1, 0,
                    "rewardedVideoRewarded"},
        OutcomeCase{"ClosedWithoutReward", Outcome::CLOSE, Ask::REWARDED, true, true, 0, 1, "rewardedVideoClosed"},
        OutcomeCase{"Failed", Outcome::FAIL, Ask::REWARDED, true, false, 0, 1, "rewardedVideoShowFailed"},
        OutcomeCase{"VideoNotReady", Outcome::REWARD, Ask::REWARDED, false, false, 0, 1, ""},
        OutcomeCase{"InterstitialShown", Outcome::REWARD, Ask::INTERSTITIAL, true, false, 0, 0, "interstitialClosed"},
        OutcomeCase{"InterstitialFailed", Outcome::FAIL, Ask::INTERSTITIAL, true, false, 0, 0,
                    "interstitialShowFailed"},
        OutcomeCase{"InterstitialNotReady", Outcome::REWARD, Ask::INTERSTITIAL, false, false, 0, 0, ""}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

// The first request has no no-reward callback, so it stays pending while its video loads. The
// loaded video does not play by itself: after two seconds it is ready and nothing has been paid
// until the next request shows it.
TEST_F(AdsOutcomesTest, WithNoVideoReadyAVideoIsAskedForAndTheSameCallbackIsPaidByTheNextShow) {
    AdsManager& ads = Start(Outcome::REWARD);
    int rewards = 0;
    ads.ShowRewardedAd([&] { ++rewards; });
    EXPECT_TRUE(Journaled("call", "LoadRewardedVideo"));
    // The journal keeps growing and already holds the load from the start, so the count is
    // compared with an earlier one instead of with zero.
    const auto loads = [&] {
        int count = 0;
        for (const engine::Json& line : JournalLines(engine::LocalAdsMediation::JOURNAL))
            count += line.value("call", "") == "LoadInterstitial";
        return count;
    };
    const int interstitialLoads = loads();
    engine->RunFrames(120);
    EXPECT_EQ(loads(), interstitialLoads) << "no interstitial in the video's place";
    EXPECT_TRUE(ads.IsLoadedVideo());
    EXPECT_EQ(rewards, 0);

    // Adding 10 instead of 1 shows which callback ran: 10 means the latest alone, 1 the first
    // alone, and 11 both.
    ads.ShowRewardedAd([&] { rewards += 10; });
    engine->RunFrames(150);
    EXPECT_EQ(rewards, 10) << "only the latest callback is paid";
}

// The capture opens before Start because the check runs as part of starting, and its message must
// come once and without the key.
TEST_F(AdsOutcomesTest, TheSelfCheckPassesWithTheKeyAndTheUnits) {
    engine::LogCapture log;
    Start(Outcome::REWARD);
    engine->RunFrames(2);
    EXPECT_EQ(log.Count("Ads: integration check passed"), 1u);
    EXPECT_FALSE(log.Contains(APP_KEY));
}

} // namespace
