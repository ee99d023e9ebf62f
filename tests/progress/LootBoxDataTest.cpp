/*
 * Checks how stars turn into chests, how chests are filled and granted, and how the daily chest
 * moves through its states, mostly by calling the static interface and then reading the store, the
 * event log or recorded hooks. The progress classes keep static state, so the fixture resets it
 * around each test and a simulated restart shows what was really saved. Time comes from a field
 * that tests move by hand, and random draws start from a fixed seed. Tests that need shop items or
 * skins write their content before they touch the pool.
 */
#include "progress/LootBoxData.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/loop/Random.h"
#include "progress/EconomyFixture.h"

using game::DailyChestData;
using game::LootBoxData;
using game::ShopData;
using Item = game::ShopData::Item;
using LootType = game::LootBoxData::LootBoxItem::LootType;
using State = game::DailyChestData::DAILY_CHEST_STATE;
using namespace std::chrono_literals;

namespace {

// Weights: 10, 20, 100 gems -> 300, 150, 30; items 150 -> 20, 250 -> 12, free -> 0;
// skins 500 -> 6, 240 -> 12 (12.5 to even), 7000 -> 0; free skins are no prizes.
const char* const CATALOGUE = R"({"name": "ShopData", "components": [{"type": "ShopData",
  "items": [
    {"item": "RIVOREZURA_RAGE", "cost": 150},
    {"item": "BASIC_LOOT_BOX", "cost": 150},
    {"item": "SPAWN_DIZIV", "cost": 250},
    {"item": "THE_ELITE", "cost": 0}
  ]}]})";

class LootBoxDataTest : public economytest::EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        LootBoxData::ResetForTests();
        // A fixed seed makes the drawn chests and the counts in the distribution test repeatable.
        engine::Random::Seed(11);
        clockNow = DailyChestData::Clock::time_point(std::chrono::seconds(1'800'000'000));
        // Reads the field at each call, so a test moves time just by changing clockNow. The lambda
        // holds `this` and must not be called after the fixture is gone.
        DailyChestData::SetClock([this] { return clockNow; });
    }
    void TearDown() override {
        LootBoxData::ResetForTests();
        engine::Random::Seed(0);
        EconomyFixture::TearDown();
    }

    // Writes the content files first and installs them with UseContent at the end. The skins cover
    // each kind of weight: free, drawable, and too dear to be drawn. Without skins the pool is
    // left with gems and the given items.
    void UseCatalogue(const std::string& catalogue = CATALOGUE, bool withSkins = true) {
        Content("ShopData.json", catalogue);
        Content("SkinData.json", R"({"name": "SkinData", "components": [{"type": "SkinData"}]})");
        if (withSkins) {
            Content("Skins/minerDefault.json", R"({"unit": "MINER", "cost": 0})");
            Content("Skins/minerGold.json", R"({"unit": "MINER", "cost": 500})");
            Content("Skins/archerFire.json", R"({"unit": "ARCHER", "cost": 7000})");
            Content("Skins/castleArcherStone.json", R"({"unit": "CASTLE_ARCHER", "cost": 240})");
        }
        UseContent();
    }
    // Stands for a new process: what was not saved is gone. The clock is installed again from the
    // same field, so time moved before the restart still counts after it.
    void RestartAll() {
        LootBoxData::ResetForTests();
        Restart();
        DailyChestData::SetClock([this] { return clockNow; });
    }
    // Sets the number of chests rather than adding to it, and saves, so the chests also survive a
    // restart.
    void GiveChests(int32_t count) {
        ShopData::Load();
        ShopData::inventory["BASIC_LOOT_BOX"] = count;
        ShopData::Save();
    }

    DailyChestData::Clock::time_point clockNow;
};

TEST_F(LootBoxDataTest, GemCostToRarityRoundsHalvesToEven) {
    const std::pair<int32_t, int32_t> cases[] = {
        {100, 30}, {400, 8}, {240, 12}, {6000, 0}, {150, 20}, {250, 12}, {7000, 0},
        {2000, 2}, {1200, 2}, {3000, 1}, {1, 3000}, {0, 0}, {-50, 0},
    };
    for (auto [cost, weight] : cases)
        EXPECT_EQ(LootBoxData::LootBoxItem::GemCostToRarity(cost), weight) << "cost " << cost;
}

