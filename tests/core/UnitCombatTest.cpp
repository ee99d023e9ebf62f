// The unit's attack, blow and guard over the game's own unit templates: which enemy
// a blow strikes, the splash, one blow per attack, the push, the attack and guard
// animations and their timing rules.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Ai.h"
#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "interface/UserInterface.h"
#include "progress/Skin.h"
#include "support/MatchFixture.h"
#include "units/Barricade.h"

namespace {

using game::Unit;
using game::UnitType;

// Fixture for cases that place units by hand around x = 30 and call the combat methods directly. A
// match exists but its time stands still, so positions and health change only through what a case
// does, unless it starts the clock itself.
class UnitCombatTest : public matchtest::MatchFixture {
protected:
    // Barricades pushed into the game's list by hand come out again before the base takes the
    // match down. The null check covers a case that ends with no game instance.
    void TearDown() override {
        if (game::Game::instance) {
            auto& list = game::Game::instance->barricades;
            for (game::Barricade* added : addedBarricades) list.erase(std::remove(list.begin(), list.end(), added), list.end());
        }
        MatchFixture::TearDown();
    }

    /// A match that has not started: the sides exist and time stands still.
    game::Game& Match() { return StartMatch("Skirmish", false); }

    // Sets x and depth (y), with z kept at 0. Barricades can be passed too, as they convert to
    // Unit*.
    static void Place(Unit* unit, float x, float y) { unit->SetPosition({x, y, 0}); }

    // Builds a barricade without going through a team and registers it in the game's own list.
    // Game::instance is used unchecked, so call Match() first. With 1000 health it outlasts the
    // small blows dealt here, and a loss still shows against maxHealth.
    game::Barricade* AddBarricade(float x, float y) {
        engine::GameObject* object = engine::GameObject::Create("TestBarricade");
        game::Barricade* barricade = object->AddComponent<game::Barricade>();
        barricade->maxHealth = barricade->health = 1000;
        barricade->type = barricade->prefabType = UnitType::BARRICADE;
        barricade->SetEnabled(false);
        object->GetTransform().SetPosition({x, y, 0});
        game::Game::instance->barricades.push_back(barricade);
        addedBarricades.push_back(barricade);
        return barricade;
    }

    /// Every unit of both sides away from the spot the cases use.
    static void ClearTheField(game::Game& match) {
        // A side with direction 1 goes to x = -500 and one with direction -1 to x = 500, far from
        // the 30 to 45 the cases use. Statues stay where they are. Units built later are not
        // moved, so each of those has to be placed by its case.
        for (game::Team* side : {match.friendlyTeam.get(), match.enemyTeam.get()})
            for (Unit* unit : side->units)
                if (unit->type != UnitType::STATUE) unit->SetPosition({side->direction * -500.0f, -3.5f, 0});
    }

    static std::string Track(const Unit& unit, int track) {
        const engine::TrackEntry* entry = unit.skeletonAnimation->State()->GetCurrent(track);
        return entry ? entry->AnimationName() : std::string();
    }

