// The swordsman: armory upgrades, the jump attack and its trigger, blows under the
// rage, drag, and the rage power's cast rule.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Ai.h"
#include "core/Game.h"
#include "core/Team.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "interface/UserInterface.h"
#include "progress/CampaignData.h"
#include "support/MatchFixture.h"
#include "units/Barricade.h"
#include "units/Rivorezura.h"
#include "units/RivorezuraAi.h"
#include "units/RivorezuraRage.h"

namespace {

using game::Barricade;
using game::Rivorezura;
using game::Team;

// Unit timestamps are floats on this clock, so a test sets how long ago something happened by
// subtracting seconds from it.
float Now() { return static_cast<float>(engine::Time::time()); }

// Every test here needs a running match, so it is started in SetUp. The helpers build units,
// powers and targets whose state the tests then overwrite.
class RivorezuraTest : public matchtest::MatchFixture {
protected:
    // The base fixture is set up first because StartMatch relies on it.
    void SetUp() override {
        MatchFixture::SetUp();
        match = &StartMatch("Skirmish");
    }

    // A wrong or missing unit is recorded as a failure but null is still returned, so callers also
    // assert before they use it.
    Rivorezura* Build(Team& team) {
        auto* unit = dynamic_cast<Rivorezura*>(team.BuildUnit(game::UnitType::RIVOREZURA, false));
        EXPECT_NE(unit, nullptr) << "the swordsman template builds a Rivorezura";
        // A reused copy may still hold its previous life's motion.
        if (unit) unit->PlayAnimation("", false, 1.0f, 0, false);
        return unit;
    }

    // The saved record is loaded first and only two entries are changed, so saving does not
    // overwrite the other upgrades. Units read the levels in Init, so call this before it.
    static void SetUpgrades(int32_t sword, int32_t speed) {
        game::CampaignData::Load();
        game::CampaignData::upgrades[game::CampaignData::U_RIVOREZURA_SWORD] = sword;
        game::CampaignData::upgrades[game::CampaignData::U_RIVOREZURA_SPEED] = speed;
        game::CampaignData::Save();
    }

    /// Casts the rage for a side from its template.
    game::RivorezuraRage* Rage(Team& team) {
        // Taken from the real template, so the factors the tests expect are the ones the game
        // uses. The caller destroys the power when its case is done.
        engine::GameObject* object = templates->Instantiate("Spells/RivorezuraRage");
        auto* rage = object ? object->GetComponent<game::RivorezuraRage>() : nullptr;
        EXPECT_NE(rage, nullptr);
        if (rage) rage->Init(&team);
        return rage;
    }

    /// A barricade standing just in front of the unit, facing it so no blow counts as from behind.
    Barricade* BarricadeInFrontOf(Rivorezura& unit) {
        engine::GameObject* object = templates->Instantiate("Units/Barricade");
        auto* barricade = object ? object->GetComponent<Barricade>() : nullptr;
        EXPECT_NE(barricade, nullptr);
        if (!barricade) return nullptr;
        barricade->Init(nullptr);
        const engine::Vec3 at = unit.Owner().GetTransform().Position();
        // Placed 0.6 ahead along the unit's facing, so the facing must be settled before this is
        // called.
        object->GetTransform().SetPosition({at.x + 0.6f * unit.directionFacing, at.y, 0});
        barricade->directionFacing = -unit.directionFacing;
        // Adding it to the match's list is what lets a blow find it. The caller has to clear the
        // list, or later units would hit this one too.
        match->barricades.push_back(barricade);
        return barricade;
    }

