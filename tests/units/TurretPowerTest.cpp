// The statue turret power and its laser in a running match: the statue's heal, when
// the turret fires and how hard, the beam's ticks, its sweep and its end back to the
// pool, a dead target, the computer's rule for casting, and a broken or missing beam.
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/Ai.h"
#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/ObjectPool.h"
#include "core/Statue.h"
#include "core/Team.h"
#include "engine/content/Templates.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/render/LineRenderer.h"
#include "support/MatchFixture.h"
#include "units/LazerBeam.h"
#include "units/TurretPower.h"

namespace {

using game::LazerBeam;
using game::Team;
using game::TurretPower;
using game::Unit;
using game::UnitType;

constexpr float MID_DEPTH = -3.5f;

class TurretPowerTest : public matchtest::MatchFixture {
protected:
    // The match starts on the first call, not in SetUp, so a test can replace a template through
    // Content beforehand. Both tests with a bad beam template depend on that order.
    game::Game& Match() {
        if (!match) {
            match = &StartQuietMatch();
        }
        return *match;
    }

    // Null means the template or its TurretPower component is missing. Init passes the team before
    // the frame that runs the start step, and the statue's heal is already visible when this
    // returns.
    TurretPower* Cast(Team& team) {
        engine::GameObject* object = templates->Instantiate("Spells/TurretPower");
        TurretPower* power = object ? object->GetComponent<TurretPower>() : nullptr;
        if (power) power->Init(&team);
        RunFrames(1); // its start step
        return power;
    }

    /// An enemy of `team` that stands still, never guards and has health to spare.
    Unit* Target(Team& team, float distanceFromStatue) {
        Team& enemy = *team.enemyTeam;
        Unit* unit = enemy.BuildUnit(UnitType::RIVOREZURA, false);
        if (!unit) return nullptr;
        // With its own behaviour replaced, the unit keeps the distance it was given, which the
        // range and sweep checks depend on.
        unit->ai = std::make_unique<matchtest::StandStill>(unit);
        unit->blockAnimations.clear();
        // Both values are raised together so the unit starts at full health. One beam at 100 per
        // second takes about 300, so the target outlives all the shots in these tests unless a
        // test kills it.
        unit->maxHealth = unit->health = 5000.0f;
        const engine::Vec3 statue = team.statue->Owner().GetTransform().Position();
        // The direction's sign puts the unit in front of the statue for either side: at distance 5
        // it stands at statue.x + 5 for direction 1 and at statue.x - 5 for direction -1.
        const float x = statue.x + static_cast<float>(team.direction) * distanceFromStatue;
        unit->SetPosition({x, statue.y, statue.z});
        unit->directionFacing = static_cast<float>(-team.direction);
        return unit;
    }

    // Finished beams stay in the pool as inactive copies, so the active ones are the live beams. A
    // missing pool counts as no beams.
    static int ActiveBeams() {
        const game::ObjectPool* pool = game::AssetCache::GetEffectPool("LazerBeam");
        if (!pool) return 0;
        int active = 0;
        for (engine::GameObject* copy : pool->Copies())
            if (copy && copy->ActiveSelf()) ++active;
        return active;
    }

    // Gives the first active copy in pool order, which is enough where a single beam is expected.
    static LazerBeam* ActiveBeam() {
        const game::ObjectPool* pool = game::AssetCache::GetEffectPool("LazerBeam");
        if (!pool) return nullptr;
        for (engine::GameObject* copy : pool->Copies())
            if (copy && copy->ActiveSelf()) return copy->GetComponent<LazerBeam>();
        return nullptr;
    }

    /// Frames until the side's most forward unit is known to the power (a physics step).
    void Settle() { RunFrames(2); }

    /// Game time runs on from the process's start: the turret's first shot waits until
    /// more than its shot interval has passed since time 0.
    void PastFirstInterval() { RunGameSeconds(2.1); }