    // Not owned; kept only so that TearDown can find what to take out of the game's list.
    std::vector<game::Barricade*> addedBarricades;
};

// Each case changes only the offset, the facing and the formation column. A target at the same x
// counts as in front when facing right but not when facing left. Column 1 reaches with
// attackRangeSecondLine: 0.5 gives 0.75 along x, so an enemy 1.0 ahead is missed, while columns 0
// and 2 reach 2.25.
TEST_F(UnitCombatTest, ABlowStrikesTheNearestEnemyInFrontWithinReach) {
    struct Case {
        const char* name;
        float facing;
        float dx, dy;
        int column;
        bool struck;
    };
    // Reach 1.5: along x below 2.25, in depth below 3.
    const Case cases[] = {
        {"ahead and deeper", 1, 2.2f, 2.9f, 0, true},
        {"too far ahead", 1, 2.3f, 0, 0, false},
        {"too deep", 1, 1.0f, 3.0f, 0, false},
        {"behind", 1, -1.0f, 0, 0, false},
        {"behind the other way", -1, 1.0f, 0, 0, false},
        {"facing it on the left", -1, -2.2f, 0, 0, true},
        {"level, facing right", 1, 0, 0, 0, true},
        {"level, facing left", -1, 0, 0, 0, false},
        {"second column uses its own range", 1, 1.0f, 0, 1, false},
        {"third column uses the front range", 1, 1.0f, 0, 2, true},
    };
    game::Game& match = Match();
    ClearTheField(match);
    Unit* attacker = match.friendlyTeam->BuildUnit(UnitType::RIVOREZURA, false);
    Unit* enemy = match.enemyTeam->BuildUnit(UnitType::RIVOREZURA, false);
    ASSERT_NE(attacker, nullptr);
    ASSERT_NE(enemy, nullptr);
    // Fixed here so that the limits in the table hold whatever ranges the unit's template carries.
    attacker->attackRange = 1.5f;
    attacker->attackRangeSecondLine = 0.5f;
    attacker->attackRangeMultiplier = 1.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place(attacker, 30, -3.5f);
        Place(enemy, 30 + c.dx, -3.5f + c.dy);
        attacker->directionFacing = c.facing;
        attacker->ai->colInFormation = c.column;
        // Compared with the enemy rather than with null, so one line serves hits and misses alike.
        EXPECT_EQ(attacker->FindTargetHit() == enemy, c.struck);
    }
}

// Both enemies are within the 2.25 reach, at 0.5 and 2.0. Without a target the nearer one is
// struck; once the AI names the farther one, that choice outranks distance.
TEST_F(UnitCombatTest, TheBehavioursTargetInReachIsStruckBeforeANearerEnemy) {
    game::Game& match = Match();
    ClearTheField(match);
    Unit* attacker = match.friendlyTeam->BuildUnit(UnitType::RIVOREZURA, false);
    Unit* near = match.enemyTeam->BuildUnit(UnitType::RIVOREZURA, false);
    Unit* far = match.enemyTeam->BuildUnit(UnitType::RIVOREZURA, false);
    attacker->attackRange = 1.5f;
    attacker->directionFacing = 1;
    Place(attacker, 30, -3.5f);
    Place(near, 30.5f, -3.5f);
    Place(far, 32, -3.5f);
    EXPECT_EQ(attacker->FindTargetHit(), near);
    attacker->ai->target = far;
    EXPECT_EQ(attacker->FindTargetHit(), far);
}

// A range of 1.5 reaches 3.75 for a barricade against 2.25 for a unit. When both are in reach, the
// nearer one is struck.
TEST_F(UnitCombatTest, BarricadesReachFartherAndCompeteOnDistance) {
    game::Game& match = Match();
    ClearTheField(match);
    Unit* attacker = match.friendlyTeam->BuildUnit(UnitType::RIVOREZURA, false);
    attacker->attackRange = 1.5f;
    attacker->directionFacing = 1;
    Place(attacker, 30, -3.5f);
    game::Barricade* barricade = AddBarricade(33.7f, -1.0f); // 3.7 < 3.75, depth not tested
    EXPECT_EQ(attacker->FindTargetHit(), barricade);
    Unit* enemy = match.enemyTeam->BuildUnit(UnitType::RIVOREZURA, false);
    Place(enemy, 31, -3.5f);
    EXPECT_EQ(attacker->FindTargetHit(), enemy) << "the nearer one";
    // Now 0.5 ahead against the enemy's 1.0. Its depth differs by 2.5, so a distance that included
    // depth would favour the enemy; expecting the barricade ties the comparison to x alone.
    Place(barricade, 30.5f, -1.0f);
    EXPECT_EQ(attacker->FindTargetHit(), barricade);
    // Both are now just or well out of reach: the barricade at 3.8 against 3.75, the enemy at 10
    // against 2.25.
    Place(barricade, 33.8f, -1.0f);
    Place(enemy, 40, -3.5f);
    EXPECT_EQ(attacker->FindTargetHit(), nullptr);
}