// An award takes twenty stars off at most once. 18 + 3 = 21 leaves 1 star and a chest, while 0 +
// 45 leaves 25 stars and still one chest, although 25 would be enough for another.
TEST_F(LootBoxDataTest, AwardStarsTurnsTwentyIntoOneChestPerAward) {
    struct Case { int32_t held, award, stars, chests; };
    const Case cases[] = {{18, 3, 1, 1}, {19, 5, 4, 1}, {15, 5, 0, 1}, {0, 3, 3, 0}, {0, 45, 25, 1}, {7, 0, 7, 0}};
    for (const Case& c : cases) {
        LootBoxData::ResetForTests();
        std::vector<std::pair<int32_t, int32_t>> popups;
        LootBoxData::Presentation hooks;
        // Captures a vector that lives for one pass of the loop, so each pass installs a new hook.
        // The popup gets the stars held before the award and the amount, not the new total.
        hooks.awardStarsPopup = [&](int32_t before, int32_t amount) { popups.push_back({before, amount}); };
        LootBoxData::SetPresentation(hooks);
        LootBoxData::Load();
        LootBoxData::lootBoxSaveData = {c.held, 0};
        LootBoxData::Save();
        LootBoxData::AwardStars(c.award);
        EXPECT_EQ(LootBoxData::GetCurrentStars(), c.stars) << c.held << " + " << c.award;
        EXPECT_EQ(LootBoxData::GetNumberOfStarChestsToCollect(), c.chests) << c.held << " + " << c.award;
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups[0], std::make_pair(c.held, c.award));
    }
    const auto lines = EventLines();
    // One event per case, so an award of zero stars is reported as well, and resetting the loot
    // box state does not clear the event log.
    ASSERT_EQ(lines.size(), std::size(cases));
    EXPECT_EQ(lines[0]["name"], "Award Stars");
    EXPECT_EQ(lines[0]["values"].dump(), R"({"stars":3})");
}

TEST_F(LootBoxDataTest, RecordRoundTripsThroughTheStore) {
    LootBoxData::AwardStars(3);
    EXPECT_EQ(Store().GetString("lootBoxSaveData"), R"({"lootBoxUnlockWithStars":3,"lootBoxesToCollect":0})");
    // 3 + 17 reaches exactly twenty: the counter falls to 0 and one chest waits. The restart
    // proves that both values were saved by the award itself.
    LootBoxData::AwardStars(17);
    RestartAll();
    EXPECT_EQ(LootBoxData::GetCurrentStars(), 0);
    EXPECT_EQ(LootBoxData::GetNumberOfStarChestsToCollect(), 1);
}

TEST_F(LootBoxDataTest, FirstLoadWritesAnEmptyRecord) {
    EXPECT_FALSE(Store().HasKey("lootBoxSaveData"));
    // The getter loads the record on first use, and that load writes the default record when the
    // key is absent.
    EXPECT_EQ(LootBoxData::GetCurrentStars(), 0);
    EXPECT_EQ(Store().GetString("lootBoxSaveData"), R"({"lootBoxUnlockWithStars":0,"lootBoxesToCollect":0})");
}

// The record is read field by field: a star count of the wrong type becomes 0 while the valid
// chest count beside it is kept. The stored text must stay as it was, so that reading does not
// destroy what is left of a damaged save.
TEST_F(LootBoxDataTest, DamagedRecordsKeepDefaultsAndAreNotWrittenBack) {
    struct Case { const char* text; int32_t stars, chests; };
    const Case cases[] = {
        {"{not json", 0, 0},
        {R"({"lootBoxUnlockWithStars":"many","lootBoxesToCollect":2})", 0, 2},
        {R"({"lootBoxesToCollect":4})", 0, 4},
        {R"([1,2])", 0, 0},
    };
    for (const Case& c : cases) {
        // Forgets the record loaded in the previous pass; otherwise the getters would answer from
        // memory and the new text would not be read.
        LootBoxData::ResetForTests();
        Store().SetString("lootBoxSaveData", c.text);
        EXPECT_EQ(LootBoxData::GetCurrentStars(), c.stars) << c.text;
        EXPECT_EQ(LootBoxData::GetNumberOfStarChestsToCollect(), c.chests) << c.text;
        EXPECT_EQ(Store().GetString("lootBoxSaveData"), c.text);
    }
}

