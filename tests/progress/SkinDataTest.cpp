/*
 * Tests which skins a unit may wear, what buying one costs and which attachments it shows. The
 * fixture writes a small set of skin files, and the tests drive the static SkinData methods and
 * compare the text saved under "skinData", the gem balance in ShopData and the analytics journal.
 * Buying goes through both classes: SkinData checks the skin and ownership, ShopData supplies the
 * gems. Restart between steps drops what is in memory, so what a test sees afterwards comes from
 * the saved records. The last three tests check the game's real skin assets instead.
 */
#include "progress/SkinData.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/loop/Log.h"
#include "progress/EconomyFixture.h"
#include "progress/ShopData.h"

using game::ShopData;
using game::Skin;
using game::SkinData;
using game::UnitType;
using Skinable = game::Skin::SkinableUnit;

namespace {

// The skin files are chosen for their gaps. VUVIVAZU has two free skins, so the order matters;
// CASTLE_ARCHER has only a paid one; GIANT has none at all. ShopData needs a file too because
// purchases take gems from it.
class SkinDataTest : public economytest::EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        Content("SkinData.json", R"({"name": "SkinData", "components": [{"type": "SkinData"}]})");
        Content("ShopData.json", R"({"name": "ShopData", "components": [{"type": "ShopData"}]})");
        Content("Skins/minerDefault.json", R"({"unit": "MINER", "cost": 0, "title": "Miner",
            "weaponAttachments": ["pick_0", "pick_1", "pick_2"], "bagAttachments": []})");
        Content("Skins/minerGold.json", R"({"unit": "MINER", "cost": 500, "title": "Gold Miner",
            "weaponAttachments": ["gold_pick"], "hasBuildCostDecrease": true})");
        Content("Skins/archerDefault.json", R"({"unit": "ARCHER", "cost": 0, "quiverAttachments": ["quiver_0"]})");
        Content("Skins/archerFire.json", R"({"unit": "ARCHER", "cost": 300, "hasUserControlledBurn": true})");
        Content("Skins/castleArcherStone.json", R"({"unit": "CASTLE_ARCHER", "cost": 200})");
        Content("Skins/statueMarble.json", R"({"unit": "STATUE", "cost": 0})");
        Content("Skins/vuvivazuBasic.json", R"({"unit": "VUVIVAZU", "cost": 0})");
        Content("Skins/vuvivazuPlain.json", R"({"unit": "VUVIVAZU", "cost": 0})");
        Content("Skins/vuvivazuRoyal.json", R"({"unit": "VUVIVAZU", "cost": 700})");
        UseContent();
    }

    void SetGems(int32_t gems) {
        // The load must come before the assignment, because ShopData refuses to save until it has
        // loaded.
        ShopData::Load();
        ShopData::gems = gems;
        ShopData::Save();
    }
    // The raw saved text, so that tests can notice a write even when the values read back would be
    // the same.
    std::string Record() { return Store().GetString("skinData"); }
};

// Asking for the current skin of a unit with no choice yet picks its first free skin,
// vuvivazuBasic ahead of vuvivazuPlain, and saves that choice at once. So this getter can write.
// The free skin is not entered as a purchase, and no "Equip Skin" event is sent, as the player did
// not choose it.
TEST_F(SkinDataTest, FirstStartWritesAnEmptyRecordAndTheFirstFreeSkinIsWornSilently) {
    SkinData::Load();
    EXPECT_EQ(Record(), R"({"currentSkins":{},"purchasedSkins":{}})");

    EXPECT_EQ(SkinData::GetCurrentSkin(UnitType::VUVIVAZU).name, "vuvivazuBasic");
    EXPECT_EQ(Record(), R"({"currentSkins":{"VUVIVAZU":"vuvivazuBasic"},"purchasedSkins":{}})");
    EXPECT_TRUE(Events().empty());
    EXPECT_FALSE(Store().HasPendingWrites());
}

// One purchase attempt. A true result goes with the skin being owned afterwards, and gemsAfter is
// checked both in memory and after a restart.
struct PurchaseCase {
    const char* what;
    Skinable unit;
    const char* skin;
    bool isFree;
    int32_t gems;
    bool result;
    int32_t gemsAfter;
    bool owned;
    std::vector<std::string> events;
};

