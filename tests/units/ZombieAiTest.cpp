// The behaviour of the dead: when they strike, whom they go for, how they close in
// and pounce; and a night's worth of them against a garrisoned army.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Game.h"
#include "core/Level.h"
#include "core/TeamAi.h"
#include "core/Statue.h"
#include "core/Team.h"
#include "engine/loop/Time.h"
#include "engine/store/PreferenceStore.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/Rigidbody2D.h"
#include "modes/EndlessDeadsData.h"
#include "support/MatchFixture.h"
#include "units/Barricade.h"
#include "units/Zombie.h"
#include "units/ZombieAi.h"

namespace {

using game::Team;
using game::Unit;
using game::UnitType;
using game::Zombie;

// The engine clock narrowed to float. The tests subtract seconds from it to backdate a unit's time
// fields, so that a pause or cooldown counts as long over without running the game for it.
float Now() { return static_cast<float>(engine::Time::time()); }

float MiddleY() { return (game::Game::BATTLEFIELD_TOP + game::Game::BATTLEFIELD_BOTTOM) / 2.0f; }

// Every test gets its own Skirmish match. The dead come from the enemy team and face toward lower
// x, the living from the friendly team. Most tests place both by hand and ask the behaviour
// directly; the march and the night run the game clock.
class ZombieAiTest : public matchtest::MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        match = &StartMatch("Skirmish");
        // Well in front of the computer's wall, toward the user's side.
        const engine::GameObject* wall = match->enemyTeam->wall;
        // Eight units on the lower-x side of the wall, so the rule about a dead behind its own
        // wall stays out of the other cases. Without a wall the fallback gives 10 - 8 = 2.
        x0 = (wall ? wall->GetTransform().Position().x : 10.0f) - 8.0f;
    }

    // Builds a dead at the given spot. The cast yields null for a unit of another class; that is
    // recorded with EXPECT, as ASSERT cannot be used in a function that returns a value, so
    // callers must check the result themselves.
    Zombie* Dead(UnitType kind, float x, float y) {
        auto* dead = dynamic_cast<Zombie*>(match->enemyTeam->BuildUnit(kind, false));
        EXPECT_NE(dead, nullptr);
        if (!dead) return nullptr;
        dead->PlayAnimation("", false, 1.0f, 0, false);
        dead->SetPosition({x, y, 0});
        // Minus one faces lower x, which is why the tests put a target at x minus the distance
        // ahead.
        dead->directionFacing = -1.0f;
        return dead;
    }

    Unit* Living(UnitType kind, float x, float y) {
        Unit* unit = match->friendlyTeam->BuildUnit(kind, false);
        EXPECT_NE(unit, nullptr);
        if (!unit) return nullptr;
        unit->SetPosition({x, y, 0});
        // The reach rule looks at how fast a target moves away, so the unit starts at rest and has
        // a speed only if a test sets one.
        if (engine::Rigidbody2D* body = unit->rigidbody2d.Get()) body->SetVelocity({0, 0});
        return unit;
    }

    // A barricade is instantiated from its template and initialised without a team, unlike the
    // other targets, which a team builds. It is returned as a Unit so that the table below can
    // treat both kinds of target alike.
    Unit* BarricadeAt(float x, float y) {
        engine::GameObject* object = templates->Instantiate("Units/Barricade");
        auto* barricade = object ? object->GetComponent<game::Barricade>() : nullptr;
        EXPECT_NE(barricade, nullptr);
        if (!barricade) return nullptr;
        barricade->Init(nullptr);
        object->GetTransform().SetPosition({x, y, 0});
        return barricade;
    }

    game::Game* match = nullptr;
    float x0 = 0.0f;
};

