// Later calls of the outside-service stand-ins: never inside the call, on real time
// (also while paused), in due order, and gone with their owner.
#include "engine/platform/DeferredCalls.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/loop/Time.h"
#include "support/EngineTest.h"

using engine::DeferredCalls;
using engine::LogCapture;
using engine::Time;

namespace {

using Calls = std::vector<std::string>;

class DeferredCallsTest : public testsupport::EngineTest {};

TEST_F(DeferredCallsTest, NextFrameRunsAtTheStartOfTheNextFrameNotInsideTheCall) {
    DeferredCalls later;
    Calls calls;
    later.NextFrame([&] { calls.push_back("first"); });
    // A call asked for while calls are running waits for the following frame, so "from inside" is
    // missing after the first frame and there after the second.
    later.NextFrame([&] {
        calls.push_back("second");
        later.NextFrame([&] { calls.push_back("from inside"); });
    });
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(later.Pending(), 2u);
    engine->Frame();
    EXPECT_EQ(calls, (Calls{"first", "second"}));
    engine->Frame();
    EXPECT_EQ(calls, (Calls{"first", "second", "from inside"}));
    EXPECT_EQ(later.Pending(), 0u);
}

TEST_F(DeferredCallsTest, AfterCountsRealTimeEvenWhilePausedAndRunsInDueOrder) {
    DeferredCalls later;
    Calls calls;
    // Scaled time stands still from here on, so only real time can make the calls due.
    Time::SetTimeScale(0);
    later.After(1.0, [&] { calls.push_back("one second"); });
    later.After(0.5, [&] { calls.push_back("half a second"); });
    later.After(0.5, [&] { calls.push_back("half a second, later asked"); });
    // The frames here last 1/60 second, so half a second is 30 of them: 29 run nothing and the
    // next one runs both calls, in the order they were asked for.
    engine->RunFrames(29);
    EXPECT_TRUE(calls.empty());
    engine->Frame();
    EXPECT_EQ(calls, (Calls{"half a second", "half a second, later asked"}));
    engine->RunFrames(29);
    EXPECT_EQ(calls.size(), 2u);
    engine->Frame();
    EXPECT_EQ(calls.back(), "one second");

    // A long frame makes several calls due at once: they run by due time.
    calls.clear();
    later.After(0.3, [&] { calls.push_back("b"); });
    later.After(0.1, [&] { calls.push_back("a"); });
    engine->Frame(0.3f);
    EXPECT_EQ(calls, (Calls{"a", "b"}));
}

TEST_F(DeferredCallsTest, DestroyingTheOwnerInsideACallStopsTheRest) {
    auto later = std::make_unique<DeferredCalls>();
    Calls calls;
    // The running call destroys the queue it came from. The loop that runs due calls has to
    // survive that and must not go on to the second one.
    later->NextFrame([&] {
        calls.push_back("first");
        later.reset();
    });
    later->NextFrame([&] { calls.push_back("never"); });
    engine->RunFrames(3);
    EXPECT_EQ(calls, Calls{"first"});

    DeferredCalls kept;
    // Ten frames are about 0.17 seconds, long enough for this call to have run had it not been
    // cancelled. CancelAll drops only what is waiting; later requests are accepted.
    kept.After(0.1, [&] { calls.push_back("cancelled"); });
    kept.CancelAll();
    kept.NextFrame([&] { calls.push_back("after the cancel"); });
    engine->RunFrames(10);
    EXPECT_EQ(calls, (Calls{"first", "after the cancel"}));
}

TEST_F(DeferredCallsTest, WithoutAnEngineTheCallIsLoggedAndDropped) {
    engine.reset();
    LogCapture log;
    DeferredCalls later;
    bool ran = false;
    later.NextFrame([&] { ran = true; });
    later.NextFrame([&] { ran = true; });
    EXPECT_EQ(later.Pending(), 0u);
    EXPECT_TRUE(log.Contains("needs a running engine"));
    // The first and the last occurrence are the same, so the message was written once for two
    // dropped calls. The check above rules out that both searches found nothing.
    EXPECT_EQ(log.Text().find("needs a running engine"), log.Text().rfind("needs a running engine")) << "logged once";
    // A new engine does not revive calls that were dropped without one.
    engine = std::make_unique<engine::Engine>();
    engine->RunFrames(2);
    EXPECT_FALSE(ran);
}

} // namespace