// A skin is looked up in the catalogue of the unit given, so archerFire is refused for MINER
// although it exists. Being free skips the price but not that lookup. A paid skin is reported even
// when it came free from a chest, while a skin costing 0 succeeds without an event.
TEST_F(SkinDataTest, PurchaseTakesTheCostOnceAndRefusesUnknownNames) {
    const PurchaseCase cases[] = {
        {"one gem short", Skinable::MINER, "minerGold", false, 499, false, 499, false, {}},
        {"exactly enough", Skinable::MINER, "minerGold", false, 500, true, 0, true, {"Purchase Skin"}},
        {"a paid skin from a chest", Skinable::MINER, "minerGold", true, 0, true, 0, true, {"Purchase Skin"}},
        {"a free skin", Skinable::MINER, "minerDefault", false, 0, true, 0, true, {}},
        {"not in the catalogue", Skinable::MINER, "minerGhost", false, 5000, false, 5000, false, {}},
        {"not in the catalogue, free", Skinable::MINER, "minerGhost", true, 5000, false, 5000, false, {}},
        {"another unit's skin", Skinable::MINER, "archerFire", false, 5000, false, 5000, false, {}},
        {"the castle archer's own catalogue", Skinable::CASTLE_ARCHER, "castleArcherStone", false, 200, true, 0, true,
         {"Purchase Skin"}},
    };
    for (const PurchaseCase& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        Store().DeleteAll();
        std::filesystem::remove(folders.state / engine::LocalAnalytics::JOURNAL);
        SetGems(c.gems);
        // Loaded up front because a first load writes the empty record. Without this, that write
        // would happen inside Purchase and a refused purchase would seem to have changed the
        // record.
        SkinData::Load();
        const std::string before = Record();

        EXPECT_EQ(SkinData::Purchase(c.unit, c.skin, c.isFree), c.result);
        EXPECT_EQ(ShopData::gems, c.gemsAfter);
        EXPECT_EQ(SkinData::IsPurchased(c.unit, c.skin), c.owned);
        EXPECT_EQ(Events(), c.events);
        if (!c.result) {
            // A refusal must leave the saved text exactly as it was, not just the ownership
            // answer.
            EXPECT_EQ(Record(), before);
        }

        Restart();
        ShopData::Load();
        EXPECT_EQ(ShopData::gems, c.gemsAfter);
        // Asked without loading SkinData after the restart, so IsPurchased has to load the record
        // by itself.
        EXPECT_EQ(SkinData::IsPurchased(c.unit, c.skin), c.owned);
    }
}

TEST_F(SkinDataTest, APurchaseReportsTheSkinAndItsCost) {
    SetGems(500);
    ASSERT_TRUE(SkinData::Purchase(UnitType::MINER, "minerGold", false));
    // The displayed counter follows the payment at once: 500 - 500 = 0.
    EXPECT_FLOAT_EQ(ShopData::gemsToDisplay, 0.0f);
    const auto lines = EventLines();
    ASSERT_EQ(lines.size(), 1u);
    // The event names the skin and the price paid. Compared as text, so the order of the two keys
    // is fixed as well.
    EXPECT_EQ(lines[0]["values"].dump(), R"({"skin":"minerGold","cost":500})");

    // Owned now: buying again changes nothing.
    ShopData::gems = 900;
    EXPECT_TRUE(SkinData::Purchase(UnitType::MINER, "minerGold", false));
    EXPECT_EQ(ShopData::gems, 900);
    EXPECT_EQ(EventLines().size(), 1u);
}

// The gem store is deliberately not loaded. Purchase has to load it before comparing prices;
// judged against the unloaded balance, the 700 gem skin would be refused. 800 - 700 = 100 must
// also be what is saved.
TEST_F(SkinDataTest, APurchaseLoadsTheGemStoreFirst) {
    Secure().SetString("items", R"({"gems":800,"hasDisabledAds":false,"inventory":{}})");
    Store().SetString("items", R"({"gems":800,"hasDisabledAds":false,"inventory":{}})");
    Store().Flush();
    // Guards the test's own premise: were the store already loaded here, the checks below would
    // prove nothing about loading.
    ASSERT_FALSE(ShopData::isLoaded);

    ASSERT_TRUE(SkinData::Purchase(UnitType::VUVIVAZU, "vuvivazuRoyal", false));
    EXPECT_EQ(ShopData::gems, 100);
    Restart();
    ShopData::Load();
    EXPECT_EQ(ShopData::gems, 100);
}

// One attempt to change the skin. isUserAction affects only the reporting, as the first two rows
// show: same result, with and without the event.
struct SetSkinCase {
    const char* what;
    UnitType unit;
    const char* skin;
    bool isUserAction;
    bool result;
    std::vector<std::string> events;
};

