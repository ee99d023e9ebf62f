/*
 * Checks a particle emitter by advancing it in fixed steps and then counting its particles,
 * reading their state or looking at the draw calls it records. All tests but the one on game time
 * take a stopped, reseeded emitter from MakeEmitter, set its public fields and start it with Play
 * or Emit. Run then moves it forward without the engine's frame loop, which lets the expected
 * counts be worked out by hand.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/loop/Time.h"
#include "engine/render/RenderTestSupport.h"

namespace {

using namespace rendertest;
using engine::ParticleSystem;

// Fifty steps make one second, so a rate of 50 yields one particle a step and a rate of 10 a fifth
// of one.
constexpr float STEP = 0.02f;

class ParticleTest : public RenderTest {
protected:
    // A new emitter is already playing, so it is stopped and emptied first. OnCreate then runs
    // again because a changed seed takes effect there; without it the random numbers would not
    // follow from the 7.
    ParticleSystem* MakeEmitter(engine::Vec3 at = {}) {
        auto* p = Make<ParticleSystem>("emitter", at);
        p->Stop(true);
        p->seed = 7;
        p->OnCreate();
        return p;
    }
    // Rounds to the nearest step count, since a quotient such as 0.5 / 0.02 may land just under 25
    // in floats and a plain cast would lose a step.
    static void Run(ParticleSystem* p, float seconds) {
        const int steps = static_cast<int>(std::lround(seconds / STEP));
        for (int i = 0; i < steps; ++i) p->Simulate(STEP);
    }
};

struct RateCase {
    float rate, lifetime, seconds;
    int expected;
    int tolerance; ///< the fractional debt, in floats, may carry one over a step boundary
};

class EmissionTest : public ParticleTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(EmissionTest, RateAndLifetimeGiveTheCount) {
    const RateCase c = GetParam();
    ParticleSystem* p = MakeEmitter();
    p->rateOverTime = c.rate;
    // Equal ends of the range leave nothing to chance, so every particle dies at the same age.
    p->startLifetime = {c.lifetime, c.lifetime};
    p->Play();
    Run(p, c.seconds);
    EXPECT_NEAR(p->ParticleCount(), c.expected, c.tolerance) << c.rate << "/s living " << c.lifetime << " s, after " << c.seconds;
}

// In the fourth case two particles come each step and those aged 0.00 to 0.20 s are alive: eleven
// ages times two gives 22.
INSTANTIATE_TEST_SUITE_P(ParticleSystem, EmissionTest,
                         ::testing::Values(RateCase{50, 5, 1, 50, 0},   // one a step, all alive
                                           RateCase{10, 5, 1, 10, 1},   // one every fifth step
                                           RateCase{10, 0.5f, 3, 5, 1}, // steady: rate x lifetime
                                           RateCase{100, 0.21f, 1, 22, 1}, // two a step, eleven steps old at most
                                           RateCase{0, 5, 1, 0, 0}));

TEST_F(ParticleTest, ABurstComesWithPlayAndEmitAddsAtOnce) {
    ParticleSystem* p = MakeEmitter();
    // With no emission over time, the burst and Emit alone account for the counts.
    p->rateOverTime = 0;
    p->burst = 7;
    p->Play();
    EXPECT_EQ(p->ParticleCount(), 7);
    p->Emit(3);
    EXPECT_EQ(p->ParticleCount(), 10);
    p->maxParticles = 12;
    // Ten are alive and the cap is 12, so only two of these five are added.
    p->Emit(5);
    EXPECT_EQ(p->ParticleCount(), 12) << "never more than maxParticles";
}

TEST_F(ParticleTest, EmitWorksWhileStopped) {
    ParticleSystem* p = MakeEmitter();
    EXPECT_FALSE(p->IsPlaying());
    p->Emit(2);
    // Five steps pass without Play: the two particles live on and the rate adds none.
    Run(p, 0.1f);
    EXPECT_EQ(p->ParticleCount(), 2);
}

TEST_F(ParticleTest, StopEndsEmissionAndLetsParticlesDie) {
    ParticleSystem* p = MakeEmitter();
    p->rateOverTime = 50;
    p->startLifetime = {1, 1};
    p->Play();
    Run(p, 0.5f);
    const int live = p->ParticleCount();
    EXPECT_EQ(live, 25);
    p->Stop();
    EXPECT_FALSE(p->IsPlaying());
    // The oldest particle is at most half a second old here, so after 0.4 s more it is still short
    // of its one-second life.
    Run(p, 0.4f);
    EXPECT_EQ(p->ParticleCount(), live) << "no new ones, none old enough to die yet";
    // Even the youngest has now lived 0.4 + 0.62 = 1.02 s. The extra step past one second keeps
    // float rounding from deciding the result.
    Run(p, 0.62f);
    EXPECT_EQ(p->ParticleCount(), 0);
    p->Play();
    Run(p, 0.1f);
    p->Stop(true);
    EXPECT_EQ(p->ParticleCount(), 0);
}

TEST_F(ParticleTest, ANonLoopingRunEmitsForItsDurationThenEnds) {
    ParticleSystem* p = MakeEmitter();
    p->looping = false;
    p->duration = 0.5f;
    p->rateOverTime = 50; // one a step
    p->startLifetime = {0.3f, 0.3f};
    p->Play();
    int emitted = 0;
    for (int i = 0; i < 100; ++i) {
        p->Simulate(STEP);
        // A particle has age 0 only after the step that emitted it, so this counts each one once.
        // Half a second at one a step makes 25.
        for (const auto& particle : p->Particles())
            if (particle.age == 0) ++emitted;
        // About 0.62 s have passed: emission ended at 0.5 s, but particles that live 0.3 s are
        // still around, and IsPlaying stays true until they are gone.
        if (i == 30) {
            EXPECT_TRUE(p->IsPlaying()) << "still showing its last particles";
        }
    }
    EXPECT_EQ(emitted, 25);
    EXPECT_EQ(p->ParticleCount(), 0);
    EXPECT_FALSE(p->IsPlaying());
}

TEST_F(ParticleTest, LifetimeSizeAndColourRunFromStartToEnd) {
    ParticleSystem* p = MakeEmitter();
    p->startLifetime = {1, 1};
    p->startSize = {0.2f, 0.2f};
    p->endSizeScale = 0.5f;
    p->startColor = {1, 0, 0, 1};
    p->endColor = {0, 0, 1, 0};
    p->startSpeed = {0, 0};
    p->Emit(1);
    Run(p, 0.5f);
    RecordingContext context;
    p->Draw(context);
    ASSERT_EQ(context.calls.size(), 1u);
    EXPECT_EQ(context.calls[0].kind, "circle");
    // At half its life the size scale is halfway from 1 to 0.5, which is 0.75; the size is then
    // 0.15 and the radius 0.075.
    EXPECT_NEAR(context.calls[0].widthA, 0.5f * 0.2f * 0.75f, 1e-4f) << "radius halfway from 0.1 to 0.05";
    EXPECT_TRUE(SameColor(context.calls[0].color, {0.5f, 0, 0.5f}, 1e-3f));
    EXPECT_NEAR(context.calls[0].color.a, 0.5f, 1e-3f);
}

TEST_F(ParticleTest, DirectionSpeedAndGravity) {
    ParticleSystem* p = MakeEmitter();
    p->direction = 0;
    p->spread = 0;
    p->startSpeed = {2, 2};
    p->gravityModifier = 1;
    p->startLifetime = {5, 5};
    p->Emit(1);
    Run(p, 1);
    const auto& particle = p->Particles().front();
    EXPECT_NEAR(particle.position.x, 2, 1e-3f);
    // The exact fall is 4.905, but summing 50 steps misses it by about 0.1, hence the wide
    // tolerance. The velocity has no such error.
    EXPECT_NEAR(particle.position.y, -0.5f * 9.81f, 0.15f);
    EXPECT_NEAR(particle.velocity.y, -9.81f, 1e-3f);
}

// The spread is the full opening angle: 40 degrees around 90 reach from 70 to 110.
TEST_F(ParticleTest, TheConeBoundsEveryDirection) {
    ParticleSystem* p = MakeEmitter();
    p->direction = 90;
    p->spread = 40;
    p->startSpeed = {1, 3};
    // The cap is set above 400 so that it cannot cut the sample short.
    p->maxParticles = 500;
    p->Emit(400);
    for (const auto& particle : p->Particles()) {
        const float angle = std::atan2(particle.velocity.y, particle.velocity.x) * engine::math::RAD_TO_DEG;
        ASSERT_GE(angle, 70 - 1e-3f);
        ASSERT_LE(angle, 110 + 1e-3f);
        ASSERT_GE(particle.velocity.Length(), 1 - 1e-4f);
        ASSERT_LE(particle.velocity.Length(), 3 + 1e-4f);
    }
}

TEST_F(ParticleTest, TheSameSeedGivesTheSameParticles) {
    auto run = [&](uint32_t seed) {
        ParticleSystem* p = MakeEmitter();
        p->seed = seed;
        // MakeEmitter has already seeded with 7, so OnCreate must run once more for this seed to
        // count.
        p->OnCreate();
        p->spread = 180;
        p->emitRadius = 0.5f;
        p->rateOverTime = 30;
        p->Play();
        Run(p, 1);
        std::vector<Vec2> positions;
        // Positions are copied out because the emitter is destroyed before the runs are compared.
        for (const auto& particle : p->Particles()) positions.push_back(particle.position);
        engine::GameObject::Destroy(&p->Owner());
        return positions;
    };
    const auto a = run(11), b = run(11), c = run(12);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(ParticleTest, WorldParticlesStayWhereTheyWereEmittedLocalOnesFollow) {
    for (auto space : {ParticleSystem::Space::WORLD, ParticleSystem::Space::LOCAL}) {
        ParticleSystem* p = MakeEmitter({1, 1, 0});
        p->simulationSpace = space;
        p->startSpeed = {0, 0};
        p->Emit(1);
        p->GetTransform().SetPosition({5, 1, 0});
        RecordingContext context;
        p->Draw(context);
        ASSERT_EQ(context.calls.size(), 1u);
        // The emitter moved from x = 1 to x = 5 after emitting: a world particle stays at 1, a
        // local one is carried to 5.
        const float expected = space == ParticleSystem::Space::WORLD ? 1.0f : 5.0f;
        EXPECT_NEAR(context.calls[0].points[0].x, expected, 1e-4f);
        const engine::Bounds bounds = p->GetBounds();
        EXPECT_NEAR(bounds.center.x, expected, 1e-4f);
        engine::GameObject::Destroy(&p->Owner());
    }
}

TEST_F(ParticleTest, ItRunsOnGameTimeAndPlaysWhenEnabled) {
    // Made without MakeEmitter, since that would stop the emitter whose automatic start is tested
    // here.
    auto* p = Make<ParticleSystem>("emitter");
    p->rateOverTime = 30;
    // Ten seconds outlast the test, so no death disturbs the difference of the counts.
    p->startLifetime = {10, 10};
    EXPECT_TRUE(p->IsPlaying()) << "playOnAwake";
    engine->RunFrames(1); // starts
    const int before = p->ParticleCount();
    engine::Time::SetTimeScale(0);
    engine->RunFrames(30);
    EXPECT_EQ(p->ParticleCount(), before) << "paused";
    // The scale is static and outlives this emitter, so it is set back. Sixty frames then make
    // about one second, or 30 particles.
    engine::Time::SetTimeScale(1);
    engine->RunFrames(60);
    EXPECT_NEAR(p->ParticleCount() - before, 30, 1);
}

TEST_F(ParticleTest, ShapesDrawAsCirclesSquaresOrStreaks) {
    ParticleSystem* p = MakeEmitter();
    // The particle needs a velocity to give the streak a direction. Draw does not advance time, so
    // the same particle serves all three shapes.
    p->startSpeed = {1, 1};
    p->direction = 0;
    p->spread = 0;
    p->Emit(1);
    for (auto [shape, kind] : {std::pair{ParticleSystem::Shape::CIRCLE, "circle"},
                               std::pair{ParticleSystem::Shape::SQUARE, "polygon"},
                               std::pair{ParticleSystem::Shape::STREAK, "line"}}) {
        p->shape = shape;
        RecordingContext context;
        p->Draw(context);
        ASSERT_EQ(context.calls.size(), 1u);
        EXPECT_EQ(context.calls[0].kind, kind);
    }
}

} // namespace
