// The bowman: drawing, releasing and relaxing the bow, the aim's easing, the walk
// while drawn, the arrow's damage with the armory, and the wall archers' looks.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/Team.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/Slot.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "progress/CampaignData.h"
#include "support/MatchFixture.h"
#include "units/Archer.h"
#include "units/Arrow.h"

namespace {

using game::Archer;
using game::CampaignData;
using game::Team;
using game::UnitType;

// Narrowed to float so that it can be compared with the archer's timeReleased.
float Now() { return static_cast<float>(engine::Time::time()); }

// Each test gets a fresh quiet match, takes an archer from the pool with Place and drives its bow
// by direct calls. Draw power grows per call, not per second, so tests that only count calls run
// no frames between them. Whatever hangs on animation or easing needs RunFrames, RunGameSeconds or
// RunUntil in between.
class ArcherTest : public matchtest::MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        match = &StartQuietMatch(R"(["ARCHER"])");
    }

    /// A pooled archer of the side, placed but not one of the side's units, so no
    /// behaviour but the test's drives it.
    Archer* Place(Team& team, float x, float y = -3.5f) {
        // Yields null when the pool gives no object or the object has no Archer, so callers assert
        // on the result before using it.
        engine::GameObject* object = game::AssetCache::GetUnit(UnitType::ARCHER);
        Archer* archer = object ? object->GetComponent<Archer>() : nullptr;
        if (!archer) return nullptr;
        // The height is passed as the depth too, so z equals y for a placed archer.
        archer->SetPosition({x, y, y});
        archer->Init(&team);
        return archer;
    }

    // The bow plays on animation track 1, while walking and running play on track 0. An idle track
    // gives an empty name, which matches none of the expected animations.
    static std::string Bow(const Archer& archer) {
        const engine::TrackEntry* entry = archer.skeletonAnimation->State()->GetCurrent(1);
        return entry ? entry->AnimationName() : std::string();
    }
    // Gives -1 when nothing plays on the bow's track, so a missing entry cannot pass for an
    // animation standing at its start.
    static float BowTime(const Archer& archer) {
        const engine::TrackEntry* entry = archer.skeletonAnimation->State()->GetCurrent(1);
        return entry ? entry->TrackTime() : -1.0f;
    }

    // Arrows that stuck or landed stay active for a while with hasStopped set, so being active is
    // not enough to count as flying.
    static int ArrowsInFlight() {
        const game::ObjectPool* pool = game::AssetCache::GetEffectPool("Arrow");
        int n = 0;
        if (pool)
            for (engine::GameObject* copy : pool->Copies())
                if (copy->ActiveSelf() && !copy->GetComponent<game::Arrow>()->hasStopped) ++n;
        return n;
    }

    /// Draws fully (the AI's way) and keeps the bow there.
    void DrawFully(Archer& archer) {
        // A full draw takes 1 call to start and 30 to grow, so 40 leaves a margin of 9. The
        // assertion below returns only from this helper, not from the test that called it.
        for (int i = 0; i < 40; ++i) archer.DrawBowGradually(1.0f);
        ASSERT_TRUE(archer.IsBowDrawn());
    }

    game::Game* match = nullptr;
};