// Each row puts one dead and one target on the field, asks CanAttack with no frame run in between,
// and removes both so that the next row starts clear. The positions judged are therefore exactly
// those of the table.
TEST_F(ZombieAiTest, TheDeadStrikeOnlyWithinReachAsTheirRulesSay) {
    struct Case {
        const char* name;
        UnitType kind;
        // The distance ahead runs toward lower x and depth is added to the row. A speed away of 2
        // becomes a velocity of -2, since the dead faces that way.
        float ahead, depth, targetSpeedAway;
        bool barricade, behindWall;
        bool attacks;
    };
    // A walker's reach is 1.2 × 0.8 = 0.96, a quarter of 1.2 against a fleeing target.
    const std::vector<Case> cases{
        {"in reach, same row", UnitType::ZOMBIE, 0.9f, 0.0f, 0.0f, false, false, true},
        {"just out of reach", UnitType::ZOMBIE, 1.0f, 0.0f, 0.0f, false, false, false},
        {"in reach, another row", UnitType::ZOMBIE, 0.9f, 0.3f, 0.0f, false, false, false},
        {"fleeing faster than 1, at 0.5", UnitType::ZOMBIE, 0.5f, 0.0f, 2.0f, false, false, false},
        {"fleeing faster than 1, at 0.25", UnitType::ZOMBIE, 0.25f, 0.0f, 2.0f, false, false, true},
        {"fleeing slowly, at 0.5", UnitType::ZOMBIE, 0.5f, 0.0f, 0.8f, false, false, true},
        {"a summoner from any depth", UnitType::ZOMBIE_LEADER, 5.0f, 1.0f, 0.0f, false, false, true},
        {"a barricade 1.5 further at any depth", UnitType::ZOMBIE, 2.3f, 1.0f, 0.0f, true, false, true},
        {"the Ruv never strikes a barricade", UnitType::ZOMBIE_RUV, 2.3f, 0.0f, 0.0f, true, false, false},
        {"behind its own wall", UnitType::ZOMBIE, 0.5f, 0.0f, 0.0f, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float wallX = match->enemyTeam->wall->GetTransform().Position().x;
        // One unit beyond the wall the target stands 0.5 ahead in the same row, well within the
        // reach of 0.96, so nothing but the wall rule can refuse the blow.
        const float x = c.behindWall ? wallX + 1.0f : x0;
        Zombie* dead = Dead(c.kind, x, MiddleY());
        ASSERT_NE(dead, nullptr);
        // With 1.5 added, the walker's reach is at least 0.96 + 1.5 = 2.46, so a barricade at 2.3
        // is struck even a whole unit off the row, while 0.3 of depth already rules out an
        // ordinary target.
        Unit* target = c.barricade ? BarricadeAt(x - c.ahead, MiddleY() + c.depth)
                                   : Living(UnitType::RIVOREZURA, x - c.ahead, MiddleY() + c.depth);
        ASSERT_NE(target, nullptr);
        if (c.targetSpeedAway != 0.0f) target->rigidbody2d->SetVelocity({-c.targetSpeedAway, 0});
        EXPECT_EQ(dead->ai->CanAttack(target, dead), c.attacks);
        target->RemoveWithoutKilling();
        dead->RemoveWithoutKilling();
    }
}

// AiDistance is a weighted distance: the horizontal part is multiplied by a factor that depends on
// both kinds, and depth by ten. A heavier factor makes the same target count as farther away.
TEST_F(ZombieAiTest, RunnersAndTheRuvGoForArchersAndMinersFirst) {
    struct Case {
        UnitType dead, living;
        float weight;
    };
    const std::vector<Case> cases{
        {UnitType::ZOMBIE, UnitType::RIVOREZURA, 1},     {UnitType::ZOMBIE, UnitType::ARCHER, 1},
        {UnitType::ZOMBIE, UnitType::MINER, 3},          {UnitType::ZOMBIE_RUNNER, UnitType::ARCHER, 1},
        {UnitType::ZOMBIE_RUNNER, UnitType::MINER, 3},   {UnitType::ZOMBIE_RUNNER, UnitType::RIVOREZURA, 20},
        {UnitType::ZOMBIE_RUV, UnitType::VUVIVAZU, 20},  {UnitType::ZOMBIE_RUV, UnitType::ARCHER, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(engine::EnumName(c.dead)) + " against " + std::string(engine::EnumName(c.living)));
        Zombie* dead = Dead(c.dead, x0, MiddleY());
        Unit* living = Living(c.living, x0 - 2.0f, MiddleY() + 0.4f);
        ASSERT_TRUE(dead && living);
        dead->ai->formationY = MiddleY();
        // The target is 2 ahead and 0.4 off the row, and 0.4 × 10 gives the 4. With weight 1 the
        // result is about 4.47, with 3 about 7.21 and with 20 about 40.2.
        EXPECT_NEAR(dead->ai->AiDistance(living, dead), std::hypot(2.0f * c.weight, 4.0f), 1e-3f);
        living->RemoveWithoutKilling();
        dead->RemoveWithoutKilling();
    }
    Zombie* dead = Dead(UnitType::ZOMBIE_RUNNER, x0, MiddleY());
    ASSERT_NE(dead, nullptr);
    game::Statue* statue = match->friendlyTeam->statue;
    ASSERT_NE(statue, nullptr);
    // Putting the formation row on the statue's own row removes the depth part, which leaves 15
    // times the horizontal distance.
    dead->ai->formationY = statue->Owner().GetTransform().Position().y;
    EXPECT_NEAR(dead->ai->AiDistance(statue, dead),
                15.0f * std::fabs(statue->Owner().GetTransform().Position().x - x0), 1e-2f);
}

// The spot is asked for without moving anyone. With the target 5 ahead the thrower keeps its x; at
// 10 it goes to -10 + 3 = -7; at 0.5 it backs off to 2.5 behind where it stands. In all three
// cases the spot takes the target's row.
TEST_F(ZombieAiTest, RangedDeadHoldTheirGroundAndKeepTheirDistance) {
    Zombie* thrower = Dead(UnitType::ZOMBIE_THROWER, x0, MiddleY());
    ASSERT_NE(thrower, nullptr);
    struct Case {
        float ahead;
        float spotX; // relative to the thrower
    };
    // Range 8: inside it (and beyond 0.9) the thrower stays; elsewhere three units off the target.
    const std::vector<Case> cases{{5.0f, 0.0f}, {10.0f, -7.0f}, {0.5f, -0.5f + 3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ahead);
        Unit* target = Living(UnitType::RIVOREZURA, x0 - c.ahead, MiddleY() + 0.5f);
        ASSERT_NE(target, nullptr);
        const engine::Vec2 spot = thrower->ai->GetTargetAttackSpot(target, thrower);
        EXPECT_NEAR(spot.x - x0, c.spotX, 1e-3f);
        EXPECT_FLOAT_EQ(spot.y, MiddleY() + 0.5f);
        target->RemoveWithoutKilling();
    }
    // The aggro distance of a ranged dead is 0.7 of its range.
    Unit* near = Living(UnitType::RIVOREZURA, x0 - 5.5f, MiddleY());
    // The limit is 0.7 × 8 = 5.6, so the two units stand just either side of it.
    Unit* far = Living(UnitType::RIVOREZURA, x0 - 5.7f, MiddleY());
    ASSERT_TRUE(near && far);
    EXPECT_TRUE(thrower->ai->InAgroRange(near, thrower));
    EXPECT_FALSE(thrower->ai->InAgroRange(far, thrower));
    EXPECT_FALSE(thrower->ai->NeedsToRunAway());
}

TEST_F(ZombieAiTest, ADeadWithNoTargetMarchesAlongItsRowAtTheEnemyStatue) {
    // The user's side out of the way: nothing to pick.
    ASSERT_NE(game::Level::instance, nullptr);
    game::Level::instance->enemyAi.reset();
    // The loop walks a copy of the list, because removing a unit may change the list being read.
    // The statue stays, as it is what the dead marches at.
    for (Unit* unit : std::vector<Unit*>(match->friendlyTeam->units))
        if (unit->type != UnitType::STATUE) unit->RemoveWithoutKilling();
    Zombie* dead = Dead(UnitType::ZOMBIE, x0, MiddleY() + 0.6f);
    ASSERT_NE(dead, nullptr);
    // It starts facing the wrong way, with its last turn long past, so the final check proves that
    // the march itself turned it round and that no wait between turns held it back.
    dead->directionFacing = 1.0f;
    dead->ai->lastDirectionChangeTime = -100.0f;
    RunGameSeconds(2.0);
    const engine::Vec3 p = dead->Owner().GetTransform().Position();
    EXPECT_LT(p.x, x0 - 1.0f) << "toward the user's statue";
    EXPECT_NEAR(p.y, MiddleY() + 0.6f, 0.05f) << "along its own row";
    EXPECT_FLOAT_EQ(dead->directionFacing, -1.0f);
}

// What counts is the distance to the attack spot, not to the target: 3.84 - 0.84 = 3.0 pounces,
// 3.4 - 0.84 = 2.56 still does, 4.6 - 0.84 = 3.76 is too far. A depth of 0.35 prevents it where
// 0.1 does not.
TEST_F(ZombieAiTest, APounceStartsWhenTheTargetIsAboutThreeUnitsAhead) {
    struct Case {
        float ahead, depth;
        bool pounces;
    };
    // The walker's attack spot is 0.84 in front of the target.
    const std::vector<Case> cases{{3.84f, 0.0f, true}, {3.84f, 0.35f, false}, {4.6f, 0.0f, false}, {3.4f, 0.1f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ahead);
        Zombie* dead = Dead(UnitType::ZOMBIE, x0, MiddleY());
        Unit* target = Living(UnitType::RIVOREZURA, x0 - c.ahead, MiddleY() + c.depth);
        ASSERT_TRUE(dead && target);
        // Both times are pushed back so that neither a recent fall into crawling nor the pounce
        // cooldown can be the reason for a refusal.
        dead->timeStartedCrawling = Now() - 10.0f;
        dead->lastPounceAttack = Now() - 20.0f;
        dead->ai->target = target;
        // One direct update takes the decision from the positions just set, before any frame can
        // move the pair.
        dead->ai->Update();
        EXPECT_EQ(dead->IsInPounceAttack(), c.pounces);
        if (c.pounces) {
            // The push grows with the distance to cover: 3.0 gives 120 and 2.56 gives 102.4.
            EXPECT_NEAR(dead->pouncePower, 40.0f * (c.ahead - 0.84f), 0.5f);
        }
        dead->RemoveWithoutKilling();
        target->RemoveWithoutKilling();
    }
}

// Off until the garrison and the night are balanced: the wall kills none of the dead yet.
TEST_F(ZombieAiTest, ANightOfTheDeadAgainstAGarrisonedArmy) {
    Team& user = *match->friendlyTeam;
    Team& dead = *match->enemyTeam;
    // The computer's commander is silent: only the night attacks.
    ASSERT_NE(game::Level::instance, nullptr);
    game::Level::instance->enemyAi.reset();
    for (int i = 0; i < 4; ++i) user.BuildUnit(UnitType::ARCHER, true);
    for (int i = 0; i < 4; ++i) user.BuildUnit(UnitType::RIVOREZURA, true);
    // The order comes after the eight units are built, so that it finds them in the team.
    user.Garrison();

    const std::vector<UnitType> night{UnitType::ZOMBIE,        UnitType::ZOMBIE,        UnitType::ZOMBIE_RUNNER,
                                      UnitType::ZOMBIE_RUNNER, UnitType::ZOMBIE_THROWER, UnitType::ZOMBIE_TANK,
                                      UnitType::ZOMBIE_RISER,  UnitType::ZOMBIE_RISER_CRAWLER, UnitType::ZOMBIE,
                                      UnitType::ZOMBIE_RUV,    UnitType::ZOMBIE,        UnitType::ZOMBIE_LEADER};
    // These pointers are read until the night is over, also for the dead that have fallen by then,
    // so a dead's object has to outlive its death.
    std::vector<Zombie*> horde;
    for (size_t i = 0; i < night.size(); ++i) {
        auto* one = dynamic_cast<Zombie*>(dead.BuildUnit(night[i], true));
        ASSERT_NE(one, nullptr);
        horde.push_back(one);
    }
    dead.Attack();
    // The counter is static and may already hold kills, so the night is measured as a difference.
    const int32_t killsBefore = game::EndlessDeadsData::GetZombiesKilled();
    bool someoneCrawled = false;
    // The poison tip would pause the match at the first thrown guts.
    engine::PreferenceStore::Current()->SetInt("hasSeenPoison", 1);
    for (int second = 0; second < 45 && dead.units.size() > 1; ++second) {
        RunGameSeconds(1.0, 61);
        for (const Zombie* one : horde) someoneCrawled = someoneCrawled || one->isInCrawlMode;
    }
    const int32_t kills = game::EndlessDeadsData::GetZombiesKilled() - killsBefore;
    EXPECT_GE(kills, 4) << "the wall's archers cut the night down";
    EXPECT_TRUE(someoneCrawled) << "body blows make crawlers before they die";
    EXPECT_GT(user.statue->health, 0.0f) << "the garrisoned side holds its statue";
    // Neither side may have won: the night ends by the clock or by the horde running out, not by a
    // fallen statue.
    EXPECT_EQ(match->winningTeam, nullptr);
}

} // namespace
