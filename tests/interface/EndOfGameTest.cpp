// The scene "EndOfGame" after a completed campaign: its summary, its one-time gem
// reward per difficulty (kept across runs by the store on disk, and granted when the
// screen is left before its delay), and the whole road there from a won last level
// of a campaign saved on disk.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/Game.h"
#include "core/LoadingScreen.h"
#include "engine/content/Json.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/store/PreferenceStore.h"
#include "engine/text/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "interface/EndOfGame.h"
#include "interface/EndOfGameGemsReward.h"
#include "progress/CampaignData.h"
#include "progress/LootBoxData.h"
#include "progress/AchievementsData.h"
#include "progress/ShopData.h"
#include "support/MatchFixture.h"
// The fixture's systems are held by value-owning pointers: their types must be complete.
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/EventSystem.h"

namespace {

using game::CampaignData;
using game::EndOfGame;
using game::EndOfGameGemsReward;
using game::ShopData;

TEST(EndOfGameFormatTime, WholeMinutesAndSecondsWithLeadingZeros) {
    const std::pair<float, const char*> cases[] = {
        {0.0f, "00:00"},  {59.9f, "00:59"}, {65.0f, "01:05"}, {605.0f, "10:05"},
        {3725.0f, "62:05"}, {-4.0f, "00:00"}, {std::numeric_limits<float>::quiet_NaN(), "00:00"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(EndOfGame::FormatTime(seconds), text) << seconds;
}

class EndOfGameTest : public matchtest::MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        // Stand-ins for the scenes the buttons lead to, so leaving really leaves.
        Content("scenes/MainMenu.json", R"({"objects": [{"name": "MainMenuStandIn"}]})");
        Content("scenes/Map.json", R"({"objects": [{"name": "MapStandIn"}]})");
        UseContent();
        localization.LoadTables(*index);
        localization.Restore("en");
        engine::Localization::SetCurrent(&localization);
        game::AchievementsData::ResetState();
        game::LootBoxData::ResetForTests();
    }
    void TearDown() override {
        engine::Localization::SetCurrent(nullptr);
        game::AchievementsData::ResetState();
        game::LootBoxData::ResetForTests();
        MatchFixture::TearDown();
    }

    /// A campaign record of slot 0 as an earlier run saved it; the store is then
    /// opened afresh, as at the start of a run.
    void CampaignOnDisk(int level, int difficulty, float time, bool finished, bool tracking, float totalTime) {
        engine::Json record = {{"level", level},           {"difficulty", difficulty},
                               {"time", time},             {"upgradePoints", 0},
                               {"isCampaignFinished", finished}, {"isTrackingTotalPlayTime", tracking},
                               {"totalTime", totalTime}};
        SaveFromEarlierRun({{CampaignData::SaveSlotKey(0), record.dump()}});
        CampaignData::SetSaveSlot(0);
        CampaignData::Load();
    }

    engine::GameObject* Find(const std::string& path) { return engine::GameObject::Find(path); }
    std::string TextAt(const std::string& path) {
        engine::GameObject* object = Find(path);
        auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
        return text ? text->text : "<missing " + path + ">";
    }
    engine::GameObject* Reward() { return Find("EndOfGameCanvas/EndOfGame/Panel/Reward"); }
    bool Rewarded(int difficulty) const {
        return store->GetInt(EndOfGameGemsReward::FlagKey(difficulty), 0) == 1;
    }

    engine::Localization localization;
};

struct SummaryCase {
    int difficulty;
    bool tracking;
    const char* difficultyText;
};

class EndOfGameSummary : public EndOfGameTest, public ::testing::WithParamInterface<SummaryCase> {};

TEST_P(EndOfGameSummary, ShowsTheDifficultyTheCampaignTimeAndTheTotalOnlyWhenTracked) {
    CampaignOnDisk(12, GetParam().difficulty, 3725.4f, true, GetParam().tracking, 4000.0f);
    engine::Time::SetTimeScale(0.0f);
    LoadScene("EndOfGame");
    RunFrames(2);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(TextAt("EndOfGameCanvas/EndOfGame/Panel/DifficultyRow/Difficulty"), GetParam().difficultyText);
    EXPECT_EQ(TextAt("EndOfGameCanvas/EndOfGame/Panel/CampaignTimeRow/CampaignTime"), "62:05");
    engine::GameObject* total = Find("EndOfGameCanvas/EndOfGame/Panel/TotalTimeRow");
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->ActiveInHierarchy(), GetParam().tracking);
    if (GetParam().tracking) {
        EXPECT_EQ(TextAt("EndOfGameCanvas/EndOfGame/Panel/TotalTimeRow/TotalTime"), "66:40");
    }
}

INSTANTIATE_TEST_SUITE_P(Difficulties, EndOfGameSummary,
                         ::testing::Values(SummaryCase{0, true, "Normal"}, SummaryCase{1, false, "Hard"},
                                           SummaryCase{2, true, "Insane"}, SummaryCase{7, false, ""}));

struct RewardCase {
    int difficulty;
    int gems;
};

class EndOfGameReward : public EndOfGameTest, public ::testing::WithParamInterface<RewardCase> {};

