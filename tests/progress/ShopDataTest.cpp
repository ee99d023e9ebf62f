/*
 * Tests how the shop keeps gems and items, prices them, hands them out and reports them. A test
 * writes a saved record or starts empty, calls the static ShopData methods, then checks the static
 * fields, the two stored copies under the key "items" and the analytics journal. ShopData's state
 * is static, so tables call Restart between rows, and calling it after an action shows that the
 * result was saved and not merely held in memory. Gem amounts that depend on chance are made exact
 * by injecting a random source with a fixed answer, and animations are watched through a recording
 * RewardEffects.
 */
#include "progress/ShopData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/loop/Log.h"
#include "engine/loop/Random.h"
#include "progress/CampaignData.h"
#include "progress/EconomyFixture.h"

using game::ShopData;
using Item = game::ShopData::Item;

namespace {

// The odd entries are there for particular tests. RIVOREZURA_RAGE is listed twice, so a lookup
// that took the last match would charge 999 instead of 30. THE_ELITE appears in an offer but not
// among the items, which makes it the item without a price. The weights 0, -4 and 3 leave 25 gems
// as the one gem offer that can be drawn.
const char* const CATALOGUE = R"({"name": "ShopData", "components": [{"type": "ShopData",
  "minGemsPerLevel": 2, "maxGemsPerFinishedLevel": 10, "lootBoxCostBasic": 120,
  "items": [
    {"item": "RIVOREZURA_RAGE", "cost": 30, "title": "Rage"},
    {"item": "SPAWN_DIZIV", "cost": 60, "title": "Diziv"},
    {"item": "MINER_GOLD_RUSH", "cost": 20, "title": "Gold Rush"},
    {"item": "BASIC_LOOT_BOX", "cost": 150, "title": "Chest", "isInGameSpell": false},
    {"item": "RIVOREZURA_RAGE", "cost": 999, "title": "A second entry is never used"}
  ],
  "gemOffers": [{"type": "GEMS", "num": 5, "chanceMultiplier": 0},
                {"type": "GEMS", "num": 10, "chanceMultiplier": -4},
                {"type": "GEMS", "num": 25, "chanceMultiplier": 3}],
  "itemOffers": [{"type": "ITEMS", "num": 0, "chanceMultiplier": 0, "item": "THE_ELITE"}]
}]})";

/// Words that make Random::Value answer exactly 0, 1 or about a half.
class FixedSource : public engine::RandomSource {
public:
    explicit FixedSource(uint32_t word) : word(word) {}
    // Repeats the same word however often it is asked, so an expected result does not depend on
    // how many draws the code makes.
    uint32_t Next() override { return word; }
    uint32_t word;
};

// Stands in for the reward animations and notes the calls. It leaves gemsToDisplay alone, so a
// test can see whether ShopData itself moved the counter.
class RecordingEffects : public ShopData::RewardEffects {
public:
    void GemReward(int32_t before, int32_t after, engine::GameObject*) override { gems.push_back({before, after}); }
    void MatchGemReward(int32_t amount) override { matchRewards.push_back(amount); }
    void ItemReward(Item item, float delay, bool isPurchase) override {
        items.push_back(item);
        delays.push_back(delay);
        purchases.push_back(isPurchase);
    }
    std::vector<std::pair<int32_t, int32_t>> gems;
    std::vector<int32_t> matchRewards;
    // These last three vectors grow together: index i in each of them belongs to the same
    // ItemReward call.
    std::vector<Item> items;
    std::vector<float> delays;
    std::vector<bool> purchases;
};

class ShopDataTest : public economytest::EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        Content("ShopData.json", CATALOGUE);
        UseContent();
    }
    void TearDown() override {
        // The random source is global to the engine, so an injected one has to be taken out or its
        // fixed answer would reach later tests.
        engine::Random::Inject(nullptr);
        EconomyFixture::TearDown();
    }

    /// Both copies of the record hold `text`, as the game writes them.
    void StoreRecord(const std::string& text) {
        Secure().SetString("items", text);
        Store().SetString("items", text);
        // Flushed here so that a pending write seen later can come only from the code under test,
        // not from this setup.
        Store().Flush();
    }
    /// Loaded, with `gems` gems and the given counts, saved.
    void Start(int32_t gems, std::vector<std::pair<Item, int32_t>> counts = {}) {
        // Loading has to come first: Save does nothing before a load, and a load after the
        // assignments would put the stored values over them.
        ShopData::Load();
        ShopData::gems = gems;
        ShopData::gemsToDisplay = static_cast<float>(gems);
        // The inventory is keyed by the enumerator's name, the same text that appears in the saved
        // record, not by its number.
        for (auto [item, count] : counts) ShopData::inventory[std::string(engine::EnumName(item))] = count;
        ShopData::Save();
    }
};

