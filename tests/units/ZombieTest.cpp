// The dead: their kinds, the rise, the fall into crawling and the final death, the
// pounce, the throw, the summoner's pause, stuns, and the reaping channel's pull and
// release.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/Statue.h"
#include "core/Team.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Renderer.h"
#include "interface/UserInterface.h"
#include "modes/EndlessDeads.h"
#include "modes/EndlessDeadsData.h"
#include "progress/AchievementsData.h"
#include "support/MatchFixture.h"
#include "units/Arrow.h"
#include "units/ConversionChannel.h"
#include "units/Zombie.h"
#include "units/ZombieAi.h"

namespace {

using game::Unit;
using game::UnitType;
using game::Zombie;

// Time fields stamped during a direct call can be compared with this for equality, because the
// clock does not advance until a test runs frames.
float Now() { return static_cast<float>(engine::Time::time()); }

// Returns a copy, so a position saved before running the game stays the old one to compare with.
engine::Vec3 At(const Unit& unit) { return unit.Owner().GetTransform().Position(); }

// The skeleton, its state and the entry on track 0 may each be missing. The result is then an
// empty name, and a comparison fails instead of the test crashing.
std::string Track0Name(const Unit& unit) {
    const engine::SkeletonAnimation* animation = unit.skeletonAnimation.Get();
    const engine::TrackEntry* entry = animation && animation->State() ? animation->State()->GetCurrent(0) : nullptr;
    return entry ? entry->AnimationName() : std::string();
}

// Base of both suites in this file. It offers a unit as the team builds it, and a dead or a living
// unit already placed on the middle row, so that most tests can call one method and read its
// effect at once.
class ZombieTest : public matchtest::MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        match = &StartMatch("Skirmish");
        // The spawner is a static of Zombie and not part of the match, so one match's hook would
        // otherwise carry over into the next.
        Zombie::riserSpawner = nullptr;
    }
    void TearDown() override {
        // A test's hook may capture its local variables by reference, so it has to go before
        // anything can call it after the test has returned.
        Zombie::riserSpawner = nullptr;
        MatchFixture::TearDown();
    }

    // Leaves the dead as the team made it: a riser is still coming out of the ground. Standing
    // builds on this for tests that need a dead ready to act.
    Zombie* Build(UnitType kind) {
        auto* dead = dynamic_cast<Zombie*>(match->enemyTeam->BuildUnit(kind, false));
        EXPECT_NE(dead, nullptr) << "the template of " << engine::EnumName(kind) << " builds a Zombie";
        return dead;
    }

    /// A dead past its rise, upright, standing still at x on the middle row, facing the user's side.
    Zombie* Standing(UnitType kind, float x) {
        Zombie* dead = Build(kind);
        if (!dead) return nullptr;
        dead->PlayAnimation("", false, 1.0f, 0, false);
        // A dead ignores blows for a short while after falling into crawling. Backdating the time
        // keeps that shield out of tests that strike at once.
        dead->timeStartedCrawling = Now() - 10.0f;
        dead->SetPosition({x, MiddleY(), 0});
        dead->directionFacing = -1.0f;
        return dead;
    }

    Unit* Living(UnitType kind, float x) {
        Unit* unit = match->friendlyTeam->BuildUnit(kind, false);
        EXPECT_NE(unit, nullptr);
        if (!unit) return nullptr;
        unit->PlayAnimation("", false, 1.0f, 0, false);
        unit->SetPosition({x, MiddleY(), 0});
        // Faces higher x, toward the dead, which stand at 0 with their backs to their own side.
        unit->directionFacing = 1.0f;
        return unit;
    }

    static float MiddleY() { return (game::Game::BATTLEFIELD_TOP + game::Game::BATTLEFIELD_BOTTOM) / 2.0f; }

    game::Game* match = nullptr;
};

