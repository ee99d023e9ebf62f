// The endless night's waves: the rating and the kinds of each night, the budget's
// share, the dead scheduled over the night in game time, the risers and the night's
// scaling, in a real match of the endless level.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Game.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/loop/Log.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "modes/EndlessDeads.h"
#include "modes/EndlessDeadsData.h"
#include "support/MatchFixture.h"
#include "units/Zombie.h"
// The fixture's systems are held by unique_ptr and must be complete here.
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/EventSystem.h"

namespace {

using game::EndlessDeads;
using game::EndlessDeadsData;
using game::UnitType;
using Kinds = std::vector<UnitType>;

constexpr UnitType ZOMBIE = UnitType::ZOMBIE;
constexpr UnitType RISER = UnitType::ZOMBIE_RISER;
constexpr UnitType CRAWLER = UnitType::ZOMBIE_RISER_CRAWLER;
constexpr UnitType THROWER = UnitType::ZOMBIE_THROWER;
constexpr UnitType RUNNER = UnitType::ZOMBIE_RUNNER;
constexpr UnitType TANK = UnitType::ZOMBIE_TANK;
constexpr UnitType RUV = UnitType::ZOMBIE_RUV;
constexpr UnitType LEADER = UnitType::ZOMBIE_LEADER;
constexpr UnitType TANK_LEADER = UnitType::ZOMBIE_TANK_LEADER;
// Nine kinds in all. This is both the list of kinds allowed on the later nights and the seen list
// of a run that has already met everything.
const Kinds EVERY_DEAD{ZOMBIE, RISER, CRAWLER, THROWER, RUNNER, TANK, RUV, LEADER, TANK_LEADER};

// A kind that is absent from the wave has no key, so callers check count() or the size before
// at(), which throws on a missing key.
std::map<UnitType, int> CountOf(const EndlessDeads::Wave& wave) {
    std::map<UnitType, int> counts;
    for (UnitType kind : wave) ++counts[kind];
    return counts;
}

// The text goes into failure messages, in the order of the enum since the map is sorted. An empty
// wave gives an empty text.
std::string Describe(const EndlessDeads::Wave& wave) {
    std::string text;
    for (const auto& [kind, count] : CountOf(wave))
        text += std::string(engine::EnumName(kind)) + " x" + std::to_string(count) + " ";
    return text;
}

// Null entries in the team's list are passed over, and units that are not zombies, such as a
// statue, do not count.
int32_t DeadOnTheField(const game::Team& team) {
    return static_cast<int32_t>(std::count_if(team.units.begin(), team.units.end(),
                                              [](const game::Unit* u) { return u && u->IsZombie(); }));
}

// Each test gets a started match of the endless level whose own wave was called off, and then
// calls the level's generator and spawner by hand. Seeding the random generator right before a
// draw makes that draw repeatable. Tests may change the level's day, costs and scaling, because
// the next test starts a new match; what is kept per process is reset in SetUp and TearDown.
class EndlessWavesTest : public matchtest::MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        // The reset comes before the match starts, so the level begins its first night without
        // kinds seen in an earlier test.
        EndlessDeadsData::ResetProcessState();
        EndlessDeads::ResetProcessState();
        game::Zombie::riserSpawner = nullptr;
        match = &StartMatch(EndlessDeads::LEVEL_NAME);
        level = dynamic_cast<EndlessDeads*>(game::Level::instance);
        // The night schedules its own wave on its first frames; these tests drive the
        // generator themselves, so that wave is called off and the night held.
        RunFrames(2);
        // The guard lets a failed cast reach the assertion below, which reports it and keeps the
        // test body from running, instead of crashing here.
        if (level) {
            level->StopAllRoutines();
            // With both counters at zero, later checks can compare them with exact numbers: the
            // scheduled count of one wave, or 0 when nothing was scheduled.
            level->numUnitsToSpawn = level->numUnitsSpawned = 0;
            level->GoTo(&EndlessDeads::End);
        }
        ASSERT_NE(level, nullptr) << "the endless template carries the night's level";
    }
    // The riser hook and the time scale are global. A hook left behind would outlive the level it
    // calls, and a stopped clock would hold up the next match, so both are put back before the
    // fixture takes the match down.
    void TearDown() override {
        game::Zombie::riserSpawner = nullptr;
        engine::Time::SetTimeScale(1.0f);
        EndlessDeadsData::ResetProcessState();
        EndlessDeads::ResetProcessState();
        MatchFixture::TearDown();
    }
    // Costs are read from the level's own table, so the expected counts follow the template when
    // its prices change. A kind that is not in the table gives 0, and callers divide by the
    // result, so ask only for listed kinds.
    int32_t CostOf(UnitType kind) const {
        for (const EndlessDeads::WaveUnit& entry : level->waveUnits)
            if (entry.unitType == kind) return entry.value;
        return 0;
    }
    /// The wave of a night with the run's seen list as given, from a seeded draw.
    EndlessDeads::Wave WaveOf(int32_t day, const Kinds& seen, uint64_t seed, int32_t* rating = nullptr) {
        // BuildWave adds its candidates to the seen list, so the list is set anew on each call;
        // otherwise the previous wave would steer this one.
        EndlessDeadsData::SetUnitsSeen({seen});
        engine::Random::Seed(seed);
        // The rating takes its draws from the seeded stream first and the wave continues from
        // there. Swapping the two calls would give other waves for the same seeds.
        const int32_t r = EndlessDeads::GetWaveRating(day);
        if (rating) *rating = r;
        return level->StandardWave(r, day);
    }

    game::Game* match = nullptr;
    EndlessDeads* level = nullptr;
};