// hasHit is the latch that limits an attack to one blow: the first Hit sets it and the second
// finds it set. Without it the enemy would lose 40 instead of 20.
TEST_F(UnitCombatTest, OneAttackDealsOneBlowThatPushesItsTarget) {
    game::Game& match = Match();
    ClearTheField(match);
    Unit* attacker = match.friendlyTeam->BuildUnit(UnitType::RIVOREZURA, false);
    Unit* enemy = match.enemyTeam->BuildUnit(UnitType::RIVOREZURA, false);
    attacker->directionFacing = 1;
    attacker->attackDamage = 20;
    Place(attacker, 30, -3.5f);
    Place(enemy, 31, -3.5f);
    enemy->directionFacing = -1; // facing the blow
    ASSERT_TRUE(enemy->rigidbody2d);
    // Starts from rest, so a positive x velocity later can only come from the push.
    enemy->rigidbody2d->SetVelocity({0, 0});
    attacker->hasHit = false;
    attacker->Hit();
    attacker->Hit();
    EXPECT_TRUE(attacker->hasHit);
    EXPECT_NEAR(enemy->maxHealth - enemy->health, 20.0f, 1e-3f) << "one blow only";

    // The match was started with time standing still; the clock has to run for a couple of frames
    // before the push shows in the body's velocity.
    engine::Time::SetTimeScale(1.0f);
    RunFrames(2);
    EXPECT_GT(enemy->rigidbody2d->Velocity().x, 0.0f) << "pushed away from the attacker";

    Place(enemy, 40, -3.5f);
    EXPECT_EQ(attacker->HitWithDamage(20), nullptr) << "a blow into the air";
}

// Six enemies within half a unit of the centre compete for four places, and units are taken before
// barricades, so the barricade gets nothing until they are gone.
TEST_F(UnitCombatTest, ASplashStrikesAtMostFourOthersAndBarricadesNearTheStriker) {
    game::Game& match = Match();
    ClearTheField(match);
    Unit* attacker = match.friendlyTeam->BuildUnit(UnitType::RIVOREZURA, false);
    Place(attacker, 30, -3.5f);
    Unit* struck = match.enemyTeam->BuildUnit(UnitType::RIVOREZURA, false);
    Place(struck, 31, -3.5f);
    std::vector<Unit*> around;
    for (int i = 0; i < 6; ++i) {
        around.push_back(match.enemyTeam->BuildUnit(UnitType::RIVOREZURA, false));
        Place(around.back(), 31 + 0.1f * static_cast<float>(i), -3.4f);
    }
    Unit* outside = match.enemyTeam->BuildUnit(UnitType::RIVOREZURA, false);
    Place(outside, 31, -2.4f); // exactly 1 away in depth
    game::Barricade* barricade = AddBarricade(31.5f, -1.0f);

    attacker->SplashDamage({31, -3.5f, 0}, 10, struck);
    EXPECT_EQ(struck->health, struck->maxHealth) << "the unit struck is not splashed";
    EXPECT_EQ(outside->health, outside->maxHealth);
    int hit = 0;
    // Counts the wounded without asking which four of the six were chosen, so the order of
    // selection stays free.
    for (Unit* unit : around) hit += unit->health < unit->maxHealth ? 1 : 0;
    EXPECT_EQ(hit, 4);
    EXPECT_EQ(barricade->health, barricade->maxHealth) << "it came fifth";
    // The working list has to be empty after a splash, or the next one would begin with old
    // targets.
    EXPECT_TRUE(attacker->targetsToHitWithSplash.empty());

    // With fewer units the barricade near the striker takes its share.
    for (Unit* unit : around) Place(unit, 45, -3.5f);
    // The six now stand 14 away, the struck unit is excluded and the outside one is still out of
    // range, which leaves the barricade as the only candidate.
    attacker->SplashDamage({31, -3.5f, 0}, 10, struck);
    EXPECT_LT(barricade->health, barricade->maxHealth);
}

