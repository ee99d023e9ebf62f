// The shielded spearman: upgrades, the shield, the spear throw, its behaviour and
// the Vuvivazu Madness power, in a running match.
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/Ai.h"
#include "core/AssetCache.h"
#include "core/ObjectPool.h"
#include "core/Game.h"
#include "core/Team.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/Slot.h"
#include "engine/content/Templates.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody2D.h"
#include "progress/CampaignData.h"
#include "support/MatchFixture.h"
#include "units/Arrow.h"
#include "units/Barricade.h"
#include "units/SpearUpgradePicker.h"
#include "units/Vuvivazu.h"
#include "units/VuvivazuAi.h"
#include "units/VuvivazuMadness.h"

namespace {

using game::CampaignData;
using game::Team;
using game::Unit;
using game::UnitType;
using game::Vuvivazu;
using game::VuvivazuAi;
using game::VuvivazuMadness;

/// Answers one fixed word and counts how often it was asked.
class FixedSource : public engine::RandomSource {
public:
    // The counter stays with the test because Random takes ownership of the source: once the
    // source is replaced, the test can still read how often it was asked. The int must outlive the
    // injection.
    FixedSource(uint32_t word, int* calls) : word(word), calls(calls) {}
    uint32_t Next() override {
        ++*calls;
        return word;
    }

private:
    uint32_t word;
    int* calls;
};

/// The word for which Random::Value() answers `value`.
uint32_t WordFor(float value) { return static_cast<uint32_t>(std::lround(value * 0xFFFFFF)) << 8; }

// Shared ground for the tests below: a match started on first use, units built through their team,
// and a few probes into the hand slot and the spear pool. Tests mostly swap the unit's own
// behaviour for StandStill, so that what changes comes from the call under test.
class VuvivazuTest : public matchtest::MatchFixture {
protected:
    // Random's source is static and would carry over into the next test, where a FixedSource would
    // still point at a dead local counter. It is dropped before the base fixture takes the match
    // down.
    void TearDown() override {
        engine::Random::Inject(nullptr);
        MatchFixture::TearDown();
    }

    // Starts the match on the first call and hands back the same one afterwards. Starting late
    // lets a test change the content first, as the one with the broken spear template does.
    game::Game& Match() {
        if (!match) match = &StartMatch("Skirmish");
        return *match;
    }

    // The cast gives null both when the team builds nothing and when it builds another class, so
    // one ASSERT_NE in the caller covers both.
    Vuvivazu* Build(Team& team) {
        Unit* unit = team.BuildUnit(UnitType::VUVIVAZU, false);
        return dynamic_cast<Vuvivazu*>(unit);
    }

    /// A unit of the side that stands still and never guards: its decisions are
    /// switched off, so a blow or a spear meets it as the numbers say.
    Unit* Dummy(Team& team, UnitType kind, engine::Vec3 at) {
        Unit* unit = team.BuildUnit(kind, false);
        if (!unit) return nullptr;
        unit->ai = std::make_unique<matchtest::StandStill>(unit);
        unit->blockAnimations.clear();
        unit->SetPosition(at);
        return unit;
    }

    // Writes raw levels with no range check, which lets the tests store damaged values such as 99
    // or -4. Call it before Build, as the unit takes its numbers and looks from these levels when
    // it is set up.
    static void SetUpgrades(int spear, int shield, int helmet) {
        CampaignData::upgrades[CampaignData::U_VUVIVAZU_SPEAR] = spear;
        CampaignData::upgrades[CampaignData::U_VUVIVAZU_SHIELD] = shield;
        CampaignData::upgrades[CampaignData::U_VUVIVAZU_HELMET] = helmet;
        CampaignData::Save();
    }

    // Null means either no weapon slot or a slot with nothing in it; HandName turns both into an
    // empty string.
    static const engine::Attachment* Hand(Vuvivazu& unit) {
        engine::Slot* slot = unit.GetSkeleton()->FindSlot(Unit::SLOT_WEAPON);
        return slot ? slot->GetAttachment() : nullptr;
    }

    static std::string HandName(Vuvivazu& unit) {
        const engine::Attachment* attachment = Hand(unit);
        return attachment ? attachment->name : std::string();
    }

    /// Throws and runs until the spear has left the hand.
    bool ThrowAndRelease(Vuvivazu& unit) {
        // False comes back in two cases: the unit refuses the throw, or the release does not
        // happen within the limit of 200. On true the spear has only just left, so callers can
        // look for it in flight or start timing from here.
        if (!unit.ThrowSpear()) return false;
        return RunUntil([&] { return unit.hasThrownSpear; }, 200);
    }

    VuvivazuMadness* Cast(Team& team) {
        engine::GameObject* object = templates->Instantiate("Spells/VuvivazuMadness");
        VuvivazuMadness* madness = object ? object->GetComponent<VuvivazuMadness>() : nullptr;
        // The team has to be set before the frame runs, because the start step in that frame
        // already works on the team's units. With a missing template the frame still runs and null
        // is returned.
        if (madness) madness->Init(&team);
        RunFrames(1); // its start step
        return madness;
    }