// From night 2 on the bounds are the same line taken at the night itself and two nights later,
// rounded up. Night 2 gives 170 * 2 / 15 + 80 = 102.67, so 103, up to 170 * 4 / 15 + 80 = 125.33,
// so 126.
TEST_F(EndlessWavesTest, TheRatingStaysInItsBoundsEveryNight) {
    for (int32_t day = 0; day <= 25; ++day) {
        int32_t lo, hi;
        if (day == 0) lo = 51, hi = 80;
        else if (day == 1) lo = 66, hi = 95;
        else {
            lo = static_cast<int32_t>(std::ceil(170.0f * std::min(day / 15.0f, 1.0f) + 80.0f));
            hi = static_cast<int32_t>(std::ceil(170.0f * std::min((day + 2) / 15.0f, 1.0f) + 80.0f));
        }
        std::set<int32_t> seen;
        for (uint64_t seed = 1; seed <= 40; ++seed) {
            // The factor is larger than the highest night, so no two pairs of seed and night share
            // a seed.
            engine::Random::Seed(seed * 7919 + day);
            const int32_t rating = EndlessDeads::GetWaveRating(day);
            EXPECT_GE(rating, lo) << "day " << day;
            EXPECT_LE(rating, hi) << "day " << day;
            seen.insert(rating);
        }
        // From night 15 both ends of the range are capped at 170 + 80 = 250, so there is nothing
        // left to draw. Night 14 still ranges from 239 to 250.
        if (day >= 15) {
            EXPECT_EQ(seen, std::set<int32_t>{250}) << "day " << day;
        } else {
            EXPECT_GT(seen.size(), 1u) << "the rating is drawn, day " << day;
        }
    }
}

