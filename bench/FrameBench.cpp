// The engine's own cost of a frame: 2,000 active components with trivial frame and
// physics-step hooks, so what is measured is iteration, the fixed-step loop, the
// delayed calls and the routines, not game work.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/loop/Engine.h"
#include "engine/loop/Log.h"
#include "engine/loop/Routine.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"

namespace {

struct Worker : engine::Component {
    float value = 0;
    void PhysicsStep() override { value += 0.5f; }
    void FrameStep() override { value *= 0.99f; }
    void Rearm() { Invoke("Rearm", 0.1); }
};

engine::Routine Ticker() {
    for (;;) co_await engine::WaitSeconds(0.05);
}

void BM_Frame2000Components(benchmark::State& state) {
    engine::Log::SetLevel(engine::Log::Level::WARNING);
    engine::TypeRegistry::Current().Add<Worker>("Worker").Method("Rearm", &Worker::Rearm);
    auto engine = std::make_unique<engine::Engine>();
    for (int i = 0; i < 2000; ++i) {
        Worker* w = engine::GameObject::Create("Worker")->AddComponent<Worker>();
        if (i % 50 == 0) {
            w->Rearm();
            w->StartRoutine(Ticker());
        }
    }
    engine->RunFrames(30);
    constexpr int FRAMES = 600;
    for (auto _ : state) {
        engine->RunFrames(FRAMES);
    }
    // Seconds per frame (the budget is 0.25 ms).
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * FRAMES,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    engine.reset();
}
BENCHMARK(BM_Frame2000Components)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
