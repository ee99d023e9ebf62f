// The base behaviour's decisions over plain units: the attack test, target choice,
// charging from the front, keeping the formation, running home and turning.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Ai.h"
#include "core/Game.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "interface/UserInterface.h"
#include "units/Barricade.h"
#include "TeamFixture.h"

namespace {

using game::Ai;
using game::Team;
using game::Unit;
using game::UnitType;
using teamtest::MID_Y;
using teamtest::TestTeam;

// Narrowing the engine clock to float in one place lets a stored time be compared with it by plain
// equality, as the test of marked turns does.
float Now() { return static_cast<float>(engine::Time::time()); }

/// A unit that records the commands its behaviour gives.
class Probe : public Unit {
public:
    // The arguments of one Run call as the unit received them: x and y are the power along each
    // axis, not a point to reach.
    struct RunCall {
        float x = 0, y = 0;
        bool face = false;
    };
    std::vector<RunCall> runs;
    int attacks = 0;
    int releases = 0;

    // Records first, then passes the call on, so a unit told to run still goes through the real
    // Unit::Run.
    void Run(float x, float y, bool face) override {
        runs.push_back({x, y, face});
        Unit::Run(x, y, face);
    }
    // Only counts and does not call Unit::Attack, so no real strike starts and a target's health
    // stays as the test set it. ReleaseAttack is cut off the same way.
    void Attack() override { ++attacks; }
    void ReleaseAttack() override { ++releases; }
};

/// A behaviour that records where it was sent instead of running there.
class RouteAi : public Ai {
public:
    using Ai::Ai;
    // Filled together with early, one entry each per call, so the same index in both describes the
    // same order.
    std::vector<engine::Vec2> points;
    std::vector<bool> early;
    // Does not forward to Ai::RunToTarget, so a unit with this behaviour gets no Run call from
    // here and stays where it was placed. Tests of the decision look at these points; tests of the
    // running itself use the plain Ai and look at Probe::runs.
    void RunToTarget(Unit* /*unit*/, engine::Vec2 point, bool adjustYEarly) override {
        points.push_back(point);
        early.push_back(adjustYEarly);
    }
};

class AiTest : public teamtest::TeamFixture {
protected:
    // The base SetUp comes first, as MakeTeams and the tests build on what the fixture prepares.
    // The seed is set again for every test, so random draws do not depend on which tests ran
    // before.
    void SetUp() override {
        TeamFixture::SetUp();
        MakeTeams();
        engine::Random::Seed(7);
    }

    // Builds a unit with the behaviour class A at a given place. It does not add the unit to the
    // team's list: a test that wants the other side to find it must put it in team->units itself.
    template <typename A = Ai>
    Probe* Make(TestTeam& team, UnitType type, float x, float y = MID_Y) {
        engine::GameObject* object = engine::GameObject::Create(std::string(engine::EnumName(type)));
        object->GetTransform().SetPosition({x, y, 0});
        Probe* u = object->AddComponent<Probe>();
        // Both fields get the same value, so code that reads either one sees the same kind.
        u->type = u->prefabType = type;
        u->team = &team;
        // Facing and intended direction start equal and point the way the team advances, so no
        // unit begins in the middle of a turn.
        u->directionFacing = u->intendedRunDirection = static_cast<float>(team.direction);
        u->ai = std::make_unique<A>(u);
        // Distances are measured from the formation row, so it must match the row the unit stands
        // on, or each expected distance would carry an extra depth part.
        u->ai->formationY = y;
        u->ai->lastDirectionChangeTime = Now() - 10.0f; // no recent turn
        return u;
    }

    // The cast is unchecked: it is valid only for units made with Make<RouteAi>. On a unit with
    // the plain Ai it would be undefined behaviour.
    static RouteAi& Route(Unit* u) { return static_cast<RouteAi&>(*u->ai); }