// The nights of a run depend on each other through the seen list, so they are played in order and
// the list is handed from one to the next. Each wave is checked against the kinds its night may
// bring, and some nights also against exact counts.
TEST_F(EndlessWavesTest, EachNightOfARunBringsOnlyItsKinds) {
    const Kinds k3{ZOMBIE, RISER, THROWER}, k4{ZOMBIE, RISER, CRAWLER, THROWER},
        k5{ZOMBIE, RUNNER, RISER, CRAWLER, THROWER}, k6{ZOMBIE, TANK, RUNNER, RISER, CRAWLER, THROWER};
    // The list is taken by value, so k6 itself stays as it is and can be extended several times.
    auto with = [](Kinds kinds, const Kinds& more) {
        kinds.insert(kinds.end(), more.begin(), more.end());
        return kinds;
    };
    // The index is the night, from 0 to 11. The last entry already holds all nine kinds, so the
    // nights after it fall back to EVERY_DEAD without a jump.
    const std::vector<Kinds> allowed{{ZOMBIE}, k3, k4, k4, k5, k5, k6, k6, k6, with(k6, {RUV}), with(k6, {RUV}),
                                     with(k6, {RUV, LEADER, TANK_LEADER})};
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        // A run that plays every night in order, its seen list growing as it goes.
        Kinds seen;
        for (int32_t day = 0; day <= 25; ++day) {
            int32_t rating = 0;
            const EndlessDeads::Wave wave = WaveOf(day, seen, seed * 131 + day, &rating);
            // Building the wave has recorded its candidates, so the list is read back here for the
            // next night. Without this each night would choose as if the run had just begun.
            seen = EndlessDeadsData::GetUnitsSeen().units;
            const Kinds& kinds = day < static_cast<int32_t>(allowed.size()) ? allowed[day] : EVERY_DEAD;
            const auto counts = CountOf(wave);
            const std::string what = "day " + std::to_string(day) + ": " + Describe(wave);
            for (const auto& [kind, count] : counts)
                EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << what;
            // A tenth of the rating, rounded up: 95 gives 9.5 and so 10 more zombies. Only nights
            // 1, 4 and 6 are checked against it here.
            const int32_t extras = static_cast<int32_t>(std::ceil(rating * 0.1f));
            switch (day) {
            case 0:
                // Whole-number division: what is left of the rating below the price of one more
                // zombie is lost.
                EXPECT_EQ(wave.size(), static_cast<size_t>(rating / CostOf(ZOMBIE))) << what;
                break;
            case 1: {
                // ZOMBIE was met on the first night: the new kind is one of the other two.
                ASSERT_EQ(counts.size(), 2u) << what;
                // The map is sorted and holds exactly two kinds, so if the first is not the other
                // kind, the last one is.
                const UnitType other = counts.begin()->first == ZOMBIE ? counts.rbegin()->first : counts.begin()->first;
                EXPECT_TRUE(other == RISER || other == THROWER) << what;
                EXPECT_EQ(counts.at(other), rating / CostOf(other)) << what;
                EXPECT_EQ(counts.at(ZOMBIE), extras) << what;
                break;
            }
            case 4:
            case 6: {
                // On these two nights one kind takes the whole rating, and the zombies come only
                // from the extras. The count() guards turn a missing kind into a 0 in the failure
                // message instead of an exception.
                const UnitType only = day == 4 ? RUNNER : TANK;
                EXPECT_EQ(counts.size(), 2u) << what;
                EXPECT_EQ(counts.count(only) ? counts.at(only) : 0, rating / CostOf(only)) << what;
                EXPECT_EQ(counts.count(ZOMBIE) ? counts.at(ZOMBIE) : 0, extras) << what;
                break;
            }
            case 9: EXPECT_GE(counts.count(RUV) ? counts.at(RUV) : 0, 1) << what; break;
            default: break;
            }
            if (day == 3 || day == 5 || day == 7 || day >= 9) {
                // Without extras the ordinary kinds spend the rating, each entry's share
                // rounded down (losing less than one of its units).
                int32_t spent = 0, ordinary = 0, allCosts = 0;
                // Say two shares of 50 at costs 7 and 9: they buy seven and five units, 49 + 45 =
                // 94, and the 6 lost are less than 7 + 9. The bound below adds up the whole price
                // table, because an entry too dear for its share buys nothing and is missing from
                // the counts, yet its share is lost too.
                for (const auto& [kind, count] : counts) {
                    if (kind == RUV || kind == LEADER || kind == TANK_LEADER) continue;
                    spent += count * CostOf(kind);
                    ++ordinary;
                }
                for (const EndlessDeads::WaveUnit& entry : level->waveUnits) allCosts += entry.value;
                EXPECT_LE(spent, rating) << what;
                // A night that picked only leader kinds buys nothing with its rating, so the lower
                // bound holds only once an ordinary kind is there.
                if (ordinary > 0) {
                    EXPECT_GT(spent, rating - allCosts) << what;
                }
            }
        }
        EXPECT_EQ(std::set<UnitType>(seen.begin(), seen.end()).size(), seen.size()) << "each kind once";
    }
}