    game::Game* match = nullptr;
};

// A sword level adds 30 % to both kinds of damage, so three levels make 50 into 95 and 80 into
// 152. Three speed levels make health 160 and drag 12 x 0.85 = 10.2.
TEST_F(RivorezuraTest, UpgradesComeFromTheSavedTemplateValuesOnTheUserSideOnly) {
    struct Case {
        int32_t sword, speed;
        bool userSide;
        float damage, jumpDamage, health, runningDrag;
    };
    // Template values set below: damage 50, jump 80, health 100, running drag 12.
    const std::vector<Case> cases{
        {0, 0, true, 50, 80, 100, 12},
        {3, 0, true, 95, 152, 100, 12},      // floor(50 + 0.3 * 50 * 3)
        {0, 2, true, 50, 80, 140, 10.8f},    // 20 % health and 5 % less drag a level
        {4, 3, true, 110, 176, 160, 10.2f},
        {1, 1, true, 65, 104, 120, 11.4f},
        {4, 3, false, 50, 80, 100, 12},      // the computer's swordsmen never get them
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("sword " + std::to_string(c.sword) + " speed " + std::to_string(c.speed) +
                     (c.userSide ? " user" : " computer"));
        Team& team = c.userSide ? *match->friendlyTeam : *match->enemyTeam;
        Rivorezura* unit = Build(team);
        ASSERT_NE(unit, nullptr);
        // The base values are written by hand, so the expected figures do not move when the
        // template is rebalanced.
        unit->originalAttackDamage = 50;
        unit->originalJumpAttackDamage = 80;
        unit->originalMaxHealth = 100;
        unit->originalRunningDrag = 12;
        SetUpgrades(c.sword, c.speed);
        // Twice, as a pooled copy lives again: bonuses never add up.
        unit->Init(&team);
        unit->Init(&team);
        EXPECT_FLOAT_EQ(unit->attackDamage, c.damage);
        EXPECT_FLOAT_EQ(unit->jumpAttackDamage, c.jumpDamage);
        EXPECT_FLOAT_EQ(unit->maxHealth, c.health);
        // The unit starts its life full at the raised maximum, not at the template's 100.
        EXPECT_FLOAT_EQ(unit->health, c.health);
        EXPECT_NEAR(unit->runningDrag, c.runningDrag, 1e-4f);
        EXPECT_NE(dynamic_cast<game::RivorezuraAi*>(unit->ai.get()), nullptr);
    }
}

// The cooldown is 10 seconds and must be exceeded: exactly 10 is still too early. A unit the user
// controls skips it.
TEST_F(RivorezuraTest, JumpsWaitOutTheCooldownExceptUnderTheUsersControl) {
    struct Case {
        const char* name;
        bool userControlled;
        float sinceLastJump;
        bool jumps;
    };
    const std::vector<Case> cases{
        {"computer, long after the last jump", false, 10.5f, true},
        {"computer, just inside the cooldown", false, 9.5f, false},
        {"computer, exactly the cooldown", false, 10.0f, false},
        {"user's unit, a moment after a jump", true, 0.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rivorezura* unit = Build(*match->friendlyTeam);
        ASSERT_NE(unit, nullptr);
        RunFrames(2);
        ASSERT_NE(game::UserInterface::instance, nullptr);
        game::UserInterface::instance->SetUnitSelected(c.userControlled ? unit : nullptr);
        // The last jump is placed in the past relative to the clock now, after the frames above
        // have moved the clock on.
        unit->lastJumpAttack = Now() - c.sinceLastJump;
        const float before = unit->lastJumpAttack;
        unit->JumpAttack();
        EXPECT_EQ(unit->IsInJumpAttack(), c.jumps);
        // The timestamp may change only when a jump really starts. A refused attempt that reset it
        // would push the next jump further away.
        EXPECT_EQ(unit->lastJumpAttack != before, c.jumps);
        if (c.jumps) {
            EXPECT_FALSE(unit->hasHit) << "the leap's Hit event deals a blow";
            EXPECT_TRUE(unit->IsAttacking(false));
            EXPECT_TRUE(unit->IsAtEndOfAttackAnimationAndSoCanNotChangeDirections()) << "no turning mid-leap";
        }
        game::UserInterface::instance->SetUnitSelected(nullptr);
        unit->RemoveWithoutKilling();
    }
}

TEST_F(RivorezuraTest, NoJumpWhileItCannotAttack) {
    Rivorezura* unit = Build(*match->enemyTeam);
    ASSERT_NE(unit, nullptr);
    // A minute since the last jump rules out the cooldown, so the stun set next is the only thing
    // that can hold the jump back.
    unit->lastJumpAttack = Now() - 60.0f;
    unit->timeStunnedTill = Now() + 5.0f;
    unit->JumpAttack();
    EXPECT_FALSE(unit->IsInJumpAttack());
}

TEST_F(RivorezuraTest, TheLeapCarriesTheUnitForwardUntilItsBlowLands) {
    for (const float facing : {1.0f, -1.0f}) {
        SCOPED_TRACE(facing);
        Rivorezura* unit = Build(*match->friendlyTeam);
        ASSERT_NE(unit, nullptr);
        RunFrames(2);
        game::UserInterface::instance->SetUnitSelected(unit); // no behaviour moves it meanwhile
        unit->SetPosition({0.0f, game::Game::BATTLEFIELD_TOP - 1.0f, 0});
        unit->directionFacing = facing;
        unit->JumpAttack();
        ASSERT_TRUE(unit->IsInJumpAttack());
        const float start = unit->Owner().GetTransform().Position().x;
        RunGameSeconds(0.3);
        // Multiplying by the facing makes forward movement positive in both passes, so one check
        // covers left and right.
        const float moved = (unit->Owner().GetTransform().Position().x - start) * facing;
        EXPECT_GT(moved, 0.2f) << "pushed along its facing";
        game::UserInterface::instance->SetUnitSelected(nullptr);
        unit->RemoveWithoutKilling();
    }
}

// The rage multiplies whichever damage applies by 1.2, but only for the user's side: 30 becomes 36
// and 70 becomes 84. The computer's swordsmen deal 30 and 70 with or without it.
TEST_F(RivorezuraTest, BlowsUseTheJumpDamageMidLeapAndTheRageOnlyHelpsTheUsersSide) {
    struct Case {
        const char* name;
        bool userSide, rage, jumping;
        float factor; // on the damage picked
    };
    const std::vector<Case> cases{
        {"user, plain blow", true, false, false, 1.0f},
        {"user, raging blow", true, true, false, 1.2f},
        {"user, raging leap", true, true, true, 1.2f},
        {"computer, raging blow", false, true, false, 1.0f},
        {"computer, leap", false, false, true, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Team& team = c.userSide ? *match->friendlyTeam : *match->enemyTeam;
        Rivorezura* unit = Build(team);
        ASSERT_NE(unit, nullptr);
        // The two damages are far apart, so the health lost shows which one was used.
        unit->attackDamage = 30;
        unit->jumpAttackDamage = 70;
        // The computer's leap would be refused within the cooldown, so the last jump is set well
        // in the past.
        unit->lastJumpAttack = Now() - 60.0f;
        game::RivorezuraRage* rage = c.rage ? Rage(team) : nullptr;
        Barricade* barricade = BarricadeInFrontOf(*unit);
        ASSERT_NE(barricade, nullptr);
        if (c.jumping) {
            unit->JumpAttack();
            ASSERT_TRUE(unit->IsInJumpAttack());
        }
        // Arms the blow by hand, so the plain cases can call Hit() without starting a swing and
        // waiting for its animation event.
        unit->hasHit = false;
        const float before = barricade->health;
        unit->Hit();
        EXPECT_NEAR(before - barricade->health, (c.jumping ? 70.0f : 30.0f) * c.factor, 1e-3f);
        // Set by any landed blow, including one that was not part of a leap.
        EXPECT_TRUE(unit->hasJumpAttackHit);
        const float after = barricade->health;
        // The first blow used up the swing, so another Hit event in the same swing must not cost
        // the barricade any health.
        unit->Hit();
        EXPECT_EQ(barricade->health, after) << "one blow per swing";

        // Clears the target, the power and the unit, then runs a frame so that the destroyed power
        // is gone before the next case builds its own.
        match->barricades.clear();
        barricade->Owner().SetActive(false);
        if (rage) engine::GameObject::Destroy(&rage->Owner());
        unit->RemoveWithoutKilling();
        RunFrames(1);
    }
}

// Unlike the damage bonus, these effects reach both sides: attacks play at 1.5 times the speed and
// the running drag drops by a fixed amount, here 12 - 3 = 9.
TEST_F(RivorezuraTest, TheRageSpeedsEitherSidesAttacksAndLightensTheirRun) {
    for (const bool userSide : {true, false}) {
        for (const bool raging : {false, true}) {
            SCOPED_TRACE(std::string(userSide ? "user" : "computer") + (raging ? ", raging" : ""));
            Team& team = userSide ? *match->friendlyTeam : *match->enemyTeam;
            Rivorezura* unit = Build(team);
            ASSERT_NE(unit, nullptr);
            game::RivorezuraRage* rage = raging ? Rage(team) : nullptr;
            RunFrames(1);
            unit->Attack();
            const engine::TrackEntry* entry = unit->skeletonAnimation->State()->GetCurrent(0);
            ASSERT_NE(entry, nullptr);
            EXPECT_FLOAT_EQ(entry->timeScale, raging ? 1.5f : 1.0f);

            unit->runningDrag = 12;
            unit->rageRunningDragDecrease = 3;
            // The decrease applies to the running drag, so the unit has to count as running at the
            // moment UpdateDrag() is called.
            unit->lastRunCommand = Now();
            unit->UpdateDrag();
            EXPECT_FLOAT_EQ(unit->rigidbody2d->LinearDrag(), raging ? 9.0f : 12.0f);
            ASSERT_TRUE(unit->rageParticleEffect);
            // The rage effect is switched on or off in the physics step, so one step is made
            // before looking at it.
            unit->PhysicsStep();
            EXPECT_EQ(unit->rageParticleEffect->ActiveSelf(), raging);

            if (rage) engine::GameObject::Destroy(&rage->Owner());
            unit->Kill(false, 1, false);
            EXPECT_FALSE(unit->rageParticleEffect->ActiveSelf()) << "hidden with the corpse";
            RunFrames(1);
        }
    }
}

// A fresh run command gives the running drag, half a second without one the stopping drag, and
// after 1.5 seconds the static drag. A guard drag of 0 means there is none, and the running drag
// stays in force.
TEST_F(RivorezuraTest, DragFollowsTheRunCommandAndTheGuard) {
    struct Case {
        const char* name;
        float sinceRun;
        bool blocking;
        float blockingDrag;
        float expected;
    };
    // running 12, stopping 25, static 10 (template); blockingDrag as given.
    const std::vector<Case> cases{
        {"running", 0.0f, false, 0.0f, 12.0f},
        {"running on guard without a guard drag", 0.0f, true, 0.0f, 12.0f},
        {"running on guard", 0.0f, true, 5.0f, 5.0f},
        {"stopping", 0.5f, false, 0.0f, 25.0f},
        {"at rest", 1.5f, false, 0.0f, 10.0f},
    };
    Rivorezura* unit = Build(*match->friendlyTeam);
    ASSERT_NE(unit, nullptr);
    RunFrames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unit->runningDrag = 12;
        unit->stoppingDrag = 25;
        unit->staticDrag = 10;
        unit->blockingDrag = c.blockingDrag;
        // The guard is known only by how recent its timestamp is, so ten seconds ago stands for
        // not blocking.
        unit->blockTime = c.blocking ? Now() : Now() - 10.0f;
        unit->lastRunCommand = Now() - c.sinceRun;
        unit->UpdateDrag();
        EXPECT_FLOAT_EQ(unit->rigidbody2d->LinearDrag(), c.expected);
    }
}

// The leap needs one of the first two columns, enough speed, and a place one second ahead that
// nearly meets the attack spot. Falling 0.02 short is accepted and 0.1 is not; a depth difference
// of 0.2 passes and 0.35 does not.
TEST_F(RivorezuraTest, TheFrontColumnsLeapWhenTheirNextSecondMeetsTheTarget) {
    Rivorezura* unit = Build(*match->friendlyTeam);
    ASSERT_NE(unit, nullptr);
    Rivorezura* enemy = Build(*match->enemyTeam);
    ASSERT_NE(enemy, nullptr);
    RunFrames(1);
    auto* ai = dynamic_cast<game::RivorezuraAi*>(unit->ai.get());
    ASSERT_NE(ai, nullptr);
    struct Case {
        const char* name;
        int32_t column;
        float speed, miss, depth;
        bool jumps;
    };
    const std::vector<Case> cases{
        {"front column on course", 0, 3.0f, 0.0f, 0.0f, true},
        {"second column on course", 1, 3.0f, 0.02f, 0.2f, true},
        {"third column", 2, 3.0f, 0.0f, 0.0f, false},
        {"too slow", 0, 1.5f, 0.0f, 0.0f, false},
        {"will fall short", 0, 3.0f, 0.1f, 0.0f, false},
        {"other depth", 0, 3.0f, 0.0f, 0.35f, false},
    };
    const float y = game::Game::BATTLEFIELD_TOP - 1.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enemy->SetPosition({5.0f, y + c.depth, 0});
        enemy->rigidbody2d->SetVelocity({0, 0});
        ai->target = enemy;
        ai->colInFormation = c.column;
        // The attack spot is worked out from both units, so the unit is first put on the left of
        // the enemy to get the spot on that side.
        unit->SetPosition({0.0f, y, 0});
        // Place the unit so that one second ahead it stands `miss` short of the attack spot.
        const float spot = ai->GetTargetAttackSpot(enemy, unit).x;
        // At speed 3 with no miss, the unit starts 3 units before the spot and reaches it in
        // exactly one second. The body gets the same place as the transform, so both agree on
        // where it is.
        unit->SetPosition({spot - c.speed - c.miss, y, 0});
        unit->rigidbody2d->SetPosition({spot - c.speed - c.miss, y});
        unit->rigidbody2d->SetVelocity({c.speed, 0});
        EXPECT_EQ(ai->ShouldJump(), c.jumps);
    }
    ai->target = nullptr;
    // Without a target there is no spot to aim at, and the check has to answer false rather than
    // follow the null.
    EXPECT_FALSE(ai->ShouldJump()) << "no target, no leap";
}

// The cast needs the attack stance and a foremost unit whose target is near: 9 units is close
// enough, 10.5 is not.
TEST_F(RivorezuraTest, TheComputerRagesOnlyWhenItsFrontIsCloseToAFight) {
    Team& team = *match->enemyTeam;
    Rivorezura* unit = Build(team);
    ASSERT_NE(unit, nullptr);
    Rivorezura* foe = Build(*match->friendlyTeam);
    ASSERT_NE(foe, nullptr);
    game::RivorezuraRage rage;
    struct Case {
        const char* name;
        Team::Stance stance;
        bool hasTarget;
        float distance;
        bool casts;
    };
    const std::vector<Case> cases{
        {"attacking, close", Team::Stance::ATTACK, true, 9.0f, true},
        {"attacking, far", Team::Stance::ATTACK, true, 10.5f, false},
        {"defending, close", Team::Stance::DEFEND, true, 3.0f, false},
        {"attacking, no target", Team::Stance::ATTACK, false, 3.0f, false},
    };
    const float y = game::Game::BATTLEFIELD_TOP - 1.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        team.stance = c.stance;
        // The foremost unit and its target are assigned directly. No frame runs inside the loop,
        // so the match does not get to replace them before the rule is asked.
        team.mostForwardUnit = unit;
        unit->ai->target = c.hasTarget ? foe : nullptr;
        unit->SetPosition({10.0f, y, 0});
        foe->SetPosition({10.0f - c.distance, y, 0});
        EXPECT_EQ(rage.AiShouldCast(&team), c.casts);
    }
    team.mostForwardUnit = nullptr;
    // A side with no foremost unit must get a plain refusal.
    EXPECT_FALSE(rage.AiShouldCast(&team));
}

} // namespace