TEST_F(ShopDataTest, FirstStartWritesTheDefaultsToBothCopies) {
    ShopData::Load();
    EXPECT_EQ(ShopData::gems, 0);
    EXPECT_FALSE(ShopData::hasDisabledAds);
    EXPECT_TRUE(ShopData::inventory.empty());
    // Compared as exact text, so the member names, their order and the compact layout are all
    // fixed. An empty inventory is still written as an object.
    const std::string expected = R"({"gems":0,"hasDisabledAds":false,"inventory":{}})";
    EXPECT_EQ(Store().GetString("items"), expected);
    EXPECT_EQ(Secure().GetString("items").value_or(""), expected);
    // The load must flush its own first write; nothing is left waiting for a later save.
    EXPECT_FALSE(Store().HasPendingWrites());
}

TEST_F(ShopDataTest, GemsItemsFlagAndClaimSurviveARestart) {
    ShopData::Load();
    ShopData::GiveGems(140, "", false, "Gems");
    ShopData::GiveItem(Item::RIVOREZURA_RAGE, 2, false);
    ShopData::GiveItem(Item::BASIC_LOOT_BOX, 1, false);
    // The flag and the claim are plain fields with no method that saves them, so they depend on
    // the explicit Save below.
    ShopData::hasDisabledAds = true;
    ShopData::intensifyItemToRedeem = ShopData::IntensifyItemToRedeem{"a@b.c", "tx-1", "shirt", false};
    ShopData::Save();

    Restart();
    ShopData::Load();
    EXPECT_EQ(ShopData::gems, 140);
    // The displayed counter is not in the record shown above; loading sets it to the balance.
    EXPECT_FLOAT_EQ(ShopData::gemsToDisplay, 140.0f);
    EXPECT_TRUE(ShopData::hasDisabledAds);
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(Item::RIVOREZURA_RAGE), 2);
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(Item::BASIC_LOOT_BOX), 1);
    // An item with no entry in the inventory counts as 0, so callers need no separate check for
    // items that were never owned.
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(Item::THE_ELITE), 0);
    ASSERT_TRUE(ShopData::intensifyItemToRedeem.has_value());
    EXPECT_EQ(ShopData::intensifyItemToRedeem->transactionId, "tx-1");
}

TEST_F(ShopDataTest, SavingBeforeTheStoreLoadedWritesNothing) {
    StoreRecord(R"({"gems":70,"hasDisabledAds":false,"inventory":{}})");
    // Assigned without a load, as code touching the field too early would do. If Save wrote now,
    // the stored 70 gems would be replaced by 5.
    ShopData::gems = 5;
    ShopData::Save();
    EXPECT_EQ(Store().GetString("items"), R"({"gems":70,"hasDisabledAds":false,"inventory":{}})");
    ShopData::Load();
    EXPECT_EQ(ShopData::gems, 70);
}

struct CopiesCase {
    const char* what;
    bool securePresent;
    bool secureForged; ///< enciphered under other key material
    bool plainPresent;
    int32_t expectedGems;
    bool written; ///< the load wrote the record (nothing authentic was there)
};

