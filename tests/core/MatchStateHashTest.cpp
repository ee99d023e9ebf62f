// Seeded matches end in exactly the state they always did: a fingerprint of every
// unit, both sides' economy, the mines and the random source at the end. Work that
// makes a frame cheaper must leave these figures alone; a change of the game's rules
// changes them on purpose (then record the new figures from the failure message).
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/Game.h"
#include "core/Mine.h"
#include "core/Statue.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "support/MatchFixture.h"

namespace {

// Folds values into 64 bits by the FNV-1a scheme, a byte at a time, xor and then multiply. The
// result depends on the order of the calls, so reordering the Add calls changes every recorded
// figure even when the match is the same.
class Fingerprint {
public:
    void Add(uint64_t value) {
        for (int i = 0; i < 8; ++i) {
            // Bytes are taken lowest first by shifting, so the result does not depend on the
            // machine's byte order. The multiplication wraps, which is well defined for unsigned
            // numbers.
            hash ^= (value >> (i * 8)) & 0xffu;
            hash *= 0x100000001b3ull;
        }
    }
    // The exact bits go in, without rounding: 1.0f enters as 0x3f800000, and the smallest drift in
    // a position changes the print.
    void Add(float value) { Add(static_cast<uint64_t>(std::bit_cast<uint32_t>(value))); }
    std::string Hex() const {
        // Two characters for "0x", sixteen digits and the closing zero.
        char text[19];
        std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(hash));
        return text;
    }

private:
    uint64_t hash = 0xcbf29ce484222325ull;
};

// The user's side is always added before the computer's, and units go in the order of their team's
// list, so a changed list order shows up as well.
std::string StateOf(const game::Game& match) {
    Fingerprint print;
    for (const game::Team* team : {match.friendlyTeam.get(), match.enemyTeam.get()}) {
        print.Add(static_cast<uint64_t>(team->gold));
        print.Add(static_cast<uint64_t>(team->population));
        print.Add(static_cast<uint64_t>(team->units.size()));
        for (const game::Unit* unit : team->units) {
            const engine::Vec3 at = unit->Owner().GetTransform().Position();
            print.Add(static_cast<uint64_t>(unit->type));
            // The step through 32 bits keeps a negative id from being sign-extended: -1 enters as
            // 0xffffffff.
            print.Add(static_cast<uint64_t>(static_cast<uint32_t>(unit->id)));
            print.Add(unit->health);
            print.Add(at.x);
            print.Add(at.y);
            print.Add(unit->directionFacing);
        }
    }
    for (const game::Mine* mine : match.mines)
        if (mine) print.Add(static_cast<uint64_t>(mine->gold));
    // One draw stands for the state of the random source, so an extra or missing draw during the
    // match is likely to show even if the units agree. It also advances the source, so a second
    // call would give another print.
    print.Add(static_cast<uint64_t>(engine::Random::Range(0, 1 << 30)));
    return print.Hex();
}

class MatchStateHashTest : public matchtest::MatchFixture {};

TEST_F(MatchStateHashTest, AFortyAgainstFortyBattleEndsInItsRecordedState) {
    game::Game& match = StartMatch("Skirmish");
    ASSERT_TRUE(match.friendlyTeam && match.enemyTeam && match.friendlyStatue && match.enemyStatue);
    // With this much health neither statue falls within the minute, so the battle runs its full
    // length and no winner is expected.
    for (game::Statue* statue : {match.friendlyStatue.Get(), match.enemyStatue.Get()}) statue->SetHealth(1000000000);
    const uint64_t firstFrame = engine::Time::FrameCount();
    for (int second = 0; second < 60; ++second) {
        for (game::Team* team : {match.friendlyTeam.get(), match.enemyTeam.get()}) {
            const std::vector<game::UnitType>& kinds = team->teamVariables.unitTypes;
            int living = 0;
            for (const game::Unit* unit : team->units)
                if (unit->type != game::UnitType::STATUE && !unit->IsDead()) ++living;
            // Only the gap to forty is filled. With 37 living units i runs over 37, 38 and 39, and
            // with three kinds those pick entries 1, 2 and 0.
            for (int i = living; i < 40; ++i)
                team->BuildUnit(kinds.empty() ? game::UnitType::RIVOREZURA : kinds[static_cast<size_t>(i) % kinds.size()],
                                true);
            team->Attack();
        }
        RunFrames(60);
    }
    // Sixty rounds of sixty frames. A different count would mean that the fingerprint was taken at
    // another moment.
    EXPECT_EQ(engine::Time::FrameCount() - firstFrame, 3600u);
    EXPECT_EQ(match.winningTeam, nullptr);
    EXPECT_EQ(StateOf(match), "0xa5157e02e8355c93");
}

TEST_F(MatchStateHashTest, ThePlainLevelWithNoOneAtTheControlsEndsOnItsRecordedFrame) {
    game::Game& match = StartMatch("Skirmish");
    ASSERT_TRUE(match.friendlyTeam && match.enemyTeam);
    const uint64_t firstFrame = engine::Time::FrameCount();
    ASSERT_TRUE(RunUntil([&] { return match.winningTeam != nullptr; }, 20 * 60 * 60));
    EXPECT_EQ(match.winningTeam, match.enemyTeam.get());
    // The exact frame on which the winner is set, about 62 seconds in at sixty frames a second.
    EXPECT_EQ(engine::Time::FrameCount() - firstFrame, 3718u);
    EXPECT_EQ(StateOf(match), "0x4e71097358ef5191");
}

} // namespace