// CanAttack is asked about the unit's own state, so no enemy needs to be near. Garrison forbids
// attacking; belonging to the giants' group or being reaped each lifts the ban alone.
TEST_F(UnitCombatTest, AGarrisonedSideHoldsItsFireExceptGiantsAndTheReaped) {
    struct Case {
        const char* name;
        game::Team::Stance stance;
        game::Formation::Group group;
        bool reaped;
        bool canAttack;
    };
    const Case cases[] = {
        {"defending", game::Team::Stance::DEFEND, game::Formation::Group::MEELEE, false, true},
        {"garrisoned", game::Team::Stance::GARRISON, game::Formation::Group::MEELEE, false, false},
        {"garrisoned giant", game::Team::Stance::GARRISON, game::Formation::Group::GIANTS, false, true},
        {"garrisoned but reaped", game::Team::Stance::GARRISON, game::Formation::Group::MEELEE, true, true},
    };
    game::Game& match = Match();
    Unit* unit = match.friendlyTeam->BuildUnit(UnitType::RIVOREZURA, false);
    ASSERT_NE(unit, nullptr);
    for (const Case& c : cases) {
        // Stance, group and reaped flag are all written on every pass, so no case inherits a value
        // from the one before.
        match.friendlyTeam->stance = c.stance;
        unit->formationGroup = c.group;
        unit->isBeingReaped = c.reaped;
        EXPECT_EQ(unit->CanAttack(), c.canAttack) << c.name;
    }
    unit->isBeingReaped = false;
}

// Fixture for a single unit with no team and no match. The unit is disabled, and the cases drive
// it by calling its methods, setting the animation's time or running the clock.
class UnitAnimationCombatTest : public matchtest::MatchFixture {
protected:
    // The plain unit file, the content and the asset cache must be in place before CreateUnit. A
    // failed assertion here keeps the case's body from running on a null unit.
    void SetUp() override {
        MatchFixture::SetUp();
        UsePlainUnit("Units/Rivorezura.json"); // the base's swing, not the swordsman's own
        UseContent();
        game::AssetCache::Init(false);
        engine::GameObject* object = Unit::CreateUnit(UnitType::RIVOREZURA);
        ASSERT_NE(object, nullptr);
        unit = object->GetComponent<Unit>();
        unit->Init(nullptr);
        unit->SetEnabled(false); // only what a case calls happens to it
        // Picks the front-line swing; a unit behind the front plays "Attack-SecondLine" instead.
        unit->ai->isAtFrontOfFormation = true;
        // Past the guard's cooldown from the process's first moments (blockTime starts at 0).
        RunGameSeconds(Unit::BLOCK_COOLDOWN + 0.1);
        // Gives every case a known pose on track 0, so "nothing happened" can be checked as
        // "Stand". The fourth argument is the track: 0 for the body, 1 for the arms overlay.
        unit->PlayAnimation("Stand", true, 1.0f, 0, false);
    }
    engine::AnimationState& State() const { return *unit->skeletonAnimation->State(); }
    // Name of the animation playing on the track, or an empty string when the track holds none, so
    // a cleared track can be compared like the others.
    std::string Track(int track) const {
        const engine::TrackEntry* entry = State().GetCurrent(track);
        return entry ? entry->AnimationName() : std::string();
    }
    /// Moves the attack on track 0 to a share of its length.
    void AttackAt(float share) const {
        // Needs an animation on track 0, since the entry is not checked. No time runs afterwards,
        // so the share stays put until the case moves it.
        engine::TrackEntry* entry = State().GetCurrent(0);
        entry->SetTrackTime(share * entry->animationEnd);
    }
    Unit* unit = nullptr;
};

