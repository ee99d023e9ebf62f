// A side's economy (orders, prices, build times, the queue, cancels, the population
// it counts), its stances and re-forms, the goal of its formation, the units it
// builds and removes, and the achievements of its army.
#include "core/Team.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/TeamFixture.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Skeleton.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/EventSystem.h"
#include "support/MatchFixture.h"
#include "core/SoundManager.h"
#include "core/Statue.h"
#include "engine/audio/AudioSource.h"
#include "interface/UserInterface.h"
#include "engine/ui/Canvas.h"
#include "progress/Skin.h"

namespace teamtest {
namespace {

using Stance = Team::Stance;
using game::AchievementsData;

// Every test here starts with a fresh pair of opposed sides and no Game, Level or Hud of its own.
// A test that needs one of those calls the matching Use helper, so whatever it leaves out is
// absent from the run.
class TeamTest : public TeamFixture {
protected:
    // The base set-up has to come first, since MakeTeams hands the sides the screen edges and
    // walls it creates.
    void SetUp() override {
        TeamFixture::SetUp();
        MakeTeams();
    }
};

// --- Orders: price, gold and population --------------------------------------------

struct OrderCase {
    const char* name;
    // Picks the side that orders: true for the user's, false for the computer's.
    bool userSide;
    float factor;       // the difficulty's unit-cost factor
    int32_t cost;
    int32_t unitPopulation;
    int32_t gold;
    int32_t population; // before the order
    bool accepted;
    // Gold left after the order. For an accepted order, gold minus goldAfter is also what the
    // queue entry must record as paid.
    int32_t goldAfter;
    bool maxPopulation; // unlocks MAX_POPULATION
};

// Each row sets gold and population directly, places one order, and checks the gold, the queue,
// the per-kind count, the population and the achievement. The rows sit on either side of a
// boundary. With the factor 1.5 the price is 125 × 1.5 = 187.5, so 187 gold is refused, while 188
// is accepted and pays 187, leaving 1. For population, 38 + 2 meets the limit of 40 and passes,
// while 39 + 2 does not.
TEST_F(TeamTest, OrdersAreAcceptedOrRefusedByGoldAndPopulation) {
    const std::vector<OrderCase> cases = {
        {"gold equal to the price", true, 1.0f, 125, 1, 125, 0, true, 0, false},
        {"one gold short", true, 1.0f, 125, 1, 124, 0, false, 124, false},
        {"fractional price above the gold", false, 1.5f, 125, 1, 187, 0, false, 187, false},
        {"fractional price paid rounded down", false, 1.5f, 125, 1, 188, 0, true, 1, false},
        {"the factor is the computer's only", true, 1.5f, 125, 1, 125, 0, true, 0, false},
        {"population reaching exactly the limit", true, 1.0f, 100, 2, 500, 38, true, 400, true},
        {"population past the limit", true, 1.0f, 100, 2, 500, 39, false, 500, false},
        {"the computer reaching the limit", false, 1.0f, 100, 2, 500, 38, true, 400, false},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An unlock is kept in memory and in the store, so without this the row that reaches the
        // limit would make the later rows fail their check for a locked achievement.
        ForgetAchievements();
        // New sides give an empty queue and zero counts. With the old ones, a second accepted
        // archer would make the queue two long.
        MakeTeams();
        // UseGame returns the same controller for each row, so the factor is set again every time,
        // also where the row expects it to have no effect.
        UseGame().difficultyModifers.unitCost = c.factor;
        TestTeam& side = c.userSide ? *user : *enemy;
        side.Define(UnitType::ARCHER, {c.cost, c.unitPopulation, Formation::Group::ARCHERS, 10});
        side.gold = c.gold;
        // Only the counter is set and no units exist, so the order is judged by the number alone.
        side.population = c.population;

        side.QueueUnit(UnitType::ARCHER);

        EXPECT_EQ(side.gold, c.goldAfter);
        EXPECT_EQ(side.buildQueue.size(), c.accepted ? 1u : 0u);
        EXPECT_EQ(side.numberOfUnitsInBuildQueues[UnitType::ARCHER], c.accepted ? 1 : 0);
        EXPECT_EQ(side.population, c.population + (c.accepted ? c.unitPopulation : 0));
        if (c.accepted) {
            // The paid amount is kept whole: 187 for the price of 187.5. A cancel gives back this
            // amount.
            EXPECT_EQ(side.buildQueue.front().paid, c.gold - c.goldAfter);
        }
        EXPECT_EQ(AchievementsData::IsUnlocked("MAX_POPULATION"), c.maxPopulation);
        // At the limit the accessor must agree with the field, so the order that fills the side
        // still shows the full count.
        if (c.accepted && c.population + c.unitPopulation == game::Game::POPULATION_LIMIT) {
            EXPECT_EQ(side.GetPopulation(), game::Game::POPULATION_LIMIT);
        }
    }
}

// UseGame is not called, so Game::instance is null when the computer orders. Its 125 gold covers
// the plain price exactly, and any factor above 1 would have the order refused.
TEST_F(TeamTest, WithoutAMatchControllerThereIsNoFactor) {
    enemy->Define(UnitType::ARCHER, {125, 1, Formation::Group::ARCHERS, 10});
    enemy->gold = 125;
    enemy->QueueUnit(UnitType::ARCHER);
    EXPECT_EQ(enemy->gold, 0);
}

// GIANT has no template here, so UnitTemplate answers null. Gold is 0 on purpose: if the price
// were looked at before the template, the gold counter would flash.
TEST_F(TeamTest, AKindWithoutTemplateOrdersNothing) {
    UseHud();
    user->gold = 0;
    user->QueueUnit(UnitType::GIANT);
    EXPECT_TRUE(user->buildQueue.empty());
    EXPECT_FALSE(goldAnimator->GetTrigger("NotEnough"));
}

struct FlashCase {
    const char* name;
    bool userSide;
    int32_t gold;
    int32_t population;
    bool goldFlash;
    bool populationFlash;
};

// The gold check wins when both are lacking: 10 gold against a price of 125, with population at
// 40, flashes gold only. The sides are shared by the rows, which is harmless because gold and
// population are overwritten and the queue is not examined.
TEST_F(TeamTest, ARefusedUserOrderFlashesOneCounterGoldFirst) {
    const std::vector<FlashCase> cases = {
        {"lacking both", true, 10, 40, true, false},
        {"lacking gold", true, 10, 0, true, false},
        {"lacking room", true, 500, 40, false, true},
        {"accepted", true, 500, 0, false, false},
        {"the computer gets no signal", false, 10, 40, false, false},
    };
    UseHud();
    for (const FlashCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The animators are shared by all rows and no frame runs to consume a trigger, so one left
        // set by the row before would be read as this row's flash.
        goldAnimator->ResetTrigger("NotEnough");
        populationAnimator->ResetTrigger("NotEnough");
        TestTeam& side = c.userSide ? *user : *enemy;
        side.Define(UnitType::RIVOREZURA, {125, 1, Formation::Group::MEELEE, 10});
        side.gold = c.gold;
        side.population = c.population;
        side.QueueUnit(UnitType::RIVOREZURA);
        EXPECT_EQ(goldAnimator->GetTrigger("NotEnough"), c.goldFlash);
        EXPECT_EQ(populationAnimator->GetTrigger("NotEnough"), c.populationFlash);
    }
}

// --- Build times ----------------------------------------------------------------------

struct BuildTimeCase {
    const char* name;
    bool userSide;
    UnitType type;
    bool speedSkin;
    const char* avatar; // nullptr: not in a tournament
    // The value expected both for the entry's full build time and for its time remaining before
    // any step has run.
    float expected;     // of a template build time of 10
};

TEST_F(TeamTest, BuildTimeFollowsSkinAndTournamentAvatar) {
    game::Skin speedSkin;
    speedSkin.hasIncreasedBuildSpeed = true;
    // Relies on a new Skin having no build-speed perk, which the rows expecting 10 and 8 need.
    game::Skin plainSkin;
    const std::vector<BuildTimeCase> cases = {
        {"template time", true, UnitType::ARCHER, false, nullptr, 10.0f},
        {"build-speed skin", true, UnitType::ARCHER, true, nullptr, 5.0f},
        {"the computer wears no skin perk", false, UnitType::ARCHER, true, nullptr, 10.0f},
        {"swordsman avatar", true, UnitType::RIVOREZURA, false, "Rivorezura", 8.0f},
        {"skin and swordsman avatar", true, UnitType::RIVOREZURA, true, "Rivorezura", 4.0f},
        {"skin and giant avatar", true, UnitType::GIANT, true, "Giant", 2.5f},
        {"giant avatar on a swordsman", true, UnitType::RIVOREZURA, false, "Giant", 10.0f},
    };
    for (const BuildTimeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The avatar and the save slot belong to the process and not to a side, so the previous
        // row's choice must be cleared before this one.
        game::TournamentData::ResetForTests();
        game::CampaignData::SetSaveSlot(0);
        if (c.avatar) {
            // Rows with an avatar use slot 10 and the others stay on slot 0. The avatar is put in
            // the data's list and also named as the current one, so both agree on the name.
            game::CampaignData::SetSaveSlot(10);
            game::TournamentData::AvatarData entry;
            entry.name = c.avatar;
            game::TournamentData::data.avatars = {entry};
            game::TournamentData::avatar = c.avatar;
        }
        // New sides again, so that the front of the queue is this row's order and the template is
        // made anew.
        MakeTeams();
        TestTeam& side = c.userSide ? *user : *enemy;
        Unit* t = side.Define(c.type, {100, 1, Formation::Group::MEELEE, 10});
        // The skin is set on the template. No unit is built here, so the perk has to be read from
        // the template when the order is placed.
        t->currentSkin = c.speedSkin ? &speedSkin : &plainSkin;
        // Gold is not set, so the order is paid from what a side starts with, which must be at
        // least 100.
        side.QueueUnit(c.type);
        ASSERT_EQ(side.buildQueue.size(), 1u);
        EXPECT_FLOAT_EQ(side.buildQueue.front().buildTime, c.expected);
        EXPECT_FLOAT_EQ(side.buildQueue.front().timeRemaining, c.expected);
    }
}

// --- The queue ------------------------------------------------------------------------

class QueueTest : public TeamTest {
protected:
    // Both kinds take 1 second, so the tests can count steps by hand. They differ in price (100
    // and 150) and population (1 and 2), which shows in the totals which kind was cancelled or
    // counted. The gold is large enough that no order of the user's is refused.
    void SetUp() override {
        TeamTest::SetUp();
        user->Define(UnitType::MINER, {100, 1, Formation::Group::MINERS, 1});
        user->Define(UnitType::ARCHER, {150, 2, Formation::Group::ARCHERS, 1});
        user->gold = 10000;
    }
    // The list behind this grows with each object the side makes and is not shortened when units
    // are removed, so it counts builds and not living units.
    int Built() const { return static_cast<int>(user->made.size()); }
};

// The steps are called directly, so no frames or clock are involved and each call takes one fixed
// step off the head. Ten steps of 0.02 leave the miner about 0.8 of its 1 second, while the archer
// behind it keeps the whole of its own.
TEST_F(QueueTest, OnlyTheHeadCountsDownAndIsBuiltWhenItsTimeIsPast) {
    user->QueueUnit(UnitType::MINER);
    user->QueueUnit(UnitType::ARCHER);
    for (int i = 0; i < 10; ++i) user->UpdateBuildQueues();
    EXPECT_NEAR(user->buildQueue[0].timeRemaining, 1.0f - 10 * engine::Time::FixedDeltaTime(), 1e-4);
    EXPECT_FLOAT_EQ(user->buildQueue[1].timeRemaining, 1.0f);

    int steps = 10;
    // The cap of 100 makes a queue that never builds fail the checks below instead of looping
    // forever.
    while (Built() == 0 && steps < 100) {
        user->UpdateBuildQueues();
        ++steps;
    }
    EXPECT_GE(steps, 50); // 1 s of 0.02 s steps, built once below 0
    // Fifty subtractions of 0.02 may end a hair above or below 0 through rounding, so one extra
    // step is allowed.
    EXPECT_LE(steps, 51);
    ASSERT_EQ(Built(), 1);
    EXPECT_EQ(user->buildQueue.size(), 1u);
    EXPECT_EQ(user->buildQueue[0].type, UnitType::ARCHER);
    EXPECT_EQ(user->numberOfUnitsInBuildQueues[UnitType::MINER], 0);
    EXPECT_EQ(user->numberOfUnitsInBuildQueues[UnitType::ARCHER], 1);
    // The population was counted at order time and is not counted again.
    EXPECT_EQ(user->population, 3);
}

// Each step takes off 5 × 0.02 = 0.1, so 1 second needs ten steps. One has run before the loop,
// and the loop's ten leave a spare step for rounding.
TEST_F(QueueTest, InstantBuildCountsFiveTimesFaster) {
    UseLevel().hasInstantBuild = true;
    user->QueueUnit(UnitType::MINER);
    user->UpdateBuildQueues();
    EXPECT_NEAR(user->buildQueue[0].timeRemaining, 1.0f - 5 * engine::Time::FixedDeltaTime(), 1e-5);
    for (int i = 0; i < 10 && Built() == 0; ++i) user->UpdateBuildQueues();
    EXPECT_EQ(Built(), 1);
}

// Each kind would need about 50 ordinary steps, yet one unit comes out per call whatever its
// remaining time. Two never come out in the same step, and the final population of 1 + 2 + 1 = 4
// was already reached by the orders.
TEST_F(QueueTest, ADebugLevelBuildsOneQueuedUnitPerStep) {
    UseLevel().isDebugLevel = true;
    user->QueueUnit(UnitType::MINER);
    user->QueueUnit(UnitType::ARCHER);
    user->QueueUnit(UnitType::MINER);
    for (int step = 1; step <= 3; ++step) {
        user->UpdateBuildQueues();
        EXPECT_EQ(Built(), step);
    }
    EXPECT_TRUE(user->buildQueue.empty());
    EXPECT_EQ(user->population, 4);
}

TEST_F(QueueTest, CancelRefundsWhatWasPaidForTheNewestEntryOfTheKind) {
    // The computer pays the factored price; a later change of factor refunds nothing more.
    enemy->Define(UnitType::ARCHER, {125, 2, Formation::Group::ARCHERS, 1});
    UseGame().difficultyModifers.unitCost = 1.5f;
    enemy->gold = 400;
    enemy->QueueUnit(UnitType::ARCHER);
    // The price was 187.5 and 187 was paid: 400 - 187 = 213.
    ASSERT_EQ(enemy->gold, 213);
    // Changing the factor between order and cancel separates the two ways to refund. Giving back
    // the stored 187 restores 400, while working the price out again at 1.0 would give 213 + 125 =
    // 338.
    game->difficultyModifers.unitCost = 1.0f;
    enemy->DeQueueUnit(UnitType::ARCHER);
    EXPECT_EQ(enemy->gold, 400);
    EXPECT_EQ(enemy->population, 0);
    EXPECT_TRUE(enemy->buildQueue.empty());

    user->QueueUnit(UnitType::MINER);
    // Five steps leave the head miner about 0.9 second. That lost time is the mark that tells it
    // from the miner queued last.
    for (int i = 0; i < 5; ++i) user->UpdateBuildQueues();
    user->QueueUnit(UnitType::ARCHER);
    user->QueueUnit(UnitType::MINER);
    const int32_t gold = user->gold;

    user->DeQueueUnit(UnitType::MINER); // the newest miner, not the head
    EXPECT_EQ(user->gold, gold + 100);
    ASSERT_EQ(user->buildQueue.size(), 2u);
    EXPECT_EQ(user->buildQueue[0].type, UnitType::MINER);
    // The surviving miner is the one that had already counted down, so the search for a kind
    // starts from the newest entry.
    EXPECT_LT(user->buildQueue[0].timeRemaining, 1.0f);
    EXPECT_EQ(user->numberOfUnitsInBuildQueues[UnitType::MINER], 1);
    // The three orders counted 1 + 2 + 1 = 4, and the cancelled miner gives back 1.
    EXPECT_EQ(user->population, 3);

    user->DeQueueUnit(UnitType::MINER); // now the head: its counted time is lost
    ASSERT_EQ(user->buildQueue.size(), 1u);
    EXPECT_EQ(user->buildQueue[0].type, UnitType::ARCHER);
    EXPECT_FLOAT_EQ(user->buildQueue[0].timeRemaining, 1.0f);
    // The archer waited with its full second until now. Once the head is gone, the next step must
    // count on it.
    user->UpdateBuildQueues();
    EXPECT_LT(user->buildQueue[0].timeRemaining, 1.0f);

    const int32_t before = user->gold;
    // Nothing of this kind is queued, so gold, queue and population must all stay as they are.
    user->DeQueueUnit(UnitType::GIANT);
    EXPECT_EQ(user->gold, before);
    EXPECT_EQ(user->buildQueue.size(), 1u);
    EXPECT_EQ(user->population, 2);
}

// --- Building and removing units ------------------------------------------------------

TEST_F(TeamTest, ABuiltUnitJoinsTheSideNearItsCastleSortedByKind) {
    // The controller holds the next id to give out. Starting at 7, the miner gets 7, the swordsman
    // 8, and 9 is left for the next build.
    UseGame().unitId = 7;
    user->Define(UnitType::MINER, {100, 1, Formation::Group::MINERS, 1});
    user->Define(UnitType::RIVOREZURA, {100, 1, Formation::Group::MEELEE, 1});
    // The second argument says whether the unit's population is added to the side. The miner is
    // built first although it sorts last, so the list below is in order only if the build sorts
    // it.
    Unit* miner = user->BuildUnit(UnitType::MINER, true);
    Unit* sword = user->BuildUnit(UnitType::RIVOREZURA, true);
    ASSERT_TRUE(miner && sword);

    EXPECT_EQ(user->units, (std::vector<Unit*>{sword, miner})); // RIVOREZURA 1 before MINER 6
    EXPECT_EQ(user->FormationOf(Formation::Group::MINERS).units, std::vector<Unit*>{miner});
    EXPECT_EQ(user->FormationOf(Formation::Group::MEELEE).units, std::vector<Unit*>{sword});
    EXPECT_EQ(miner->id, 7);
    EXPECT_EQ(sword->id, 8);
    EXPECT_EQ(game->unitId, 9);
    // The build renames the object from its "(Clone)" name to the kind and the id.
    EXPECT_EQ(miner->Owner().Name(), "MINER(7)");
    EXPECT_EQ(sword->team, user.get());

    // Within 2 of the point half a unit behind the castle, at mid depth.
    for (const Unit* u : {miner, sword}) {
        const engine::Vec3 p = u->Owner().GetTransform().Position();
        // The check is a distance, so any spot in the circle passes. For the user's side the
        // centre is x = -6.5; the small extra allows for float rounding at the rim.
        EXPECT_LE(std::hypot(p.x - (-6.0f - 0.5f), p.y - MID_Y), 2.0f + 1e-4f);
    }
    // The braces take Kind's defaults, so this miner joins the melee group. Only its position
    // matters here.
    enemy->Define(UnitType::MINER, {});
    // The computer faces the other way, so behind its castle means a larger x: 66 + 0.5 = 66.5.
    Unit* enemyMiner = enemy->BuildUnit(UnitType::MINER, true);
    const engine::Vec3 p = enemyMiner->Owner().GetTransform().Position();
    EXPECT_LE(std::hypot(p.x - (66.0f + 0.5f), p.y - MID_Y), 2.0f + 1e-4f);
}

// Population and military population are kept apart. The uncounted boss adds nothing to the first
// but 5 to the second, so removing it must take 5 from the military count and leave the other
// alone.
TEST_F(TeamTest, RemovalSubtractsOnlyWhatTheSideCounted) {
    user->Define(UnitType::MINER, {100, 1, Formation::Group::MINERS, 1});
    user->Define(UnitType::GIANT, {100, 3, Formation::Group::GIANTS, 1});
    user->Define(UnitType::GIANT_BOSS, {0, 5, Formation::Group::GIANTS, 1});

    Unit* miner = user->BuildUnit(UnitType::MINER, true);
    Unit* giant = user->BuildUnit(UnitType::GIANT, true);
    Unit* boss = user->BuildUnit(UnitType::GIANT_BOSS, false); // built without population
    // The miner's 1 and the giant's 3; the boss is left out.
    EXPECT_EQ(user->population, 4);
    EXPECT_EQ(user->militaryPopulation, 8); // every kind but miners counts as military

    user->RemoveUnit(boss);
    EXPECT_EQ(user->population, 4);
    // Back from 3 + 5 = 8 to the giant's 3.
    EXPECT_EQ(user->militaryPopulation, 3);
    EXPECT_EQ(user->unitsLost, 1);
    EXPECT_TRUE(user->FormationOf(Formation::Group::GIANTS).units == std::vector<Unit*>{giant});

    user->RemoveUnit(miner);
    EXPECT_EQ(user->population, 3);
    // A miner was never part of the military count, so losing one leaves it at 3.
    EXPECT_EQ(user->militaryPopulation, 3);

    // A unit the side does not hold (again, or another side's) changes nothing.
    user->RemoveUnit(miner);
    // This giant belongs to the other side and has the default population of 1, so a removal that
    // did not check the list first would show in the totals.
    Unit* stranger = Loose(*enemy, UnitType::GIANT, 60);
    user->RemoveUnit(stranger);
    user->RemoveUnit(nullptr);
    EXPECT_EQ(user->population, 3);
    // The boss and the miner are the two losses. The repeated, foreign and null removals add none.
    EXPECT_EQ(user->unitsLost, 2);
    EXPECT_EQ(user->units, std::vector<Unit*>{giant});

    user->RemoveUnit(giant);
    EXPECT_EQ(user->population, 0);
    EXPECT_EQ(user->militaryPopulation, 0);
}

// The order adds the 2 and the build adds nothing more, yet the removal must take 2 off. The unit
// therefore has to carry the fact that its population was counted, even though the count happened
// before it existed.
TEST_F(TeamTest, AUnitBuiltFromTheQueueCountsItsOrder) {
    // With a build time of 0, a single step brings the entry below zero and builds it.
    user->Define(UnitType::ARCHER, {100, 2, Formation::Group::ARCHERS, 0});
    user->QueueUnit(UnitType::ARCHER);
    user->UpdateBuildQueues();
    ASSERT_EQ(user->made.size(), 1u);
    EXPECT_EQ(user->population, 2);
    EXPECT_EQ(user->militaryPopulation, 2);
    user->RemoveUnit(user->made[0]->GetComponent<Unit>());
    EXPECT_EQ(user->population, 0);
    EXPECT_EQ(user->militaryPopulation, 0);
}

struct AchievementCase {
    UnitType type;
    const char* achievement;
    // Number of living units of the kind that unlocks the achievement.
    int count;
};

// For the archers the computer first builds 12, which unlocks nothing. The user then builds 12
// with one of them dead, which is 11 living and still too few, and the 13th build brings the
// living to 12 and unlocks.
TEST_F(TeamTest, ArmyAchievementsUnlockAtExactlyTheirCount) {
    const std::vector<AchievementCase> cases = {
        {UnitType::ARCHER, "ARCHER_CLAN", 12},
        {UnitType::VUVIVAZU, "PHALANX", 8},
        {UnitType::MINER, "EIGHT_MINERS", 8},
    };
    for (const AchievementCase& c : cases) {
        SCOPED_TRACE(c.achievement);
        ForgetAchievements();
        MakeTeams();
        user->Define(c.type, {});
        enemy->Define(c.type, {});
        // The computer goes first, while everything is still locked, so an unlock by the wrong
        // side cannot be hidden by the user's own. The units are built without population, as only
        // their number matters here.
        for (int i = 0; i < c.count; ++i) enemy->BuildUnit(c.type, false);
        EXPECT_FALSE(AchievementsData::IsUnlocked(c.achievement)) << "the computer's army";

        // A dead unit does not count: the count reaches the number one build later.
        Unit* first = user->BuildUnit(c.type, false);
        // The dead unit stays in the side's list, so the count has to look at health and not at
        // the length of the list.
        first->health = 0;
        for (int i = 1; i < c.count; ++i) user->BuildUnit(c.type, false);
        EXPECT_FALSE(AchievementsData::IsUnlocked(c.achievement));
        user->BuildUnit(c.type, false);
        EXPECT_TRUE(AchievementsData::IsUnlocked(c.achievement));
    }
}

TEST_F(TeamTest, NumberOfUnitsOfTypeCountsLivingUnitsOfExactlyThatKind) {
    user->Define(UnitType::RIVOREZURA, {});
    user->Define(UnitType::RIVOREZURA_GENERAL, {});
    user->BuildUnit(UnitType::RIVOREZURA_GENERAL, true);
    // The general is a kind of its own and is not taken for the plain one.
    EXPECT_EQ(user->NumberOfUnitsOfType(UnitType::RIVOREZURA), 0);
    Unit* a = user->BuildUnit(UnitType::RIVOREZURA, true);
    user->BuildUnit(UnitType::RIVOREZURA, true);
    a->health = 0;
    // Two are built and one of them has no health left. The general is still in the list and still
    // not counted.
    EXPECT_EQ(user->NumberOfUnitsOfType(UnitType::RIVOREZURA), 1);
}

// An override sets the multiplier and does not multiply into it. The archer meets 2 and then 4 and
// ends at 4, not 8; its damage is given as 3 twice and stays 3, not 9.
TEST_F(TeamTest, TheComputersOverridesApplyInOrderAndTheUsersUnitsGetNone) {
    game::Level& lvl = UseLevel();
    game::Level::UnitOverrides first;
    first.unit = UnitType::ARCHER;
    first.healthMultiplier = 2.0f;
    first.damageMultiplier = 3.0f;
    // Copied from the first, so it names the same kind and the same damage and differs in health
    // alone.
    game::Level::UnitOverrides second = first;
    second.healthMultiplier = 4.0f;
    game::Level::UnitOverrides other = first;
    other.unit = UnitType::GIANT;
    other.healthMultiplier = 9.0f;
    // The giant's entry stands between the archer's two, so the search must pass over an entry
    // that does not match and carry on to the end.
    lvl.enemyTeam.customUnits = {first, other, second};

    enemy->Define(UnitType::ARCHER, {});
    enemy->Define(UnitType::MINER, {});
    Unit* archer = enemy->BuildUnit(UnitType::ARCHER, true);
    EXPECT_FLOAT_EQ(archer->healthMutliplier, 4.0f);
    EXPECT_FLOAT_EQ(archer->damageMultiplier, 3.0f);
    Unit* miner = enemy->BuildUnit(UnitType::MINER, true); // no override: keeps what it has
    EXPECT_FLOAT_EQ(miner->healthMutliplier, 1.0f);

    user->Define(UnitType::ARCHER, {});
    // The level and its archer entries are still in place here, so the side alone decides that the
    // multipliers stay at 1.
    Unit* mine = user->BuildUnit(UnitType::ARCHER, true);
    EXPECT_FLOAT_EQ(mine->healthMutliplier, 1.0f);
    EXPECT_FLOAT_EQ(mine->damageMultiplier, 1.0f);
}

/// Counts its decision steps, and does what the test asks during one.
class CountingAi : public game::Ai {
public:
    using Ai::Ai;
    // Ai's own Update is not called, so a unit with this one takes no decisions of its own. The
    // step is counted before the hook runs, so a hook that changes the side cannot lose the count.
    void Update() override {
        ++steps;
        if (onUpdate) onUpdate();
    }
    int steps = 0;
    // Left empty, the step is only counted.
    std::function<void()> onUpdate;
};

/// A level that holds one chosen unit still.
class StillLevel : public game::Level {
public:
    // Compares addresses, so exactly one unit is held, and none while the pointer is null.
    bool ShouldUnitStandStill(const Unit& unit) const override { return &unit == still; }
    const Unit* still = nullptr;
};

// Three passes over the same units. In the first, one is controlled by the player and one is held
// by the level, so only unit 0 decides. In the second both reasons are gone and all three decide.
// In the third there is a winner and none do.
TEST_F(TeamTest, DecisionsRunForEveryUnitButTheControlledAndTheHeld) {
    AttachTeams();
    std::vector<Unit*> army;
    std::vector<CountingAi*> ais;
    for (int i = 0; i < 3; ++i) {
        // The units stand at x = 0, 1 and 2, so the held one is also the furthest forward.
        Unit* u = Loose(*user, UnitType::RIVOREZURA, static_cast<float>(i));
        auto ai = std::make_unique<CountingAi>(u);
        ais.push_back(ai.get());
        // The unit takes ownership, and the raw pointer kept above stays good as long as the unit
        // keeps this Ai.
        u->ai = std::move(ai);
        army.push_back(u);
    }
    // The list is filled directly, without the sorting and formations of a build, so the indices
    // of the two vectors stay in step.
    user->units = army;

    StillLevel still;
    still.still = army[2];
    // The level and the interface are locals, so both instance pointers are cleared further down,
    // before these objects go out of scope.
    game::Level::instance = &still;
    game::UserInterface ui;
    game::UserInterface::instance = &ui;
    ui.SetUnitSelected(army[1]);
    // The choice was made on the interface and not on the side, so the side has to ask the
    // interface for it.
    EXPECT_EQ(user->UnitSelected(), army[1]);

    user->Update();
    EXPECT_EQ(ais[0]->steps, 1);
    EXPECT_EQ(ais[1]->steps, 0);
    EXPECT_EQ(ais[2]->steps, 0);
    EXPECT_EQ(user->mostForwardUnit, army[2]); // held units still take part

    game::UserInterface::instance = nullptr;
    game::Level::instance = nullptr;
    user->Update();
    EXPECT_EQ(ais[1]->steps, 1);
    EXPECT_EQ(ais[2]->steps, 1);

    game->winningTeam = enemy.get();
    user->Update();
    // Still the count from the second pass: no decision ran after the winner was set.
    EXPECT_EQ(ais[0]->steps, 2);
    EXPECT_EQ(user->mostForwardUnit, nullptr);
    game->winningTeam = nullptr;
}

// The side's list changes while it is being walked. The minion sorts to the front and shifts the
// rest, so a walk by plain index would meet the summoner again, and the unit removed must not get
// the turn it was waiting for.
TEST_F(TeamTest, DecisionsThatBuildOrRemoveUnitsLeaveTheStepWhole) {
    user->Define(UnitType::MINION, {0, 0, Formation::Group::MEELEE, 1});
    std::vector<CountingAi*> ais;
    // The build order is meant to match the sorted order, so that each counter has the same index
    // as its unit in the side's list.
    for (UnitType type : {UnitType::RIVOREZURA, UnitType::ARCHER, UnitType::VUVIVAZU}) {
        user->Define(type, {});
        Unit* u = user->BuildUnit(type, true);
        auto ai = std::make_unique<CountingAi>(u);
        ais.push_back(ai.get());
        u->ai = std::move(ai);
    }
    Unit* summoner = user->units[0];
    Unit* remover = user->units[1];
    Unit* removed = user->units[2];
    ASSERT_EQ(summoner->type, UnitType::RIVOREZURA);
    Unit* minion = nullptr;
    ais[0]->onUpdate = [&] { minion = user->BuildUnit(UnitType::MINION, true); }; // re-sorts the list
    ais[1]->onUpdate = [&] { user->RemoveUnit(removed); };

    user->Update();
    EXPECT_EQ(ais[0]->steps, 1);
    EXPECT_EQ(ais[1]->steps, 1);
    // The counter is read after the removal, so RemoveUnit must leave the unit's Ai in existence
    // at least until then.
    EXPECT_EQ(ais[2]->steps, 0); // taken out before its turn
    ASSERT_TRUE(minion);
    EXPECT_EQ(user->units, (std::vector<Unit*>{minion, summoner, remover}));
}

TEST_F(TeamTest, TheStatueStandsInTheListButInNoFormation) {
    engine::GameObject* object = engine::GameObject::Create("Statue");
    // The statue stands at -3 and the wall at -2, so the average checked at the end shows which of
    // the two was used.
    object->GetTransform().SetPosition({-3, -3, 0});
    auto* statue = object->AddComponent<game::Statue>();
    Team side(leftEdge, leftWall, 1, statue, {});
    EXPECT_EQ(side.units, std::vector<Unit*>{statue});
    EXPECT_EQ(statue->team, &side);
    for (const Formation& f : side.formations) EXPECT_TRUE(f.units.empty());
    side.UpdateAverageMilitaryUnitPosition();
    EXPECT_FLOAT_EQ(side.AverageMilitaryPositionX(), -2.0f); // the wall: no military unit
}

// --- Stances, re-forms and the goal -----------------------------------------------------

TEST_F(TeamTest, StanceChangesAnswerFalseWhenUnchangedAndReform) {
    user->Define(UnitType::RIVOREZURA, {});
    Unit* u = user->BuildUnit(UnitType::RIVOREZURA, true);
    ASSERT_TRUE(u->ai);

    EXPECT_FALSE(user->Defend()); // the stance it starts in
    EXPECT_TRUE(user->Garrison());
    EXPECT_EQ(user->stance, Stance::GARRISON);
    EXPECT_FLOAT_EQ(u->ai->waypoint.x, -6.0f - 1.0f + 0.5f); // castle - d, at mid depth's slant
    EXPECT_TRUE(u->isGarrisoned);
    EXPECT_FALSE(user->Garrison());

    // Moves the clock on, so the times checked next can only come from this stance change and not
    // from the one to garrison.
    RunGameSeconds(0.5);
    EXPECT_TRUE(user->Attack());
    EXPECT_FLOAT_EQ(user->timeOfStanceChange, static_cast<float>(engine::Time::time()));
    EXPECT_FLOAT_EQ(user->lastFormationUpdate, static_cast<float>(engine::Time::time()));
    EXPECT_FALSE(u->isGarrisoned);
    EXPECT_FALSE(user->Attack());
    EXPECT_TRUE(user->Defend());
    // The defend line is 15 ahead of the castle: -6 + 15 = 9, and the slant at mid depth adds 0.5.
    EXPECT_FLOAT_EQ(u->ai->waypoint.x, -6.0f + 15.0f + 0.5f);
    // The remembered goal is the line itself, without the slant that a unit's place in the
    // formation adds.
    EXPECT_FLOAT_EQ(user->lastAttackX, 9.0f);
}

// A re-form needs the delay to have run out or the goal to have moved by strictly more than 2. The
// garrison row meets both conditions and still must not re-form.
TEST_F(TeamTest, DefendAndAttackReformEveryOneToSixSecondsOrWhenTheGoalMoves) {
    RunGameSeconds(10);
    // No frame runs after this, so one value of now serves every row and can be compared exactly.
    const float now = static_cast<float>(engine::Time::time());
    user->UpdateFormation();
    ASSERT_FLOAT_EQ(user->lastFormationUpdate, now);

    struct Case {
        const char* name;
        Stance stance;
        float sinceLast;
        float goalMoved;
        bool reforms;
    };
    const std::vector<Case> cases = {
        {"within the delay", Stance::DEFEND, 0.5f, 0.0f, false},
        {"past the delay", Stance::DEFEND, 1.5f, 0.0f, true},
        {"goal moved by 2", Stance::DEFEND, 0.1f, 2.0f, false},
        {"goal moved by more than 2", Stance::DEFEND, 0.1f, 2.5f, true},
        {"attack past the delay", Stance::ATTACK, 1.5f, 0.0f, true},
        {"no periodic re-form in garrison", Stance::GARRISON, 1.5f, 5.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user->stance = c.stance;
        // Fixed at 1 second so that 0.5 falls inside the delay and 1.5 past it. A re-form replaces
        // it with a value from 1 to 6.
        user->nextFormationUpdateDelay = 1.0f;
        user->lastFormationUpdate = now - c.sinceLast;
        // The stance has to be set before this, since the goal depends on it. The old goal is
        // placed goalMoved away from the present one.
        user->lastAttackX = user->GetFormationPositionX() + c.goalMoved;
        user->Update();
        EXPECT_EQ(user->lastFormationUpdate == now, c.reforms);
        if (c.reforms) {
            EXPECT_GE(user->nextFormationUpdateDelay, 1.0f);
            EXPECT_LE(user->nextFormationUpdateDelay, 6.0f);
            EXPECT_FLOAT_EQ(user->lastAttackX, user->GetFormationPositionX());
        } else {
            // An untouched delay shows that a step without a re-form does not pick a new one
            // either.
            EXPECT_FLOAT_EQ(user->nextFormationUpdateDelay, 1.0f);
        }
    }
}

TEST_F(TeamTest, AfterAWinnerTheSideStillReformsButRunsNoDecisions) {
    user->Define(UnitType::RIVOREZURA, {});
    Unit* u = user->BuildUnit(UnitType::RIVOREZURA, true);
    UseGame().winningTeam = user.get();
    RunGameSeconds(3);
    // Puts the last re-form far enough back that even the longest delay of 6 seconds is past.
    user->lastFormationUpdate = -100.0f;
    // A place no formation would give, so any other value afterwards proves that the re-form wrote
    // a new one.
    u->ai->waypoint = {1000, 1000};
    user->Update();
    EXPECT_FLOAT_EQ(user->lastFormationUpdate, static_cast<float>(engine::Time::time()));
    EXPECT_NE(u->ai->waypoint.x, 1000.0f);
    EXPECT_EQ(user->mostForwardUnit, nullptr);
}

TEST_F(TeamTest, TheMostForwardUnitIsTheFirstFurthestTowardTheEnemy) {
    Unit* a = Loose(*enemy, UnitType::RIVOREZURA, 40);
    Unit* b = Loose(*enemy, UnitType::RIVOREZURA, 30);
    Unit* c = Loose(*enemy, UnitType::RIVOREZURA, 30);
    enemy->units = {a, b, c};
    // Toward the enemy is the negative direction for this side, so the units score -40, -30 and
    // -30.
    enemy->Update();
    EXPECT_EQ(enemy->mostForwardUnit, b); // x × -1 largest; the earlier of two at the same x
}

TEST_F(TeamTest, AttackingASideWithoutMilitaryGoesForItsWall) {
    // Miners are not military, so the side counts as having no army although its list is not
    // empty.
    enemy->units.push_back(Loose(*enemy, UnitType::MINER, 50));
    // The average is worked out by this call and then remembered. The enemy's Update does not run
    // here, so it must be called again after its units change.
    enemy->UpdateAverageMilitaryUnitPosition();
    user->Attack();
    EXPECT_FLOAT_EQ(user->GetFormationPositionX(), 62.0f);

    Unit* a = Loose(*enemy, UnitType::ARCHER, 40);
    Unit* b = Loose(*enemy, UnitType::ARCHER, 50);
    Unit* dead = Loose(*enemy, UnitType::ARCHER, 10);
    dead->health = 0;
    enemy->units.insert(enemy->units.end(), {a, b, dead});
    enemy->UpdateAverageMilitaryUnitPosition();
    // (40 + 50) / 2 = 45. The dead archer at 10 is left out; with it the average would be about
    // 33.3.
    EXPECT_FLOAT_EQ(user->GetFormationPositionX(), 45.0f);
    user->Defend();
    EXPECT_FLOAT_EQ(user->GetFormationPositionX(), 9.0f);
    // The mirror of the user's line: 66 - 15 = 51.
    EXPECT_FLOAT_EQ(enemy->GetDefendPositionX(), 51.0f);
}

TEST_F(TeamTest, AGoldRushDefendLineIsTenShortOfTheMiddleOfTheStatues) {
    auto statueAt = [](float x) {
        engine::GameObject* object = engine::GameObject::Create("Statue");
        // Made inactive before the component is added, so the statue serves only as a position.
        object->SetActive(false);
        object->GetTransform().SetPosition({x, -3, 0});
        return object->AddComponent<game::Statue>();
    };
    user->statue = statueAt(0);
    enemy->statue = statueAt(60);
    // Statues alone change nothing. Without a gold-rush level the line is still -6 + 15 = 9.
    EXPECT_FLOAT_EQ(user->GetDefendPositionX(), 9.0f);
    UseLevel().goldDistrubtionType = game::Level::GOLD_DISTRIBUTION_TYPE::GOLD_RUSH;
    // The statues at 0 and 60 have their middle at 30, and each side stops 10 short of it on its
    // own half: 30 - 10 = 20 here, and 30 + 10 = 40 for the computer.
    EXPECT_FLOAT_EQ(user->GetDefendPositionX(), 20.0f);
    EXPECT_FLOAT_EQ(enemy->GetDefendPositionX(), 40.0f);
}

TEST_F(TeamTest, ConstructionHidesTheWallsCanvasAndStartsEmpty) {
    engine::GameObject* sign = engine::GameObject::Create("DropOffGold", leftWall);
    sign->AddComponent<engine::Canvas>();
    // The fixture's own sides were built before the sign existed, so the constructor has to run
    // again to find it.
    Team side(leftEdge, leftWall, 1, nullptr, {});
    EXPECT_EQ(side.dropOffGoldCanvas.Get(), sign);
    EXPECT_FALSE(sign->ActiveSelf());
    EXPECT_EQ(side.gold, game::Game::STARTING_GOLD);
    EXPECT_EQ(side.stance, Stance::DEFEND);
    EXPECT_TRUE(side.units.empty());
    // Each kind has an entry from the start, whether or not it is ever ordered.
    EXPECT_EQ(side.numberOfUnitsInBuildQueues.size(), std::size(engine::EnumNames<UnitType>::VALUES));
    EXPECT_FLOAT_EQ(side.nextFormationUpdateDelay, 1.0f);

    Team bare(leftEdge, rightWall, 1, nullptr, {}); // a wall with no canvas is fine
    EXPECT_FALSE(bare.dropOffGoldCanvas);
}

TEST_F(TeamTest, WallPiecesDrawOnTheStageAtTheDepthOfTheirOwnY) {
    engine::GameObject* stone = engine::GameObject::Create("Stone", leftWall);
    // The z of 7 is far from the y of -3.5, so the depth below can only come from the constructor.
    stone->GetTransform().SetPosition({-2, -3.5f, 7});
    auto* sprite = stone->AddComponent<engine::SpriteRenderer>();
    engine::GameObject* hidden = engine::GameObject::Create("Banner", stone);
    // The banner is inactive and sits two levels below the wall, so the search has to go through
    // the whole tree and include inactive objects.
    hidden->SetActive(false);
    auto* banner = hidden->AddComponent<engine::SpriteRenderer>();
    hidden->GetTransform().SetPosition({-2, -2.5f, 0});

    Team side(leftEdge, leftWall, 1, nullptr, {});
    EXPECT_EQ(sprite->sortingLayer, "Stage");
    EXPECT_FLOAT_EQ(stone->GetTransform().Position().z, -3.5f);
    EXPECT_EQ(banner->sortingLayer, "Stage");
    // The banner hangs on the stone, whose move from 7 to -3.5 carries it along to -10.5. Its own
    // depth must still hold once both have been placed.
    EXPECT_FLOAT_EQ(hidden->GetTransform().Position().z, -2.5f);
}

TEST_F(TeamTest, SelectingMovesTheUnitUnderControl) {
    Unit* a = Loose(*user, UnitType::ARCHER, 0);
    Unit* b = Loose(*user, UnitType::ARCHER, 1);
    user->SetUnitSelected(a);
    EXPECT_EQ(user->UnitSelected(), a);
    // Selecting another unit replaces the first without clearing it beforehand.
    user->SetUnitSelected(b);
    EXPECT_EQ(user->UnitSelected(), b);
    user->SetUnitSelected(nullptr);
    EXPECT_EQ(user->UnitSelected(), nullptr);
}

// --- Whole matches ------------------------------------------------------------------

class TeamMatchTest : public matchtest::MatchFixture {};

// Runs a real level with real unit content, so these numbers follow the level's starting units:
// two miners each, and one swordsman more for the computer.
TEST_F(TeamMatchTest, BothSidesStartWithTheirLevelsUnitsInFormation) {
    game::Game& match = StartMatch("Skirmish");
    ASSERT_TRUE(match.friendlyTeam && match.enemyTeam);
    Team& mine = *match.friendlyTeam;
    Team& theirs = *match.enemyTeam;

    EXPECT_EQ(mine.NumberOfUnitsOfType(UnitType::MINER), 2);
    EXPECT_EQ(theirs.NumberOfUnitsOfType(UnitType::MINER), 2);
    EXPECT_EQ(theirs.NumberOfUnitsOfType(UnitType::RIVOREZURA), 1);
    EXPECT_EQ(mine.population, 2);
    EXPECT_EQ(theirs.population, 3);
    // Only the swordsman counts as military. The statue, although in the list, adds to neither
    // total.
    EXPECT_EQ(theirs.militaryPopulation, 1);
    EXPECT_EQ(mine.FormationOf(Formation::Group::MINERS).units.size(), 2u);
    EXPECT_EQ(theirs.FormationOf(Formation::Group::MEELEE).units.size(), 1u);
    EXPECT_EQ(theirs.stance, Stance::ATTACK);
    EXPECT_EQ(mine.stance, Stance::DEFEND);
    EXPECT_EQ(mine.enemyTeam, &theirs);

    // Each side wears its own look of the kind.
    auto skinOf = [](const Team& side, UnitType type) -> std::string {
        for (const Unit* u : side.units) {
            if (u->type != type) continue;
            const engine::Skeleton* skeleton = u->GetSkeleton();
            // The returned texts keep three failures apart: a wrong skin, a unit with no skin or
            // skeleton, and no unit of the kind.
            return skeleton && skeleton->GetSkin() ? skeleton->GetSkin()->name : "(none)";
        }
        return "(no unit)";
    };
    EXPECT_EQ(skinOf(mine, UnitType::MINER), "Ink");
    EXPECT_EQ(skinOf(theirs, UnitType::MINER), "Crimson");

    for (const Team* side : {&mine, &theirs}) {
        ASSERT_TRUE(side->statue);
        // The list holds the statue as well as the units that were built, and the order checked
        // next includes it.
        EXPECT_NE(std::find(side->units.begin(), side->units.end(), side->statue), side->units.end());
        // Sorted by the number of the kind. Units of equal kind, such as the two miners, may stand
        // in any order.
        EXPECT_TRUE(std::is_sorted(side->units.begin(), side->units.end(), [](const Unit* a, const Unit* b) {
            return static_cast<int>(a->type) < static_cast<int>(b->type);
        }));
    }
}

// The order follows the path through a running match: the frames count the queue down, where the
// other tests call the steps themselves. Gold and population change at once, the unit comes later.
TEST_F(TeamMatchTest, AnOrderedSwordsmanIsBuiltAfterItsBuildTimeAndTakesItsPlace) {
    game::Game& match = StartMatch("Skirmish");
    Team& mine = *match.friendlyTeam;
    mine.gold = 1000;
    mine.QueueUnit(UnitType::RIVOREZURA);
    EXPECT_EQ(mine.gold, 1000 - 125);
    EXPECT_EQ(mine.population, 3);
    ASSERT_EQ(mine.buildQueue.size(), 1u);
    EXPECT_FLOAT_EQ(mine.buildQueue[0].buildTime, 5.0f);

    // The build takes 5 seconds, so at 4.5 the unit must not be there yet, and at 5.5 it must.
    RunGameSeconds(4.5);
    EXPECT_EQ(mine.NumberOfUnitsOfType(UnitType::RIVOREZURA), 0);
    RunGameSeconds(1.0);
    EXPECT_EQ(mine.NumberOfUnitsOfType(UnitType::RIVOREZURA), 1);
    EXPECT_TRUE(mine.buildQueue.empty());
    // Unchanged since the order: the two miners plus the swordsman, which the build does not count
    // again.
    EXPECT_EQ(mine.population, 3);
    EXPECT_EQ(mine.militaryPopulation, 1);
    ASSERT_EQ(mine.FormationOf(Formation::Group::MEELEE).units.size(), 1u);
    Unit* sword = mine.FormationOf(Formation::Group::MEELEE).units[0];
    ASSERT_TRUE(sword->ai);
    // The defend line, 15 ahead of the castle, at mid depth.
    EXPECT_NEAR(sword->ai->waypoint.x, mine.GetDefendPositionX() + 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(sword->ai->waypoint.y, MID_Y);
}

TEST_F(TeamMatchTest, ARefusedOrderFlashesTheGoldCounterWithOneErrorRequest) {
    game::Game& match = StartMatch("Skirmish");
    RunGameSeconds(1.0); // let the start-up sounds finish their requests
    // Counts the sources now playing an error clip, told by the start of the clip's path. Without
    // a sound manager it gives 0, which would pass the check before the order but fail the one
    // after it.
    auto errorsPlaying = [] {
        int playing = 0;
        if (!game::SoundManager::instance) return playing;
        for (const auto& source : game::SoundManager::instance->audioSources)
            if (source && source->IsPlaying() && source->clip.path.find("Sounds/Error") == 0) ++playing;
        return playing;
    };
    // The count must start from zero, so that the two sources heard at the end belong to the
    // refused order.
    ASSERT_EQ(errorsPlaying(), 0);
    ASSERT_TRUE(game::Hud::instance);
    engine::Animator* gold = game::Hud::instance->goldAnimator.Get();
    engine::Animator* room = game::Hud::instance->populationAnimator.Get();

    Team& mine = *match.friendlyTeam;
    mine.gold = 10;
    // Both gold and room are lacking now, so the checks below also show that gold takes precedence
    // in a running match.
    mine.population = game::Game::POPULATION_LIMIT;
    mine.QueueUnit(UnitType::RIVOREZURA);
    EXPECT_TRUE(mine.buildQueue.empty());
    ASSERT_TRUE(gold && room);
    EXPECT_TRUE(gold->GetTrigger("NotEnough"));
    EXPECT_FALSE(room->GetTrigger("NotEnough"));
    // One request, heard on two pooled sources.
    EXPECT_EQ(errorsPlaying(), 2);
}

} // namespace
} // namespace teamtest