// Pins the exact number of calls each way of drawing needs, so a change in the growth rate shows
// up as an early or a late full draw.
TEST_F(ArcherTest, DrawingFromRestOnlyStartsTheDrawThenGrowsSlowlyBelowHalf) {
    struct Case {
        const char* name;
        bool gradually;
        int callsToFull; ///< calls after the one that starts the draw
    };
    // Counting the starting call as well, DrawBowGradually is full on its 31st call and DrawBow on
    // its 22nd.
    const Case cases[] = {{"DrawBowGradually", true, 30}, {"DrawBow", false, 21}};
    for (const Case& c : cases) {
        // The second archer stands at -3 instead of -5, so the two do not share a spot.
        Archer* archer = Place(*match->friendlyTeam, -5.0f + (c.gradually ? 0.0f : 2.0f));
        ASSERT_NE(archer, nullptr);
        // The frames let the resting animation come up on the bow's track before it is checked.
        RunFrames(2);
        ASSERT_EQ(Bow(*archer), Archer::HOLD_ANIMATION) << c.name;
        auto draw = [&] { c.gradually ? archer->DrawBowGradually(1.0f) : archer->DrawBow(1.0f); };
        draw();
        EXPECT_TRUE(archer->IsDrawingBowBack()) << c.name;
        EXPECT_EQ(archer->drawPower, 0.0f) << c.name << ": the first call only starts the draw";
        EXPECT_EQ(Bow(*archer), "Vevozava-Attack") << c.name;
        // With a time scale of 0 the attack animation does not run on by itself while the bow is
        // being drawn.
        EXPECT_EQ(archer->skeletonAnimation->State()->GetCurrent(1)->timeScale, 0.0f) << c.name;
        // Stops one call short of full. For DrawBowGradually that is 29 calls, still not drawn,
        // and the single call after the check must complete the draw.
        for (int i = 0; i < c.callsToFull - 1; ++i) draw();
        EXPECT_FALSE(archer->IsBowDrawn()) << c.name << " after " << c.callsToFull - 1;
        draw();
        EXPECT_TRUE(archer->IsBowDrawn()) << c.name << " after " << c.callsToFull;
    }
}

// Letting go too early is a cancel: the release is marked as done, the power is dropped and the
// animation jumps to its tail.
TEST_F(ArcherTest, AWeakReleaseShootsNothingAndRelaxesFromLateInTheAnimation) {
    Archer* archer = Place(*match->friendlyTeam, -5.0f);
    ASSERT_NE(archer, nullptr);
    RunFrames(2);
    archer->DrawBowGradually(1.0f);
    for (int i = 0; i < 5; ++i) archer->DrawBowGradually(1.0f);
    // Guards the set-up: if tuning made five calls enough for a real shot, the test would stop
    // here instead of failing further on for an unclear reason.
    ASSERT_LT(archer->drawPower, Archer::MIN_RELEASE_POWER);
    archer->ReleaseAttack();
    EXPECT_TRUE(archer->hasReleased);
    // The flag is set although no arrow flies. It says that this release has no shot left to give,
    // not that something was launched.
    EXPECT_TRUE(archer->hasShot);
    EXPECT_EQ(archer->drawPower, 0.0f);
    EXPECT_NEAR(BowTime(*archer), Archer::CANCEL_TIME, 1e-4f);
    // Long enough for the tail to play out, and for a late Hit event to show itself as an unwanted
    // arrow.
    RunGameSeconds(1.0);
    EXPECT_EQ(ArrowsInFlight(), 0);
    EXPECT_EQ(Bow(*archer), Archer::HOLD_ANIMATION) << "back at rest after the relaxing tail";
}

// A release and its shot are two moments: ReleaseAttack starts the release animation, and the
// arrow leaves only when that animation reaches its Hit event.
TEST_F(ArcherTest, AFullReleaseShootsOnceOnItsHitEvent) {
    Archer* archer = Place(*match->friendlyTeam, -5.0f);
    ASSERT_NE(archer, nullptr);
    RunFrames(2);
    DrawFully(*archer);
    // Taken before the release, since the launch must also move the team's time stamp forward.
    const float before = match->friendlyTeam->lastProjectileLaunchTime;
    archer->ReleaseAttack();
    EXPECT_TRUE(archer->hasReleased);
    EXPECT_FALSE(archer->hasShot);
    EXPECT_NEAR(BowTime(*archer), Archer::RELEASE_TIME, 1e-4f);
    // The shot's direction is fixed at the release, before the arrow exists.
    EXPECT_EQ(archer->directionToShootArrow, archer->directionFacing);

    ASSERT_TRUE(RunUntil([&] { return archer->hasShot; }, 60)) << "the release's Hit event looses the arrow";
    // Counted at once, while the arrow is still flying; after it lands the helper would no longer
    // include it.
    EXPECT_EQ(ArrowsInFlight(), 1);
    EXPECT_GT(match->friendlyTeam->lastProjectileLaunchTime, before);

    // A second release and a second Hit of the same release change nothing.
    archer->ReleaseAttack();
    // Calls the event's handler by hand, as if the animation had fired it twice; hasShot is
    // already set, so no second arrow may appear.
    archer->Hit();
    EXPECT_EQ(ArrowsInFlight(), 1);
    RunGameSeconds(1.0);
    EXPECT_EQ(Bow(*archer), Archer::HOLD_ANIMATION);
}

