#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/loop/Log.h"
#include "engine/platform/Settings.h"
#include "engine/platform/SocialPlatform.h"
#include "engine/store/PreferenceStore.h"
#include "modes/EndlessDeadsData.h"
#include "progress/AchievementsData.h"
#include "progress/CampaignData.h"
#include "services/GooglePlayManager.h"
#include "services/KorrathAnalytics.h"
#include "support/MatchFixture.h"
// The fixture's systems are held by unique_ptr and must be complete here.
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/EventSystem.h"

namespace {

using game::EndlessDeadsData;

// Ownership of this object passes to KorrathAnalytics, so a test cannot keep it to ask what
// arrived. It writes into a list owned by the caller instead, and that list must outlive the
// service.
class RecordingAnalytics : public engine::Analytics {
public:
    explicit RecordingAnalytics(std::vector<std::pair<std::string, Values>>& sent) : sent(sent) {}
    Result CustomEvent(std::string_view name, const Values& values) override {
        // The name arrives as a view, so it is copied into a string that stays valid after the
        // call returns.
        sent.emplace_back(std::string(name), values);
        return Result::OK;
    }

private:
    std::vector<std::pair<std::string, Values>>& sent;
};

/// Game services that answer every score report as told, when the test says so
/// (a real platform answers on a later frame).
class ScriptedPlatform : public engine::SocialPlatform {
public:
    struct Score {
        int64_t score;
        std::string leaderboard;
    };
    // Both lists belong to the caller for the same reason as in RecordingAnalytics: the platform
    // itself is handed over in a unique_ptr.
    explicit ScriptedPlatform(std::vector<Score>& scores, std::vector<Callback>& answers)
        : scores(scores), answers(answers) {}
    void Authenticate(Callback done) override { if (done) done(true); }
    bool IsAuthenticated() const override { return true; }
    // Achievement progress is dropped and its callback never runs, so only score reports appear in
    // the lists.
    void ReportProgress(const std::string&, double, Callback) override {}
    void ReportScore(int64_t score, const std::string& leaderboardId, Callback done) override {
        // Score and callback are pushed together, so answers[n] is the reply to scores[n]. The
        // callback is not run here, which lets a test look at the state between report and answer.
        scores.push_back({score, leaderboardId});
        answers.push_back(std::move(done));
    }
    void ShowAchievementsUI() override {}
    void ShowLeaderboardUI() override {}

private:
    std::vector<Score>& scores;
    std::vector<Callback>& answers;
};

class EndlessDeadsDataTest : public matchtest::MatchFixture {
protected:
    void SetUp() override {
        // The fixture mirrors the content into this folder without making it first.
        std::filesystem::create_directories(folder.root / "content");
        MatchFixture::SetUp();
        UseContent();
        // The reset comes last, so whatever the base set-up and the content loading left in the
        // process-wide state is gone when the test body starts.
        EndlessDeadsData::ResetProcessState();
    }
    // The services are replaced here, while the lists they refer to are still alive as fixture
    // members. The base class is torn down last, mirroring SetUp.
    void TearDown() override {
        game::KorrathAnalytics::SetService(nullptr);
        game::GooglePlayManager::ResetProcessState();
        EndlessDeadsData::ResetProcessState();
        MatchFixture::TearDown();
    }
    // Looks the store up at each call, so it follows SetCurrent. The store must exist, which holds
    // once the base SetUp has run.
    engine::PreferenceStore& Store() { return *engine::PreferenceStore::Current(); }
    /// Sends analytics events into `sent` and game-services scores into `scores`.
    void RecordServices() {
        game::KorrathAnalytics::SetService(std::make_unique<RecordingAnalytics>(sent));
        game::GooglePlayManager::UsePlatform(std::make_unique<ScriptedPlatform>(scores, answers));
    }
    /// Back to no achievement unlocked, neither in memory nor stored.
    void ForgetAchievements() {
        game::AchievementsData::ResetState();
        Store().DeleteKey(game::AchievementsData::KEY);
    }
    std::vector<std::pair<std::string, engine::Analytics::Values>> sent;
    std::vector<ScriptedPlatform::Score> scores;
    // Callbacks still waiting for a reply. A test plays the platform by calling one with true for
    // accepted or false for refused.
    std::vector<engine::SocialPlatform::Callback> answers;
};

// In rising order of nights: 1, 5, 10 and 20. The day 20 case below uses the whole list as its
// expected result.
const std::vector<std::string> NIGHT_ACHIEVEMENTS{"ENDLESS_DEAD_1_DAY", "ENDLESS_DEAD_5_DAY", "ENDLESS_DEAD_10_DAY",
                                                  "ENDLESS_DEAD_20_DAY"};

TEST_F(EndlessDeadsDataTest, PropertiesReadTheirKeysAndWriteWithoutFlushing) {
    EXPECT_EQ(EndlessDeadsData::GetZombiesKilled(), 0);
    EXPECT_EQ(EndlessDeadsData::GetTotalZombiesKilled(), 0);
    EXPECT_FALSE(EndlessDeadsData::GetHasBarricade());
    // Clears anything already pending, so the pending writes seen further down can only come from
    // the three setters.
    Store().Flush();

    EndlessDeadsData::SetZombiesKilled(7);
    EndlessDeadsData::SetTotalZombiesKilled(42);
    EndlessDeadsData::SetHasBarricade(true);
    EXPECT_TRUE(Store().HasPendingWrites());
    // The keys are spelled out because existing saves depend on them: renaming one would silently
    // drop a player's progress.
    EXPECT_EQ(Store().GetInt("endlessDeads_zombiesKilled"), 7);
    EXPECT_EQ(Store().GetInt("endlessDeads_totalZombiesKilled"), 42);
    EXPECT_EQ(Store().GetInt("endlessDeads_hasBarricade"), 1);
    EXPECT_EQ(EndlessDeadsData::GetZombiesKilled(), 7);
    EXPECT_TRUE(EndlessDeadsData::GetHasBarricade());
}

TEST_F(EndlessDeadsDataTest, BarricadeReadsTrueOnlyForOne) {
    struct Case {
        int32_t stored;
        bool expected;
    };
    // The flag is compared with exactly 1, not tested for being non-zero, so 2 and -1 read as
    // false.
    for (const Case& c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
        Store().SetInt("endlessDeads_hasBarricade", c.stored);
        EXPECT_EQ(EndlessDeadsData::GetHasBarricade(), c.expected) << c.stored;
    }
}

// Starting over first closes the old run. The stored day counts from zero, so day 4 becomes 4 + 1
// = 5 nights, which beats the absent best of 0. Run keys are then deleted rather than zeroed, so
// later reads give the defaults, while the kill total and the barricade carry over.
TEST_F(EndlessDeadsDataTest, NewRunClearsTheRunAndKeepsTheTotals) {
    Store().SetInt("endlessDeads_currentDay", 4);
    Store().SetInt("endlessDeads_gold", 1300);
    Store().SetInt("endlessDeads_zombiesKilled", 55);
    Store().SetString("endlessDeads_units", R"({"units": [6], "healthLoss": [0]})");
    Store().SetString("endlessDeads_unitsSeen", R"({"units": [15]})");
    Store().SetInt("endlessDeads_totalZombiesKilled", 90);
    Store().SetInt("endlessDeads_hasBarricade", 1);
    Store().SetInt("EndlessDeadDiscovered_ZOMBIE_RUV", 1);

    EndlessDeadsData::StartNewEndlessDeadsCampaign();

    EXPECT_EQ(game::CampaignData::saveSlotIndex, game::CampaignData::ENDLESS_DEADS_SAVE_SLOT);
    EXPECT_EQ(game::CampaignData::level, game::CampaignData::CAMPAIGN_LEVEL_COUNT);
    EXPECT_EQ(EndlessDeadsData::daysSurvivedInLastRun, 5);
    EXPECT_EQ(EndlessDeadsData::GetBestDaysSurvived(), 5);
    for (const char* key : {"endlessDeads_currentDay", "endlessDeads_gold", "endlessDeads_zombiesKilled",
                            "endlessDeads_units", "endlessDeads_unitsSeen"})
        EXPECT_FALSE(Store().HasKey(key)) << key;
    EXPECT_EQ(Store().GetInt("endlessDeads_totalZombiesKilled"), 90);
    EXPECT_TRUE(EndlessDeadsData::GetHasBarricade());
    for (const char* kind : {"ZOMBIE", "ZOMBIE_RISER", "ZOMBIE_THROWER", "ZOMBIE_RUNNER", "ZOMBIE_TANK",
                             "ZOMBIE_RUV", "ZOMBIE_LEADER", "ZOMBIE_TANK_LEADER"}) {
        const std::string key = std::string("EndlessDeadDiscovered_") + kind;
        EXPECT_TRUE(Store().HasKey(key)) << key;
        // The fallback of -1 tells a stored 0 from a missing key. The discovery flags are written
        // as 0, not deleted, and the one set to 1 above is cleared too.
        EXPECT_EQ(Store().GetInt(key, -1), 0) << key;
    }
    // Unlike the single setters, starting a run flushes the store itself.
    EXPECT_FALSE(Store().HasPendingWrites());

    // A run ended with no night survived still counts one; the best stays.
    EndlessDeadsData::StartNewEndlessDeadsCampaign();
    // The day key is gone and reads 0, so the run counts 0 + 1 = 1 night, which does not lower the
    // best of 5.
    EXPECT_EQ(EndlessDeadsData::daysSurvivedInLastRun, 1);
    EXPECT_EQ(EndlessDeadsData::GetBestDaysSurvived(), 5);
}

TEST_F(EndlessDeadsDataTest, FinishReportsTheNightsSurvived) {
    std::vector<std::pair<std::string, engine::Analytics::Values>> sent;
    game::KorrathAnalytics::SetService(std::make_unique<RecordingAnalytics>(sent));
    Store().SetInt("endlessDeads_currentDay", 3);
    EndlessDeadsData::Finish();
    // The service goes before the assertions because a failed ASSERT returns at once, and the
    // recorder must not be left holding a reference to this local list.
    game::KorrathAnalytics::SetService(nullptr);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, "endlessDeadsNightsSurvived");
    ASSERT_EQ(sent[0].second.size(), 1u);
    EXPECT_EQ(sent[0].second[0].first, "nights");
    // Day 3 is reported as 4 nights. std::get also pins the type: it throws if the value is held
    // as anything but int64_t.
    EXPECT_EQ(std::get<int64_t>(sent[0].second[0].second), 4);
}

