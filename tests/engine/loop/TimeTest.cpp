// The clocks and the fixed step.
#include "support/EngineTest.h"

using engine::Time;
using testsupport::EngineTest;
using testsupport::Recorder;

namespace {

// Plain fixture for the tests that drive the engine frame by frame; the time step cases below need
// a parameterised one instead.
class TimeTest : public EngineTest {};

// One run of equal frames: realDelta is in unscaled seconds and goes to Frame, while expectedSteps
// is the total over the whole run, not per frame.
struct StepCase {
    float scale;
    float realDelta;
    int frames;
    int expectedSteps;
};

class FixedStepTest : public EngineTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(FixedStepTest, StepsFollowScaledTime) {
    const StepCase c = GetParam();
    Recorder* r = MakeRecorder("A");
    // Done before the scale is set and with a delta of 0, so starting the recorder adds nothing
    // towards the first step.
    engine->Frame(0); // start it without time passing
    Time::SetTimeScale(c.scale);
    for (int i = 0; i < c.frames; ++i) engine->Frame(c.realDelta);
    EXPECT_EQ(r->physicsSteps, c.expectedSteps);
}

// The count is frames * realDelta * scale / 0.02 until a limit applies: 60 frames of 1/60 at scale
// 0.5 give 0.5 s, so 25 steps. One frame of 1/3 s would hold 16 steps but stops at 8.
INSTANTIATE_TEST_SUITE_P(Cases, FixedStepTest,
                         ::testing::Values(StepCase{1.0f, 1.0f / 60, 6, 5},   // 0.1 s: exactly five steps
                                           StepCase{1.0f, 1.0f / 60, 60, 50}, // one second
                                           StepCase{0.0f, 1.0f / 60, 600, 0}, // paused: none at all
                                           StepCase{0.5f, 1.0f / 60, 60, 25}, // slow motion: fewer
                                           StepCase{2.0f, 1.0f / 60, 60, 100},
                                           StepCase{1.0f, 1.0f / 3, 1, 8},    // a stall: at most 8
                                           StepCase{1.0f, 5.0f, 1, 8}));      // real delta capped first

TEST_F(TimeTest, GameTimeIsScaledAndNeverResetBySceneLoads) {
    scenes.scenes["Next"] = [] {};
    engine->RunFrames(60);
    EXPECT_NEAR(Time::time(), 1.0, 1e-6);
    Time::SetTimeScale(0);
    engine->RunFrames(60);
    EXPECT_NEAR(Time::time(), 1.0, 1e-6);
    EXPECT_NEAR(Time::UnscaledTime(), 2.0, 1e-6);
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    Time::SetTimeScale(1);
    engine->Scenes().LoadScene("Next");
    engine->Frame();
    EXPECT_NEAR(Time::time(), 1.0 + 1.0 / 60, 1e-6) << "a scene load does not reset game time";
    // Game time moved by 1/60 in this frame, yet the level clock reads 0, so the level's start is
    // taken after that advance.
    EXPECT_NEAR(Time::TimeSinceLevelLoad(), 0.0, 1e-6);
    engine->RunFrames(30);
    EXPECT_NEAR(Time::TimeSinceLevelLoad(), 0.5, 1e-6);
}

TEST_F(TimeTest, PhysicsStepsSeeTheirOwnTimeAndTheFixedDelta) {
    Recorder* r = MakeRecorder("A");
    std::vector<double> stepTimes;
    r->onPhysics = [&](Recorder&) {
        EXPECT_TRUE(Time::InFixedStep());
        EXPECT_EQ(Time::DeltaTime(), Time::FIXED_DELTA);
        stepTimes.push_back(Time::time());
    };
    engine->RunFrames(12);
    // 12 frames of 1/60 make 0.2 s, which is ten steps of 0.02 s.
    ASSERT_EQ(stepTimes.size(), 10u);
    for (size_t i = 0; i < stepTimes.size(); ++i) EXPECT_NEAR(stepTimes[i], 0.02 * static_cast<double>(i + 1), 1e-9);
    EXPECT_FALSE(Time::InFixedStep());
}

TEST_F(TimeTest, NegativeOrNanScaleIsRefused) {
    engine::LogCapture log;
    Time::SetTimeScale(0.5f);
    Time::SetTimeScale(-1);
    // NaN compares false with everything, so a plain "less than 0" test would let it through.
    Time::SetTimeScale(std::nanf(""));
    EXPECT_EQ(Time::TimeScale(), 0.5f);
    EXPECT_TRUE(log.Contains("Time scale must be 0 or more"));
}

} // namespace
