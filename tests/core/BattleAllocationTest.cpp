// A crowded battle, once its pools are warm, runs without touching the heap: units
// die and come back from their pools, effects and numbers are pooled, and nothing a
// frame does builds a container or a string that outlives its stack.
#include <gtest/gtest.h>

#include <vector>

#include "core/Game.h"
#include "core/Statue.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "support/AllocationCounter.h"
#include "support/MatchFixture.h"

namespace {

class BattleAllocationTest : public matchtest::MatchFixture {
protected:
    static constexpr int UNITS_PER_SIDE = 40;

    /// Every side back to its full strength, kinds in turn.
    void TopUp(game::Game& match) {
        for (game::Team* team : {match.friendlyTeam.get(), match.enemyTeam.get()}) {
            const std::vector<game::UnitType>& kinds = team->teamVariables.unitTypes;
            int living = 0;
            for (const game::Unit* unit : team->units)
                if (unit->type != game::UnitType::STATUE && !unit->IsDead()) ++living;
            for (int i = living; i < UNITS_PER_SIDE; ++i)
                team->BuildUnit(kinds.empty() ? game::UnitType::RIVOREZURA : kinds[static_cast<size_t>(i) % kinds.size()],
                                true);
        }
    }

    void Fight(game::Game& match, int seconds) {
        for (int s = 0; s < seconds; ++s) {
            RunFrames(60);
            TopUp(match);
        }
    }
};

TEST_F(BattleAllocationTest, AWarmBattleAllocatesNothing) {
    game::Game& match = StartMatch("Level1");
    ASSERT_TRUE(match.friendlyTeam && match.enemyTeam && match.friendlyStatue && match.enemyStatue);
    for (game::Statue* statue : {match.friendlyStatue.Get(), match.enemyStatue.Get()}) statue->SetHealth(1000000000);
    match.friendlyTeam->Attack();
    match.enemyTeam->Attack();
    TopUp(match);
    // Long enough for every pool to reach the size a full battle needs.
    Fight(match, 120);

    size_t allocations = 0;
    {
        testsupport::AllocationCounter counter;
        Fight(match, 20);
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u) << "over 20 s of a 40 against 40 battle";
    EXPECT_EQ(match.winningTeam, nullptr);
}

} // namespace