// Free skins can be worn without being bought, while a paid one has to be owned first. A refused
// change keeps the earlier choice, which the check after the restart reads back from the saved
// record.
TEST_F(SkinDataTest, OnlyAnOwnedSkinOfTheCatalogueCanBeWorn) {
    const SetSkinCase cases[] = {
        {"a free skin by the user", UnitType::VUVIVAZU, "vuvivazuPlain", true, true, {"Equip Skin"}},
        {"a free skin by the game", UnitType::VUVIVAZU, "vuvivazuPlain", false, true, {}},
        {"a skin not owned", UnitType::VUVIVAZU, "vuvivazuRoyal", true, false, {}},
        {"a name not in the catalogue", UnitType::VUVIVAZU, "vuvivazuGhost", true, false, {}},
        {"a kind without skins", UnitType::ZOMBIE, "vuvivazuPlain", true, false, {}},
    };
    for (const SetSkinCase& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        Store().DeleteAll();
        std::filesystem::remove(folders.state / engine::LocalAnalytics::JOURNAL);
        // Gives each row the same starting point, with vuvivazuBasic worn and saved. Because this
        // choice sends no event, the list checked below holds only what SetSkin sent.
        EXPECT_EQ(SkinData::GetCurrentSkin(UnitType::VUVIVAZU).name, "vuvivazuBasic");

        EXPECT_EQ(SkinData::SetSkin(c.unit, c.skin, c.isUserAction), c.result);
        EXPECT_EQ(Events(), c.events);
        Restart();
        EXPECT_EQ(SkinData::GetCurrentSkin(UnitType::VUVIVAZU).name, c.result ? c.skin : "vuvivazuBasic");
    }
}

// A saved choice that no longer exists is different from no choice at all. Although minerDefault
// is free, it does not take the place of the missing name; the shared None object is returned
// instead. The record keeps the old name, so the skin would be worn again if it came back.
TEST_F(SkinDataTest, ARecordNamingARemovedSkinWearsTheDefault) {
    Store().SetString("skinData", R"({"currentSkins":{"MINER":"minerRetired"},"purchasedSkins":{}})");
    Store().Flush();
    const Skin& worn = SkinData::GetCurrentSkin(UnitType::MINER);
    // Compares addresses, not contents: None is one shared object, and callers can recognise it by
    // identity.
    EXPECT_EQ(&worn, &SkinData::None());
    EXPECT_EQ(worn.name, "Default");
    EXPECT_EQ(Record(), R"({"currentSkins":{"MINER":"minerRetired"},"purchasedSkins":{}})");
}

// The balance goes 1000 - 500 - 200 = 300. The record files purchases under the name of the
// skinnable unit, so the castle archer has its own list, apart from the miner's.
TEST_F(SkinDataTest, PurchasesAndChoicesSurviveARestartByUnit) {
    SetGems(1000);
    ASSERT_TRUE(SkinData::Purchase(UnitType::MINER, "minerGold", false));
    ASSERT_TRUE(SkinData::SetSkin(UnitType::MINER, "minerGold", true));
    ASSERT_TRUE(SkinData::Purchase(Skinable::CASTLE_ARCHER, "castleArcherStone", false));
    EXPECT_EQ(Record(), R"({"currentSkins":{"MINER":"minerGold"},)"
                        R"("purchasedSkins":{"MINER":["minerGold"],"CASTLE_ARCHER":["castleArcherStone"]}})");

    Restart();
    EXPECT_EQ(SkinData::GetCurrentSkin(UnitType::MINER).name, "minerGold");
    EXPECT_TRUE(SkinData::GetCurrentSkin(UnitType::MINER).hasBuildCostDecrease);
    EXPECT_TRUE(SkinData::IsPurchased(Skinable::CASTLE_ARCHER, "castleArcherStone"));
    // The castle archer's skins are its own, not the miner's.
    EXPECT_FALSE(SkinData::IsPurchased(UnitType::MINER, "castleArcherStone"));
    ShopData::Load();
    EXPECT_EQ(ShopData::gems, 300);
}

// Save without a load must not write, since the empty lists in memory would replace the saved
// purchases. The later read shows that the record can still be loaded normally.
TEST_F(SkinDataTest, SavingBeforeAnythingLoadedKeepsTheSavedRecord) {
    const std::string saved = R"({"currentSkins":{"MINER":"minerGold"},"purchasedSkins":{"MINER":["minerGold"]}})";
    Store().SetString("skinData", saved);
    Store().Flush();
    SkinData::Save();
    EXPECT_EQ(Record(), saved);
    EXPECT_EQ(SkinData::GetCurrentSkin(UnitType::MINER).name, "minerGold");
}