// The two copies carry different gem counts so that the result tells which one was read: 100 means
// the encrypted copy, 9999 the plain one, 0 neither. The encrypted copy is preferred whenever it
// deciphers; otherwise the plain copy is used, and with neither the defaults are written.
TEST_F(ShopDataTest, EitherCopyKeepsTheStoreAndAnAuthenticEncryptedCopyWins) {
    const std::string secureText = R"({"gems":100,"hasDisabledAds":false,"inventory":{"RIVOREZURA_RAGE":4}})";
    const std::string plainText = R"({"gems":9999,"hasDisabledAds":false,"inventory":{"RIVOREZURA_RAGE":4}})";
    const CopiesCase cases[] = {
        {"plain copy edited outside the game", true, false, true, 100, false},
        {"plain copy lost", true, false, false, 100, false},
        {"encrypted copy lost", false, false, true, 9999, false},
        {"encrypted copy forged", true, true, true, 9999, false},
        {"only a forged copy: a first start", true, true, false, 0, true},
    };
    for (const CopiesCase& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        Store().DeleteAll();
        // Writing under another key makes a copy that is present but cannot be read with the
        // game's own key, which is different from a copy that is absent.
        if (c.securePresent) Secure(c.secureForged ? "someone else's key" : economytest::SECURE_KEY).SetString("items", secureText);
        if (c.plainPresent) Store().SetString("items", plainText);
        Store().Flush();

        ShopData::Load();
        EXPECT_EQ(ShopData::gems, c.expectedGems);
        // Both texts hold 4 of the item, so any successful read gives 4 and only a first start
        // gives 0.
        EXPECT_EQ(ShopData::GetNumberOfItemInInventory(Item::RIVOREZURA_RAGE), c.expectedGems ? 4 : 0);
        // A read writes nothing back.
        EXPECT_EQ(Store().HasKey("items"), c.plainPresent || c.written);
        // Read back with the usual key, a forged copy counts as having no value. It gains one only
        // in the last row, where the first start writes over it.
        EXPECT_EQ(Secure().GetString("items").has_value(), (c.securePresent && !c.secureForged) || c.written);
        EXPECT_FALSE(Store().HasPendingWrites());
    }
}

// One damaged record and what a load makes of it. The expected values start from the defaults,
// since Restart clears the state first, so 0 or false means that the member was not taken.
struct DamagedCase {
    const char* what;
    const char* text;
    int32_t gems;
    bool hasDisabledAds;
    int32_t rage;
    const char* logged; ///< a fragment of the log line
};

// Damage is handled member by member. With "gems" as a text, the flag and the 3 items beside it
// are still read. Numbers with fractions are cut, 12.7 to 12 and 2.9 to 2, but the number 1 is not
// accepted as a flag and -40 is refused instead of being raised to 0 silently.
TEST_F(ShopDataTest, DamagedRecordsKeepTheCurrentValuesAndAreNotWrittenBack) {
    // The brackets balance, so this is well-formed JSON that is refused for its depth alone. The
    // string must outlive the table, which keeps a pointer into it.
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    const DamagedCase cases[] = {
        {"unparsable", R"({"gems": 5,)", 0, false, 0, "items: saved record is unreadable"},
        {"not an object", R"([1, 2, 3])", 0, false, 0, "items: saved record is not an object"},
        {"members missing", R"({})", 0, false, 0, ""},
        {"gems of the wrong type", R"({"gems": "lots", "hasDisabledAds": true, "inventory": {"RIVOREZURA_RAGE": 3}})", 0, true, 3, "items: \"gems\""},
        {"fractions truncate", R"({"gems": 12.7, "inventory": {"RIVOREZURA_RAGE": 2.9}})", 12, false, 2, ""},
        {"flag and inventory of the wrong type", R"({"gems": 7, "hasDisabledAds": 1, "inventory": [1]})", 7, false, 0, "items: \"inventory\" is not an object"},
        {"a bad inventory entry is skipped", R"({"gems": 7, "inventory": {"RIVOREZURA_RAGE": "x", "THE_ELITE": 1}})", 7, false, 0, "inventory \"RIVOREZURA_RAGE\" is not a number"},
        {"negative gems", R"({"gems": -40})", 0, false, 0, "items: \"gems\""},
        {"deeply nested", deep.c_str(), 0, false, 0, "items: saved record is unreadable"},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        Store().DeleteAll();
        StoreRecord(c.text);
        const std::string before = Store().GetString("items");

        // Capturing starts before the load, since the message is logged during it. Rows with an
        // empty fragment ask for no particular message.
        engine::LogCapture log;
        ShopData::Load();
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        EXPECT_EQ(ShopData::gems, c.gems);
        EXPECT_EQ(ShopData::hasDisabledAds, c.hasDisabledAds);
        EXPECT_EQ(ShopData::GetNumberOfItemInInventory(Item::RIVOREZURA_RAGE), c.rage);
        // The damaged text has to stay as it was. Writing the defaults back would destroy whatever
        // could still be recovered from it.
        EXPECT_EQ(Store().GetString("items"), before);
        EXPECT_FALSE(Store().HasPendingWrites());
    }
}

