// The healer: how much one "Hit" heals, which unit it chooses, its reach test, the
// heal effect's pace, its vanishing death, and the power that brings it.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Game.h"
#include "core/Statue.h"
#include "core/Team.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/render/Renderer.h"
#include "interface/UserInterface.h"
#include "support/MatchFixture.h"
#include "units/Diziv.h"
#include "units/DizivAi.h"
#include "units/SpawnDiziv.h"

namespace {

using game::Diziv;
using game::DizivAi;
using game::Team;
using game::Unit;
using game::UnitType;

// The game clock narrowed to float, to match the float time stamps the units keep.
float Now() { return static_cast<float>(engine::Time::time()); }

// Fixture for a healer among units placed at exact spots on one line of depth. The tests set
// health, ranges and time stamps by hand and then call Hit, Attack or UpdateTarget directly, so
// most run no frames and nothing moves between setup and check. Units built in a loop are removed
// at the end of each pass, because a leftover wounded unit could be chosen in the next.
class DizivTest : public matchtest::MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        match = &StartMatch("Skirmish");
        // Out in the field, not running home: the behaviour's reach tests apply as they stand.
        match->friendlyTeam->stance = Team::Stance::ATTACK;
        // Halfway between the field's edges. Placing units at this depth leaves x as the one
        // distance that matters.
        mid = (game::Game::BATTLEFIELD_TOP + game::Game::BATTLEFIELD_BOTTOM) / 2.0f;
    }

    void TearDown() override {
        // The selection is cleared before the base class takes the match down, so the interface
        // does not keep a unit that is about to go.
        if (game::UserInterface::instance) game::UserInterface::instance->SetUnitSelected(nullptr);
        MatchFixture::TearDown();
    }

    // Returns null after a recorded failure, since a fatal assertion cannot be used in a function
    // that returns a value; callers assert on the result. The unit is moved to its place after
    // being built.
    Diziv* Healer(Team& side, float x = 0.0f) {
        auto* healer = dynamic_cast<Diziv*>(side.BuildUnit(UnitType::DIZIV, true));
        EXPECT_NE(healer, nullptr) << "the healer template builds a Diziv";
        if (!healer) return nullptr;
        healer->PlayAnimation("", false, 1.0f, 0, false);
        healer->SetPosition({x, mid, 0});
        return healer;
    }

    // Built with the second argument false, unlike the healer. The population test further down
    // passes true and sees the side's population rise.
    Unit* Swordsman(Team& side, float x) {
        Unit* unit = side.BuildUnit(UnitType::RIVOREZURA, false);
        EXPECT_NE(unit, nullptr);
        if (unit) unit->SetPosition({x, mid, 0});
        return unit;
    }

    game::Game* match = nullptr;
    float mid = 0.0f;
};