    /// The spear in flight, or null.
    static game::Arrow* FlyingSpear() {
        const game::ObjectPool* pool = game::AssetCache::GetEffectPool(Vuvivazu::SPEAR_EFFECT);
        if (!pool) return nullptr;
        // The pool keeps its copies for reuse, so an entry may be null, inactive or a spear that
        // has already stopped. The first one still moving is returned, which is enough as long as
        // a test has one spear in the air.
        for (engine::GameObject* copy : pool->Copies()) {
            game::Arrow* arrow = copy && copy->ActiveSelf() ? copy->GetComponent<game::Arrow>() : nullptr;
            if (arrow && !arrow->hasStopped) return arrow;
        }
        return nullptr;
    }

    static engine::Vec3 At(const Unit& unit) { return unit.Owner().GetTransform().Position(); }

    // Null until the first Match() call.
    game::Game* match = nullptr;
};

// --- Numbers of the armory ---

struct UpgradeCase {
    // Becomes the suffix of the generated test name, so it must be unique in the list and made of
    // letters, digits or underscores.
    const char* name;
    int spear, shield, helmet;
    float damage, health, blockChance;
};

class VuvivazuUpgradeTest : public VuvivazuTest, public ::testing::WithParamInterface<UpgradeCase> {};

// Template: damage 40, health 320, block chance 0.3.
TEST_P(VuvivazuUpgradeTest, TheUserSidesUnitsTakeTheArmoryLevelsOnceAndTheEnemyKeepsTheTemplate) {
    const UpgradeCase& c = GetParam();
    game::Game& game = Match();
    SetUpgrades(c.spear, c.shield, c.helmet);

    Vuvivazu* unit = Build(*game.friendlyTeam);
    ASSERT_NE(unit, nullptr);
    // The first pass reads what the build gave, the second what a repeated Init gives. If Init
    // worked from the already raised value, spear level 3 would go from 64 to floor(1.6 x 64) =
    // 102 on the second pass.
    for (int life = 0; life < 2; ++life) {
        SCOPED_TRACE(life);
        EXPECT_FLOAT_EQ(unit->attackDamage, c.damage);
        EXPECT_FLOAT_EQ(unit->maxHealth, c.health);
        EXPECT_FLOAT_EQ(unit->health, c.health);
        EXPECT_NEAR(unit->vuvivazuBlockChance, c.blockChance, 1e-6f);
        unit->Init(game.friendlyTeam.get()); // the pooled copy reused
    }

    // Built while the raised levels are still stored, so an enemy that read the armory would show
    // it here.
    Vuvivazu* enemy = Build(*game.enemyTeam);
    ASSERT_NE(enemy, nullptr);
    EXPECT_FLOAT_EQ(enemy->attackDamage, 40.0f);
    EXPECT_FLOAT_EQ(enemy->maxHealth, 320.0f);
    EXPECT_FLOAT_EQ(enemy->vuvivazuBlockChance, 0.3f);
}

// Shield and helmet each add 0.2 of the base health per level, and the shares are summed before
// multiplying: all3 gives 320 x (1 + 0.6 + 0.6) = 704, whereas multiplying the two factors would
// give 819.2. The spear adds 0.2 of the damage per level, so level 1 gives 1.2 x 40 = 48. The
// chance grows with the shield alone, 0.3 + 3 x 0.1 = 0.6.
INSTANTIATE_TEST_SUITE_P(
    Levels, VuvivazuUpgradeTest,
    ::testing::Values(UpgradeCase{"none", 0, 0, 0, 40, 320, 0.3f},
                      UpgradeCase{"spear3", 3, 0, 0, 64, 320, 0.3f},       // floor(1.6 x 40)
                      UpgradeCase{"spear1", 1, 0, 0, 48, 320, 0.3f},
                      UpgradeCase{"shield2", 0, 2, 0, 40, 448, 0.5f},      // +0.2 x 2 of health, +0.1 x 2 of chance
                      UpgradeCase{"helmet1", 0, 0, 1, 40, 384, 0.3f},
                      UpgradeCase{"all3", 3, 3, 3, 64, 704, 0.6f},
                      UpgradeCase{"damagedHigh", 99, 99, 99, 64, 704, 0.6f}, // clamped to the armory's 3
                      UpgradeCase{"damagedNegative", -4, -4, -4, 40, 320, 0.3f}),
    [](const ::testing::TestParamInfo<UpgradeCase>& info) { return std::string(info.param.name); });

TEST_F(VuvivazuTest, TheSavedLevelsPickTheLooksAndDamagedOnesShowTheLastLook) {
    game::Game& game = Match();
    struct Case {
        int level;
        const char *spear, *helm, *shield;
    } cases[] = {
        {0, "vuvivazu_spear_0", "vuvivazu_helm_0", "vuvivazu_shield_0"},
        {2, "vuvivazu_spear_2", "vuvivazu_helm_2", "vuvivazu_shield_2"},
        {3, "vuvivazu_spear_3", "vuvivazu_helm_3", "vuvivazu_shield_3"},
        {57, "vuvivazu_spear_3", "vuvivazu_helm_3", "vuvivazu_shield_3"},
        {-2, "vuvivazu_spear_0", "vuvivazu_helm_0", "vuvivazu_shield_0"},
    };
    // Levels 57 and -2 lie outside the armory's 0 to 3 and must land on the nearest end, for the
    // looks as well as for the numbers.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        SetUpgrades(c.level, c.level, c.level);
        Vuvivazu* unit = Build(*game.friendlyTeam);
        ASSERT_NE(unit, nullptr);
        engine::Skeleton& skeleton = *unit->GetSkeleton();
        EXPECT_EQ(skeleton.FindSlot(Unit::SLOT_WEAPON)->AttachmentName(), c.spear);
        EXPECT_EQ(skeleton.FindSlot(Unit::SLOT_HELMET)->AttachmentName(), c.helm);
        // The shield hangs in the skeleton's arrow slot, so that is where its look is read.
        EXPECT_EQ(skeleton.FindSlot(Unit::SLOT_ARROW)->AttachmentName(), c.shield);
        unit->RemoveWithoutKilling();
    }
}

