// The presentation components that start, vary, dress and drive skeletons.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "../engine/anim/AnimTestSupport.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "interface/RigAnimationOffset.h"
#include "interface/RigAnimationRandomator.h"
#include "interface/RigAnimatorWhenGamePaused.h"
#include "interface/RigSlots.h"
#include "support/EngineTest.h"

namespace {

// Length in seconds of one engine frame at normal speed; the expected track times are multiples of
// it.
constexpr float FRAME = 1.0f / 60.0f;

// Adds the animation system that moves skeletons to the engine. The system is a member registered
// by address, so it must be removed in TearDown, before the fixture object goes away.
class PresentationRigTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine->AddSystem(&animation);
        engine::Random::Seed(5);
    }
    void TearDown() override {
        engine::Time::SetTimeScale(1.0f);
        engine->RemoveSystem(&animation);
        EngineTest::TearDown();
    }
    /// A figure walking (a loop of 1 s) on track 0.
    engine::SkeletonAnimation* MakeFigure(const std::string& name = "Figure") {
        engine::GameObject* object = engine::GameObject::Create(name);
        auto* figure = object->AddComponent<engine::SkeletonAnimation>();
        // The skeleton data goes in before State() is used, because the animation on track 0 is
        // set on the state that belongs to that data.
        figure->Initialize(animtest::FigureData());
        figure->State()->SetAnimation(0, "Walk", true);
        return figure;
    }
    // Needs an animation on track 0, which MakeFigure sets; the entry is read without a null
    // check.
    static float TrackTime(const engine::SkeletonAnimation* figure) { return figure->State()->GetCurrent(0)->TrackTime(); }

    engine::AnimationSystem animation;
};

// One mix of time scale and skeleton clock, with the advance the track should show for it. The
// name becomes the test's suffix.
struct PausedCase {
    const char* name;
    float timeScale;
    bool unscaledSkeleton;
    float advancePerFrame; ///< seconds of track time
};

class RigAnimatorWhenGamePausedTest : public PresentationRigTest, public ::testing::WithParamInterface<PausedCase> {};

// Driven by real time only while the game stands still, and never on top of a
// skeleton that already runs on real time: one advance per frame in every case.
TEST_P(RigAnimatorWhenGamePausedTest, AdvancesOncePerFrame) {
    engine::SkeletonAnimation* figure = MakeFigure();
    figure->useUnscaledTime = GetParam().unscaledSkeleton;
    figure->Owner().AddComponent<game::RigAnimatorWhenGamePaused>();
    // The component starts at normal speed, and the track time is read only afterwards, so startup
    // frames do not count towards the measured advance.
    engine->RunFrames(2); // started
    engine::Time::SetTimeScale(GetParam().timeScale);
    const float before = TrackTime(figure);
    engine->RunFrames(12);
    // Twelve frames give 0.2 s, or 0.1 s in slow motion. If component and skeleton both advanced
    // the track, the normal case would show 0.4 s.
    EXPECT_NEAR(TrackTime(figure) - before, 12 * GetParam().advancePerFrame, 1e-4f);
}