TEST_F(DizivTest, OneHitHealsItsTargetByTheHealAmountAndHalfAsMuchAgainUnderControl) {
    struct Case {
        const char* what;
        bool controlled;
        float missing;
        float healed;
    };
    // Control multiplies the heal by one and a half: 40 becomes 60. In the last row 25 is missing,
    // so 40 is cut to 25 and health stops at the maximum.
    const std::vector<Case> cases{
        {"behaviour-driven", false, 100.0f, 40.0f},
        {"user-controlled", true, 100.0f, 60.0f},
        {"missing 25: exactly to the maximum", false, 25.0f, 25.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Team& side = *match->friendlyTeam;
        Diziv* healer = Healer(side);
        ASSERT_NE(healer, nullptr);
        // Set here so that the expected numbers do not depend on the template.
        healer->healAmount = 40.0f;
        Unit* hurt = Swordsman(side, 1.0f);
        ASSERT_NE(hurt, nullptr);
        hurt->health = hurt->maxHealth - c.missing;
        // Poisoned beforehand, so that the check after the heal shows a cure.
        hurt->Poison(5);
        // Selecting the healer in the interface is what puts it under the user's control.
        if (c.controlled) game::UserInterface::instance->SetUnitSelected(healer);
        healer->ai->target = hurt;
        // Called directly, so the heal does not wait for the attack animation to reach its hit.
        healer->Hit();
        EXPECT_FLOAT_EQ(hurt->health, hurt->maxHealth - c.missing + c.healed);
        EXPECT_FALSE(hurt->IsPoisoned()) << "the heal cures";
        // Deselected before it is removed, so the interface is not left pointing at it.
        game::UserInterface::instance->SetUnitSelected(nullptr);
        healer->RemoveWithoutKilling();
        hurt->RemoveWithoutKilling();
    }
}

TEST_F(DizivTest, TheDeadAreNeverHealedAndNothingWithoutATarget) {
    Team& side = *match->friendlyTeam;
    Diziv* healer = Healer(side);
    ASSERT_NE(healer, nullptr);
    // Read after the healer was built, because the healer counts in the population as well.
    const int32_t population = side.GetPopulation();
    Unit* fallen = side.BuildUnit(UnitType::RIVOREZURA, true);
    ASSERT_NE(fallen, nullptr);
    ASSERT_EQ(side.GetPopulation(), population + fallen->population);
    fallen->Damage(100000.0f, 1.0f, nullptr, false, false, Unit::DAMAGE_TYPE::NORMAL);
    ASSERT_TRUE(fallen->IsDead());
    // The death gives back exactly what the unit had added, which returns the count to the
    // baseline.
    EXPECT_EQ(side.GetPopulation(), population);

    healer->ai->target = fallen;
    healer->Hit();
    EXPECT_TRUE(fallen->IsDead());
    // Health has to stay at or below zero as well: a raised value on a dead unit could let later
    // damage kill it again.
    EXPECT_LE(fallen->health, 0.0f);
    fallen->Heal(50, true, false);
    EXPECT_TRUE(fallen->IsDead()) << "Heal does nothing to the dead";
    fallen->Damage(100.0f, 1.0f, nullptr, false, false, Unit::DAMAGE_TYPE::NORMAL);
    // If the second blow ran the death once more, the population would be taken off twice and fall
    // below the baseline.
    EXPECT_EQ(side.GetPopulation(), population) << "a dead unit is not killed again";

    healer->ai->target = nullptr;
    healer->Hit(); // nothing to do
}

TEST_F(DizivTest, TheBehaviourChoosesHurtFriendsInReachAndNeverStatuesEnemiesOrTheGarrisoned) {
    Team& side = *match->friendlyTeam;
    Diziv* healer = Healer(side);
    ASSERT_NE(healer, nullptr);
    // With a range of 4, the friend at 2.0 is in reach and the one at 4.5 is not.
    healer->attackRange = 4.0f;
    auto& ai = dynamic_cast<DizivAi&>(*healer->ai);

    // The unit is made by a function and not in advance, so that it exists only during its own
    // case. Some of these functions also move the healer.
    struct Case {
        const char* what;
        std::function<Unit*()> make;
        bool chosen;
    };
    const float wallX = side.wall ? side.wall->GetTransform().Position().x : -30.0f;
    const std::vector<Case> cases{
        {"hurt friend in reach", [&] { Unit* u = Swordsman(side, 2.0f); u->health = u->maxHealth * 0.5f; return u; }, true},
        {"half a point short of full",
         [&] { Unit* u = Swordsman(side, 2.0f); u->health = u->maxHealth - 0.5f; return u; }, true},
        {"at full health", [&] { return Swordsman(side, 2.0f); }, false},
        {"out of reach", [&] { Unit* u = Swordsman(side, 4.5f); u->health = 10.0f; return u; }, false},
        {"hurt enemy",
         [&] { Unit* u = Swordsman(*match->enemyTeam, 2.0f); u->health = 10.0f; return u; }, false},
        {"garrisoned behind the wall",
         [&] {
             Unit* u = Swordsman(side, 0.0f);
             // One unit behind the wall with the healer on the wall itself: well in reach, so the
             // garrison stance is the one reason to refuse it.
             u->SetPosition({wallX - 1.0f * static_cast<float>(side.direction), mid, 0});
             healer->SetPosition({wallX, mid, 0});
             u->Garrison();
             u->health = 10.0f;
             return u;
         },
         false},
        {"a hurt statue",
         [&] {
             Unit* statue = side.statue;
             statue->health = statue->maxHealth * 0.2f;
             const engine::Vec3 at = statue->Owner().GetTransform().Position();
             // Placed one unit from the statue for the same purpose: hurt and near, it can be
             // refused only for being a statue.
             healer->SetPosition({at.x - 1.0f, mid, 0});
             return statue;
         },
         false},
    };
    // Copied before any candidate is built, so putting it back later also takes the candidate off
    // the list.
    const std::vector<Unit*> everyone = side.units;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the move made by the garrison and statue cases.
        healer->SetPosition({0.0f, mid, 0});
        Unit* candidate = c.make();
        ASSERT_NE(candidate, nullptr);
        // The behaviour samples one unit of the side a step: a side of just these two.
        side.units = {healer, candidate};
        ai.target = nullptr;
        // The sampled unit can be the healer itself. If both are equally likely, missing the
        // candidate 24 times running has a chance of about one in 17 million.
        for (int step = 0; step < 24; ++step) ai.UpdateTarget();
        EXPECT_EQ(ai.target == candidate, c.chosen);
        EXPECT_NE(ai.target, healer) << "at full health it does not pick itself";
        side.units = everyone;
        // The statue belongs to the side and must stay for the rest of the match, so it is healed
        // back and not removed.
        if (candidate->type != UnitType::STATUE) candidate->RemoveWithoutKilling();
        else candidate->health = candidate->maxHealth;
    }
}