// --- The shield ---

struct ShieldCase {
    const char* name;
    float chance;
    // What Random::Value() answers to every draw while the hit is dealt.
    float drawn;
    bool blockable;
    bool cancelled;
};

class VuvivazuShieldTest : public VuvivazuTest, public ::testing::WithParamInterface<ShieldCase> {};

TEST_P(VuvivazuShieldTest, ABlockableHitIsCancelledBelowTheChanceWhateverTheUnitIsDoing) {
    const ShieldCase& c = GetParam();
    game::Game& game = Match();
    Vuvivazu* unit = Build(*game.enemyTeam);
    ASSERT_NE(unit, nullptr);
    // Set directly on the unit, so the case depends on neither the template nor the armory.
    unit->vuvivazuBlockChance = c.chance;
    // Running and attacking do not lower the shield.
    unit->PlayAnimation(unit->attackAnimations.front(), false, 1.0f, 0, false);

    int calls = 0;
    // Injected only after the unit is built and animated, so the counter holds nothing but the
    // draws made inside Damage.
    engine::Random::Inject(std::make_unique<FixedSource>(WordFor(c.drawn), &calls));
    unit->Damage(50.0f, -1.0f, nullptr, false, c.blockable, Unit::DAMAGE_TYPE::NORMAL);
    engine::Random::Inject(nullptr);

    // This holds for the unblockable hit and for a chance of zero too: the draw comes whether or
    // not it can change the outcome. At least one is asked for, so further draws within Damage do
    // no harm.
    EXPECT_GE(calls, 1) << "a chance is drawn for every hit";
    // A cancelled hit costs no health at all. For the others any loss will do, since the size of
    // the blow is not the subject here.
    if (c.cancelled) EXPECT_FLOAT_EQ(unit->health, unit->maxHealth);
    else EXPECT_LT(unit->health, unit->maxHealth);
}

// The values sit close on both sides of the chance: 0.29 against 0.3 is cancelled, 0.31 is not. A
// draw of 0 against a chance of 0 is not cancelled either, so the comparison is strictly below. A
// draw of 0.45 is stopped at 0.5 and would get through at the template's 0.3.
INSTANTIATE_TEST_SUITE_P(Chances, VuvivazuShieldTest,
                         ::testing::Values(ShieldCase{"below", 0.3f, 0.29f, true, true},
                                           ShieldCase{"above", 0.3f, 0.31f, true, false},
                                           ShieldCase{"unblockable", 0.3f, 0.0f, false, false},
                                           ShieldCase{"noShield", 0.0f, 0.0f, true, false},
                                           ShieldCase{"upgraded", 0.5f, 0.45f, true, true}),
                         [](const ::testing::TestParamInfo<ShieldCase>& info) { return std::string(info.param.name); });

TEST_F(VuvivazuTest, TheDeadTakeNoHitAndDrawNoChance) {
    game::Game& game = Match();
    Vuvivazu* unit = Build(*game.enemyTeam);
    ASSERT_NE(unit, nullptr);
    // With a chance of 1 and a draw of 0 a living unit would block. Zero calls therefore show that
    // death is checked before the chance is drawn.
    unit->vuvivazuBlockChance = 1.0f;
    unit->Kill(false, 1, false);
    ASSERT_TRUE(unit->IsDead());

    int calls = 0;
    engine::Random::Inject(std::make_unique<FixedSource>(WordFor(0.0f), &calls));
    unit->Damage(50.0f, -1.0f, nullptr, false, true, Unit::DAMAGE_TYPE::NORMAL);
    engine::Random::Inject(nullptr);
    EXPECT_EQ(calls, 0);
    EXPECT_FLOAT_EQ(unit->health, 0.0f);
}

