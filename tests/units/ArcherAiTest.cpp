// The archer's behaviour: the ballistic aim (against real flights), when it aims,
// draws, looses and moves, and how it ranks its targets.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/Team.h"
#include "engine/loop/Random.h"
#include "engine/object/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "support/MatchFixture.h"
#include "units/Archer.h"
#include "units/ArcherAi.h"
#include "units/Arrow.h"
#include "units/Barricade.h"

namespace {

using game::Archer;
using game::ArcherAi;
using game::Team;
using game::Unit;
using game::UnitType;

// The tests' default depth: y runs across the field's depth, and Place copies it into z as well.
constexpr float FIELD_Y = -3.5f;

/// Records where the behaviour sends the archer instead of running there.
class RouteArcherAi : public ArcherAi {
public:
    using ArcherAi::ArcherAi;
    // Points the behaviour asked to run to, newest last. Nothing moves the archer there, so a test
    // can compare the chosen point exactly.
    std::vector<engine::Vec2> points;
    void RunToTarget(Unit* /*unit*/, engine::Vec2 point, bool /*adjustYEarly*/) override { points.push_back(point); }
};

// The placed units are stepped by hand: a test sets ai.target, calls ai.Update() and reads the
// archer's state. Frames are run only to let time, physics and the units' own components advance.
class ArcherAiTest : public matchtest::MatchFixture {
protected:
    // The base comes first because StartQuietMatch needs its systems and content. Seeding comes
    // last, so random numbers drawn while the match starts can't shift the sequence a test sees.
    void SetUp() override {
        MatchFixture::SetUp();
        match = &StartQuietMatch(R"(["ARCHER"])");
        engine::Random::Seed(11);
    }

    /// A pooled unit of the side that no side's step drives (not one of its units).
    template <typename T = Unit>
    T* Place(UnitType type, Team* team, float x, float y = FIELD_Y) {
        // Answers null when there is no such unit or it lacks the component T, so callers assert
        // on the result. The position is set before Init, which therefore already finds the unit
        // where it is to stand.
        engine::GameObject* object = game::AssetCache::GetUnit(type);
        T* unit = object ? object->GetComponent<T>() : nullptr;
        if (!unit) return nullptr;
        unit->SetPosition({x, y, y});
        unit->Init(team);
        return unit;
    }
    Archer* PlaceArcher(float x, float y = FIELD_Y) { return Place<Archer>(UnitType::ARCHER, match->friendlyTeam.get(), x, y); }
    Unit* PlaceEnemy(float x, float y = FIELD_Y) { return Place(UnitType::RIVOREZURA, match->enemyTeam.get(), x, y); }
    // The cast is unchecked and holds only while the archer's behaviour is an ArcherAi. The
    // reference dies with that behaviour, so take it again after replacing archer->ai.
    ArcherAi& Brain(Archer& archer) { return static_cast<ArcherAi&>(*archer.ai); }
    // Places are given relative to the wall: for the friendly side a larger x is out on the field,
    // a smaller one behind the wall.
    float WallX(const Team& team) { return team.wall->GetTransform().Position().x; }