TEST_F(ArcherTest, TheDrawKeepsOneAttackAnimationForTheWholeDraw) {
    Archer* archer = Place(*match->friendlyTeam, -5.0f);
    ASSERT_NE(archer, nullptr);
    // Several names are needed for the test to mean anything: with one animation, a choice made
    // anew on each call would go unnoticed.
    archer->attackAnimations = {"Vevozava-Attack", "Attack", "Attack2"};
    RunFrames(2);
    archer->DrawBowGradually(1.0f);
    // Read after the first call, because that is the one that starts the draw and settles the
    // animation.
    const std::string chosen = archer->DrawAnimation();
    ASSERT_EQ(Bow(*archer), chosen);
    for (int i = 0; i < 30; ++i) {
        archer->DrawBowGradually(1.0f);
        // A frame between the calls gives the archer's own update a chance to switch the animation
        // as well.
        RunFrames(1);
        ASSERT_EQ(archer->DrawAnimation(), chosen);
        ASSERT_EQ(Bow(*archer), chosen);
    }
}

TEST_F(ArcherTest, TheAimFreezesEarlyInTheFollowThroughThenEasesSlowly) {
    Archer* archer = Place(*match->friendlyTeam, -5.0f);
    ASSERT_NE(archer, nullptr);
    RunFrames(2);
    // Aim only sets the goal. Each frame moves currentAim part of the way there, so from 0 towards
    // 20 the first step at 0.1 gives 2.
    archer->Aim(20.0f);
    RunFrames(1);
    EXPECT_NEAR(archer->currentAim, 2.0f, 1e-3f) << "one frame of easing by 0.1 at rest";
    DrawFully(*archer);
    // Easing only nears its goal, so a second's worth of frames is given before IsAimed is
    // required.
    RunFrames(60);
    ASSERT_TRUE(archer->IsAimed());
    archer->ReleaseAttack();
    archer->Aim(0.0f);
    // Stored before another frame runs, so it is the aim the arrow was released with, although the
    // goal is already 0.
    const float released = archer->currentAim;
    // Stays inside the half second during which the aim is held, so the value must be unchanged,
    // not merely close.
    RunGameSeconds(0.4);
    EXPECT_FLOAT_EQ(archer->currentAim, released) << "held for the first half second";
    ASSERT_TRUE(RunUntil([&] { return Now() - archer->timeReleased > 0.5f; }, 60));
    RunFrames(1);
    const float eased = archer->currentAim;
    EXPECT_LT(eased, released);
    // One step of 0.05 leaves 0.95 of the released aim and two leave 0.9025, both above the bound.
    // Two steps at the resting rate of 0.1 would leave 0.81 and fail.
    EXPECT_GT(eased, released * 0.9f) << "slowly: 0.05 per frame";
}

// The same push to the left has two outcomes: with the bow drawn the archer steps back facing its
// enemy, otherwise it turns and runs.
TEST_F(ArcherTest, PushedBackWhileDrawingItWalksBackwardAndKeepsItsFacing) {
    Archer* archer = Place(*match->friendlyTeam, -5.0f);
    ASSERT_NE(archer, nullptr);
    RunFrames(2);
    archer->directionFacing = 1.0f;
    archer->DrawBowGradually(1.0f);
    // Push and draw are repeated each frame, which keeps the bow drawn while the body picks up
    // speed.
    for (int i = 0; i < 20; ++i) {
        archer->Run(-50.0f, 0.0f, true);
        archer->DrawBowGradually(1.0f);
        RunFrames(1);
    }
    EXPECT_EQ(archer->directionFacing, 1.0f);
    EXPECT_LT(archer->rigidbody2d->Velocity().x, 0.0f);
    EXPECT_EQ(archer->skeletonAnimation->State()->GetCurrent(0)->AnimationName(), Archer::WALK_BACK_ANIMATION);
    EXPECT_FALSE(archer->GetSkeleton()->flipX);

    // Not drawing, the same push turns it round and it runs.
    archer->UnDrawBow();
    // Gives the bow time to relax, so the second half does not start in the middle of the draw.
    RunGameSeconds(1.0);
    for (int i = 0; i < 20; ++i) {
        archer->Run(-50.0f, 0.0f, true);
        RunFrames(1);
    }
    EXPECT_EQ(archer->directionFacing, -1.0f);
    EXPECT_EQ(archer->skeletonAnimation->State()->GetCurrent(0)->AnimationName(), Archer::RUN_ANIMATION);
}