// --- The spear ---

TEST_F(VuvivazuTest, AThrowEmptiesTheHandDrawsTheSwordAndReArmsOnlyBehindTheWall) {
    game::Game& game = Match();
    Team& team = *game.friendlyTeam;
    Vuvivazu* unit = Build(team);
    ASSERT_NE(unit, nullptr);
    unit->ai = std::make_unique<matchtest::StandStill>(unit); // the test moves it
    // The friendly side's field lies towards larger x: wallX + 6 is out in front, wallX - 3 is
    // behind the wall.
    const float wallX = team.wall->GetTransform().Position().x;
    const float y = At(*unit).y;
    unit->SetPosition({wallX + 6.0f, y, y});
    const std::string spear = HandName(*unit);
    ASSERT_EQ(spear, "vuvivazu_spear_0");

    ASSERT_TRUE(unit->ThrowSpear());
    EXPECT_FALSE(unit->ThrowSpear()) << "one throw at a time";
    EXPECT_TRUE(unit->IsThrowingSpear());
    ASSERT_TRUE(RunUntil([&] { return unit->hasThrownSpear; }, 200));
    EXPECT_EQ(Hand(*unit), nullptr);
    EXPECT_FLOAT_EQ(unit->attackRangeMultiplier, Vuvivazu::SWORD_RANGE_MULTIPLIER);
    // The throw is reported to the team as a projectile launch. This is the same field the guard
    // test sets on the enemy team to put a defender under threat.
    EXPECT_NEAR(team.lastProjectileLaunchTime, unit->timeSpearThrown, 1e-4f);
    EXPECT_FALSE(unit->ThrowSpear()) << "the spear is out";

    // Behind its wall before the sword is drawn: no re-arming yet.
    unit->SetPosition({wallX - 3.0f, y, y});
    // After 0.2 seconds the sword is not yet drawn, so standing behind the wall changes nothing.
    // The unit goes back to the field before the draw ends, and 0.5 seconds after the release the
    // sword is in hand.
    RunGameSeconds(0.2);
    EXPECT_TRUE(unit->hasThrownSpear);
    unit->SetPosition({wallX + 6.0f, y, y});
    RunGameSeconds(0.3);
    EXPECT_EQ(HandName(*unit), "vuvivazu_sword");
    EXPECT_TRUE(unit->hasThrownSpear) << "out on the field it keeps fighting with the sword";

    unit->SetPosition({wallX - 3.0f, y, y});
    // With the sword drawn, being behind the wall is enough: the spear returns and the sword's
    // range multiplier is undone with it.
    RunFrames(2);
    EXPECT_FALSE(unit->hasThrownSpear);
    EXPECT_EQ(HandName(*unit), spear);
    EXPECT_FLOAT_EQ(unit->attackRangeMultiplier, 1.0f);
}

TEST_F(VuvivazuTest, OnlyTheGoldenTemplateReArmsAnywhereAfterTenSeconds) {
    game::Game& game = Match();
    Team& team = *game.enemyTeam;
    for (UnitType kind : {UnitType::VUVIVAZU, UnitType::VUVIVAZU_GOLD}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Vuvivazu* unit = Build(team);
        ASSERT_NE(unit, nullptr);
        // Both passes build the ordinary unit and change just this field, so a difference in
        // re-arming can come from nothing else.
        unit->prefabType = kind;
        unit->ai = std::make_unique<matchtest::StandStill>(unit);
        const float y = At(*unit).y;
        // Placed out on the field, so that the re-arming behind the wall cannot explain a returned
        // spear.
        unit->SetPosition({0.0f, y, y});
        ASSERT_TRUE(ThrowAndRelease(*unit));
        // The two waits put the ten seconds between them: at 9.5 the spear is still out for both
        // kinds, at 10.5 it is back for the golden one alone.
        RunGameSeconds(9.5);
        EXPECT_TRUE(unit->hasThrownSpear);
        RunGameSeconds(1.0);
        EXPECT_EQ(unit->hasThrownSpear, kind != UnitType::VUVIVAZU_GOLD);
        unit->RemoveWithoutKilling();
    }
}

TEST_F(VuvivazuTest, IsAttackingIgnoresItsArgumentThroughTheThrow) {
    game::Game& game = Match();
    Vuvivazu* unit = Build(*game.enemyTeam);
    ASSERT_NE(unit, nullptr);
    unit->ai = std::make_unique<matchtest::StandStill>(unit);
    EXPECT_FALSE(unit->IsAttacking(true));
    ASSERT_TRUE(unit->ThrowSpear());
    // The first comparison is made before any frame has run, right after the throw starts. The
    // sixty frames carry it on through the release to the end of the throw, which the last check
    // relies on.
    for (int frame = 0; frame < 60; ++frame) {
        ASSERT_EQ(unit->IsAttacking(true), unit->IsAttacking(false)) << frame;
        RunFrames(1);
    }
    EXPECT_FALSE(unit->IsAttacking(true)) << "the throw is over";
}

