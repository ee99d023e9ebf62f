/*
 * Checks random numbers, the queue that hands work to the main thread, and events, none of which
 * needs an engine here. The random tests first pin the sequence to a seed, then inject a source
 * with a fixed answer to reach the ends of a range. Random is static and keeps its state between
 * calls, so the tests seed it before relying on a sequence. The queue and event tests both add
 * work while it is being run and check that it waits for the next round.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "engine/loop/MainThreadQueue.h"
#include "engine/loop/Random.h"
#include "engine/object/Event.h"

using engine::Random;

namespace {

TEST(RandomTest, SameSeedSameNumbers) {
    Random::Seed(42);
    std::vector<float> first;
    for (int i = 0; i < 100; ++i) first.push_back(Random::Range(0.0f, 10.0f));
    Random::Seed(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(0.0f, 10.0f), first[static_cast<size_t>(i)]);
    // A recorded value: a change of generator must be a deliberate one-line update.
    Random::Seed(7);
    // The message seeds again before drawing, so it prints the first number after the seed and not
    // the second.
    EXPECT_EQ(Random::Range(0, 1000000), 96769) << "new value: " << (Random::Seed(7), Random::Range(0, 1000000));
}

TEST(RandomTest, FloatRangeIncludesBothEndsAndIntegerRangeExcludesTheMaximum) {
    // A source that answers the extremes shows the ends are reachable.
    struct Fixed : engine::RandomSource {
        uint32_t value;
        explicit Fixed(uint32_t v) : value(v) {}
        uint32_t Next() override { return value; }
    };
    Random::Inject(std::make_unique<Fixed>(0));
    EXPECT_EQ(Random::Range(2.0f, 5.0f), 2.0f);
    EXPECT_EQ(Random::Range(2, 5), 2);
    // A fixed source repeats itself, so an answer in the rejected zone would be refused forever.
    Random::Inject(std::make_unique<Fixed>(0xFFFFFFFFu - 3)); // below the rejection limit for span 3
    EXPECT_EQ(Random::Range(2.0f, 5.0f), 5.0f);
    EXPECT_LT(Random::Range(2, 5), 5);
    // Drops the fixed source, so that the seed below takes effect.
    Random::Inject(nullptr);

    Random::Seed(3);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(-2, 3);
        EXPECT_GE(v, -2);
        EXPECT_LT(v, 3);
        seen.insert(v);
        const float f = Random::Range(-1.5f, 1.5f);
        EXPECT_GE(f, -1.5f);
        EXPECT_LE(f, 1.5f);
        const engine::Vec2 p = Random::InsideUnitCircle();
        EXPECT_LE(p.SqrLength(), 1.0f);
    }
    // The maximum is left out, so -2 to 2 makes five values.
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(Random::Range(4, 4), 4) << "an empty range answers its minimum";
    EXPECT_EQ(Random::Range(3.0f, 1.0f), 3.0f);
}

TEST(MainThreadQueueTest, WorkPostedFromOtherThreadsRunsAtTheDrainInOrder) {
    engine::MainThreadQueue queue;
    std::vector<int> ran;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) queue.Post([&ran, i] { ran.push_back(i); });
    });
    worker.join();
    EXPECT_TRUE(ran.empty());
    // The inner job is posted during the drain and must not run in it.
    queue.Post([&] { queue.Post([&] { ran.push_back(-1); }); });
    queue.Drain();
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[static_cast<size_t>(i)], i);
    EXPECT_FALSE(queue.Empty()) << "work posted while draining waits for the next drain";
    queue.Drain();
    EXPECT_EQ(ran.back(), -1);
}

TEST(EventTest, ListenersMayAddAndRemoveWhileRaised) {
    engine::Event<int> event;
    std::vector<std::string> calls;
    engine::Event<int>::ListenerId second = 0;
    event.AddListener([&](int v) {
        calls.push_back("first " + std::to_string(v));
        // Removes the second listener before its turn, so it never hears 1. The listener added
        // here does not hear 1 either, only the next event.
        event.RemoveListener(second);
        event.AddListener([&](int w) { calls.push_back("added " + std::to_string(w)); });
    });
    second = event.AddListener([&](int v) { calls.push_back("second " + std::to_string(v)); });
    event.Invoke(1);
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "first 2", "added 2"}));
}

} // namespace
