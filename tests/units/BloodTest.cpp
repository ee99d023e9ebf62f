// The blood splash: a pooled effect that plays from a random point and switches
// itself off after its time, each time it is taken again.
#include <vector>

#include <gtest/gtest.h>

#include "core/AssetCache.h"
#include "engine/anim/Animator.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "support/MatchFixture.h"
#include "units/Blood.h"

namespace {

// Fixture with a running match, in which splashes are taken from the asset cache's effect pool.
// The tests take a splash, let its time pass or switch it off, and take it again. The same object
// comes back each time, so state left from an earlier life would show in the next.
class BloodTest : public matchtest::MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        StartMatch("Skirmish");
    }
};

TEST_F(BloodTest, ASplashPlaysFromARandomPointAndLastsItsTimeEachTimeItIsTaken) {
    // A fixed seed gives the same start points on each run, so the comparison at the end cannot
    // fail by bad luck.
    engine::Random::Seed(3);
    std::vector<float> startPoints;
    engine::GameObject* first = nullptr;
    for (int life = 0; life < 3; ++life) {
        SCOPED_TRACE(life);
        engine::GameObject* splash = game::AssetCache::GetEffect("Blood");
        ASSERT_NE(splash, nullptr);
        if (!first) first = splash;
        EXPECT_EQ(splash, first) << "the freed splash is the one taken again";
        ASSERT_NE(splash->GetComponent<game::Blood>(), nullptr);
        auto* animator = splash->GetComponent<engine::Animator>();
        ASSERT_NE(animator, nullptr);
        // One frame lets the animator enter its state before its name and time are read.
        RunFrames(1);
        EXPECT_EQ(animator->CurrentStateName(), "Blood");
        startPoints.push_back(animator->NormalisedTime());

        // Taken one frame after the splash appeared, so the measured life comes out slightly
        // short; the 0.05 tolerance absorbs that.
        const double taken = engine::Time::time();
        // Stops 0.2 seconds before the end to show the splash is still on, then waits for the
        // switch-off itself.
        RunGameSeconds(game::Blood::LIFE_SECONDS - 0.2);
        EXPECT_TRUE(splash->ActiveSelf());
        ASSERT_TRUE(RunUntil([&] { return !splash->ActiveSelf(); }, 60));
        EXPECT_NEAR(engine::Time::time() - taken, game::Blood::LIFE_SECONDS, 0.05);
    }
    // Two equal points in a row are allowed; the check fails only when all three agree.
    EXPECT_TRUE(startPoints[0] != startPoints[1] || startPoints[1] != startPoints[2]) << "a new point each time";
}

TEST_F(BloodTest, ASplashSwitchedOffEarlyLastsItsFullTimeWhenTakenAgain) {
    engine::GameObject* splash = game::AssetCache::GetEffect("Blood");
    ASSERT_NE(splash, nullptr);
    RunGameSeconds(3.0);
    splash->SetActive(false);
    engine::GameObject* again = game::AssetCache::GetEffect("Blood");
    ASSERT_EQ(again, splash);
    // The new life ends between 2.0 and 4.1 seconds after the retake. A switch-off left over from
    // the first life, begun 3 seconds earlier, would come at most 1.1 seconds in and fail the
    // check that follows.
    RunGameSeconds(2.0);
    EXPECT_TRUE(again->ActiveSelf()) << "the earlier life's switch-off does not cut this one short";
    RunGameSeconds(2.1);
    EXPECT_FALSE(again->ActiveSelf());
}

TEST_F(BloodTest, TheAnimatorRestsOnceTheSplashHasPlayedOutAndRunsAgainWhenTaken) {
    for (int life = 0; life < 2; ++life) {
        SCOPED_TRACE(life);
        engine::GameObject* splash = game::AssetCache::GetEffect("Blood");
        ASSERT_NE(splash, nullptr);
        auto* animator = splash->GetComponent<engine::Animator>();
        ASSERT_NE(animator, nullptr);
        RunFrames(1);
        EXPECT_TRUE(animator->Enabled());
        engine::GameObject* drop = splash->FindChild("Splash")->FindChild("Drop1");
        ASSERT_NE(drop, nullptr);
        // The state starts from a random point, so its full length plus 0.2 seconds outlasts the
        // playback from wherever it began.
        RunGameSeconds(animator->CurrentStateLength() + 0.2);
        EXPECT_FALSE(animator->Enabled()) << "nothing left to animate";
        EXPECT_TRUE(splash->ActiveSelf()) << "the splash itself stays its full time";
        const engine::Vec3 restingScale = drop->GetTransform().LocalScale();
        EXPECT_NEAR(restingScale.x, 0.6f, 1e-3f) << "the state's last pose stays";
        // Waits for the splash to be freed, so the second pass takes a used one whose animator has
        // been switched off and must be running again.
        ASSERT_TRUE(RunUntil([&] { return !splash->ActiveSelf(); }, 400));
    }
}

} // namespace