// A unit without skins gives a null list, not an empty one, so callers have to test for null
// before using it. Looking up a name in a null list is allowed and answers None.
TEST_F(SkinDataTest, EachSkinnableUnitHasItsOwnCatalogue) {
    ASSERT_NE(SkinData::GetSkins(Skinable::CASTLE_ARCHER), nullptr);
    EXPECT_EQ(SkinData::GetSkins(Skinable::CASTLE_ARCHER)->size(), 1u);
    EXPECT_EQ(SkinData::GetSkins(Skinable::GIANT), nullptr);
    EXPECT_EQ(SkinData::GetSkins(UnitType::GIANT), nullptr);
    EXPECT_EQ(SkinData::GetSkins(UnitType::ZOMBIE), nullptr);
    EXPECT_EQ(SkinData::GetSkins(UnitType::VUVIVAZU)->size(), 3u);
    EXPECT_EQ(SkinData::GetCurrentSkin(UnitType::STATUE).name, "statueMarble");
    EXPECT_EQ(SkinData::GetCurrentSkin(Skinable::CASTLE_ARCHER).name, "Default") << "its only skin is paid";
    EXPECT_EQ(&SkinData::GetCurrentSkin(UnitType::ZOMBIE), &SkinData::None());
    EXPECT_EQ(SkinData::GetSkinFromName(SkinData::GetSkins(Skinable::MINER), "minerGold").cost, 500);
    EXPECT_EQ(&SkinData::GetSkinFromName(nullptr, "minerGold"), &SkinData::None());
}

// None is what lookups return when nothing fits, so it has to be refused even as a free gift;
// otherwise a failed lookup could be entered as a purchase. The overloads taking a Skin find the
// unit from the skin itself.
TEST_F(SkinDataTest, TheDefaultSkinIsNeitherOwnedNorForSale) {
    EXPECT_FALSE(SkinData::IsPurchased(SkinData::None()));
    EXPECT_FALSE(SkinData::Purchase(SkinData::None(), true));
    const Skin& gold = SkinData::GetSkinFromName(SkinData::GetSkins(Skinable::MINER), "minerGold");
    EXPECT_TRUE(SkinData::Purchase(gold, true));
    EXPECT_TRUE(SkinData::IsPurchased(gold));
}

// The expected value tells two answers apart: an empty text means that the slot exists but shows
// nothing, and no value means that the slot or the unit's catalogue does not exist.
struct AttachmentCase {
    Skinable unit;
    const char* skin;
    const char* slot;
    int32_t level;
    std::optional<std::string> expected;
};

// The level is an index into the skin's list, held within its ends: with three picks, level 10
// shows pick_2 and -3 shows pick_0. An empty list gives an empty text. An unknown skin name also
// gives empty text for the five known slots, but "cape" has no value for any skin. GIANT has no
// skins here, so even "weapon" has none.
TEST_F(SkinDataTest, GetAttachmentShowsTheLastLookPastTheEnd) {
    const AttachmentCase cases[] = {
        {Skinable::MINER, "minerDefault", "weapon", 0, "pick_0"},
        {Skinable::MINER, "minerDefault", "weapon", 2, "pick_2"},
        {Skinable::MINER, "minerDefault", "weapon", 10, "pick_2"},
        {Skinable::MINER, "minerDefault", "weapon", -3, "pick_0"},
        {Skinable::MINER, "minerDefault", "bag", 1, ""},
        {Skinable::MINER, "minerDefault", "helm", 1, ""},
        {Skinable::MINER, "minerDefault", "cape", 1, std::nullopt},
        {Skinable::MINER, "minerGhost", "weapon", 1, ""},
        {Skinable::MINER, "minerGhost", "bag", 1, ""},
        {Skinable::MINER, "minerGhost", "helm", 1, ""},
        {Skinable::MINER, "minerGhost", "Quiver1", 1, ""},
        {Skinable::MINER, "minerGhost", "Arrow1", 1, ""},
        {Skinable::MINER, "minerGhost", "cape", 1, std::nullopt},
        {Skinable::ARCHER, "archerDefault", "Quiver1", 3, "quiver_0"},
        {Skinable::GIANT, "minerDefault", "weapon", 1, std::nullopt},
    };
    for (const AttachmentCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.skin << " " << c.slot << " " << c.level);
        EXPECT_EQ(SkinData::GetAttachment(c.unit, c.skin, c.slot, c.level), c.expected);
    }
}