// The first part builds waves from fixed candidates at the highest rating, 250, where any purchase
// would show up as a further kind. The second part looks for the same result in nights drawn the
// ordinary way.
TEST_F(EndlessWavesTest, ALeaderPickBuildsOnlyOneToThreeLeaders) {
    struct Case {
        Kinds kinds;
        UnitType leader;
        bool ruv;
    };
    const Case cases[] = {{{LEADER}, LEADER, false}, {{TANK_LEADER}, TANK_LEADER, false}, {{TANK_LEADER, RUV}, TANK_LEADER, true}};
    for (const Case& c : cases) {
        // The counts of all 60 seeds are gathered and compared as whole sets below, which proves
        // both that no other number occurs and that each expected number does.
        std::set<int> leaders, ruvs;
        for (uint64_t seed = 1; seed <= 60; ++seed) {
            engine::Random::Seed(seed);
            const EndlessDeads::Wave wave = level->BuildWave(250, c.kinds, false);
            const auto counts = CountOf(wave);
            // This must stop the test on a wave without the leader, since at() on the next line
            // would throw.
            ASSERT_TRUE(counts.count(c.leader)) << Describe(wave);
            leaders.insert(counts.at(c.leader));
            if (c.ruv) ruvs.insert(counts.at(RUV));
            EXPECT_EQ(counts.size(), c.ruv ? 2u : 1u) << "the rating buys nothing more: " << Describe(wave);
        }
        EXPECT_EQ(leaders, (std::set<int>{1, 2, 3}));
        if (c.ruv) {
            EXPECT_EQ(ruvs, (std::set<int>{1, 2}));
        }
    }
    // Nights 14 to 19 whose single pick is a leader kind bring only those.
    int leaderNights = 0;
    // 150 seeds over six nights give 900 waves. With every kind already seen, no night is steered
    // towards an unmet kind, so leader kinds come up by chance.
    for (uint64_t seed = 1; seed <= 150; ++seed) {
        for (int32_t day = 14; day <= 19; ++day) {
            const auto counts = CountOf(WaveOf(day, EVERY_DEAD, seed * 977 + day));
            int ordinary = 0, leaderKinds = 0;
            for (const auto& [kind, count] : counts) {
                if (kind == LEADER || kind == TANK_LEADER) {
                    ++leaderKinds;
                    EXPECT_LE(count, 3);
                } else if (kind != RUV) {
                    ++ordinary;
                }
            }
            // RUV is left out of both tallies, so a leader night accompanied by it still counts.
            if (ordinary == 0 && leaderKinds == 1) ++leaderNights;
        }
    }
    EXPECT_GT(leaderNights, 0) << "some single pick was a leader kind";
}

// With no candidates the wave consists of the extras alone, which shows the rounding up: 51 gives
// 5.1 and so 6, 80 gives exactly 8, and a rating of 0 adds nobody.
TEST_F(EndlessWavesTest, ExtrasAddATenthOfTheRatingInZombies) {
    struct Case {
        int32_t rating, extras;
    };
    for (const Case& c : {Case{95, 10}, Case{80, 8}, Case{51, 6}, Case{66, 7}, Case{250, 25}, Case{0, 0}}) {
        const EndlessDeads::Wave wave = level->BuildWave(c.rating, {}, true);
        EXPECT_EQ(wave, EndlessDeads::Wave(static_cast<size_t>(c.extras), ZOMBIE)) << c.rating;
    }
    engine::Random::Seed(3);
    const auto counts = CountOf(level->BuildWave(95, {ZOMBIE}, true));
    // The extras come on top of what the rating buys and are not paid from it, even when the
    // bought kind is ZOMBIE as well.
    EXPECT_EQ(counts.at(ZOMBIE), 95 / CostOf(ZOMBIE) + 10);
}