TEST_F(LootBoxDataTest, CollectingStarChestsMovesThemIntoTheInventory) {
    UseCatalogue();
    std::vector<std::string> sounds;
    {
        LootBoxData::Presentation hooks;
        hooks.playSound = [&](const std::string& s) { sounds.push_back(s); };
        LootBoxData::SetPresentation(hooks);
    }
    LootBoxData::Load();
    // Changed in memory without a Save: collecting works from the loaded record.
    LootBoxData::lootBoxSaveData.lootBoxesToCollect = 2;
    LootBoxData::CollectStarChests();
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(Item::BASIC_LOOT_BOX), 2);
    EXPECT_EQ(LootBoxData::GetNumberOfStarChestsToCollect(), 0);
    EXPECT_EQ(sounds, std::vector<std::string>{"Get_a_Star"});
    const auto lines = EventLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["name"], "Chest Received");
    EXPECT_EQ(lines[0]["values"].dump(), R"({"chests":2})");

    // Nothing left to collect: the gift of no chests is still reported.
    LootBoxData::CollectStarChests();
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(Item::BASIC_LOOT_BOX), 2);
    const auto after = EventLines();
    // EventLines returns the whole log so far, so the second gift is at index 1.
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[1]["name"], "Chest Received");
    EXPECT_EQ(after[1]["values"].dump(), R"({"chests":0})");
}

TEST_F(LootBoxDataTest, PoolHoldsGemsItemsAndPaidSkinsWithTheirWeights) {
    UseCatalogue();
    const auto& pool = LootBoxData::LootBoxItem::Pool();
    std::vector<std::string> described;
    for (const auto& item : pool) described.push_back(item.ToString());
    // The chest item itself and the free skin are missing, so neither can be a prize. THE_ELITE
    // and archerFire stay in the pool with weight 0: they are listed but cannot be drawn.
    const std::vector<std::string> expected = {
        "300 - Gems: 10", "150 - Gems: 20", "30 - Gems: 100", "20 - Item: RIVOREZURA_RAGE", "12 - Item: SPAWN_DIZIV",
        "0 - Item: THE_ELITE", "6 - Skin: minerGold", "0 - Skin: archerFire", "12 - Skin: castleArcherStone",
    };
    EXPECT_EQ(described, expected);
    EXPECT_EQ(LootBoxData::LootBoxItem::TotalRarity(), 300 + 150 + 30 + 20 + 12 + 6 + 12);
}

// The weights add up to 530, so 53000 draws give 100 expected hits per unit of weight. minerGold
// with weight 6 expects 600 and may differ by 5 * sqrt(600) + 5, about 127. That is at least five
// standard deviations, wide enough for chance but not for a wrong weight.
TEST_F(LootBoxDataTest, DrawFollowsTheWeightsAndNeverPicksWeightZero) {
    UseCatalogue();
    const auto& pool = LootBoxData::LootBoxItem::Pool();
    const int total = LootBoxData::LootBoxItem::TotalRarity();
    std::map<int, int> counts;
    const int draws = 53000;
    for (int i = 0; i < draws; ++i) ++counts[LootBoxData::LootBoxItem::GenerateItemIndex()];
    for (size_t i = 0; i < pool.size(); ++i) {
        const double expected = static_cast<double>(pool[i].rarity) / total * draws;
        // Looking up an index that was not drawn inserts a 0, so entries without weight can be
        // compared directly.
        if (pool[i].rarity == 0) EXPECT_EQ(counts[static_cast<int>(i)], 0) << pool[i].ToString();
        else EXPECT_NEAR(counts[static_cast<int>(i)], expected, 5 * std::sqrt(expected) + 5) << pool[i].ToString();
    }
}

TEST_F(LootBoxDataTest, ChestHoldsFourDifferentEntries) {
    UseCatalogue();
    for (int i = 0; i < 200; ++i) {
        LootBoxData::LootBox box;
        ASSERT_EQ(box.items.size(), 4u);
        // The text holds weight, kind and name, which differ for every entry of this pool, so four
        // distinct texts mean four distinct entries.
        std::set<std::string> names;
        for (const auto& item : box.items) names.insert(item.ToString());
        EXPECT_EQ(names.size(), 4u);
    }
}

TEST_F(LootBoxDataTest, GameContentFillsAChest) {
    UseGameContent();
    int weighted = 0;
    // Counts the entries that can be drawn. With fewer than NUM_ITEMS of them in the game's
    // content, a chest would come out short.
    for (const auto& item : LootBoxData::LootBoxItem::Pool()) weighted += item.rarity > 0;
    EXPECT_GE(weighted, LootBoxData::LootBox::NUM_ITEMS);
    LootBoxData::LootBox box;
    EXPECT_EQ(box.items.size(), 4u);
}

TEST_F(LootBoxDataTest, NegativeStarAwardIsIgnored) {
    LootBoxData::AwardStars(5);
    // Refused as a whole: the stars stay at 5 and no second event is written.
    LootBoxData::AwardStars(-3);
    EXPECT_EQ(LootBoxData::GetCurrentStars(), 5);
    EXPECT_EQ(Events(), std::vector<std::string>{"Award Stars"});
}

TEST_F(LootBoxDataTest, ShortPoolFillsTheChestFromWhatExists) {
    // Only the three gem prizes have weight: the chest holds three, without looping.
    UseCatalogue(R"({"name": "ShopData", "components": [{"type": "ShopData",
      "items": [{"item": "THE_ELITE", "cost": 0}, {"item": "SPAWN_DIZIV", "cost": -3}]}]})", false);
    // Costs of 0 and -3 both give weight 0, so neither item can fill the fourth place.
    LootBoxData::LootBox box;
    EXPECT_EQ(box.items.size(), 3u);
}

TEST_F(LootBoxDataTest, OpeningWithoutAChestChangesNothing) {
    UseCatalogue();
    int shown = 0;
    {
        LootBoxData::Presentation hooks;
        hooks.openLootBoxScreen = [&](const LootBoxData::LootBox&) { ++shown; };
        LootBoxData::SetPresentation(hooks);
    }
    // The refusal comes before any effect: no screen, no event and no gems.
    EXPECT_FALSE(LootBoxData::OpenLootBox());
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(ShopData::gems, 0);
}

TEST_F(LootBoxDataTest, OpeningGrantsEveryPrizeInTheSaveThatTakesTheChest) {
    UseCatalogue();
    GiveChests(1);
    std::vector<size_t> shown;
    {
        LootBoxData::Presentation hooks;
        hooks.openLootBoxScreen = [&](const LootBoxData::LootBox& box) { shown.push_back(box.items.size()); };
        LootBoxData::SetPresentation(hooks);
    }
    ASSERT_TRUE(LootBoxData::OpenLootBox());
    EXPECT_EQ(shown, std::vector<size_t>{4});
    // Refers to state inside LootBoxData, so the prizes are added up before RestartAll resets it.
    const LootBoxData::LootBox& box = LootBoxData::LastOpened();
    int32_t gems = 0;
    std::map<Item, int32_t> items;
    std::vector<std::string> skins;
    for (const auto& item : box.items) {
        if (item.lootType == LootType::GEM) gems += item.amount;
        if (item.lootType == LootType::ITEM) ++items[item.itemType];
        if (item.lootType == LootType::SKIN) skins.push_back(item.skin);
    }
    // A new process sees the chest gone and every prize kept.
    RestartAll();
    ShopData::Load();
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(Item::BASIC_LOOT_BOX), 0);
    // The test starts without gems or bought skins, so the balance must equal the gem prizes
    // alone; no skin prize was turned into gems.
    EXPECT_EQ(ShopData::gems, gems);
    for (auto [item, count] : items) EXPECT_EQ(ShopData::GetNumberOfItemInInventory(item), count);
    game::SkinData::Load();
    // Only the name is taken from the prize, so both units with a drawable skin are tried. The
    // archer skin has weight 0 and cannot appear.
    for (const auto& skin : skins) EXPECT_TRUE(game::SkinData::IsPurchased(game::Skin::SkinableUnit::MINER, skin) ||
                                               game::SkinData::IsPurchased(game::Skin::SkinableUnit::CASTLE_ARCHER, skin));
    std::vector<std::string> names = Events();
    ASSERT_GE(names.size(), 2u);
    // Granting prizes may log events of its own, so just the last two are checked, in their order.
    EXPECT_EQ(names[names.size() - 2], "Open Chest");
    EXPECT_EQ(names.back(), "Open Loot Box");
}

TEST_F(LootBoxDataTest, OwnedSkinPrizeGivesItsCostInGems) {
    UseCatalogue();
    game::SkinData::Load();
    ASSERT_TRUE(game::SkinData::Purchase(game::Skin::SkinableUnit::MINER, "minerGold", true));
    ShopData::Load();
    // Read after the purchase, so the comparison holds whatever the purchase did to the balance.
    const int32_t before = ShopData::gems;
    const game::Skin& skin = game::SkinData::GetSkinFromName(game::SkinData::GetSkins(game::Skin::SkinableUnit::MINER), "minerGold");
    LootBoxData::LootBoxItem prize(LootType::SKIN, 1, 6, skin);
    // False means that the skin was already owned and its cost of 500 was paid out in gems; true,
    // as for the second prize, means that the skin itself was granted.
    EXPECT_FALSE(prize.GiveToUser());
    EXPECT_EQ(ShopData::gems, before + 500);
    LootBoxData::LootBoxItem unowned(LootType::SKIN, 1, 12,
        game::SkinData::GetSkinFromName(game::SkinData::GetSkins(game::Skin::SkinableUnit::CASTLE_ARCHER), "castleArcherStone"));
    EXPECT_TRUE(unowned.GiveToUser());
    EXPECT_TRUE(game::SkinData::IsPurchased(game::Skin::SkinableUnit::CASTLE_ARCHER, "castleArcherStone"));
}

// --- The daily chest ---

TEST_F(LootBoxDataTest, DailyChestIsReadyAtTheFirstFrameOfANewInstall) {
    // Without a saved time the last unlock counts as 48 hours ago, well past the 12-hour wait. The
    // loaded field still says WAITING; GetCurrentState works out READY and saves it.
    DailyChestData chest = DailyChestData::Load();
    EXPECT_EQ(chest.currentState, State::WAITING);
    EXPECT_EQ(chest.GetCurrentState(), State::READY);
    EXPECT_EQ(Store().GetString("currentState"), "READY");
}

TEST_F(LootBoxDataTest, DailyChestCycleRoundTripsThroughTheKeys) {
    UseCatalogue();
    DailyChestData& chest = DailyChestData::Shared();
    chest.UpdateState();
    chest.StartUnlocking();
    EXPECT_EQ(chest.currentState, State::UNLOCKING);
    // Time passes while the game is closed. The reloaded chest still holds the saved UNLOCKING and
    // moves on when it is asked for its state. The reference taken above is not used after the
    // restart.
    clockNow += 6h + 1s;
    RestartAll();
    DailyChestData reloaded = DailyChestData::Load();
    EXPECT_EQ(reloaded.currentState, State::UNLOCKING);
    EXPECT_EQ(reloaded.GetCurrentState(), State::COLLECT);
    int popups = 0;
    {
        LootBoxData::Presentation hooks;
        // A queued popup would add 100, so a total of 1 proves one popup that was not queued.
        hooks.awardedChestPopup = [&](bool queued) { popups += queued ? 100 : 1; };
        LootBoxData::SetPresentation(hooks);
    }
    reloaded.Collect();
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(reloaded.currentState, State::WAITING);
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(Item::BASIC_LOOT_BOX), 1);
    EXPECT_EQ(Store().GetInt("hasBeenOpened"), 1);
    EXPECT_EQ(Store().GetString("timeOfLastUnlock"), std::to_string(DailyChestData::ToBinary(clockNow)));
    reloaded.Collect(); // not in COLLECT any more: nothing given twice
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(Item::BASIC_LOOT_BOX), 1);
    // The limit itself still waits: at exactly 12 hours the chest is WAITING, and one second later
    // it is READY.
    clockNow += 12h;
    EXPECT_EQ(reloaded.GetCurrentState(), State::WAITING);
    clockNow += 1s;
    EXPECT_EQ(reloaded.GetCurrentState(), State::READY);
}

// The price is the time left of six hours, divided by ten seconds and rounded up. One second after
// the start 21599 seconds remain, which gives 2160; 11 seconds left give 2. Past the end it stays
// 0. A start one hour in the future leaves seven hours and costs 2520, so there is no upper limit.
TEST_F(LootBoxDataTest, SkipCostsOneGemPerStartedTenSecondsAndNeverLessThanZero) {
    const std::pair<std::chrono::seconds, int32_t> cases[] = {
        {1s, 2160}, {5h + 59min + 55s, 1}, {0s, 2160}, {6h - 10s, 1}, {6h - 11s, 2}, {6h, 0}, {7h, 0}, {-1h, 2520},
    };
    DailyChestData chest = DailyChestData::Load();
    for (auto [ago, cost] : cases) {
        chest.timeStartedUnlocking = clockNow - ago;
        EXPECT_EQ(chest.GetGemCostToSkip(), cost) << ago.count() << " s ago";
    }
}