TEST_F(VuvivazuTest, WithoutAPooledSpearTheThrowStillEmptiesTheHand) {
    // Has to come before Match(), so that the match starts with the unreadable template in place.
    Content("Effects/Spear.json", "{ \"name\": "); // a broken template: the pool has no spear to give
    game::Game& game = Match();
    Vuvivazu* unit = Build(*game.enemyTeam);
    ASSERT_NE(unit, nullptr);
    unit->ai = std::make_unique<matchtest::StandStill>(unit);
    const float y = At(*unit).y;
    unit->SetPosition({0.0f, y, y});
    ASSERT_TRUE(ThrowAndRelease(*unit));
    EXPECT_EQ(Hand(*unit), nullptr);
    RunGameSeconds(0.5);
    EXPECT_EQ(HandName(*unit), "vuvivazu_sword");
}

struct SpearHitCase {
    const char* name;
    bool controlledAtThrow;
    bool controlledAtImpact;
    bool atBarricade;
    // Kept apart from the expected loss so that a case shows where the control factor is applied:
    // on the spear at the throw, and not again at the impact.
    float carried;  ///< the spear's damage as it leaves
    float expected; ///< what the target loses
};

class VuvivazuSpearHitTest : public VuvivazuTest, public ::testing::WithParamInterface<SpearHitCase> {};

TEST_P(VuvivazuSpearHitTest, TheDirectControlFactorCountsOnceAgainstAnyTarget) {
    const SpearHitCase& c = GetParam();
    game::Game& game = Match();
    Team& team = *game.friendlyTeam;
    Vuvivazu* unit = Build(team);
    ASSERT_NE(unit, nullptr);
    unit->ai = std::make_unique<matchtest::StandStill>(unit);
    const float y = -3.5f;
    unit->SetPosition({-2.0f, y, y});
    unit->directionFacing = 1.0f;
    Unit* target = nullptr;
    if (c.atBarricade) {
        // No team builds a barricade, so the test makes one with no side and enters it in the
        // match's list itself.
        engine::GameObject* object = templates->Instantiate("Units/Barricade");
        target = object ? object->GetComponent<Unit>() : nullptr;
        ASSERT_NE(target, nullptr);
        target->Init(nullptr);
        target->SetPosition({2.0f, y, y});
        game.barricades.push_back(static_cast<game::Barricade*>(target));
    } else {
        target = Dummy(*game.enemyTeam, UnitType::RIVOREZURA, {2.0f, y, y});
        ASSERT_NE(target, nullptr);
    }
    target->directionFacing = -1.0f; // faces the thrower: not struck from behind
    // Far more than the hardest hit of 400, so the loss is not cut short by the target dying.
    target->maxHealth = target->health = 5000.0f;
    team.SetUnitSelected(c.controlledAtThrow ? unit : nullptr);

    ASSERT_TRUE(ThrowAndRelease(*unit));
    game::Arrow* spear = FlyingSpear();
    ASSERT_NE(spear, nullptr);
    // The factor is already in the spear when it leaves: 200 x 2 = 400 for a controlled thrower.
    // Applied again at the impact it would cost the target 800, and read only at the impact the
    // releasedInFlight case would drop to 200.
    EXPECT_FLOAT_EQ(spear->damage, c.carried);
    EXPECT_EQ(spear->team, &team);
    EXPECT_FLOAT_EQ(spear->launchY, y);
    auto* models = spear->Owner().GetComponent<game::SpearUpgradePicker>();
    ASSERT_NE(models, nullptr);
    // Guards the loop below, which would pass without showing anything if there were fewer than
    // two models.
    ASSERT_GE(models->spears.size(), 2u);
    for (size_t i = 0; i < models->spears.size(); ++i)
        EXPECT_EQ(models->spears[i].Get()->ActiveSelf(), i == 1) << "the thrown spear shows its second model";
    // Changes the control while the spear is in the air; no frame runs between the release and the
    // contact, so nothing else moves.
    team.SetUnitSelected(c.controlledAtImpact ? unit : nullptr);
    // The contact as the physics step delivers it, at the target's chest.
    spear->Owner().GetTransform().SetPosition({target->Owner().GetTransform().Position().x, y + 0.4f, y});
    spear->OnTriggerEnter(*target->Owner().GetComponent<engine::Collider>());
    EXPECT_NEAR(5000.0f - target->health, c.expected, 0.5f);
    team.SetUnitSelected(nullptr);
}