struct GiveCase {
    const char* what;
    int32_t amount;
    const char* analyticsName;
    int32_t expectedGems;
    std::vector<std::string> expectedEvents;
};

// Amounts of 0 or less change nothing and send no event. An empty analytics name silences the
// event but the gems are still added: 100 + 25 = 125 with or without a name.
TEST_F(ShopDataTest, GiveGemsAddsOnlyPositiveAmountsAndReportsThemByName) {
    const GiveCase cases[] = {
        {"a grant", 25, "Gems", 125, {"Gems"}},
        {"nothing", 0, "Gems", 100, {}},
        {"a negative amount takes nothing", -30, "Gems", 100, {}},
        {"no analytics name", 25, "", 125, {}},
    };
    for (const GiveCase& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        Store().DeleteAll();
        // Events are read from a journal file that outlasts Restart, so it is removed here to keep
        // one row's events out of the next row's list.
        std::filesystem::remove(folders.state / engine::LocalAnalytics::JOURNAL);
        StoreRecord(R"({"gems":100,"hasDisabledAds":false,"inventory":{}})");

        // Not loaded first: the gift loads the store, so the stored 100 are kept.
        ShopData::GiveGems(c.amount, "event-id", false, c.analyticsName);
        ShopData::Load();
        EXPECT_EQ(ShopData::gems, c.expectedGems);
        EXPECT_FLOAT_EQ(ShopData::gemsToDisplay, static_cast<float>(c.expectedGems));
        EXPECT_EQ(Events(), c.expectedEvents);
        // The second restart drops the balance in memory, so this time the number has to come from
        // the store: GiveGems saves by itself.
        Restart();
        ShopData::Load();
        EXPECT_EQ(ShopData::gems, c.expectedGems);
    }
}

TEST_F(ShopDataTest, AGrantReportsItsIncrement) {
    ShopData::GiveGems(25, "event-id", false, "Gems");
    const auto lines = EventLines();
    ASSERT_EQ(lines.size(), 1u);
    // The event carries the amount that was added, not the new balance.
    EXPECT_EQ(lines[0]["values"].dump(), R"({"increment":25})");
}

// Starts from 1 stored chest without loading: 1 + 3 + 0 = 4, with the -2 refused. If the gift did
// not load first, the stored chest and the 10 gems would be lost at its save. Only chests are
// reported; the RIVOREZURA_RAGE leaves no line in the journal.
TEST_F(ShopDataTest, GiveItemLoadsFirstAndReportsChests) {
    StoreRecord(R"({"gems":10,"hasDisabledAds":false,"inventory":{"BASIC_LOOT_BOX":1}})");
    ShopData::GiveItem(Item::BASIC_LOOT_BOX, 3, false);
    ShopData::GiveItem(Item::BASIC_LOOT_BOX, 0, false);
    ShopData::GiveItem(Item::BASIC_LOOT_BOX, -2, false);
    ShopData::GiveItem(Item::RIVOREZURA_RAGE, 1, false);
    EXPECT_EQ(ShopData::gems, 10);
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(Item::BASIC_LOOT_BOX), 4);
    // Zero chests are a gift all the same; a negative count is refused.
    const auto lines = EventLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "Chest Received");
    EXPECT_EQ(lines[0]["values"].dump(), R"({"chests":3})");
    EXPECT_EQ(lines[1]["name"], "Chest Received");
    EXPECT_EQ(lines[1]["values"].dump(), R"({"chests":0})");

    Restart();
    ShopData::Load();
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(Item::BASIC_LOOT_BOX), 4);
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(Item::RIVOREZURA_RAGE), 1);
}

struct BuyCase {
    const char* what;
    Item item;
    bool isFree;
    int32_t gems;
    bool bought;
    int32_t gemsAfter;
};