TEST_F(LootBoxDataTest, SkipSpendsGemsOnlyWhenTheyAreEnough) {
    UseCatalogue();
    DailyChestData chest = DailyChestData::Load();
    chest.currentState = State::UNLOCKING;
    chest.timeStartedUnlocking = clockNow - (6h - 100s); // 10 gems
    ShopData::Load();
    // One gem short: the skip must fail without taking what is there. With 25 gems it takes 10,
    // leaves 15 and makes the chest ready to collect.
    ShopData::gems = 9;
    EXPECT_FALSE(chest.SkipUnlocking());
    EXPECT_EQ(ShopData::gems, 9);
    ShopData::gems = 25;
    EXPECT_TRUE(chest.SkipUnlocking());
    EXPECT_EQ(ShopData::gems, 15);
    EXPECT_EQ(chest.GetCurrentState(), State::COLLECT);
}

// Whole units are cut off, not rounded, so 11 h 59 min is still 11 hours. Minutes appear below one
// hour, days are not split off, and a negative span shows as zero minutes.
TEST_F(LootBoxDataTest, FormatTimeSpanShowsHoursOrMinutes) {
    const std::pair<DailyChestData::Span, const char*> cases[] = {
        {11h + 30min, "11 Hours"}, {45min, "45 Minutes"}, {11h + 59min, "11 Hours"}, {59min + 59s, "59 Minutes"},
        {30s, "0 Minutes"}, {30h + 5min, "30 Hours"}, {72h, "72 Hours"}, {-5min, "0 Minutes"},
    };
    for (auto [span, text] : cases) EXPECT_EQ(DailyChestData::FormatTimeSpan(span), text) << span.count();
}

TEST_F(LootBoxDataTest, CountdownTextsEndAsTheWidgetShowsThem) {
    DailyChestData chest = DailyChestData::Load();
    const struct {
        std::chrono::seconds left;
        const char* wait;
        const char* unlock;
    } cases[] = {
        {11h + 30min, "11 Hours until next Chest available", "11 Hours until Chest unlocked"},
        {45min, "45 Minutes until next Chest available", "45 Minutes until Chest unlocked"},
        {-10s, "0 Minutes until next Chest available", "0 Minutes until Chest unlocked"},
    };
    for (const auto& c : cases) {
        // Works backwards from the wanted remainder: subtracting the full duration and adding
        // `left` leaves exactly `left` to go. For 11 h 30 min of the 12-hour wait, the last unlock
        // lies 30 minutes back.
        chest.timeOfLastUnlock = clockNow - DailyChestData::TIME_UNTIL_NEXT + c.left;
        chest.timeStartedUnlocking = clockNow - DailyChestData::TIME_TO_UNLOCK + c.left;
        EXPECT_EQ(chest.WaitText(), c.wait);
        EXPECT_EQ(chest.UnlockText(), c.unlock);
    }
}

// The fill is the share of the six hours still to go, so the bar runs from full to empty: after 3
// hours it is 0.5. A start two hours ahead would give 8 / 6 and is held at 1.
TEST_F(LootBoxDataTest, UnlockBarIsClamped) {
    DailyChestData chest = DailyChestData::Load();
    const std::pair<std::chrono::seconds, float> cases[] = {{0s, 1.0f}, {3h, 0.5f}, {7h, 0.0f}, {-2h, 1.0f}};
    for (auto [ago, fill] : cases) {
        chest.timeStartedUnlocking = clockNow - ago;
        EXPECT_FLOAT_EQ(chest.UnlockFill(), fill) << ago.count();
    }
}

// Digits followed by letters, a negative number and a value beyond 64 bits are all refused, not
// partly used. The time then falls back to 48 hours ago, so a damaged date makes the chest ready
// instead of blocking it.
TEST_F(LootBoxDataTest, UnparsableTimesCountAsAbsent) {
    const char* const texts[] = {"yesterday", "", "12abc", "-1", "5249358725440000000000"};
    for (const char* text : texts) {
        Store().SetString("timeOfLastUnlock", text);
        Store().SetString("currentState", "WAITING");
        DailyChestData chest = DailyChestData::Load();
        EXPECT_EQ(chest.timeOfLastUnlock, clockNow - 48h) << text;
        EXPECT_EQ(chest.GetCurrentState(), State::READY) << text;
    }
}

