// A cold start: from the command line to the end of the first frame of "Game" on
// Level2, headless, as `statuefall --headless --scene Game --level Level2 --frames 1`
// runs it (content index, settings, store, type registry, templates, the scene, the
// first frame drawn). The target is under 200 ms. Caches the process keeps between
// runs (parsed skeletons) are cleared first; fonts and the loader's code stay warm,
// so the first iteration is the closest to a true cold start and instruction counts
// of the executable (callgrind) are the firm figure.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Runner.h"
#include "engine/anim/SkeletonData.h"
#include "engine/loop/Log.h"

namespace {

void BM_StartToFirstFrameOfGame(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "statuefall-start-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    app::Options options;
    options.headless = true;
    options.frames = 1;
    options.scene = "Game";
    options.level = "Level2";
    options.seed = 1;
    options.contentDir = STATUEFALL_SOURCE_CONTENT;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::SkeletonData::ClearCache();
        options.dataDir = std::filesystem::path(folder) / std::to_string(run++); // a fresh store each time
        state.ResumeTiming();
        if (app::Run(options) != 0) {
            state.SkipWithError("the run failed");
            break;
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_StartToFirstFrameOfGame)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace
