// Routines: their waits, and when they end.
#include "support/EngineTest.h"

#include "engine/loop/Routine.h"

using engine::GameObject;
using engine::Routine;
using engine::Time;
using testsupport::EngineTest;
using testsupport::Recorder;

namespace {

class RoutineTest : public EngineTest {};

// Routines are free functions here; `steps` records how far each one got.
Routine Steps(std::vector<std::string>& steps) {
    steps.push_back("begin");
    co_await engine::WaitNextFrame{};
    steps.push_back("frame " + std::to_string(Time::FrameCount()));
    co_await engine::WaitSeconds{0.5};
    steps.push_back("game");
    co_await engine::WaitRealSeconds{0.25};
    steps.push_back("real");
    co_await engine::WaitEndOfFrame{};
    steps.push_back(engine::Engine::Current()->CurrentPhase() == engine::Engine::Phase::END_OF_FRAME ? "end of frame" : "wrong phase");
}

TEST_F(RoutineTest, RunsSynchronouslyToItsFirstWaitThenWaitsInTurn) {
    Recorder* r = MakeRecorder("Host");
    std::vector<std::string> steps;
    r->StartRoutine(Steps(steps));
    EXPECT_EQ(steps, (std::vector<std::string>{"begin"}));
    engine->Frame();
    EXPECT_EQ(steps.back(), "frame 1");
    Time::SetTimeScale(0);
    // Two seconds of frames go by, but game time does not move.
    engine->RunFrames(120);
    EXPECT_EQ(steps.size(), 2u) << "game-time waits never end at scale 0";
    Time::SetTimeScale(1);
    engine->RunFrames(30);
    EXPECT_EQ(steps.back(), "game");
    // Real time runs at any scale.
    Time::SetTimeScale(0);
    // 14 frames are 0.233 s of real time, short of 0.25; two more make 0.267. The step after
    // "real" waits only for the end of that same frame, so it is already the last entry by then.
    engine->RunFrames(14);
    EXPECT_EQ(steps.back(), "game");
    engine->RunFrames(2);
    EXPECT_EQ(steps.back(), "end of frame");
    EXPECT_EQ(engine->Routines().Count(), 0u);
}

Routine WaitForFlag(bool& flag, int& done) {
    co_await engine::WaitUntil{[&] { return flag; }};
    ++done;
}

// Takes the pointer by value: the routine's own copy keeps the operation alive while it waits.
Routine WaitForOperation(std::shared_ptr<engine::AsyncOperation> op, int& done) {
    co_await engine::WaitFor{op};
    ++done;
}

TEST_F(RoutineTest, ConditionAndOperationWaits) {
    Recorder* r = MakeRecorder("Host");
    bool flag = false;
    int done = 0;
    auto op = std::make_shared<engine::ManualOperation>();
    r->StartRoutine(WaitForFlag(flag, done));
    r->StartRoutine(WaitForOperation(op, done));
    engine->RunFrames(10);
    EXPECT_EQ(done, 0);
    flag = true;
    engine->Frame();
    EXPECT_EQ(done, 1);
    op->Finish();
    engine->Frame();
    EXPECT_EQ(done, 2);
}

Routine Child(std::vector<std::string>& steps) {
    steps.push_back("child begins");
    co_await engine::WaitNextFrame{};
    co_await engine::WaitNextFrame{};
    steps.push_back("child ends");
}

Routine Parent(std::vector<std::string>& steps) {
    steps.push_back("parent begins");
    // The child runs at once up to its own first wait, so both "begins" entries are there before
    // StartRoutine returns. The parent goes on one frame after the child ends.
    co_await Child(steps);
    steps.push_back("parent goes on");
}

TEST_F(RoutineTest, ParentWaitsForItsChildRoutine) {
    Recorder* r = MakeRecorder("Host");
    std::vector<std::string> steps;
    r->StartRoutine(Parent(steps));
    EXPECT_EQ(steps, (std::vector<std::string>{"parent begins", "child begins"}));
    engine->RunFrames(2);
    EXPECT_EQ(steps.back(), "child ends");
    engine->Frame();
    EXPECT_EQ(steps.back(), "parent goes on");
}

// Counts its own destruction. Forever never returns, so its guard goes only when the suspended
// routine itself is destroyed. The counter it points to has to live longer than the routine.
struct Guard {
    int* destroyed;
    ~Guard() { ++*destroyed; }
};

Routine Forever(int& ticks, int& destroyed) {
    Guard guard{&destroyed};
    for (;;) {
        ++ticks;
        co_await engine::WaitNextFrame{};
    }
}

TEST_F(RoutineTest, EndsWhenItsObjectIsDeactivatedOrDestroyedButNotWhenDisabled) {
    Recorder* a = MakeRecorder("A");
    Recorder* b = MakeRecorder("B");
    int ticksA = 0, ticksB = 0, destroyed = 0;
    a->StartRoutine(Forever(ticksA, destroyed));
    b->StartRoutine(Forever(ticksB, destroyed));
    a->SetEnabled(false);
    engine->RunFrames(3);
    // One tick from the start itself plus one for each of the three frames.
    EXPECT_EQ(ticksA, 4) << "disabling the component does not stop its routines";
    a->Owner().SetActive(false);
    GameObject::Destroy(&b->Owner());
    engine->RunFrames(3);
    EXPECT_EQ(ticksA, 4);
    EXPECT_EQ(ticksB, 4);
    EXPECT_EQ(destroyed, 2) << "the routine's locals were destroyed";
    a->Owner().SetActive(true);
    engine->RunFrames(3);
    EXPECT_EQ(ticksA, 4) << "reactivating does not bring a routine back";
}

Routine DeactivatesItsHost(GameObject& host, int& after) {
    co_await engine::WaitNextFrame{};
    host.SetActive(false);
    ++after; // the current step finishes
    // The host is inactive by now, so the routine is destroyed at this wait and the line below is
    // not reached.
    co_await engine::WaitNextFrame{};
    ++after;
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnHostFinishesItsStepOnly) {
    Recorder* r = MakeRecorder("Host");
    int after = 0;
    r->StartRoutine(DeactivatesItsHost(r->Owner(), after));
    engine->RunFrames(4);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(engine->Routines().Count(), 0u);
}

TEST_F(RoutineTest, StopRoutineAndRefusalOnAnInactiveObject) {
    engine::LogCapture log;
    Recorder* r = MakeRecorder("Host");
    int ticks = 0, destroyed = 0;
    engine::RoutineId id = r->StartRoutine(Forever(ticks, destroyed));
    r->StopRoutine(id);
    // Stopping destroys the routine's locals at once, without waiting for a frame.
    EXPECT_EQ(destroyed, 1);
    r->Owner().SetActive(false);
    // 0 is the id of no routine.
    EXPECT_EQ(r->StartRoutine(Forever(ticks, destroyed)), 0u);
    EXPECT_EQ(ticks, 1) << "a refused routine is dropped unrun";
    // The refused body never began, so it made no guard that could be counted.
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(log.Contains("StartRoutine refused"));
}

} // namespace
