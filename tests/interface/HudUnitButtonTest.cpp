/*
 * Checks what a build button shows for its kind of unit. The parameterised suite writes a queue
 * straight into the friendly team and asks HudUnitButton::BuildFill for the timer's fill, with no
 * frame in between. The two scenario tests change the team or the button instead, then run a frame
 * so the button refreshes before its widgets are read. The team's queue and its per-kind counts
 * are separate fields, so a test can make them disagree.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "core/Game.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "interface/HudTestSupport.h"
#include "interface/HudUnitButton.h"

namespace {

using game::HudUnitButton;
using game::Team;
using game::UnitType;

struct FillCase {
    // Used as the test name's suffix, so it must be unique in the list and hold only letters,
    // digits or underscores.
    const char* name;
    std::vector<Team::UnitBuildQueue> queue;
    float fill;
};

// The time remaining runs down towards zero, so the fill is remaining / total: 1.5 of 3 gives 0.5.
Team::UnitBuildQueue Order(UnitType type, float remaining, float total) {
    Team::UnitBuildQueue order;
    order.type = type;
    order.timeRemaining = remaining;
    order.buildTime = total;
    return order;
}

using HudUnitButtonTest = hudtest::HudFixture;

class HudUnitButtonFillTest : public hudtest::HudFixture, public ::testing::WithParamInterface<FillCase> {};

TEST_P(HudUnitButtonFillTest, TheFillIsTheHeadsShareAndAlwaysWithinZeroAndOne) {
    game::Game& game = StartMatch("Skirmish");
    Team& team = *game.friendlyTeam;
    team.buildQueue = GetParam().queue;
    const float fill = HudUnitButton::BuildFill(team, UnitType::RIVOREZURA);
    EXPECT_FALSE(std::isnan(fill));
    EXPECT_FLOAT_EQ(fill, GetParam().fill);
}

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// Only the head of the queue counts: with an archer there at 1 of 4, the other kind still shows 1,
// not 0.25. Raw shares of -0.01 / 3 and 5 / 3 are held to 0 and 1, while 0 / 0 and a NaN time give
// 0.
INSTANTIATE_TEST_SUITE_P(
    Queues, HudUnitButtonFillTest,
    ::testing::Values(FillCase{"EmptyQueue", {}, 1.0f},
                      FillCase{"BehindAnotherKind", {Order(UnitType::ARCHER, 1, 4), Order(UnitType::RIVOREZURA, 3, 3)}, 1.0f},
                      FillCase{"HalfBuilt", {Order(UnitType::RIVOREZURA, 1.5f, 3)}, 0.5f},
                      FillCase{"JustQueued", {Order(UnitType::RIVOREZURA, 3, 3)}, 1.0f},
                      FillCase{"Overdue", {Order(UnitType::RIVOREZURA, -0.01f, 3)}, 0.0f},
                      FillCase{"NoBuildTime", {Order(UnitType::RIVOREZURA, 0, 0)}, 0.0f},
                      FillCase{"MoreThanItsTime", {Order(UnitType::RIVOREZURA, 5, 3)}, 1.0f},
                      FillCase{"UnreadableTime", {Order(UnitType::RIVOREZURA, NaN, 3)}, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HudUnitButtonTest, ACountWithAnEmptyQueueShowsAFullTimerInsteadOfReadingTheQueue) {
    game::Game& game = StartMatch("Skirmish");
    RunFrames(1);
    Team& team = *game.friendlyTeam;
    team.buildQueue.clear();
    // The count says two while the queue has no head to take a time from.
    team.numberOfUnitsInBuildQueues[UnitType::MINER] = 2;
    RunFrames(1);
    HudUnitButton& miner = *BuildButton(UnitType::MINER)->GetComponent<HudUnitButton>();
    EXPECT_EQ(miner.queueCount->text, "2");
    EXPECT_FLOAT_EQ(miner.buildTimer->fillAmount, 1.0f);
    team.numberOfUnitsInBuildQueues[UnitType::MINER] = 0;
    RunFrames(1);
    EXPECT_FALSE(miner.queueCount->Owner().ActiveSelf());
    EXPECT_FALSE(miner.buildTimer->Owner().ActiveSelf());
    EXPECT_FALSE(miner.cancelButton->Owner().ActiveSelf());
}

TEST_F(HudUnitButtonTest, AButtonWhoseKindHasNoTemplateHidesItsCountersAndStopsItsRefresh) {
    // Removed before the match starts, so the kind has no data from the first frame on.
    std::filesystem::remove(contentRoot / "Units/Giant.json");
    game::Game& game = StartMatch("Skirmish");
    RunFrames(1);
    ASSERT_EQ(game::Unit::GetUnitData(UnitType::GIANT), nullptr);
    HudUnitButton& button = *BuildButton(UnitType::MINER)->GetComponent<HudUnitButton>();
    button.unitType = UnitType::GIANT;
    // With the flag cleared, the next frame has to look for the build time again, now under the
    // kind without data.
    button.hasLoadedUnitTypeBuildTime = false;
    // Shown by hand, so that finding it hidden later proves the refresh hid it.
    button.queueCount->Owner().SetActive(true);
    game.friendlyTeam->numberOfUnitsInBuildQueues[UnitType::GIANT] = 1;
    RunFrames(1);
    EXPECT_FALSE(button.Enabled());
    EXPECT_FALSE(button.hasLoadedUnitTypeBuildTime);
    EXPECT_FALSE(button.queueCount->Owner().ActiveSelf());
    EXPECT_FALSE(button.buildTimer->Owner().ActiveSelf());
    EXPECT_TRUE(button.Owner().ActiveSelf()) << "the button itself stays as the level left it";
}

} // namespace