// The strict IsAttacking(true) ends between 0.84 and 0.9 of the swing, the loose
// IsAttacking(false) between 0.9 and 0.96. The unit is committed to its direction at 0.5, but not
// at 0.1 or 0.84.
TEST_F(UnitAnimationCombatTest, TheAttackPredicatesFollowTheAnimationsProgress) {
    struct Case {
        float share;
        bool attacking, attackingNearEnd, committed;
    };
    const Case cases[] = {
        {0.1f, true, true, false},  {0.5f, true, true, true},    {0.84f, true, true, false},
        {0.9f, false, true, false}, {0.96f, false, false, false},
    };
    unit->attackAnimations = {"Attack"};
    // Set beforehand so the check below proves that Attack clears it, which is what lets the new
    // swing deal its blow.
    unit->hasHit = true;
    unit->Attack();
    ASSERT_EQ(Track(0), "Attack");
    EXPECT_FALSE(unit->hasHit);
    for (const Case& c : cases) {
        AttackAt(c.share);
        EXPECT_EQ(unit->IsAttacking(true), c.attacking) << c.share;
        EXPECT_EQ(unit->IsAttacking(false), c.attackingNearEnd) << c.share;
        EXPECT_EQ(unit->IsAtEndOfAttackAnimationAndSoCanNotChangeDirections(), c.committed) << c.share;
        // Follows the strict predicate only: at 0.9 a new attack is allowed although the swing is
        // still playing.
        EXPECT_EQ(unit->CanAttack(), !c.attacking) << c.share;
    }
}

// At 0.9 CanAttack is already true while the swing still plays, so a second call lines up behind
// it instead of cutting it short. A third call finds one waiting and adds nothing.
TEST_F(UnitAnimationCombatTest, AnAttackCalledLateInTheSameSwingQueuesOneMore) {
    unit->attackAnimations = {"Attack"};
    unit->Attack();
    AttackAt(0.9f);
    unit->Attack();
    const engine::TrackEntry* current = State().GetCurrent(0);
    ASSERT_NE(current, nullptr);
    EXPECT_NEAR(current->TrackTime(), 0.9f * current->animationEnd, 1e-4f) << "not restarted";
    ASSERT_NE(current->Next(), nullptr);
    EXPECT_EQ(current->Next()->AnimationName(), "Attack");
    unit->Attack();
    EXPECT_EQ(current->Next()->Next(), nullptr) << "queued once";
}

TEST_F(UnitAnimationCombatTest, NoAttackWhileStunnedAndNoneWithoutAnAnimationToDraw) {
    EXPECT_TRUE(unit->CanAttack());
    unit->timeStunnedTill = static_cast<float>(engine::Time::time()) + 1.0f;
    EXPECT_FALSE(unit->CanAttack());
    unit->Attack();
    EXPECT_EQ(Track(0), "Stand");
    // Zero lies in the past, because SetUp has already run the clock beyond the guard's cooldown.
    unit->timeStunnedTill = 0.0f;
    unit->attackAnimations.clear();
    unit->Attack(); // nothing to draw: nothing happens
    EXPECT_EQ(Track(0), "Stand");
    // The second-line swing does not come from attackAnimations, which is still empty here, so it
    // plays all the same.
    unit->ai->isAtFrontOfFormation = false;
    unit->Attack();
    EXPECT_EQ(Track(0), "Attack-SecondLine") << "behind the front the second-line swing";
}

// Raising the guard moves the body to "Stand-Guard" and puts the former pose on track 1.
// IsBlocking follows the time since the last Block call, while CanBlockAttack also wants a guard
// animation on track 1.
TEST_F(UnitAnimationCombatTest, TheGuardIsRaisedHeldAndDroppedAfterItsCooldown) {
    unit->Block();
    EXPECT_TRUE(unit->IsBlocking());
    EXPECT_EQ(Track(1), "Stand") << "the arms take the legs' pose";
    EXPECT_EQ(Track(0), "Stand-Guard");
    EXPECT_FALSE(unit->CanBlockAttack()) << "no guard animation on track 1 yet";
    unit->PlayAnimation("Block", true, 1.0f, 1, false);
    EXPECT_TRUE(unit->CanBlockAttack());
    EXPECT_TRUE(unit->IsInBlockAnimation());

    RunGameSeconds(0.3);
    EXPECT_TRUE(unit->IsBlocking());
    // Brings the total to 0.6 s with no Block call in between, past the 0.5 s hold; the 0.3 s
    // before was still inside it.
    RunGameSeconds(0.3);
    EXPECT_FALSE(unit->IsBlocking()) << "0.5 s after the last Block call";
    unit->Block();
    EXPECT_TRUE(unit->IsBlocking());
}

