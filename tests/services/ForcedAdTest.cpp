// The rewarded videos shown unasked after a match: when the endless mode's and the
// campaign's are due, the conditions every one of them shares, the tournament's,
// and the skip after the win screen's gem bonus.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/LoadingScreen.h"
#include "engine/object/GameObject.h"
#include "engine/store/PreferenceStore.h"
#include "progress/CampaignData.h"
#include "progress/ShopData.h"
#include "progress/TournamentData.h"
#include "services/AdsManager.h"
#include "services/RemoteTuningVariables.h"
#include "services/ScriptedAds.h"
#include "services/ShowForcedAd.h"
#include "services/ShowTournamentAd.h"
#include "support/MatchFixture.h"

namespace {

using game::ShowForcedAd;

// ---- the endless mode's frequency ----------------------------------------------------

struct FrequencyCase {
    int32_t frequency;
    // One character for each day from 0 to 6, 'x' where an ad is due and '.' where none is.
    const char* dueOnDays0To6;
};

class EndlessAdFrequencyTest : public ::testing::TestWithParam<FrequencyCase> {};

// The expected strings follow from dividing day + 1 by the frequency and looking for a remainder
// of 1. With frequency 3, day 3 gives 4, which leaves 1 and is due; day 2 gives 3, which leaves 0
// and is not.
TEST_P(EndlessAdFrequencyTest, DueWhenTheNightAfterLeavesOne) {
    std::string due;
    for (int32_t day = 0; day <= 6; ++day) due += ShowForcedAd::IsEndlessAdDue(day, GetParam().frequency) ? 'x' : '.';
    EXPECT_EQ(due, GetParam().dueOnDays0To6);
}

// Frequency 1 can never leave a remainder of 1, so it means no ads at all rather than one each
// day. Zero and negative values, which are no usable divisor here, must also answer "not due" for
// each day.
INSTANTIATE_TEST_SUITE_P(Frequencies, EndlessAdFrequencyTest,
                         ::testing::Values(FrequencyCase{2, "x.x.x.x"}, FrequencyCase{3, "x..x..x"},
                                           FrequencyCase{1, "......."}, FrequencyCase{0, "......."},
                                           FrequencyCase{-1, "......."}));

// Adding 1 to INT32_MAX does not fit in a signed 32-bit integer, so the sum has to be formed in a
// wider type. For -5 the sum is -4, which also leaves 0 when divided by 2.
TEST(EndlessAdFrequency, ADamagedDayCountDoesNotOverflow) {
    EXPECT_FALSE(ShowForcedAd::IsEndlessAdDue(INT32_MAX, 2)) << "2^31 leaves 0";
    EXPECT_FALSE(ShowForcedAd::IsEndlessAdDue(-5, 2));
}

// ---- the scene components --------------------------------------------------------------

class ForcedAdTest : public matchtest::MatchFixture {
protected:
    // Leaves the shared conditions met: a video is ready, ads are on and the previous level is
    // "Game". A test then needs to change only what it is about. `ads` is taken before the service
    // moves into the manager, which owns it from then on.
    void SetUp() override {
        MatchFixture::SetUp();
        Reset();
        manager = engine::GameObject::Create("Ads")->AddComponent<game::AdsManager>();
        auto service = std::make_unique<adstest::ScriptedAds>();
        ads = service.get();
        ads->videoReady = true;
        manager->UseService(std::move(service));
        game::LoadingScreen::previousLevel = "Game";
    }
    void TearDown() override {
        Reset();
        MatchFixture::TearDown();
    }
    // These values are static and would carry over from one test to the next, so the reset runs at
    // both ends of each test.
    static void Reset() {
        ShowForcedAd::ResetProcessState();
        game::ShopData::hasDisabledAds = false;
        game::LoadingScreen::previousLevel.clear();
        game::CampaignData::saveSlotIndex = 0;
        game::CampaignData::level = 1;
        game::TournamentData::hasStarted = false;
        game::TournamentData::shouldShowWinLoss = false;
        game::TournamentData::tier = 4;
    }
    /// A scene object with the component starts; answers whether it showed a video.
    template <typename T> bool Arrive() {
        // Compares the count before and after instead of testing for a total, so one test can call
        // this several times. The single frame gives the new component the chance to start.
        const int before = ads->videoShows;
        engine::GameObject::Create("ForcedAd")->AddComponent<T>();
        RunFrames(1);
        return ads->videoShows > before;
    }

