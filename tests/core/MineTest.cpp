// The gold mine over the game's own "Mine" template: the two working spots, their
// reservation and lazy release, the side of the mine each miner works on, and the
// gold taken out with the picture that shrinks and the mine that hides when empty.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/Ai.h"
#include "core/Level.h"
#include "core/Mine.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/object/GameObject.h"
#include "engine/render/Renderer.h"
#include "support/MatchFixture.h"

namespace {

using game::Mine;
using game::Unit;

/// A miner's behaviour as the mine sees it: the mine it has chosen.
class WorkerAi : public game::Ai, public Mine::Worker {
public:
    using Ai::Ai;
    // This worker does not override ClaimsAreCounted, so it stands for the plain kind whose
    // changes of mind are not announced.
    const Mine* CurrentMine() const override { return currentMine; }
    const Mine::Worker* AsMineWorker() const override { return this; }
    const Mine* currentMine = nullptr;
};

/// A worker that keeps its choice in a counted claim, as a miner's behaviour does,
/// and counts how often a mine asks it.
class CountedWorkerAi : public game::Ai, public Mine::Worker {
public:
    using Ai::Ai;
    const Mine* CurrentMine() const override {
        // Counting happens inside a const method, which is why the counter is mutable.
        ++asked;
        return currentMine.Get();
    }
    const Mine::Worker* AsMineWorker() const override { return this; }
    // Tells the mine that each change of choice goes through a Claim, so it may rely on an earlier
    // check until some claim changes.
    bool ClaimsAreCounted() const override { return true; }
    Mine::Claim currentMine;
    mutable int asked = 0;
};

// Teams are built without a match or a statue, miners are bare units whose own hooks are off, and
// mines come from the template. Whatever happens to a mine's list is therefore caused by the
// test's direct calls and by the claim each miner's behaviour holds.
class MineTest : public matchtest::MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        UseContent();
        wall = engine::GameObject::Create("Wall");
        user = std::make_unique<game::Team>(nullptr, wall, 1, nullptr, game::Level::TeamVariables{});
        computer = std::make_unique<game::Team>(nullptr, wall, -1, nullptr, game::Level::TeamVariables{});
    }

    void TearDown() override {
        // The teams refer to the wall, which belongs to the scene, so they go before the base
        // class takes the scene down.
        user.reset();
        computer.reset();
        MatchFixture::TearDown();
    }

    /// A started mine from the template at (x, y).
    Mine* PlaceMine(float x = 0.0f, float y = 0.0f) {
        engine::GameObject* object = templates->Instantiate("Mine", engine::Vec3{x, y, 0.0f});
        Mine* mine = object ? object->GetComponent<Mine>() : nullptr;
        // A mine offers no space until it has started, and this frame is what starts it.
        RunFrames(1);
        return mine;
    }

    /// A bare unit with a miner's behaviour working `mine`; its own hooks are off.
    template <typename Worker = WorkerAi> Unit* MakeMiner(Mine* mine, game::Team* side = nullptr) {
        engine::GameObject* object = engine::GameObject::Create("Miner" + std::to_string(++made));
        Unit* unit = object->AddComponent<Unit>();
        unit->SetEnabled(false);
        // The same counter gives the object's name and the id, so each miner of a test is
        // distinct.
        unit->id = made;
        unit->team = side ? side : user.get();
        // Kept as its own type until the claim is set, since currentMine is not a member of the
        // base class. Then it is handed over to the unit.
        auto ai = std::make_unique<Worker>(unit);
        ai->currentMine = mine;
        unit->ai = std::move(ai);
        return unit;
    }

    // The cast is unchecked: Worker must be the type the miner was made with, or the behaviour is
    // read as something it is not.
    template <typename Worker = WorkerAi> static Worker& AiOf(Unit* unit) { return static_cast<Worker&>(*unit->ai); }

    /// How the first listed miner loses its claim, for either kind of worker.
    template <typename Worker> static std::vector<std::pair<std::string, std::function<void(Unit*, Mine*)>>> LoseClaim() {
        // Each entry pairs a label for failure messages with an action. All take the other mine,
        // though only the first one uses it.
        return {
            {"chose another mine", [](Unit* u, Mine* other) { AiOf<Worker>(u).currentMine = other; }},
            {"chose no mine", [](Unit* u, Mine*) { AiOf<Worker>(u).currentMine = nullptr; }},
            {"died", [](Unit* u, Mine*) { u->health = 0.0f; }},
            {"has no behaviour", [](Unit* u, Mine*) { u->ai.reset(); }},
            {"was destroyed", [](Unit* u, Mine*) { engine::GameObject::Destroy(&u->Owner()); }},
        };
    }

    /// A mine at 10 whose two spots are held, a third miner without one, and another mine.
    struct Listed {
        Mine* mine = nullptr;
        Mine* other = nullptr;
        Unit* first = nullptr;
        Unit* second = nullptr;
        Unit* third = nullptr;
    };
    template <typename Worker> Listed TwoListed() {
        Listed l;
        l.mine = PlaceMine(10.0f);
        l.other = PlaceMine(20.0f);
        l.first = MakeMiner<Worker>(l.mine);
        l.second = MakeMiner<Worker>(l.mine);
        l.third = MakeMiner<Worker>(l.mine);
        // The order of these two calls decides who is first in the list, and so who works on which
        // side.
        EXPECT_TRUE(l.mine->ReserveSpotForMiner(l.first));
        EXPECT_TRUE(l.mine->ReserveSpotForMiner(l.second));
        EXPECT_FALSE(l.mine->HasSpaceForMiner(l.third));
        return l;
    }

    /// Two listed miners; the first loses its claim and the second becomes the first.
    template <typename Worker> void ExpectTheFirstToLoseItsSpot() {
        // Each way of losing the claim gets fresh mines and miners, so no case inherits a list
        // that another has already changed.
        for (const auto& [name, loseClaim] : LoseClaim<Worker>()) {
            auto [mine, other, first, second, third] = TwoListed<Worker>();
            // The mine stands at 10 and the spots lie one unit to either side. The second miner of
            // the user's side gets the far one, at 11.
            EXPECT_FLOAT_EQ(mine->GetMiningSpotForMiner(second).x, 11.0f) << name;

            loseClaim(first, other);
            RunFrames(1); // a destruction takes effect at the end of the frame
            EXPECT_FLOAT_EQ(mine->GetMiningSpotForMiner(second).x, 11.0f) << name << ": sides hold until a check";
            // This question is itself the check: asking for space drops the miners whose claim is
            // gone, which the size of the list confirms.
            EXPECT_TRUE(mine->HasSpaceForMiner(third)) << name;
            ASSERT_EQ(mine->miners.size(), 1u) << name;
            // With the first gone, the remaining miner moves up to the front, and its spot changes
            // from 11 to 9 because the side follows the place in the list.
            EXPECT_EQ(mine->miners.front().Get(), second) << name;
            EXPECT_FLOAT_EQ(mine->GetMiningSpotForMiner(second).x, 9.0f) << name << ": moves to the castle side";
            EXPECT_TRUE(mine->ReserveSpotForMiner(third)) << name;
        }
    }

    engine::GameObject* wall = nullptr;
    std::unique_ptr<game::Team> user;
    std::unique_ptr<game::Team> computer;
    int made = 0;
};