// PickN draws without repeats and returns at most the list's length. PickUnseen draws one kind and
// prefers those missing from the seen list.
TEST_F(EndlessWavesTest, PicksAreDistinctEntriesOfTheList) {
    const Kinds list{ZOMBIE, TANK, RUNNER, RISER, CRAWLER, THROWER};
    std::set<UnitType> firsts;
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        engine::Random::Seed(seed);
        Kinds all = EndlessDeads::PickN(list, 10);
        ASSERT_EQ(all.size(), list.size()) << "larger than the list: the whole list";
        firsts.insert(all.front());
        // Both lists are sorted before comparing, so the check sees a lost or doubled entry but
        // not the random order, which is tested through the first picks.
        std::sort(all.begin(), all.end());
        Kinds sorted = list;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(all, sorted);
        const Kinds two = EndlessDeads::PickN(list, 2);
        ASSERT_EQ(two.size(), 2u);
        EXPECT_NE(two[0], two[1]);
    }
    EXPECT_GT(firsts.size(), 2u) << "in random order";
    EXPECT_TRUE(EndlessDeads::PickN({}, 3).empty());
    EXPECT_TRUE(EndlessDeads::PickN(list, 0).empty());

    // Unseen first; once the whole list was met, any of it.
    EndlessDeadsData::SetUnitsSeen({{ZOMBIE, THROWER}});
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        engine::Random::Seed(seed);
        // RISER is the one kind not seen yet, so the result must be the same for every seed.
        EXPECT_EQ(EndlessDeads::PickUnseen({ZOMBIE, RISER, THROWER}), Kinds{RISER});
    }
    EndlessDeadsData::SetUnitsSeen({{ZOMBIE, THROWER, RISER}});
    std::set<UnitType> fallback;
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        engine::Random::Seed(seed);
        const Kinds pick = EndlessDeads::PickUnseen({ZOMBIE, RISER, THROWER});
        ASSERT_EQ(pick.size(), 1u);
        fallback.insert(pick[0]);
    }
    // Thirty seeds must turn up all three kinds, so the fallback is a real draw and not simply the
    // first entry.
    EXPECT_EQ(fallback, (std::set<UnitType>{ZOMBIE, RISER, THROWER}));
}

// A rating of 0 buys no ordinary unit, yet the candidates are recorded all the same. RISER keeps
// its first place and is not added again, and the second call, whose kinds are both known by then,
// changes nothing.
TEST_F(EndlessWavesTest, EveryCandidateIsRecordedAsSeenInOrder) {
    EndlessDeadsData::SetUnitsSeen({{RISER}});
    level->BuildWave(0, {THROWER, LEADER, RISER, RUV}, false);
    level->BuildWave(0, {LEADER, THROWER}, false);
    EXPECT_EQ(EndlessDeadsData::GetUnitsSeen().units, (Kinds{RISER, THROWER, LEADER, RUV}));
}

// A price of zero would divide by zero and a negative one makes no sense as a count, so such
// entries must drop out without spoiling the rest of the wave.
TEST_F(EndlessWavesTest, BadWaveEntriesAreSkippedWithALogLine) {
    for (EndlessDeads::WaveUnit& entry : level->waveUnits) {
        if (entry.unitType == ZOMBIE) entry.value = 0;
        else if (entry.unitType == RUNNER) entry.value = -4;
    }
    // A kind the template cache has no unit for.
    level->waveUnits.push_back({UnitType::RIVOREZURA_GENERAL, 3, 0, 0});
    engine::LogCapture log;
    engine::Random::Seed(5);
    const EndlessDeads::Wave wave = level->BuildWave(120, {ZOMBIE, RUNNER, UnitType::RIVOREZURA_GENERAL, THROWER}, false);
    // THROWER gets the whole 120, so the skipped kinds take no share of the rating with them.
    EXPECT_EQ(wave, EndlessDeads::Wave(static_cast<size_t>(120 / CostOf(THROWER)), THROWER)) << Describe(wave);
    EXPECT_EQ(log.Count("ZOMBIE costs 0; skipped"), 1u);
    EXPECT_EQ(log.Count("ZOMBIE_RUNNER costs -4; skipped"), 1u);
    EXPECT_EQ(log.Count("has no RIVOREZURA_GENERAL; skipped"), 1u);
}

// The table fits 1.5 raised to day / 4 - 1 in whole numbers, but no less than 1: night 11 gives 11
// / 4 - 1 = 1 and so 1.5, night 20 gives 4 and so 5.0625. A spawned unit must carry the factor in
// both health and damage.
TEST_F(EndlessWavesTest, TheDeadGrowStrongerEveryFewNights) {
    struct Case {
        int32_t day;
        float scaling;
    };
    const Case cases[] = {{0, 1.0f},  {4, 1.0f},  {7, 1.0f},  {8, 1.5f},   {11, 1.5f},
                          {12, 2.25f}, {15, 2.25f}, {16, 3.375f}, {20, 5.0625f}};
    for (const Case& c : cases) {
        level->currentDay = c.day;
        EXPECT_FLOAT_EQ(level->NightScaling(), c.scaling) << c.day;
        game::Unit* dead = level->SpawnUnit(THROWER);
        ASSERT_NE(dead, nullptr);
        EXPECT_EQ(dead->team, match->enemyTeam.get());
        EXPECT_FLOAT_EQ(dead->healthMutliplier, c.scaling) << c.day;
        EXPECT_FLOAT_EQ(dead->damageMultiplier, c.scaling) << c.day;
    }
    level->scalingPeriod = 0; // a damaged template divides by nothing
    level->currentDay = 9;
    EXPECT_TRUE(std::isfinite(level->NightScaling()));
}

// The wave is called with a spread of 10 s and a delay of 5 s. The three runs of game time reach
// 4.9 s, 9.9 s and 17.2 s: before the delay, inside the spread, and past 5 + 10 + 2 = 17 s.
TEST_F(EndlessWavesTest, TheWaveComesOutOverTheNightInGameTime) {
    level->currentDay = 0;
    game::Team& dead = *match->enemyTeam;
    const int32_t before = DeadOnTheField(dead);
    // The same seed is used twice: first to learn the length of the drawn wave, then for SpawnWave
    // to draw it again. Night 0 knows only ZOMBIE, so the seen list left by the first draw does
    // not change the second.
    engine::Random::Seed(11);
    const size_t length = level->PickWaveToSpawn(0).size();
    engine::Random::Seed(11);
    {
        engine::LogCapture log;
        level->SpawnWave(10.0f, 5.0f, true);
        EXPECT_EQ(log.Count("Spawn wave with rating: "), 1u);
    }
    const int32_t scheduled = level->numUnitsToSpawn;
    EXPECT_GT(scheduled, 0);
    EXPECT_LE(scheduled, static_cast<int32_t>(length)) << "some are passed over";
    EXPECT_EQ(level->numUnitsSpawned, 0);

    // Paused time does not count.
    engine::Time::SetTimeScale(0.0f);
    // With a time scale of 0, frames still run but game time stands still. A schedule that counted
    // frames or real time would send units out here.
    RunFrames(600);
    EXPECT_EQ(level->numUnitsSpawned, 0);
    engine::Time::SetTimeScale(1.0f);
    RunGameSeconds(4.9);
    EXPECT_EQ(level->numUnitsSpawned, 0) << "nothing before the delay";
    RunGameSeconds(5.0);
    EXPECT_GT(level->numUnitsSpawned, 0);
    RunGameSeconds(7.3); // past delay + spread + the group's 2 s
    EXPECT_EQ(level->numUnitsSpawned, scheduled);
    EXPECT_EQ(level->numUnitsToSpawn, scheduled);
    // The count from before the wave is added because the field need not be empty when the wave is
    // called.
    EXPECT_EQ(DeadOnTheField(dead), before + scheduled);
}

