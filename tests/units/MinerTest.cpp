// The miner in a match: bag and strike speed with upgrades, overrides and the gold
// rush, the strike and its limits, the choice of mine, the trip home and the drop-off
// at the wall, the tournament avatar's bonus, and what holds a striking miner.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/Level.h"
#include "core/Mine.h"
#include "core/ObjectPool.h"
#include "core/Team.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Image.h"
#include "interface/UserInterface.h"
#include "progress/AchievementsData.h"
#include "progress/CampaignData.h"
#include "progress/TournamentData.h"
#include "support/MatchFixture.h"
#include "units/Miner.h"
#include "units/MinerAi.h"
#include "units/MinerGoldRush.h"

namespace {

using game::CampaignData;
using game::Miner;
using game::MinerAi;
using game::MinerGoldRush;
using game::Team;
using game::UnitType;

// Each test gets a new fixture, and the match only starts when a test first asks for it. The
// helpers then put a miner into an exact state by writing its fields, so one call can be checked
// without playing up to it.
class MinerTest : public matchtest::MatchFixture {
protected:
    // The avatar is static and would outlive the test, so it is cleared here before the base
    // fixture takes the match down.
    void TearDown() override {
        game::TournamentData::avatar.clear();
        MatchFixture::TearDown();
    }

    // The first call starts the match and later calls return the same one, so a case loop may call
    // this on every pass. Starting late also lets a test replace content files before the match is
    // started.
    game::Game& Match() {
        if (!match) match = &StartMatch("Skirmish");
        return *match;
    }

    // Gives null both when the side builds nothing and when the unit is not a Miner, so callers
    // assert on the result before using it.
    Miner* Build(Team& side) {
        game::Unit* unit = side.BuildUnit(UnitType::MINER, false);
        return dynamic_cast<Miner*>(unit);
    }

    // A reference cast throws std::bad_cast on another kind of behaviour, so a wrong type stops
    // the test instead of passing on a null. The miner must already have an ai.
    static MinerAi& AiOf(Miner& miner) { return dynamic_cast<MinerAi&>(*miner.ai); }

    /// A power of the side in effect for a long while (or for `seconds`).
    MinerGoldRush* Cast(Team& side, float seconds = 1000.0f) {
        // The component is made by hand rather than from the spell template, so its increases are
        // the class defaults. The cooldown is set before Init because it decides how long the
        // power lasts.
        engine::GameObject* object = engine::GameObject::Create("GoldRush");
        auto* rush = object->AddComponent<MinerGoldRush>();
        rush->cooldown = seconds;
        rush->Init(&side);
        return rush;
    }

    /// Stands the miner on the spot beside a mine, where it reaches it.
    void StandBy(Miner& miner, game::Mine& mine, float dx = 1.0f) {
        // Places the miner dx to the right of the mine. The default of 1.0 is within reach, while
        // 1.6 is already too far.
        const engine::Vec3 at = mine.Owner().GetTransform().Position();
        miner.SetPosition({at.x + dx, at.y, at.z});
        // The physics body holds its own position and velocity, so it is moved along with the
        // transform and stopped. Otherwise leftover motion could carry the miner off the spot.
        if (engine::Rigidbody2D* body = miner.rigidbody2d.Get()) {
            body->SetPosition({at.x + dx, at.y});
            body->SetVelocity({0, 0});
        }
        // Mine() takes no argument and strikes the target mine, so the target is set here directly
        // instead of waiting for the ai to choose one.
        miner.targetMine = &mine;
    }

    // Tests add a distance times the side's direction to this, which gives a point in front of the
    // wall for either side.
    static float WallX(const Team& side) { return side.wall->GetTransform().Position().x; }

    // Stores the levels unchecked, even ones out of range, and saves them. A miner picks them up
    // at its next Init, so call this before Init.
    static void SetUpgrades(int bag, int pickaxe) {
        CampaignData::upgrades[CampaignData::U_MINER_BAG] = bag;
        CampaignData::upgrades[CampaignData::U_MINER_PICKAXE] = pickaxe;
        CampaignData::Save();
    }

