// The drawing cost of a crowded match on the software path: the match scene with
// Level2 at 1280 × 720, 40 units a side kept on the field (fallen ones replaced each
// second, statues unbreakable), so effects, damage numbers and the whole display are
// on screen. BM_DrawnMatchFrame times RenderSystem::Render alone, the simulation's
// frame in between left out; BM_StillMatchFrame draws the same moment again and
// again (nothing moves). Both report wall time and the CPU time of the whole process
// (the rasterizer's threads included). BM_DrawnRunMemory plays 100,000 drawn frames
// and reports the resident size at frame 10,000 and at the end.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "BenchMatch.h"
#include "engine/loop/Log.h"
#include "engine/render/Font.h"

namespace {

constexpr int WARM_FRAMES = 20 * 60; // the armies meet and the field fills with effects

/// A drawn match: the benchmarks' match with a headless render system and the interface.
class DrawnMatch {
public:
    DrawnMatch() : match(bench::Roster{}, bench::Roster{}, true) {}

    bool Ready() const { return match.Ready(); }

    /// One frame of the match (the simulation, then drawing when `draw`).
    void Step(bool draw) {
        match.Engine().Frame(engine::Engine::HEADLESS_DELTA);
        if (draw) Draw();
        if (++frames % 60 == 0) match.TopUp();
    }
    void Draw() { match.Render()->Render(); }

private:
    bench::BenchMatch match;
    long frames = 0;
};

std::unique_ptr<DrawnMatch> WarmMatch(benchmark::State& state) {
    engine::Log::SetLevel(engine::Log::Level::ERROR);
    auto match = std::make_unique<DrawnMatch>();
    if (!match->Ready()) {
        state.SkipWithError("the match scene did not start");
        return nullptr;
    }
    for (int i = 0; i < WARM_FRAMES; ++i) match->Step(i % 30 == 0);
    return match;
}

void BM_DrawnMatchFrame(benchmark::State& state) {
    auto match = WarmMatch(state);
    if (!match) return;
    for (auto _ : state) {
        state.PauseTiming();
        match->Step(false);
        state.ResumeTiming();
        match->Draw();
    }
}
BENCHMARK(BM_DrawnMatchFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(200);

void BM_StillMatchFrame(benchmark::State& state) {
    auto match = WarmMatch(state);
    if (!match) return;
    match->Draw();
    for (auto _ : state) match->Draw();
}
BENCHMARK(BM_StillMatchFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(200);

/// The resident set size in bytes (0 where it cannot be read).
double ResidentBytes() {
    long pages = 0, resident = 0;
    if (FILE* file = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(file);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

void BM_DrawnRunMemory(benchmark::State& state) {
    constexpr int FRAMES = 100000, MEASURED_AT = 10000;
    for (auto _ : state) {
        engine::Log::SetLevel(engine::Log::Level::ERROR);
        auto match = std::make_unique<DrawnMatch>();
        if (!match->Ready()) {
            state.SkipWithError("the match scene did not start");
            return;
        }
        double atWarm = 0, heapAtWarm = 0, textAtWarm = 0;
        for (int i = 1; i <= FRAMES; ++i) {
            match->Step(true);
            if (i == MEASURED_AT) {
                atWarm = ResidentBytes();
                heapAtWarm = static_cast<double>(mallinfo2().uordblks);
                textAtWarm = static_cast<double>(engine::Font::CachedTextBytes());
            }
        }
        const double atEnd = ResidentBytes();
        state.counters["rss_10k_MB"] = atWarm / 1e6;
        state.counters["rss_end_MB"] = atEnd / 1e6;
        state.counters["growth_MB"] = (atEnd - atWarm) / 1e6;
        // Where a growth comes from: the heap in use, and the text cache within it.
        state.counters["heap_growth_MB"] = (static_cast<double>(mallinfo2().uordblks) - heapAtWarm) / 1e6;
        state.counters["text_growth_MB"] = (static_cast<double>(engine::Font::CachedTextBytes()) - textAtWarm) / 1e6;
    }
}
BENCHMARK(BM_DrawnRunMemory)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
