// Whole battles, headless, on the match scene with Level2 for 120 s of game time:
// 40 units a side of every kind the level lets its sides build, and a side of 40
// against a night's worth of the dead (150, every kind). Fallen units are replaced
// each second so the field stays full, both sides are kept attacking, and the statues
// are made unbreakable so the match never ends early. The figure that matters is the
// simulated speed: game seconds per real second (the "speedup" counter).
// A whole endless night plays the largest wave the night's tables draw against a full
// army and the wall, and also counts the heap allocations of its warm frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <time.h>
#include <utility>
#include <vector>

#include "BenchMatch.h"
#include "core/Level.h"
#include "engine/loop/Log.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "modes/EndlessDeads.h"
#include "support/AllocationCounter.h"

namespace {

constexpr int DEAD_IN_A_NIGHT = 150;
constexpr int FRAMES = 120 * 60; // 120 s of game time at the headless delta
constexpr double NIGHT_SPEEDUP_TARGET = 100.0;

using bench::Roster;

/// This thread's processor seconds: the figure for "on one core", whatever the load.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

class Battle {
public:
    Battle(Roster user, Roster computer, const std::string& level = "Level2")
        : match(std::move(user), std::move(computer), false, level) {}

    bool Ready() const { return match.Ready(); }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            Frame();
            if (i % 60 == 59) match.TopUp();
        }
    }

    /// As Run, and the heap allocations of the frames themselves (the refilling between
    /// them is the benchmark's, not the game's).
    size_t RunCounting(int frames) {
        size_t allocations = 0;
        for (int i = 0; i < frames; ++i) {
            {
                testsupport::AllocationCounter counter;
                Frame();
                allocations += counter.Count();
            }
            if (i % 60 == 59) match.TopUp();
        }
        return allocations;
    }

    /// One whole simulation frame; kept out of line so a profile shows its cost on its
    /// own, apart from the refilling (compare it with b2World::Step).
    [[gnu::noinline]] void Frame() { match.Engine().Frame(engine::Engine::HEADLESS_DELTA); }

private:
    bench::BenchMatch match;
};

void RunBattle(benchmark::State& state, const Roster& user, const Roster& computer) {
    engine::Log::SetLevel(engine::Log::Level::ERROR);
    double simulated = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto battle = std::make_unique<Battle>(user, computer);
        if (!battle->Ready()) {
            state.SkipWithError("the match scene did not start");
            return;
        }
        const double start = engine::Time::time();
        state.ResumeTiming();
        battle->Run(FRAMES);
        state.PauseTiming();
        simulated += engine::Time::time() - start;
        battle.reset();
        state.ResumeTiming();
    }
    state.counters["game_s"] = benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
    state.counters["speedup"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}

void BM_Battle40Against40For120Seconds(benchmark::State& state) { RunBattle(state, Roster{}, Roster{}); }
BENCHMARK(BM_Battle40Against40For120Seconds)->Unit(benchmark::kSecond)->Iterations(1);

/// A night's worth of the dead, every kind of them, against a side of forty.
void BM_FortyAgainstAHundredFiftyDeadFor120Seconds(benchmark::State& state) {
    using T = game::UnitType;
    Roster dead;
    dead.kinds = {T::ZOMBIE,      T::ZOMBIE_RISER,         T::ZOMBIE_TANK, T::ZOMBIE_THROWER,    T::ZOMBIE_RUNNER,
                  T::ZOMBIE_RISER_CRAWLER, T::ZOMBIE_RUV, T::ZOMBIE_LEADER, T::ZOMBIE_TANK_LEADER};
    dead.count = DEAD_IN_A_NIGHT;
    dead.population = false;
    RunBattle(state, Roster{}, dead);
}
BENCHMARK(BM_FortyAgainstAHundredFiftyDeadFor120Seconds)->Unit(benchmark::kSecond)->Iterations(1);