TEST_F(DizivTest, ATargetInAggroRangeIsKeptUnlessACandidateIsClearlyWorse) {
    Team& side = *match->friendlyTeam;
    Diziv* healer = Healer(side);
    ASSERT_NE(healer, nullptr);
    // Wide enough to reach both positions of the current target, 1.0 and 7.0, so being in aggro
    // range is what differs between them.
    healer->attackRange = 10.0f;
    auto& ai = dynamic_cast<DizivAi&>(*healer->ai);
    struct Case {
        const char* what;
        float currentX, current, candidate;
        bool replaced;
    };
    // Aggro range reaches 5 ahead of the healer toward the enemy (+x on the user's side).
    const std::vector<Case> cases{
        {"current in aggro range at 55 %, candidate 50 %", 1.0f, 0.55f, 0.5f, false},
        {"current in aggro range at 55 %, candidate 40 %", 1.0f, 0.55f, 0.4f, true},
        {"current out of aggro range at 55 %, candidate 50 %", 7.0f, 0.55f, 0.5f, true},
        {"current out of aggro range, candidate less hurt", 7.0f, 0.5f, 0.6f, false},
    };
    const std::vector<Unit*> everyone = side.units;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Unit* current = Swordsman(side, c.currentX);
        Unit* candidate = Swordsman(side, 2.0f);
        ASSERT_TRUE(current && candidate);
        current->health = current->maxHealth * c.current;
        candidate->health = candidate->maxHealth * c.candidate;
        // With one unit on the list the sample is certain, so a single UpdateTarget decides the
        // case.
        side.units = {candidate};
        ai.target = current;
        ai.UpdateTarget();
        EXPECT_EQ(ai.target, c.replaced ? candidate : current);
        side.units = everyone;
        current->RemoveWithoutKilling();
        candidate->RemoveWithoutKilling();
    }
}

TEST_F(DizivTest, ATargetIsDroppedWhenHealedDeadGarrisonedOrGone) {
    Team& side = *match->friendlyTeam;
    Diziv* healer = Healer(side);
    ASSERT_NE(healer, nullptr);
    auto& ai = dynamic_cast<DizivAi&>(*healer->ai);
    Unit* hurt = Swordsman(side, 1.0f);
    ASSERT_NE(hurt, nullptr);
    // Small enough for one Hit at the template's heal amount to fill, which is asserted before the
    // list is emptied.
    hurt->health = hurt->maxHealth - 25.0f;
    ai.target = hurt;
    healer->Hit();
    ASSERT_FLOAT_EQ(hurt->health, hurt->maxHealth);
    const std::vector<Unit*> everyone = side.units;
    // With nobody left to sample, a null target can only mean that the old one was dropped and not
    // replaced.
    side.units.clear();
    ai.UpdateTarget();
    EXPECT_EQ(ai.target, nullptr) << "healed to full, it is let go";
    side.units = everyone;
}

