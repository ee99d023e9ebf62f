// The unit's damage pipeline, healing and timed status effects, over the game's own
// unit templates in a match that has not started (time stands still unless a case
// lets it run) and over plain units where no match is needed.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/HealthTick.h"
#include "core/ObjectPool.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Image.h"
#include "engine/store/PreferenceStore.h"
#include "interface/UserInterface.h"
#include "progress/Skin.h"
#include "support/MatchFixture.h"

namespace {

using game::HealthTick;
using game::Unit;
using game::UnitType;
using DamageType = game::Unit::DAMAGE_TYPE;

/// Counts its deaths and whether a reflected blow may reach it.
class CountingUnit : public Unit {
public:
    // Counts calls of Kill, so a unit struck again after its death must still stand at 1.
    int kills = 0;
    // This and the next two hold the arguments of the latest Kill; they mean nothing while kills
    // is 0.
    bool lastHeadShot = false;
    bool lastSpearHeadShot = false;
    int32_t lastDir = 0;
    // Answer given by CanReceiveReflectDamage; a case sets it to false to make a unit refuse the
    // reflected share of its own blow.
    bool takesReflect = true;
    // Records the arguments first and then hands them on to Unit::Kill, so the unit really dies
    // and the second blow of a case meets a dead unit.
    void Kill(bool isHeadShot, int32_t dir, bool isSpearHeadShot) override {
        ++kills;
        lastHeadShot = isHeadShot;
        lastDir = dir;
        lastSpearHeadShot = isSpearHeadShot;
        Unit::Kill(isHeadShot, dir, isSpearHeadShot);
    }
    bool CanReceiveReflectDamage() override { return takesReflect; }
};

class UnitDamageTest : public matchtest::MatchFixture {
protected:
    // The time scale is global to the engine, so it goes back to 1 here; otherwise a case that
    // changed it would alter the speed of the cases after it.
    void TearDown() override {
        engine::Time::SetTimeScale(1.0f);
        MatchFixture::TearDown();
    }

    /// A plain unit on its own object, with no side and no figure; its own hooks are off
    /// so that only what a case calls happens to it.
    CountingUnit* Plain(float maxHealth = 100.0f) {
        engine::TypeRegistry& registry = engine::TypeRegistry::Current();
        // Plain runs many times within one process, so the type is registered just on the first
        // call; Find keeps a second Add from happening.
        if (!registry.Find(typeid(CountingUnit))) registry.Add<CountingUnit>("CountingUnit").Base<Unit>();
        engine::GameObject* object = engine::GameObject::Create("Plain");
        CountingUnit* unit = object->AddComponent<CountingUnit>();
        unit->maxHealth = unit->health = maxHealth;
        unit->SetEnabled(false);
        return unit;
    }

    /// Pooled copies of the floating number now shown.
    static std::vector<HealthTick*> ShownTicks() {
        // A pooled copy counts as shown while its object is active. A pool that does not exist yet
        // gives an empty list, the same as no number on screen.
        std::vector<HealthTick*> shown;
        if (const game::ObjectPool* pool = game::AssetCache::GetEffectPool("HealthTick"))
            for (engine::GameObject* copy : pool->Copies())
                if (copy->ActiveSelf())
                    if (HealthTick* tick = copy->GetComponent<HealthTick>()) shown.push_back(tick);
        return shown;
    }

    // Clears numbers left from building or from earlier blows, because ShownText accepts exactly
    // one active number.
    static void HideTicks() {
        if (const game::ObjectPool* pool = game::AssetCache::GetEffectPool("HealthTick"))
            for (engine::GameObject* copy : pool->Copies()) copy->SetActive(false);
    }