TEST_F(EndlessDeadsDataTest, FinishReportsTheScoreToTheLeaderboardAndLogsTheAnswer) {
    RecordServices();
    Store().SetInt("endlessDeads_currentDay", 6);
    {
        // Each block has its own capture, so the success line logged here cannot be mistaken for
        // one in the refused case below.
        engine::LogCapture log;
        EndlessDeadsData::Finish();
        ASSERT_EQ(scores.size(), 1u);
        EXPECT_EQ(scores[0].score, 7);
        EXPECT_EQ(scores[0].leaderboard, "statuefall.leaderboard.endless_deads_nights_survived") << "the default";
        ASSERT_EQ(sent.size(), 1u) << "then the analytics event";
        EXPECT_FALSE(log.Contains("endless dead days survived")) << "nothing logged before the answer";
        answers[0](true);
        EXPECT_EQ(log.Count("Reported endless dead days survived"), 1u);
        EXPECT_FALSE(log.Contains("Could not report"));
    }
    {
        // A refused report is a failure, never told as a success.
        engine::LogCapture log;
        EndlessDeadsData::Finish();
        // Each Finish leaves one more callback, so index 1 belongs to the second report.
        ASSERT_EQ(answers.size(), 2u);
        answers[1](false);
        EXPECT_EQ(log.Count("Could not report endless dead days survived"), 1u);
        EXPECT_FALSE(log.Contains("Reported endless dead days survived"));
    }
    // The identifier is a setting.
    engine::Settings custom = engine::Settings::Current();
    // Changed after two reports have already gone out, which shows that the identifier is read at
    // each report and not kept from the first.
    custom.Set("gameServices.leaderboard_endless_deads_nights_survived", "console-nights");
    engine::Settings::SetCurrent(custom);
    EndlessDeadsData::Finish();
    ASSERT_EQ(scores.size(), 3u);
    EXPECT_EQ(scores[2].leaderboard, "console-nights");
}

