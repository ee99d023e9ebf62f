// A whole headless match of Level2 as the executable plays it (`--headless --scene
// Game --level Level2`, no input, a fixed seed): from the start of the run to the end
// step, with no screenshot, so no frame is drawn. The figure is the simulated speed:
// game seconds per real second (the "speedup" counter).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "app/Runner.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"

namespace {

namespace fs = std::filesystem;

void BM_HeadlessMatchOfLevel2ToItsEnd(benchmark::State& state) {
    double simulated = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path folder = fs::temp_directory_path() / ("statuefall-bench-" + std::to_string(std::random_device{}()));
        app::Options options;
        options.headless = true;
        options.scene = "Game";
        options.level = "Level2";
        options.seed = 7;
        options.dataDir = folder;
        options.contentDir = STATUEFALL_SOURCE_CONTENT;
        engine::Log::SetLevel(engine::Log::Level::ERROR);
        state.ResumeTiming();
        const int code = app::Run(options);
        state.PauseTiming();
        simulated += engine::Time::time();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        state.ResumeTiming();
        if (code != 0) {
            state.SkipWithError("the headless run failed");
            return;
        }
    }
    state.counters["game_s"] = benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
    state.counters["speedup"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessMatchOfLevel2ToItsEnd)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