    // Null until Match() is first called. It points at the game that StartMatch returned by
    // reference, so nothing is deleted through it.
    game::Game* match = nullptr;
};

// --- Numbers ---

struct UpgradeCase {
    // The levels are what the campaign record holds. The template bag is written to the miner
    // before Init, and the last two fields are what Init must make of them.
    int bagLevel;
    int pickaxeLevel;
    int templateBag;
    int bag;
    float rate;
};

// Each level adds 30 % of the template value: two bag levels turn 100 into 160, and three pickaxe
// levels turn a rate of 1.0 into 1.9. The out-of-range record ends at 190 and 1.0, the results for
// level three and level zero.
TEST_F(MinerTest, ArmoryLevelsGrowTheUsersBagAndRateOnEverySpawnAlike) {
    const UpgradeCase cases[] = {
        {0, 0, 100, 100, 1.0f}, {2, 0, 100, 160, 1.0f}, {1, 3, 100, 130, 1.9f},
        {3, 1, 99, 188, 1.3f},  // floor of 99 + 0.3 x 99 x 3 = 188.1
        {9, -4, 100, 190, 1.0f}, // a damaged record is held within the upgrade's levels
    };
    game::Game& game = Match();
    // One miner serves all the cases, so a bonus left over from an earlier case would show up in
    // the next one.
    Miner* miner = Build(*game.friendlyTeam);
    ASSERT_NE(miner, nullptr);
    for (const UpgradeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "bag level " << c.bagLevel << ", pickaxe level " << c.pickaxeLevel);
        SetUpgrades(c.bagLevel, c.pickaxeLevel);
        miner->originalBagSize = c.templateBag;
        // The second Init must start again from the template bag. If it built on the first result,
        // two levels would give 160 and then 256.
        for (int spawn = 0; spawn < 2; ++spawn) {
            miner->Init(game.friendlyTeam.get());
            EXPECT_EQ(miner->bagSize, c.bag);
            EXPECT_NEAR(miner->miningRate, c.rate, 1e-5f);
            EXPECT_EQ(miner->goldInBag, 0);
            EXPECT_NE(dynamic_cast<MinerAi*>(miner->ai.get()), nullptr);
        }
    }
}

// Matching entries multiply one after another, and the bag is cut to a whole number: 99 x 1.25 =
// 123.75 becomes 123. The rates multiply too, so 2.0 and 1.5 make 3.0.
TEST_F(MinerTest, TheComputersMinersTakeTheLevelsOverridesNotTheArmory) {
    struct Case {
        std::vector<std::pair<float, float>> overrides; // bag and rate factors, in list order
        int templateBag;
        int bag;
        float rate;
    };
    const Case cases[] = {
        {{}, 100, 100, 1.0f},
        {{{1.0f, 1.5f}}, 100, 100, 1.5f},
        {{{1.25f, 1.0f}}, 100, 125, 1.0f},
        {{{1.25f, 1.0f}}, 99, 123, 1.0f},
        {{{1.25f, 2.0f}, {1.25f, 1.5f}}, 100, 156, 3.0f}, // 125, then 156.25 truncated
    };
    game::Game& game = Match();
    // The armory is set high on purpose. If its levels reached the computer's side, the plain case
    // would show a bag of 190 and a rate of 1.9 instead of 100 and 1.0.
    SetUpgrades(3, 3);
    Miner* miner = Build(*game.enemyTeam);
    ASSERT_NE(miner, nullptr);
    ASSERT_NE(game::Level::instance, nullptr);
    // A reference to the level's own list, so edits here are what the next Init reads.
    auto& custom = game::Level::instance->enemyTeam.customUnits;
    for (const Case& c : cases) {
        // Without this, the entries of earlier cases would go on multiplying into the later ones.
        custom.clear();
        for (const auto& [bag, rate] : c.overrides) {
            game::Level::UnitOverrides entry;
            entry.unit = UnitType::MINER;
            entry.minerBagSizeMultiplier = bag;
            entry.minerMiningRateMultiplier = rate;
            custom.push_back(entry);
        }
        // An entry for another unit type rides along in every case. If Init did not check the
        // type, its factor of 10 would turn a bag of 100 into 1000.
        game::Level::UnitOverrides other;
        other.unit = UnitType::RIVOREZURA;
        other.minerBagSizeMultiplier = 10.0f;
        custom.push_back(other);
        miner->originalBagSize = c.templateBag;
        miner->Init(game.enemyTeam.get());
        EXPECT_EQ(miner->bagSize, c.bag) << c.overrides.size() << " overrides, bag " << c.templateBag;
        EXPECT_NEAR(miner->miningRate, c.rate, 1e-5f);
    }
}

// The rush and direct control multiply: 2.0 x 1.5 = 3.0, where adding the two gains would give
// 2.5. Only the rush changes the bag limit, doubling it from 100 to 200.
TEST_F(MinerTest, StrikeSpeedAndBagLimitFollowTheRushAndDirectControl) {
    struct Case {
        bool rush;
        bool selected;
        float speed;
        int limit;
    };
    const Case cases[] = {
        {false, false, 1.0f, 100}, {true, false, 2.0f, 200}, {false, true, 1.5f, 100}, {true, true, 3.0f, 200}};
    game::Game& game = Match();
    Team& user = *game.friendlyTeam;
    Miner* miner = Build(user);
    ASSERT_NE(miner, nullptr);
    for (const Case& c : cases) {
        MinerGoldRush* rush = c.rush ? Cast(user) : nullptr;
        user.SetUnitSelected(c.selected ? miner : nullptr);
        EXPECT_NEAR(miner->StrikeSpeed(), c.speed, 1e-5f) << "rush " << c.rush << ", selected " << c.selected;
        EXPECT_EQ(miner->BagLimit(), c.limit);
        // The entry is taken out of the side's spells by hand so that the power stops counting at
        // once. No frame runs between the cases, so nothing else would clear it in time.
        if (rush) user.spells.erase(game::ShopData::Item::MINER_GOLD_RUSH);
        if (rush) engine::GameObject::Destroy(&rush->Owner());
    }
    user.SetUnitSelected(nullptr);
    // The other side's rush is not ours.
    Cast(*game.enemyTeam);
    EXPECT_EQ(miner->BagLimit(), 100);
}

// --- The strike ---

TEST_F(MinerTest, AStrikeTakesWhatTheBagHoldsAndNeverGivesGoldBack) {
    // A strike moves at most 25, limited by the room in the bag and by the gold left in the mine.
    // With 190 in a bag of 100 the room is -90, which has to count as none, or the strike would
    // hand gold back to the mine.
    struct Case {
        const char* what;
        bool rush;
        int inBag;
        int mineGold;
        int afterBag;
        bool full;
    };
    const Case cases[] = {
        {"empty bag", false, 0, 2000, 25, false},
        {"nearly full", false, 90, 2000, 100, true},
        {"rush: last room", true, 190, 2000, 200, true},
        {"after the rush: bag over its size", false, 190, 2000, 190, true},
        {"full bag", false, 100, 2000, 100, true},
        {"mine nearly dry", false, 0, 5, 5, false},
    };
    game::Game& game = Match();
    Team& user = *game.friendlyTeam;
    // Calling front() on an empty vector is undefined, so the test stops here if the level has no
    // mines.
    ASSERT_FALSE(game.mines.empty());
    game::Mine& mine = *game.mines.front();
    Miner* miner = Build(user);
    ASSERT_NE(miner, nullptr);
    StandBy(*miner, mine);
    // Reach is checked first because a strike out of reach changes nothing either, and the full
    // bag cases would then pass for the wrong reason.
    ASSERT_TRUE(miner->CanMine(&mine));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MinerGoldRush* rush = c.rush ? Cast(user) : nullptr;
        mine.gold = c.mineGold;
        miner->goldInBag = c.inBag;
        miner->Mine();
        EXPECT_EQ(miner->goldInBag, c.afterBag);
        // The mine must lose exactly what the bag gained: 2000 falls to 1990 when only 10 fit, and
        // stays at 2000 when the bag is over its limit.
        EXPECT_EQ(mine.gold, c.mineGold - (c.afterBag - c.inBag));
        EXPECT_EQ(miner->IsBagFull(), c.full);
        // Ending the rush brings the limit back to 100 while the miner stands where it was, which
        // is the state the next case, with 190 in the bag, depends on.
        if (rush) user.spells.erase(game::ShopData::Item::MINER_GOLD_RUSH);
    }
}

TEST_F(MinerTest, NothingIsStruckOutOfReachOrWithoutAMine) {
    game::Game& game = Match();
    game::Mine& mine = *game.mines.front();
    Miner* miner = Build(*game.friendlyTeam);
    ASSERT_NE(miner, nullptr);
    const int gold = mine.gold;
    // With no target the strike must do nothing, though the miner has an empty bag.
    miner->targetMine = nullptr;
    miner->Mine();
    EXPECT_EQ(miner->goldInBag, 0);
    // StandBy sets the target mine again, so from here on only the distance of 1.6 keeps the
    // strike from taking gold.
    StandBy(*miner, mine, 1.6f);
    EXPECT_FALSE(miner->CanMine(&mine));
    miner->Mine();
    EXPECT_EQ(miner->goldInBag, 0);
    EXPECT_EQ(mine.gold, gold);
    miner->MineGold(nullptr);
    EXPECT_FALSE(miner->IsMining());
}

// Follows one miner through a fresh strike, a second call while that strike is running, and a call
// with a full bag.
TEST_F(MinerTest, MineGoldPlaysTheStrikeFacingTheMineAtTheStrikeSpeed) {
    game::Game& game = Match();
    game::Mine& mine = *game.mines.front();
    Miner* miner = Build(*game.friendlyTeam);
    ASSERT_NE(miner, nullptr);
    ASSERT_FALSE(miner->mineAnimations.empty());
    StandBy(*miner, mine, 1.0f);
    miner->MineGold(&mine);
    EXPECT_TRUE(miner->IsMining());
    EXPECT_EQ(miner->directionFacing, -1.0f) << "the mine is to its left";
    const engine::TrackEntry* strike = miner->skeletonAnimation->State()->GetCurrent(0);
    ASSERT_NE(strike, nullptr);
    EXPECT_FLOAT_EQ(strike->timeScale, 1.0f);
    Cast(*game.friendlyTeam);
    // The rush came into effect in mid-strike. Asking again has to change the speed of the strike
    // on the track from 1.0 to 2.0, not leave it for the next swing.
    miner->MineGold(&mine);
    EXPECT_FLOAT_EQ(miner->skeletonAnimation->State()->GetCurrent(0)->timeScale, 2.0f) << "the running strike speeds up";

    // The rush is still on, so the limit is 200 here. Filling up to the plain bag size of 100
    // would leave room and the miner would strike.
    miner->goldInBag = miner->BagLimit();
    // Mining is read from the animation being played, so the earlier strike has to be replaced
    // first. Otherwise IsMining() would stay true whatever the last call did.
    miner->PlayAnimation("Stand", true, 1.0f, 0, false);
    miner->MineGold(&mine);
    EXPECT_FALSE(miner->IsMining()) << "a full bag does not strike";
}

