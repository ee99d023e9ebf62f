// The lightning bolt: its subdivision and branches, its fresh bolts and fading
// segments, and its end back to the pool with every segment switched off.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/AssetCache.h"
#include "engine/loop/Random.h"
#include "engine/object/GameObject.h"
#include "engine/render/LineRenderer.h"
#include "support/AllocationCounter.h"
#include "support/MatchFixture.h"
#include "units/Lightning.h"

namespace {

using game::Lightning;
using game::LineSubLightning;

// One NaN or infinite coordinate is enough to fail, which is how a division by a zero length would
// show.
bool Finite(engine::Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Adds up the main chain and its branches; the main chain is the first entry of the list.
size_t SegmentCount(const Lightning& bolt) {
    size_t count = 0;
    for (const auto& chain : bolt.molniya2) count += chain.size();
    return count;
}

// Starts a real match for its effect pool, then sets up bolts by hand so each test can choose its
// counts and times before Create.
class LightningTest : public matchtest::MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        StartMatch("Skirmish");
        // Seeded after the match has started, so random draws made during the start cannot shift
        // the bolts' shapes and branches.
        engine::Random::Seed(7);
    }

    /// A bolt from the effect pool, set up but not started.
    Lightning* Pooled() {
        // The checks here are EXPECT because gtest's ASSERT cannot be used in a function that
        // returns a value; callers assert the pointer themselves.
        engine::GameObject* object = game::AssetCache::GetEffect("Lightning");
        EXPECT_NE(object, nullptr);
        Lightning* bolt = object ? object->GetComponent<Lightning>() : nullptr;
        EXPECT_NE(bolt, nullptr) << "the \"Lightning\" effect carries a Lightning";
        return bolt;
    }
};