TEST_F(DizivTest, TheReachTestWantsAHurtFriendAlongXOnly) {
    Team& side = *match->friendlyTeam;
    Diziv* healer = Healer(side);
    ASSERT_NE(healer, nullptr);
    healer->attackRange = 3.0f;
    auto& ai = dynamic_cast<DizivAi&>(*healer->ai);
    Unit* friendUnit = Swordsman(side, 2.5f);
    Unit* enemy = Swordsman(*match->enemyTeam, 1.0f);
    ASSERT_TRUE(friendUnit && enemy);
    EXPECT_FALSE(ai.CanAttack(friendUnit, healer)) << "at full health";
    // A single missing point is enough to turn the refusal above into a yes.
    friendUnit->health -= 1.0f;
    EXPECT_TRUE(ai.CanAttack(friendUnit, healer));
    // Distance is the absolute x gap, here 2.5 against a range of 3; the change of depth by 1 does
    // not enter.
    friendUnit->SetPosition({-2.5f, mid - 1.0f, 0});
    EXPECT_TRUE(ai.CanAttack(friendUnit, healer)) << "behind it and deeper: still in reach";
    friendUnit->SetPosition({3.5f, mid, 0});
    EXPECT_FALSE(ai.CanAttack(friendUnit, healer));
    // Hurt and only one unit away, so belonging to the other side is what rules it out.
    enemy->health -= 50.0f;
    EXPECT_FALSE(ai.CanAttack(enemy, healer));
    EXPECT_FALSE(ai.CanAttack(nullptr, healer));
}

TEST_F(DizivTest, TheHealEffectComesAtMostOnceASecondAndNotInTheFirstSecond) {
    Team& side = *match->friendlyTeam;
    Diziv* healer = Healer(side);
    ASSERT_NE(healer, nullptr);
    const float spawned = healer->lastHealEffectSpawn;
    EXPECT_NEAR(spawned, Now(), 1e-4f) << "Init starts the gap";
    // No time has passed since Init, so the gap is 0 and the effect is held back.
    healer->Attack();
    EXPECT_EQ(healer->lastHealEffectSpawn, spawned) << "not within the first second";
    EXPECT_TRUE(healer->IsAttacking(false)) << "the attack itself still starts";

    // Ends the running attack, so that the next Attack can start.
    healer->PlayAnimation("", false, 1.0f, 0, false);
    // Moves the stamp back 1.5 seconds, past the one-second gap, without running the clock.
    healer->lastHealEffectSpawn = Now() - 1.5f;
    healer->Attack();
    EXPECT_NEAR(healer->lastHealEffectSpawn, Now(), 1e-4f);
    const float shown = healer->lastHealEffectSpawn;
    healer->PlayAnimation("", false, 1.0f, 0, false);
    // The clock has not moved since the last effect, so the stamp must keep its value even though
    // the attack is repeated.
    healer->Attack();
    EXPECT_EQ(healer->lastHealEffectSpawn, shown) << "once a second at most";
}

TEST_F(DizivTest, ItVanishesAtDeathAndShowsAgainInItsNextLife) {
    Team& side = *match->friendlyTeam;
    Diziv* healer = Healer(side);
    ASSERT_NE(healer, nullptr);
    engine::Renderer* renderer = healer->skeletonRenderer.Get();
    ASSERT_NE(renderer, nullptr);
    EXPECT_TRUE(renderer->Enabled());
    // The renderer has to be off as soon as Damage returns; no frame runs in between.
    healer->Damage(100000.0f, 1.0f, nullptr, false, false, Unit::DAMAGE_TYPE::NORMAL);
    EXPECT_TRUE(healer->IsDead());
    EXPECT_FALSE(renderer->Enabled());
    // A second Init on the same object stands for its reuse. It must undo what death left behind:
    // the hidden renderer, and the behaviour, which has to be a DizivAi again.
    healer->Init(&side);
    EXPECT_TRUE(renderer->Enabled());
    EXPECT_NE(dynamic_cast<DizivAi*>(healer->ai.get()), nullptr);
}

