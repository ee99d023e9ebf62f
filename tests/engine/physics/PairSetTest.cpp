// The touching-pair set answers as an ordinary set would through any run of meetings
// and partings, collisions and wrap-arounds included, and once it has held its busiest
// moment it takes nothing more from the heap; nor does a warm world whose triggers meet
// and part every step.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "engine/physics/PairSet.h"
#include "PhysicsTestSupport.h"
#include "support/AllocationCounter.h"

namespace {

using engine::PairKey;
using engine::PairSet;

std::tuple<uint32_t, uint32_t, uint32_t, uint32_t> Tie(const PairKey& k) { return {k.slotA, k.genA, k.slotB, k.genB}; }

struct KeyLess {
    bool operator()(const PairKey& a, const PairKey& b) const { return Tie(a) < Tie(b); }
};

struct SetCase {
    const char* name;
    uint32_t slots;      ///< keys are drawn from slots × slots × two generations
    size_t initialPairs; ///< the set's starting room
    int operations;
};

class PairSetModelTest : public ::testing::TestWithParam<SetCase> {};

TEST_P(PairSetModelTest, AnswersAsAnOrderedSetThroughInsertsAndErases) {
    const SetCase& c = GetParam();
    PairSet set(c.initialPairs);
    std::set<PairKey, KeyLess> model;
    std::vector<PairKey> universe;
    for (uint32_t a = 0; a < c.slots; ++a)
        for (uint32_t b = 0; b < c.slots; ++b)
            for (uint32_t gen = 1; gen <= 2; ++gen) universe.push_back({a, gen, b, gen});
    std::mt19937 random(11);
    std::uniform_int_distribution<size_t> pick(0, universe.size() - 1);
    for (int op = 0; op < c.operations; ++op) {
        const PairKey key = universe[pick(random)];
        // Mostly inserts early on and mostly erases later, so the set both fills and drains.
        const bool grow = (random() % 100) < static_cast<unsigned>(op < c.operations / 2 ? 70 : 30);
        if (grow) {
            ASSERT_EQ(set.insert(key), model.insert(key).second) << "insert at " << op;
        } else {
            ASSERT_EQ(set.erase(key), model.erase(key) == 1) << "erase at " << op;
        }
        ASSERT_EQ(set.size(), model.size());
        if (op % 97 != 0) continue;
        for (const PairKey& k : universe) ASSERT_EQ(set.contains(k), model.contains(k)) << "after " << op;
    }
    for (const PairKey& k : universe) EXPECT_EQ(set.contains(k), model.contains(k));
    EXPECT_GE(set.Capacity(), set.size() * 2);
}

INSTANTIATE_TEST_SUITE_P(Sets, PairSetModelTest,
                         ::testing::Values(SetCase{"FewKeysDenseRuns", 4, 1, 4000},
                                           SetCase{"GrowsFromTinyRoom", 24, 1, 20000},
                                           SetCase{"WithinItsRoom", 24, 4096, 20000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PairSetTest, ASetThatHeldItsBusiestMomentTakesNoMoreRoom) {
    PairSet set(8);
    auto key = [](uint32_t i) { return PairKey{i, 1, i + 1000, 1}; };
    for (uint32_t i = 0; i < 300; ++i) set.insert(key(i));
    for (uint32_t i = 0; i < 300; ++i) set.erase(key(i));
    const size_t room = set.Capacity();
    testsupport::AllocationCounter counter;
    for (int round = 0; round < 50; ++round) {
        for (uint32_t i = 0; i < 300; ++i) set.insert(key(i + static_cast<uint32_t>(round) * 7));
        for (uint32_t i = 0; i < 300; ++i) set.erase(key(i + static_cast<uint32_t>(round) * 7));
    }
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_EQ(set.Capacity(), room);
    EXPECT_EQ(set.size(), 0u);
}

/// Counts what it hears without touching the heap.
class QuietTriggerCount : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider&) override { ++enters; }
    void OnTriggerExit(engine::Collider&) override { ++exits; }
    static inline int enters = 0, exits = 0;
};

class WarmTriggerWorldTest : public physicstest::PhysicsTest {
protected:
    /// A trigger box that only counts (the shared helper's logger writes strings).
    engine::GameObject* QuietBox(float x, bool body) {
        engine::GameObject* object = engine::GameObject::Create("box");
        object->GetTransform().SetPosition({x, 0, 0});
        if (body) {
            auto* rb = object->AddComponent<engine::Rigidbody2D>();
            rb->SetBodyType(engine::Rigidbody2D::BodyType::DYNAMIC);
            rb->SetGravityScale(0);
        }
        auto* box = object->AddComponent<engine::BoxCollider2D>();
        box->SetSize({1.5f, 1});
        box->SetTrigger(true);
        object->AddComponent<QuietTriggerCount>();
        return object;
    }
};

TEST_F(WarmTriggerWorldTest, TriggersThatMeetAndPartEveryStepAllocateNothingOnceWarm) {
    constexpr int TARGETS = 40, SWEEPERS = 20, CYCLE = TARGETS;
    std::vector<engine::GameObject*> sweepers;
    for (int i = 0; i < TARGETS; ++i) QuietBox(static_cast<float>(i) * 2.0f, false);
    for (int i = 0; i < SWEEPERS; ++i) sweepers.push_back(QuietBox(-100.0f, true));
    // Each step every sweeper jumps to its next target: every pair it had parts, a new one meets.
    auto place = [&](int step) {
        for (int i = 0; i < SWEEPERS; ++i) {
            const int at = (step + i * 3) % CYCLE;
            sweepers[static_cast<size_t>(i)]->GetTransform().SetPosition({static_cast<float>(at) * 2.0f, 0, 0});
        }
    };
    int step = 0;
    for (; step < 2 * CYCLE; ++step) {
        place(step);
        Step();
    }
    QuietTriggerCount::enters = QuietTriggerCount::exits = 0;
    testsupport::AllocationCounter counter;
    for (; step < 6 * CYCLE; ++step) {
        place(step);
        Step();
    }
    EXPECT_EQ(counter.Count(), 0u);
    // Both sides of every pair hear it: sweepers × steps meetings, as many partings.
    EXPECT_EQ(QuietTriggerCount::enters, 2 * SWEEPERS * 4 * CYCLE);
    EXPECT_EQ(QuietTriggerCount::exits, 2 * SWEEPERS * 4 * CYCLE);
    EXPECT_EQ(world->TouchingPairCount(), static_cast<size_t>(SWEEPERS));
}

} // namespace