TEST_F(MineTest, TheTemplateStartsFullWithItsGoldAndScale) {
    Mine* mine = PlaceMine(3.0f, -2.0f);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->gold, 2500);
    EXPECT_EQ(mine->startingGold, 2500);
    ASSERT_TRUE(mine->goldToScale);
    // The scale is taken from the gold picture at the start, and later shrinking is worked out
    // from it.
    EXPECT_FLOAT_EQ(mine->startingScale, mine->goldToScale->GetTransform().LocalScale().x);
    EXPECT_TRUE(mine->miners.empty());
    for (engine::Renderer* sprite : {mine->rocksSprite.Get(), mine->goldSprite.Get()}) {
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->sortingLayer, "Stage");
    }
    EXPECT_FLOAT_EQ(mine->Owner().GetTransform().Position().z, -2.0f) << "draw depth follows y";
}

TEST_F(MineTest, AMineThatHasNotStartedHasNoSpace) {
    engine::GameObject* object = templates->Instantiate("Mine");
    ASSERT_NE(object, nullptr);
    Mine* mine = object->GetComponent<Mine>();
    Unit* miner = MakeMiner(mine);
    EXPECT_FALSE(mine->HasSpaceForMiner(miner));
    EXPECT_FALSE(mine->ReserveSpotForMiner(miner));
    // Called before the start on purpose: it must do no harm and must not open the mine either.
    mine->UpdateMiners();
    RunFrames(1);
    EXPECT_TRUE(mine->ReserveSpotForMiner(miner));
}