TEST_F(ArcherTest, WhileDrawingRunForcesAreCutToTheWalkPower) {
    Archer* archer = Place(*match->friendlyTeam, -5.0f);
    ASSERT_NE(archer, nullptr);
    // Set above the 500 pushed below.
    archer->runPower = 1000.0f;
    RunFrames(2);
    // The velocity one physics step after a pure force tells the force applied.
    auto pushed = [&](bool drawing) {
        if (drawing) archer->DrawBowGradually(1.0f);
        else archer->UnDrawBow();
        // Starting from rest and without drag, the speed after the step comes from the push alone.
        archer->rigidbody2d->SetVelocity({0, 0});
        archer->rigidbody2d->SetLinearDrag(0.0f);
        archer->Run(500.0f, 0.0f, false);
        engine::Vec2 v{0, 0};
        // The condition also stores the velocity. A frame may pass without a physics step, so it
        // waits up to 5 frames for the first movement; if none comes, the result is 0.
        RunUntil([&] { return (v = archer->rigidbody2d->Velocity()).x != 0.0f; }, 5);
        return v.x;
    };
    const float free = pushed(false);
    RunGameSeconds(1.0);
    const float drawn = pushed(true);
    // 500 / 64 is about 7.8, so a factor of 5 leaves room while still showing the cut.
    EXPECT_GT(free, drawn * 5.0f) << "500 against 64";
    // Needed beside the ratio, which an archer that did not move at all would also satisfy.
    EXPECT_GT(drawn, 0.0f);
}

// Each level adds 0.3 of the base and the result is cut to a whole number: 10 at level 2 gives 16,
// and 15 at level 1 gives 19.5, so 19. A wall archer uses its own base and the castle level, which
// is why arrow level 3 leaves it at 15.
TEST_F(ArcherTest, ArrowDamageFollowsTheArmoryOnTheUsersSideOnly) {
    struct Case {
        const char* name;
        bool userSide;
        bool castle;
        int arrowLevel;
        int castleLevel;
        int expected;
    };
    // attackDamage 10 and castleArcherAttackDamage 15.7 on the computer's side are truncated.
    const Case cases[] = {
        {"user, no upgrade", true, false, 0, 0, 10},
        {"user, arrow level 2", true, false, 2, 0, 16},
        {"user, arrow level 3", true, false, 3, 3, 19},
        {"user wall archer, castle level 1", true, true, 3, 1, 19},
        {"user wall archer, castle level 0", true, true, 3, 0, 15},
        {"computer ignores the armory", false, false, 3, 3, 10},
        {"computer wall archer ignores the armory", false, true, 3, 3, 15},
    };
    for (const Case& c : cases) {
        CampaignData::upgrades["vevozava_arrow"] = c.arrowLevel;
        CampaignData::upgrades["castle_archer"] = c.castleLevel;
        CampaignData::Save();
        Archer* archer = Place(c.userSide ? *match->friendlyTeam : *match->enemyTeam, 0.0f);
        ASSERT_NE(archer, nullptr) << c.name;
        // The fraction on the computer's side shows truncation: 10.9 must come out as 10, not 11.
        archer->attackDamage = c.userSide ? 10.0f : 10.9f;
        archer->castleArcherAttackDamage = 15;
        archer->isCastleArcher = c.castle;
        EXPECT_EQ(archer->GetAttackDamage(), c.expected) << c.name;
        archer->RemoveWithoutKilling();
    }
}