// Differs from the struct of the same name in ShopDataTest.cpp; the unnamed namespace in each file
// keeps the two apart.
struct DamagedCase {
    const char* what;
    const char* text;
    const char* wornMiner;
    bool ownsGold;
    const char* logged; ///< a fragment of the log line
};

// Bad entries are dropped one at a time and their neighbours are kept: the unknown WIZARD is
// passed over while MINER beside it is read. When no usable choice remains for the miner, the
// first free skin, minerDefault, is worn.
TEST_F(SkinDataTest, DamagedRecordsKeepTheCurrentValuesAndAreNotWrittenBack) {
    const DamagedCase cases[] = {
        {"unparsable", R"({"currentSkins": {)", "minerDefault", false, "skinData: saved record is unreadable"},
        {"not an object", R"("skins")", "minerDefault", false, "skinData: saved record is not an object"},
        {"members missing", R"({})", "minerDefault", false, ""},
        {"members of the wrong type", R"({"currentSkins": [], "purchasedSkins": 3})", "minerDefault", false, "\"purchasedSkins\" is not an object"},
        {"unknown units are skipped",
         R"({"currentSkins": {"WIZARD": "x", "MINER": "minerGold"}, "purchasedSkins": {"WIZARD": ["x"], "MINER": ["minerGold"]}})",
         "minerGold", true, "names no skinnable unit: WIZARD"},
        {"entries of the wrong type",
         R"({"currentSkins": {"MINER": 4}, "purchasedSkins": {"MINER": "minerGold", "ARCHER": [1, "archerFire"]}})",
         "minerDefault", false, "current skin of MINER is not a text"},
    };
    // The check after the loop reads what the last row loaded, so the row with the ARCHER list has
    // to stay last in the table.
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        Store().DeleteAll();
        Store().SetString("skinData", c.text);
        Store().Flush();

        engine::LogCapture log;
        SkinData::Load();
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        // Compared before GetCurrentSkin is called, because that call may save a default choice
        // and so change the record for a good reason.
        EXPECT_EQ(Record(), c.text) << "a read writes nothing back";
        EXPECT_EQ(SkinData::IsPurchased(UnitType::MINER, "minerGold"), c.ownsGold);
        EXPECT_EQ(SkinData::GetCurrentSkin(UnitType::MINER).name, c.wornMiner);
    }
    // The good entry beside a bad one is kept.
    EXPECT_TRUE(SkinData::IsPurchased(UnitType::ARCHER, "archerFire"));
}

// The style is the part of the name from its capital letter on, in lower case: archerViking gives
// viking. A name without a capital, such as plain, is returned whole.
TEST_F(SkinDataTest, StyleNamesAndUnitKinds) {
    const struct {
        const char* name;
        const char* style;
    } styles[] = {{"archerViking", "viking"}, {"minerDefault", "default"}, {"Default", "default"}, {"plain", "plain"}};
    for (const auto& s : styles) {
        Skin skin;
        skin.name = s.name;
        EXPECT_EQ(skin.GetType(), s.style) << s.name;
    }
    // CASTLE_ARCHER, GIANT and STATUE all turn into MINER here, so a unit type cannot stand for
    // them. Code that stores or looks up their skins has to keep the skinnable unit instead.
    const struct {
        Skinable unit;
        UnitType type;
    } kinds[] = {{Skinable::MINER, UnitType::MINER},           {Skinable::RIVOREZURA, UnitType::RIVOREZURA},
                 {Skinable::ARCHER, UnitType::ARCHER},         {Skinable::VUVIVAZU, UnitType::VUVIVAZU},
                 {Skinable::VEVERORO, UnitType::VEVERORO},     {Skinable::CASTLE_ARCHER, UnitType::MINER},
                 {Skinable::GIANT, UnitType::MINER},           {Skinable::STATUE, UnitType::MINER}};
    for (const auto& k : kinds) EXPECT_EQ(Skin::GetTypeFromSkinnableUnit(k.unit), k.type);

    Skin skin;
    const auto mappings = skin.GetAllSlotMappings();
    std::vector<std::string> slots;
    for (const auto& m : mappings) slots.push_back(m.slotName);
    // Both the slot names and their order are fixed here. These are the names that GetAttachment
    // accepts.
    EXPECT_EQ(slots, (std::vector<std::string>{"weapon", "bag", "helm", "Quiver1", "Arrow1"}));
}