// Spear damage 200; direct control x2 (userControlledDamageMultiplier).
INSTANTIATE_TEST_SUITE_P(
    Control, VuvivazuSpearHitTest,
    ::testing::Values(SpearHitCase{"free", false, false, false, 200.0f, 200.0f},
                      SpearHitCase{"controlled", true, true, false, 400.0f, 400.0f},
                      SpearHitCase{"releasedInFlight", true, false, false, 400.0f, 400.0f},
                      SpearHitCase{"freeAtABarricade", false, false, true, 200.0f, 200.0f},
                      SpearHitCase{"controlledAtABarricade", true, true, true, 400.0f, 400.0f},
                      SpearHitCase{"releasedInFlightAtABarricade", true, false, true, 400.0f, 400.0f}),
    [](const ::testing::TestParamInfo<SpearHitCase>& info) { return std::string(info.param.name); });

// --- Behaviour ---

TEST_F(VuvivazuTest, TheBehaviourThrowsOnlyWithAPermissionAndAtATargetInTheBand) {
    game::Game& game = Match();
    Vuvivazu* unit = Build(*game.friendlyTeam);
    ASSERT_NE(unit, nullptr);
    const float y = -3.5f;
    unit->SetPosition({0.0f, y, y});
    unit->directionFacing = 1.0f;
    Unit* target = Dummy(*game.enemyTeam, UnitType::RIVOREZURA, {5.0f, y, y});
    ASSERT_NE(target, nullptr);
    auto* ai = dynamic_cast<VuvivazuAi*>(unit->ai.get());
    ASSERT_NE(ai, nullptr);
    EXPECT_FALSE(ai->canThrowASpear) << "a fresh behaviour has no permission";

    // The pairs bracket the limits: 3.1 and 7.9 ahead are inside, 2.9 and 8.1 outside; 0.4 of
    // height is allowed, 0.6 is not. Distance is measured along the facing, so -5 counts when the
    // unit faces left, and 5 does not.
    struct Case {
        float dx, dy, facing;
        bool inBand;
    } cases[] = {{5, 0, 1, true},     {3.1f, 0.4f, 1, true}, {7.9f, -0.4f, 1, true}, {2.9f, 0, 1, false},
                 {8.1f, 0, 1, false}, {5, 0.6f, 1, false},   {5, 0, -1, false},      {-5, 0, -1, true}};
    for (const Case& c : cases) {
        // Depth follows height here as elsewhere in these tests: the third coordinate repeats y.
        target->SetPosition({c.dx, y + c.dy, y + c.dy});
        unit->directionFacing = c.facing;
        ai->target = target;
        EXPECT_EQ(ai->IsInThrowingBand(), c.inBand) << c.dx << " " << c.dy << " " << c.facing;
    }

    target->SetPosition({5.0f, y, y});
    unit->directionFacing = 1.0f;
    ai->target = target;
    ai->Update();
    EXPECT_FALSE(unit->IsThrowingSpear()) << "no permission, no throw";

    ai->EnableASingleSpearThrow();
    // Target and facing are set again because the first Update may have changed them. The
    // permission is then the one thing that differs between the two calls.
    ai->target = target;
    unit->directionFacing = 1.0f;
    ai->Update();
    EXPECT_TRUE(unit->IsThrowingSpear());
    EXPECT_FALSE(ai->canThrowASpear) << "one permission buys one throw";
}

TEST_F(VuvivazuTest, TheGuardStaysUpWhileRunningExceptAtArchersAndGiants) {
    game::Game& game = Match();
    Team& team = *game.friendlyTeam;
    Vuvivazu* unit = Build(team);
    ASSERT_NE(unit, nullptr);
    unit->ai = std::make_unique<matchtest::StandStill>(unit);
    // A second behaviour on the same unit, called by hand. The unit itself carries StandStill, so
    // running frames would not let the two compete.
    VuvivazuAi behaviour(unit);
    const float y = -3.5f;
    unit->SetPosition({team.wall->GetTransform().Position().x + 2.0f, y, y}); // near home: no running away
    Unit* foe = Dummy(*game.enemyTeam, UnitType::RIVOREZURA, {10.0f, y, y});
    ASSERT_NE(foe, nullptr);
    team.stance = Team::Stance::DEFEND;

    struct Case {
        bool running;
        bool hasTarget;
        UnitType kind;
        // While running, the refusal goes by exact kind: ARCHER, GIANT and GIANT_BOSS lower the
        // guard, ARCHER_ELITE and GIANT_LEADER do not. Running without a target gives no guard
        // either, while a standing unit blocks in both cases listed, even against an archer.
        bool blocks;
    } cases[] = {
        {true, true, UnitType::ARCHER, false},      {true, true, UnitType::GIANT, false},
        {true, true, UnitType::GIANT_BOSS, false},  {true, true, UnitType::ARCHER_ELITE, true},
        {true, true, UnitType::GIANT_LEADER, true}, {true, true, UnitType::RIVOREZURA, true},
        {true, false, UnitType::RIVOREZURA, false}, {false, true, UnitType::ARCHER, true},
        {false, false, UnitType::ARCHER, true},
    };
    for (const Case& c : cases) {
        // Packs the case into one number: the last digit is 3 for running with a target, 2 for
        // running without, 1 for standing with one and 0 for neither.
        SCOPED_TRACE(static_cast<int>(c.kind) * 10 + c.running * 2 + c.hasTarget);
        unit->PlayAnimation("", false, 1.0f, 1, false);
        unit->PlayAnimation(c.running ? unit->runAnimations.front() : unit->standAnimations.front(), true, 1.0f, 0,
                            false);
        ASSERT_EQ(unit->IsRunning(), c.running);
        // Only the kind is overwritten; the body stays the same RIVOREZURA dummy throughout.
        foe->type = c.kind;
        behaviour.target = c.hasTarget ? foe : nullptr;
        // Under threat: the enemy has just launched a projectile at a defending side.
        game.enemyTeam->lastProjectileLaunchTime = static_cast<float>(engine::Time::time());
        // Put far into the past on each pass, so a guard from the previous case does not count. A
        // later value after UpdateBlock means the guard went up in this one.
        unit->blockTime = -100.0f;
        behaviour.UpdateBlock();
        EXPECT_EQ(unit->blockTime > -100.0f, c.blocks);
    }
}