// Builds every listed kind and checks the flags that its template and Init leave on it. The flags
// combine: the Ruv is both ranged and a reaper, the leader both ranged and a summoner, while the
// tank leader has none of the five.
TEST_F(ZombieTest, EachKindIsADeadWithItsFlags) {
    struct Case {
        UnitType kind;
        bool riser, alwaysCrawler, ranged, summoner, reaper;
    };
    const std::vector<Case> cases{
        {UnitType::ZOMBIE, false, false, false, false, false},
        {UnitType::ZOMBIE_RISER, true, false, false, false, false},
        {UnitType::ZOMBIE_TANK, false, false, false, false, false},
        {UnitType::ZOMBIE_THROWER, false, false, true, false, false},
        {UnitType::ZOMBIE_RUNNER, false, false, false, false, false},
        {UnitType::ZOMBIE_RISER_CRAWLER, true, true, false, false, false},
        {UnitType::ZOMBIE_RUV, false, false, true, false, true},
        {UnitType::ZOMBIE_LEADER, false, false, true, true, false},
        {UnitType::ZOMBIE_TANK_LEADER, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::EnumName(c.kind));
        Zombie* dead = Build(c.kind);
        ASSERT_NE(dead, nullptr);
        EXPECT_EQ(dead->type, c.kind);
        EXPECT_TRUE(dead->IsZombie());
        EXPECT_EQ(dead->isRiser, c.riser);
        EXPECT_EQ(dead->isAlwaysCrawler, c.alwaysCrawler);
        // A kind that always crawls is in crawl mode from the moment it is built, without having
        // been struck.
        EXPECT_EQ(dead->isInCrawlMode, c.alwaysCrawler);
        EXPECT_EQ(dead->isRangedZombie, c.ranged);
        EXPECT_EQ(dead->isSummoner, c.summoner);
        EXPECT_EQ(dead->isAbleToConvert, c.reaper);
        EXPECT_NE(dynamic_cast<game::ZombieAi*>(dead->ai.get()), nullptr);
        // A permanent crawler has the fixed crawling pace and its animations. The others get a
        // pace drawn around their base, so only its bounds can be checked.
        if (c.alwaysCrawler) {
            EXPECT_FLOAT_EQ(dead->runPower, dead->crawlPower);
            EXPECT_EQ(dead->runAnimations, dead->crawlWalkAnimations);
        } else {
            EXPECT_GE(dead->runPower, dead->baseWalkPower - dead->walkPowerVariation);
            EXPECT_LE(dead->runPower, dead->baseWalkPower + dead->walkPowerVariation);
            EXPECT_EQ(dead->runAnimations, dead->normalWalkAnimations);
        }
        EXPECT_FLOAT_EQ(dead->GetRunModifier(), dead->runScalingFactor * dead->runPower);
    }
}

// Init is called again on the same object, as for a new life, and must draw a new pace each time.
TEST_F(ZombieTest, TheWalkingPaceIsDrawnAnewEachLifeWithinItsSpread) {
    Zombie* dead = Build(UnitType::ZOMBIE);
    ASSERT_NE(dead, nullptr);
    // Set by hand so that the bounds are known whatever the template holds: 60 - 5 = 55 and 60 + 5
    // = 65.
    dead->baseWalkPower = 60;
    dead->walkPowerVariation = 5;
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 40; ++i) {
        dead->Init(match->enemyTeam.get());
        lowest = std::min(lowest, dead->runPower);
        highest = std::max(highest, dead->runPower);
    }
    EXPECT_GE(lowest, 55.0f);
    EXPECT_LE(highest, 65.0f);
    // The full spread is 10 wide, so forty draws that stay within 2 of each other would point to a
    // fixed pace.
    EXPECT_GT(highest - lowest, 2.0f) << "the pace is drawn, not fixed";
}

TEST_F(ZombieTest, ARiserComesOutOfTheGroundHiddenAtFirstAndUnpushable) {
    Zombie* dead = Build(UnitType::ZOMBIE_RISER);
    ASSERT_NE(dead, nullptr);
    EXPECT_EQ(Track0Name(*dead), dead->riseAnimation);
    EXPECT_TRUE(dead->IsRising());
    // The rise is reported as an attack, which keeps the rest of the unit's logic from starting a
    // run or a blow in the middle of it.
    EXPECT_TRUE(dead->IsAttacking(false)) << "a rising dead neither runs nor attacks";
    EXPECT_FALSE(dead->CanBePushed());
    ASSERT_NE(dead->skeletonRenderer.Get(), nullptr);
    EXPECT_FALSE(dead->skeletonRenderer->Enabled()) << "hidden for its first moment";
    RunGameSeconds(0.15);
    EXPECT_TRUE(dead->skeletonRenderer->Enabled());
    RunGameSeconds(2.0);
    EXPECT_FALSE(dead->IsRising());
    EXPECT_TRUE(dead->CanBePushed());

    Zombie* walker = Build(UnitType::ZOMBIE);
    ASSERT_NE(walker, nullptr);
    EXPECT_NE(Track0Name(*walker), walker->riseAnimation) << "only risers rise";
}