// The balance may reach exactly 0, so 30 gems buy an item costing 30 and 29 do not. Being free
// waives the price but not the catalogue: an item without an entry is refused either way, and the
// gems stay as they were.
TEST_F(ShopDataTest, BuyItemPaysTheFirstCatalogueCostOrNothing) {
    const BuyCase cases[] = {
        {"exactly enough", Item::RIVOREZURA_RAGE, false, 30, true, 0},
        {"one gem short", Item::RIVOREZURA_RAGE, false, 29, false, 29},
        {"free", Item::RIVOREZURA_RAGE, true, 0, true, 0},
        {"not in the catalogue", Item::THE_ELITE, false, 500, false, 500},
        {"not in the catalogue, free", Item::THE_ELITE, true, 500, false, 500},
    };
    for (const BuyCase& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        Store().DeleteAll();
        Start(c.gems);
        // A value no balance can have, so the check after a paid purchase proves that BuyItem set
        // the counter. Free purchases are left out of that check.
        ShopData::gemsToDisplay = -1.0f;

        EXPECT_EQ(ShopData::BuyItem(c.item, c.isFree), c.bought);
        EXPECT_EQ(ShopData::gems, c.gemsAfter);
        EXPECT_EQ(ShopData::GetNumberOfItemInInventory(c.item), c.bought ? 1 : 0);
        if (c.bought && !c.isFree) {
            EXPECT_FLOAT_EQ(ShopData::gemsToDisplay, static_cast<float>(c.gemsAfter));
        }
        Restart();
        ShopData::Load();
        EXPECT_EQ(ShopData::gems, c.gemsAfter);
        EXPECT_EQ(ShopData::GetNumberOfItemInInventory(c.item), c.bought ? 1 : 0);
    }
    EXPECT_TRUE(Events().empty()) << "a purchase sends no analytics event";
}

// The button passes a name as text. A known one is bought at its price, 100 - 20 = 80, and an
// unknown one has no effect.
TEST_F(ShopDataTest, BuyItemButtonBuysByName) {
    Start(100);
    ShopData shop;
    shop.BuyItemButton("MINER_GOLD_RUSH");
    shop.BuyItemButton("NOT_AN_ITEM");
    EXPECT_EQ(ShopData::gems, 80);
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(Item::MINER_GOLD_RUSH), 1);
}

struct ConsumeCase {
    const char* what;
    Item item;
    // No value means that no record is stored at all, so ConsumeItem meets a first start; 0 means
    // a saved entry with nothing left.
    std::optional<int32_t> owned;
    bool used;
    std::vector<std::string> events;
};

// The "Gems Spent" event belongs to using an item, not to buying it. Some items add a second event
// of their own after it. An item missing from the catalogue can still be used when owned, because
// the inventory decides and not the price list.
TEST_F(ShopDataTest, ConsumeItemReportsTheSpendOnlyForAUseThatHappened) {
    const ConsumeCase cases[] = {
        {"never owned", Item::RIVOREZURA_RAGE, std::nullopt, false, {}},
        {"none left", Item::RIVOREZURA_RAGE, 0, false, {}},
        {"owned", Item::RIVOREZURA_RAGE, 2, true, {"Gems Spent", "Rivorezura Rage"}},
        {"an item without its own event", Item::SPAWN_DIZIV, 1, true, {"Gems Spent"}},
        {"not in the catalogue", Item::THE_ELITE, 1, true, {"Gems Spent", "Summon The Elite"}},
    };
    for (const ConsumeCase& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        Store().DeleteAll();
        std::filesystem::remove(folders.state / engine::LocalAnalytics::JOURNAL);
        if (c.owned) Start(0, {{c.item, *c.owned}});

        EXPECT_EQ(ShopData::ConsumeItem(c.item), c.used);
        EXPECT_EQ(Events(), c.events);
        // One fewer after a use that succeeded, otherwise unchanged. Checked after a restart, so
        // the decrement must have been saved.
        const int32_t left = c.owned ? *c.owned - (c.used ? 1 : 0) : 0;
        Restart();
        ShopData::Load();
        EXPECT_EQ(ShopData::GetNumberOfItemInInventory(c.item), left);
    }
}

// Both events carry 30, the first catalogue entry's cost. The item was placed in the inventory
// directly and the balance is 0, so the figure is the item's value and not gems taken at that
// moment.
TEST_F(ShopDataTest, TheSpendIsReportedAtTheCatalogueCost) {
    Start(0, {{Item::RIVOREZURA_RAGE, 1}});
    ASSERT_TRUE(ShopData::ConsumeItem(Item::RIVOREZURA_RAGE));
    const auto lines = EventLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["values"].dump(), R"({"increment":30})");
    EXPECT_EQ(lines[1]["values"].dump(), R"({"increment":30})");
}