// Guards the shipped skins: a unit of the build bar must have something free to wear, something to
// sell, and an attachment in each slot listed for it. A new skin with an empty slot fails here
// under its own name.
TEST_F(SkinDataTest, TheGameCatalogueDressesEveryKindOfTheBuildBar) {
    UseGameContent();
    Restart();
    const struct {
        UnitType kind;
        std::vector<const char*> slots;
    } kinds[] = {
        {UnitType::MINER, {"weapon", "bag"}},
        {UnitType::RIVOREZURA, {"helm", "weapon"}},
        {UnitType::ARCHER, {"Quiver1"}},
        {UnitType::VUVIVAZU, {"weapon", "helm", "Arrow1"}},
        {UnitType::VEVERORO, {"helm", "weapon"}},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(engine::EnumName(k.kind));
        const SkinData::SkinList* list = SkinData::GetSkins(k.kind);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(SkinData::GetCurrentSkin(k.kind).cost, 0) << "a free skin is worn from the start";
        bool hasPaid = false;
        for (const Skin* skin : *list) {
            SCOPED_TRACE(skin->name);
            EXPECT_FALSE(skin->title.empty());
            EXPECT_GE(skin->cost, 0);
            hasPaid = hasPaid || skin->cost > 0;
            for (const char* slot : k.slots) {
                // The conversion gives an optional, as some unit types have no skins. Reading it
                // directly is fine here because the list for this kind was found above.
                const auto unit = *Skin::GetSkinnableUnitFromType(k.kind);
                auto attachment = SkinData::GetAttachment(unit, skin->name, slot, SkinData::PREVIEW_LEVEL);
                // Stops the test if the slot has no value, since the next line reads through the
                // optional.
                ASSERT_TRUE(attachment.has_value());
                EXPECT_FALSE(attachment->empty()) << slot;
            }
        }
        EXPECT_TRUE(hasPaid);
    }
}

TEST_F(SkinDataTest, TheGameCatalogueHasAFreeAndAPaidSkinForTheWallsGiantAndStatue) {
    UseGameContent();
    // Opened before Restart and the first lookup, so that messages logged while the skin files are
    // read are caught for the check at the end.
    engine::LogCapture log;
    Restart();
    for (const Skin::SkinableUnit unit :
         {Skin::SkinableUnit::CASTLE_ARCHER, Skin::SkinableUnit::GIANT, Skin::SkinableUnit::STATUE}) {
        SCOPED_TRACE(engine::EnumName(unit));
        const SkinData::SkinList* list = SkinData::GetSkins(unit);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(SkinData::GetCurrentSkin(unit).cost, 0) << "a free skin is worn from the start";
        bool hasPaid = false;
        for (const Skin* skin : *list) {
            // A skin listed under the wrong unit would be offered and bought for the wrong one, so
            // the list and the skin's own field must agree.
            EXPECT_EQ(skin->unit, unit);
            EXPECT_FALSE(skin->title.empty());
            hasPaid = hasPaid || skin->cost > 0;
        }
        EXPECT_TRUE(hasPaid);
    }
    EXPECT_FALSE(log.Contains("Skins/")) << "every skin asset reads cleanly: " << log.Text();
}

// Every skin for the wall archers has to fill both slots from the lowest level up to the preview
// level. A skin that leaves one out would make the helmet or quiver vanish when it is put on.
TEST_F(SkinDataTest, TheGameWallArcherSkinsDressTheSlotsTheWallArchersShow) {
    // The wall archers show a helmet and a quiver by their armory level.
    UseGameContent();
    Restart();
    const SkinData::SkinList* list = SkinData::GetSkins(Skinable::CASTLE_ARCHER);
    ASSERT_NE(list, nullptr);
    for (const Skin* skin : *list) {
        SCOPED_TRACE(skin->name);
        for (const char* slot : {Skin::SLOT_HELMET, Skin::SLOT_QUIVER}) {
            for (int32_t level : {0, 3, SkinData::PREVIEW_LEVEL}) {
                auto attachment = SkinData::GetAttachment(Skinable::CASTLE_ARCHER, skin->name, slot, level);
                ASSERT_TRUE(attachment.has_value()) << slot;
                EXPECT_FALSE(attachment->empty()) << slot << " at level " << level;
            }
        }
    }
}

} // namespace