TEST_F(VuvivazuTest, AnUnspentPermissionWaitsWhileTheSpearIsOut) {
    game::Game& game = Match();
    Vuvivazu* unit = Build(*game.enemyTeam);
    ASSERT_NE(unit, nullptr);
    auto* ai = dynamic_cast<VuvivazuAi*>(unit->ai.get());
    ASSERT_NE(ai, nullptr);
    // Gives up ownership without deleting, and the next line takes it over. Assigning StandStill
    // first would destroy the behaviour that ai still points to.
    unit->ai.release(); // driven by hand below
    std::unique_ptr<VuvivazuAi> owned(ai);
    unit->ai = std::make_unique<matchtest::StandStill>(unit);
    const float y = -3.5f;
    unit->SetPosition({0.0f, y, y});
    ASSERT_TRUE(ThrowAndRelease(*unit));

    Unit* target = Dummy(*game.friendlyTeam, UnitType::RIVOREZURA, {-5.0f, y, y});
    ASSERT_NE(target, nullptr);
    ai->EnableASingleSpearThrow();
    ai->target = target;
    unit->directionFacing = -1.0f;
    EXPECT_FALSE(unit->ThrowSpear());
    EXPECT_TRUE(ai->canThrowASpear) << "kept while the spear is out";
}

// --- Vuvivazu Madness ---