    // Returns the text of the one number shown. With none, several, or one lacking a text it
    // returns a marker such as "<2 numbers>", so a failed comparison also tells how many there
    // were.
    static std::string ShownText() {
        const std::vector<HealthTick*> shown = ShownTicks();
        if (shown.size() != 1 || !shown.front()->text) return "<" + std::to_string(shown.size()) + " numbers>";
        return shown.front()->text->text;
    }
};

// --- The pipeline, case by case, in a match ---

struct PipelineCase {
    // The defaults describe a plain blow of 10 from the front against the user's side, which costs
    // 10 health and shows "10". A case therefore names just what it changes and what changes with
    // it.
    const char* name;
    bool victimOnUserSide = true;
    float amount = 10.0f;
    // Turned into a direction of 1 or -1 when the blow is dealt; the victim faces 1, so a blow
    // that travels the same way comes from behind.
    bool fromBehind = false;
    bool blocking = false;
    bool blockable = true;
    float difficultyDamage = 1.0f;
    float difficultyHealth = 1.0f;
    float inflictorDamageMultiplier = 1.0f;
    float victimHealthMultiplier = 1.0f;
    bool inflictorControlled = false;
    UnitType victimType = UnitType::RIVOREZURA;
    bool zombieBonus = false;
    DamageType kind = DamageType::NORMAL;
    // Health really lost. It differs from the number shown when toughness or difficulty health
    // divides the blow after the number has been made.
    float expectedLoss = 10.0f;
    const char* expectedShown = "10";
    HealthTick::DisplayType expectedDisplay = HealthTick::DisplayType::NORMAL;
    // Whether the blow itself must log a warning; false also means that an unexpected warning
    // fails the case.
    bool expectWarning = false;
};

TEST_F(UnitDamageTest, ThePipelineAppliesEachFactorInItsPlace) {
    using D = HealthTick::DisplayType;
    // Worked values: a blow of 10 from behind doubles to 20 and the guard leaves 6, so 30 percent
    // gets through. Toughness 2 halves 40 to 20, yet the number stays "40". The bonus against the
    // dead turns 10 into 13, and the fire case shows that it is limited by the damage kind.
    const PipelineCase cases[] = {
        {.name = "plain blow"},
        {.name = "blocked from behind", .fromBehind = true, .blocking = true, .expectedLoss = 6, .expectedShown = "6"},
        {.name = "guard does not stop an unblockable blow", .blocking = true, .blockable = false},
        {.name = "poison on guard", .blocking = true, .blockable = false, .kind = DamageType::POISON,
         .expectedDisplay = D::POISON},
        {.name = "difficulty damage on the user's side", .difficultyDamage = 1.5f, .expectedLoss = 15,
         .expectedShown = "15"},
        {.name = "difficulty damage spares the computer's side", .victimOnUserSide = false, .difficultyDamage = 1.5f},
        {.name = "difficulty health after the number", .victimOnUserSide = false, .difficultyHealth = 2.0f,
         .expectedLoss = 5},
        {.name = "difficulty health spares the user's side", .difficultyHealth = 2.0f},
        {.name = "zero difficulty health counts as 1", .victimOnUserSide = false, .difficultyHealth = 0.0f,
         .expectWarning = true},
        {.name = "toughness after the number", .amount = 40, .victimHealthMultiplier = 2.0f, .expectedLoss = 20,
         .expectedShown = "40"},
        // Reported once when the unit is set up, not on the blow.
        {.name = "zero toughness counts as 1", .victimHealthMultiplier = 0.0f},
        {.name = "inflictor's strength", .inflictorDamageMultiplier = 1.5f, .expectedLoss = 15, .expectedShown = "15"},
        {.name = "directly controlled inflictor", .inflictorControlled = true, .expectedLoss = 20,
         .expectedShown = "20"},
        {.name = "a statue is not doubled from behind", .fromBehind = true, .victimType = UnitType::STATUE},
        {.name = "a barricade takes no control bonus", .inflictorControlled = true,
         .victimType = UnitType::BARRICADE},
        {.name = "bonus against the dead", .zombieBonus = true, .expectedLoss = 13, .expectedShown = "13",
         .expectedDisplay = D::CRIT},
        {.name = "no bonus against the dead for fire", .zombieBonus = true, .kind = DamageType::FIRE,
         .expectedDisplay = D::FIRE},
        {.name = "fractions are cut in the number", .amount = 10.9f, .expectedLoss = 10.9f},
    };

    game::Game& match = StartMatch("Skirmish", false);
    // Lives outside the loop because the inflictors are given its address, which must stay valid
    // for as long as they are used.
    game::Skin zombieBonus;
    zombieBonus.hasBonusToZombie = true;
    for (const PipelineCase& c : cases) {
        SCOPED_TRACE(c.name);
        game::Team* victimSide = c.victimOnUserSide ? match.friendlyTeam.get() : match.enemyTeam.get();
        // The inflictor comes from the opposing side, so swapping the victim's side also swaps
        // which side's difficulty factors apply.
        game::Team* inflictorSide = victimSide->enemyTeam;
        Unit* victim = victimSide->BuildUnit(UnitType::RIVOREZURA, false);
        Unit* inflictor = inflictorSide->BuildUnit(UnitType::RIVOREZURA, false);
        ASSERT_NE(victim, nullptr);
        ASSERT_NE(inflictor, nullptr);
        // Both modifiers belong to the match and outlast a pass, so they are written every time; a
        // case that does not name them gets 1 back.
        match.difficultyModifers.damage = c.difficultyDamage;
        match.difficultyModifers.health = c.difficultyHealth;
        // Just the type changes here; the figure is still the one built above. The statue and
        // barricade cases thus test the pipeline's check of the type, not those units' own
        // templates.
        victim->type = c.victimType;
        victim->healthMutliplier = c.victimHealthMultiplier;
        victim->isZombie = c.zombieBonus;
        // Fixes what "behind" means: with the victim facing 1, a blow of direction 1 hits its back
        // and -1 its front.
        victim->directionFacing = 1.0f;
        victim->PlayAnimation("", false, 1.0f, 1, false); // a reused copy may still hold a guard
        // The guard is raised by looping Block on track 1, the same track that was cleared just
        // before.
        if (c.blocking) victim->PlayAnimation("Block", true, 1.0f, 1, false);
        inflictor->damageMultiplier = c.inflictorDamageMultiplier;
        if (c.zombieBonus) inflictor->currentSkin = &zombieBonus;
        // Selecting the inflictor on its own side puts it under direct control, which doubles the
        // blow from 10 to 20.
        if (c.inflictorControlled) inflictorSide->SetUnitSelected(inflictor);
        // Done after building and right before the blow, so the one number found later belongs to
        // this blow.
        HideTicks();

        engine::LogCapture capture;
        int warnings = 0;
        // The sink is in place just around the blow, so a warning given while a unit is built is
        // not counted. It holds a reference to a local of this pass and must be removed before the
        // pass ends.
        const int sink = engine::Log::AddSink([&warnings](engine::Log::Level level, std::string_view) {
            if (level >= engine::Log::Level::WARNING) ++warnings;
        });
        // The loss is measured as a difference, which keeps the cases independent of how much
        // health the template gives the unit.
        const float before = victim->health;
        victim->Damage(c.amount, c.fromBehind ? 1.0f : -1.0f, inflictor, false, c.blockable, c.kind);
        engine::Log::RemoveSink(sink);

        EXPECT_NEAR(before - victim->health, c.expectedLoss, 1e-3f);
        EXPECT_EQ(ShownText(), c.expectedShown);
        const std::vector<HealthTick*> shown = ShownTicks();
        // ShownText has already failed the case if the count is not one; this check keeps front()
        // from being called on an empty list.
        if (shown.size() == 1) {
            EXPECT_EQ(shown.front()->displayType, c.expectedDisplay);
        }
        EXPECT_EQ(warnings > 0, c.expectWarning);
        // A guard that took effect stamps the time of the block. Both sides are cut to float in
        // the same way, so exact equality holds while time stands still.
        if (c.blocking && c.blockable) {
            EXPECT_EQ(victim->lastBlockTime, static_cast<float>(engine::Time::time()));
        }

        // The selection belongs to the side and not to the unit, so it is dropped before the unit
        // goes; otherwise it would reach into the next case.
        inflictorSide->SetUnitSelected(nullptr);
        victim->RemoveWithoutKilling();
        inflictor->RemoveWithoutKilling();
    }
}

TEST_F(UnitDamageTest, ADamageIsRecordedOnTheUnitAndItsSide) {
    game::Game& match = StartMatch("Skirmish", false);
    Unit* victim = match.friendlyTeam->BuildUnit(UnitType::MINER, false);
    ASSERT_NE(victim, nullptr);
    // The match clock may still read 0, so -1 makes sure the time found afterwards was written by
    // this blow.
    match.friendlyTeam->lastTeamDamagedTime = -1.0f;
    // There is no inflictor here: the damage must be recorded without one.
    victim->Damage(5, -1, nullptr, false, true, DamageType::NORMAL);
    // Read after the blow, yet equal to the time of the blow, because the clock does not advance
    // in a match that has not started.
    const float now = static_cast<float>(engine::Time::time());
    EXPECT_EQ(victim->lastDamagedTime, now);
    EXPECT_EQ(victim->lastHealthChange, now);
    EXPECT_EQ(match.friendlyTeam->lastTeamDamagedTime, now);
    EXPECT_TRUE(victim->IsBeingDamaged());
}

// --- Death ---

TEST_F(UnitDamageTest, ALethalBlowKillsOnceWithTheBlowsDirectionAndHeadShot) {
    // One lethal blow and the arguments that Kill must receive from it.
    struct Case {
        UnitType inflictorType;
        bool hasInflictor;
        bool headShot;
        float direction;
        // True in just one row: it takes both a head shot and an inflictor of the plain VUVIVAZU
        // type, as the rows around it show by changing one condition at a time.
        bool expectedSpear;
    };
    const Case cases[] = {
        {UnitType::RIVOREZURA, true, false, 1.0f, false},
        {UnitType::RIVOREZURA, true, true, -1.0f, false},
        {UnitType::VUVIVAZU, true, true, -1.0f, true},
        {UnitType::VUVIVAZU, true, false, 1.0f, false},
        {UnitType::VUVIVAZU_GOLD, true, true, 1.0f, false}, // only the plain kind
        {UnitType::MINION, false, true, 1.0f, false},
    };
    for (const Case& c : cases) {
        // With 30 health against 50 the first blow already kills, and health must stop at 0
        // instead of going to -20.
        CountingUnit* victim = Plain(30);
        CountingUnit* inflictor = Plain();
        inflictor->type = c.inflictorType;
        victim->Damage(50, c.direction, c.hasInflictor ? inflictor : nullptr, c.headShot, true, DamageType::NORMAL);
        // The same blow again on a dead unit: Kill must not be called a second time.
        victim->Damage(50, c.direction, c.hasInflictor ? inflictor : nullptr, c.headShot, true, DamageType::NORMAL);
        EXPECT_EQ(victim->kills, 1) << "a dead unit takes no more damage";
        EXPECT_EQ(victim->health, 0.0f);
        EXPECT_EQ(victim->lastDir, static_cast<int32_t>(c.direction));
        EXPECT_EQ(victim->lastHeadShot, c.headShot);
        EXPECT_EQ(victim->lastSpearHeadShot, c.expectedSpear) << engine::EnumName(c.inflictorType);
    }
}

TEST_F(UnitDamageTest, AnUnfinishedBlowLeavesTheUnitAlive) {
    CountingUnit* victim = Plain(30);
    // Direction 1 counts as from behind when there is an inflictor, but without one the blow is
    // not doubled: 30 - 29.5 leaves 0.5. That half point must survive, so death may not be decided
    // on a rounded health.
    victim->Damage(29.5f, 1, nullptr, false, true, DamageType::NORMAL);
    EXPECT_EQ(victim->kills, 0);
    EXPECT_NEAR(victim->health, 0.5f, 1e-4f);
}

// --- Skin perks of the two units ---

TEST_F(UnitDamageTest, AReflectingSkinReturnsAFifthAsFireWithoutAnInflictor) {
    game::Skin reflect;
    reflect.hasDamageReflect = true;
    CountingUnit* victim = Plain(200);
    victim->currentSkin = &reflect;
    // Toughness 2 separates the two possible bases of the reflection: a fifth of the 40 lost is 8,
    // while a fifth of the doubled blow of 80 would be 16.
    victim->healthMutliplier = 2.0f;
    CountingUnit* inflictor = Plain(100);
    inflictor->currentSkin = &reflect; // would bounce it back again if it had an inflictor
    victim->Damage(40, 1, inflictor, false, true, DamageType::NORMAL);
    EXPECT_NEAR(victim->health, 200 - 40, 1e-3f) << "from behind: 40 × 2 / 2";
    EXPECT_NEAR(inflictor->health, 100 - 8, 1e-3f) << "a fifth of what the victim lost";

    CountingUnit* archer = Plain(100);
    // Without this refusal the blow would come back: 10 from the front, halved by toughness to 5,
    // reflects 1 and would leave the archer at 99.
    archer->takesReflect = false;
    victim->Damage(10, -1, archer, false, true, DamageType::NORMAL);
    EXPECT_EQ(archer->health, 100.0f);
}

TEST_F(UnitDamageTest, LifeStealIsCollectedOnlyByAWoundedLivingInflictor) {
    game::Skin steal;
    steal.hasLifeSteal = true;
    // Worn by the victim in the last row; it has just the reflection set, as the stealing skin
    // belongs to the inflictor.
    game::Skin stealAndReflect;
    stealAndReflect.hasDamageReflect = true;
    struct Case {
        const char* name;
        float inflictorHealth;
        bool victimReflects;
        int32_t expected;
    };
    // A blow of 59 must gather 5, which fits a tenth with its fraction cut. In the last row a
    // fifth of 59, which is 11.8, comes back at an inflictor with 1 health, so the reflection must
    // be settled before life steal is considered.
    const Case cases[] = {
        {"wounded", 50, false, 5},
        {"at full health", 100, false, 0},
        {"killed by the reflection", 1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingUnit* victim = Plain(500);
        if (c.victimReflects) victim->currentSkin = &stealAndReflect;
        CountingUnit* inflictor = Plain(100);
        // Lowered after Plain has set both health and maximum to 100, so the inflictor counts as
        // wounded unless the row says 100.
        inflictor->health = c.inflictorHealth;
        inflictor->currentSkin = &steal;
        victim->Damage(59, -1, inflictor, false, true, DamageType::NORMAL);
        EXPECT_EQ(inflictor->lifeStealed, c.expected);
    }

    CountingUnit* thief = Plain(100);
    thief->health = 50;
    // Stealing has two steps: AddLifeSteal gathers points and ApplyLifeSteal pays them out, here
    // 50 + 7 = 57, then empties the store so the same points are not paid twice.
    thief->AddLifeSteal(7);
    thief->ApplyLifeSteal();
    EXPECT_EQ(thief->health, 57.0f);
    EXPECT_EQ(thief->lifeStealed, 0);
}

TEST_F(UnitDamageTest, LifeStealGatheredInAPreviousLifeIsNotCarriedOver) {
    UseContent();
    // The content and the asset cache are set up first because CreateUnit builds the unit from a
    // game template.
    game::AssetCache::Init(false);
    engine::GameObject* object = Unit::CreateUnit(UnitType::RIVOREZURA);
    ASSERT_NE(object, nullptr);
    Unit* unit = object->GetComponent<Unit>();
    unit->Init(nullptr);
    unit->lifeStealed = 12;
    // A second Init on the same object stands for a unit that is used again; points gathered
    // before it must be gone.
    unit->Init(nullptr);
    EXPECT_EQ(unit->lifeStealed, 0);
}

TEST_F(UnitDamageTest, TheInflictorsSkinSlowsBurnsAndFreezesByItsRules) {
    game::Skin slow;
    slow.hasSlowWhenDamageEnemy = true;
    game::Skin burnAndFreeze;
    burnAndFreeze.hasUserControlledBurn = true;
    burnAndFreeze.hasUserControlledFreeze = true;

    CountingUnit* victim = Plain(500);
    CountingUnit* inflictor = Plain();
    inflictor->currentSkin = &slow;
    victim->Damage(1, -1, inflictor, false, true, DamageType::NORMAL);
    EXPECT_TRUE(victim->IsSlowed());
    EXPECT_FALSE(victim->IsBurnt());

    // A fresh victim is needed, since the first one is still slowed and would spoil the check that
    // this skin does not slow.
    CountingUnit* other = Plain(500);
    inflictor->currentSkin = &burnAndFreeze;
    other->Damage(1, -1, inflictor, false, true, DamageType::NORMAL);
    EXPECT_FALSE(other->IsBurnt()) << "only under direct control";
    EXPECT_FALSE(other->IsFrozen()) << "only under the user's control";
    EXPECT_FALSE(other->IsSlowed());
}

// --- Healing ---

TEST_F(UnitDamageTest, AHealShowsItsNumberAndACuringOneEndsPoison) {
    game::Game& match = StartMatch("Skirmish", false);
    Unit* unit = match.friendlyTeam->BuildUnit(UnitType::RIVOREZURA, false);
    ASSERT_NE(unit, nullptr);
    // Poison is set through the field, so no tip or number of its own gets in the way of the
    // heal's number.
    unit->poisonPerPeriod = 4;
    HideTicks();
    // This heal is a curing one, yet with an amount of 0 it must stop before the cure: the poison
    // stays at 4.
    unit->Heal(0, true, false);
    EXPECT_TRUE(ShownTicks().empty()) << "a heal of 0 does nothing";
    EXPECT_EQ(unit->poisonPerPeriod, 4);

    // The unit is at full health, so the 9 points add nothing, but the number and the cure still
    // take effect.
    unit->Heal(9, true, false);
    EXPECT_EQ(unit->health, unit->maxHealth) << "never above full";
    EXPECT_EQ(ShownText(), "+9") << "shown even at full health";
    EXPECT_EQ(ShownTicks().front()->displayType, HealthTick::DisplayType::HEALING);
    EXPECT_EQ(unit->poisonPerPeriod, 0);

    unit->health = 10;
    unit->poisonPerPeriod = 4;
    // The second argument decides the cure: with false the health rises from 10 to 15 and the
    // poison stays.
    unit->Heal(5, false, false);
    EXPECT_EQ(unit->health, 15.0f);
    EXPECT_EQ(unit->poisonPerPeriod, 4);
}

// --- Status effects ---

TEST_F(UnitDamageTest, APoisonReplacesTheAmountShowsItsTipOnceAndSparesTheResistant) {
    game::Game& match = StartMatch("Skirmish", false);
    Unit* unit = match.friendlyTeam->BuildUnit(UnitType::RIVOREZURA, false);
    ASSERT_NE(unit, nullptr);
    engine::PreferenceStore* prefs = engine::PreferenceStore::Current();
    ASSERT_NE(prefs, nullptr);
    // The flag must start unset in the store, or the next check could not show that the first
    // poison set it.
    EXPECT_EQ(prefs->GetInt("hasSeenPoison", 0), 0);
    unit->Poison(5);
    EXPECT_EQ(prefs->GetInt("hasSeenPoison", 0), 1);
    EXPECT_TRUE(unit->IsPoisoned());
    // Replacing gives 2; adding to the running poison would give 7.
    unit->Poison(2);
    EXPECT_EQ(unit->poisonPerPeriod, 2) << "a new poison replaces the old amount";

    game::Skin resistant;
    resistant.isResistantToPoison = true;
    // The earlier poison is cleared first, otherwise IsPoisoned would be true whatever the
    // resistant skin does.
    unit->poisonPerPeriod = 0;
    unit->currentSkin = &resistant;
    unit->Poison(5);
    EXPECT_FALSE(unit->IsPoisoned());
    // Looks through every active copy and all its child texts, since the word may sit in any of
    // them; one match is enough.
    bool resisted = false;
    if (const game::ObjectPool* pool = game::AssetCache::GetEffectPool("BlockTick"))
        for (engine::GameObject* copy : pool->Copies())
            if (copy->ActiveSelf())
                for (engine::TextMesh* text : copy->GetComponentsInChildren<engine::TextMesh>())
                    resisted = resisted || text->text == "Resist";
    EXPECT_TRUE(resisted);
}

TEST_F(UnitDamageTest, ABurnOfTenSecondsTicksThreeTimesAndANewBurnWaitsForTheTick) {
    CountingUnit* unit = Plain(500);
    unit->Burn();
    EXPECT_TRUE(unit->IsBurnt());
    const double start = engine::Time::time();
    // Ticks fall at about 0, 4 and 8 seconds, so health goes from 500 to 404. Running to 12.5
    // passes the point at 12 where a fourth tick would come if the burn did not end at 10.
    while (engine::Time::time() - start < 12.5) {
        RunFrames(1);
        // The unit's own hooks are off, so the case has to drive the burn itself after each frame.
        unit->UpdateBurn();
    }
    EXPECT_NEAR(unit->health, 500 - 3 * 32, 1e-3f);
    EXPECT_FALSE(unit->IsBurnt());

    // A new burn right after a tick waits until 4 s have passed since it.
    unit->Burn();
    // The last tick was more than 4 seconds ago, so this burn hurts on its first update: 404 - 32
    // = 372.
    unit->UpdateBurn();
    const float afterFirst = unit->health;
    EXPECT_NEAR(afterFirst, 500 - 4 * 32, 1e-3f);
    unit->Burn();
    // After 2 seconds nothing may happen; a further 2.1 bring the wait to 4.1, just past the 4
    // seconds, and one tick takes 372 to 340.
    RunGameSeconds(2.0);
    unit->UpdateBurn();
    EXPECT_EQ(unit->health, afterFirst);
    RunGameSeconds(2.1);
    unit->UpdateBurn();
    EXPECT_NEAR(unit->health, afterFirst - 32, 1e-3f);
}

// Gives each case one unit made from its real template, with a skeleton to animate but no side, so
// timed effects can be read from the animation.
class SpawnedUnitTest : public UnitDamageTest {
protected:
    void SetUp() override {
        UnitDamageTest::SetUp();
        UseContent();
        game::AssetCache::Init(false);
        engine::GameObject* object = Unit::CreateUnit(UnitType::RIVOREZURA);
        ASSERT_NE(object, nullptr);
        unit = object->GetComponent<Unit>();
        unit->Init(nullptr);
        // Puts a known animation on track 0, so that a case can tell by its name whether a fall or
        // a death has replaced it.
        unit->PlayAnimation("Stand", true, 1.0f, 0, false);
    }
    // The playing speed of the whole figure: 1 is normal and 0 stands still.
    float Speed() const { return unit->skeletonAnimation->timeScale; }
    // Gives an empty string when nothing plays on the track, so callers can compare names without
    // checking for null.
    std::string Track0() const {
        const engine::TrackEntry* entry = unit->skeletonAnimation->State()->GetCurrent(0);
        return entry ? entry->AnimationName() : std::string();
    }
    Unit* unit = nullptr;
};

TEST_F(SpawnedUnitTest, ASlowAnimatesAtThreeQuartersForOneSecond) {
    unit->Slow();
    EXPECT_TRUE(unit->IsSlowed());
    // The speed is checked after an update, because UpdateSlow is what brings it in line with the
    // running slow, and what restores it later.
    unit->UpdateSlow();
    EXPECT_FLOAT_EQ(Speed(), 0.75f);
    // Slightly more than the one second of the slow, so a frame's rounding cannot leave it still
    // running.
    RunGameSeconds(1.05);
    unit->UpdateSlow();
    EXPECT_FLOAT_EQ(Speed(), 1.0f);
    EXPECT_FALSE(unit->IsSlowed());
}

TEST_F(SpawnedUnitTest, AHiddenBarShowsAgainWithTheStatusOfThatMoment) {
    if (!game::UserInterface::instance)
        engine::GameObject::Create("UserInterface")->AddComponent<game::UserInterface>();
    ASSERT_TRUE(unit->healthBar);
    engine::GameObject& bar = unit->healthBar->Owner();
    engine::GameObject* icon = unit->healthBar->statusIndicator.Get();
    ASSERT_NE(icon, nullptr);
    engine::Image* image = icon->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    // Stands in for a blow without going through the pipeline: the health falls to half and the
    // time of the change is fresh.
    const auto hurt = [&] {
        unit->health = unit->maxHealth * 0.5f;
        unit->lastHealthChange = static_cast<float>(engine::Time::time());
    };

    // Slowed and poisoned while whole: the bar stays hidden frame after frame.
    unit->Slow();
    unit->poisonPerPeriod = 3;
    // Several updates in a row make sure that status effects alone do not bring up the bar of a
    // unit at full health, on the first frame or later.
    for (int frame = 0; frame < 3; ++frame) unit->UpdateHealthBar();
    EXPECT_FALSE(bar.ActiveSelf());
    hurt();
    unit->UpdateHealthBar();
    EXPECT_TRUE(bar.ActiveSelf());
    EXPECT_TRUE(icon->ActiveSelf());
    EXPECT_EQ(image->sprite.path, "Sprites/Status/Slow");

    // The slow wears off while the bar is hidden again: it shows the poison next.
    unit->health = unit->maxHealth;
    unit->UpdateHealthBar();
    EXPECT_FALSE(bar.ActiveSelf());
    // The slow is ended by its flag while the bar is hidden, so the bar must work out the icon
    // anew when it returns instead of keeping the one it last showed.
    unit->hasBeenSlowed = false;
    unit->UpdateHealthBar();
    hurt();
    unit->UpdateHealthBar();
    EXPECT_TRUE(icon->ActiveSelf());
    EXPECT_EQ(image->sprite.path, "Sprites/Status/Poison");

    // And nothing at all once the poison is cured out of sight.
    unit->health = unit->maxHealth;
    unit->UpdateHealthBar();
    // With no effect left the bar returns on its own, and the old poison icon must not come back
    // with it.
    unit->poisonPerPeriod = 0;
    unit->UpdateHealthBar();
    hurt();
    unit->UpdateHealthBar();
    EXPECT_TRUE(bar.ActiveSelf());
    EXPECT_FALSE(icon->ActiveSelf());
}

TEST_F(SpawnedUnitTest, AFreezeEasesToAStandstillThenLetsGo) {
    unit->Freeze();
    EXPECT_TRUE(unit->IsFrozen());
    // Starts at normal speed; each frame is compared with the one before, so the speed may fall or
    // hold but not rise during the first 1.2 seconds.
    float previous = 1.0f;
    bool stopped = false;
    const double start = engine::Time::time();
    while (engine::Time::time() - start < 1.2) {
        RunFrames(1);
        unit->UpdateFreeze();
        EXPECT_LE(Speed(), previous);
        previous = Speed();
        // Remembers that a full stop was reached at some frame, without fixing when.
        stopped = stopped || Speed() == 0.0f;
    }
    EXPECT_TRUE(stopped);
    // The body is optional, so its velocity is checked just when there is one, and while the
    // freeze still holds.
    if (engine::Rigidbody2D* body = unit->rigidbody2d.Get()) {
        EXPECT_EQ(body->Velocity().x, 0.0f);
        EXPECT_EQ(body->Velocity().y, 0.0f);
    }
    // Brings the total to about 1.4 seconds, by which the freeze must have ended and the speed be
    // back at 1.
    RunGameSeconds(0.2);
    unit->UpdateFreeze();
    EXPECT_FLOAT_EQ(Speed(), 1.0f);
    EXPECT_FALSE(unit->IsFrozen());
}

TEST_F(SpawnedUnitTest, AStunLastsItsTimeNeverExtendsAndFallsWhenAsked) {
    struct Case {
        const char* name;
        bool stunReduction;
        bool shouldFall;
        float seconds;
        // Seconds the stun must really last; the reducing skin leaves a fifth, so 2 seconds become
        // 0.4.
        float expectedLength;
        const char* expectedTrack0;
    };
    const Case cases[] = {
        {"plain", false, false, 2.0f, 2.0f, "Stand"},
        {"with a fall", false, true, 2.0f, 2.0f, "Fall"},
        {"reduced by the skin", true, false, 2.0f, 0.4f, "Stand"},
    };
    game::Skin reduction;
    reduction.hasStunReduction = true;
    // A skin without perks for the other rows, so the unit is never left wearing the reducing one.
    game::Skin plain;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ends the stun of the previous row; while it ran, the new one would be ignored.
        unit->timeStunnedTill = 0.0f;
        unit->currentSkin = c.stunReduction ? &reduction : &plain;
        // Needed because the row before may have left the unit in its fall.
        unit->PlayAnimation("Stand", true, 1.0f, 0, false);
        const float now = static_cast<float>(engine::Time::time());
        unit->Stun(c.seconds, c.shouldFall);
        EXPECT_NEAR(unit->timeStunnedTill - now, c.expectedLength, 1e-4f);
        EXPECT_EQ(Track0(), c.expectedTrack0);
        // Longer than the running stun, and no time passes in between, so the end must stay where
        // the first call put it.
        unit->Stun(10.0f, true);
        EXPECT_NEAR(unit->timeStunnedTill - now, c.expectedLength, 1e-4f) << "a stun never extends a running one";
    }
}

TEST_F(SpawnedUnitTest, TheDeadDoNotFallFromAStun) {
    unit->Kill(false, 1, false);
    const std::string death = Track0();
    // Clears any running stun, so that the missing fall is owed to the unit being dead and not to
    // an earlier stun blocking this one.
    unit->timeStunnedTill = 0.0f;
    unit->Stun(1.0f, true);
    EXPECT_EQ(Track0(), death);
}

TEST(UnitDamageKinds, EachDamageKindShowsAsItsOwnDisplayKind) {
    using D = HealthTick::DisplayType;
    EXPECT_EQ(Unit::DisplayTypeFromDamageType(DamageType::NORMAL), D::NORMAL);
    EXPECT_EQ(Unit::DisplayTypeFromDamageType(DamageType::FIRE), D::FIRE);
    EXPECT_EQ(Unit::DisplayTypeFromDamageType(DamageType::POISON), D::POISON);
    EXPECT_EQ(Unit::DisplayTypeFromDamageType(DamageType::CRIT), D::CRIT);
}

TEST(HealthTickFormat, AmountsAreGroupedByThousandsAndZeroIsBlank) {
    // Zero gives an empty text instead of "0", so a blow of nothing would show no digit.
    EXPECT_EQ(HealthTick::FormatAmount(0), "");
    EXPECT_EQ(HealthTick::FormatAmount(7), "7");
    EXPECT_EQ(HealthTick::FormatAmount(999), "999");
    EXPECT_EQ(HealthTick::FormatAmount(1000), "1,000");
    EXPECT_EQ(HealthTick::FormatAmount(1234567), "1,234,567");
    // The sign stands outside the grouping: the digits 1500 are split as "1,500" and the minus
    // goes in front.
    EXPECT_EQ(HealthTick::FormatAmount(-1500), "-1,500");
}

} // namespace