    game::Game* match = nullptr;
};

TEST_F(ArcherAiTest, TheAimAngleIsTheFlatterBallisticSolution) {
    const float g = physics->Gravity().y;
    ASSERT_LT(g, 0.0f);
    const float v = ArcherAi::FULL_DRAW_SPEED;
    // The farthest level shot, v² / |g|, is reached at 45°, where sin(2θ) is 1. The cases at 0.999
    // and 1.01 times this distance sit just on either side of the limit.
    const float reach = v * v / -g;
    struct Case {
        float distance;
        bool able;
    };
    const Case cases[] = {{0.0f, true}, {1.0f, true}, {10.0f, true}, {reach * 0.999f, true},
                          {reach * 1.01f, false}, {40.0f, false}};
    for (const Case& c : cases) {
        // Starts as the wrong answer, so the check fails if AimAngle leaves the flag unwritten.
        bool able = !c.able;
        const float angle = ArcherAi::AimAngle(c.distance, able, v);
        EXPECT_EQ(able, c.able) << c.distance;
        // Both a zero distance and one out of reach give an angle of exactly 0; only the flag
        // tells them apart. Neither has an elevation to put through the range formula.
        if (!c.able || c.distance == 0.0f) {
            EXPECT_EQ(angle, 0.0f) << c.distance;
            continue;
        }
        // Range of a level shot: d = v² sin(2θ) / |g|, the flatter θ at most 45°.
        const float elevation = -angle * 3.14159265f / 180.0f;
        // AimAngle answers degrees that are negative for an upward shot, hence the changed sign in
        // the elevation.
        EXPECT_GT(elevation, 0.0f) << c.distance;
        EXPECT_LE(elevation, 3.14159265f / 4.0f + 0.02f) << c.distance;
        // Puts the angle back through the range formula. The tolerance grows with distance: 0.03
        // at 1, 0.21 at 10.
        EXPECT_NEAR(v * v * std::sin(2.0f * elevation) / -g, c.distance, 0.02f * c.distance + 0.01f) << c.distance;
    }
}

TEST_F(ArcherAiTest, AnArrowLaunchedAtTheAimAngleLandsAtTheTarget) {
    // High above the field, where the flight meets nobody.
    constexpr float SKY = 40.0f;
    for (float distance : {4.0f, 10.0f, 18.0f}) {
        engine::GameObject* object = game::AssetCache::GetEffect("Arrow");
        ASSERT_NE(object, nullptr);
        game::Arrow* arrow = object->GetComponent<game::Arrow>();
        ASSERT_NE(arrow, nullptr);
        bool able = false;
        const float elevation = -ArcherAi::AimAngle(distance, able, ArcherAi::FULL_DRAW_SPEED) * 3.14159265f / 180.0f;
        ASSERT_TRUE(able);
        arrow->damage = 1.0f;
        arrow->team = match->friendlyTeam.get();
        // The aim formula is for a level shot, so the flight has to end at the height it began.
        // Starting 0.001 above launchY keeps the arrow clear of that height at the outset.
        arrow->launchY = SKY;
        object->GetTransform().SetPosition({0.0f, SKY + 0.001f, 0.0f});
        // The body is placed along with the transform, so that physics starts the flight from the
        // same point.
        if (auto* body = object->GetComponent<engine::Rigidbody2D>()) body->SetPosition({0.0f, SKY + 0.001f});
        // The direction is a unit vector. The landing can match only if this launch has the speed
        // the angle was computed for, FULL_DRAW_SPEED.
        arrow->Init({std::cos(elevation), std::sin(elevation)}, 1.0f, nullptr);
        ASSERT_TRUE(RunUntil([&] { return arrow->hasStopped; }, 600)) << distance;
        EXPECT_NEAR(object->GetTransform().Position().x, distance, 0.5f) << distance;
        arrow->SetInActive();
    }
}

TEST_F(ArcherAiTest, OneStepAimsDrawsOrHoldsAsTheTargetAllows) {
    struct Case {
        const char* name;
        float dx, dy;
        float gravity;
        Team::Stance stance;
        bool aims, draws;
    };
    // Aiming and drawing are separate decisions. A target one unit off in depth is aimed at but
    // not drawn at. At 14 under a gravity of -20 the archer still counts as aiming, though no
    // angle reaches the target.
    const Case cases[] = {
        {"in range on its line", 10.0f, 0.0f, -9.81f, Team::Stance::DEFEND, true, true},
        {"within the aiming margin", 16.5f, 0.0f, -9.81f, Team::Stance::DEFEND, true, true},
        {"beyond the aiming margin", 17.5f, 0.0f, -9.81f, Team::Stance::DEFEND, false, false},
        {"a depth apart", 10.0f, 1.0f, -9.81f, Team::Stance::DEFEND, true, false},
        {"out of reach under strong gravity", 14.0f, 0.0f, -20.0f, Team::Stance::DEFEND, true, false},
        {"garrison stance", 10.0f, 0.0f, -9.81f, Team::Stance::GARRISON, false, false},
    };
    float x = WallX(*match->friendlyTeam) + 8.0f;
    for (const Case& c : cases) {
        // Gravity and stance outlast a case, so both are set anew for each one.
        physics->SetGravity({0.0f, c.gravity});
        match->friendlyTeam->stance = c.stance;
        Archer* archer = PlaceArcher(x, FIELD_Y);
        Unit* enemy = PlaceEnemy(x + c.dx, FIELD_Y - c.dy);
        ASSERT_NE(archer, nullptr);
        ASSERT_NE(enemy, nullptr);
        RunFrames(2);
        ArcherAi& ai = Brain(*archer);
        ai.target = enemy;
        ai.Update();
        EXPECT_EQ(ai.isAiming, c.aims) << c.name;
        // The -15 merely separates the two gravities in the table: under -20 the shot is out of
        // reach and the aim stays at 0 even while isAiming is true.
        EXPECT_EQ(archer->targetAim != 0.0f, c.aims && c.gravity > -15.0f) << c.name;
        EXPECT_EQ(archer->IsDrawingBowBack(), c.draws) << c.name;
        // Both units leave before the next case, so that its archer meets only its own enemy.
        archer->RemoveWithoutKilling();
        enemy->RemoveWithoutKilling();
        x += 0.5f;
    }
}

TEST_F(ArcherAiTest, ItLeadsARunningTargetByItsFlightTime) {
    const float x = WallX(*match->friendlyTeam) + 8.0f;
    Archer* archer = PlaceArcher(x);
    Unit* enemy = PlaceEnemy(x + 10.0f);
    ASSERT_NE(archer, nullptr);
    ASSERT_NE(enemy, nullptr);
    RunFrames(2);
    // Set after the two frames, so the enemy has not started running when the behaviour reads its
    // velocity.
    enemy->rigidbody2d->SetVelocity({-3.0f, 0.0f});
    ArcherAi& ai = Brain(*archer);
    ai.target = enemy;
    ai.Update();
    const float dx = enemy->Owner().GetTransform().Position().x - x;
    bool able = false;
    // The lead takes the flight time as distance over full draw speed, ignoring the arc. With dx =
    // 10 and a speed v, the enemy covers 30 / v meanwhile, so the aim is for 10 - 30 / v.
    const float led = ArcherAi::AimAngle(dx + dx / ArcherAi::FULL_DRAW_SPEED * -3.0f, able, ArcherAi::FULL_DRAW_SPEED);
    const float still = ArcherAi::AimAngle(dx, able, ArcherAi::FULL_DRAW_SPEED);
    // targetAim has the opposite sign to AimAngle: positive is upward, so a flatter shot is a
    // smaller number.
    EXPECT_NEAR(archer->targetAim, -led, 1e-3f);
    EXPECT_LT(archer->targetAim, -still) << "a target running closer needs a flatter shot";
}

TEST_F(ArcherAiTest, MayShootOnlyFromWhereTheRulesAllow) {
    struct Case {
        const char* name;
        float dx, dy, targetVy;
        bool barricade;
        bool behindOwnWall;
        bool expected;
    };
    // A depth gap of 0.15 already forbids the shot at a standing target, but not at one moving in
    // depth, nor does a gap of 1 forbid it at a barricade. The range ends between 10 and 15.5.
    const Case cases[] = {
        {"in range on its line", 10.0f, 0.0f, 0.0f, false, false, true},
        {"too close", 0.5f, 0.0f, 0.0f, false, false, false},
        {"out of range", 15.5f, 0.0f, 0.0f, false, false, false},
        {"off its line", 10.0f, 0.15f, 0.0f, false, false, false},
        {"off its line but moving in depth", 10.0f, 0.15f, 2.0f, false, false, true},
        {"a barricade at any depth", 10.0f, 1.0f, 0.0f, true, false, true},
        {"from behind its own wall", 10.0f, 0.0f, 0.0f, false, true, false},
    };
    const float wall = WallX(*match->friendlyTeam);
    for (const Case& c : cases) {
        const float x = c.behindOwnWall ? wall - 1.0f : wall + 8.0f;
        Archer* archer = PlaceArcher(x);
        ASSERT_NE(archer, nullptr);
        Unit* target = nullptr;
        if (c.barricade) {
            // A barricade belongs to no side, so it is made straight from its template and given a
            // null team instead of going through Place.
            engine::GameObject* object = templates->Instantiate("Units/Barricade");
            target = object ? object->GetComponent<game::Barricade>() : nullptr;
            ASSERT_NE(target, nullptr);
            target->SetPosition({x + c.dx, FIELD_Y - c.dy, FIELD_Y});
            target->Init(nullptr);
        } else {
            target = PlaceEnemy(x + c.dx, FIELD_Y - c.dy);
            ASSERT_NE(target, nullptr);
            // Written even when it is zero, so a pooled unit can't bring a velocity over from an
            // earlier case.
            target->rigidbody2d->SetVelocity({0.0f, c.targetVy});
        }
        // Asked directly, with no Update or frame since the placing, so the answer rests on the
        // state set up above.
        EXPECT_EQ(Brain(*archer).CanAttack(target, archer), c.expected) << c.name;
        archer->RemoveWithoutKilling();
        target->RemoveWithoutKilling();
    }
}

TEST_F(ArcherAiTest, AFullAimedDrawIsLoosedAtTheTargetsHeight) {
    const float x = WallX(*match->friendlyTeam) + 8.0f;
    Archer* archer = PlaceArcher(x);
    Unit* enemy = PlaceEnemy(x + 9.0f);
    ASSERT_NE(archer, nullptr);
    ASSERT_NE(enemy, nullptr);
    RunFrames(2);
    ArcherAi& ai = Brain(*archer);
    // Not one of the side's units: its behaviour is stepped here, once a frame.
    game::Arrow* arrow = nullptr;
    // The target is set again before each step, so the behaviour's own choice can't replace it
    // between frames. An active copy in the arrow pool is the sign of a release, since no other
    // archer was placed.
    ASSERT_TRUE(RunUntil(
        [&] {
            ai.target = enemy;
            ai.Update();
            if (const game::ObjectPool* pool = game::AssetCache::GetEffectPool("Arrow"))
                for (engine::GameObject* copy : pool->Copies())
                    if (copy->ActiveSelf()) arrow = copy->GetComponent<game::Arrow>();
            return arrow != nullptr;
        },
        600))
        << "an arrow is loosed";
    EXPECT_NEAR(archer->currentAim, archer->targetAim, Archer::AIMED_TOLERANCE) << "aimed before the release";
    EXPECT_EQ(arrow->inflictor.Get(), archer);
    EXPECT_GT(arrow->damage, 0.0f);
    // Where the flight meets the target's x it is within the target's height.
    const engine::Vec3 feet = enemy->Owner().GetTransform().Position();
    // Stays at -1 until the arrow reaches the target's x or stops. If it does neither, the lower
    // bound below fails, which is why RunUntil's answer can be ignored.
    float heightAtTarget = -1.0f;
    RunUntil([&] {
        const engine::Vec3 p = arrow->Owner().GetTransform().Position();
        if (p.x >= feet.x || arrow->hasStopped) heightAtTarget = p.y - feet.y;
        return heightAtTarget >= -0.5f || !arrow->Owner().ActiveSelf();
    }, 300);
    EXPECT_GT(heightAtTarget, 0.0f);
    EXPECT_LT(heightAtTarget, 1.6f);
}

TEST_F(ArcherAiTest, TheAttackSpotKeepsItsDistanceAndNeverLiesBehindItsWall) {
    const float wall = WallX(*match->friendlyTeam);
    struct Case {
        const char* name;
        float archerX, targetX;
        float expectedX; ///< relative to the wall
    };
    // The spot is the target's x minus 3, unless the archer can stay: 8.5 - 3 = 5.5 and 30 - 3 =
    // 27. In the last case 1.5 - 3 = -1.5 would lie behind the wall, so it is held at 0.1.
    const Case cases[] = {
        {"too close: three off on its own side", 8.0f, 8.5f, 5.5f},
        {"in range and clear: holds its place", 8.0f, 16.0f, 8.0f},
        {"out of range: three off the target", 8.0f, 30.0f, 27.0f},
        {"an enemy between it and its wall: at most just before the wall", 1.0f, 1.5f, 0.1f},
    };
    for (const Case& c : cases) {
        Archer* archer = PlaceArcher(wall + c.archerX);
        // The 0.3 in depth puts the enemy off the archer's line, so even the archer that keeps its
        // x has a move to make and a point gets recorded.
        Unit* enemy = PlaceEnemy(wall + c.targetX, FIELD_Y + 0.3f);
        ASSERT_NE(archer, nullptr);
        ASSERT_NE(enemy, nullptr);
        auto route = std::make_unique<RouteArcherAi>(archer);
        // Taken before the move below; the object stays where it is when its ownership passes to
        // the archer.
        RouteArcherAi& ai = *route;
        archer->ai = std::move(route);
        ai.target = enemy;
        ai.Update();
        const engine::Vec2 spot = ai.GetTargetAttackSpot(enemy, archer);
        EXPECT_NEAR(spot.y, FIELD_Y + 0.3f, 1e-4f) << c.name << ": lines up with the target's depth";
        // Gaps of 0.5 and 8 are checked by the point Update ran to. The gap of 22 is checked by
        // the spot GetTargetAttackSpot answers.
        if (c.targetX - c.archerX < 15.0f) {
            ASSERT_FALSE(ai.points.empty()) << c.name;
            EXPECT_NEAR(ai.points.back().x - wall, c.expectedX, 1e-3f) << c.name;
        } else {
            EXPECT_NEAR(spot.x - wall, c.expectedX, 1e-3f) << c.name;
        }
        archer->RemoveWithoutKilling();
        enemy->RemoveWithoutKilling();
    }
}

TEST_F(ArcherAiTest, TargetsAreRankedByDepthFromItsRowCountedTenfold) {
    Archer* archer = PlaceArcher(WallX(*match->friendlyTeam) + 8.0f, -3.0f);
    ASSERT_NE(archer, nullptr);
    ArcherAi& ai = Brain(*archer);
    const float x = archer->Owner().GetTransform().Position().x;
    Unit* near = PlaceEnemy(x + 3.0f, -4.0f);
    ASSERT_NE(near, nullptr);
    // No column yet: depth from where it stands.
    ai.unitsInColumn = 0;
    // The target is 3 along and 1 in depth away: the depth counts as 10, giving √(9 + 100), about
    // 10.44.
    EXPECT_NEAR(ai.AiDistance(near, archer), std::sqrt(9.0f + 100.0f), 1e-3f);
    // In a column: depth from its row, not from where it stands.
    ai.unitsInColumn = 2;
    ai.rowInFormation = 1;
    const float rowY = Team::GetYPositionFromRow(1, 2);
    // Measured from the middle of row 1 in a column of 2, whatever the archer's own y of -3.
    const float dy = 10.0f * (-4.0f - rowY);
    EXPECT_NEAR(ai.AiDistance(near, archer), std::sqrt(9.0f + dy * dy), 1e-3f);
}

TEST_F(ArcherAiTest, InTheGarrisonStanceAFieldArcherStopsAimingAfterItsWindow) {
    const float x = WallX(*match->friendlyTeam) + 8.0f;
    Archer* archer = PlaceArcher(x);
    Unit* enemy = PlaceEnemy(x + 10.0f, FIELD_Y + 1.2f); // aimed at, never drawn at
    ASSERT_NE(archer, nullptr);
    ASSERT_NE(enemy, nullptr);
    RunFrames(2);
    ArcherAi& ai = Brain(*archer);
    ai.target = enemy;
    ai.Update();
    ASSERT_TRUE(ai.isAiming);
    match->friendlyTeam->stance = Team::Stance::GARRISON;
    // Only time passes here: the behaviour is not stepped until the Update below. This leaves 1.5
    // seconds, inside the window of two; the later wait makes 2.5, outside it.
    RunGameSeconds(1.5);
    ai.target = enemy;
    ai.Update();
    EXPECT_TRUE(ai.isAiming) << "kept within two seconds of the last step without aim";
    RunGameSeconds(1.0);
    ai.target = enemy;
    ai.Update();
    EXPECT_FALSE(ai.isAiming);
    EXPECT_EQ(archer->targetAim, 0.0f);

    // A wall archer keeps on.
    archer->isCastleArcher = true;
    // The stance is still GARRISON and the window has run out, so only isCastleArcher can account
    // for the aim coming back.
    ai.target = enemy;
    ai.Update();
    EXPECT_TRUE(ai.isAiming);
}

} // namespace