// Spending more than the balance stops at 0 instead of failing, so callers that need the full
// price must compare first. A negative amount is ignored; otherwise 30 - (-10) would hand out
// gems.
TEST_F(ShopDataTest, SpendGemsNeverGoesBelowZeroNorTheWrongWay) {
    const struct {
        int32_t gems, amount, after;
    } cases[] = {{30, 50, 0}, {30, 10, 20}, {30, 0, 30}, {30, -10, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gems << " - " << c.amount);
        Restart();
        Store().DeleteAll();
        Start(c.gems);
        ShopData::SpendGems(c.amount);
        EXPECT_EQ(ShopData::gems, c.after);
        EXPECT_FLOAT_EQ(ShopData::gemsToDisplay, static_cast<float>(c.after));
        Restart();
        ShopData::Load();
        EXPECT_EQ(ShopData::gems, c.after);
    }
}

// The range is 2 to 10 from the catalogue. A draw of 0 gives 2 and a half gives 2 + 0.5 * 8 = 6.
// The fraction is cut, so a draw just below 1 gives 9 and only a full 1 reaches 10. The endless
// slot gets half, again cut: 2 to 1, 10 to 5, 9 to 4.
TEST_F(ShopDataTest, GenerateGemsGivesTheMaximumOnlyAtADrawOfOneAndHalvesInTheEndlessMode) {
    const struct {
        uint32_t word;
        int32_t slot;
        int32_t expected;
    } cases[] = {
        {0u, 0, 2},          {0xFFFFFFFFu, 0, 10}, {0xFFFFFEFFu, 0, 9}, {0x80000000u, 0, 6},
        {0u, game::CampaignData::ENDLESS_DEADS_SAVE_SLOT, 1},
        {0xFFFFFFFFu, game::CampaignData::ENDLESS_DEADS_SAVE_SLOT, 5},
        {0xFFFFFEFFu, game::CampaignData::ENDLESS_DEADS_SAVE_SLOT, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.word << std::dec << " slot " << c.slot);
        Restart();
        Store().DeleteAll();
        std::filesystem::remove(folders.state / engine::LocalAnalytics::JOURNAL);
        // Set on every pass, after Restart, because the slot decides whether the amount is halved.
        game::CampaignData::SetSaveSlot(c.slot);
        RecordingEffects effects;
        ShopData::SetRewardEffects(&effects);
        engine::Random::Inject(std::make_unique<FixedSource>(c.word));

        EXPECT_EQ(ShopData::GenerateGems(123, 2), c.expected);
        EXPECT_EQ(ShopData::gems, c.expected);
        EXPECT_FLOAT_EQ(ShopData::gemsToDisplay, static_cast<float>(c.expected));
        // The reward goes out once through MatchGemReward, with the amount already halved, and not
        // through GemReward as well.
        EXPECT_EQ(effects.matchRewards, std::vector<int32_t>{c.expected});
        EXPECT_TRUE(effects.gems.empty());
        EXPECT_EQ(Events(), std::vector<std::string>{"Gems"});
        // The effects object lives only for this pass of the loop, so the pointer is withdrawn
        // before it goes.
        ShopData::SetRewardEffects(nullptr);
    }
}

// Draws at the start, about a third and near the end of the range all land on the 25 gems. A
// negative weight must not shrink the total, nor a weight of 0 win at a draw of 0. With no
// positive weight there is no offer and the caller gets null.
TEST_F(ShopDataTest, GetOfferDrawsOnlyAmongPositiveWeights) {
    for (uint32_t word : {0u, 0x55555555u, 0xFFFFFFF0u}) {
        engine::Random::Inject(std::make_unique<FixedSource>(word));
        const ShopData::Offer* offer = ShopData::GetOffer(ShopData::OfferType::GEMS);
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(offer->num, 25);
    }
    EXPECT_EQ(ShopData::GetOffer(ShopData::OfferType::ITEMS), nullptr) << "weights all 0";
}

TEST_F(ShopDataTest, CatalogueLookups) {
    const ShopData::ItemData* rage = ShopData::GetItemData(Item::RIVOREZURA_RAGE);
    ASSERT_NE(rage, nullptr);
    EXPECT_EQ(rage->cost, 30);
    EXPECT_TRUE(rage->isInGameSpell);
    EXPECT_EQ(ShopData::GetItemData(Item::THE_ANCIENT_GIANT), nullptr);
    // This price comes from lootBoxCostBasic, not from the chest's own item entry, which costs
    // 150.
    EXPECT_EQ(ShopData::GetLootBoxCost(), 120);
    EXPECT_FALSE(ShopData::GetItemData(Item::BASIC_LOOT_BOX)->isInGameSpell);
}