TEST_F(LootBoxDataTest, BinaryDatesRoundTripAndCarryTheUtcKind) {
    const auto time = DailyChestData::Clock::time_point(std::chrono::seconds(1'700'000'000) + 1234567us);
    const int64_t binary = DailyChestData::ToBinary(time);
    // The top two bits hold the kind, here 01. The cast to unsigned keeps the shift from bringing
    // in copies of the sign bit.
    EXPECT_EQ(static_cast<uint64_t>(binary) >> 62, 1u);
    // The low 62 bits count steps of 100 ns from a fixed offset: 1'700'000'001.234567 seconds are
    // 17'000'000'012'345'670 steps. Whole microseconds fit this step, so the way back below loses
    // nothing.
    EXPECT_EQ(binary & 0x3FFFFFFFFFFFFFFFLL, 621355968000000000LL + 17'000'000'012'345'670LL);
    DailyChestData::TimePoint back;
    ASSERT_TRUE(DailyChestData::FromBinary(std::to_string(binary), back));
    EXPECT_EQ(back, time);
}

TEST_F(LootBoxDataTest, UnknownStateNameLeavesWaiting) {
    Store().SetString("currentState", "OPENED");
    // An absent flag reads as true, as the next test shows, but a stored 2 reads as false.
    Store().SetInt("hasBeenOpened", 2);
    DailyChestData chest = DailyChestData::Load();
    EXPECT_EQ(chest.currentState, State::WAITING);
    EXPECT_FALSE(chest.hasBeenOpened);
}

TEST_F(LootBoxDataTest, KeysOfTheWrongPreferenceTypeKeepTheDefaultsLogAndAreNotWrittenBack) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything and get
        // the store as an argument.
        void (*store)(engine::PreferenceStore&);
        const char* logged;
    };
    const Case cases[] = {
        {"flag as text", [](engine::PreferenceStore& s) { s.SetString("hasBeenOpened", "0"); }, "hasBeenOpened"},
        {"flag as float", [](engine::PreferenceStore& s) { s.SetFloat("hasBeenOpened", 0.0f); }, "hasBeenOpened"},
        {"state as number", [](engine::PreferenceStore& s) { s.SetInt("currentState", 2); }, "currentState"},
        {"date as number", [](engine::PreferenceStore& s) { s.SetInt("timeOfLastUnlock", 5); }, "timeOfLastUnlock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store().DeleteAll();
        c.store(Store());
        // Empties the pending writes of the setup, so a write found pending below can only come
        // from the load.
        Store().Flush();
        engine::LogCapture log;
        DailyChestData chest = DailyChestData::Load();
        // True is the default. Had the stored "0" or 0.0 been converted to a number, the flag
        // would be false.
        EXPECT_TRUE(chest.hasBeenOpened);
        EXPECT_EQ(chest.currentState, State::WAITING);
        EXPECT_EQ(chest.timeOfLastUnlock, clockNow - 48h);
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        EXPECT_FALSE(Store().HasPendingWrites()) << "a read writes nothing back";
    }

    LootBoxData::ResetForTests();
    // The loot box record follows the same rule: a number where text belongs gives the defaults
    // and a log line, and the 7 stays in the store.
    Store().SetInt("lootBoxSaveData", 7);
    engine::LogCapture log;
    EXPECT_EQ(LootBoxData::GetCurrentStars(), 0);
    EXPECT_EQ(LootBoxData::GetNumberOfStarChestsToCollect(), 0);
    EXPECT_TRUE(log.Contains("lootBoxSaveData: saved record is not a text")) << log.Text();
    EXPECT_EQ(Store().GetInt("lootBoxSaveData"), 7);
}

// Widgets that each loaded a copy would not see an unlock started in another one, so Shared must
// return the same object on every call.
TEST_F(LootBoxDataTest, EveryWidgetSharesOneState) {
    DailyChestData& first = DailyChestData::Shared();
    first.UpdateState();
    first.StartUnlocking();
    EXPECT_EQ(&DailyChestData::Shared(), &first);
    EXPECT_EQ(DailyChestData::Shared().currentState, State::UNLOCKING);
}

} // namespace