TEST_F(VuvivazuTest, MadnessGivesTheSidesVuvivazuOneThrowTheGlowAndFasterAttacks) {
    game::Game& game = Match();
    Team& team = *game.enemyTeam;
    Vuvivazu* before = Build(team);
    ASSERT_NE(before, nullptr);
    ASSERT_FALSE(before->madnessEffect.Get()->ActiveSelf());

    VuvivazuMadness* madness = Cast(team);
    ASSERT_NE(madness, nullptr);
    ASSERT_TRUE(team.IsSpellActive(game::ShopData::Item::VUVIVAZU_MADNESS));
    // The permission is handed out once, to the units present at the cast, so this later one gets
    // no throw. The glow and the faster attacks go with the running spell and reach it all the
    // same.
    Vuvivazu* after = Build(team);
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(dynamic_cast<VuvivazuAi*>(before->ai.get())->canThrowASpear);
    EXPECT_FALSE(dynamic_cast<VuvivazuAi*>(after->ai.get())->canThrowASpear) << "built after the cast";

    RunFrames(1);
    EXPECT_TRUE(before->madnessEffect.Get()->ActiveSelf());
    EXPECT_TRUE(after->madnessEffect.Get()->ActiveSelf());

    // Swapped only after the permission was read: with StandStill in place the cast to VuvivazuAi
    // would give null.
    after->ai = std::make_unique<matchtest::StandStill>(after);
    after->Attack();
    engine::TrackEntry* entry = after->skeletonAnimation->State()->GetCurrent(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_FLOAT_EQ(entry->timeScale, 1.5f);

    // Killed while the spell is still running, so the glow goes out because of the death and not
    // because the spell ended.
    after->Kill(false, 1, false);
    EXPECT_FALSE(after->madnessEffect.Get()->ActiveSelf()) << "death hides the glow";

    // The spell stays active for as long as its cooldown, and the extra 0.2 seconds step past the
    // end. The surviving unit must lose its glow with it.
    RunGameSeconds(madness->cooldown + 0.2);
    EXPECT_FALSE(team.IsSpellActive(game::ShopData::Item::VUVIVAZU_MADNESS));
    EXPECT_FALSE(before->madnessEffect.Get()->ActiveSelf());
}

struct MadnessBlowCase {
    const char* name;
    bool userSide;
    float factor;
};

class VuvivazuMadnessBlowTest : public VuvivazuTest, public ::testing::WithParamInterface<MadnessBlowCase> {};

TEST_P(VuvivazuMadnessBlowTest, OnlyTheUsersMadnessMakesBlowsHarder) {
    const MadnessBlowCase& c = GetParam();
    game::Game& game = Match();
    Team& own = c.userSide ? *game.friendlyTeam : *game.enemyTeam;
    Team& other = c.userSide ? *game.enemyTeam : *game.friendlyTeam;
    const float facing = static_cast<float>(own.direction);
    Vuvivazu* unit = Build(own);
    ASSERT_NE(unit, nullptr);
    unit->ai = std::make_unique<matchtest::StandStill>(unit);
    const float y = -3.5f;
    unit->SetPosition({0.0f, y, y});
    Unit* target = Dummy(other, UnitType::RIVOREZURA, {facing * 1.0f, y, y});
    ASSERT_NE(target, nullptr);
    target->directionFacing = -facing;
    target->maxHealth = target->health = 5000.0f;

    // Strikes directly, without waiting for the attack animation, and returns the health lost.
    // Clearing hasHit opens the unit for another blow, and the facing is restored in case a frame
    // in between turned it.
    const auto blow = [&] {
        unit->directionFacing = facing;
        const float before = target->health;
        unit->hasHit = false;
        unit->Hit();
        return before - target->health;
    };
    // Measured before the cast, so the test needs no fixed damage number: if the plain blow costs
    // 40, the user's side must reach 48 under the spell and the computer's side must stay at 40.
    const float plain = blow();
    ASSERT_GT(plain, 0.0f);
    Cast(own);
    // Cast runs a frame in which either unit may have shifted, so both are put back at the same
    // distance for a fair comparison.
    unit->SetPosition({0.0f, y, y});
    target->SetPosition({facing * 1.0f, y, y});
    EXPECT_NEAR(blow(), plain * c.factor, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Sides, VuvivazuMadnessBlowTest,
                         ::testing::Values(MadnessBlowCase{"user", true, 1.2f}, MadnessBlowCase{"computer", false, 1.0f}),
                         [](const ::testing::TestParamInfo<MadnessBlowCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(VuvivazuTest, TheComputerCastsMadnessWhenAttackingCloseWithAVuvivazu) {
    game::Game& game = Match();
    Team& team = *game.enemyTeam;
    const float y = -3.5f;
    Vuvivazu* unit = Build(team);
    ASSERT_NE(unit, nullptr);
    unit->ai = std::make_unique<matchtest::StandStill>(unit);
    unit->SetPosition({0.0f, y, y});
    Unit* foe = Dummy(*game.friendlyTeam, UnitType::RIVOREZURA, {-9.0f, y, y});
    ASSERT_NE(foe, nullptr);
    // Serves just to be asked for its decision. It is not created from the template or given a
    // team, so no spell is running.
    VuvivazuMadness rules;

    struct Case {
        const char* name;
        Team::Stance stance;
        bool hasFront, hasTarget;
        float foeX;
        bool cast;
    } cases[] = {
        {"close", Team::Stance::ATTACK, true, true, -9.0f, true},
        {"far", Team::Stance::ATTACK, true, true, -10.5f, false},
        {"defending", Team::Stance::DEFEND, true, true, -9.0f, false},
        {"noFront", Team::Stance::ATTACK, false, true, -9.0f, false},
        {"noTarget", Team::Stance::ATTACK, true, false, -9.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        team.stance = c.stance;
        foe->SetPosition({c.foeX, y, y});
        unit->ai->target = c.hasTarget ? foe : nullptr;
        team.mostForwardUnit = c.hasFront ? unit : nullptr;
        EXPECT_EQ(rules.AiShouldCast(&team), c.cast);
    }
    team.stance = Team::Stance::ATTACK;
    team.mostForwardUnit = unit;
    unit->ai->target = foe;
    foe->SetPosition({-9.0f, y, y});
    unit->RemoveWithoutKilling();
    team.mostForwardUnit = foe; // any front unit; the side has no Vuvivazu left
    // Stance, front unit and target are all provided again, so the refusal must come from the side
    // having no Vuvivazu.
    foe->ai->target = unit;
    EXPECT_FALSE(rules.AiShouldCast(&team));
}

// --- The spear's models ---

TEST_F(VuvivazuTest, TheSpearPickerShowsExactlyTheChosenModel) {
    // Content alone is enough here; the picker works on plain objects and no match is started.
    UseContent();
    engine::GameObject* root = engine::GameObject::Create("SpearHolder");
    auto* picker = root->AddComponent<game::SpearUpgradePicker>();
    std::vector<engine::GameObject*> models;
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* model = engine::GameObject::Create("Model" + std::to_string(i));
        model->GetTransform().SetParent(root, false);
        picker->spears.push_back({model, ""});
        models.push_back(model);
    }
    // Going from 1 back to 0 shows that the previous model is hidden again. Level 5 lies past the
    // three models, and then none of them may be visible.
    for (int level : {1, 0, 2, 5}) {
        picker->SetSpear(level);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(models[static_cast<size_t>(i)]->ActiveSelf(), i == level) << level;
    }
    engine::GameObject::Destroy(root);
}

} // namespace
