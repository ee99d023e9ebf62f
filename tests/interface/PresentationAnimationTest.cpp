// The presentation components that start, offset and repeat animator animations.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/EngineTypes.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ClipAnimation.h"
#include "engine/content/Json.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "interface/AnimateAfterLoad.h"
#include "interface/AnimationTimeOffset.h"
#include "interface/GotoRandomAndStop.h"
#include "support/EngineTest.h"

namespace {

// "Idle" loops by default; "Wave" is a one-shot whose first key pings the object's Recorder.
constexpr const char* CONTROLLER = R"({
  "default": "Idle",
  "states": [
    {"name": "Idle", "loop": true, "length": 1},
    {"name": "Wave", "length": 0.5, "tracks": [
      {"property": "method", "keys": [{"time": 0, "method": "Ping"}]}]}
  ]
})";

// The parse result is dereferenced at once, so CONTROLLER must stay valid JSON.
std::shared_ptr<const engine::AnimatorController> Controller() {
    return engine::AnimatorController::FromJson(*engine::ParseJson(CONTROLLER), "Test/Presentation");
}

class PresentationAnimationTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto& registry = engine::TypeRegistry::Current();
        engine::RegisterAnimatorTypes(registry);
        game::GotoRandomAndStop::Register(registry);
        game::AnimateAfterLoad::Register(registry);
        game::AnimationTimeOffset::Register(registry);
        game::AnimationTimeOffsetForAnimations::Register(registry);
        // A fixed seed gives the same random draws on each run, which the comparison of two random
        // rest positions relies on.
        engine::Random::Seed(11);
    }
    void TearDown() override {
        // The time scale is global to the engine, so a test that stops time must not leave it
        // stopped for the next one.
        engine::Time::SetTimeScale(1.0f);
        EngineTest::TearDown();
    }
    // Puts the Recorder on the same object as the animator, so the "Ping" key at the start of
    // "Wave" reaches it and its count tells how often "Wave" was started. The type parameter lets
    // the same setup serve Animator and ClipAnimation.
    template <typename A = engine::Animator> A* MakeAnimated(const std::string& name) {
        testsupport::Recorder* recorder = MakeRecorder(name);
        A* animator = recorder->Owner().AddComponent<A>();
        animator->SetController(Controller());
        return animator;
    }
    // Counts game time, not frames, so it follows the time scale and may run up to one frame past
    // the target. The frame limit ends the loop if the scale is 0 and game time never advances.
    void RunGameSeconds(double seconds) {
        const double until = engine::Time::time() + seconds;
        for (int i = 0; i < 100000 && engine::Time::time() < until; ++i) engine->Frame();
    }
};

TEST_F(PresentationAnimationTest, GotoRandomAndStopRestsCopiesOnDifferentFrames) {
    engine::Animator* first = MakeAnimated("GrassA");
    engine::Animator* second = MakeAnimated("GrassB");
    first->Owner().AddComponent<game::GotoRandomAndStop>();
    second->Owner().AddComponent<game::GotoRandomAndStop>();
    engine->RunFrames(2);
    const float a = first->NormalisedTime(), b = second->NormalisedTime();
    EXPECT_EQ(first->CurrentStateName(), "Idle");
    EXPECT_NE(a, b);
    EXPECT_EQ(first->speed, 0.0f);
    // "Idle" loops over one second, so an animator still running would have moved well away from
    // its position in thirty frames.
    engine->RunFrames(30);
    EXPECT_FLOAT_EQ(first->NormalisedTime(), a) << "it rests there";
    EXPECT_FLOAT_EQ(second->NormalisedTime(), b);
}

TEST_F(PresentationAnimationTest, AnimateAfterLoadRestartsOnEachShow) {
    engine::Animator* animator = MakeAnimated("Panel");
    animator->Owner().AddComponent<game::AnimateAfterLoad>();
    engine::GameObject& panel = animator->Owner();
    engine->RunFrames(20);
    // The second round matters: by then the animator has run on past 0.3, so a reading below 0.05
    // can only come from a restart.
    for (int show = 0; show < 2; ++show) {
        panel.SetActive(false);
        panel.SetActive(true); // hidden and shown again between two frames
        EXPECT_FALSE(animator->Enabled()) << "held off in the frame that shows it, show " << show;
        engine->RunFrames(1);
        EXPECT_TRUE(animator->Enabled());
        EXPECT_LT(animator->NormalisedTime(), 0.05f) << "show " << show;
        engine->RunFrames(30);
        EXPECT_GT(animator->NormalisedTime(), 0.3f);
    }
}