// With no catalogue to read, lookups answer null and the loot box price falls back to a built-in
// 150, which differs from the 120 in the test catalogue. Even a free purchase fails, since no
// entry can be found.
TEST_F(ShopDataTest, AMissingCatalogueLeavesTheDefaults) {
    engine::ResourceIndex empty;
    engine::ResourceIndex::SetCurrent(&empty);
    EXPECT_EQ(ShopData::GetLootBoxCost(), 150);
    EXPECT_EQ(ShopData::GetItemData(Item::RIVOREZURA_RAGE), nullptr);
    EXPECT_FALSE(ShopData::BuyItem(Item::RIVOREZURA_RAGE, true));
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(Item::RIVOREZURA_RAGE), 0);
}

TEST_F(ShopDataTest, AnimationsGoThroughTheRewardEffects) {
    Start(10);
    RecordingEffects effects;
    ShopData::SetRewardEffects(&effects);
    ShopData::gemsToDisplay = 10.0f;

    // With animation on, the balance rises at once from 10 to 50 and the effect receives both
    // numbers, while the counter waits for it. Without animation GiveGems moves the counter
    // itself.
    ShopData::GiveGems(40, "", true, "Gems");
    EXPECT_EQ(effects.gems, (std::vector<std::pair<int32_t, int32_t>>{{10, 50}}));
    EXPECT_FLOAT_EQ(ShopData::gemsToDisplay, 10.0f) << "the effect raises the counter as its gems land";

    // Two items given make two separate calls, each with its own delay. A purchase makes one call
    // without delay, so the third entry belongs to BuyItem.
    ShopData::GiveItem(Item::BASIC_LOOT_BOX, 2, true);
    ASSERT_TRUE(ShopData::BuyItem(Item::MINER_GOLD_RUSH, false));
    ASSERT_EQ(effects.items.size(), 3u);
    EXPECT_EQ(effects.purchases, (std::vector<bool>{false, false, true}));
    for (int i = 0; i < 2; ++i) {
        EXPECT_GE(effects.delays[i], 0.4f);
        EXPECT_LE(effects.delays[i], 0.8f);
    }
    EXPECT_FLOAT_EQ(effects.delays[2], 0.0f);
}

TEST_F(ShopDataTest, ASceneLoadBringsTheCounterToTheBalance) {
    scenes.scenes["Next"] = [] {};
    Start(10);
    ShopData::gems = 75; // as the tournament's skip does, without a counter update
    // The counter is compared after one frame has run, not straight after the request. Any code
    // that changes gems directly relies on this to bring the display level again.
    engine->Scenes().LoadScene("Next");
    engine->Frame();
    EXPECT_FLOAT_EQ(ShopData::gemsToDisplay, 75.0f);
}

TEST_F(ShopDataTest, TheGameCatalogueHasEveryItemWithAPrice) {
    UseGameContent();
    // Restart follows the change of content so that the lookups below start from cleared state and
    // not from the small catalogue of SetUp.
    Restart();
    for (int i = 0; i < ShopData::ITEM_COUNT; ++i) {
        const auto item = static_cast<Item>(i);
        SCOPED_TRACE(engine::EnumName(item));
        const ShopData::ItemData* entry = ShopData::GetItemData(item);
        ASSERT_NE(entry, nullptr);
        EXPECT_GT(entry->cost, 0);
        EXPECT_FALSE(entry->title.empty());
        EXPECT_EQ(entry->isInGameSpell, item != Item::BASIC_LOOT_BOX);
    }
    EXPECT_NE(ShopData::GetOffer(ShopData::OfferType::GEMS), nullptr);
    EXPECT_NE(ShopData::GetOffer(ShopData::OfferType::ITEMS), nullptr);
    // GenerateGems draws between these two, so equal or reversed limits would make every finished
    // level pay the same or break the range.
    EXPECT_LT(ShopData::data->minGemsPerLevel, ShopData::data->maxGemsPerFinishedLevel);
}

} // namespace