    // Null until Match() is first called, then the same match for the rest of the test.
    game::Game* match = nullptr;
};

// The heal is 1000 and stops at the maximum: 500 becomes 1500, 1500 would become 2500 but is held
// at 2000, and a full statue stays at 2000.
TEST_F(TurretPowerTest, CastingHealsTheStatueUpToItsMaximum) {
    game::Game& game = Match();
    struct Case {
        float health, maxHealth, expected;
    } cases[] = {{500, 2000, 1500}, {1500, 2000, 2000}, {2000, 2000, 2000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        game::Statue& statue = *game.friendlyTeam->statue;
        statue.maxHealth = c.maxHealth;
        statue.health = c.health;
        TurretPower* power = Cast(*game.friendlyTeam);
        ASSERT_NE(power, nullptr);
        EXPECT_FLOAT_EQ(statue.health, c.expected);
        // The power is removed and a frame passes before the next row, so each row's heal comes
        // from a single new cast.
        engine::GameObject::Destroy(&power->Owner());
        RunFrames(1);
    }
}

TEST_F(TurretPowerTest, TheUsersTurretFiresAHundredAndTheComputersSixtyAtTheNearestEnemyInRange) {
    game::Game& game = Match();
    struct Case {
        Team* side;
        float damagePerSecond;
    } cases[] = {{game.friendlyTeam.get(), 100.0f}, {game.enemyTeam.get(), 60.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side->direction);
        Unit* target = Target(*c.side, 5.0f);
        ASSERT_NE(target, nullptr);
        // Done before the cast, so the interval since time 0 has already passed and cannot hold
        // back the shot expected a frame later.
        PastFirstInterval();
        TurretPower* power = Cast(*c.side);
        ASSERT_NE(power, nullptr);
        EXPECT_FLOAT_EQ(power->BeamDamagePerSecond(), c.damagePerSecond);
        // The beam's target below is expected to be the enemy side's most forward unit, so this
        // confirms first that the test's unit holds that place.
        ASSERT_EQ(c.side->enemyTeam->mostForwardUnit, target);
        RunFrames(1);
        LazerBeam* beam = ActiveBeam();
        ASSERT_NE(beam, nullptr) << "the first shot goes at once";
        EXPECT_FLOAT_EQ(beam->damagePerSecond, c.damagePerSecond);
        EXPECT_EQ(beam->target.Get(), target);
        ASSERT_NE(power->Turret(), nullptr);
        EXPECT_TRUE(power->Turret()->ActiveSelf()) << "the turret shows while the power lasts";

        // Fetched before the power is destroyed, because afterwards the power can no longer be
        // asked for it, while the turret object itself is still checked.
        engine::GameObject* turret = power->Turret();
        engine::GameObject::Destroy(&power->Owner());
        // Longer than a beam's 3 s, so a shot fired just before the power ended has also run out.
        RunGameSeconds(3.5);
        EXPECT_FALSE(turret->ActiveSelf()) << "hidden when the power ends";
        EXPECT_EQ(ActiveBeams(), 0);
        target->RemoveWithoutKilling();
    }
}

TEST_F(TurretPowerTest, WithNoEnemyInRangeItWaitsAndShootsTheFirstToComeInAtOnce) {
    game::Game& game = Match();
    Team& side = *game.friendlyTeam;
    // The reach lies between 7.5 and 8.5: the unit is ignored here and shot at once when it moves
    // one closer.
    Unit* target = Target(side, 8.5f);
    ASSERT_NE(target, nullptr);
    PastFirstInterval();
    TurretPower* power = Cast(side);
    ASSERT_NE(power, nullptr);
    // Longer than the two-second shot interval, so the silence comes from the distance and not
    // from the timer.
    RunGameSeconds(3.0);
    EXPECT_EQ(ActiveBeams(), 0) << "8.5 away is beyond the reach";

    const engine::Vec3 at = target->Owner().GetTransform().Position();
    // The user's side faces toward larger x, so taking 1 from x brings the enemy nearer to the
    // statue.
    target->SetPosition({at.x - 1.0f, at.y, at.z});
    Settle();
    EXPECT_EQ(ActiveBeams(), 1);
    // About 1.5 s after the first shot the interval still holds. After 0.7 s more, about 2.2 s
    // have passed: the second shot has gone, and the first beam, which lives 3 s, is still active.
    RunGameSeconds(1.5);
    EXPECT_EQ(ActiveBeams(), 1) << "the next shot waits two seconds";
    RunGameSeconds(0.7);
    EXPECT_EQ(ActiveBeams(), 2) << "two beams live at once";
}

// Takes a beam straight from the pool and starts it by hand. With no power cast, no turret adds
// beams, and each loss of health comes from this one.
TEST_F(TurretPowerTest, OneBeamTicksTenAtATimeUntilItsEndAndThenReturnsToThePool) {
    game::Game& game = Match();
    Team& side = *game.friendlyTeam;
    Unit* target = Target(side, 4.0f);
    ASSERT_NE(target, nullptr);
    engine::GameObject* effect = game::AssetCache::GetEffect("LazerBeam");
    ASSERT_NE(effect, nullptr);
    LazerBeam* beam = effect->GetComponent<LazerBeam>();
    ASSERT_NE(beam, nullptr);
    beam->Init(target, 100.0f, &side);
    // The two ends lie opposite each other around the target, so their midpoint is the target's
    // position, and neither end is more than 1 away from it.
    const engine::Vec3 a = beam->lazerEndpointA, b = beam->lazerEndpointB;
    const engine::Vec3 at = target->Owner().GetTransform().Position();
    EXPECT_NEAR((a.x + b.x) * 0.5f, at.x, 1e-4f) << "the sweep passes through the target";
    EXPECT_NEAR((a.y + b.y) * 0.5f, at.y, 1e-4f);
    EXPECT_LE(std::hypot(a.x - at.x, a.y - at.y), 1.0f + 1e-4f);

    const float start = target->health;
    float lastHealth = start;
    bool ticksOfTen = true;
    // The condition returns false each time, so RunUntil goes through all 60 frames and serves as
    // a probe on each. A frame may take nothing or one tick of 10; two ticks in one frame would
    // show as 20 and fail.
    RunUntil(
        [&] {
            const float drop = lastHealth - target->health;
            if (drop != 0.0f && std::fabs(drop - 10.0f) > 1e-3f) ticksOfTen = false;
            lastHealth = target->health;
            return false;
        },
        60); // one second
    EXPECT_TRUE(ticksOfTen);
    ASSERT_NE(beam->lazerRenderer.Get(), nullptr);
    EXPECT_TRUE(beam->lazerRenderer->Enabled()) << "drawn during the sweep";
    // With the second already run this makes 1.7 s, past the end of the drawn sweep at 1.5 s but
    // well before the last tick.
    RunGameSeconds(0.7);
    EXPECT_FALSE(beam->lazerRenderer->Enabled()) << "hidden after 1.5 s";
    EXPECT_FALSE(beam->lazerRenderer2->Enabled());
    EXPECT_TRUE(effect->ActiveSelf()) << "ticking on until 3 s";
    // Brings the total to 3.2 s, just past the beam's end at 3 s.
    RunGameSeconds(1.5);
    EXPECT_FALSE(effect->ActiveSelf()) << "back in its pool";
    // The margin of 50 is five ticks either way, which leaves room for where the first and last
    // ticks fall.
    EXPECT_NEAR(start - target->health, 300.0f, 50.0f) << "about three seconds of 100 per second";

    // Reused from the pool, it starts afresh.
    engine::GameObject* again = game::AssetCache::GetEffect("LazerBeam");
    EXPECT_EQ(again, effect);
    // The last run left the renderer off and the timer used up, so Init has to reset them along
    // with the sound flag, or a reused beam would start out invisible or finished.
    beam->Init(target, 100.0f, &side);
    EXPECT_FLOAT_EQ(beam->t, 0.0f);
    EXPECT_FALSE(beam->endSoundPlayed);
    EXPECT_TRUE(beam->lazerRenderer->Enabled());
}

TEST_F(TurretPowerTest, ABeamStopsTickingOnADeadTargetAndStillEnds) {
    game::Game& game = Match();
    Team& side = *game.friendlyTeam;
    Unit* target = Target(side, 4.0f);
    ASSERT_NE(target, nullptr);
    engine::GameObject* effect = game::AssetCache::GetEffect("LazerBeam");
    ASSERT_NE(effect, nullptr);
    LazerBeam* beam = effect->GetComponent<LazerBeam>();
    beam->Init(target, 100.0f, &side);
    RunGameSeconds(0.5);
    // One more than the health left, so the blow kills however many ticks have already landed.
    target->Damage(target->health + 1.0f, 1.0f, nullptr, false, false, Unit::DAMAGE_TYPE::NORMAL);
    ASSERT_TRUE(target->IsDead());
    // The time of the last tick is compared instead of the target's health, so the check is about
    // the beam itself and not about how a dead unit takes damage.
    const float lastTick = beam->lastDamageTime;
    RunGameSeconds(1.0);
    EXPECT_FLOAT_EQ(beam->lastDamageTime, lastTick) << "no tick on the dead";
    // In all 3.5 s have passed since Init, so the beam must have ended at its usual time even with
    // nothing left to hit.
    RunGameSeconds(2.0);
    EXPECT_FALSE(effect->ActiveSelf());
}

// The rule needs the user's side to be attacking and its army's average position to be close to
// the computer's statue. The limit lies between 9 and 11, and a defending or garrisoned side does
// not trigger it even at 2.
TEST_F(TurretPowerTest, TheComputerCastsWhenTheAttackingEnemyNearsItsStatue) {
    game::Game& game = Match();
    Team& computer = *game.enemyTeam;
    Team& user = *game.friendlyTeam;
    const float statueX = computer.statue->Owner().GetTransform().Position().x;
    engine::GameObject* object = templates->Instantiate("Spells/TurretPower");
    ASSERT_NE(object, nullptr);
    // Init is not called here, so AiShouldCast must get its answer from the team passed in, not
    // from a team stored in the power.
    TurretPower* power = object->GetComponent<TurretPower>();
    struct Case {
        Team::Stance stance;
        float offset;
        bool cast;
    } cases[] = {{Team::Stance::ATTACK, -9.0f, true},
                 {Team::Stance::ATTACK, -11.0f, false},
                 {Team::Stance::DEFEND, -2.0f, false},
                 {Team::Stance::GARRISON, -2.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        user.stance = c.stance;
        // Written just before the question with no frame between, so the match cannot replace it
        // with the real average.
        user.averageMilitaryPositionX = statueX + c.offset;
        EXPECT_EQ(power->AiShouldCast(&computer), c.cast);
    }
    EXPECT_FALSE(power->AiShouldCast(nullptr));
}

TEST_F(TurretPowerTest, ABeamTemplateWithoutItsComponentIsLoggedAndTheTurretGoesOn) {
    // Well-formed JSON whose object lacks the LazerBeam component, so a copy can be made but not
    // used as a beam. It must be in place before Match() starts the game.
    Content("Effects/LazerBeam.json", R"({"name": "LazerBeam", "children": [{"name": "Beam"}]})");
    game::Game& game = Match();
    Team& side = *game.friendlyTeam;
    ASSERT_NE(Target(side, 4.0f), nullptr);
    PastFirstInterval();
    // Opened just before the cast, so the message found in it comes from the cast or the shot and
    // not from starting the match.
    engine::LogCapture log;
    TurretPower* power = Cast(side);
    ASSERT_NE(power, nullptr);
    RunFrames(2);
    EXPECT_TRUE(log.Contains("LazerBeam")) << log.Text();
    EXPECT_EQ(ActiveBeams(), 0) << "the broken copy goes back";
    // The failed shot still sets the shot time, so the turret waits out its interval before trying
    // again.
    EXPECT_GT(power->lastShootTime, 0.0f);
}

TEST_F(TurretPowerTest, AMissingBeamTemplateMakesNoShotAndNoCrash) {
    // This text cannot be parsed at all, so there is no template to build a pool from and
    // GetEffectPool gives null.
    Content("Effects/LazerBeam.json", "{ not json");
    game::Game& game = Match();
    Team& side = *game.friendlyTeam;
    ASSERT_NE(Target(side, 4.0f), nullptr);
    Settle();
    TurretPower* power = Cast(side);
    ASSERT_NE(power, nullptr);
    // Covers the first two-second interval as well, which is why this test needs no
    // PastFirstInterval call.
    RunGameSeconds(2.5);
    EXPECT_EQ(game::AssetCache::GetEffectPool("LazerBeam"), nullptr);
    EXPECT_GT(power->lastShootTime, 0.0f) << "the turret keeps its rhythm";
}

} // namespace