// The counterpart to Finish: abandoning a run on day 8 still stores 9 nights and raises the best
// from 3 to 9, but sends neither a score nor an event.
TEST_F(EndlessDeadsDataTest, NewGameMidRunRecordsTheNightButReportsNothing) {
    RecordServices();
    Store().SetInt("endlessDeads_currentDay", 8);
    Store().SetInt("endlessDeads_bestDaysSurvived", 3);
    EndlessDeadsData::StartNewEndlessDeadsCampaign();
    EXPECT_EQ(EndlessDeadsData::daysSurvivedInLastRun, 9);
    EXPECT_EQ(EndlessDeadsData::GetBestDaysSurvived(), 9);
    EXPECT_TRUE(scores.empty());
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(EndlessDeadsData::GetCurrentDay(), 0);
}

TEST_F(EndlessDeadsDataTest, NightAchievementsFollowTheDayWritten) {
    struct Case {
        int32_t day;
        std::vector<std::string> unlocked;
    };
    // Every threshold at or below the day unlocks, not just an exact match: day 12 gives the 1, 5
    // and 10 night achievements but not the 20. Zero and negative days unlock nothing.
    const std::vector<Case> cases{
        {-3, {}},
        {0, {}},
        {1, {"ENDLESS_DEAD_1_DAY"}},
        {4, {"ENDLESS_DEAD_1_DAY"}},
        {5, {"ENDLESS_DEAD_1_DAY", "ENDLESS_DEAD_5_DAY"}},
        {12, {"ENDLESS_DEAD_1_DAY", "ENDLESS_DEAD_5_DAY", "ENDLESS_DEAD_10_DAY"}},
        {20, NIGHT_ACHIEVEMENTS},
    };
    for (const Case& c : cases) {
        // Unlocks outlast a case. Without this, day 4 would pass on the achievement left over from
        // day 1.
        ForgetAchievements();
        EndlessDeadsData::SetCurrentDay(c.day);
        EXPECT_EQ(EndlessDeadsData::GetCurrentDay(), c.day);
        for (const std::string& name : NIGHT_ACHIEVEMENTS) {
            const bool expected = std::find(c.unlocked.begin(), c.unlocked.end(), name) != c.unlocked.end();
            EXPECT_EQ(game::AchievementsData::IsUnlocked(name), expected) << "day " << c.day << " " << name;
        }
    }
}