// No time runs between Block and the check at the end, so the guard ends through the attack and
// not by its 0.5 s running out. Track 1 must be emptied, or the raised arms would keep playing
// over the swing.
TEST_F(UnitAnimationCombatTest, AttackingOnGuardDropsTheArmsOverlay) {
    unit->PlayAnimation("Block", true, 1.0f, 1, false);
    unit->Block();
    ASSERT_TRUE(unit->IsBlocking());
    unit->Attack();
    EXPECT_EQ(Track(0), "Attack-Guard");
    EXPECT_EQ(Track(1), "");
    EXPECT_TRUE(unit->IsAttackingWhileBlocking());
    EXPECT_FALSE(unit->IsBlocking()) << "attacking ends the guard";
}

TEST_F(UnitAnimationCombatTest, NoGuardWhileStunnedOrWithoutGuardAnimations) {
    unit->timeStunnedTill = static_cast<float>(engine::Time::time()) + 1.0f;
    unit->Block();
    EXPECT_FALSE(unit->IsBlocking());
    // The stun is lifted before the animations are taken away, so each refusal has just one cause.
    unit->timeStunnedTill = 0.0f;
    unit->blockAnimations.clear();
    unit->Block();
    EXPECT_FALSE(unit->IsBlocking());
    EXPECT_FALSE(unit->CanBlockAttack());
}

} // namespace

namespace {

// Same fixture under another name, which gives its cases a test suite of their own.
class UnitUserControlTest : public UnitCombatTest {};

// A fifth of 20 is 4. The first blow lands before the unit is selected and splashes nobody; the
// second, under the user's control, costs the neighbour 4. The struck unit loses 20 twice, and
// would be at 44 if it were splashed too.
TEST_F(UnitUserControlTest, TheUsersUnitWithTheSplashSkinSplashesAFifthOfItsBlow) {
    game::Game& match = Match();
    if (!game::UserInterface::instance) GTEST_SKIP() << "the match scene has no touch interface";
    ClearTheField(match);
    Unit* attacker = match.friendlyTeam->BuildUnit(UnitType::RIVOREZURA, false);
    Unit* struck = match.enemyTeam->BuildUnit(UnitType::RIVOREZURA, false);
    Unit* beside = match.enemyTeam->BuildUnit(UnitType::RIVOREZURA, false);
    game::Skin splash;
    splash.hasUserControlledSplash = true;
    attacker->currentSkin = &splash;
    attacker->directionFacing = 1;
    // Keeps the blow at 20 under direct control, so that both blows weigh the same in the totals
    // below.
    attacker->userControlledDamageMultiplier = 1.0f;
    Place(attacker, 30, -3.5f);
    Place(struck, 31, -3.5f);
    Place(beside, 31.3f, -3.5f);
    struck->directionFacing = beside->directionFacing = -1;

    attacker->HitWithDamage(20);
    EXPECT_EQ(beside->health, beside->maxHealth) << "only under direct control";
    game::UserInterface::instance->SetUnitSelected(attacker);
    attacker->HitWithDamage(20);
    EXPECT_NEAR(beside->maxHealth - beside->health, 4.0f, 1e-3f);
    EXPECT_NEAR(struck->maxHealth - struck->health, 40.0f, 1e-3f) << "the blow twice, never splashed";
    // Drops the selection before the match is taken down, so the interface is not left pointing at
    // this unit.
    game::UserInterface::instance->SetUnitSelected(nullptr);
}

} // namespace
