#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/store/PreferenceStore.h"
#include "modes/EndlessDeadsData.h"
#include "progress/CampaignData.h"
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

class RecordingAnalytics : public engine::Analytics {
public:
    explicit RecordingAnalytics(std::vector<std::pair<std::string, Values>>& sent) : sent(sent) {}
    Result CustomEvent(std::string_view name, const Values& values) override {
        sent.emplace_back(std::string(name), values);
        return Result::OK;
    }

private:
    std::vector<std::pair<std::string, Values>>& sent;
};

class EndlessDeadsDataTest : public matchtest::MatchFixture {
protected:
    void SetUp() override {
        // The fixture mirrors the content into this folder without making it first.
        std::filesystem::create_directories(folder.root / "content");
        MatchFixture::SetUp();
        UseContent();
        EndlessDeadsData::daysSurvivedInLastRun = 0;
    }
    engine::PreferenceStore& Store() { return *engine::PreferenceStore::Current(); }
};

TEST_F(EndlessDeadsDataTest, PropertiesReadTheirKeysAndWriteWithoutFlushing) {
    EXPECT_EQ(EndlessDeadsData::GetZombiesKilled(), 0);
    EXPECT_EQ(EndlessDeadsData::GetTotalZombiesKilled(), 0);
    EXPECT_FALSE(EndlessDeadsData::GetHasBarricade());
    Store().Flush();

    EndlessDeadsData::SetZombiesKilled(7);
    EndlessDeadsData::SetTotalZombiesKilled(42);
    EndlessDeadsData::SetHasBarricade(true);
    EXPECT_TRUE(Store().HasPendingWrites());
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
    for (const Case& c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
        Store().SetInt("endlessDeads_hasBarricade", c.stored);
        EXPECT_EQ(EndlessDeadsData::GetHasBarricade(), c.expected) << c.stored;
    }
}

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
        EXPECT_EQ(Store().GetInt(key, -1), 0) << key;
    }
    EXPECT_FALSE(Store().HasPendingWrites());

    // A run ended with no night survived still counts one; the best stays.
    EndlessDeadsData::StartNewEndlessDeadsCampaign();
    EXPECT_EQ(EndlessDeadsData::daysSurvivedInLastRun, 1);
    EXPECT_EQ(EndlessDeadsData::GetBestDaysSurvived(), 5);
}

TEST_F(EndlessDeadsDataTest, FinishReportsTheNightsSurvived) {
    std::vector<std::pair<std::string, engine::Analytics::Values>> sent;
    game::KorrathAnalytics::SetService(std::make_unique<RecordingAnalytics>(sent));
    Store().SetInt("endlessDeads_currentDay", 3);
    EndlessDeadsData::Finish();
    game::KorrathAnalytics::SetService(nullptr);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, "endlessDeadsNightsSurvived");
    ASSERT_EQ(sent[0].second.size(), 1u);
    EXPECT_EQ(sent[0].second[0].first, "nights");
    EXPECT_EQ(std::get<int64_t>(sent[0].second[0].second), 4);
}

} // namespace
