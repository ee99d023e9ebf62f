// Whole matches played to their end, headless, with no one at the controls or with
// a side given an army.
#include <gtest/gtest.h>

#include "core/Game.h"
#include "core/Statue.h"
#include "core/Team.h"
#include "support/MatchFixture.h"

namespace {

class MatchAcceptanceTest : public matchtest::MatchFixture {};

TEST_F(MatchAcceptanceTest, LevelOneWithNoOneAtTheControlsEndsInTheComputersWin) {
    game::Game& match = StartMatch("Level1");
    ASSERT_TRUE(match.friendlyTeam && match.enemyTeam);
    // Twenty minutes of game time at most.
    const bool decided = RunUntil([&] { return match.winningTeam != nullptr; }, 20 * 60 * 60);
    ASSERT_TRUE(decided) << "no side won; enemy gold " << match.enemyTeam->gold << ", enemy population "
                         << match.enemyTeam->population;
    EXPECT_EQ(match.winningTeam, match.enemyTeam.get());
}

TEST_F(MatchAcceptanceTest, AFullArmyOnTheUsersSideWinsLevelOne) {
    game::Game& match = StartMatch("Level1");
    ASSERT_TRUE(match.friendlyTeam && match.enemyTeam);
    for (int i = 0; i < 20; ++i) match.friendlyTeam->BuildUnit(game::UnitType::RIVOREZURA, true);
    match.friendlyTeam->Attack();
    const bool decided = RunUntil([&] { return match.winningTeam != nullptr; }, 10 * 60 * 60);
    ASSERT_TRUE(decided) << "no side won";
    EXPECT_EQ(match.winningTeam, match.friendlyTeam.get());
    ASSERT_TRUE(match.enemyStatue);
    EXPECT_TRUE(match.enemyStatue->IsDead()) << "the enemy statue fell";
}

} // namespace
