// The giant and the giant boss in a running match: the armory's health, the blow's
// targets, factors, push and stun, never being stunned, the avatar's shrug, the
// health bar of a hurt giant, the committed swing and the boss's body.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Ai.h"
#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/Statue.h"
#include "core/Team.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/content/Templates.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "interface/UserInterface.h"
#include "progress/CampaignData.h"
#include "progress/TournamentData.h"
#include "support/MatchFixture.h"
#include "units/Barricade.h"
#include "units/Giant.h"
#include "units/GiantBoss.h"
#include "units/GroundSlam.h"

namespace {

using game::CampaignData;
using game::Giant;
using game::Team;
using game::Unit;
using game::UnitType;

// The placement helpers below write depth to both y and z, so an offset in y moves a unit by the
// same amount in z.
constexpr float MID_DEPTH = -3.5f;
/// The middle of the field, far from both walls and statues.
constexpr float MID_X = 30.0f;

// Holds one match per test and places units relative to MID_X. The helpers leave units idle, so a
// test calls the giant's methods directly and reads the result from the target's health.
class GiantTest : public matchtest::MatchFixture {
protected:
    // The save slot and the tournament data are static and outlive the fixture, so an avatar
    // chosen by one test would otherwise leak into the next.
    void TearDown() override {
        game::TournamentData::ResetForTests();
        CampaignData::SetSaveSlot(0);
        MatchFixture::TearDown();
    }

    // The match starts on the first call and later calls return the same one, so a test that never
    // asks for it, like the armory's display test, runs without a match.
    game::Game& Match() {
        if (!match) {
            match = &StartQuietMatch();
        }
        return *match;
    }

    /// A unit of the side that stands still and never guards, at a place of the field.
    Unit* Dummy(Team& team, UnitType kind, float x, float y = MID_DEPTH) {
        // The copy comes from the team's own build path, so it is already in the team's unit list,
        // where a blow looks for its targets.
        Unit* unit = team.BuildUnit(kind, false);
        if (!unit) return nullptr;
        // With its own AI replaced, the unit neither walks off nor strikes, so a change in health
        // comes from the blow under test.
        unit->ai = std::make_unique<matchtest::StandStill>(unit);
        unit->blockAnimations.clear();
        // Here x is an offset from MID_X while y is the absolute depth; callers that want an
        // offset in depth add it to MID_DEPTH themselves.
        unit->SetPosition({MID_X + x, y, y});
        // Facing matters because a blow only takes units in front: a user's giant faces +1, toward
        // positive offsets.
        unit->directionFacing = team.direction > 0 ? 1.0f : -1.0f;
        return unit;
    }

    // The cast gives null both when the build failed and when the unit is no Giant, so callers
    // assert the result before using it.
    Giant* UserGiant(float x, float y = MID_DEPTH) {
        return dynamic_cast<Giant*>(Dummy(*Match().friendlyTeam, UnitType::GIANT, x, y));
    }

    // The level is stored as given, without a range check, which lets tests pass damaged values
    // such as -5. Call it before the unit is built or initialised, because that is when the health
    // is worked out.
    static void SetHealthLevel(int level) {
        CampaignData::upgrades[CampaignData::U_GIANT_HEALTH] = level;
        CampaignData::Save();
    }

    // Needs both halves: the tournament slot, which puts the game in tournament mode, and an
    // avatar entry whose name equals the chosen one. TearDown undoes both.
    static void UseGiantAvatar() {
        CampaignData::SetSaveSlot(CampaignData::TOURNAMENT_SAVE_SLOT);
        game::TournamentData::AvatarData entry;
        entry.name = "Giant";
        game::TournamentData::data.avatars = {entry};
        game::TournamentData::avatar = "Giant";
    }

    static float X(const Unit& unit) { return unit.Owner().GetTransform().Position().x; }