// A deadly blow has three outcomes. An upright dead that can crawl falls into crawling with full
// health and no kill counted; a head shot, a crawler or a dead unable to crawl makes it final; a
// blow just after the fall does nothing at all.
TEST_F(ZombieTest, DeathsTurnIntoCrawlingOrAreFinalAsTheRulesSay) {
    struct Case {
        const char* name;
        UnitType kind;
        bool crawling, headShot, ableToCrawl, justStartedCrawling;
        // Crawl mode is read from corpses as well: a crawler that dies keeps it, and an upright
        // dead killed outright never gets it.
        bool alive, crawlsAfter;
        int kills;
        bool ignored;
    };
    const std::vector<Case> cases{
        {"body blow on an upright dead", UnitType::ZOMBIE, false, false, true, false, true, true, 0, false},
        {"head shot on an upright dead", UnitType::ZOMBIE, false, true, true, false, false, false, 1, false},
        {"head shot on a crawler", UnitType::ZOMBIE, true, true, true, false, false, true, 1, false},
        {"body blow on a crawler", UnitType::ZOMBIE, true, false, true, false, false, true, 1, false},
        {"a dead that cannot crawl", UnitType::ZOMBIE, false, false, false, false, false, false, 1, false},
        {"head shot on a dead immune to them", UnitType::ZOMBIE_RUV, false, true, true, false, true, true, 0, false},
        {"blow just after falling", UnitType::ZOMBIE, true, true, true, true, true, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Zombie* dead = Standing(c.kind, 0.0f);
        ASSERT_NE(dead, nullptr);
        dead->isAbleToCrawl = c.ableToCrawl;
        if (c.crawling) dead->SwitchToCrawl();
        // This has to follow SwitchToCrawl, which stamps the time of the fall. Set earlier, it
        // would be overwritten and the shield would swallow the blow in the crawler rows. The last
        // row leaves the stamp alone for exactly that reason.
        if (!c.justStartedCrawling) dead->timeStartedCrawling = Now() - 10.0f;
        // Both kill counters are static and keep growing from row to row, so each row compares
        // with the values just before its blow.
        const float healthBefore = dead->health;
        const int32_t killsBefore = game::EndlessDeadsData::GetZombiesKilled();
        const int32_t totalBefore = game::EndlessDeadsData::GetTotalZombiesKilled();

        // Ten times the full health, so the blow would be deadly in every row and the outcome
        // depends on the rules alone.
        dead->Damage(dead->maxHealth * 10.0f, 1.0f, nullptr, c.headShot, false, Unit::DAMAGE_TYPE::NORMAL);

        EXPECT_EQ(!dead->IsDead(), c.alive);
        EXPECT_EQ(dead->isInCrawlMode, c.crawlsAfter);
        EXPECT_EQ(game::EndlessDeadsData::GetZombiesKilled() - killsBefore, c.kills);
        EXPECT_EQ(game::EndlessDeadsData::GetTotalZombiesKilled() - totalBefore, c.kills);
        if (c.alive) {
            // Falling into crawling refills the health, whereas an ignored blow leaves it exactly
            // as it was. That difference tells the two survivors apart.
            EXPECT_FLOAT_EQ(dead->health, c.ignored ? healthBefore : dead->maxHealth);
        }
        // The ignored row is left out because its dead was put into crawling beforehand and not by
        // this blow.
        if (c.alive && !c.ignored) {
            EXPECT_EQ(Track0Name(*dead), dead->transitionToCrawlModeAnimation);
            EXPECT_FLOAT_EQ(dead->runPower, dead->crawlPower);
        }
        // Covers the crawler rows with and without a head shot: both play the first crawling
        // death.
        if (!c.alive && c.crawling) {
            EXPECT_EQ(Track0Name(*dead), dead->crawlDeathAnimations.front()) << "a crawler never dies by a head shot";
        }
    }
}

// Kill and Damage on a corpse must change nothing. Otherwise one dead would count as several kills
// and give its population back more than once.
TEST_F(ZombieTest, ACorpseIsNotKilledAgain) {
    const int32_t population = match->enemyTeam->population;
    auto* dead = dynamic_cast<Zombie*>(match->enemyTeam->BuildUnit(UnitType::ZOMBIE, true));
    ASSERT_NE(dead, nullptr);
    // Confirms that building with true has added the dead to the population, so that the last
    // check shows it was taken off exactly once.
    ASSERT_EQ(match->enemyTeam->population, population + dead->population);
    const int32_t kills = game::EndlessDeadsData::GetZombiesKilled();
    dead->Kill(true, 1, false);
    dead->Kill(true, 1, false);
    dead->Damage(1000, 1, nullptr, true, false, Unit::DAMAGE_TYPE::NORMAL);
    EXPECT_EQ(game::EndlessDeadsData::GetZombiesKilled(), kills + 1);
    EXPECT_EQ(match->enemyTeam->population, population);
}

TEST_F(ZombieTest, KillingTheRuvUnderDirectControlUnlocksItsAchievement) {
    struct Case {
        const char* name;
        bool userControlled, final;
        bool unlocked;
    };
    const std::vector<Case> cases{
        {"killed by the user's unit", true, true, true},
        {"only made to crawl by the user's unit", true, false, false},
        {"killed by another unit", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first row unlocks the achievement, and that is kept both in the static list and in
        // the stored preferences. Both are cleared so that the later rows cannot pass or fail on
        // it.
        game::AchievementsData::achievementsUnlocked.clear();
        engine::PreferenceStore::Current()->DeleteKey("achievements");
        Zombie* ruv = Standing(UnitType::ZOMBIE_RUV, 0.0f);
        Unit* slayer = Living(UnitType::RIVOREZURA, -0.8f);
        ASSERT_NE(ruv, nullptr);
        ASSERT_NE(slayer, nullptr);
        ASSERT_NE(game::UserInterface::instance, nullptr);
        // Direct control means that the slayer is the unit selected in the interface at the moment
        // of the blow. With nothing selected the same kill unlocks nothing.
        game::UserInterface::instance->SetUnitSelected(c.userControlled ? slayer : nullptr);
        // A body blow only makes an upright Ruv crawl, so for a final death it has to be crawling
        // already. The fall is then backdated, or the blow would be ignored.
        if (c.final) ruv->SwitchToCrawl();
        ruv->timeStartedCrawling = Now() - 10.0f;
        ruv->Damage(ruv->maxHealth * 100.0f, -1.0f, slayer, false, false, Unit::DAMAGE_TYPE::NORMAL);
        EXPECT_EQ(ruv->IsDead(), c.final);
        EXPECT_EQ(game::AchievementsData::IsUnlocked("ENDLESS_DEAD_KILL_RUV_WITH_USER"), c.unlocked);
        game::UserInterface::instance->SetUnitSelected(nullptr);
    }
}

// A stun that takes hold also knocks the dead over here, so both states are expected to agree; on
// the two leaders neither may appear.
TEST_F(ZombieTest, OnlyTheLeadersIgnoreStuns) {
    const std::vector<std::pair<UnitType, bool>> cases{
        {UnitType::ZOMBIE, true},          {UnitType::ZOMBIE_TANK, true},  {UnitType::ZOMBIE_RUNNER, true},
        {UnitType::ZOMBIE_LEADER, false},  {UnitType::ZOMBIE_TANK_LEADER, false},
    };
    for (const auto& [kind, stunned] : cases) {
        SCOPED_TRACE(engine::EnumName(kind));
        Zombie* dead = Standing(kind, 0.0f);
        ASSERT_NE(dead, nullptr);
        dead->Stun(2.0f, true);
        EXPECT_EQ(dead->IsStunned(), stunned);
        EXPECT_EQ(dead->IsFalling(), stunned);
    }
}

// Hit is called directly instead of waiting for the animation to reach its blow. The same call is
// made once standing and once in a pounce, and the two losses of health are compared.
TEST_F(ZombieTest, APounceLungesHitsHarderAndStunsAndWaitsOutItsCooldown) {
    Zombie* dead = Standing(UnitType::ZOMBIE, 0.0f);
    Unit* victim = Living(UnitType::RIVOREZURA, -0.8f);
    ASSERT_NE(dead, nullptr);
    ASSERT_NE(victim, nullptr);
    dead->ai->target = victim;
    dead->attackDamage = 10;
    dead->pounceAttackDamage = 30;

    // A plain blow first: no stun.
    victim->health = victim->maxHealth = 10000;
    dead->Hit();
    // The plain loss is measured, not assumed to be 10, so whatever the victim takes off a blow
    // cancels out in the ratio below.
    const float plain = victim->maxHealth - victim->health;
    EXPECT_GT(plain, 0.0f);
    EXPECT_FALSE(victim->IsStunned());

    // Twenty seconds back is past the cooldown, so the pounce may start.
    dead->lastPounceAttack = Now() - 20.0f;
    dead->PounceAttack();
    ASSERT_TRUE(dead->IsInPounceAttack());
    EXPECT_TRUE(dead->MustRunAtFullTimeScale());
    EXPECT_TRUE(dead->IsAtEndOfAttackAnimationAndSoCanNotChangeDirections()) << "a pouncing dead cannot turn";
    const float before = victim->health;
    dead->Hit();
    // The two damages were set to 30 and 10, hence three times the plain loss.
    EXPECT_NEAR((before - victim->health) / plain, 3.0f, 1e-3f);
    EXPECT_TRUE(victim->IsStunned());
    EXPECT_TRUE(dead->hasPounceHit);

    // Within the cooldown nothing starts, even once the pounce is over.
    dead->PlayAnimation("", false, 1.0f, 0, false);
    // One second short of the full cooldown, so PounceAttack must refuse.
    dead->lastPounceAttack = Now() - dead->POUNCE_ATTACK_COOLDOWN + 1.0f;
    dead->PounceAttack();
    EXPECT_FALSE(dead->IsInPounceAttack());
}

// PounceAttack starts the pounce even with canPounce off and no target. The flag holds back the
// behaviour, which would otherwise start a second one while the game runs.
TEST_F(ZombieTest, APounceIsPushedForwardUntilItLands) {
    Zombie* dead = Standing(UnitType::ZOMBIE, 0.0f);
    ASSERT_NE(dead, nullptr);
    dead->ai->target = nullptr;
    dead->canPounce = false; // the behaviour must not start another one
    // The behaviour normally sets the power before it pounces, at 40 per unit of distance, so 120
    // matches a pounce of three units. Called directly, PounceAttack needs it set by hand.
    dead->pouncePower = 120;
    dead->lastPounceAttack = Now() - 20.0f;
    const float x0 = At(*dead).x;
    dead->PounceAttack();
    ASSERT_TRUE(dead->IsInPounceAttack());
    RunGameSeconds(0.3);
    EXPECT_LT(At(*dead).x, x0 - 0.5f) << "the pounce carries the dead the way it faces";
}

// Two units stand within reach, one on either side of the riser, and a third is three units off.
// Which of the near ones is struck depends on the order of the scan, so the test counts the hits
// and does not name the unit.
TEST_F(ZombieTest, TheRiseBlowHitsTheFirstLivingUnitCloseByOnly) {
    Zombie* dead = Standing(UnitType::ZOMBIE_RISER, 0.0f);
    Unit* near = Living(UnitType::RIVOREZURA, -0.5f);
    Unit* alsoNear = Living(UnitType::RIVOREZURA, 0.6f);
    Unit* far = Living(UnitType::ARCHER, -3.0f);
    ASSERT_TRUE(dead && near && alsoNear && far);
    dead->KnockBackAroundRise();
    int hit = 0;
    for (Unit* unit : {near, alsoNear}) {
        if (unit->health < unit->maxHealth) {
            ++hit;
            EXPECT_TRUE(unit->IsStunned());
        }
    }
    EXPECT_EQ(hit, 1) << "the scan stops at the first unit struck";
    EXPECT_FLOAT_EQ(far->health, far->maxHealth);
}

// The pause shrinks evenly from 5 to 2 seconds over 20 summons and then stays there. Ten summons
// give 5 - 3 × 10 / 20 = 3.5; 35 are past the end and still give 2.
TEST_F(ZombieTest, TheSummonersPauseShortensWithItsSummons) {
    Zombie* leader = Standing(UnitType::ZOMBIE_LEADER, 0.0f);
    ASSERT_NE(leader, nullptr);
    leader->summonCooldown = 5;
    leader->summonMinCooldown = 2;
    leader->numSummonsTillMinCooldown = 20;
    const std::vector<std::pair<int32_t, float>> cases{{0, 5.0f}, {10, 3.5f}, {20, 2.0f}, {35, 2.0f}};
    for (const auto& [summons, pause] : cases) {
        SCOPED_TRACE(summons);
        leader->numberOfSummons = summons;
        EXPECT_FLOAT_EQ(leader->SummonPause(), pause);
        // A tenth of a second either side of the pause shows that CanAttack turns at its end. For
        // a summoner, being able to attack means being able to summon.
        leader->lastSummonTime = Now() - pause + 0.1f;
        EXPECT_FALSE(leader->CanAttack());
        leader->lastSummonTime = Now() - pause - 0.1f;
        EXPECT_TRUE(leader->CanAttack());
    }
}

// The spawner hook stands in for building the riser, so the test only counts calls. The same
// leader is asked twice, first in the skirmish and then with an endless level as the current one.
TEST_F(ZombieTest, ASummonBuildsARiserOnlyOnTheEndlessNight) {
    Zombie* leader = Standing(UnitType::ZOMBIE_LEADER, 0.0f);
    ASSERT_NE(leader, nullptr);
    int spawned = 0;
    Zombie::riserSpawner = [&spawned] { ++spawned; };
    leader->lastSummonTime = 0;
    leader->SpawnRiser();
    EXPECT_EQ(spawned, 0) << "not the endless night: the summon is spent";
    EXPECT_EQ(leader->numberOfSummons, 0);

    // The current level is a global pointer. It is put back straight after the call, so that the
    // rest of the match and its teardown work with their own level again.
    game::Level* campaign = game::Level::instance;
    engine::GameObject* night = engine::GameObject::Create("Night");
    auto* endless = night->AddComponent<game::EndlessDeads>();
    game::Level::instance = endless;
    leader->SpawnRiser();
    game::Level::instance = campaign;
    EXPECT_EQ(spawned, 1);
    EXPECT_EQ(leader->numberOfSummons, 1);
    // A successful summon stamps the time, and the next pause is counted from it.
    EXPECT_FLOAT_EQ(leader->lastSummonTime, Now());
}

TEST_F(ZombieTest, ThrownGutsLeaveUpwardTowardTheFacingWithTheDeadsDamage) {
    Zombie* thrower = Standing(UnitType::ZOMBIE_THROWER, 0.0f);
    Unit* victim = Living(UnitType::RIVOREZURA, -6.0f);
    ASSERT_NE(thrower, nullptr);
    ASSERT_NE(victim, nullptr);
    const game::ObjectPool* pool = game::AssetCache::GetEffectPool("Guts");
    ASSERT_NE(pool, nullptr);
    // The cast gives both entries the same type, without which the list could not be deduced. The
    // null pass checks the throw made straight ahead with no one to aim at.
    for (Unit* target : {victim, static_cast<Unit*>(nullptr)}) {
        SCOPED_TRACE(target ? "at a target" : "without a target");
        thrower->ai->target = target;
        // SpawnArrow does not return what it threw, so the idle copies are noted first: the one
        // that has become active since is the guts.
        std::vector<engine::GameObject*> idle;
        for (engine::GameObject* copy : pool->Copies())
            if (!copy->ActiveSelf()) idle.push_back(copy);
        thrower->SpawnArrow();
        EXPECT_FLOAT_EQ(match->enemyTeam->lastProjectileLaunchTime, Now());
        game::Arrow* guts = nullptr;
        for (engine::GameObject* copy : idle)
            if (copy->ActiveSelf()) guts = copy->GetComponent<game::Arrow>();
        // If no idle copy woke up, the guts must be one that was not on the list, such as a copy
        // the pool added for this throw.
        if (!guts)
            for (engine::GameObject* copy : pool->Copies())
                if (copy->ActiveSelf() && std::find(idle.begin(), idle.end(), copy) == idle.end())
                    guts = copy->GetComponent<game::Arrow>();
        ASSERT_NE(guts, nullptr) << "the guts come from their pool";
        EXPECT_FLOAT_EQ(guts->damage, thrower->attackDamage);
        EXPECT_EQ(guts->team, match->enemyTeam.get());
        // The guts remember the thrower's row, because on this field y serves as both height and
        // depth.
        EXPECT_FLOAT_EQ(guts->launchY, At(*thrower).y);
        ASSERT_NE(guts->rigidbody2d.Get(), nullptr);
        const engine::Vec2 v = guts->rigidbody2d->Velocity();
        EXPECT_LT(v.x, 0.0f) << "toward the side the dead faces";
        EXPECT_GT(v.y, 0.0f) << "upward";
        if (!target) {
            // Without a target the throw leaves at about 45 × 0.925 = 41.6 degrees, give or take
            // 1.35. The horizontal speed is negated because the dead throws toward lower x.
            EXPECT_NEAR(std::atan2(v.y, -v.x) * 180.0f / 3.14159265f, 45.0f * 0.925f, 45.0f * 0.03f);
        }
        // Handed back so that the second pass finds it idle again.
        guts->SetInActive();
    }
}

// The throw must cope with an effect that is not loaded: no guts appear, yet the launch time is
// stamped as usual.
TEST_F(ZombieTest, AThrowWithoutItsPooledGutsLaunchesNothingAndCarriesOn) {
    // A fresh pool state: the effect named by the throw is not held.
    Zombie* thrower = Standing(UnitType::ZOMBIE_THROWER, 0.0f);
    ASSERT_NE(thrower, nullptr);
    game::AssetCache::ResetProcessState();
    ASSERT_EQ(game::AssetCache::GetEffectPool("Guts"), nullptr);
    thrower->SpawnArrow();
    EXPECT_FLOAT_EQ(match->enemyTeam->lastProjectileLaunchTime, Now());
    // A thrower is not able to convert, so the call has to leave it without a channel.
    thrower->Convert();
    EXPECT_FALSE(thrower->IsChannelingConversion());
}

// Adds a reaper and a victim to the match. Prepare is separate from SetUp so that a test with
// several rows can ask for a fresh pair each time.
class ReapingTest : public ZombieTest {
protected:
    void SetUp() override {
        ZombieTest::SetUp();
        Prepare();
    }

    /// A reaper and its victim four units apart, with the reaping pause long over.
    void Prepare() {
        ruv = Standing(UnitType::ZOMBIE_RUV, 0.0f);
        victim = Living(UnitType::RIVOREZURA, -4.0f);
        ASSERT_NE(ruv, nullptr);
        ASSERT_NE(victim, nullptr);
        // Neither dies of the fight that the pull starts.
        ruv->maxHealth = ruv->health = 1e7f;
        victim->maxHealth = victim->health = 1e7f;
        ruv->ai->target = victim;
        // The pause between two reapings counts from the end of the last one, so a long past end
        // lets Convert start at once.
        ruv->lastConvertEndTime = Now() - 100.0f;
    }

    // Opens the channel without waiting for the behaviour to do it. The channel may come back
    // null, which the callers check before using it.
    game::ConversionChannel* Start() {
        ruv->Convert();
        EXPECT_TRUE(ruv->IsChannelingConversion());
        return ruv->currentConversionChannel.Get();
    }

    Zombie* ruv = nullptr;
    Unit* victim = nullptr;
};

// The channel has two stages. First it flies to the victim, which is not marked yet; once it
// arrives the victim is marked and dragged until the time limit runs out, and then it is let go.
TEST_F(ReapingTest, TheChannelFliesToItsTargetMarksItAndPullsItTowardTheDead) {
    game::ConversionChannel* channel = Start();
    ASSERT_NE(channel, nullptr);
    EXPECT_FALSE(channel->hasStartedReaping);
    EXPECT_FALSE(ruv->CanAttack()) << "a reaper holding its channel does not attack";
    // The run is bounded, so a channel that never arrives fails the test and does not hang it.
    ASSERT_TRUE(RunUntil([&] { return channel->hasStartedReaping; }, 600));
    EXPECT_TRUE(victim->IsBeingReaped());
    const float x0 = At(*victim).x;
    RunGameSeconds(0.5);
    EXPECT_GT(At(*victim).x - x0, 0.3f) << "driven toward the enemy's end of the field";
    const float reapedAt = channel->timeConverted;
    ASSERT_TRUE(RunUntil([&] { return !channel->IsChanneling(); }, 1200));
    // The limit counts from the moment the reaping began and not from the launch, so the time in
    // flight does not shorten the pull.
    EXPECT_NEAR(Now() - reapedAt, channel->convertTimeLimit, 0.1f);
    EXPECT_FALSE(victim->IsBeingReaped()) << "released at the end";
    // The reaper lets go of a finished channel in its own update, so one more frame is needed
    // before it reads as free.
    RunFrames(1);
    EXPECT_FALSE(ruv->IsChannelingConversion());
    EXPECT_NEAR(ruv->lastConvertEndTime, Now(), 0.05f);
}

// Whatever ends the reaping early, the channel must close and the victim lose its mark within a
// frame; a mark left behind would outlast the channel that set it.
TEST_F(ReapingTest, TheChannelEndsWhenTheReaperOrTheTargetFalls) {
    struct Case {
        const char* name;
        bool reaperFalls, reaperCrawls, targetDies, whileFlying;
    };
    const std::vector<Case> cases{
        {"reaper killed while reaping", true, false, false, false},
        {"reaper falls into crawling", false, true, false, false},
        {"target killed in flight", false, false, true, true},
        {"target killed while reaped", false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prepare();
        game::ConversionChannel* channel = Start();
        ASSERT_NE(channel, nullptr);
        if (!c.whileFlying) {
            // Rows that end in flight skip this, so they also cover a channel closed before it
            // ever marked its victim.
            ASSERT_TRUE(RunUntil([&] { return channel->hasStartedReaping; }, 600));
        }
        ruv->timeStartedCrawling = Now() - 10.0f;
        // Kill with true is final, while with false an upright dead only falls into crawling.
        // Either one has to end the channel.
        if (c.reaperFalls) ruv->Kill(true, 1, false);
        if (c.reaperCrawls) ruv->Kill(false, 1, false);
        // Scaled from the current health, because Prepare raised it to ten million and a fixed
        // blow could fall short.
        if (c.targetDies) victim->Damage(victim->health * 10.0f, 1, nullptr, false, false, Unit::DAMAGE_TYPE::NORMAL);
        RunFrames(1);
        EXPECT_FALSE(channel->IsChanneling());
        EXPECT_FALSE(victim->IsBeingReaped()) << "no unit keeps the mark, dead or alive";
    }
}

// Convert refuses a statue as its target. During the pause Hit falls back to a throw, so the
// reaper still has an attack while it cannot reap.
TEST_F(ReapingTest, AStatueIsNeverReapedAndTheReapingPauseThrowsGutsInstead) {
    ruv->ai->target = match->friendlyTeam->statue;
    ruv->Convert();
    EXPECT_FALSE(ruv->IsChannelingConversion());

    ruv->ai->target = victim;
    ruv->lastConvertEndTime = Now() - 1.0f; // the pause still runs
    const float launched = match->enemyTeam->lastProjectileLaunchTime;
    ruv->hasShot = false;
    // Moves the clock on by a frame, so that a launch stamped now is later than the time saved
    // above.
    RunFrames(1);
    ruv->Hit();
    EXPECT_FALSE(ruv->IsChannelingConversion());
    EXPECT_GT(match->enemyTeam->lastProjectileLaunchTime, launched);
    EXPECT_TRUE(ruv->hasShot);
}

TEST_F(ReapingTest, ALifeAfterReapingStartsFreeOfItsChannelAndItsMark) {
    game::ConversionChannel* channel = Start();
    ASSERT_NE(channel, nullptr);
    victim->SetBeingReaped(true);
    // Init begins a new life on the same object while its channel is still open, so it has to drop
    // that channel itself.
    ruv->Init(match->enemyTeam.get());
    EXPECT_FALSE(ruv->IsChannelingConversion());
    EXPECT_FALSE(ruv->IsBeingReaped());
}

} // namespace