// Sixty risers are raised, half of them in the mode that places them among the user's army, and
// each position is checked against the wall and the field's edges. Night 12 is set so that the
// scaling, 2.25, can be told apart from the default of 1.
TEST_F(EndlessWavesTest, RisersComeUpAheadOfTheDeadAndNeverLeftOfTheWall) {
    level->currentDay = 12;
    game::Team& user = *match->friendlyTeam;
    ASSERT_NE(user.wall, nullptr);
    const float wallX = user.wall->GetTransform().Position().x;
    engine::Random::Seed(21);
    for (int k = 0; k < 30; ++k) {
        for (bool inside : {false, true}) {
            game::Unit* riser = level->RiserSpawn(inside);
            ASSERT_NE(riser, nullptr);
            const engine::Vec3 at = riser->Owner().GetTransform().Position();
            EXPECT_EQ(riser->type, RISER);
            EXPECT_GE(at.x, wallX);
            EXPECT_LE(at.y, game::Game::BATTLEFIELD_TOP);
            EXPECT_GE(at.y, game::Game::BATTLEFIELD_BOTTOM);
            EXPECT_EQ(riser->directionFacing, -1.0f);
            EXPECT_FLOAT_EQ(riser->healthMutliplier, 2.25f);
            if (inside) {
                // The band reaches 6 to either side of the army's average position, with both ends
                // held at the wall. With an average of 10 and a wall at 7, the band of 4 to 16
                // becomes 7 to 16.
                const float a = user.AverageMilitaryPositionX() - 6.0f;
                EXPECT_GE(at.x, std::max(a, wallX) - 0.001f);
                EXPECT_LE(at.x, std::max(a + 12.0f, wallX) + 0.001f);
            }
        }
    }
    // With the wall moved far ahead of where the dead stand, every riser comes up at it.
    const game::Team& dead = *match->enemyTeam;
    // The wall goes beyond both the average of the dead and their foremost unit, which may be
    // null, so whichever of the two a riser starts from, the wall is the limit that counts.
    float ahead = dead.AverageMilitaryPositionX();
    if (dead.mostForwardUnit) ahead = std::max(ahead, dead.mostForwardUnit->Owner().GetTransform().Position().x);
    const float farWall = ahead + 13.0f;
    user.wall->GetTransform().SetPosition({farWall, 0.0f, 0.0f});
    for (int k = 0; k < 10; ++k) EXPECT_FLOAT_EQ(level->RiserSpawn(false)->Owner().GetTransform().Position().x, farWall);
    EXPECT_EQ(level->numUnitsToSpawn, 0) << "risers raised at once are not scheduled";
}

// Zombies reach the level through one global callback, so the test takes the hook off, puts it
// back and calls it directly, as a summoner would.
TEST_F(EndlessWavesTest, SummonedRisersGoThroughTheHookedLevel) {
    level->currentDay = 8;
    game::Team& dead = *match->enemyTeam;
    EXPECT_TRUE(game::Zombie::riserSpawner) << "the night hooks itself when it starts";
    level->UnhookRiserSpawner();
    EXPECT_FALSE(game::Zombie::riserSpawner);
    level->HookRiserSpawner();
    ASSERT_TRUE(game::Zombie::riserSpawner);
    const int32_t before = dead.NumberOfUnitsOfType(RISER);
    game::Zombie::riserSpawner();
    EXPECT_EQ(dead.NumberOfUnitsOfType(RISER), before + 1);
    const auto raised = std::find_if(dead.units.begin(), dead.units.end(),
                                     [](const game::Unit* u) { return u && u->type == RISER; });
    ASSERT_NE(raised, dead.units.end());
    // Night 8 is the first with a scaling above 1, so a riser raised without the night's factor
    // would show 1 here.
    EXPECT_FLOAT_EQ((*raised)->healthMutliplier, 1.5f) << "the night's scaling";
    EXPECT_EQ(level->numUnitsToSpawn, 0) << "not counted among the scheduled";

    // This second level never hooked itself. If unhooking cleared the callback without checking
    // its owner, a level that goes away could cut off the one being played.
    EndlessDeads other;
    other.UnhookRiserSpawner();
    EXPECT_TRUE(game::Zombie::riserSpawner) << "only the hooked level takes its hook away";
    level->UnhookRiserSpawner();
    EXPECT_FALSE(game::Zombie::riserSpawner);
}

} // namespace