// The two real-time skeleton cases are where the component has to stay out altogether, paused or
// not, since the skeleton already moves by itself.
INSTANTIATE_TEST_SUITE_P(Scales, RigAnimatorWhenGamePausedTest,
                         ::testing::Values(PausedCase{"Paused", 0.0f, false, FRAME},
                                           PausedCase{"Running", 1.0f, false, FRAME},
                                           PausedCase{"SlowMotion", 0.5f, false, FRAME * 0.5f},
                                           PausedCase{"PausedRealTimeSkeleton", 0.0f, true, FRAME},
                                           PausedCase{"RunningRealTimeSkeleton", 1.0f, true, FRAME}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PresentationRigTest, RandomatorPicksByRunningWeight) {
    struct Case {
        float v;
        const char* expected;
    };
    engine::GameObject* object = engine::GameObject::Create("Crowd");
    auto* live = object->AddComponent<game::RigAnimationRandomator>();
    // The running sums are 1, 4 and 4, and a draw is scaled by the total: 0.2 gives 0.8, below 1,
    // so "Walk"; 0.26 gives 1.04, so "Attack". "Arms" adds nothing to the sum and can never be
    // picked. A draw of 1.0 gives 4, which is not below the last sum, so there is no pick.
    live->animations = {{"Walk", 1.0f}, {"Attack", 3.0f}, {"Arms", 0.0f}}; // a total of 4
    engine->RunFrames(1);
    for (const Case& c : {Case{0.0f, "Walk"}, Case{0.2f, "Walk"}, Case{0.26f, "Attack"}, Case{0.99f, "Attack"}}) {
        const auto* pick = live->Pick(c.v);
        ASSERT_NE(pick, nullptr) << c.v;
        EXPECT_EQ(pick->animation, c.expected) << c.v;
    }
    EXPECT_EQ(live->Pick(1.0f), nullptr) << "the draw must fall below the running sum";
}

TEST_F(PresentationRigTest, RandomatorWithAllWeightsZeroNeverChanges) {
    engine::SkeletonAnimation* figure = MakeFigure();
    auto* randomator = figure->Owner().AddComponent<game::RigAnimationRandomator>();
    randomator->animations = {{"Attack", 0.0f}, {"Arms", 0.0f}};
    // Four seconds let the one-second walk complete several loops, each a chance to change. With a
    // total of 0 no draw falls below the running sum, so both animation and speed stay as they
    // were.
    engine->RunFrames(60 * 4);
    EXPECT_EQ(figure->State()->GetCurrent(0)->AnimationName(), "Walk");
    EXPECT_FLOAT_EQ(figure->State()->timeScale, 1.0f);
}

TEST_F(PresentationRigTest, RandomatorWithOneEntryKeepsItAndVariesTheSpeedEachLoop) {
    engine::SkeletonAnimation* figure = MakeFigure();
    figure->Owner().AddComponent<game::RigAnimationRandomator>()->animations = {{"Walk", 2.0f}};
    std::set<float> speeds;
    float last = figure->State()->timeScale;
    for (int frame = 0; frame < 60 * 6; ++frame) {
        engine->Frame();
        const float now = figure->State()->timeScale;
        // Only changes are collected, so the speed the figure had before the component acted is
        // not held against the limits below.
        if (now != last) speeds.insert(now);
        last = now;
        EXPECT_EQ(figure->State()->GetCurrent(0)->AnimationName(), "Walk");
    }
    EXPECT_GE(speeds.size(), 4u) << "a new speed at each completed loop";
    for (float speed : speeds) {
        EXPECT_GE(speed, game::RigAnimationRandomator::WORLD_SPEED_MIN);
        EXPECT_LE(speed, game::RigAnimationRandomator::WORLD_SPEED_MAX);
    }
}

TEST_F(PresentationRigTest, OffsetStartsTrackZeroPartWay) {
    engine::SkeletonAnimation* figure = MakeFigure();
    // The offset is assigned after the component is added, so it has to be read when the component
    // starts, not when it is enabled.
    figure->Owner().AddComponent<game::RigAnimationOffset>()->offset = 0.4f;
    engine->RunFrames(1);
    // The track jumps to 0.4 s and then takes the frame's own step, ending near 0.417 s.
    EXPECT_NEAR(TrackTime(figure), 0.4f + FRAME, 1e-4f);
}

TEST_F(PresentationRigTest, SlotsDressTheSkeletonAndSkipUnknownNames) {
    engine::SkeletonAnimation* figure = MakeFigure();
    auto* slots = figure->Owner().AddComponent<game::RigSlots>();
    // Only the first pair fits the figure. The other two each leave the skeleton as it was and log
    // one line, which makes the two counted below.
    slots->rigSlots = {{"weapon", "axe"}, {"cape", "red"}, {"arm", "nothing"}};
    engine::LogCapture log;
    engine->RunFrames(1);
    EXPECT_EQ(figure->GetSkeleton()->FindSlot("weapon")->AttachmentName(), "axe");
    EXPECT_EQ(figure->GetSkeleton()->FindSlot("arm")->AttachmentName(), "arm") << "an unknown name changes nothing";
    EXPECT_EQ(log.Count("RigSlots on \"Figure\""), 2u);
}

} // namespace