    // Make sets no body on the unit, so this adds one and hooks it up by hand. Without the
    // assignment to rigidbody2d the unit's own field would not refer to the new body.
    static void SetVelocityX(Unit* u, float vx) {
        auto* body = u->Owner().AddComponent<engine::Rigidbody2D>();
        body->SetVelocity({vx, 0});
        u->rigidbody2d = body;
    }
};

// The usual reach is range times multiplier times 0.8. A range of 1.5 gives 1.2, so a target at
// 1.1 is hit and one at 1.3 is not. With range 1 and multiplier 2 the reach is 1.6, which takes in
// 1.5.
TEST_F(AiTest, AttackReachUsesTheLineTheMultiplierAndTheTargetsMotion) {
    // dx and dy are offsets from the unit, so a case can move the unit without changing the
    // target's relation to it. col 0 uses range and col 1 uses secondLine.
    struct Case {
        const char* name;
        float range, secondLine, multiplier;
        int col;
        float unitX, dx, dy;
        UnitType targetType;
        float targetVX;
        bool expected;
    };
    // Limits are bracketed by pairs. Depth 0.15 is in reach and 0.25 is not; a target fleeing at
    // speed 2 is caught at 0.3 but not at 0.5. The last two cases fail by place alone: -3 is
    // behind the wall at -2, and 16 is 22 from the castle at -6, past the 21 allowed.
    const Case cases[] = {
        {"within the front reach (1.5 x 0.8)", 1.5f, 1.5f, 1, 0, 10, 1.1f, 0, UnitType::RIVOREZURA, 0, true},
        {"just beyond it", 1.5f, 1.5f, 1, 0, 10, 1.3f, 0, UnitType::RIVOREZURA, 0, false},
        {"behind the unit counts too", 1.5f, 1.5f, 1, 0, 10, -1.1f, 0, UnitType::RIVOREZURA, 0, true},
        {"the second line's own reach", 1.5f, 0.5f, 1, 1, 10, 1.0f, 0, UnitType::RIVOREZURA, 0, false},
        {"the multiplier widens the second line too", 1.5f, 1.0f, 2, 1, 10, 1.5f, 0, UnitType::RIVOREZURA, 0, true},
        {"the multiplier widens the front", 1.0f, 1.5f, 2, 0, 10, 1.5f, 0, UnitType::RIVOREZURA, 0, true},
        {"another row is out of reach", 1.5f, 1.5f, 1, 0, 10, 0.5f, 0.25f, UnitType::RIVOREZURA, 0, false},
        {"a near row is in reach", 1.5f, 1.5f, 1, 0, 10, 0.5f, 0.15f, UnitType::RIVOREZURA, 0, true},
        {"a barricade is struck short of its middle, at any depth", 1.5f, 1.5f, 1, 0, 10, 2.5f, 1.0f,
         UnitType::BARRICADE, 0, true},
        {"a target running away is caught only close", 1.5f, 1.5f, 1, 0, 10, 0.5f, 0, UnitType::RIVOREZURA, 2, false},
        {"close enough to one running away", 1.5f, 1.5f, 1, 0, 10, 0.3f, 0, UnitType::RIVOREZURA, 2, true},
        {"a slow one running away keeps the usual reach", 1.5f, 1.5f, 1, 0, 10, 1.1f, 0, UnitType::RIVOREZURA, 0.9f,
         true},
        {"one running toward the unit keeps it", 1.5f, 1.5f, 1, 0, 10, 1.1f, 0, UnitType::RIVOREZURA, -2, true},
        {"never from behind its own wall", 1.5f, 1.5f, 1, 0, -3, 0.5f, 0, UnitType::RIVOREZURA, 0, false},
        {"never while it must run home", 1.5f, 1.5f, 1, 0, 16, 0.5f, 0, UnitType::RIVOREZURA, 0, false},
    };
    for (const Case& c : cases) {
        Probe* u = Make(*user, UnitType::RIVOREZURA, c.unitX);
        u->attackRange = c.range;
        u->attackRangeSecondLine = c.secondLine;
        u->attackRangeMultiplier = c.multiplier;
        u->ai->colInFormation = c.col;
        Probe* t = Make(*enemy, c.targetType, c.unitX + c.dx, MID_Y + c.dy);
        // At zero speed no body is added here, so those cases also cover a target on which the
        // test has set no rigidbody.
        if (c.targetVX != 0) SetVelocityX(t, c.targetVX);
        EXPECT_EQ(u->ai->CanAttack(t, u), c.expected) << c.name;
        // A null target must give a plain no in every setup, since a unit may have no target at
        // all.
        EXPECT_FALSE(u->ai->CanAttack(nullptr, u)) << c.name;
    }
}

// Depth is multiplied by ten before the straight-line distance is taken: dx 3 and dy 0.4 give
// sides 3 and 4, hence 5. The kind then scales the result, by 3 for a miner and 15 for a statue,
// so a statue one unit away ranks behind a soldier at 14.
TEST_F(AiTest, DistancesWeighDepthTenfoldAndStatuesAndMinersHeavier) {
    struct Case {
        UnitType targetType;
        float dx, dy;
        float expected;
    };
    const Case cases[] = {
        {UnitType::RIVOREZURA, 3, 0, 3},
        {UnitType::RIVOREZURA, -3, 0, 3},
        {UnitType::RIVOREZURA, 0, 0.2f, 2},
        {UnitType::RIVOREZURA, 3, 0.4f, 5},
        {UnitType::MINER, 1, 0, 3},
        {UnitType::STATUE, 1, 0, 15},
        {UnitType::ARCHER, 2, 0, 2},
    };
    Probe* u = Make(*user, UnitType::RIVOREZURA, 10);
    for (const Case& c : cases) {
        Probe* t = Make(*enemy, c.targetType, 10 + c.dx, MID_Y + c.dy);
        EXPECT_NEAR(u->ai->AiDistance(t, u), c.expected, 1e-4f) << engine::EnumName(c.targetType);
    }
    // Measured from the formation row, not from where the unit stands now.
    u->ai->formationY = MID_Y - 0.3f;
    // The target shares the unit's x and its present row, so measuring from the unit would give 0.
    // The formation row is 0.3 away, and ten times that is the expected 3.
    EXPECT_NEAR(u->ai->AiDistance(Make(*enemy, UnitType::RIVOREZURA, 10), u), 3.0f, 1e-4f);
}

// Selecting the archer on its team multiplies the distance by the root of one half, so 4 becomes
// about 2.83. The same archer and target are measured before and after, which leaves the selection
// as the only difference.
TEST_F(AiTest, TheComputersDrivenArcherFavoursNearerTargets) {
    AttachTeams();
    Probe* archer = Make(*enemy, UnitType::ARCHER, 30);
    Probe* t = Make(*user, UnitType::RIVOREZURA, 26);
    EXPECT_NEAR(archer->ai->AiDistance(t, archer), 4.0f, 1e-4f);
    enemy->SetUnitSelected(archer);
    EXPECT_NEAR(archer->ai->AiDistance(t, archer), 4.0f * std::sqrt(0.5f), 1e-4f);
    // The selection is taken back so the team does not keep pointing at this unit after the test.
    enemy->SetUnitSelected(nullptr);
}

// A living target within aggro range is replaced only if 1.2 times the candidate's distance is
// still smaller, which stops a unit from switching back and forth between two enemies about
// equally far away. Beyond that range the margin is gone: 7.5 beats 8, although 1.2 x 7.5 = 9
// would not.
TEST_F(AiTest, TheCandidateBecomesTheTargetOnlyWhenAliveOutsideAndNearEnough) {
    struct Case {
        const char* name;
        float targetDX;   // 0: no current target
        float candidateDX;
        bool candidateDead;
        bool candidateGarrisoned;
        bool expectCandidate;
    };
    const Case cases[] = {
        {"no target takes any candidate", 0, 30, false, false, true},
        {"a dead candidate is skipped", 0, 3, true, false, false},
        {"a sheltering candidate is skipped", 0, 3, false, true, false},
        {"in aggro range: 1.2 x 2.4 < 3 replaces", 3, 2.4f, false, false, true},
        {"in aggro range: 1.2 x 2.6 > 3 keeps", 3, 2.6f, false, false, false},
        {"out of aggro range: any nearer one replaces", 8, 7.5f, false, false, true},
        {"out of aggro range: a farther one does not", 8, 8.5f, false, false, false},
    };
    for (const Case& c : cases) {
        // Each case must offer a single candidate. One left from an earlier case could be nearer
        // and be chosen instead.
        enemy->units.clear();
        Probe* u = Make(*user, UnitType::RIVOREZURA, 10);
        Probe* current = nullptr;
        if (c.targetDX != 0) {
            // The current target is not put in enemy->units, so it can survive only by being kept,
            // not by being found again in the list.
            current = Make(*enemy, UnitType::RIVOREZURA, 10 + c.targetDX);
            u->ai->target = current;
        }
        // Behind the enemy's own wall (x 62) when sheltering.
        Probe* candidate = Make(*enemy, UnitType::RIVOREZURA, c.candidateGarrisoned ? 63.0f : 10 + c.candidateDX);
        if (c.candidateDead) candidate->health = 0;
        if (c.candidateGarrisoned) candidate->Garrison();
        enemy->units.push_back(candidate);
        u->ai->UpdateTarget();
        // When a case has no current target, current is null, so a refused candidate must leave
        // the unit with no target.
        EXPECT_EQ(u->ai->target, c.expectCandidate ? candidate : current) << c.name;
    }
}

// The enemy list stays empty throughout, so nothing can take the place of the dropped target and
// null shows that the drop itself happened.
TEST_F(AiTest, ATargetThatDiedOrChangedSidesIsDropped) {
    Probe* u = Make(*user, UnitType::RIVOREZURA, 10);
    Probe* dead = Make(*enemy, UnitType::RIVOREZURA, 12);
    dead->health = 0;
    u->ai->target = dead;
    u->ai->UpdateTarget();
    EXPECT_EQ(u->ai->target, nullptr) << "an empty enemy list leaves no target";

    // The unit belongs to the user's own team, as one would after changing sides. It is alive and
    // close, so only its team can be the reason for dropping it.
    Probe* friendOfOurs = Make(*user, UnitType::RIVOREZURA, 12);
    u->ai->target = friendOfOurs;
    u->ai->UpdateTarget();
    EXPECT_EQ(u->ai->target, nullptr);
}

// The unit stands at 10 and the enemy at 40. The barricade at 5 is the nearest of the three but
// lies on the other side, so the one at 20 is expected ahead of the one at 30.
TEST_F(AiTest, OnlyTheAttackStanceSeeksTheNearestBarricadeOnTheTargetsSide) {
    game::Game& match = UseGame();
    auto makeBarricade = [&](float x) {
        engine::GameObject* object = engine::GameObject::Create("Barricade");
        object->GetTransform().SetPosition({x, MID_Y, 0});
        auto* b = object->AddComponent<game::Barricade>();
        b->type = b->prefabType = UnitType::BARRICADE;
        // The match's list is what the search walks, and its order matters to the last step: the
        // far barricade is pushed first, so a search that stopped at the first entry would give 30
        // instead of 20.
        match.barricades.push_back(b);
        return b;
    };
    game::Barricade* far = makeBarricade(30);
    game::Barricade* near = makeBarricade(20);
    game::Barricade* behind = makeBarricade(5);

    Probe* u = Make(*user, UnitType::RIVOREZURA, 10);
    Probe* t = Make(*enemy, UnitType::RIVOREZURA, 40);
    enemy->units = {t};
    u->ai->UpdateTarget();
    EXPECT_EQ(u->ai->target, t) << "the defend stance ignores barricades";

    user->stance = Team::Stance::ATTACK;
    u->ai->UpdateTarget();
    EXPECT_EQ(u->ai->target, near);
    // The second call starts with a barricade as the current target. Getting the same answer shows
    // that the choice is stable from one update to the next.
    u->ai->UpdateTarget();
    EXPECT_EQ(u->ai->target, near) << "a barricade target is dropped and chosen again";

    enemy->units.clear();
    u->ai->target = nullptr;
    u->ai->UpdateTarget();
    EXPECT_EQ(u->ai->target, near) << "without a target the walk starts from the first, then nearer ones";
    (void)far;
    (void)behind;
    // The list holds bare pointers to objects made by this test, so it is emptied before they go
    // away.
    match.barricades.clear();
}

// The two limits lie at -6 + 21 = 15 and -6 + 17 = 11. Between them the answer depends on the last
// one given, so a unit standing near a single line would not flip at every step.
TEST_F(AiTest, RunningHomeInTheDefendStanceHasHysteresis) {
    // The user's castle stands at x = -6: out past 21 ahead it runs home, and keeps on until within 17.
    struct Step {
        float x;
        bool expected;
    };
    // The order matters, as one unit walks through all steps and carries its flag along. At 12 the
    // answer is yes after 15.5 but no after 10.9, and at 15.5 the flag is raised again.
    const Step steps[] = {{14, false},   {15.5f, true}, {12, true},   {11.1f, true},
                          {10.9f, false}, {12, false},   {15.5f, true}};
    Probe* u = Make(*user, UnitType::RIVOREZURA, 0);
    for (const Step& s : steps) {
        u->Owner().GetTransform().SetPosition({s.x, MID_Y, 0});
        EXPECT_EQ(u->ai->NeedsToRunAway(), s.expected) << "at x " << s.x;
        EXPECT_EQ(u->ai->neededToRunAway, s.expected);
    }
    // This selection is the team's own. The one made through UserInterface further down is a
    // separate call and decides whether the flag is kept.
    user->SetUnitSelected(u);
    u->Owner().GetTransform().SetPosition({30, MID_Y, 0});
    EXPECT_FALSE(u->ai->NeedsToRunAway()) << "the side's own driven unit stays out";
    user->SetUnitSelected(nullptr);

    user->stance = Team::Stance::ATTACK;
    EXPECT_FALSE(u->ai->NeedsToRunAway()) << "the attack stance never runs home";

    // A flag raised in the defend stance: the player's own unit keeps it through the
    // attack stance, any other drops it, and the defend stance starts again from 21.
    if (!game::UserInterface::instance)
        engine::GameObject::Create("UserInterface")->AddComponent<game::UserInterface>();
    // At 30 the flag is raised in both rounds, and the attack stance answers no in both. The
    // difference shows at 12, between the limits 11 and 15: with the flag kept the unit still runs
    // home, with the flag dropped it does not.
    for (const bool driven : {true, false}) {
        user->stance = Team::Stance::DEFEND;
        u->Owner().GetTransform().SetPosition({30, MID_Y, 0});
        ASSERT_TRUE(u->ai->NeedsToRunAway());
        user->stance = Team::Stance::ATTACK;
        if (driven) game::UserInterface::instance->SetUnitSelected(u);
        EXPECT_FALSE(u->ai->NeedsToRunAway());
        EXPECT_EQ(u->ai->neededToRunAway, driven) << (driven ? "driven" : "not driven");
        game::UserInterface::instance->SetUnitSelected(nullptr);
        user->stance = Team::Stance::DEFEND;
        u->Owner().GetTransform().SetPosition({12, MID_Y, 0});
        EXPECT_EQ(u->ai->NeedsToRunAway(), driven) << "inside the outer line, by the flag kept";
    }

    user->stance = Team::Stance::GARRISON;
    // At 0 the unit is only 6 from the castle, inside both limits, so a yes here can come only
    // from the garrison stance.
    u->Owner().GetTransform().SetPosition({0, MID_Y, 0});
    u->formationGroup = game::Formation::Group::MEELEE;
    EXPECT_TRUE(u->ai->NeedsToRunAway()) << "sheltering, everyone runs home";
    u->formationGroup = game::Formation::Group::GIANTS;
    EXPECT_FALSE(u->ai->NeedsToRunAway()) << "but giants";
}

// The target at 13 is 3 away, beyond the reach of 1.2, so each update must choose between walking
// to the enemy and walking to the waypoint at 6. A charging unit counts as in the formation
// although it is not at its place.
TEST_F(AiTest, ChargesComeFromTheFrontOrAtStatuesAndAtGiantsFromTheSecondLine) {
    struct Case {
        const char* name;
        bool front;
        int col;
        UnitType targetType;
        bool charges;
    };
    const Case cases[] = {
        {"the front of a row charges", true, 0, UnitType::RIVOREZURA, true},
        {"the rows behind keep their places", false, 2, UnitType::RIVOREZURA, false},
        {"a statue draws everyone", false, 2, UnitType::STATUE, true},
        {"the second line charges a giant", false, 1, UnitType::GIANT, true},
        {"other lines do not", false, 2, UnitType::GIANT, false},
    };
    for (const Case& c : cases) {
        Probe* u = Make<RouteAi>(*user, UnitType::RIVOREZURA, 10);
        u->ai->isAtFrontOfFormation = c.front;
        u->ai->colInFormation = c.col;
        u->ai->SetWaypoint({6, MID_Y});
        Probe* t = Make(*enemy, c.targetType, 13);
        // UpdateTarget looks through this list, so a target that is not in it would not be found.
        // Assigning the whole list also removes the target of the case before.
        enemy->units = {t};
        u->ai->Update();
        ASSERT_EQ(u->ai->target, t) << c.name;
        // Must stop the test on failure, because front() on an empty vector below is undefined.
        ASSERT_EQ(Route(u).points.size(), 1u) << c.name;
        const engine::Vec2 p = Route(u).points.front();
        if (c.charges) {
            // The aim is 0.7 of the range short of the target: 13 - 1.05 = 11.95. That is inside
            // the striking reach of 0.8 of the range, so a unit that gets there can attack.
            EXPECT_NEAR(p.x, 13 - 1.5f * 0.7f, 1e-4f) << c.name << ": to the near side of the target";
            EXPECT_FALSE(Route(u).early.front());
            EXPECT_TRUE(u->ai->IsInTheFormation()) << c.name;
        } else {
            EXPECT_EQ(p.x, 6.0f) << c.name << ": to its formation place";
            EXPECT_TRUE(Route(u).early.front());
            EXPECT_FALSE(u->ai->IsInTheFormation()) << c.name;
        }
        EXPECT_EQ(u->attacks, 0) << c.name;
    }
}

// The enemy at -4 is 3 from the unit, out of reach, and any point 1.05 beside it is still behind
// the wall at -2. The aim is therefore held at -1.9, which is 0.1 in front of the wall.
TEST_F(AiTest, AChargeNeverAimsBehindTheUnitsOwnWall) {
    // The user's wall stands at x = -2; an enemy behind it draws the unit only to just in front.
    Probe* u = Make<RouteAi>(*user, UnitType::RIVOREZURA, -1);
    u->ai->isAtFrontOfFormation = true;
    Probe* t = Make(*enemy, UnitType::RIVOREZURA, -4);
    enemy->units = {t};
    u->ai->Update();
    ASSERT_EQ(Route(u).points.size(), 1u);
    EXPECT_NEAR(Route(u).points.front().x, -1.9f, 1e-4f);
}

// The target is 1 away, within the reach of 1.2, so the unit strikes instead of running. The press
// and the release both come in the same update, and the unit counts as in formation with its
// waypoint still 6 away.
TEST_F(AiTest, ATargetInReachIsStruckAndTheUnitCountsAsInItsPlace) {
    Probe* u = Make<RouteAi>(*user, UnitType::RIVOREZURA, 10);
    u->ai->SetWaypoint({4, MID_Y});
    Probe* t = Make(*enemy, UnitType::RIVOREZURA, 11);
    enemy->units = {t};
    u->ai->Update();
    EXPECT_EQ(u->attacks, 1);
    EXPECT_EQ(u->releases, 1);
    EXPECT_TRUE(Route(u).points.empty());
    EXPECT_TRUE(u->ai->IsInTheFormation());
}

// Same places as in the test of a target in reach, where the unit does strike, so the freeze is
// the only cause of the silence. Not even a target is chosen.
TEST_F(AiTest, AFrozenUnitDecidesNothing) {
    Probe* u = Make<RouteAi>(*user, UnitType::RIVOREZURA, 10);
    u->ai->SetWaypoint({4, MID_Y});
    u->hasBeenFrozen = true;
    Probe* t = Make(*enemy, UnitType::RIVOREZURA, 11);
    enemy->units = {t};
    u->ai->Update();
    EXPECT_EQ(u->ai->target, nullptr);
    EXPECT_EQ(u->attacks, 0);
    EXPECT_TRUE(Route(u).points.empty());
    EXPECT_EQ(u->blockTime, 0.0f);
}

// Half a unit away is not yet arrival, while 0.05 is. The run count stays at 1 after the second
// update because that 1 is left from the first.
TEST_F(AiTest, AUnitArrivesInItsFormationOnlyAtItsPlace) {
    Probe* u = Make<RouteAi>(*user, UnitType::RIVOREZURA, 10);
    u->ai->SetWaypoint({10.5f, MID_Y});
    u->ai->Update();
    EXPECT_FALSE(u->ai->IsInTheFormation());
    ASSERT_EQ(Route(u).points.size(), 1u);
    EXPECT_EQ(Route(u).points.front().x, 10.5f);

    u->ai->SetWaypoint({10.05f, MID_Y});
    // Turned away by hand so that the turn back can be seen. Make dated the last turn ten seconds
    // back, so the limit on turning does not block it.
    u->directionFacing = -1;
    u->ai->Update();
    EXPECT_TRUE(u->ai->IsInTheFormation());
    EXPECT_EQ(Route(u).points.size(), 1u) << "no run at its place";
    EXPECT_EQ(u->directionFacing, 1.0f) << "it faces the enemy there";
}

// Distances from the place at 19.1 decide. From 14 the unit is 5.1 off and has not arrived; from
// 18.5 it is 0.6 off and counts as arrived while still closing up. Behind a damaged leader 0.3 is
// tolerated, but 0.9 is over the limit of 0.7.
TEST_F(AiTest, TheRowsBehindKeepOneGapBehindTheUnitTheyFollow) {
    struct Case {
        const char* name;
        float unitX;
        bool leaderStunned;
        bool leaderDamaged;
        bool followedRecently;
        bool runs;
        bool arrives;
    };
    // The leader stands at x 20 on the unit's row: the place is 20 - 0.9 = 19.1.
    const Case cases[] = {
        {"far behind it runs there without arriving", 14, false, false, true, true, false},
        {"near, it closes up", 18.5f, false, false, true, true, true},
        {"behind a stunned leader it waits", 18.5f, true, false, false, false, true},
        {"close behind a leader under attack it holds", 18.8f, false, true, true, false, true},
        {"but not for more than 5 s", 18.8f, false, true, false, true, true},
        {"more than 0.7 off it closes up even so", 18.2f, false, true, true, true, true},
    };
    for (const Case& c : cases) {
        const float rowY = Team::GetYPositionFromRow(1, 4);
        Probe* leader = Make(*user, UnitType::RIVOREZURA, 20, rowY);
        // A leader without this mark is not followed at all, and the unit would head for its own
        // waypoint instead of 19.1.
        leader->ai->hasMadeItToFormationAfterSpawn = true;
        if (c.leaderStunned) leader->timeStunnedTill = Now() + 5;
        // The value -100 puts the last hit far in the past, so such a leader does not count as
        // under attack.
        leader->lastDamagedTime = c.leaderDamaged ? Now() : -100.0f;
        Probe* u = Make<RouteAi>(*user, UnitType::RIVOREZURA, c.unitX, rowY);
        u->ai->unitToFollowInFormation = leader;
        // Row and column size must match those used for rowY, as the y of the place is expected to
        // be that of row 1 of 4.
        u->ai->rowInFormation = 1;
        u->ai->unitsInColumn = 4;
        // Six seconds is past the 5 s for which a unit may hold still behind a leader under
        // attack.
        u->ai->lastFollowUpdate = c.followedRecently ? Now() : Now() - 6;
        u->ai->Update();
        ASSERT_EQ(Route(u).points.size(), c.runs ? 1u : 0u) << c.name;
        if (c.runs) {
            EXPECT_NEAR(Route(u).points.front().x, 19.1f, 1e-4f) << c.name;
            EXPECT_NEAR(Route(u).points.front().y, rowY, 1e-4f) << c.name;
        }
        EXPECT_EQ(u->ai->IsInTheFormation(), c.arrives) << c.name;
    }
}

// The leader at 20 has not been marked as having reached its place, so following it would give
// 19.1. The answer 12 shows that the unit's own waypoint is used.
TEST_F(AiTest, ALeaderNotYetInItsPlaceIsNoReference) {
    Probe* leader = Make(*user, UnitType::RIVOREZURA, 20);
    Probe* u = Make<RouteAi>(*user, UnitType::RIVOREZURA, 10);
    u->ai->unitToFollowInFormation = leader;
    u->ai->SetWaypoint({12, MID_Y});
    u->ai->Update();
    ASSERT_EQ(Route(u).points.size(), 1u);
    EXPECT_EQ(Route(u).points.front().x, 12.0f) << "it goes to its own place";
}

// Power is scaled by what is left to go once that is under the slowing distance: 0.3 left gives
// 0.3 x 50 = 15. Depth follows the same rule, so 0.2 gives 10, but it is steered only when the
// point is near in x or when early is set. A point 10 away counts as far, one 5 away as near.
TEST_F(AiTest, RunningToAPointSlowsAtTheEndSteersDepthNearAndHoldsAFreshTurn) {
    struct Case {
        const char* name;
        float unitX;
        float facing;
        float sinceTurn;
        // The fresh-turn cases have the unit facing away from the point. A turn 0.5 s old blocks
        // the run with x 0 and no facing; one 2 s old does not. At -3, behind the wall, even the
        // fresh turn does not block.
        engine::Vec2 point;
        bool early;
        float expectX, expectY;
        bool expectFace;
    };
    const float power = 50;
    const Case cases[] = {
        {"full power toward a far point", 10, 1, 10, {20, MID_Y}, false, power, 0, true},
        {"the last half unit slows", 10, 1, 10, {10.3f, MID_Y}, false, 0.3f * power, 0, true},
        {"depth is not steered from afar", 10, 1, 10, {20, MID_Y - 0.5f}, false, power, 0, true},
        {"unless asked early", 10, 1, 10, {20, MID_Y - 0.5f}, true, power, -0.5f * power, true},
        {"depth is steered near", 10, 1, 10, {15, MID_Y + 0.2f}, false, power, 0.2f * power, true},
        {"a fresh turn holds the unit's x", 10, -1, 0.5f, {15, MID_Y}, false, 0, 0, false},
        {"an old turn lets it run the other way", 10, -1, 2, {15, MID_Y}, false, power, 0, true},
        {"behind its own wall it turns at once", -3, -1, 0.5f, {15, MID_Y}, false, power, 0, true},
    };
    for (const Case& c : cases) {
        Probe* u = Make(*user, UnitType::RIVOREZURA, c.unitX);
        u->runPower = power;
        u->directionFacing = c.facing;
        u->ai->lastDirectionChangeTime = Now() - c.sinceTurn;
        u->ai->RunToTarget(u, c.point, c.early);
        // A run is ordered even when the unit is held, with zero power, so one call is expected in
        // every case.
        ASSERT_EQ(u->runs.size(), 1u) << c.name;
        EXPECT_NEAR(u->runs[0].x, c.expectX, 1e-3f) << c.name;
        EXPECT_NEAR(u->runs[0].y, c.expectY, 1e-3f) << c.name;
        EXPECT_EQ(u->runs[0].face, c.expectFace) << c.name;
    }
}

TEST_F(AiTest, RunningTheOtherWayMarksATurn) {
    Probe* u = Make(*user, UnitType::RIVOREZURA, 10);
    u->directionFacing = -1;
    u->ai->RunToTarget(u, {15, MID_Y}, false);
    // Exact equality holds because no frame passes between the call and the check, so the clock
    // has not moved.
    EXPECT_EQ(u->ai->lastDirectionChangeTime, Now()) << "the unit still faces away until its frame turns it";
    EXPECT_EQ(u->intendedRunDirection, 1.0f);
}

// The first turn passes because Make dates the last one ten seconds back. That turn starts the
// one-second wait, which 1.1 seconds of game time then outlasts.
TEST_F(AiTest, TurnsRequestedByTheBehaviourComeAtMostOncePerSecond) {
    Probe* u = Make(*user, UnitType::RIVOREZURA, 10);
    u->ai->FaceDirection(-1);
    EXPECT_EQ(u->directionFacing, -1.0f);
    u->ai->FaceDirection(1);
    EXPECT_EQ(u->directionFacing, -1.0f) << "the second turn within a second is ignored";
    RunGameSeconds(1.1);
    u->ai->FaceDirection(1);
    EXPECT_EQ(u->directionFacing, 1.0f);
    EXPECT_EQ(u->intendedRunDirection, 1.0f);
}

// With the offset at 0 an enemy at 22.9 is a threat and one at 23.1 is not, which puts the limit
// 13 ahead of the unit at 10. An offset of 1 moves it to 24 and takes in 23.1.
TEST_F(AiTest, ThreatsComeFromNearEnemiesOrRecentVolleysWhileDefending) {
    Probe* u = Make(*user, UnitType::RIVOREZURA, 10);
    u->ai->safetyOffset = 0;
    // An old launch time rules out the volley rule, so the steps with the front unit depend on
    // distance alone. Ten seconds is too old to count, four is not.
    enemy->lastProjectileLaunchTime = Now() - 10;
    EXPECT_FALSE(u->ai->IsUnderThreat());
    Probe* front = Make(*enemy, UnitType::RIVOREZURA, 22.9f);
    enemy->mostForwardUnit = front;
    EXPECT_TRUE(u->ai->IsUnderThreat());
    front->Owner().GetTransform().SetPosition({23.1f, MID_Y, 0});
    EXPECT_FALSE(u->ai->IsUnderThreat());
    u->ai->safetyOffset = 1;
    EXPECT_TRUE(u->ai->IsUnderThreat()) << "the safety offset widens it";
    // With the front unit gone, only the recent volley is left to raise the threat.
    enemy->mostForwardUnit = nullptr;
    enemy->lastProjectileLaunchTime = Now() - 4;
    EXPECT_TRUE(u->ai->IsUnderThreat());
    user->stance = Team::Stance::ATTACK;
    EXPECT_FALSE(u->ai->IsUnderThreat()) << "volleys count only while defending";
}

TEST_F(AiTest, EveryNewBehaviourDrawsItsOwnSafetyOffset) {
    Probe* u = Make(*user, UnitType::RIVOREZURA, 10);
    // Each behaviour draws its offset when it is built, so a single one could fall between 0 and 3
    // by luck. Twenty draws make a wrong range much more likely to show.
    for (int i = 0; i < 20; ++i) {
        Ai fresh(u);
        EXPECT_GE(fresh.safetyOffset, 0.0f);
        EXPECT_LE(fresh.safetyOffset, 3.0f);
        // A new behaviour has no waypoint to run to and so counts it as reached, yet it is not in
        // the formation until an update puts it there.
        EXPECT_TRUE(fresh.reachedWaypoint);
        EXPECT_FALSE(fresh.IsInTheFormation());
    }
}

} // namespace