TEST_F(PresentationAnimationTest, TimeOffsetEndsRecordedPlaybackAndKeepsTheAnimatorRunning) {
    engine::Animator* animator = MakeAnimated("Flag");
    animator->StartPlayback();
    engine->RunFrames(10);
    EXPECT_FLOAT_EQ(animator->NormalisedTime(), 0.0f) << "a recording holds the states";
    auto* offset = animator->Owner().AddComponent<game::AnimationTimeOffset>();
    offset->animation = "Wave";
    // Checked before any frame runs, so the component has to end the playback while it is being
    // added, not at a later update.
    EXPECT_FALSE(animator->IsInPlayback());
    EXPECT_TRUE(animator->Enabled());
    engine->RunFrames(10);
    EXPECT_GT(animator->NormalisedTime(), 0.1f);
}

TEST_F(PresentationAnimationTest, ForAnimationsStopsPlayingClipsWhenEnabled) {
    auto* clips = MakeAnimated<engine::ClipAnimation>("Banner");
    clips->clip = "Wave";
    clips->Play();
    // Without this, the last check would also pass for a clip that never began.
    ASSERT_TRUE(clips->IsPlaying());
    clips->Owner().AddComponent<game::AnimationTimeOffsetForAnimations>();
    EXPECT_FALSE(clips->IsPlaying());
}

enum class Player { ANIMATOR, CLIPS };

// Runs each chain test against both offset components, so a change to one that is not made to the
// other shows up here.
class TimeOffsetChainTest : public PresentationAnimationTest, public ::testing::WithParamInterface<Player> {
protected:
    /// The component of the parameter's kind on a new object, replaying "Wave".
    engine::Component* MakeOffset(float randomPeriod, float constantPeriod) {
        // The two branches set the same periods on different types. The result is handed back as a
        // plain Component because the tests only enable it, look up its owner and ask about its
        // pending invoke.
        if (GetParam() == Player::ANIMATOR) {
            auto* component = MakeAnimated("Flag")->Owner().AddComponent<game::AnimationTimeOffset>();
            component->animation = "Wave";
            component->randomPeriodToWaitFor = randomPeriod;
            component->constantPeriodToWaitFor = constantPeriod;
            return component;
        }
        auto* clips = MakeAnimated<engine::ClipAnimation>("Flag");
        clips->clip = "Wave";
        auto* component = clips->Owner().AddComponent<game::AnimationTimeOffsetForAnimations>();
        component->randomPeriodToWaitFor = randomPeriod;
        component->constantPeriodToWaitFor = constantPeriod;
        return component;
    }
};

// Shown and hidden over and over, the object still replays once per period: each
// enable restarts the one chain instead of adding another.
TEST_P(TimeOffsetChainTest, OneChainHoweverOftenEnabled) {
    engine::Component* offset = MakeOffset(0.0f, 1.0f);
    testsupport::Recorder* pings = offset->Owner().GetComponent<testsupport::Recorder>();
    // Each round is 0.15 s enabled and 0.05 s disabled, so five rounds take about 1 s. No enabled
    // stretch comes near the 1 s wait, hence no ping yet.
    for (int i = 0; i < 5; ++i) {
        RunGameSeconds(0.15);
        offset->SetEnabled(false);
        RunGameSeconds(0.05);
        offset->SetEnabled(true);
    }
    EXPECT_EQ(pings->pings, 0) << "every enable started the wait afresh";
    // The last enable began a fresh wait, so replays fall about 1, 2 and 3 s into this stretch and
    // the fourth lies beyond 3.5 s. Chains left over from earlier enables would push the count
    // above three.
    RunGameSeconds(3.5);
    EXPECT_EQ(pings->pings, 3);
    // Both components are asked about the same method name, so the clip variant must schedule its
    // replay under it too.
    EXPECT_TRUE(offset->IsInvoking(game::AnimationTimeOffset::METHOD));
}

TEST_P(TimeOffsetChainTest, StoppedTimeHoldsTheChain) {
    engine::Component* offset = MakeOffset(0.5f, 1.0f);
    engine::Time::SetTimeScale(0.0f);
    // At scale 0 these frames add no game time, so the wait has not moved on when time resumes.
    engine->RunFrames(200);
    EXPECT_EQ(offset->Owner().GetComponent<testsupport::Recorder>()->pings, 0);
    engine::Time::SetTimeScale(1.0f);
    // The first replay comes between 1 and 1.5 s and the second no sooner than 2 s, so at 1.6 s
    // the count is exactly one whatever the random part was.
    RunGameSeconds(1.6);
    EXPECT_EQ(offset->Owner().GetComponent<testsupport::Recorder>()->pings, 1) << "waits of 1 to 1.5 s";
}

INSTANTIATE_TEST_SUITE_P(Players, TimeOffsetChainTest, ::testing::Values(Player::ANIMATOR, Player::CLIPS),
                         [](const auto& info) { return info.param == Player::ANIMATOR ? "Animator" : "ClipPlayer"; });

} // namespace
