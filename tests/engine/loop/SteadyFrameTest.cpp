// A warm frame allocates nothing: hooks, fixed steps, delayed calls and routines
// all run on storage that earlier frames already grew.
#include "support/AllocationCounter.h"
#include "support/EngineTest.h"

#include "engine/loop/Routine.h"

using engine::GameObject;
using testsupport::EngineTest;

namespace {

struct Worker : engine::Component {
    float value = 0;
    void PhysicsStep() override { value += 0.5f; }
    void FrameStep() override { value *= 0.99f; }
    // Asks for itself again by name, which keeps one delayed call in flight for good.
    void Rearm() { Invoke("Rearm", 0.1); }
};

engine::Routine Ticker(int& ticks) {
    for (;;) {
        ++ticks;
        co_await engine::WaitNextFrame{};
        co_await engine::WaitSeconds(0.05);
    }
}

class SteadyFrameTest : public EngineTest {};

TEST_F(SteadyFrameTest, WarmFramesAllocateNothing) {
    // Invoke finds the method by this name, so it has to be registered before the first Rearm.
    engine::TypeRegistry::Current().Add<Worker>("Worker").Method("Rearm", &Worker::Rearm);
    int ticks = 0;
    for (int i = 0; i < 2000; ++i) {
        Worker* w = GameObject::Create("Worker")->AddComponent<Worker>();
        if (i % 100 == 0) {
            w->Rearm();
            w->StartRoutine(Ticker(ticks));
        }
    }
    // Half a second lets the 0.1 s calls and the routines' waits come round several times, so
    // storage has grown before counting starts.
    engine->RunFrames(30);
    testsupport::AllocationCounter counter;
    engine->RunFrames(600);
    EXPECT_EQ(counter.Count(), 0u);
    // Makes sure the 20 routines really ran.
    EXPECT_GT(ticks, 100);
}

} // namespace