// The bonus is a tenth of the 100 gold bag, paid to the side by the strike that fills it. It takes
// all three together: the tournament, the Miner avatar and a miner of the user's side.
TEST_F(MinerTest, TheTournamentMinerAvatarPaysATenthAsTheBagFillsOncePerBag) {
    struct Case {
        const char* what;
        bool tournament;
        const char* avatar;
        bool userSide;
        int bonus;
    };
    const Case cases[] = {
        {"miner avatar", true, "Miner", true, 10},
        {"other avatar", true, "Giant", true, 0},
        {"campaign", false, "Miner", true, 0},
        {"computer's miner", true, "Miner", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::Game& game = Match();
        // The save slot in use is what makes this a tournament or a campaign match, so the same
        // running match can serve both kinds of case.
        CampaignData::SetSaveSlot(c.tournament ? CampaignData::TOURNAMENT_SAVE_SLOT : 0);
        game::TournamentData::SetAvatar(c.avatar);
        Team& side = c.userSide ? *game.friendlyTeam : *game.enemyTeam;
        game::Mine& mine = *game.mines.front();
        mine.gold = 2000;
        Miner* miner = Build(side);
        ASSERT_NE(miner, nullptr);
        StandBy(*miner, mine);
        // One strike of 25 short of full, so the very next call to Mine() is the one that fills
        // the bag.
        miner->goldInBag = 75;
        const int gold = side.gold;
        miner->Mine();
        EXPECT_TRUE(miner->IsBagFull());
        EXPECT_EQ(side.gold, gold + c.bonus);
        miner->Mine();
        miner->Mine();
        EXPECT_EQ(side.gold, gold + c.bonus) << "strikes on a full bag pay nothing more";
        EXPECT_EQ(miner->goldInBag, 100) << "the bag is still carried home";
        miner->RemoveWithoutKilling();
        // TearDown clears only the avatar, so the slot is put back here for the cases and tests
        // that follow.
        CampaignData::SetSaveSlot(0);
    }
}

// --- Mine choice ---

TEST_F(MinerTest, ALaterMineWinsWhileLessThanAFifthFartherAway) {
    // Both distances are measured to the right of the miner, and chosen is an index into the mines
    // in the order they were placed.
    struct Case {
        float first;
        float second;
        int chosen;
    };
    // The order counts, not just the distance. A second mine at 11.5 still beats a first one at
    // 10, being 15 % farther, but one at 12.5 is 25 % farther and loses.
    const Case cases[] = {{10.0f, 11.5f, 1}, {11.5f, 10.0f, 1}, {10.0f, 12.5f, 0}, {10.0f, 9.0f, 1}};
    game::Game& game = Match();
    Miner* miner = Build(*game.friendlyTeam);
    ASSERT_NE(miner, nullptr);
    const engine::Vec3 at{0.0f, -3.5f, 0.0f};
    miner->SetPosition(at);
    for (const Case& c : cases) {
        std::vector<game::Mine*> placed;
        for (float distance : {c.first, c.second}) {
            engine::GameObject* object = templates->Instantiate("Mine", engine::Vec3{at.x + distance, at.y, 0.0f});
            placed.push_back(object->GetComponent<game::Mine>());
        }
        RunFrames(1); // the mines start
        // The level's own mines are left out of the list, so the choice is between these two alone
        // and in this order.
        game.mines = placed;
        // The frame that started the mines also ran the miner, so its position is set again and
        // any mine it picked is forgotten before the choice is tested.
        miner->SetPosition(at);
        AiOf(*miner).currentMine = nullptr;
        AiOf(*miner).UpdateMineTarget();
        EXPECT_EQ(AiOf(*miner).currentMine.Get(), placed[static_cast<size_t>(c.chosen)])
            << c.first << " then " << c.second;
        // Choosing a mine also reserves a spot at it for this miner; nothing else in the test does
        // so.
        EXPECT_TRUE(placed[static_cast<size_t>(c.chosen)]->MinerAlreadyHasSpot(miner));
        for (game::Mine* m : placed) m->Owner().SetActive(false);
    }
}

// The miners choose one after another, and the first two take the mine's two spots. The third is
// left with no mine, since the list offers no other.
TEST_F(MinerTest, AThirdMinerFindsNoSpotAndFightsWithoutAMine) {
    game::Game& game = Match();
    engine::GameObject* object = templates->Instantiate("Mine", engine::Vec3{0.0f, -3.5f, 0.0f});
    RunFrames(1);
    game::Mine* mine = object->GetComponent<game::Mine>();
    game.mines = {mine};
    std::vector<Miner*> miners;
    for (int i = 0; i < 3; ++i) {
        Miner* miner = Build(*game.friendlyTeam);
        ASSERT_NE(miner, nullptr);
        miner->SetPosition({-5.0f, -3.5f, 0.0f});
        // Clears whatever the ai held so far, so that the call below makes a fresh choice from the
        // one mine in the list.
        AiOf(*miner).currentMine = nullptr;
        AiOf(*miner).UpdateMineTarget();
        miners.push_back(miner);
    }
    EXPECT_EQ(AiOf(*miners[0]).currentMine.Get(), mine);
    EXPECT_EQ(AiOf(*miners[1]).currentMine.Get(), mine);
    EXPECT_EQ(AiOf(*miners[2]).currentMine.Get(), nullptr);
    EXPECT_EQ(mine->miners.size(), 2u);

    // A dry mine is dropped and the miner keeps looking.
    mine->gold = 0;
    // The first miner still has its spot, but a mine without gold is not kept. With no other mine
    // listed, the target becomes null.
    AiOf(*miners[0]).UpdateMineTarget();
    EXPECT_EQ(AiOf(*miners[0]).currentMine.Get(), nullptr);
}

// --- The trip home ---

TEST_F(MinerTest, AMinerWithGoldNearItsWallFinishesTheTripHome) {
    // Any gold sends the miner home from 3 units off the wall but not from 5, and a full bag sends
    // it home from 8 as well. An empty bag goes to the mine even close to the wall.
    struct Case {
        float fromWall;
        int inBag;
        bool home;
    };
    const Case cases[] = {{3.0f, 10, true}, {5.0f, 10, false}, {3.0f, 0, false}, {8.0f, 100, true}};
    game::Game& game = Match();
    Team& user = *game.friendlyTeam;
    game::Mine& mine = *game.mines.front();
    mine.gold = 2000;
    const float d = static_cast<float>(user.direction);
    for (const Case& c : cases) {
        Miner* miner = Build(user);
        ASSERT_NE(miner, nullptr);
        const float x = WallX(user) + c.fromWall * d;
        miner->SetPosition({x, mine.Owner().GetTransform().Position().y, 0.0f});
        // The mine is assigned and its spot reserved together, the same state that the ai's own
        // choice leaves behind.
        AiOf(*miner).currentMine = &mine;
        mine.ReserveSpotForMiner(miner);
        miner->goldInBag = c.inBag;
        // Zeroed so that the direction checked below can only come from this one update.
        miner->intendedRunDirection = 0.0f;
        miner->ai->Update();
        // Read again after the update, because the ai may have changed mines, and the expected
        // direction depends on the mine it holds now.
        const game::Mine* held = AiOf(*miner).currentMine.Get();
        ASSERT_NE(held, nullptr);
        // The miner stands out along the side's direction, so home is the opposite way. Otherwise
        // it should head for its reserved spot, on whichever side of it that lies.
        const float toward = c.home ? -d : (held->GetMiningSpotForMiner(miner).x > x ? 1.0f : -1.0f);
        EXPECT_EQ(miner->intendedRunDirection, toward) << c.fromWall << " from the wall with " << c.inBag;
        miner->RemoveWithoutKilling();
    }
}

TEST_F(MinerTest, TheBagIsEmptiedAtTheWall) {
    struct Case {
        const char* what;
        bool userSide;
        bool selected;
        float fromWall;
        bool dropped;
        bool achievement;
    };
    // The selected miner comes last because it unlocks the achievement, and the cases before it
    // expect it to be still locked.
    const Case cases[] = {
        {"computer's miner", false, false, 0.5f, true, false},
        {"user's miner", true, false, 0.5f, true, false},
        {"still on the way", true, false, 1.5f, false, false},
        {"user's own unit", true, true, 0.5f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::Game& game = Match();
        Team& side = c.userSide ? *game.friendlyTeam : *game.enemyTeam;
        Miner* miner = Build(side);
        ASSERT_NE(miner, nullptr);
        if (c.selected) game::UserInterface::instance->SetUnitSelected(miner);
        miner->SetPosition({WallX(side) + c.fromWall * static_cast<float>(side.direction), -3.5f, 0.0f});
        miner->goldInBag = 40;
        const int gold = side.gold;
        // The drop-off happens in the physics step, which is called once directly. At 0.5 from the
        // wall it pays out, at 1.5 it does not yet.
        miner->PhysicsStep();
        EXPECT_EQ(side.gold, gold + (c.dropped ? 40 : 0));
        EXPECT_EQ(miner->goldInBag, c.dropped ? 0 : 40);
        EXPECT_EQ(game::AchievementsData::IsUnlocked("DROP_OFF_GOLD"), c.achievement);
        if (c.selected) game::UserInterface::instance->SetUnitSelected(nullptr);
        miner->RemoveWithoutKilling();
    }
}

TEST_F(MinerTest, OnlyTheUsersSideShowsTheGoldPopup) {
    game::Game& game = Match();
    const game::ObjectPool* pool = game::AssetCache::GetEffectPool("GoldIncome");
    ASSERT_NE(pool, nullptr);
    // Counts the copies in use now. The test compares the count before and after a drop-off, so
    // popups already showing do not matter, and no frame runs in between to end one.
    auto shown = [pool] {
        int active = 0;
        for (engine::GameObject* copy : pool->Copies()) active += copy->ActiveSelf() ? 1 : 0;
        return active;
    };
    for (Team* side : {game.enemyTeam.get(), game.friendlyTeam.get()}) {
        Miner* miner = Build(*side);
        ASSERT_NE(miner, nullptr);
        miner->SetPosition({WallX(*side), -3.5f, 0.0f});
        miner->goldInBag = 25;
        const int before = shown();
        miner->DropOffGold();
        EXPECT_EQ(shown(), before + (side->IsUserTeam() ? 1 : 0));
    }
}

TEST_F(MinerTest, TheDropOffPaysEvenWithoutItsEffects) {
    // Both files are broken before Match() starts the match, so the effects cannot be loaded when
    // the drop-off wants them. The gold must be paid and the bag emptied all the same.
    Content("Effects/GoldIncome.json", "{ not json");
    Content("Effects/Gold Drop Off.json", "{ not json");
    game::Game& game = Match();
    Team& user = *game.friendlyTeam;
    Miner* miner = Build(user);
    ASSERT_NE(miner, nullptr);
    miner->SetPosition({WallX(user), -3.5f, 0.0f});
    miner->goldInBag = 60;
    const int gold = user.gold;
    miner->DropOffGold();
    EXPECT_EQ(user.gold, gold + 60);
    EXPECT_EQ(miner->goldInBag, 0);
}

// --- What holds a striking miner ---

TEST_F(MinerTest, GarrisoningPullsAComputerDrivenMinerOffTheMine) {
    // A strike holds the miner in place. Only the garrison order frees it, and not when the user
    // controls it directly.
    struct Case {
        Team::Stance stance;
        bool selected;
        bool canRun;
    };
    const Case cases[] = {{Team::Stance::ATTACK, false, false},
                          {Team::Stance::DEFEND, false, false},
                          {Team::Stance::GARRISON, false, true},
                          {Team::Stance::GARRISON, true, false}};
    game::Game& game = Match();
    Team& user = *game.friendlyTeam;
    game::Mine& mine = *game.mines.front();
    Miner* miner = Build(user);
    ASSERT_NE(miner, nullptr);
    StandBy(*miner, mine);
    for (const Case& c : cases) {
        user.stance = c.stance;
        game::UserInterface::instance->SetUnitSelected(c.selected ? miner : nullptr);
        miner->goldInBag = 0;
        // The strike animation is started directly, without MineGold, since being in that
        // animation is what makes the miner count as mining.
        miner->PlayAnimation(miner->mineAnimations.front(), false, 1.0f, 0, false);
        ASSERT_TRUE(miner->IsMining());
        EXPECT_EQ(miner->CanRun(), c.canRun) << "stance " << static_cast<int>(c.stance) << ", selected " << c.selected;
    }
    game::UserInterface::instance->SetUnitSelected(nullptr);
    miner->PlayAnimation("Stand", true, 1.0f, 0, false);
    EXPECT_TRUE(miner->CanRun()) << "not striking";
}

TEST_F(MinerTest, DeathHidesTheGaugeAndHustleAndLosesTheBag) {
    game::Game& game = Match();
    Team& user = *game.friendlyTeam;
    Miner* miner = Build(user);
    ASSERT_NE(miner, nullptr);
    ASSERT_TRUE(miner->goldCollectedBar);
    ASSERT_TRUE(miner->hustleParticleEffect);
    Cast(user);
    user.SetUnitSelected(miner);
    // Six units out is well beyond the drop-off distance, so the physics step updates the gauge
    // but leaves the 50 gold in the bag.
    miner->SetPosition({WallX(user) + 6.0f * static_cast<float>(user.direction), -3.5f, 0.0f});
    miner->goldInBag = 50;
    miner->PhysicsStep();
    EXPECT_TRUE(miner->hustleParticleEffect->ActiveSelf());
    EXPECT_TRUE(miner->goldCollectedBar->ActiveSelf());
    ASSERT_TRUE(miner->goldBar);
    // The rush raises the limit to 200, so 50 gold fills a quarter. Measured against the plain bag
    // of 100 it would read 0.5.
    EXPECT_FLOAT_EQ(miner->goldBar->fillAmount, 0.25f) << "gauged by the rush's larger bag";
    const int gold = user.gold;
    miner->Kill(false, 1, false);
    EXPECT_FALSE(miner->hustleParticleEffect->ActiveSelf());
    EXPECT_FALSE(miner->goldCollectedBar->ActiveSelf());
    // The 50 gold still in the bag is not paid to the side when its carrier dies.
    EXPECT_EQ(user.gold, gold);
    user.SetUnitSelected(nullptr);
}

// --- The gold rush ---

TEST_F(MinerTest, TheGoldRushIsCastForASideWithMinersOutsideTheGarrison) {
    game::Game& game = Match();
    Team& enemy = *game.enemyTeam;
    // A bare component with no game object is enough, because the cast rule looks only at the side
    // it is given.
    MinerGoldRush rushTemplate;
    struct Case {
        Team::Stance stance;
        bool miners;
        bool cast;
    };
    // The case without miners has to be last, since it removes them for good. The earlier ones
    // rely on the miners the enemy side already has, as this test builds none.
    const Case cases[] = {{Team::Stance::ATTACK, true, true},
                          {Team::Stance::DEFEND, true, true},
                          {Team::Stance::GARRISON, true, false},
                          {Team::Stance::ATTACK, false, false}};
    for (const Case& c : cases) {
        enemy.stance = c.stance;
        if (!c.miners) {
            // Works on a copy of the list, because removing a unit may change the side's own list
            // while the loop is walking it.
            std::vector<game::Unit*> all = enemy.units;
            for (game::Unit* unit : all)
                if (unit->type == UnitType::MINER) unit->RemoveWithoutKilling();
        }
        EXPECT_EQ(rushTemplate.AiShouldCast(&enemy), c.cast) << static_cast<int>(c.stance) << " " << c.miners;
    }
    EXPECT_FALSE(rushTemplate.AiShouldCast(nullptr));
}

TEST_F(MinerTest, TheTemplatesAreTheMinerAndItsPower) {
    Match();
    const game::Unit* prefab = game::AssetCache::GetUnitPrefab(UnitType::MINER);
    const auto* miner = dynamic_cast<const Miner*>(prefab);
    ASSERT_NE(miner, nullptr) << "the miner's template holds a Miner";
    EXPECT_EQ(miner->type, UnitType::MINER);
    // The other tests count on these numbers: a bag of 100 filled in strikes of 25.
    EXPECT_EQ(miner->bagSize, 100);
    EXPECT_EQ(miner->amountMinedPerHit, 25);
    EXPECT_FALSE(miner->mineAnimations.empty());
    EXPECT_TRUE(miner->hustleParticleEffect);
    EXPECT_TRUE(miner->goldBar);
    const auto* rush = dynamic_cast<const MinerGoldRush*>(
        game::AssetCache::GetSpellTemplate(game::ShopData::Item::MINER_GOLD_RUSH));
    ASSERT_NE(rush, nullptr);
    EXPECT_GT(rush->cooldown, 0.0f);
    // The increases are added to 1, so a value of 1.0 doubles both strike speed and bag limit.
    EXPECT_FLOAT_EQ(rush->miningSpeedIncrease, 1.0f);
    EXPECT_FLOAT_EQ(rush->miningBagCapacityIncrease, 1.0f);
}

TEST_F(MinerTest, TheRushEndsWithItsCooldown) {
    game::Game& game = Match();
    Team& user = *game.friendlyTeam;
    Miner* miner = Build(user);
    ASSERT_NE(miner, nullptr);
    // One second of rush: still in effect after the first frame, and gone once another 1.2 seconds
    // have passed, taking the larger bag limit with it.
    Cast(user, 1.0f);
    RunFrames(1);
    EXPECT_EQ(miner->BagLimit(), 200);
    RunGameSeconds(1.2);
    EXPECT_FALSE(user.IsSpellActive(game::ShopData::Item::MINER_GOLD_RUSH));
    EXPECT_EQ(miner->BagLimit(), 100);
}

// --- A match ---

TEST_F(MinerTest, MinersBringGoldHomeAndNoMineEverHoldsMoreThanTwo) {
    game::Game& game = Match();
    Team& user = *game.friendlyTeam;
    for (int i = 0; i < 4; ++i) ASSERT_NE(Build(user), nullptr);
    // The gold in all mines is summed before and after. The side's gold could also grow from other
    // income, so the lower sum is what shows that mining took place.
    int mineGold = 0;
    for (const game::Mine* mine : game.mines) mineGold += mine->gold;
    const int gold = user.gold;
    size_t most = 0;
    bool droppedOff = RunUntil(
        [&] {
            // Sampled each time the condition is checked, so a third miner at a mine is caught
            // even if it has left again by the end.
            for (const game::Mine* mine : game.mines) most = std::max(most, mine->miners.size());
            return user.gold >= gold + 100;
        },
        60 * 90);
    EXPECT_TRUE(droppedOff) << "gold " << user.gold << " from " << gold;
    EXPECT_LE(most, 2u);
    int mineGoldNow = 0;
    for (const game::Mine* mine : game.mines) mineGoldNow += mine->gold;
    EXPECT_LT(mineGoldNow, mineGold);
}

} // namespace
