// Delayed calls by method name.
#include "support/EngineTest.h"

using engine::GameObject;
using engine::Time;
using testsupport::EngineTest;
using testsupport::HooksOf;
using testsupport::Recorder;

namespace {

class InvokerTest : public EngineTest {};

TEST_F(InvokerTest, CallComesWhenItsGameTimeDeadlinePasses) {
    Recorder* r = MakeRecorder("A");
    double calledAt = -1;
    // Notes the game time of the call, so the test can check the moment as well as the count.
    r->onPing = [&](Recorder&) { calledAt = Time::time(); };
    r->Invoke("Ping", 0.5);
    EXPECT_TRUE(r->IsInvoking());
    EXPECT_TRUE(r->IsInvoking("Ping"));
    EXPECT_FALSE(r->IsInvoking("Pong"));
    // 29 frames of 1/60 s reach 0.483 s, just short of the deadline. Two more pass 0.5 even if
    // rounding makes the call one frame late, which is why the upper bound is one frame plus a
    // hair.
    engine->RunFrames(29);
    EXPECT_EQ(r->pings, 0);
    engine->RunFrames(2);
    EXPECT_EQ(r->pings, 1);
    EXPECT_GE(calledAt, 0.5);
    EXPECT_LT(calledAt, 0.5 + 1.0 / 60 + 1e-9);
    EXPECT_FALSE(r->IsInvoking());
}

TEST_F(InvokerTest, CallMadeWhilePausedWaitsForTimeToRun) {
    Recorder* r = MakeRecorder("A");
    Time::SetTimeScale(0);
    r->Invoke("Ping", 0.01);
    engine->RunFrames(600);
    EXPECT_EQ(r->pings, 0);
    Time::SetTimeScale(1);
    // Deadlines are in game time, which stood still for 600 frames. One frame adds 1/60 = 0.0167
    // s, more than the 0.01 asked for.
    engine->RunFrames(1);
    EXPECT_EQ(r->pings, 1);
}

TEST_F(InvokerTest, CallsKeepRunningWhileDisabledOrInactive) {
    Recorder* disabled = MakeRecorder("Disabled");
    Recorder* inactive = MakeRecorder("Inactive");
    disabled->Invoke("Ping", 1);
    inactive->Invoke("Ping", 25);
    disabled->SetEnabled(false);
    inactive->Owner().SetActive(false);
    engine->RunFrames(61);
    EXPECT_EQ(disabled->pings, 1);
    // 61 + 1500 frames make about 26 s, past the 25 s deadline.
    engine->RunFrames(25 * 60);
    EXPECT_EQ(inactive->pings, 1) << "a dead unit's removal call still comes while it is disabled";
}

TEST_F(InvokerTest, DestroyedComponentsCallsNeverRun) {
    Recorder* r = MakeRecorder("A");
    r->Invoke("Ping", 0.1);
    GameObject::Destroy(&r->Owner());
    engine->RunFrames(30);
    // The call is dropped from the queue, not merely skipped when due.
    EXPECT_EQ(engine->Invocations().PendingCount(), 0u);
    const auto hooks = HooksOf("A");
    EXPECT_EQ(std::find(hooks.begin(), hooks.end(), "ping"), hooks.end());
}

TEST_F(InvokerTest, CallsRunInDeadlineOrderAndCancelByComponentOrName) {
    Recorder* a = MakeRecorder("A");
    Recorder* b = MakeRecorder("B");
    a->Invoke("Pong", 0.2);
    a->Invoke("Ping", 0.1);
    b->Invoke("Ping", 0.1);
    b->Invoke("Pong", 0.1);
    b->CancelInvoke("Pong");
    engine->RunFrames(30);
    // "Pong" of A was asked for first but is due last. The two pings share a deadline and keep the
    // order in which they were asked for.
    EXPECT_EQ(testsupport::HookLog(), (std::vector<std::string>{"A.create", "A.enable", "B.create", "B.enable", "A.start",
                                                                 "B.start", "A.ping", "B.ping", "A.pong"}));
    a->Invoke("Ping", 1);
    a->Invoke("Pong", 1);
    b->Invoke("Ping", 1);
    // Without a name, all calls of this component go; B's stay.
    a->CancelInvoke();
    EXPECT_FALSE(a->IsInvoking());
    EXPECT_TRUE(b->IsInvoking());
    engine->Invocations().CancelAll();
    EXPECT_FALSE(b->IsInvoking());
}

TEST_F(InvokerTest, ZeroDelayCallMadeByACallComesNextFrame) {
    Recorder* r = MakeRecorder("A");
    // Asks again from inside the call. If new calls joined the running pass, all three pings would
    // come in one frame.
    r->onPing = [&](Recorder& self) {
        if (self.pings < 3) self.Invoke("Ping", 0);
    };
    r->Invoke("Ping", 0);
    engine->Frame();
    EXPECT_EQ(r->pings, 1);
    engine->Frame();
    EXPECT_EQ(r->pings, 2);
}

TEST_F(InvokerTest, UnknownMethodNameIsLoggedAndSkipped) {
    engine::LogCapture log;
    Recorder* r = MakeRecorder("A");
    r->Invoke("NoSuchMethod", 0);
    // The name is looked up when Invoke is called, so nothing is queued for the frame below.
    EXPECT_FALSE(r->IsInvoking());
    EXPECT_TRUE(log.Contains("Recorder has no method NoSuchMethod"));
    engine->Frame();
}

} // namespace