TEST_F(MineTest, TwoMinersHoldSpotsAndAThirdGetsNone) {
    Mine* mine = PlaceMine();
    Unit* first = MakeMiner(mine);
    Unit* second = MakeMiner(mine);
    Unit* third = MakeMiner(mine);
    EXPECT_TRUE(mine->ReserveSpotForMiner(first));
    // A repeat is refused and must not take the second spot, which the next miner gets below.
    EXPECT_FALSE(mine->ReserveSpotForMiner(first)) << "already listed";
    EXPECT_TRUE(mine->ReserveSpotForMiner(second));
    EXPECT_FALSE(mine->HasSpaceForMiner(third));
    EXPECT_FALSE(mine->ReserveSpotForMiner(third));
    EXPECT_TRUE(mine->HasSpaceForMiner(first)) << "a listed miner asking again is told there is space";
    EXPECT_TRUE(mine->MinerAlreadyHasSpot(second));
    EXPECT_FALSE(mine->MinerAlreadyHasSpot(third));
    EXPECT_EQ(mine->miners.size(), 2u);
    // A null miner is turned away, not followed.
    EXPECT_FALSE(mine->ReserveSpotForMiner(nullptr));
}

TEST_F(MineTest, AMinerThatLostItsClaimLosesItsSpotAtTheNextCheck) {
    // Both kinds of worker go through the same steps, so the shortcut for counted claims must not
    // alter the outcome.
    ExpectTheFirstToLoseItsSpot<WorkerAi>();
    ExpectTheFirstToLoseItsSpot<CountedWorkerAi>();
}

TEST_F(MineTest, ACheckAsksCountedWorkersAgainOnlyAfterAClaimChanged) {
    auto [mine, other, first, second, third] = TwoListed<CountedWorkerAi>();
    auto asked = [&] { return AiOf<CountedWorkerAi>(first).asked + AiOf<CountedWorkerAi>(second).asked; };
    // Taken as a baseline, because the reservations in TwoListed have already asked the workers
    // some questions.
    const int before = asked();
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(mine->HasSpaceForMiner(third));
    EXPECT_EQ(asked(), before) << "nothing changed: the list stands as checked";

    // The third miner is not in the list, yet its change counts: the mine learns only that some
    // claim has changed, not whose.
    AiOf<CountedWorkerAi>(third).currentMine = other; // any claim anywhere
    EXPECT_FALSE(mine->HasSpaceForMiner(third));
    // One question to each of the two listed miners. The following check finds no further change
    // and asks nobody.
    EXPECT_EQ(asked(), before + 2) << "a claim changed: both are asked again";
    EXPECT_FALSE(mine->HasSpaceForMiner(third));
    EXPECT_EQ(asked(), before + 2);
}

TEST_F(MineTest, TheFirstMinerWorksOnItsOwnSideAndEveryOtherOnTheEnemys) {
    struct Case {
        int32_t direction;
        float firstX, secondX;
    };
    // The mine is at 5, so the spots are 4 and 6. The user's first miner takes 4, and for the
    // computer's side the two are swapped.
    for (const Case c : {Case{1, 4.0f, 6.0f}, Case{-1, 6.0f, 4.0f}}) {
        Mine* mine = PlaceMine(5.0f, -1.5f);
        game::Team* side = c.direction > 0 ? user.get() : computer.get();
        Unit* first = MakeMiner(mine, side);
        Unit* second = MakeMiner(mine, side);
        Unit* stranger = MakeMiner(mine, side);
        ASSERT_TRUE(mine->ReserveSpotForMiner(first));
        ASSERT_TRUE(mine->ReserveSpotForMiner(second));
        const engine::Vec3 centre = mine->Owner().GetTransform().Position();
        const engine::Vec3 a = mine->GetMiningSpotForMiner(first);
        EXPECT_FLOAT_EQ(a.x, c.firstX) << "direction " << c.direction;
        EXPECT_FLOAT_EQ(a.y, centre.y);
        EXPECT_FLOAT_EQ(a.z, centre.z);
        EXPECT_FLOAT_EQ(mine->GetMiningSpotForMiner(second).x, c.secondX) << "direction " << c.direction;
        // The stranger holds no place, so it is answered like any miner that is not first, without
        // being given a spot.
        EXPECT_FLOAT_EQ(mine->GetMiningSpotForMiner(stranger).x, c.secondX) << "a miner not listed: the enemy side";
    }
}