TEST_F(EndlessDeadsDataTest, KillAchievementsUnlockOnlyWhenTheirThresholdIsCrossed) {
    struct Case {
        int32_t before, after;
        bool kill100, kill1000;
    };
    // A threshold counts when the old total is below it and the new one reaches it, so 99 to 100
    // unlocks and 150 to 151 does not. Crossing 1000 grants both achievements: 999 to 1000 starts
    // well above 100, yet the smaller one is expected too. A jump such as 40 to 2500 passes both
    // at once.
    const Case cases[] = {
        {0, 1, false, false},    {98, 99, false, false},    {99, 100, true, false},
        {150, 151, false, false}, // a later kill: the achievement is not unlocked again
        {999, 1000, true, true},  {1000, 1001, false, false}, {40, 2500, true, true},
    };
    for (const Case& c : cases) {
        ForgetAchievements();
        // The old total goes straight into the store, because the setter could itself unlock
        // something. The setter then compares its argument with this stored value.
        Store().SetInt("endlessDeads_totalZombiesKilled", c.before);
        EndlessDeadsData::SetTotalZombiesKilled(c.after);
        EXPECT_EQ(EndlessDeadsData::GetTotalZombiesKilled(), c.after);
        EXPECT_EQ(game::AchievementsData::IsUnlocked("ENDLESS_DEAD_KILL_100"), c.kill100) << c.before << "->" << c.after;
        EXPECT_EQ(game::AchievementsData::IsUnlocked("ENDLESS_DEAD_KILL_1000"), c.kill1000) << c.before << "->" << c.after;
    }
}