namespace {

TEST_F(UnitDamageTest, AnAmountSizesEveryTextOfTheNumberAndGivesItsStyle) {
    struct Case {
        int32_t amount;
        bool isCrit;
        float percentOfTotal;
        int fontSize;
        bool bold, italic;
    };
    // A share of 0.25 is halfway to 0.5, so 32.5 is cut to 32, and 50 / 75 adds nothing. At 0.5
    // the size is 40, and 300 / 75 adds 4 to make 44. The critical row adds 5 to the same 32.
    const Case cases[] = {
        {50, false, 0.25f, 32, false, true},   // halfway from 25 to 40
        {50, true, 0.25f, 37, true, false},    // a critical hit is larger and bold
        {300, false, 0.5f, 44, false, true},   // + 300 / 75
        {10, false, 0.6f, 50, false, true},    // past the largest share
    };
    engine::GameObject* object = engine::GameObject::Create("HealthTick");
    std::vector<engine::TextMesh*> texts;
    // Two child texts, so the case shows that the size and style reach each of them and not just
    // the first.
    for (const char* name : {"Text", "Shadow"}) {
        engine::GameObject* child = engine::GameObject::Create(name);
        child->GetTransform().SetParent(object);
        texts.push_back(child->AddComponent<engine::TextMesh>());
    }
    HealthTick* tick = object->AddComponent<HealthTick>();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amount << (c.isCrit ? " crit " : " ") << c.percentOfTotal);
        // The same tick serves all rows, so init must also take back what an earlier row set, such
        // as the bold of the critical hit.
        tick->init(1, {0, 0, 0}, c.amount, HealthTick::DisplayType::NORMAL, c.isCrit, c.percentOfTotal);
        for (const engine::TextMesh* text : texts) {
            EXPECT_EQ(text->fontSize, c.fontSize);
            EXPECT_EQ(text->bold, c.bold);
            EXPECT_EQ(text->italic, c.italic);
        }
    }
    // Still the state of the last row, whose size was 50.
    EXPECT_FLOAT_EQ(texts.front()->LineHeight(), 50 * texts.front()->characterSize) << "the size reaches the drawing";
}