TEST_F(MineTest, ARelinquishedSpotIsFreeForTheNextMiner) {
    Mine* mine = PlaceMine();
    Unit* first = MakeMiner(mine);
    Unit* second = MakeMiner(mine);
    Unit* third = MakeMiner(mine);
    ASSERT_TRUE(mine->ReserveSpotForMiner(first));
    ASSERT_TRUE(mine->ReserveSpotForMiner(second));
    // Giving up a spot works at once, although the miner's claim to the mine still stands.
    mine->RelinquishSpotForMiner(first);
    EXPECT_FALSE(mine->MinerAlreadyHasSpot(first));
    EXPECT_TRUE(mine->ReserveSpotForMiner(third));
    mine->RelinquishSpotForMiner(first); // not listed: nothing changes
    EXPECT_EQ(mine->miners.size(), 2u);
}

TEST_F(MineTest, ExtractionTakesWhatIsLeftAndTheGoldShrinks) {
    struct Case {
        int32_t gold, amount, taken, left;
    };
    // The rows cover a small and a large share, asking for more than is left, taking exactly the
    // rest, and amounts of zero and below, which must take nothing.
    for (const Case c : {Case{2500, 25, 25, 2475}, Case{2500, 1250, 1250, 1250}, Case{10, 25, 10, 0},
                         Case{25, 25, 25, 0}, Case{100, 0, 0, 100}, Case{100, -5, 0, 100}}) {
        Mine* mine = PlaceMine();
        // Starting and present gold are set equal, so the fraction left is simply left over gold:
        // 2475 of 2500 gives 0.99.
        mine->startingGold = mine->gold = c.gold;
        // With a starting scale of 1 the picture's scale equals that fraction.
        mine->startingScale = 1.0f;
        const int32_t taken = mine->ExtractGold(c.amount);
        EXPECT_EQ(taken, c.taken) << c.gold << " less " << c.amount;
        EXPECT_EQ(mine->gold, c.left) << c.gold << " less " << c.amount;
        EXPECT_EQ(mine->HasGold(), c.left > 0);
        EXPECT_EQ(mine->Owner().ActiveSelf(), c.left > 0) << "an empty mine hides";
        // Where nothing is taken the picture is not checked, since it still has the template's
        // scale and not the 1 set above.
        if (c.amount > 0) {
            const float f = static_cast<float>(c.left) / static_cast<float>(c.gold);
            const engine::Vec3 scale = mine->goldToScale->GetTransform().LocalScale();
            EXPECT_FLOAT_EQ(scale.x, f);
            EXPECT_FLOAT_EQ(scale.y, f);
            // Only x and y shrink.
            EXPECT_FLOAT_EQ(scale.z, 1.0f);
        }
    }
}

TEST_F(MineTest, ShrinkingFollowsTheStartingScaleOfTheTemplate) {
    // This template takes the place of the game's own, with rounder figures: 400 gold and a
    // picture that starts at half size.
    Content("Mine.json", R"({"name": "Mine", "components": [{"type": "Mine", "gold": 400, "goldToScale": "Gold"}],
        "children": [{"name": "Gold", "transform": {"scale": [0.5, 0.5]}}]})");
    UseContent();
    Mine* mine = PlaceMine();
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->startingGold, 400);
    EXPECT_FLOAT_EQ(mine->startingScale, 0.5f);
    EXPECT_EQ(mine->ExtractGold(100), 100);
    // 300 of 400 left is 0.75, times the starting scale of 0.5.
    EXPECT_FLOAT_EQ(mine->goldToScale->GetTransform().LocalScale().x, 0.375f);
    // Only the 300 that remain are handed out, which brings the picture to scale 0.
    EXPECT_EQ(mine->ExtractGold(1000), 300);
    EXPECT_FLOAT_EQ(mine->goldToScale->GetTransform().LocalScale().x, 0.0f);
    EXPECT_EQ(mine->ExtractGold(5), 0) << "never below 0";
    EXPECT_EQ(mine->gold, 0);
}

} // namespace