    game::AdsManager* manager = nullptr;
    adstest::ScriptedAds* ads = nullptr;
};

struct CampaignCase {
    const char* name;
    const char* from;
    int32_t level;
    bool adsOff;
    bool videoReady;
    bool shown;
};

// ForcedAdTest is already a complete fixture, so only the parameter interface is added, not a
// second test base.
class CampaignForcedAdTest : public ForcedAdTest, public ::testing::WithParamInterface<CampaignCase> {};

TEST_P(CampaignForcedAdTest, OnlyFromAMatchFromLevelThreeOnWithAdsOnAndAVideoReady) {
    const CampaignCase& c = GetParam();
    game::LoadingScreen::previousLevel = c.from;
    game::CampaignData::level = c.level;
    game::ShopData::hasDisabledAds = c.adsOff;
    ads->videoReady = c.videoReady;
    engine::LogCapture log;
    EXPECT_EQ(Arrive<ShowForcedAd>(), c.shown);
    EXPECT_TRUE(log.Contains("Try to show ad"));
    // The level decision is logged in every row, even when another condition forbids the ad. Level
    // 2 logs "False 2", level 3 logs "True 3".
    EXPECT_TRUE(log.Contains("Campaign determine should show: " + std::string(c.level > 2 ? "True" : "False") + " " +
                             std::to_string(c.level)));
    EXPECT_EQ(log.Contains("Show ad: iapPromoDefault"), c.shown);
    if (c.shown) {
        // The scripted service does not finish a video by itself, so the test raises the reward
        // event by hand to see the component react to the end.
        ads->rewardedVideoRewarded.Invoke(1, "reward");
        EXPECT_TRUE(log.Contains("Ad finished"));
    }
}

// The first two rows pin the threshold between levels 2 and 3. The four rows at level 5 would be
// due by level, so each is refused only for the one condition it breaks.
INSTANTIATE_TEST_SUITE_P(
    Arrivals, CampaignForcedAdTest,
    ::testing::Values(CampaignCase{"Level3FromGame", "Game", 3, false, true, true},
                      CampaignCase{"Level2FromGame", "Game", 2, false, true, false},
                      CampaignCase{"Level12FromGame", "Game", 12, false, true, true},
                      CampaignCase{"FromTheArmory", "Armory", 5, false, true, false},
                      CampaignCase{"FromNowhere", "", 5, false, true, false},
                      CampaignCase{"AdsTurnedOff", "Game", 5, true, true, false},
                      CampaignCase{"NoVideoReady", "Game", 5, false, false, false}),
    [](const ::testing::TestParamInfo<CampaignCase>& info) { return std::string(info.param.name); });

TEST_F(ForcedAdTest, TheEndlessModeFollowsTheTunedFrequencyAndIsDueWithoutTuning) {
    game::CampaignData::saveSlotIndex = game::CampaignData::ENDLESS_DEADS_SAVE_SLOT;
    // Day 2 makes the dividend 3 for the frequencies below: 2 leaves 1 and is due, 3 and 1 leave
    // 0, and 0 is never due.
    store->SetInt("endlessDeads_currentDay", 2);
    {
        engine::LogCapture log;
        EXPECT_TRUE(Arrive<ShowForcedAd>()) << "no tuning object: due";
        EXPECT_TRUE(log.Contains("Endless deads determine should show: True"));
        EXPECT_TRUE(log.Contains("Show ad: endlessDeads"));
    }
    auto* tuning = engine::GameObject::Create("Tuning")->AddComponent<game::RemoteTuningVariables>();
    // The first entry spells out its pair type so that the list's type can be deduced; the other
    // entries are converted to it.
    for (const auto& [frequency, shown] : {std::pair{2, true}, {3, false}, {1, false}, {0, false}}) {
        SCOPED_TRACE(frequency);
        tuning->endessDeadsAdFrequency = frequency;
        engine::LogCapture log;
        EXPECT_EQ(Arrive<ShowForcedAd>(), shown);
        EXPECT_TRUE(log.Contains("Remote tuning variable endessDeadsAdFrequency: " + std::to_string(frequency)));
    }
}

TEST_F(ForcedAdTest, TheGemBonusSkipsTheNextForcedAdOnce) {
    // Level 6 is due on its own, so the refusal below can only come from the flag.
    game::CampaignData::level = 6;
    ShowForcedAd::justDoubledGemsSoProbablyShouldNotShowAForcedAd = true;
    EXPECT_FALSE(Arrive<ShowForcedAd>());
    // The skipped arrival uses the flag up, which is why the next arrival shows its video again.
    EXPECT_FALSE(ShowForcedAd::justDoubledGemsSoProbablyShouldNotShowAForcedAd);
    EXPECT_TRUE(Arrive<ShowForcedAd>()) << "only once";
}

// Each step changes one condition and puts it back before the next, so the order of the lines
// matters. All arrivals share the same fixture state.
TEST_F(ForcedAdTest, TheTournamentAdNeedsARunningOrWonTournamentReachedFromAMatch) {
    EXPECT_FALSE(Arrive<game::ShowTournamentAd>()) << "no tournament";
    game::TournamentData::hasStarted = true;
    EXPECT_TRUE(Arrive<game::ShowTournamentAd>()) << "in progress";
    game::LoadingScreen::previousLevel = "MainMenu";
    EXPECT_FALSE(Arrive<game::ShowTournamentAd>()) << "not from a match";
    game::LoadingScreen::previousLevel = "Game";
    game::ShopData::hasDisabledAds = true;
    EXPECT_FALSE(Arrive<game::ShowTournamentAd>()) << "ads turned off";
    game::ShopData::hasDisabledAds = false;
    // With the running tournament switched off, the finished one has to justify the ad alone: a
    // result waiting to be shown together with tier 0, where Reset had left tier 4.
    game::TournamentData::hasStarted = false;
    game::TournamentData::shouldShowWinLoss = true;
    game::TournamentData::tier = 0;
    EXPECT_TRUE(Arrive<game::ShowTournamentAd>()) << "won";
    ads->videoReady = false;
    EXPECT_FALSE(Arrive<game::ShowTournamentAd>()) << "no video ready";
}

} // namespace
