// Whole battles, headless, on the match scene with Level2 for 120 s of game time:
// 40 units a side of every kind the level lets its sides build, and a side of 40
// against a night's worth of the dead (150, every kind). Fallen units are replaced
// each second so the field stays full, both sides are kept attacking, and the statues
// are made unbreakable so the match never ends early. The figure that matters is the
// simulated speed: game seconds per real second (the "speedup" counter).
#include <benchmark/benchmark.h>

#include <memory>
#include <utility>
#include <vector>

#include "BenchMatch.h"
#include "core/Level.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"

namespace {

constexpr int DEAD_IN_A_NIGHT = 150;
constexpr int FRAMES = 120 * 60; // 120 s of game time at the headless delta

using bench::Roster;

class Battle {
public:
    Battle(Roster user, Roster computer) : match(std::move(user), std::move(computer), false) {}

    bool Ready() const { return match.Ready(); }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            Frame();
            if (i % 60 == 59) match.TopUp();
        }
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

} // namespace