TEST_F(ArcherTest, ArrowDamageReadsADamagedLevelClampedToTheArmorysRange) {
    // The top levels are read from the campaign data, so the expected values stay right if the
    // armory gains levels.
    const int arrowTop = CampaignData::GetUpgradeMaxLevel(CampaignData::U_VEVOZAVA_ARROW);
    const int castleTop = CampaignData::GetUpgradeMaxLevel(CampaignData::U_CASTLE_ARCHER);
    // With a top of 0 the cases past the armory would expect the plain base damage and prove
    // nothing about the upper bound.
    ASSERT_GE(arrowTop, 1);
    ASSERT_GE(castleTop, 1);
    struct Case {
        const char* name;
        bool castle;
        int level;
        int expected; ///< of 10, or 15 on the wall, at 0.3 a level
    };
    // Levels below 0 count as 0, and levels past the top count as the top. If the top were 3, the
    // arrow would do 10 + 9 = 19 and the wall arrow 15 + 13.5 = 28.5, cut to 28.
    const Case cases[] = {
        {"negative arrow level", false, -7, 10},
        {"arrow level past the armory", false, arrowTop + 50, static_cast<int>(std::floor(10.0f + 3.0f * arrowTop))},
        {"negative wall level", true, -2, 15},
        {"wall level past the armory", true, castleTop + 9, static_cast<int>(std::floor(15.0f + 4.5f * castleTop))},
    };
    for (const Case& c : cases) {
        // The other upgrade is held at 0, so only the level under test can change the damage.
        CampaignData::upgrades[CampaignData::U_VEVOZAVA_ARROW] = c.castle ? 0 : c.level;
        CampaignData::upgrades[CampaignData::U_CASTLE_ARCHER] = c.castle ? c.level : 0;
        CampaignData::Save();
        Archer* archer = Place(*match->friendlyTeam, 0.0f);
        ASSERT_NE(archer, nullptr) << c.name;
        archer->attackDamage = 10.0f;
        archer->castleArcherAttackDamage = 15;
        archer->isCastleArcher = c.castle;
        EXPECT_EQ(archer->GetAttackDamage(), c.expected) << c.name;
        archer->RemoveWithoutKilling();
    }
}

// The same archer is asked before and after the change. A level remembered from the first question
// would give 10 again instead of 16.
TEST_F(ArcherTest, TheCachedUpgradeLevelFollowsAChangedRecord) {
    Archer* archer = Place(*match->friendlyTeam, 0.0f);
    ASSERT_NE(archer, nullptr);
    archer->attackDamage = 10.0f;
    CampaignData::upgrades["vevozava_arrow"] = 0;
    CampaignData::Save();
    EXPECT_EQ(archer->GetAttackDamage(), 10);
    CampaignData::upgrades["vevozava_arrow"] = 2;
    CampaignData::Save();
    EXPECT_EQ(archer->GetAttackDamage(), 16);
}

TEST_F(ArcherTest, WallArchersWearTheirLevelsLookClampedAndRefuseReflectedDamage) {
    struct Case {
        int level;
        const char* helmet;
    };
    // The looks run from 0 to 3, so level 9 wears the helmet of 3 and level -4 that of 0.
    const Case cases[] = {{0, "castle_helm_0"}, {2, "castle_helm_2"}, {9, "castle_helm_3"}, {-4, "castle_helm_0"}};
    for (const Case& c : cases) {
        CampaignData::upgrades["castle_archer"] = c.level;
        CampaignData::Save();
        Archer* archer = Place(*match->friendlyTeam, 0.0f);
        ASSERT_NE(archer, nullptr);
        EXPECT_TRUE(archer->CanReceiveReflectDamage()) << "a field archer";
        archer->isCastleArcher = true;
        // The archer becomes a wall archer only after Place has run Init, so its looks are applied
        // by hand here.
        archer->SetSlotsFromCampaignData(archer->skeletonAnimation.Get());
        const engine::Slot* helm = archer->GetSkeleton()->FindSlot("helm");
        ASSERT_NE(helm, nullptr);
        EXPECT_EQ(helm->AttachmentName(), c.helmet) << c.level;
        EXPECT_FALSE(archer->CanReceiveReflectDamage());
        archer->RemoveWithoutKilling();
    }
}

} // namespace
