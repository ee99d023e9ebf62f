// The computer's commander: the order of its build list, what it orders with given
// gold, population and army, its stance rules, the switches they cause and their
// timers, and what it has done after the first minute of a real match.
#include "core/TeamAi.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Game.h"
#include "core/Level.h"
#include "core/Statue.h"
#include "core/Team.h"
#include "core/TeamFixture.h"
#include "core/Unit.h"
#include "engine/loop/Time.h"
#include "support/MatchFixture.h"

namespace teamtest {
namespace {

using game::Level;
using game::TeamAi;
using Stance = Team::Stance;
using Gold = Level::GOLD_DISTRIBUTION_TYPE;

// Tests the commander in three settings: on bare sides with gold, population and stance set by
// hand, on a Situation laid out for its four stance rules, and in real matches run frame by frame.
// In the first two the tests build the TeamAi themselves and call Update or a rule directly.
// Update measures game time against lastBuildUpdate and lastGarrisonTime, so a test either moves
// the clock or sets those fields. The clock runs on through the cases of one test, which is why
// most times are taken relative to Now.
constexpr float WALL_X = 62.0f; // the computer's wall in the fixture

// Not in buy order: the miner stands first here but is bought last, so a commander that skipped
// the sorting would give other results.
const std::vector<UnitType> ALL_KINDS = {UnitType::MINER,    UnitType::RIVOREZURA, UnitType::ARCHER,
                                         UnitType::VUVIVAZU, UnitType::VEVERORO,   UnitType::GIANT};

class TeamAiTest : public TeamFixture {
protected:
    // The sides must exist before DefineKinds, which writes the templates into the computer's
    // side.
    void SetUp() override {
        TeamFixture::SetUp();
        MakeTeams();
        UseLevel();
        DefineKinds();
    }

    /// The shipped templates' prices and sizes on the computer's side.
    void DefineKinds() {
        // The first number is the price and the second the population a unit takes. The expected
        // gold and the population cases of the build tests are worked out from these, so a change
        // here changes them too.
        enemy->Define(UnitType::MINER, {150, 1, Formation::Group::MINERS, 6});
        enemy->Define(UnitType::RIVOREZURA, {125, 1, Formation::Group::MEELEE, 5});
        enemy->Define(UnitType::ARCHER, {300, 1, Formation::Group::ARCHERS, 7});
        enemy->Define(UnitType::VUVIVAZU, {450, 2, Formation::Group::MEELEE, 9});
        enemy->Define(UnitType::VEVERORO, {500, 2, Formation::Group::ARCHERS, 10});
        enemy->Define(UnitType::GIANT, {1500, 4, Formation::Group::MEELEE, 20});
        enemy->Define(UnitType::GIANT_BOSS, {1500, 4, Formation::Group::MEELEE, 20});
    }

    /// New sides for the next case; the old sides' units go first, as they point at them.
    void FreshTeams() {
        for (TestTeam* side : {user.get(), enemy.get()}) {
            // A side may already have been released, in which case there is nothing of it to
            // clear.
            if (!side) continue;
            for (engine::GameObject* object : side->made) {
                // Switched off as well as destroyed, so that the old unit is out of play without
                // waiting for the next frame.
                object->SetActive(false);
                engine::GameObject::Destroy(object);
            }
            if (side->statue) {
                side->statue->Owner().SetActive(false);
                engine::GameObject::Destroy(&side->statue->Owner());
            }
        }
        // The new computer's side knows no kinds yet, so they are defined again. A commander made
        // before this call still points at the old side and must not be used any more.
        MakeTeams();
        DefineKinds();
    }

    /// The commander of the computer's side, pricing from the fixture's templates.
    std::unique_ptr<TeamAi> MakeAi() {
        // The constructor sorts the side's unitTypes, so a test sets them before it calls this.
        auto ai = std::make_unique<TeamAi>(enemy.get());
        // The lookup reads enemy when it is called and not when it is made, so it follows
        // whichever side the fixture holds at that time.
        ai->unitData = [this](UnitType kind) { return enemy->UnitTemplate(kind); };
        return ai;
    }

    /// Runs frames until the game time is `time` (never backwards).
    void AdvanceTo(double time) {
        // A step is at most a third of a second and the last one just what is left: from 0 to 2.5
        // takes seven steps of 1/3 and one of about 0.167. The 1e-6 keeps rounding from adding a
        // tiny extra frame, and a time already passed runs none.
        for (int i = 0; i < 10000 && engine::Time::time() < time - 1e-6; ++i)
            engine->Frame(static_cast<float>(std::min(1.0 / 3.0, time - engine::Time::time())));
    }

    /// A unit of the kind in the side's list (alive unless told otherwise).
    Unit* Add(TestTeam& team, UnitType type, float x, bool alive = true) {
        Unit* u = Loose(team, type, x);
        // A dead unit stays in the list, which lets a test show that the commander counts the
        // living and not the entries.
        if (!alive) u->health = 0.0f;
        team.units.push_back(u);
        return u;
    }

    static float Now() { return static_cast<float>(engine::Time::time()); }