// Once per difficulty across runs: a second completion, in a later run with the
// store read again from the disk, gets nothing and the reward hides at once.
TEST_P(EndOfGameReward, ComesAfterOneAndAHalfSecondsOncePerDifficultyAcrossRuns) {
    const auto [difficulty, gems] = GetParam();
    CampaignOnDisk(12, difficulty, 100.0f, true, false, 100.0f);
    LoadScene("EndOfGame");
    ASSERT_NE(Reward(), nullptr);
    EXPECT_TRUE(Reward()->ActiveInHierarchy());
    RunGameSeconds(1.4);
    EXPECT_EQ(ShopData::gems, 0) << "not before the delay";
    EXPECT_FALSE(Rewarded(difficulty));
    store->Flush();
    const int64_t commits = store->Commits();
    RunGameSeconds(0.2);
    EXPECT_EQ(ShopData::gems, gems);
    EXPECT_TRUE(Rewarded(difficulty));
    EXPECT_EQ(store->Commits(), commits + 1) << "the gems and the flag are one commit";
    EXPECT_FALSE(store->HasPendingWrites());
    RunFrames(600); // the gems fly in
    EXPECT_EQ(TextAt("EndOfGameCanvas/EndOfGame/Panel/Reward/GemLandingPad/Gems"), std::to_string(gems));

    // A later run completes a new campaign on the same difficulty.
    CampaignOnDisk(12, difficulty, 50.0f, true, false, 50.0f);
    LoadScene("EndOfGame");
    ShopData::Load();
    EXPECT_EQ(ShopData::gems, gems) << "the reward was saved";
    ASSERT_NE(Reward(), nullptr);
    EXPECT_FALSE(Reward()->ActiveSelf()) << "hidden at once";
    RunGameSeconds(3.0);
    EXPECT_EQ(ShopData::gems, gems) << "never paid twice";
}

INSTANTIATE_TEST_SUITE_P(ByDifficulty, EndOfGameReward,
                         ::testing::Values(RewardCase{0, 500}, RewardCase{1, 1000}, RewardCase{2, 1500},
                                           RewardCase{3, 0}));

TEST_F(EndOfGameTest, RewardsOfOtherDifficultiesStayOpen) {
    CampaignOnDisk(12, 1, 100.0f, true, false, 100.0f);
    LoadScene("EndOfGame");
    RunGameSeconds(2.0);
    EXPECT_TRUE(Rewarded(1));
    EXPECT_FALSE(Rewarded(0));
    EXPECT_FALSE(Rewarded(2));
}

// Escape before the delay leaves for the main menu at once; the reward is granted as
// the screen goes, so leaving never skips it.
class EndOfGameLeave : public EndOfGameTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EndOfGameLeave, LeavingBeforeTheDelayStillGrantsTheReward) {
    const std::string way = GetParam();
    CampaignOnDisk(12, 2, 100.0f, true, false, 100.0f);
    LoadScene("EndOfGame");
    RunGameSeconds(0.5);
    if (way == "Escape") {
        input->InjectKeyDown(engine::KeyCode::ESCAPE);
        RunFrames(1);
        input->InjectKeyUp(engine::KeyCode::ESCAPE);
    } else {
        engine::GameObject* button = Find("EndOfGameCanvas/EndOfGame/Panel/" + way);
        ASSERT_NE(button, nullptr);
        auto* press = button->GetComponent<engine::Button>();
        ASSERT_NE(press, nullptr);
        press->PointerDown(0);
        press->PointerUp(0, true);
    }
    RunFrames(2);
    EXPECT_EQ(engine->Scenes().ActiveScene().Name(), way == "Map" ? "Map" : "MainMenu");
    EXPECT_EQ(ShopData::gems, 1500);
    EXPECT_TRUE(Rewarded(2));
    EXPECT_FALSE(store->HasPendingWrites());

    SaveFromEarlierRun({});
    ShopData::Load();
    EXPECT_EQ(ShopData::gems, 1500) << "on the disk";
}

INSTANTIATE_TEST_SUITE_P(EveryWayOut, EndOfGameLeave, ::testing::Values("Escape", "MainMenu", "Map"));

// --- The road there -----------------------------------------------------------------

class CampaignEnd : public EndOfGameTest {};

TEST_F(CampaignEnd, WinningTheLastLevelOfACampaignOnDiskEndsOnTheSummaryWithItsRewardOnce) {
    CampaignOnDisk(12, 0, 1000.0f, false, true, 1500.0f);
    game::Game& match = StartMatch("Level12");
    RunGameSeconds(2.0);
    const double played = engine::Time::TimeSinceLevelLoad() + 4.0;
    match.Win();
    ASSERT_TRUE(RunUntil([&] { return engine->Scenes().ActiveScene().Name() == "EndOfGame"; }, 2000));
    EXPECT_TRUE(CampaignData::isCampaignFinished);
    EXPECT_EQ(game::LootBoxData::GetCurrentStars(), game::LootBoxData::STARS_FOR_COMPLETING_CAMPAIGN);
    RunFrames(2);
    EXPECT_EQ(TextAt("EndOfGameCanvas/EndOfGame/Panel/CampaignTimeRow/CampaignTime"),
              EndOfGame::FormatTime(CampaignData::time));
    EXPECT_NEAR(CampaignData::time, 1000.0 + played, 0.2);
    const int32_t before = ShopData::gems;
    RunGameSeconds(1.6);
    EXPECT_EQ(ShopData::gems, before + 500);

    // A fresh campaign on the same difficulty, completed in a later run, pays nothing.
    CampaignOnDisk(12, 0, 10.0f, false, true, 20.0f);
    game::Game& again = StartMatch("Level12");
    RunGameSeconds(1.0);
    again.Win();
    ASSERT_TRUE(RunUntil([&] { return engine->Scenes().ActiveScene().Name() == "EndOfGame"; }, 2000));
    const int32_t afterTheMatch = ShopData::gems; // the match's own gems included
    EXPECT_GE(afterTheMatch, before + 500) << "the first reward was kept";
    RunGameSeconds(2.0);
    EXPECT_EQ(ShopData::gems, afterTheMatch);
    ASSERT_NE(Reward(), nullptr);
    EXPECT_FALSE(Reward()->ActiveSelf());
}

} // namespace