TEST_F(EndlessDeadsDataTest, RecordsAreNumbersInTheirJsonShape) {
    EndlessDeadsData::SetUnits({{game::UnitType::MINER, game::UnitType::ARCHER}, {0.0f, 12.5f}});
    // Kinds are saved as their enum numbers, here 6 and 2, so renumbering UnitType would change
    // the meaning of existing saves. Wounds sit in a parallel list, matched to units by position.
    EXPECT_EQ(Store().GetString("endlessDeads_units"), R"({"units":[6,2],"healthLoss":[0.0,12.5]})");
    const EndlessDeadsData::Units units = EndlessDeadsData::GetUnits();
    EXPECT_EQ(units.units, (std::vector<game::UnitType>{game::UnitType::MINER, game::UnitType::ARCHER}));
    EXPECT_EQ(units.healthLoss, (std::vector<float>{0.0f, 12.5f}));

    // A short list of wounds is allowed: the rest come back at full health.
    Store().SetString("endlessDeads_units", R"({"units": [1, 2, 3]})");
    EXPECT_EQ(EndlessDeadsData::GetUnits().units.size(), 3u);
    // The missing wounds are not padded with zeros, so code that pairs the two lists must check
    // the length before indexing.
    EXPECT_TRUE(EndlessDeadsData::GetUnits().healthLoss.empty());

    // The seen list is written empty at its first read.
    EXPECT_FALSE(Store().HasKey("endlessDeads_unitsSeen"));
    EXPECT_TRUE(EndlessDeadsData::GetUnitsSeen().units.empty());
    EXPECT_EQ(Store().GetString("endlessDeads_unitsSeen"), R"({"units":[]})");

    engine::LogCapture log;
    EndlessDeadsData::SeenUnit(game::UnitType::ZOMBIE_RUNNER);
    EndlessDeadsData::SeenUnit(game::UnitType::ZOMBIE);
    const std::string text = Store().GetString("endlessDeads_unitsSeen");
    // Kinds stay in the order they were first seen, 19 before 15, and are not sorted.
    EXPECT_EQ(text, R"({"units":[19,15]})");
    EndlessDeadsData::SeenUnit(game::UnitType::ZOMBIE_RUNNER);
    EXPECT_EQ(Store().GetString("endlessDeads_unitsSeen"), text) << "a kind already seen changes nothing";
    EXPECT_EQ(log.Count("Seen unit: ZOMBIE_RUNNER"), 1u);
    EXPECT_EQ(log.Count("Seen unit: ZOMBIE"), 2u) << "ZOMBIE_RUNNER's line and ZOMBIE's";
}

TEST_F(EndlessDeadsDataTest, DamagedRecordsReadEmptyWithOneLogLine) {
    // Covers text that does not parse, a wrong outer shape, a missing or mistyped list, and
    // elements that are no known kind. One bad element discards the whole record: [15, 999] does
    // not keep the 15.
    const char* const damaged[] = {
        "not json {",
        "[15, 16]",
        R"({"healthLoss": [1]})",
        R"({"units": 15})",
        R"({"units": ["ZOMBIE"]})",
        R"({"units": [15, 999]})",
        R"({"units": [-1]})",
    };
    // Two more cases apply to the survivors only, since the seen list has no wounds. Bad wounds
    // empty the units as well, so the two lists never come back half read.
    std::vector<std::string> damagedSurvivors(std::begin(damaged), std::end(damaged));
    damagedSurvivors.push_back(R"({"units": [15], "healthLoss": "none"})");
    damagedSurvivors.push_back(R"({"units": [15], "healthLoss": [null]})");
    for (const std::string& text : damagedSurvivors) {
        Store().SetString("endlessDeads_units", text);
        engine::LogCapture log;
        const EndlessDeadsData::Units units = EndlessDeadsData::GetUnits();
        EXPECT_TRUE(units.units.empty()) << text;
        EXPECT_TRUE(units.healthLoss.empty()) << text;
        EXPECT_EQ(log.Count("\"endlessDeads_units\" is damaged"), 1u) << text;
    }
    for (const char* text : damaged) {
        Store().SetString("endlessDeads_unitsSeen", text);
        engine::LogCapture log;
        EXPECT_TRUE(EndlessDeadsData::GetUnitsSeen().units.empty()) << text;
        // The wave generator reads the list again and again: the damage is told once.
        EndlessDeadsData::SeenUnit(game::UnitType::ZOMBIE);
        // After the damage the list starts afresh, holding just the kind seen since. The reads
        // around SeenUnit add no second log line.
        EXPECT_EQ(EndlessDeadsData::GetUnitsSeen().units, std::vector<game::UnitType>{game::UnitType::ZOMBIE}) << text;
        EXPECT_EQ(log.Count("\"endlessDeads_unitsSeen\" is damaged"), 1u) << text;
    }
}

