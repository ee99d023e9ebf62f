// Presentation timers that switch their object off after a wait of game time.
#include "interface/SetInActiveAfterTime.h"

#include <gtest/gtest.h>

#include "engine/loop/Time.h"
#include "support/EngineTest.h"

namespace {

class SetInActiveAfterTimeTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::SetInActiveAfterTime::Register(engine::TypeRegistry::Current());
        game::SetInActiveAfterTimeOnDemand::Register(engine::TypeRegistry::Current());
    }
    void TearDown() override {
        engine::Time::SetTimeScale(1.0f);
        EngineTest::TearDown();
    }
    /// Frames until `seconds` of game time have passed from now.
    void RunGameSeconds(double seconds) {
        const double until = engine::Time::time() + seconds;
        for (int i = 0; i < 100000 && engine::Time::time() < until; ++i) engine->Frame();
    }
    template <typename T> T* Make(float seconds) {
        engine::GameObject* object = engine::GameObject::Create("Tick");
        object->SetActive(false);
        T* timer = object->AddComponent<T>();
        timer->secondsToWait = seconds;
        return timer;
    }
};

TEST_F(SetInActiveAfterTimeTest, SwitchesItsObjectOffTheWaitAfterEachEnable) {
    auto* timer = Make<game::SetInActiveAfterTime>(0.5f);
    engine::GameObject& object = timer->Owner();
    object.SetActive(true);
    RunGameSeconds(0.45);
    EXPECT_TRUE(object.ActiveSelf());
    RunGameSeconds(0.1);
    EXPECT_FALSE(object.ActiveSelf());

    // Taken again from its pool, it waits the whole time again.
    object.SetActive(true);
    RunGameSeconds(0.45);
    EXPECT_TRUE(object.ActiveSelf());
    RunGameSeconds(0.1);
    EXPECT_FALSE(object.ActiveSelf());
}

TEST_F(SetInActiveAfterTimeTest, PausedTimeHoldsTheWait) {
    auto* timer = Make<game::SetInActiveAfterTime>(0.2f);
    timer->Owner().SetActive(true);
    engine::Time::SetTimeScale(0.0f);
    for (int i = 0; i < 60; ++i) engine->Frame();
    EXPECT_TRUE(timer->Owner().ActiveSelf());
    engine::Time::SetTimeScale(1.0f);
    RunGameSeconds(0.25);
    EXPECT_FALSE(timer->Owner().ActiveSelf());
}

// Shown during a pause (a popup's sparkle while the game stands still), it stays
// until time has run again for the whole wait.
TEST_F(SetInActiveAfterTimeTest, ShownWhileTimeIsStoppedWaitsForTimeToRun) {
    auto* timer = Make<game::SetInActiveAfterTime>(0.5f);
    engine::Time::SetTimeScale(0.0f);
    engine->RunFrames(5);
    timer->Owner().SetActive(true);
    engine->RunFrames(120);
    EXPECT_TRUE(timer->Owner().ActiveSelf());
    engine::Time::SetTimeScale(1.0f);
    RunGameSeconds(0.45);
    EXPECT_TRUE(timer->Owner().ActiveSelf());
    RunGameSeconds(0.1);
    EXPECT_FALSE(timer->Owner().ActiveSelf());
}

TEST_F(SetInActiveAfterTimeTest, OnDemandEachCallStartsOneMoreWait) {
    auto* timer = Make<game::SetInActiveAfterTimeOnDemand>(0.5f);
    engine::GameObject& object = timer->Owner();
    object.SetActive(true);
    RunGameSeconds(1.0);
    EXPECT_TRUE(object.ActiveSelf()); // nothing without a call

    timer->StartTimer();
    RunGameSeconds(0.3);
    timer->StartTimer(); // the first wait is not cancelled
    RunGameSeconds(0.25);
    EXPECT_FALSE(object.ActiveSelf());
}

} // namespace