    // Gives an empty string when the unit has no skeleton, no animation state or nothing playing
    // on track 0, so a comparison with a name simply fails instead of crashing.
    static std::string Track0Name(const Unit& unit) {
        const engine::SkeletonAnimation* animation = unit.skeletonAnimation.Get();
        const engine::TrackEntry* entry = animation && animation->State() ? animation->State()->GetCurrent(0) : nullptr;
        return entry ? entry->AnimationName() : std::string();
    }

    // Uses the templates before it asks for the match, so a test makes its giant first, which
    // starts the match. The barricade belongs to no team and is entered in the match's own list by
    // hand.
    game::Barricade* PlaceBarricade(float x, float y) {
        engine::GameObject* object = templates->Instantiate("Units/Barricade");
        game::Barricade* barricade = object ? object->GetComponent<game::Barricade>() : nullptr;
        if (!barricade) return nullptr;
        barricade->Init(nullptr);
        barricade->SetPosition({MID_X + x, y, y});
        Match().barricades.push_back(barricade);
        return barricade;
    }

    // Not owned here: it points at the match the base fixture started, and stays null until
    // Match() is first called.
    game::Game* match = nullptr;
};

// --- The armory's health ---

struct HealthCase {
    // Becomes the suffix of the test's name, so it may hold only letters and digits.
    const char* name;
    // May lie outside the armory's range; a negative level must act like level 0.
    int level;
    float factor; ///< of the template's 1800
};

class GiantHealthTest : public GiantTest, public ::testing::WithParamInterface<HealthCase> {};

// The factor must be applied to the template's value at each Init, not to the current maximum. At
// level 1 a giant has 1800 * 1.2 = 2160 in every life; compounding would give 2592 in the second.
TEST_P(GiantHealthTest, TheUsersGiantsTakeTheLevelOnceOverTheirLivesAndTheEnemysKeepTheTemplate) {
    const HealthCase& c = GetParam();
    game::Game& game = Match();
    SetHealthLevel(c.level);

    for (UnitType kind : {UnitType::GIANT, UnitType::GIANT_LEADER}) {
        SCOPED_TRACE(static_cast<int>(kind));
        auto* giant = dynamic_cast<Giant*>(game.friendlyTeam->BuildUnit(kind, false));
        ASSERT_NE(giant, nullptr);
        // Expected values are measured from the unit's own template health, so the leader need not
        // share the plain giant's 1800.
        const float templateHealth = giant->originalMaxHealth;
        for (int life = 0; life < 3; ++life) {
            SCOPED_TRACE(life);
            EXPECT_FLOAT_EQ(giant->maxHealth, templateHealth * c.factor);
            EXPECT_FLOAT_EQ(giant->health, giant->maxHealth);
            // Nearly emptied so that the next pass proves Init refills the health; a full giant
            // would pass that check without it.
            giant->health = 5.0f;
            giant->Init(game.friendlyTeam.get()); // the pooled copy reused
        }
        // Changing sides must also take the upgrade away: the raised maximum of the previous life
        // may not stay on the reused copy.
        giant->Init(game.enemyTeam.get());
        EXPECT_FLOAT_EQ(giant->maxHealth, templateHealth) << "the same copy on the computer's side";
        EXPECT_FLOAT_EQ(giant->health, templateHealth);
    }
    auto* enemy = dynamic_cast<Giant*>(game.enemyTeam->BuildUnit(UnitType::GIANT, false));
    ASSERT_NE(enemy, nullptr);
    EXPECT_FLOAT_EQ(enemy->maxHealth, 1800.0f);
}

// Each level adds a fifth of the template, so level 3 gives 1 + 3 * 0.2 = 1.6. Unclamped, level -5
// would give 1 - 1 = 0 and a giant without health; it has to count as level 0 instead.
INSTANTIATE_TEST_SUITE_P(Levels, GiantHealthTest,
                         ::testing::Values(HealthCase{"none", 0, 1.0f}, HealthCase{"one", 1, 1.2f},
                                           HealthCase{"three", 3, 1.6f},
                                           HealthCase{"damagedNegative", -5, 1.0f}),
                         [](const ::testing::TestParamInfo<HealthCase>& info) { return std::string(info.param.name); });

// Without the clamp the 40 surplus levels alone would add 40 * 0.2 = 8 times the template, 14400
// health.
TEST_F(GiantTest, ADamagedLevelBeyondTheArmorysLastIsClamped) {
    game::Game& game = Match();
    const int top = CampaignData::GetUpgradeMaxLevel(CampaignData::U_GIANT_HEALTH);
    // With a top level of 0 the clamped result would equal the plain template, and the test could
    // not tell a clamp from an ignored upgrade.
    ASSERT_GE(top, 1);
    SetHealthLevel(top + 40);
    auto* giant = dynamic_cast<Giant*>(game.friendlyTeam->BuildUnit(UnitType::GIANT, false));
    ASSERT_NE(giant, nullptr);
    EXPECT_FLOAT_EQ(giant->maxHealth, 1800.0f * (1.0f + 0.2f * static_cast<float>(top)));
}

// Covers the display path, which changes the drawn size instead of the health: level 3 scales the
// skeleton by 1.3. No match is started, so the content is loaded explicitly.
TEST_F(GiantTest, TheArmorysDisplayGiantGrowsWithTheLevelAndKeepsItsFacing) {
    UseContent();
    SetHealthLevel(3);
    for (float facing : {1.0f, -1.0f}) {
        SCOPED_TRACE(facing);
        engine::GameObject* object = templates->Instantiate("Units/Giant");
        ASSERT_NE(object, nullptr);
        Giant* giant = object->GetComponent<Giant>();
        engine::SkeletonAnimation* skeleton = object->GetComponentInChildren<engine::SkeletonAnimation>(true);
        ASSERT_NE(giant, nullptr);
        ASSERT_NE(skeleton, nullptr);
        engine::Transform& transform = skeleton->Owner().GetTransform();
        // Taken as an absolute value because the sign of the x scale carries the facing, not the
        // size.
        const float size = std::fabs(transform.LocalScale().x);
        transform.SetLocalScale({size * facing, size, size});

        giant->SetSlotsFromCampaignData(skeleton);
        EXPECT_NEAR(transform.LocalScale().x, facing * size * 1.3f, 1e-4f);
        EXPECT_NEAR(transform.LocalScale().y, size * 1.3f, 1e-4f);
        // The growth must start from the original scale each time. Multiplying the current scale
        // again would give 1.3 * 1.3 = 1.69.
        giant->SetSlotsFromCampaignData(skeleton);
        EXPECT_NEAR(std::fabs(transform.LocalScale().x), size * 1.3f, 1e-4f) << "a second call does not grow it again";
        // Each facing gets a fresh copy, so the size measured at the top of the loop is the
        // template's and not one that has already grown.
        engine::GameObject::Destroy(object);
    }
}

// --- The blow ---

TEST_F(GiantTest, ABlowStrikesTheFirstThreeEnemiesInFrontInTheirSidesOrder) {
    game::Game& game = Match();
    Giant* giant = UserGiant(0.0f);
    ASSERT_NE(giant, nullptr);
    Team& enemy = *game.enemyTeam;
    std::vector<Unit*> front, behind;
    // Five candidates at 0.3, 0.6, 0.9, 1.2 and 1.5 ahead, two more than one blow may strike.
    for (int i = 0; i < 5; ++i) front.push_back(Dummy(enemy, UnitType::RIVOREZURA, 0.3f + 0.3f * i));
    behind.push_back(Dummy(enemy, UnitType::RIVOREZURA, -0.6f));
    // This unit and the next each pass the reach by 0.1, one along x and one in depth, so both
    // axes are shown to limit the blow.
    Unit* far = Dummy(enemy, UnitType::RIVOREZURA, giant->attackRange + 0.1f);
    Unit* deep = Dummy(enemy, UnitType::RIVOREZURA, 0.5f, MID_DEPTH + giant->attackRange + 0.1f);
    for (Unit* unit : front) ASSERT_NE(unit, nullptr);

    // The side's own list order decides, not the distance.
    std::vector<Unit*> inReach;
    // Walking the team's list rather than the test's own vector yields the order the blow uses,
    // whatever order the team keeps its units in.
    for (Unit* unit : enemy.units)
        if (std::find(front.begin(), front.end(), unit) != front.end()) inReach.push_back(unit);
    ASSERT_EQ(inReach.size(), 5u);

    // One call both picks the targets and deals the damage, so the healths can be read right after
    // it.
    giant->FindTargetsToHit(100.0f);
    for (size_t i = 0; i < inReach.size(); ++i) {
        SCOPED_TRACE(i);
        if (i < 3) {
            EXPECT_LT(inReach[i]->health, inReach[i]->maxHealth);
        } else {
            EXPECT_FLOAT_EQ(inReach[i]->health, inReach[i]->maxHealth);
        }
    }
    EXPECT_FLOAT_EQ(behind.front()->health, behind.front()->maxHealth) << "behind the giant";
    EXPECT_FLOAT_EQ(far->health, far->maxHealth) << "beyond the reach";
    EXPECT_FLOAT_EQ(deep->health, deep->maxHealth) << "beyond the reach in depth";
    // The list is only scratch space for one blow; left filled, it would keep pointers to units
    // that may since have died or gone back to a pool.
    EXPECT_TRUE(giant->targetsToHit.empty());
    EXPECT_EQ(giant->HitWithDamage(100.0f), nullptr) << "the blow answers no unit";
}

// Pins down the edges of the reach. An offset of exactly zero in x counts as the positive side, so
// such a foe is struck when facing +1 and missed when facing -1.
TEST_F(GiantTest, TheBlowReachesByPlanarDistanceAndCountsTheGiantsOwnXAsInFront) {
    Giant* giant = UserGiant(0.0f);
    ASSERT_NE(giant, nullptr);
    const float r = giant->attackRange;
    // The distance is sqrt(dx² + dy²) in reaches: 0.7 and 0.45 give 0.83, inside, while 0.9 and
    // 0.5 give 1.03, outside, though a separate check of each axis would let it through.
    struct Case {
        const char* name;
        float dx, dy; ///< in reaches
        float facing;
        bool struck;
    } cases[] = {
        {"diagonal inside", 0.7f, 0.45f, 1.0f, true},
        {"diagonal beyond though each axis is inside", 0.9f, 0.5f, 1.0f, false},
        {"straight ahead", 0.9f, 0.0f, 1.0f, true},
        {"at its own x, facing +1", 0.0f, 0.5f, 1.0f, true},
        {"at its own x, facing -1", 0.0f, 0.5f, -1.0f, false},
        {"behind, turned toward it", -0.5f, -0.3f, -1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Unit* foe = Dummy(*Match().enemyTeam, UnitType::RIVOREZURA, c.dx * r, MID_DEPTH + c.dy * r);
        ASSERT_NE(foe, nullptr);
        giant->directionFacing = c.facing;
        giant->FindTargetsToHit(100.0f);
        EXPECT_EQ(foe->health < foe->maxHealth, c.struck);
        // Taken off the field so that the next case's blow meets one foe only and the limit of
        // three cannot interfere.
        foe->RemoveWithoutKilling();
    }
}

// Barricades are measured along x alone and with a doubled reach, and they are considered only
// while the blow has targets to spare.
TEST_F(GiantTest, ABarricadeAtAnyDepthIsStruckFromTwiceTheReachOnlyWhenFewerThanThreeEnemiesWere) {
    Giant* giant = UserGiant(0.0f);
    ASSERT_NE(giant, nullptr);
    const float range = giant->attackRange;
    // Placed at the field's top edge, far off the giant's depth: 1.9 reaches along x is inside the
    // doubled reach whatever the depth. The next one, at 2.1 reaches, fails although it shares the
    // giant's depth.
    game::Barricade* near = PlaceBarricade(1.9f * range, game::Game::BATTLEFIELD_TOP);
    game::Barricade* beyond = PlaceBarricade(2.1f * range, MID_DEPTH);
    game::Barricade* back = PlaceBarricade(-1.0f, MID_DEPTH);
    ASSERT_NE(near, nullptr);

    giant->FindTargetsToHit(100.0f);
    EXPECT_LT(near->health, near->maxHealth) << "no enemy in reach: the barricade is struck";
    EXPECT_FLOAT_EQ(beyond->health, beyond->maxHealth);
    EXPECT_FLOAT_EQ(back->health, back->maxHealth);

    // The barricade is already hurt by the first blow, so the second is compared with this value
    // and not with full health.
    const float before = near->health;
    Team& enemy = *Match().enemyTeam;
    for (int i = 0; i < 3; ++i) ASSERT_NE(Dummy(enemy, UnitType::RIVOREZURA, 0.5f + 0.2f * i), nullptr);
    giant->FindTargetsToHit(100.0f);
    EXPECT_FLOAT_EQ(near->health, before) << "three enemies come first";
}

// A blow of 100 costs a giant 250, a factor of 2.5, and a statue 400, a factor of 4, while the
// leader and the swordsman lose the plain 100.
TEST_F(GiantTest, AHundredDealsTheKindsFactorBeforeTheDamageSteps) {
    game::Game& game = Match();
    struct Case {
        const char* name;
        UnitType kind;
        float expected;
    } cases[] = {
        {"giant", UnitType::GIANT, 250.0f},
        {"giant leader", UnitType::GIANT_LEADER, 100.0f},
        {"swordsman", UnitType::RIVOREZURA, 100.0f},
    };
    Giant* giant = UserGiant(0.0f);
    ASSERT_NE(giant, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Unit* target = Dummy(*game.enemyTeam, c.kind, 1.0f);
        ASSERT_NE(target, nullptr);
        const float before = target->health;
        // HitTarget skips the search for targets, so reach, facing and the limit of three play no
        // part in these numbers.
        giant->HitTarget(target, 100.0f);
        EXPECT_NEAR(before - target->health, c.expected, 1e-3f);
        target->RemoveWithoutKilling();
    }

    Unit* statue = game.enemyTeam->statue;
    ASSERT_NE(statue, nullptr);
    const float before = statue->health;
    giant->HitTarget(statue, 100.0f);
    EXPECT_NEAR(before - statue->health, 400.0f, 1e-3f) << "a statue takes four times the blow";

    giant->HitTarget(nullptr, 100.0f); // nothing happens
}

TEST_F(GiantTest, AStruckUnitIsPushedAwayAndStunnedWithAFall) {
    game::Game& game = Match();
    Giant* giant = UserGiant(0.0f);
    ASSERT_NE(giant, nullptr);
    Unit* ahead = Dummy(*game.enemyTeam, UnitType::RIVOREZURA, 1.0f);
    Unit* behind = Dummy(*game.enemyTeam, UnitType::RIVOREZURA, -1.0f);
    ASSERT_NE(ahead, nullptr);
    ASSERT_NE(behind, nullptr);
    RunFrames(1); // the bodies join the world
    // The side serves both as the giant's facing and as the sign of the expected push.
    for (auto [target, side] : {std::pair{ahead, 1.0f}, std::pair{behind, -1.0f}}) {
        SCOPED_TRACE(side);
        giant->directionFacing = side;
        const float start = X(*target);
        giant->HitTarget(target, 10.0f);
        EXPECT_TRUE(target->IsStunned());
        EXPECT_TRUE(target->IsFalling()) << Track0Name(*target);
        // The push moves the body over several frames, so the place is compared only after some
        // game time, unlike the stun, which is checked at once.
        RunGameSeconds(0.3);
        // Multiplying by the side makes one check fit both directions: a unit behind that slides
        // from 29.0 to 28.5 gives -0.5 * -1 = 0.5, which passes.
        EXPECT_GT((X(*target) - start) * side, 0.3f) << "pushed away from the giant";
    }
}

// --- Taking hits ---

TEST_F(GiantTest, NoStunReachesAGiantNotEvenAnotherGiantsBlow) {
    game::Game& game = Match();
    Giant* giant = UserGiant(0.0f);
    auto* other = dynamic_cast<Giant*>(Dummy(*game.enemyTeam, UnitType::GIANT, -1.0f));
    ASSERT_NE(giant, nullptr);
    ASSERT_NE(other, nullptr);
    // An enemy unit faces -1 when placed, away from the user's giant standing at its right, so it
    // has to be turned or its blow would miss.
    other->directionFacing = 1.0f;

    // Tried twice, first by a direct call and then through a real blow, since the blow brings its
    // own stun and fall.
    giant->Stun(5.0f, true);
    EXPECT_FALSE(giant->IsStunned());
    other->FindTargetsToHit(50.0f);
    EXPECT_LT(giant->health, giant->maxHealth) << "the blow lands";
    EXPECT_FALSE(giant->IsStunned());
    EXPECT_FALSE(giant->IsFalling());
    EXPECT_FLOAT_EQ(giant->GetSlowTimeScale(), 0.75f);
}

// The count runs per giant in hitNumber, so with the avatar on, hits 3, 6 and 9 cost nothing and
// the six others do.
TEST_F(GiantTest, WithTheGiantAvatarEveryThirdHitOnTheUsersGiantsIsShruggedOff) {
    game::Game& game = Match();
    Giant* mine = UserGiant(0.0f);
    // Takes the same hits at the same time as a control: its health must drop on the third hit
    // too.
    auto* theirs = dynamic_cast<Giant*>(Dummy(*game.enemyTeam, UnitType::GIANT, 5.0f));
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    UseGiantAvatar();
    ASSERT_TRUE(CampaignData::IsInTournamentMode());
    // Both counters start from zero so that the multiples of three in the loop line up with the
    // giants' own count.
    mine->hitNumber = 0;
    theirs->hitNumber = 0;

    // The shrug counts unblockable hits too.
    const bool blockable[] = {true, false, false, true, true, true, false, true, false};
    for (int hit = 1; hit <= 9; ++hit) {
        SCOPED_TRACE(hit);
        const float mineBefore = mine->health, theirsBefore = theirs->health;
        mine->Damage(10.0f, -1.0f, nullptr, false, blockable[hit - 1], Unit::DAMAGE_TYPE::NORMAL);
        theirs->Damage(10.0f, 1.0f, nullptr, false, blockable[hit - 1], Unit::DAMAGE_TYPE::NORMAL);
        if (hit % 3 == 0) {
            EXPECT_FLOAT_EQ(mine->health, mineBefore) << "cancelled";
        } else {
            EXPECT_LT(mine->health, mineBefore);
        }
        EXPECT_LT(theirs->health, theirsBefore) << "the computer's giants have no avatar";
    }

    // Without the tournament the avatar means nothing.
    CampaignData::SetSaveSlot(0);
    // Set to 2 so that the next hit is a third one, the very hit the avatar would cancel; it must
    // hurt now that the slot is not the tournament's.
    mine->hitNumber = 2;
    const float before = mine->health;
    mine->Damage(10.0f, -1.0f, nullptr, false, true, Unit::DAMAGE_TYPE::NORMAL);
    EXPECT_LT(mine->health, before);
}

TEST_F(GiantTest, ADeadGiantTakesNothingAndItsHitsAreNotCounted) {
    Giant* giant = UserGiant(0.0f);
    ASSERT_NE(giant, nullptr);
    const int lost = Match().friendlyTeam->unitsLost;
    // Ten times the full health, and not blockable, kills in a single hit.
    giant->Damage(giant->maxHealth * 10.0f, -1.0f, nullptr, false, false, Unit::DAMAGE_TYPE::NORMAL);
    ASSERT_TRUE(giant->IsDead());
    // Read after the fatal hit, which may itself have been counted; only hits on the dead body
    // must leave the number alone.
    const int counted = giant->hitNumber;
    giant->Damage(10.0f, -1.0f, nullptr, false, false, Unit::DAMAGE_TYPE::NORMAL);
    EXPECT_EQ(giant->hitNumber, counted);
    EXPECT_EQ(Match().friendlyTeam->unitsLost, lost + 1) << "one death, counted once";
}

TEST_F(GiantTest, AHurtGiantShowsItsBarForAsLongAsItIsHurt) {
    Giant* giant = UserGiant(-2.0f);
    ASSERT_NE(giant, nullptr);
    // The match may run without an interface; one is made only when none exists, so there are
    // never two from this test.
    if (!game::UserInterface::instance)
        engine::GameObject::Create("UserInterface")->AddComponent<game::UserInterface>();
    ASSERT_TRUE(giant->healthBar);
    engine::GameObject& bar = giant->healthBar->Owner();
    // Round numbers make the bar easy to check: 99.5 of 100 is a share of 0.995, so even half a
    // percent of damage has to show it.
    giant->maxHealth = 100.0f;
    giant->health = 99.5f;
    RunFrames(1);
    EXPECT_TRUE(bar.ActiveSelf());
    RunGameSeconds(12.0);
    EXPECT_TRUE(bar.ActiveSelf()) << "no quiet time hides a hurt giant's bar";
    EXPECT_NEAR(giant->healthBar->BarAmount(), 0.995f, 1e-3f);
    // Full health, not the passing of time, is what hides the bar, and it does so on the next
    // frame.
    giant->health = 100.0f;
    RunFrames(1);
    EXPECT_FALSE(bar.ActiveSelf());
}

TEST_F(GiantTest, AGiantIsCommittedFromTheFirstMomentOfItsSwingTillEightyPercent) {
    Giant* giant = UserGiant(-2.0f);
    ASSERT_NE(giant, nullptr);
    EXPECT_FALSE(giant->IsAtEndOfAttackAnimationAndSoCanNotChangeDirections()) << "standing";
    engine::TrackEntry* entry = giant->PlayAnimation("Giant-Attack", false, 1.0f, 0, false);
    ASSERT_NE(entry, nullptr);
    // The cases are shares of this length, so they hold however long the animation is.
    const float end = entry->animationEnd;
    // Time zero itself is not yet committed, which is why the first case is false and 0.05 is
    // true. The cases 0.79 and 0.81 bracket the end of the window.
    struct Case {
        float share;
        bool committed;
    } cases[] = {{0.0f, false}, {0.05f, true}, {0.3f, true}, {0.79f, true}, {0.81f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.share);
        // The track is moved by hand and no frame runs, so the answer depends on the track's time
        // alone.
        entry->SetTrackTime(c.share * end);
        EXPECT_EQ(giant->IsAtEndOfAttackAnimationAndSoCanNotChangeDirections(), c.committed);
    }
}

// --- In a match ---

TEST_F(GiantTest, AGiantsBlowInAMatchSlamsTheGroundAndFellsTheLineInFrontOfIt) {
    game::Game& game = Match();
    // Built directly and not through Dummy, so this giant keeps its own AI and has to walk up and
    // swing by itself.
    auto* giant = dynamic_cast<Giant*>(game.friendlyTeam->BuildUnit(UnitType::GIANT, false));
    ASSERT_NE(giant, nullptr);
    giant->SetPosition({MID_X, MID_DEPTH, MID_DEPTH});
    std::vector<Unit*> line;
    for (int i = 0; i < 3; ++i) {
        // The three share one x and stand at depths -3.9, -3.5 and -3.1, a line across the giant's
        // path that fits the limit of three targets.
        Unit* unit = Dummy(*game.enemyTeam, UnitType::RIVOREZURA, 1.2f, MID_DEPTH + 0.4f * (i - 1));
        ASSERT_NE(unit, nullptr);
        line.push_back(unit);
    }
    game.friendlyTeam->Attack();
    const bool struck = RunUntil(
        [&] { return std::all_of(line.begin(), line.end(), [](Unit* u) { return u->health < u->maxHealth; }); },
        600);
    EXPECT_TRUE(struck) << "one blow reaches the whole line";
    RunFrames(2); // the dust starts
    ASSERT_NE(game::GroundSlam::instance, nullptr) << "the dust of the blow";
    EXPECT_TRUE(game::GroundSlam::instance->particleSystem);
    EXPECT_GT(game::GroundSlam::instance->Owner().GetTransform().Position().x, MID_X) << "ahead of the giant";
}

// A dead boss leaves its team's books at once, in units, losses and population, while its object
// stays active as a body on the field.
TEST_F(GiantTest, TheBossesBodyStaysOnTheFieldAfterItsDeathAndDiesOnce) {
    game::Game& game = Match();
    auto* boss = dynamic_cast<game::GiantBoss*>(game.enemyTeam->BuildUnit(UnitType::GIANT_BOSS, true));
    ASSERT_NE(boss, nullptr);
    boss->SetPosition({MID_X + 8.0f, MID_DEPTH, MID_DEPTH});
    const int lost = game.enemyTeam->unitsLost;
    // Read while the boss is still counted, so its own share must be gone after the death.
    const int population = game.enemyTeam->population;

    boss->Damage(boss->maxHealth * 10.0f, 1.0f, nullptr, false, false, Unit::DAMAGE_TYPE::NORMAL);
    ASSERT_TRUE(boss->IsDead());
    // A second kill on the dead boss must change nothing; otherwise the loss and the population
    // would be booked twice.
    boss->Kill(false, 1, false);
    EXPECT_EQ(game.enemyTeam->unitsLost, lost + 1);
    EXPECT_EQ(game.enemyTeam->population, population - boss->population);
    EXPECT_EQ(std::count(game.enemyTeam->units.begin(), game.enemyTeam->units.end(), boss), 0);
    const std::string death = Track0Name(*boss);
    EXPECT_TRUE(death == "Giant-Death" || death == "Giant-Death-Forward") << death;

    RunGameSeconds(30.0);
    EXPECT_TRUE(boss->Owner().ActiveSelf()) << "not returned to its pool";
}

TEST_F(GiantTest, TheBossIsDrawnAtItsTemplateScaleWhenItsFrameStopsEarly) {
    game::Game& game = Match();
    auto* boss = dynamic_cast<game::GiantBoss*>(game.enemyTeam->BuildUnit(UnitType::GIANT_BOSS, false));
    ASSERT_NE(boss, nullptr);
    engine::Transform& skeleton = boss->skeletonRenderer->Owner().GetTransform();
    boss->Damage(boss->maxHealth * 10.0f, 1.0f, nullptr, false, false, Unit::DAMAGE_TYPE::NORMAL);
    ASSERT_TRUE(boss->IsDead());
    // A deliberately wrong scale, standing for whatever was left from before; the frame step has
    // to overwrite it even though it ends early for a dead unit.
    skeleton.SetLocalScale({9.0f, 9.0f, 9.0f});
    boss->FrameStep(); // a dead unit's frame stops before its depth step
    EXPECT_FLOAT_EQ(skeleton.LocalScale().x, boss->originalScale.x);
    EXPECT_FLOAT_EQ(skeleton.LocalScale().y, boss->originalScale.y);
}

} // namespace