TEST_F(LightningTest, SubdivisionAndBranchesFollowTheirCounts) {
    struct Case {
        const char* name;
        int32_t iterations;
        float branchChance;
        size_t chains, segments, mainSegments;
    };
    // Each pass halves every segment, so 5 passes give 2^5 = 32. With a branch at each split the
    // segments go 1, 3, 9, 27, and the chains add up to 1 + 1 + 3 + 9 = 14, while the main chain
    // still holds 2^3 = 8.
    const std::vector<Case> cases{
        {"no passes: one straight segment", 0, 0.25f, 1, 1, 1},
        {"no branches", 5, 0.0f, 1, 32, 32},
        // Every split grows a branch: segments triple and chains gain one per segment each pass.
        {"a branch at every split", 3, 1.0f, 14, 27, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lightning* bolt = Pooled();
        ASSERT_NE(bolt, nullptr);
        // Set before Create, which builds the whole bolt from these values at once.
        bolt->QuantityIterations = c.iterations;
        bolt->ProbabilityAdditionalLightning = c.branchChance;
        const engine::Vec3 from{0, 4, 0}, to{1, -2, 0};
        bolt->Create(from, to);
        ASSERT_EQ(bolt->molniya2.size(), c.chains);
        EXPECT_EQ(SegmentCount(*bolt), c.segments);
        const auto& main = bolt->molniya2.front();
        ASSERT_EQ(main.size(), c.mainSegments);
        // Compared exactly: subdivision may shift only the points in between, never the two ends
        // that were asked for.
        EXPECT_EQ(main.front().startP, from);
        EXPECT_EQ(main.back().endP, to);
        for (size_t i = 1; i < main.size(); ++i) EXPECT_EQ(main[i].startP, main[i - 1].endP) << "the chain is unbroken";
        for (size_t k = 1; k < bolt->molniya2.size(); ++k) {
            EXPECT_LT(bolt->molniya2[k].front().a, 1.0f) << "branches are dimmer";
            EXPECT_LT(bolt->molniya2[k].front().widthLightning, bolt->WidthLightning);
        }
        EXPECT_EQ(bolt->ActiveSegmentCount(), static_cast<int32_t>(c.chains)) << "one segment object a chain";
        bolt->Owner().SetActive(false);
    }
}

TEST_F(LightningTest, APointBoltAndAFlatBoltStayWhereTheyAre) {
    // A zero length has no direction, so normalising it or taking its angle could yield NaN; such
    // a bolt must collapse to its point. A 2D bolt between ends of equal z must keep that z at
    // every point.
    struct Case {
        const char* name;
        Lightning::TypeMode mode;
        engine::Vec3 from, to;
        bool samePoint;
    };
    const std::vector<Case> cases{
        {"zero length, 2D", Lightning::TypeMode::_2D, {1, 2, 0.5f}, {1, 2, 0.5f}, true},
        {"zero length, 3D", Lightning::TypeMode::_3D, {1, 2, 0.5f}, {1, 2, 0.5f}, true},
        {"flat at one depth", Lightning::TypeMode::_2D, {-3, 5, 0.5f}, {2, -1, 0.5f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lightning* bolt = Pooled();
        ASSERT_NE(bolt, nullptr);
        bolt->TypeModeLightning = c.mode;
        // Branches are wanted here too, since they inherit the same missing direction.
        bolt->ProbabilityAdditionalLightning = 0.5f;
        bolt->Create(c.from, c.to);
        for (const auto& chain : bolt->molniya2)
            for (const game::ListLineSubLightning& segment : chain) {
                ASSERT_TRUE(Finite(segment.startP) && Finite(segment.endP)) << "no NaN";
                if (c.samePoint) {
                    EXPECT_EQ(segment.startP, c.from);
                    EXPECT_EQ(segment.endP, c.from);
                } else {
                    EXPECT_FLOAT_EQ(segment.startP.z, 0.5f);
                    EXPECT_FLOAT_EQ(segment.endP.z, 0.5f);
                }
            }
        for (const auto& handle : bolt->Segments()) {
            const LineSubLightning* segment = handle.Get();
            ASSERT_NE(segment, nullptr);
            // Segments are made ahead of need, so the idle ones have no line from this bolt to
            // check.
            if (!segment->Owner().ActiveSelf()) continue;
            for (const engine::LineRenderer* line :
                 {segment->centerRend.Get(), segment->startRend.Get(), segment->endRend_glow.Get()}) {
                ASSERT_NE(line, nullptr);
                for (const engine::Vec3& p : line->positions) EXPECT_TRUE(Finite(p));
            }
            // The end sprite is turned along the segment, so its angle is the other place where a
            // missing direction would show.
            EXPECT_TRUE(std::isfinite(segment->StartPointSp->GetTransform().Rotation()));
        }
        bolt->Owner().SetActive(false);
    }
}

TEST_F(LightningTest, FreshBoltsComeWhileOldSegmentsFadeAndTheEffectEndsBackInItsPool) {
    Lightning* bolt = Pooled();
    ASSERT_NE(bolt, nullptr);
    // Without branches a bolt is a single chain and uses one segment object, so the active count
    // below equals the number of bolts still visible.
    bolt->ProbabilityAdditionalLightning = 0.0f;
    bolt->Create({0, 3, 0}, {0, -1, 0});
    EXPECT_EQ(bolt->ActiveSegmentCount(), 1);

    // 0.12 s: a second bolt; the first still fades.
    for (int step = 0; step < 6; ++step) bolt->PhysicsStep();
    EXPECT_EQ(bolt->ActiveSegmentCount(), 2);
    const LineSubLightning* first = bolt->Segments().front().Get();
    ASSERT_NE(first, nullptr);

    RunGameSeconds(0.2);
    ASSERT_NE(first->centerRend_glow.Get(), nullptr);
    EXPECT_LT(first->centerRend_glow->startColor.a, 1.0f) << "the glow fades";
    // The core is drawn at twice the glow's alpha while both fade: a glow of 0.3 goes with a core
    // of 0.6.
    EXPECT_NEAR(first->centerRend->startColor.a, 2.0f * first->centerRend_glow->startColor.a, 1e-4f);

    ASSERT_TRUE(RunUntil([&] { return !bolt->Owner().ActiveSelf(); }, 120));
    EXPECT_FALSE(bolt->HasStart);
    EXPECT_EQ(bolt->ActiveSegmentCount(), 0) << "every segment is switched off with it";
    // The segments belong to the bolt and survive its end; this count shows later whether a second
    // use made more.
    const size_t made = bolt->Segments().size();
    for (const auto& handle : bolt->Segments()) EXPECT_NE(handle.Get(), nullptr) << "nothing is destroyed";

    // Taken again, it reuses the segments it made.
    bolt->Owner().SetActive(true);
    // The ended bolt was switched off, so it is activated first and then created anew with the
    // same ends.
    bolt->Create({0, 3, 0}, {0, -1, 0});
    RunUntil([&] { return !bolt->Owner().ActiveSelf(); }, 120);
    EXPECT_EQ(bolt->Segments().size(), made);
}

TEST_F(LightningTest, ALoopingBoltFlickersForAsLongAsItLives) {
    Lightning* bolt = Pooled();
    ASSERT_NE(bolt, nullptr);
    bolt->HasLoop = true;
    bolt->Create({0, 3, 0}, {1, -1, 0});
    // Long enough for many fresh bolts to fall due, so the effect lives on only because of the
    // loop.
    RunGameSeconds(2.5);
    EXPECT_TRUE(bolt->Owner().ActiveSelf());
    EXPECT_TRUE(bolt->HasStart);
    EXPECT_GT(bolt->ActiveSegmentCount(), 0);
    // The object goes back to a pool, and a flag left set would make its next user's bolt run
    // without end.
    bolt->HasLoop = false;
    bolt->Owner().SetActive(false);
}

TEST_F(LightningTest, TheLastStepBuildsNoBolt) {
    Lightning* bolt = Pooled();
    ASSERT_NE(bolt, nullptr);
    bolt->ProbabilityAdditionalLightning = 0.0f;
    // Equal to the interval set on the next line, so both timers run out together; six steps of
    // 0.02 s reach 0.12 s, past both.
    bolt->MaxTimeLifeLightning = 0.1f;
    bolt->DeltaTimeNextSubLightning = 0.1f;
    bolt->Create({0, 3, 0}, {0, -1, 0});
    // Life and the next bolt fall due in the same step: the effect ends instead.
    for (int step = 0; step < 6; ++step) bolt->PhysicsStep();
    EXPECT_FALSE(bolt->Owner().ActiveSelf());
    // Segments are made ahead; only one of them was ever given a chain (of 2^passes + 1 points) to draw.
    const size_t chainPoints = (size_t{1} << bolt->QuantityIterations) + 1;
    size_t drawn = 0;
    for (const auto& segment : bolt->Segments())
        if (segment && segment->centerRend && segment->centerRend->positions.size() == chainPoints) ++drawn;
    EXPECT_EQ(drawn, 1u) << "a second bolt would have drawn a second segment";
}

TEST_F(LightningTest, StrikesAfterTheFirstTakeNothingFromTheHeap) {
    Lightning* bolt = Pooled();
    ASSERT_NE(bolt, nullptr);
    int busiest = 0;
    // One strike of the storm, to its end back in the pool; the bolt and its segments
    // are stepped alone, so the match around them (cold itself) is not counted.
    auto strike = [&] {
        bolt->Owner().SetActive(true);
        bolt->Create({0, 6, 0}, {1, -1, 0});
        // The cap of 120 steps keeps a bolt that never ends from hanging the test; normally the
        // loop stops when the effect switches itself off.
        for (int step = 0; step < 120 && bolt->Owner().ActiveSelf(); ++step) {
            bolt->PhysicsStep();
            const auto& segments = bolt->Segments();
            for (size_t i = 0; i < segments.size(); ++i)
                if (LineSubLightning* segment = segments[i].Get(); segment && segment->Owner().ActiveSelf())
                    segment->PhysicsStep();
            // Keeps the highest number of segments seen at once over all strikes, for the last
            // check.
            busiest = std::max(busiest, bolt->ActiveSegmentCount());
        }
    };
    // The first strike may allocate, as it fills the buffers and segments the later ones reuse, so
    // it runs before the counter exists.
    strike();
    const size_t held = bolt->Segments().size();
    testsupport::AllocationCounter counter;
    // Random branching makes the strikes differ in size, so thirty of them also test that the held
    // room suits more than one shape.
    for (int i = 0; i < 30; ++i) strike();
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_EQ(bolt->Segments().size(), held);
    // Guards against an empty success: strikes that drew nothing would also take nothing from the
    // heap.
    EXPECT_GT(busiest, 40) << "the strikes drew their bolts";
}

} // namespace