TEST_F(UnitDamageTest, TheStatusIconShowsSlowThenBurnThenPoison) {
    struct Case {
        const char* name;
        bool slowed, burnt, poisoned;
        const char* expected; ///< null: hidden
    };
    // Rows overlap on purpose: the burnt unit is also poisoned and the slowed one has all three
    // effects, which fixes the order in which one hides another.
    const Case cases[] = {
        {"healthy", false, false, false, nullptr},     {"poisoned", false, false, true, "Icons/Poison"},
        {"burnt", false, true, true, "Icons/Burn"},   {"slowed", true, true, true, "Icons/Slow"},
    };
    CountingUnit* unit = Plain();
    engine::GameObject* barObject = engine::GameObject::Create("Bar");
    game::HealthBar* bar = barObject->AddComponent<game::HealthBar>();
    engine::GameObject* icon = engine::GameObject::Create("Status");
    icon->GetTransform().SetParent(barObject);
    engine::Image* image = icon->AddComponent<engine::Image>();
    bar->statusIndicator.target = icon;
    bar->poison.path = "Icons/Poison";
    bar->burn.path = "Icons/Burn";
    bar->slow.path = "Icons/Slow";
    for (const Case& c : cases) {
        unit->hasBeenSlowed = c.slowed;
        // A burn is known by its start time: the present moment means it has just begun, and NEVER
        // means there is none.
        unit->burnStartTime = c.burnt ? static_cast<float>(engine::Time::time()) : Unit::NEVER;
        unit->poisonPerPeriod = c.poisoned ? 3 : 0;
        bar->UpdateStatus(*unit);
        EXPECT_EQ(icon->ActiveSelf(), c.expected != nullptr) << c.name;
        // A null expectation means a hidden icon, whose path does not matter and could not be
        // compared.
        if (c.expected) {
            EXPECT_EQ(image->sprite.path, c.expected) << c.name;
        }
    }
    // The unit still has all three effects from the last row, so a slow without a sprite must hide
    // the icon and not fall back to the burn.
    bar->slow.path.clear();
    unit->hasBeenSlowed = true;
    bar->UpdateStatus(*unit);
    EXPECT_FALSE(icon->ActiveSelf()) << "no sprite, no icon";
}

} // namespace