/// One endless night from dusk to dawn: the wave of a night past the twentieth at the
/// full rating with every kind of the dead, spread over the first half of the night as
/// the night spreads it, against the user's kinds kept forty strong and the wall.
/// "allocs_per_frame" counts the heap allocations of the last minute's frames (every
/// dead out; the refilling between frames is not counted), "cpu_speedup" is game time
/// over this thread's processor time. A night that allocates in a warm frame or runs
/// below 100 times real time ends the run in an error that names its figures.
void BM_EndlessNightOfTheLargestWave(benchmark::State& state) {
    constexpr int NIGHT_DAY = 20;
    constexpr int WARM_FRAMES = 120 * 60;
    engine::Log::SetLevel(engine::Log::Level::ERROR);
    double simulated = 0, warmAllocations = 0, warmFrames = 0, wave = 0, spent = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Roster dead;
        dead.count = 0; // the wave alone
        auto battle = std::make_unique<Battle>(Roster{}, dead, game::EndlessDeads::LEVEL_NAME);
        auto* night = dynamic_cast<game::EndlessDeads*>(game::Level::instance);
        if (!battle->Ready() || !night) {
            state.SkipWithError("the endless night did not start");
            return;
        }
        night->currentDay = NIGHT_DAY;
        // Of the draws that bring every kind of the dead, the one with the most of them.
        const std::set<game::UnitType> everyKind{
            game::UnitType::ZOMBIE,       game::UnitType::ZOMBIE_RISER,  game::UnitType::ZOMBIE_TANK,
            game::UnitType::ZOMBIE_THROWER, game::UnitType::ZOMBIE_RUNNER, game::UnitType::ZOMBIE_RISER_CRAWLER,
            game::UnitType::ZOMBIE_RUV,   game::UnitType::ZOMBIE_LEADER, game::UnitType::ZOMBIE_TANK_LEADER};
        uint64_t largest = 1;
        size_t most = 0;
        for (uint64_t seed = 1; seed <= 2000; ++seed) {
            engine::Random::Seed(seed);
            const game::EndlessDeads::Wave drawn = night->PickWaveToSpawn(NIGHT_DAY);
            if (drawn.size() > most && std::set<game::UnitType>(drawn.begin(), drawn.end()) == everyKind) {
                most = drawn.size();
                largest = seed;
            }
        }
        wave = static_cast<double>(most);
        engine::Random::Seed(largest);
        night->HookRiserSpawner();
        night->SpawnWave(night->nightTime * 0.5f + 0.35f, 0.0f, true);
        const int frames = static_cast<int>(night->nightTime * 60.0f);
        const double start = engine::Time::time();
        state.ResumeTiming();
        const double began = ThreadSeconds();
        battle->Run(WARM_FRAMES);
        const size_t counted = battle->RunCounting(frames - WARM_FRAMES);
        spent += ThreadSeconds() - began;
        state.PauseTiming();
        warmAllocations += static_cast<double>(counted);
        warmFrames += frames - WARM_FRAMES;
        simulated += engine::Time::time() - start;
        night->UnhookRiserSpawner();
        battle.reset();
        state.ResumeTiming();
    }
    const double perFrame = warmFrames > 0 ? warmAllocations / warmFrames : 0;
    state.counters["wave"] = benchmark::Counter(wave);
    state.counters["game_s"] = benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
    state.counters["speedup"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["allocs_per_frame"] = benchmark::Counter(perFrame);
    state.counters["warm_allocs"] = benchmark::Counter(warmAllocations);
    // The targets: no allocation in a warm frame, and the night at least 100 times
    // faster than it plays. A miss fails the run, with its figures in the message.
    const double speedup = spent > 0 ? simulated / spent : 0;
    state.counters["cpu_speedup"] = benchmark::Counter(speedup);
    if (warmAllocations > 0 || speedup < NIGHT_SPEEDUP_TARGET) {
        const std::string figures = std::to_string(warmAllocations) + " allocations in " + std::to_string(warmFrames) +
                                    " warm frames, " + std::to_string(speedup) + "x real time";
        state.SkipWithError(("the warm night misses its target: " + figures).c_str());
    }
}
BENCHMARK(BM_EndlessNightOfTheLargestWave)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