    // Keeps the order of the queue, so a comparison checks which kind was ordered first as well as
    // what was ordered.
    std::vector<UnitType> QueuedKinds() const {
        std::vector<UnitType> kinds;
        for (const auto& entry : enemy->buildQueue) kinds.push_back(entry.type);
        return kinds;
    }
};

// --- The build list -------------------------------------------------------------------

TEST_F(TeamAiTest, CompareUnitTypesFollowsTheBuyOrder) {
    struct Case {
        UnitType a, b;
        int sign;
    };
    // A negative sign puts a before b. A kind missing from the order has index -1, ahead of the
    // giant at 0, so it sorts before every listed kind, and two missing kinds tie.
    const std::vector<Case> cases = {
        {UnitType::GIANT, UnitType::MINER, -1},       {UnitType::MINER, UnitType::GIANT, 1},
        {UnitType::VUVIVAZU, UnitType::RIVOREZURA, -1}, {UnitType::ARCHER, UnitType::ARCHER, 0},
        {UnitType::GIANT_BOSS, UnitType::GIANT, -1},  // missing from the order: index -1
        {UnitType::GIANT_BOSS, UnitType::ZOMBIE, 0},  // both missing
        {UnitType::MINER, UnitType::DIZIV, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(engine::EnumName(c.a)) + " vs " + std::string(engine::EnumName(c.b)));
        const int32_t answer = TeamAi::CompareUnitTypes(c.a, c.b);
        // Turns an answer of any size into -1, 0 or 1, because a comparison promises its sign and
        // not its amount: 4 gives 1 - 0 = 1.
        EXPECT_EQ((answer > 0) - (answer < 0), c.sign);
    }
}

TEST_F(TeamAiTest, TheSidesBuildableKindsAreSortedIntoBuyOrder) {
    struct Case {
        const char* name;
        std::vector<UnitType> given, sorted;
    };
    const std::vector<Case> cases = {
        {"the first level's two kinds", {UnitType::MINER, UnitType::RIVOREZURA},
         {UnitType::RIVOREZURA, UnitType::MINER}},
        {"the whole roster", ALL_KINDS,
         {UnitType::GIANT, UnitType::VEVERORO, UnitType::VUVIVAZU, UnitType::RIVOREZURA, UnitType::ARCHER,
          UnitType::MINER}},
        {"a kind outside the order comes first", {UnitType::MINER, UnitType::GIANT_BOSS, UnitType::ARCHER},
         {UnitType::GIANT_BOSS, UnitType::ARCHER, UnitType::MINER}},
        {"nothing to build", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enemy->teamVariables.unitTypes = c.given;
        // Building the commander is the whole step under test: the constructor sorts the side's
        // own list in place.
        TeamAi ai(enemy.get());
        EXPECT_EQ(enemy->teamVariables.unitTypes, c.sorted);
    }
}

struct BuildCase {
    const char* name;
    std::vector<UnitType> kinds;
    std::vector<Level::AiBuildTarget> targets;
    std::map<UnitType, int> existing;
    int32_t gold;
    // Given apart from the existing units, so a case can stand close to the limit without a crowd
    // of units.
    int32_t population = 0;
    // What must be in the queue after one Update, front first.
    std::vector<UnitType> queued;
    // The gold less the price of each queued unit, each price taken times costFactor.
    int32_t goldAfter;
    float costFactor = 1.0f; // the difficulty's unit-cost factor
    // Units put into the list with no health; they must not count towards a target.
    std::map<UnitType, int> dead{};
};

TEST_F(TeamAiTest, OneWalkOrdersTheFirstAffordableShortKindOrOneOfEachWhenAllAreMet) {
    using U = UnitType;
    // Exactly the default targets: 5 miners and 3 of each other kind, so no kind is short.
    const std::map<U, int> atDefaults = {{U::MINER, 5}, {U::RIVOREZURA, 3}, {U::ARCHER, 3},
                                         {U::VUVIVAZU, 3}, {U::VEVERORO, 3}, {U::GIANT, 3}};
    // In the round of every kind, 5000 gold pays 1500 + 500 + 450 + 125 + 300 = 2875 and leaves
    // 2125. From population 37 the giant would make 41 and is refused, the VEVERORO makes 39, the
    // VUVIVAZU would make 41, the swordsman makes 40 and the archer would make 41; so 40 is still
    // allowed and 625 gold is spent. At factor 1.5 a miner costs 225, so 300 leaves 75; at 0.8 it
    // costs 120, so 149 leaves 29.
    const std::vector<BuildCase> cases = {
        {"default targets: a giant first when it is paid for", ALL_KINDS, {}, {}, 1500, 0, {U::GIANT}, 0},
        {"a giant short of gold: the next kind", ALL_KINDS, {}, {}, 1499, 0, {U::VEVERORO}, 999},
        {"past the dearer kinds to a miner", {U::MINER, U::ARCHER, U::GIANT}, {}, {}, 150, 0, {U::MINER}, 0},
        {"only a swordsman affordable", ALL_KINDS, {}, {}, 149, 0, {U::RIVOREZURA}, 24},
        {"nothing affordable: it saves", ALL_KINDS, {}, {}, 124, 0, {}, 124},
        {"a kind at its default target is passed over", {U::MINER, U::RIVOREZURA}, {}, {{U::RIVOREZURA, 3}}, 1000,
         4, {U::MINER}, 850},
        {"the level's target replaces the default", {U::MINER, U::RIVOREZURA},
         {{U::RIVOREZURA, 1}, {U::MINER, 6}}, {{U::RIVOREZURA, 1}, {U::MINER, 5}}, 1000, 6, {U::MINER}, 850},
        {"a level target above the default", {U::MINER, U::RIVOREZURA}, {{U::RIVOREZURA, 5}},
         {{U::RIVOREZURA, 4}}, 1000, 4, {U::RIVOREZURA}, 875},
        {"the first entry for a kind counts", {U::MINER, U::RIVOREZURA},
         {{U::RIVOREZURA, 2}, {U::RIVOREZURA, 9}, {U::MINER, 1}}, {{U::RIVOREZURA, 2}}, 1000, 2, {U::MINER}, 850},
        {"a dead unit is not counted", {U::RIVOREZURA, U::MINER}, {{U::MINER, 1}}, {{U::RIVOREZURA, 2}}, 1000, 2,
         {U::RIVOREZURA}, 875, 1.0f, {{U::RIVOREZURA, 1}}},
        {"every kind met: one of every military kind", ALL_KINDS, {}, atDefaults, 5000, 20,
         {U::GIANT, U::VEVERORO, U::VUVIVAZU, U::RIVOREZURA, U::ARCHER}, 2125},
        {"every kind met: the side refuses what it cannot pay", ALL_KINDS, {}, atDefaults, 1000, 20,
         {U::VEVERORO, U::VUVIVAZU}, 50},
        {"every kind met: the side refuses past the population limit", ALL_KINDS, {}, atDefaults, 5000, 37,
         {U::VEVERORO, U::RIVOREZURA}, 4375},
        {"a zero target still gets its one in the round of every kind", {U::MINER, U::RIVOREZURA},
         {{U::MINER, 2}, {U::RIVOREZURA, 0}}, {{U::MINER, 2}}, 1000, 2, {U::RIVOREZURA}, 875},
        {"met miners are never part of the round", {U::MINER}, {}, {{U::MINER, 5}}, 1000, 5, {}, 1000},
        {"an unaffordable short kind holds the round back", {U::GIANT, U::MINER}, {}, {{U::MINER, 5}}, 1000, 5, {},
         1000},
        {"the dearer price leaves a kind unaffordable", {U::MINER}, {}, {}, 150, 0, {}, 150, 1.5f},
        {"the dearer price passes over a kind to one it can pay", {U::ARCHER, U::MINER}, {}, {}, 300, 0, {U::MINER},
         75, 1.5f},
        {"the cheaper price is what is paid", {U::MINER}, {}, {}, 150, 0, {U::MINER}, 30, 0.8f},
        {"the cheaper price makes a kind affordable below its plain cost", {U::MINER}, {}, {}, 149, 0, {U::MINER}, 29,
         0.8f},
    };
    for (const BuildCase& c : cases) {
        SCOPED_TRACE(c.name);
        // First in the case, because it replaces the side that the lines below fill.
        FreshTeams();
        UseGame().difficultyModifers.unitCost = c.costFactor;
        enemy->teamVariables.unitTypes = c.kinds;
        enemy->teamVariables.buildTargets = c.targets;
        for (const auto& [kind, count] : c.existing)
            for (int i = 0; i < count; ++i) Add(*enemy, kind, 50.0f);
        for (const auto& [kind, count] : c.dead)
            for (int i = 0; i < count; ++i) Add(*enemy, kind, 50.0f, false);
        enemy->gold = c.gold;
        // Set after the units are added, so the case's number stands whatever the list holds.
        enemy->population = c.population;
        auto ai = MakeAi();
        // Moves the first case's clock to 2.5 s, so that a walk 2.1 s ago lies at 0.4 s and not
        // before the start of the scene.
        AdvanceTo(engine::Time::time() + 2.5);
        // Just over the two seconds between walks, so this one Update is due to walk.
        ai->lastBuildUpdate = Now() - 2.1f;
        ai->Update();
        EXPECT_EQ(QueuedKinds(), c.queued);
        EXPECT_EQ(enemy->gold, c.goldAfter);
        // The walk notes its time in the saving cases too, where it orders nothing.
        EXPECT_FLOAT_EQ(ai->lastBuildUpdate, Now());
    }
}

TEST_F(TeamAiTest, AKindWithoutATemplateIsPassedOver) {
    enemy->teamVariables.unitTypes = {UnitType::ARCHER, UnitType::MINER};
    enemy->gold = 1000;
    auto ai = MakeAi();
    // The archer comes before the miner in the buy order and 1000 gold would pay its 300, so the
    // missing template alone can send the walk on to the miner.
    ai->unitData = [this](UnitType kind) { return kind == UnitType::ARCHER ? nullptr : enemy->UnitTemplate(kind); };
    AdvanceTo(2.5);
    ai->Update();
    EXPECT_EQ(QueuedKinds(), std::vector<UnitType>{UnitType::MINER});
}

TEST_F(TeamAiTest, TheWalkComesAtMostEveryTwoSecondsAndOnlyWithAnEmptyQueue) {
    enemy->teamVariables.unitTypes = {UnitType::MINER};
    // With no gold the first walk orders nothing, which separates having walked from having
    // ordered.
    enemy->gold = 0;
    auto ai = MakeAi();

    // lastBuildUpdate starts at 0, and a gap of exactly 2 s is not yet enough.
    AdvanceTo(2.0);
    ai->Update();
    EXPECT_FLOAT_EQ(ai->lastBuildUpdate, 0.0f) << "not before more than 2 s of game time";

    AdvanceTo(2.2);
    ai->Update();
    EXPECT_NEAR(ai->lastBuildUpdate, 2.2f, 1e-4) << "a walk that orders nothing still counts";
    EXPECT_TRUE(enemy->buildQueue.empty());

    enemy->gold = 300;
    // 4.1 - 2.2 = 1.9 s since the last walk is too soon; at 4.3 it is 2.1 s and the walk comes.
    AdvanceTo(4.1);
    ai->Update();
    EXPECT_TRUE(enemy->buildQueue.empty()) << "within 2 s of the last walk";
    AdvanceTo(4.3);
    ai->Update();
    ASSERT_EQ(QueuedKinds(), std::vector<UnitType>{UnitType::MINER});
    EXPECT_NEAR(ai->lastBuildUpdate, 4.3f, 1e-4);

    // 2.7 s have passed since the walk at 4.3, so the filled queue is the one thing that holds the
    // next walk back.
    AdvanceTo(7.0);
    ai->Update();
    EXPECT_EQ(enemy->buildQueue.size(), 1u) << "the queue holds one order: no walk";
    EXPECT_NEAR(ai->lastBuildUpdate, 4.3f, 1e-4);

    // The skipped Update did not touch lastBuildUpdate, so a walk follows as soon as the queue is
    // empty, with no new wait. Clearing gives no gold back: 300 - 150 - 150 = 0.
    enemy->buildQueue.clear();
    ai->Update();
    EXPECT_EQ(QueuedKinds(), std::vector<UnitType>{UnitType::MINER});
    EXPECT_EQ(enemy->gold, 0);
}

TEST_F(TeamAiTest, OutsideStandardLevelsItNeitherBuildsNorSwitches) {
    for (Level::LEVEL_TYPE type : {Level::LEVEL_TYPE::DEFENCE, Level::LEVEL_TYPE::ATTACK, Level::LEVEL_TYPE::ARENA,
                                   Level::LEVEL_TYPE::LAST_MAN_STANDING}) {
        SCOPED_TRACE(std::string(engine::EnumName(type)));
        FreshTeams();
        level->levelType = type;
        level->goldDistrubtionType = Gold::GOLD_RUSH; // would attack at once in a standard level
        // Kinds, gold and time would all allow an order, so an empty queue can come from the level
        // type alone.
        enemy->teamVariables.unitTypes = ALL_KINDS;
        enemy->gold = 5000;
        // Set to defend because the gold rush rule would turn it to attack, which makes a switch
        // visible.
        enemy->stance = Stance::DEFEND;
        auto ai = MakeAi();
        AdvanceTo(engine::Time::time() + 3.0);
        ai->Update();
        EXPECT_TRUE(enemy->buildQueue.empty());
        EXPECT_EQ(enemy->gold, 5000);
        EXPECT_EQ(enemy->stance, Stance::DEFEND);
        // Still the starting value: the walk was not even begun, as one that orders nothing would
        // have noted its time.
        EXPECT_FLOAT_EQ(ai->lastBuildUpdate, 0.0f);
    }
}

TEST_F(TeamAiTest, WithoutALevelItDoesNothing) {
    // SetUp has put a level in place, so it is taken away here. Gold, kinds and time are enough
    // for a miner, so the missing level is what stops the order.
    game::Level::instance = nullptr;
    enemy->teamVariables.unitTypes = {UnitType::MINER};
    enemy->gold = 500;
    auto ai = MakeAi();
    AdvanceTo(3.0);
    ai->Update();
    EXPECT_TRUE(enemy->buildQueue.empty());
}

// --- The stance rules -----------------------------------------------------------------

TEST_F(TeamAiTest, BalanceOfPowers) {
    struct Case {
        int32_t own, other;
        float ratio, balance;
    };
    // The ratio is own / other, but 1 when the other side has no army: 3 against 0 gives 1 and no
    // division by zero. The balance is own - other, so the same case still shows a lead of 3.
    for (const Case& c : std::vector<Case>{{0, 0, 1.0f, 0.0f}, {3, 0, 1.0f, 3.0f}, {3, 6, 0.5f, -3.0f},
                                           {6, 3, 2.0f, 3.0f}, {0, 4, 0.0f, -4.0f}}) {
        SCOPED_TRACE(std::to_string(c.own) + " vs " + std::to_string(c.other));
        enemy->militaryPopulation = c.own;
        user->militaryPopulation = c.other;
        TeamAi ai(enemy.get());
        EXPECT_FLOAT_EQ(ai.BalanceOfPowersRatio(), c.ratio);
        EXPECT_FLOAT_EQ(ai.BalanceOfPowers(), c.balance);
    }
}

/// The field as the commander of the computer's side sees it (its wall at x 62).
struct Situation {
    int32_t own = 0;                      // own military population
    int32_t other = 0;                    // the user's military population
    // The default of 30 is 32 from the wall, well outside the 16 within which the user's front
    // counts as near.
    std::optional<float> frontX = 30.0f;  // the user's most forward unit, none when empty
    float averageX = 30.0f;               // the user's average military x
    std::optional<float> statueHealth{};  // own statue, none when empty
    // These units go into the list without changing the own population above, so a case can have a
    // giant and still count as having no army.
    std::vector<UnitType> ownKinds{};     // living units of own side
    bool enemyShot = false;               // the user shot a second ago
    bool ownDamaged = false;              // own side was hurt a second ago
    Gold gold = Gold::STANDARD;
    // With 6 the side attacks from 6 on and defends below 0.6 * 6 = 3.6, so a population of 5 does
    // neither.
    int32_t attackTarget = 6;
    // The default is past the 6 s hold between garrison orders, so that hold matters just where a
    // case sets a smaller value.
    float sinceGarrison = 20.0f;          // seconds since the last garrison order
    std::vector<UnitType> ownDeadKinds{};
};

// The four answers are independent and several may be true at once: a calm field allows both
// coming out and defending. Which one wins is decided by the order in which Update asks, tested
// further down.
struct RuleCase {
    const char* name;
    Situation s;
    bool garrison, unGarrison, attack, defend;
};

class TeamAiRules : public TeamAiTest {
protected:
    /// Sets the field up at game time 20 (past the scene's first 10 s).
    std::unique_ptr<TeamAi> Arrange(const Situation& s) {
        // Comes before everything else, as the lines below write into the new sides and the
        // commander keeps a pointer to one of them.
        FreshTeams();
        // Waits for 20 s in the first case and runs no frame once the clock is past it.
        AdvanceTo(std::max(20.0, engine::Time::time()));
        level->goldDistrubtionType = s.gold;
        enemy->teamVariables.aiAttackMilitaryPopulationTarget = s.attackTarget;
        enemy->militaryPopulation = s.own;
        user->militaryPopulation = s.other;
        // The front unit and the average are written straight into the side, with no frame run
        // before the rules are asked, so the rules see exactly these numbers.
        if (s.frontX) user->mostForwardUnit = Add(*user, UnitType::RIVOREZURA, *s.frontX);
        user->averageMilitaryPositionX = s.averageX;
        if (s.statueHealth) {
            // A bare statue is enough here, since the rule under test looks at its health.
            engine::GameObject* object = engine::GameObject::Create("EnemyStatue");
            object->GetTransform().SetPosition({WALL_X + 3, MID_Y, 0});
            auto* statue = object->AddComponent<game::Statue>();
            statue->health = *s.statueHealth;
            enemy->statue = statue;
        }
        for (UnitType kind : s.ownKinds) Add(*enemy, kind, 55.0f);
        for (UnitType kind : s.ownDeadKinds) Add(*enemy, kind, 55.0f, false);
        const float now = Now();
        // A time of 0 lies at least 20 s back by now, outside the 10 s in which fire counts, so it
        // stands for no shot and no wound.
        user->lastProjectileLaunchTime = s.enemyShot ? now - 1.0f : 0.0f;
        enemy->lastTeamDamagedTime = s.ownDamaged ? now - 1.0f : 0.0f;
        auto ai = MakeAi();
        // Set after the commander is made, to pretend that its last garrison order was that long
        // ago.
        ai->lastGarrisonTime = now - s.sinceGarrison;
        return ai;
    }
};

// Starts from the calm default, so a case names just what differs from it.
Situation With(std::function<void(Situation&)> change) {
    Situation s;
    change(s);
    return s;
}

// Distances run from the wall at 62: a front at 46 is exactly 16 away and no longer near. In a
// calm field the attack also asks for a ratio above 0.8, so 9 against 11 (0.82) attacks and 6
// against 8 (0.75) does not. A balance of 2 - 6 = -4 garrisons near the wall, 3 - 6 = -3 does not.
// An own statue below 300 brings the side out where it would otherwise garrison.
TEST_F(TeamAiRules, EachRuleAnswersByTheFirstStepThatDecides) {
    using U = UnitType;
    // Near the wall: the user's front at 50 (12 from the wall), its army at 50.
    const std::vector<RuleCase> cases = {
        {"a calm field without armies", {}, false, true, false, true},
        {"at the attack target against no army", With([](Situation& s) { s.own = 6; }), false, true, true, false},
        {"between 0.6 of the target and the target", With([](Situation& s) { s.own = 5; }), false, true, false,
         false},
        {"below 0.6 of the target", With([](Situation& s) { s.own = 3; }), false, true, false, true},
        {"at the target but outnumbered (ratio 0.75)", With([](Situation& s) { s.own = 6; s.other = 8; }), false,
         true, false, true},
        {"at the target, ratio just above 0.8", With([](Situation& s) { s.own = 9; s.other = 11; }), false, true,
         true, false},
        {"the attack target 0 with no army", With([](Situation& s) { s.attackTarget = 0; }), false, true, true,
         false},
        {"no army, the enemy front within 16 of the wall",
         With([](Situation& s) { s.other = 2; s.frontX = 50.0f; s.averageX = 40.0f; }), true, false, false, true},
        {"the same within 6 s of the last garrison",
         With([](Situation& s) { s.other = 2; s.frontX = 50.0f; s.averageX = 40.0f; s.sinceGarrison = 1.0f; }),
         true, false, false, true},
        {"no army, the enemy front exactly 16 from the wall",
         With([](Situation& s) { s.other = 2; s.frontX = 46.0f; s.averageX = 40.0f; }), false, false, false, true},
        {"no army and no enemy army near the wall",
         With([](Situation& s) { s.frontX = 50.0f; s.averageX = 40.0f; }), false, false, false, true},
        {"near the wall, more than 3 fewer",
         With([](Situation& s) { s.own = 2; s.other = 6; s.frontX = 52.0f; s.averageX = 50.0f; }), true, false,
         false, true},
        {"near the wall, exactly 3 fewer",
         With([](Situation& s) { s.own = 3; s.other = 6; s.frontX = 52.0f; s.averageX = 50.0f; }), false, false,
         false, true},
        {"near the wall, more than 3 fewer, within 6 s of the last garrison",
         With([](Situation& s) {
             // The same field as two cases above, but 5 s after the last order: the 6 s hold now
             // stops the garrison. With no army at all the hold does not apply, as the case at 1 s
             // shows.
             s.own = 2; s.other = 6; s.frontX = 52.0f; s.averageX = 50.0f; s.sinceGarrison = 5.0f;
         }),
         false, false, false, true},
        {"near the wall, evenly matched",
         With([](Situation& s) { s.own = 3; s.other = 3; s.frontX = 50.0f; s.averageX = 50.0f; }), false, true,
         false, true},
        {"under fire inside 30, ratio 0.4",
         With([](Situation& s) {
             // The front is 22 from the wall, too far for the rule of 16, and the balance is just
             // -3. What garrisons the side is being under fire at a ratio of 0.4.
             s.own = 2; s.other = 5; s.frontX = 40.0f; s.averageX = 40.0f; s.enemyShot = s.ownDamaged = true;
         }),
         true, false, false, false},
        {"under fire, ratio 2/3",
         With([](Situation& s) {
             // Two against three is enough to come out, yet it is a ratio at which the side
             // neither attacks nor falls back.
             s.own = 2; s.other = 3; s.frontX = 40.0f; s.averageX = 40.0f; s.enemyShot = s.ownDamaged = true;
         }),
         false, true, false, false},
        {"under fire, ratio 0.75",
         With([](Situation& s) {
             // With 3 units it is short of its target of 6, and 0.75 would fail the calm field's
             // 0.8; under fire it attacks all the same.
             s.own = 3; s.other = 4; s.frontX = 40.0f; s.averageX = 40.0f; s.enemyShot = s.ownDamaged = true;
         }),
         false, true, true, false},
        {"under fire, ratio 0.25",
         With([](Situation& s) {
             // At one against four it falls back as well, which it did not do at 0.4.
             s.own = 1; s.other = 4; s.frontX = 40.0f; s.averageX = 40.0f; s.enemyShot = s.ownDamaged = true;
         }),
         true, false, false, true},
        {"under fire, ratio 0.25, the enemy army beyond 30",
         With([](Situation& s) {
             // The same strengths as the case before, with the user's army farther off: the
             // garrison answer goes, the defend answer stays.
             s.own = 1; s.other = 4; s.frontX = 25.0f; s.averageX = 20.0f; s.enemyShot = s.ownDamaged = true;
         }),
         false, false, false, true},
        {"shot at but not hurt is not under fire",
         With([](Situation& s) {
             // Being under fire takes both signs. With one of them the answers are those of a calm
             // field, where 2 units are below 3.6 and defend.
             s.own = 2; s.other = 5; s.frontX = 40.0f; s.averageX = 40.0f; s.enemyShot = true;
         }),
         false, true, false, true},
        {"hurt but not shot at is not under fire",
         With([](Situation& s) {
             // The mirror of the case before, so neither sign can stand in for the other.
             s.own = 2; s.other = 5; s.frontX = 40.0f; s.averageX = 40.0f; s.ownDamaged = true;
         }),
         false, true, false, true},
        {"a living giant of its own",
         With([](Situation& s) {
             // The balance of -4 near the wall would garrison the side, and 4 is short of the
             // target of 6. The giant overrides both.
             s.own = 4; s.other = 8; s.frontX = 50.0f; s.averageX = 50.0f; s.ownKinds = {U::GIANT};
         }),
         false, true, true, false},
        {"a living giant boss of its own",
         With([](Situation& s) {
             // The own population is 0 here, so the giant step must look at the unit list and must
             // come before the step for a side without an army.
             s.own = 0; s.other = 8; s.frontX = 50.0f; s.averageX = 50.0f; s.ownKinds = {U::GIANT_BOSS};
         }),
         false, true, true, false},
        {"a dead giant does not count",
         With([](Situation& s) {
             // The giant is in the list without health, so the answers are those of a side without
             // an army near its wall.
             s.own = 0; s.other = 8; s.frontX = 50.0f; s.averageX = 50.0f; s.ownDeadKinds = {U::GIANT};
         }),
         true, false, false, true},
        {"a giant leader is no giant",
         With([](Situation& s) {
             // The giant step asks for exact kinds, and this one is not among them.
             s.own = 0; s.other = 8; s.frontX = 50.0f; s.averageX = 50.0f; s.ownKinds = {U::GIANT_LEADER};
         }),
         true, false, false, true},
        {"own statue below 300",
         With([](Situation& s) { s.other = 2; s.frontX = 50.0f; s.averageX = 40.0f; s.statueHealth = 299.0f; }),
         false, true, false, true},
        {"own statue at 300",
         With([](Situation& s) { s.other = 2; s.frontX = 50.0f; s.averageX = 40.0f; s.statueHealth = 300.0f; }),
         true, false, false, true},
        {"the enemy has no front unit", With([](Situation& s) { s.frontX.reset(); }), false, true, false, true},
        {"a gold rush level", With([](Situation& s) { s.other = 5; s.gold = Gold::GOLD_RUSH; }), false, true, true,
         false},
        {"a level without gold", With([](Situation& s) { s.other = 5; s.gold = Gold::NONE; }), false, true, true,
         false},
        {"limited gold is ruled as standard", With([](Situation& s) { s.other = 5; s.gold = Gold::LIMITED; }), false,
         true, false, true},
        {"a gold rush level still garrisons an empty side",
         With([](Situation& s) { s.other = 2; s.frontX = 50.0f; s.gold = Gold::GOLD_RUSH; }), true, false, true,
         false},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto ai = Arrange(c.s);
        EXPECT_EQ(ai->ShouldGarrison(), c.garrison);
        EXPECT_EQ(ai->ShouldUnGarrison(), c.unGarrison);
        EXPECT_EQ(ai->ShouldAttack(), c.attack);
        EXPECT_EQ(ai->ShouldDefend(), c.defend);
    }
}

TEST_F(TeamAiRules, FireCountsOnlyWithinTenSecondsAndNotInTheScenesFirstTenSeconds) {
    struct Case {
        const char* name;
        // The cases must stay sorted by this time: the clock cannot go back, and a later case with
        // an earlier time would run at the wrong moment.
        double at;          // game time of the question
        // 9.9 s still counts and 10 s does not, for the shot and the wound alike.
        float sinceShot, sinceDamaged;
        bool underFire;
    };
    // In order of time: the scene's clock runs from 0 through the cases.
    const std::vector<Case> cases = {
        {"within the scene's first 10 s", 9.5, 1.0f, 1.0f, false},
        {"just after the scene's first 10 s", 10.5, 1.0f, 1.0f, true},
        {"both a second ago", 20.0, 1.0f, 1.0f, true},
        {"both 9.9 s ago", 20.0, 9.9f, 9.9f, true},
        {"the shot 10 s ago", 20.0, 10.0f, 1.0f, false},
        {"the wound 10 s ago", 20.0, 1.0f, 10.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshTeams();
        AdvanceTo(c.at);
        // Under fire a defending side with ratio 0.75 attacks; otherwise it is short of its target.
        enemy->militaryPopulation = 3;
        // The ratio of 0.75 and the 3 units of 6 are chosen so that ShouldAttack is true under
        // fire and false otherwise, which makes its answer a direct reading of the fire test.
        user->militaryPopulation = 4;
        user->mostForwardUnit = Add(*user, UnitType::RIVOREZURA, 30.0f);
        user->averageMilitaryPositionX = 30.0f;
        enemy->teamVariables.aiAttackMilitaryPopulationTarget = 6;
        const float now = Now();
        // In the first case this gives 8.5 s, a shot just a second old, so the age of the scene
        // alone makes the answer false.
        user->lastProjectileLaunchTime = now - c.sinceShot;
        enemy->lastTeamDamagedTime = now - c.sinceDamaged;
        auto ai = MakeAi();
        EXPECT_EQ(ai->ShouldAttack(), c.underFire);
    }
}

// --- Switching ------------------------------------------------------------------------

TEST_F(TeamAiRules, UpdateSwitchesAlongTheStanceMachine) {
    struct Case {
        const char* name;
        Stance from;
        Situation s;
        Stance to;
        // Whether this Update gives a garrison order and so notes its time; staying in the
        // garrison must not renew it.
        bool garrisonOrdered;
    };
    // No army, and the user's front 12 from the wall.
    const Situation garrison = With([](Situation& s) { s.other = 2; s.frontX = 50.0f; s.averageX = 40.0f; });
    const Situation attack = With([](Situation& s) { s.own = 6; });
    const Situation defend = With([](Situation& s) { s.own = 3; });
    // Between 3.6 and 6 neither the attack nor the defend rule answers, so the side keeps the
    // stance it has. This gap stops it from flipping with each unit won or lost.
    const Situation hold = With([](Situation& s) { s.own = 5; });
    // The attack rule answers yes here, yet a garrisoned side must first come out into defend.
    const Situation giant = With([](Situation& s) { s.own = 4; s.ownKinds = {UnitType::GIANT}; });
    // The garrison and the attack rule both answer yes, so this field shows which of them Update
    // asks first.
    const Situation goldRushEmpty =
        With([](Situation& s) { s.other = 2; s.frontX = 50.0f; s.gold = Gold::GOLD_RUSH; });
    const std::vector<Case> cases = {
        {"defending, garrison rule", Stance::DEFEND, garrison, Stance::GARRISON, true},
        {"attacking, garrison rule", Stance::ATTACK, garrison, Stance::GARRISON, true},
        {"garrison comes before attack", Stance::DEFEND, goldRushEmpty, Stance::GARRISON, true},
        {"defending, attack rule", Stance::DEFEND, attack, Stance::ATTACK, false},
        {"attacking, defend rule", Stance::ATTACK, defend, Stance::DEFEND, false},
        {"defending stays below the target", Stance::DEFEND, hold, Stance::DEFEND, false},
        {"attacking stays above 0.6 of the target", Stance::ATTACK, hold, Stance::ATTACK, false},
        {"attacking stays with the attack rule", Stance::ATTACK, attack, Stance::ATTACK, false},
        {"garrisoned comes out into defend", Stance::GARRISON, attack, Stance::DEFEND, false},
        {"garrisoned with a giant comes out into defend, not attack", Stance::GARRISON, giant, Stance::DEFEND, false},
        {"garrisoned stays while the enemy is near", Stance::GARRISON, garrison, Stance::GARRISON, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ai = Arrange(c.s);
        // Set after Arrange, which replaces the side.
        enemy->stance = c.from;
        const float before = ai->lastGarrisonTime;
        ai->lastBuildUpdate = Now(); // no building in this step
        ai->Update();
        EXPECT_EQ(enemy->stance, c.to);
        // Arrange put the last order 20 s back, so a newly noted time cannot be mistaken for the
        // old one.
        EXPECT_FLOAT_EQ(ai->lastGarrisonTime, c.garrisonOrdered ? Now() : before);
    }
}

TEST_F(TeamAiRules, AGarrisonOrderHoldsTheNextBackForSixSecondsFromTheStart) {
    // Outnumbered near the wall with an army of its own: only the timed steps decide.
    // At 5.9 s of a fresh scene the first garrison order still waits.
    enemy->militaryPopulation = 2;
    // 2 - 6 = -4 is more than 3 fewer, and a front at 52 is 10 from the wall, so the garrison rule
    // would answer yes if it were not for the hold.
    user->militaryPopulation = 6;
    user->mostForwardUnit = Add(*user, UnitType::RIVOREZURA, 52.0f);
    user->averageMilitaryPositionX = 50.0f;
    enemy->teamVariables.aiAttackMilitaryPopulationTarget = 6;
    enemy->stance = Stance::DEFEND;
    // Its lastGarrisonTime starts at 0, so a new scene behaves as if an order had been given at
    // its start.
    auto ai = MakeAi();
    AdvanceTo(5.9);
    ai->Update();
    EXPECT_EQ(enemy->stance, Stance::DEFEND);
    AdvanceTo(6.1);
    ai->Update();
    ASSERT_EQ(enemy->stance, Stance::GARRISON);
    EXPECT_NEAR(ai->lastGarrisonTime, 6.1f, 1e-4);

    // Brought out (by hand here): the next order waits 6 s from the last one.
    enemy->Defend();
    // 12.0 - 6.1 = 5.9 s since the last order, still inside the hold; 12.2 gives 6.1 s and is past
    // it.
    AdvanceTo(12.0);
    ai->Update();
    EXPECT_EQ(enemy->stance, Stance::DEFEND);
    AdvanceTo(12.2);
    ai->Update();
    EXPECT_EQ(enemy->stance, Stance::GARRISON);
}

TEST_F(TeamAiRules, AGoldRushSideAttacksAtOnceAndComesBackOnlyThroughTheGarrison) {
    // The side has no units, the user has 4, and the front at 30 is too far off to send it into
    // the garrison.
    auto ai = Arrange(With([](Situation& s) { s.other = 4; s.gold = Gold::GOLD_RUSH; }));
    enemy->stance = Stance::DEFEND;
    ai->Update();
    EXPECT_EQ(enemy->stance, Stance::ATTACK);
    // An empty side would be below 0.6 of its target in a standard gold level and fall back here;
    // under the gold rush the defend rule must keep answering no.
    for (int i = 0; i < 5; ++i) ai->Update();
    EXPECT_EQ(enemy->stance, Stance::ATTACK) << "never back to defend on its own";

    // The empty side sees the enemy close to its wall.
    user->mostForwardUnit->Owner().GetTransform().SetPosition({50.0f, MID_Y, 0});
    // At 50 the front is 12 from the wall, and the garrison rule wins over the attack that the
    // level keeps asking for.
    ai->Update();
    EXPECT_EQ(enemy->stance, Stance::GARRISON);

    user->mostForwardUnit->Owner().GetTransform().SetPosition({30.0f, MID_Y, 0});
    // With the front back at 30 the side comes out. An Update makes one switch, so the attack
    // needs a second call.
    ai->Update();
    EXPECT_EQ(enemy->stance, Stance::DEFEND);
    ai->Update();
    EXPECT_EQ(enemy->stance, Stance::ATTACK);
}

} // namespace
} // namespace teamtest

// --- A real match ---------------------------------------------------------------------

namespace matchtest {
namespace {

using game::Team;
using game::UnitType;

// The commander here belongs to the level and is run by the match's frames; these tests do not
// call Update themselves.
class TeamAiMatch : public MatchFixture {};

int32_t Living(const Team& team, UnitType kind) { return team.NumberOfUnitsOfType(kind); }

// Orders still waiting are not in the unit list, so a total of what was bought adds this to
// Living.
int32_t Queued(const Team& team, UnitType kind) {
    return static_cast<int32_t>(std::count_if(team.buildQueue.begin(), team.buildQueue.end(),
                                              [kind](const Team::UnitBuildQueue& e) { return e.type == kind; }));
}

TEST_F(TeamAiMatch, AfterAMinuteOfTheFirstLevelTheComputerHasBuiltWhatItsGoldAllowed) {
    game::Game& match = StartMatch("Skirmish");
    ASSERT_TRUE(match.enemyTeam && match.friendlyTeam && game::Level::instance);
    ASSERT_TRUE(game::Level::instance->enemyAi);
    // Nobody defends the user's side: its statue must outlast the minute watched.
    ASSERT_TRUE(match.friendlyStatue);
    // SetHealth raises the maximum along with the health, so no cap cuts the value back.
    match.friendlyStatue->SetHealth(1000000000);
    Team& enemy = *match.enemyTeam;
    const game::Level& level = *game::Level::instance;
    const int32_t target = enemy.teamVariables.aiAttackMilitaryPopulationTarget;
    const double start = engine::Time::time();

    // Swordsmen before miners: the buy order.
    EXPECT_EQ(enemy.teamVariables.unitTypes, (std::vector<UnitType>{UnitType::RIVOREZURA, UnitType::MINER}));
    RunFrames(1);
    EXPECT_EQ(enemy.stance, Team::Stance::DEFEND) << "short of its attack target it falls back at once";

    const float factor = match.difficultyModifers.unitCost;
    // Reads the template without a null check; the assertion on the next line must hold before the
    // first call.
    auto cost = [](UnitType kind) { return game::Unit::GetUnitData(kind)->cost; };
    ASSERT_TRUE(game::Unit::GetUnitData(UnitType::RIVOREZURA) && game::Unit::GetUnitData(UnitType::MINER));

    // What the walk would order now, or none.
    auto due = [&]() -> std::optional<UnitType> {
        // Repeats the walk's own decision: met kinds are skipped and the first short kind that can
        // be paid is returned. A short kind that cannot be paid clears allMet, which holds back
        // the round of every kind.
        bool allMet = true;
        for (UnitType kind : enemy.teamVariables.unitTypes) {
            if (Living(enemy, kind) >= game::Level::GetTeamAiBuildTargetForUnit(enemy, kind)) continue;
            if (static_cast<float>(enemy.gold) >= factor * static_cast<float>(cost(kind))) return kind;
            allMet = false;
        }
        // Stands for the round of every military kind, as the swordsman is the one such kind in
        // this level. The price is not checked here, so the caller also asks affordable.
        if (allMet) return UnitType::RIVOREZURA;
        return std::nullopt;
    };
    auto affordable = [&](UnitType kind) {
        // The side refuses an order past the population limit as well, so without this half a full
        // side would look like a commander that waits too long.
        return factor * static_cast<float>(cost(kind)) <= static_cast<float>(enemy.gold) &&
               enemy.population + game::Unit::GetUnitData(kind)->population <= game::Game::POPULATION_LIMIT;
    };

    // Whenever an order is due, payable and the queue is empty, one comes within a walk.
    double waitingSince = -1.0;
    double longestWait = 0.0;
    bool firstOrderSeen = false;
    // A decided match ends the loop early, and the check after it then fails, so a short run
    // cannot pass for a full minute.
    while (engine::Time::time() - start < 60.0 && !match.winningTeam) {
        const auto kind = due();
        if (enemy.buildQueue.empty() && kind && affordable(*kind)) {
            // A negative value means that nothing is waiting. The wait counts over frames in a row
            // in which an order is possible.
            if (waitingSince < 0) waitingSince = engine::Time::time();
            longestWait = std::max(longestWait, engine::Time::time() - waitingSince);
        } else {
            // An order was placed or is no longer possible, so the next wait starts from nothing.
            waitingSince = -1.0;
        }
        if (!firstOrderSeen && !enemy.buildQueue.empty()) {
            firstOrderSeen = true;
            EXPECT_EQ(enemy.buildQueue.front().type, UnitType::RIVOREZURA);
            // The build timer starts at 0, so the first walk needs more than 2 s of game time.
            EXPECT_GT(engine::Time::time(), 2.0);
        }
        RunFrames(1);
    }
    EXPECT_EQ(match.winningTeam, nullptr);
    EXPECT_TRUE(firstOrderSeen);
    // Two seconds between walks, plus a small margin for the frames on which they fall.
    EXPECT_LT(longestWait, 2.2) << "an affordable order waited longer than a walk";

    const int32_t swordsmen = Living(enemy, UnitType::RIVOREZURA) + Queued(enemy, UnitType::RIVOREZURA);
    const int32_t miners = Living(enemy, UnitType::MINER) + Queued(enemy, UnitType::MINER);
    EXPECT_GE(swordsmen, 2) << "the starting swordsman and the first order";
    EXPECT_GE(miners, 2);
    // Miners take no part in the round of every kind, so their number cannot pass the target.
    EXPECT_LE(miners, game::Level::GetTeamAiBuildTargetForUnit(enemy, UnitType::MINER));
    // While miners are short no round can come, so swordsmen are bought just up to their own
    // target.
    if (Living(enemy, UnitType::MINER) < game::Level::GetTeamAiBuildTargetForUnit(enemy, UnitType::MINER)) {
        EXPECT_LE(swordsmen, game::Level::GetTeamAiBuildTargetForUnit(enemy, UnitType::RIVOREZURA))
            << "no round of every kind before the targets are met";
    }
    EXPECT_LE(enemy.population, game::Game::POPULATION_LIMIT);

    // The user built no army: the ratio is 1 and nothing fires, so the army size decides.
    ASSERT_EQ(match.friendlyTeam->militaryPopulation, 0);
    EXPECT_NE(enemy.stance, Team::Stance::GARRISON);
    // Between 0.6 of the target and the target both stances are right, so just the two ends are
    // checked.
    if (enemy.militaryPopulation >= target) {
        EXPECT_EQ(enemy.stance, Team::Stance::ATTACK);
    }
    if (static_cast<float>(enemy.militaryPopulation) < 0.6f * static_cast<float>(target)) {
        EXPECT_EQ(enemy.stance, Team::Stance::DEFEND);
    }
    EXPECT_EQ(level.levelType, game::Level::LEVEL_TYPE::STANDARD);
}

/// A one-off level under "Levels/Test/": the given level type, and a computer's side
/// with the given gold, kinds, attack target and starting units.
std::string TestLevel(const std::string& levelType, int32_t gold, const std::string& kinds, int32_t attackTarget,
                      const std::string& startingUnits) {
    // kinds and startingUnits are pasted in as raw JSON, so a caller passes whole arrays with
    // brackets and quotes, while levelType is put between quotes here. The user's side gets no
    // gold and no units, so no army of its own disturbs the ratio.
    return R"({"name": "TeamAiLevel", "tag": "Level", "components": [{"type": "Level", "levelType": ")" + levelType +
           R"(", "goldDistrubtionType": "STANDARD",
        "friendlyTeam": {"statue": "Statues/Statue", "statueHealth": 1500, "startingGold": 0,
                         "unitTypes": ["MINER"], "startingUnits": []},
        "enemyTeam": {"statue": "Statues/EnemyStatue", "statueHealth": 1000, "startingGold": )" +
           std::to_string(gold) + R"(, "aiAttackMilitaryPopulationTarget": )" + std::to_string(attackTarget) +
           R"(, "unitTypes": )" + kinds + R"(, "startingUnits": )" + startingUnits + R"(},
        "desperationSpawnGroup": {"units": []}}]})";
}