TEST_F(EndlessDeadsDataTest, TheRecordSurvivesClosingAndReopeningTheStore) {
    const std::filesystem::path file = folder.root / "endless.sqlite";
    engine::PreferenceStore* fixtureStore = engine::PreferenceStore::Current();
    {
        auto disk = engine::PreferenceStore::Open(file);
        // SetCurrent takes a plain pointer and the test keeps ownership, so the current store has
        // to be switched again before it is used after this block closes the file.
        engine::PreferenceStore::SetCurrent(disk.get());
        EndlessDeadsData::SetCurrentDay(3);
        EndlessDeadsData::SetGold(1234);
        EndlessDeadsData::SetStatueHealthLost(321.5f);
        EndlessDeadsData::SetUnits({{game::UnitType::GIANT}, {40.0f}});
        EndlessDeadsData::SeenUnit(game::UnitType::ZOMBIE_THROWER);
        EndlessDeadsData::SetHasBarricade(true);
        EndlessDeadsData::SetBestDaysSurvived(9);
        EndlessDeadsData::SetZombiesKilled(17);
        EndlessDeadsData::SetTotalZombiesKilled(88);
        EndlessDeadsData::SetDiscovered(game::UnitType::ZOMBIE_RUV, true);
        // The setters only queue their writes, so the flush is what puts the values on disk before
        // the store closes.
        ASSERT_TRUE(disk->Flush());
    }
    auto reopened = engine::PreferenceStore::Open(file);
    engine::PreferenceStore::SetCurrent(reopened.get());
    EXPECT_EQ(EndlessDeadsData::GetCurrentDay(), 3);
    EXPECT_EQ(EndlessDeadsData::GetGold(), 1234);
    EXPECT_FLOAT_EQ(EndlessDeadsData::GetStatueHealthLost(), 321.5f);
    EXPECT_EQ(EndlessDeadsData::GetUnits().units, std::vector<game::UnitType>{game::UnitType::GIANT});
    EXPECT_EQ(EndlessDeadsData::GetUnits().healthLoss, std::vector<float>{40.0f});
    EXPECT_EQ(EndlessDeadsData::GetUnitsSeen().units, std::vector<game::UnitType>{game::UnitType::ZOMBIE_THROWER});
    EXPECT_TRUE(EndlessDeadsData::GetHasBarricade());
    EXPECT_EQ(EndlessDeadsData::GetBestDaysSurvived(), 9);
    EXPECT_EQ(EndlessDeadsData::GetZombiesKilled(), 17);
    EXPECT_EQ(EndlessDeadsData::GetTotalZombiesKilled(), 88);
    EXPECT_TRUE(EndlessDeadsData::IsDiscovered(game::UnitType::ZOMBIE_RUV));
    EXPECT_FALSE(EndlessDeadsData::IsDiscovered(game::UnitType::ZOMBIE_TANK));
    EXPECT_EQ(reopened->GetInt("EndlessDeadDiscovered_ZOMBIE_RUV"), 1);
    // Reading changed nothing: the seen list was already there, so it was not written anew, and
    // asking about the absent ZOMBIE_TANK flag did not create it.
    EXPECT_FALSE(reopened->HasPendingWrites());
    // The reopened store is destroyed when the test body ends, before TearDown runs, so the
    // fixture's own store must be current again by then.
    engine::PreferenceStore::SetCurrent(fixtureStore);
}

TEST_F(EndlessDeadsDataTest, AbsentKeysReadTheirDefaults) {
    EXPECT_EQ(EndlessDeadsData::GetCurrentDay(), 0);
    // Gold and lost statue health default to 500, not 0, so deleting these keys differs from
    // storing zero. A new run relies on this: with its gold key deleted, it begins with 500.
    EXPECT_EQ(EndlessDeadsData::GetGold(), 500);
    EXPECT_FLOAT_EQ(EndlessDeadsData::GetStatueHealthLost(), 500.0f);
    EXPECT_TRUE(EndlessDeadsData::GetUnits().units.empty());
    EXPECT_EQ(EndlessDeadsData::GetBestDaysSurvived(), 0);
    for (game::UnitType kind : EndlessDeadsData::DiscoverableKinds()) EXPECT_FALSE(EndlessDeadsData::IsDiscovered(kind));
}

} // namespace