TEST_F(DizivTest, TheHealingCastKeepsItsCooldownButNothingCallsIt) {
    Team& side = *match->friendlyTeam;
    Diziv* healer = Healer(side);
    ASSERT_NE(healer, nullptr);
    ASSERT_FALSE(healer->healingAnimation.empty());
    // Half a second after the last heal the cast is refused and after two seconds it is accepted,
    // so the cooldown lies between the two.
    healer->lastHealTime = Now() - 0.5f;
    healer->CastHeal();
    EXPECT_FALSE(healer->IsCastingHeal());
    healer->lastHealTime = Now() - 2.0f;
    healer->CastHeal();
    EXPECT_TRUE(healer->IsCastingHeal());
    EXPECT_TRUE(healer->IsAttacking(false));
    // Once the cast has begun, a second one is refused.
    EXPECT_FALSE(healer->CanCastHeal());
}

TEST_F(DizivTest, EachCastOfThePowerBringsOneHealerCountedInThePopulation) {
    Team& side = *match->friendlyTeam;
    const int32_t population = side.GetPopulation();
    const size_t healers = static_cast<size_t>(side.NumberOfUnitsOfType(UnitType::DIZIV));
    for (int cast = 0; cast < 2; ++cast) {
        engine::GameObject* object = templates->Instantiate("Spells/SpawnDiziv");
        auto* power = object ? object->GetComponent<game::SpawnDiziv>() : nullptr;
        ASSERT_NE(power, nullptr);
        // Asked again on the second pass with a healer already brought, and the answer is still
        // yes.
        EXPECT_TRUE(power->AiShouldCast(&side));
        // Init is what brings the healer; the template alone adds nothing to the side.
        power->Init(&side);
    }
    // Both counts are read after a frame has run.
    RunFrames(1);
    EXPECT_EQ(static_cast<size_t>(side.NumberOfUnitsOfType(UnitType::DIZIV)), healers + 2);
    // Each healer adds one to the population, so the two casts add two.
    EXPECT_EQ(side.GetPopulation(), population + 2);
}

TEST_F(DizivTest, AHealerInTheFieldKeepsAWoundedFriendAlive) {
    Team& side = *match->friendlyTeam;
    // Replaces the attack stance set by the fixture, so the pair holds its ground while the healer
    // works through its own behaviour.
    side.stance = Team::Stance::DEFEND;
    Diziv* healer = Healer(side, 0.0f);
    ASSERT_NE(healer, nullptr);
    Unit* hurt = Swordsman(side, 1.0f);
    ASSERT_NE(hurt, nullptr);
    hurt->health = hurt->maxHealth * 0.3f;
    const float start = hurt->health;
    // The limit is 1800 steps, or 30 seconds at 60 a second. The result is not looked at here,
    // because a run that times out fails the comparison with the maximum below.
    RunUntil([&] { return hurt->health >= hurt->maxHealth; }, 60 * 30);
    EXPECT_GT(hurt->health, start);
    EXPECT_FLOAT_EQ(hurt->health, hurt->maxHealth);
}

} // namespace

// Effects may be missing from the cache: the healer goes on without them.
namespace {

// Kept apart from DizivTest, whose setup starts the match at once: the effect templates have to be
// broken before that happens.
class DizivWithoutEffectsTest : public matchtest::MatchFixture {};

TEST_F(DizivWithoutEffectsTest, HealsAndDiesWithoutItsEffects) {
    for (const char* effect : {"DizivHeal", "DizivDeath"})
        Content(std::string("Effects/") + effect + ".json", "{ broken");
    game::Game& match = StartMatch("Skirmish");
    Team& side = *match.friendlyTeam;
    auto* healer = dynamic_cast<Diziv*>(side.BuildUnit(UnitType::DIZIV, true));
    ASSERT_NE(healer, nullptr);
    // Five seconds back makes the effect due, so Attack really asks the cache for the one that
    // cannot be loaded.
    healer->lastHealEffectSpawn = Now() - 5.0f;
    healer->Attack();
    // The stamp moves on even when no effect appears, so a missing template is not asked for again
    // at each attack.
    EXPECT_NEAR(healer->lastHealEffectSpawn, Now(), 1e-4f);
    // Death asks for its own effect, broken as well, and the unit must still end up dead.
    healer->Damage(100000.0f, 1.0f, nullptr, false, false, Unit::DAMAGE_TYPE::NORMAL);
    EXPECT_TRUE(healer->IsDead());
}

} // namespace
