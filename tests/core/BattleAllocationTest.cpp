// A crowded battle, once its pools are warm, runs its frames without touching the
// heap: units die and come back from their pools, effects and numbers are pooled, and
// nothing a frame does builds a container or a string. The test's own refilling of
// the armies between frames is not counted. Drawn on the software path with the
// whole display, a warm frame allocates nothing either: once the text cache is full,
// a counter's new value takes the room of an evicted text.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/Game.h"
#include "core/Statue.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/render/Font.h"
#include "support/AllocationCounter.h"
#include "support/HeadlessScreen.h"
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
            fallen += std::max(0, UNITS_PER_SIDE - living);
            for (int i = living; i < UNITS_PER_SIDE; ++i)
                team->BuildUnit(kinds.empty() ? game::UnitType::RIVOREZURA : kinds[static_cast<size_t>(i) % kinds.size()],
                                true);
        }
    }

    /// Fights `seconds`; the allocations of the frames themselves go to `frameAllocations`.
    void Fight(game::Game& match, int seconds, size_t* frameAllocations = nullptr) {
        for (int s = 0; s < seconds; ++s) {
            {
                testsupport::AllocationCounter counter;
                RunFrames(60);
                if (frameAllocations) *frameAllocations += counter.Count();
            }
            TopUp(match);
            // The computer's commander would pull its side back behind the wall.
            match.friendlyTeam->Attack();
            match.enemyTeam->Attack();
        }
    }
    int fallen = 0;
};

/// The same battle drawn every frame at 1280 × 720 on the software renderer.
class DrawnBattleAllocationTest : public BattleAllocationTest {
protected:
    void SetUp() override {
        BattleAllocationTest::SetUp();
        UseContent();
        ASSERT_TRUE(screen.Open(*engine, *input, *index, 1280, 720));
        // A text cache small enough to be full after the warm-up: from then on each
        // new text takes an evicted one's room, as in a long match.
        limits = engine::Font::CacheLimits();
        engine::Font::SetCacheLimits({engine::Font::TEXT_CACHE_SIZE, TEXT_BYTES});
    }
    void TearDown() override {
        engine::Font::SetCacheLimits(limits);
        screen.Close(*engine);
        BattleAllocationTest::TearDown();
    }
    static constexpr size_t TEXT_BYTES = 1u << 18;
    engine::Font::Limits limits;
    testsupport::HeadlessScreen screen;
};

TEST_F(BattleAllocationTest, AWarmBattleAllocatesNothing) {
    game::Game& match = StartMatch("Skirmish");
    ASSERT_TRUE(match.friendlyTeam && match.enemyTeam && match.friendlyStatue && match.enemyStatue);
    for (game::Statue* statue : {match.friendlyStatue.Get(), match.enemyStatue.Get()}) statue->SetHealth(1000000000);
    match.friendlyTeam->Attack();
    match.enemyTeam->Attack();
    TopUp(match);
    // Long enough for every pool to reach the size a full battle needs.
    Fight(match, 480);

    size_t allocations = 0;
    fallen = 0;
    Fight(match, 20, &allocations);
    EXPECT_GT(fallen, 10) << "the armies fought";
    EXPECT_EQ(allocations, 0u) << "over 20 s of a 40 against 40 battle";
    EXPECT_EQ(match.winningTeam, nullptr);
}

TEST_F(DrawnBattleAllocationTest, AWarmDrawnFrameBuildsNothingAgain) {
    game::Game& match = StartMatch("Skirmish");
    ASSERT_TRUE(match.friendlyTeam && match.enemyTeam && match.friendlyStatue && match.enemyStatue);
    ASSERT_TRUE(screen.render->Rasterized());
    for (game::Statue* statue : {match.friendlyStatue.Get(), match.enemyStatue.Get()}) statue->SetHealth(1000000000);
    match.friendlyTeam->Attack();
    match.enemyTeam->Attack();
    TopUp(match);
    // The pools fill undrawn (quicker); then every text the display and the damage
    // numbers show gets its cached image.
    engine->RemoveSystem(screen.render.get());
    Fight(match, 480);
    engine->AddSystem(screen.render.get());
    Fight(match, 20);

    // The frames' drawing alone is counted: the simulation's share is the test above's.
    engine->RemoveSystem(screen.render.get());
    size_t allocations = 0;
    fallen = 0;
    for (int s = 0; s < 10; ++s) {
        for (int f = 0; f < 60; ++f) {
            RunFrames(1);
            testsupport::AllocationCounter counter;
            screen.render->Render();
            allocations += counter.Count();
        }
        TopUp(match);
        match.friendlyTeam->Attack();
        match.enemyTeam->Attack();
    }
    engine->AddSystem(screen.render.get());
    EXPECT_GT(fallen, 5) << "the armies fought";
    EXPECT_GT(engine::Font::CachedTextBytes(), TEXT_BYTES / 2) << "the text cache is in use";
    EXPECT_EQ(allocations, 0u) << "drawing 10 s of a 40 against 40 battle, new counter values included";
}

} // namespace