TEST_F(TeamAiMatch, TheComputerAttacksOnceItsArmyReachesTheLevelsTarget) {
    // The content must be in place before StartMatch, which names it without the "Levels/" folder
    // and the ending. 1000 gold is well above three swordsmen at 125 each.
    Content("Levels/Test/TeamAiMarch.json", TestLevel("STANDARD", 1000, R"(["MINER", "RIVOREZURA"])", 3, "[]"));
    game::Game& match = StartMatch("Test/TeamAiMarch");
    ASSERT_TRUE(match.enemyTeam);
    Team& enemy = *match.enemyTeam;
    RunFrames(2);
    // The side starts without units, and 0 is below 0.6 * 3 = 1.8.
    EXPECT_EQ(enemy.stance, Team::Stance::DEFEND);
    ASSERT_TRUE(RunUntil([&] { return enemy.militaryPopulation >= 3; }, 60 * 60));
    // The swordsmen's default target is 3 as well, so with gold enough the walk does not get to a
    // miner before the third one lives.
    EXPECT_EQ(Living(enemy, UnitType::MINER), 0) << "swordsmen come first in the buy order";
    // Gives the commander a frame in which to see the army that has just become large enough.
    RunFrames(2);
    EXPECT_EQ(enemy.stance, Team::Stance::ATTACK);
}

TEST_F(TeamAiMatch, OutsideAStandardLevelTheComputerNeitherBuildsNorFallsBack) {
    Content("Levels/Test/TeamAiArena.json",
            TestLevel("ARENA", 5000, R"(["MINER", "RIVOREZURA", "ARCHER"])", 50, R"(["RIVOREZURA"])"));
    game::Game& match = StartMatch("Test/TeamAiArena");
    ASSERT_TRUE(match.enemyTeam);
    const Team& enemy = *match.enemyTeam;
    // Long enough for several walks, were the level type to allow them.
    RunGameSeconds(10.0);
    EXPECT_TRUE(enemy.buildQueue.empty());
    EXPECT_GE(enemy.gold, 5000) << "nothing spent (the statue's income may add)";
    EXPECT_EQ(Living(enemy, UnitType::ARCHER), 0);
    EXPECT_EQ(enemy.stance, Team::Stance::ATTACK) << "the stance the level gave it";
}

} // namespace
} // namespace matchtest
