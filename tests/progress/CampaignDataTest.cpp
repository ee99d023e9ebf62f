/*
 * Exercises campaign progress that lives in static fields and is saved as one JSON record per
 * slot, together with the difficulty modifiers read from a content template. The fixture supplies
 * a temporary store and template, collects sound names in a list and clears the static state
 * around each test. Table-driven tests typically write a record straight into the store, load it,
 * act, and then restart, so that the values checked come from disk and not from memory. Order
 * matters throughout: the slot is chosen before loading, and some getters reread the record, which
 * discards changes that were not saved.
 */
#include "progress/CampaignData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/content/Json.h"
#include "engine/content/ResourceIndex.h"
#include "engine/content/Templates.h"
#include "engine/loop/Log.h"
#include "engine/text/Localization.h"
#include "progress/CampaignStoreFixture.h"
#include "support/TempFolder.h"

using game::CampaignData;
using Modifiers = CampaignData::DifficultyModifiers;

namespace {

// Every set distinct, so a test can tell which one was picked.
const char* TEST_TEMPLATE = R"({"name": "CampaignData", "components": [{"type": "CampaignData",
    "normalModifiers": {"health": 1.0, "damage": 1.0, "unitCost": 1.0, "extraMiners": 0},
    "hardModifiers": {"health": 1.5, "damage": 1.25, "unitCost": 0.9, "extraMiners": 1},
    "insaneModifiers": {"health": 2.0, "damage": 1.5, "unitCost": 0.8, "extraMiners": 2},
    "normalTournamentModifiers": {"health": 1.1, "damage": 1.05, "unitCost": 1.0, "extraMiners": 0},
    "hardTournamentModifiers": {"health": 1.6, "damage": 1.3, "unitCost": 0.85, "extraMiners": 1},
    "insaneTournamentModifiers": {"health": 2.5, "damage": 1.75, "unitCost": 0.7, "extraMiners": 3}}]})";

// These six sets mirror TEST_TEMPLATE, with the fields in the order health, damage, unitCost,
// extraMiners. A number changed in one place must be changed in the other, or the difficulty tests
// fail.
const Modifiers NORMAL{1.0f, 1.0f, 1.0f, 0};
const Modifiers HARD{1.5f, 1.25f, 0.9f, 1};
const Modifiers INSANE{2.0f, 1.5f, 0.8f, 2};
const Modifiers NORMAL_TOURNAMENT{1.1f, 1.05f, 1.0f, 0};
const Modifiers HARD_TOURNAMENT{1.6f, 1.3f, 0.85f, 1};
const Modifiers INSANE_TOURNAMENT{2.5f, 1.75f, 0.7f, 3};

// Owns the content folder, the index built from it and the templates built from the index. The
// engine knows the last two by raw pointer, so the pointers that were current before are
// remembered and put back.
class CampaignDataTest : public CampaignStoreFixture {
protected:
    void SetUp() override {
        CampaignStoreFixture::SetUp();
        // The previous pointers must be taken before UseTemplate() replaces them. Resetting the
        // process state afterwards makes the next access read modifiers from the test template.
        previousIndex = engine::ResourceIndex::Current();
        previousTemplates = engine::Templates::Current();
        UseTemplate(TEST_TEMPLATE);
        CampaignData::ResetProcessState();
        // The lambda captures this, so TearDown() has to remove it before the fixture is gone.
        CampaignData::SetSoundPlayer([this](std::string_view name) { sounds.emplace_back(name); });
        CampaignData::SetSlotChangeListener(nullptr);
    }

    void TearDown() override {
        CampaignData::ResetProcessState();
        CampaignData::SetSoundPlayer(nullptr);
        CampaignData::SetSlotChangeListener(nullptr);
        // The previous pointers go back first, so that nothing current refers to an object about
        // to be destroyed. The own objects are then released in the opposite order of their
        // creation.
        engine::Templates::SetCurrent(previousTemplates);
        engine::ResourceIndex::SetCurrent(previousIndex);
        templates.reset();
        index.reset();
        content.reset();
        CampaignStoreFixture::TearDown();
    }

    /// Content holding only this "CampaignData" template (none for an empty text).
    void UseTemplate(const std::string& text) {
        // A test may call this repeatedly. The old templates are withdrawn and destroyed first,
        // since they were built on the index that is about to be replaced.
        engine::Templates::SetCurrent(nullptr);
        templates.reset();
        // Each call gets a new folder, so an empty text really means no template and not the one
        // from the call before.
        content = std::make_unique<testsupport::TempFolder>();
        if (!text.empty()) content->Write("CampaignData.json", text);
        index = std::make_unique<engine::ResourceIndex>(engine::ResourceIndex::Build(content->root));
        templates = std::make_unique<engine::Templates>(*index);
        engine::ResourceIndex::SetCurrent(index.get());
        engine::Templates::SetCurrent(templates.get());
    }

    /// A new process on the same saved data.
    void Restart() {
        // The choice of slot belongs to the process state as well: tests on a slot other than 0
        // select it again after this call.
        ReopenStore();
        CampaignData::ResetProcessState();
    }

    // Goes past CampaignData so that partial and damaged texts can be stored. The flush makes a
    // later HasPendingWrites() speak only of what CampaignData did.
    void WriteRecord(int slot, const std::string& text) {
        Store().SetString(CampaignData::SaveSlotKey(slot), text);
        Store().Flush();
    }

    // Reads the stored text directly, without touching the progress in memory. Text that does not
    // parse gives a null value.
    engine::Json SavedRecord(int slot) {
        std::optional<engine::Json> parsed = engine::ParseJson(Store().GetString(CampaignData::SaveSlotKey(slot)));
        return parsed ? *parsed : engine::Json();
    }

    std::vector<std::string> sounds;

private:
    std::unique_ptr<testsupport::TempFolder> content;
    std::unique_ptr<engine::ResourceIndex> index;
    std::unique_ptr<engine::Templates> templates;
    engine::ResourceIndex* previousIndex = nullptr;
    engine::Templates* previousTemplates = nullptr;
};

// --- Load and save ---------------------------------------------------------

TEST_F(CampaignDataTest, LoadOfAnEmptySlotWritesTheFreshRecordAtOnce) {
    // The difficulty is chosen before loading. An empty slot has none of its own, so the 2 is kept
    // and appears in the record written by Load().
    CampaignData::SetDifficulty(2);
    CampaignData::Load();
    EXPECT_TRUE(CampaignData::isLoaded);
    EXPECT_FALSE(Store().HasPendingWrites());
    EXPECT_EQ(Store().GetString("campaign0"),
              R"({"level":1,"difficulty":2,"upgradePoints":0,"time":0.0,"hasShownAttackTip":false,)"
              R"("hasShownDefendTip":false,"isCampaignFinished":false,"finishedCampaignLevelSelected":13,)"
              R"("isTrackingTotalPlayTime":false,"totalTime":0.0,"upgrades":{}})");
}

TEST_F(CampaignDataTest, SaveAndReloadRoundTripThroughTheStore) {
    // A slot other than 0 is used so that the last check can show campaign0 untouched.
    CampaignData::SetSaveSlot(1);
    CampaignData::Load();
    CampaignData::level = 7;
    CampaignData::difficulty = 1;
    CampaignData::upgradePoints = 5;
    // 321.5 and the 900.25 below are exact in binary, so the trip through JSON text cannot round
    // them.
    CampaignData::time = 321.5f;
    CampaignData::hasShownAttackTip = true;
    CampaignData::isCampaignFinished = false;
    CampaignData::finishedCampaignLevelSelected = 4;
    CampaignData::isTrackingTotalPlayTime = true;
    CampaignData::totalTime = 900.25f;
    CampaignData::upgrades = {{"miner_bag", 2}, {"giant_health", 3}};
    CampaignData::Save();

    Restart();
    CampaignData::SetSaveSlot(1);
    CampaignData::Load();
    EXPECT_EQ(CampaignData::level, 7);
    EXPECT_EQ(CampaignData::difficulty, 1);
    EXPECT_EQ(CampaignData::upgradePoints, 5);
    EXPECT_FLOAT_EQ(CampaignData::time, 321.5f);
    EXPECT_TRUE(CampaignData::hasShownAttackTip);
    EXPECT_FALSE(CampaignData::hasShownDefendTip);
    EXPECT_FALSE(CampaignData::isCampaignFinished);
    EXPECT_EQ(CampaignData::finishedCampaignLevelSelected, 4);
    EXPECT_TRUE(CampaignData::isTrackingTotalPlayTime);
    EXPECT_FLOAT_EQ(CampaignData::totalTime, 900.25f);
    EXPECT_EQ(CampaignData::upgrades, (std::map<std::string, int32_t>{{"miner_bag", 2}, {"giant_health", 3}}));
    EXPECT_FALSE(Store().HasKey("campaign0")) << "only the current slot is written";
}

TEST_F(CampaignDataTest, ChangeWithoutSaveIsLostAtTheNextRead) {
    CampaignData::Load();
    CampaignData::upgrades["miner_bag"] = 3;
    CampaignData::upgradePoints = 9;
    // This call rereads the record, and the read replaces the fields in memory. It must come
    // before the check of upgradePoints, a plain field that would otherwise still hold 9.
    EXPECT_EQ(CampaignData::GetUpgradeLevel("miner_bag"), 0);
    EXPECT_EQ(CampaignData::upgradePoints, 0);
}

TEST_F(CampaignDataTest, RecordWithoutTheKeptFieldsKeepsTheValuesInMemory) {
    // These four fields form a group of their own: when the record lacks them, the values in
    // memory stay. Fields such as upgradePoints fall back to their defaults instead, as the
    // damaged records below show.
    CampaignData::difficulty = 2;
    CampaignData::finishedCampaignLevelSelected = 6;
    CampaignData::isTrackingTotalPlayTime = true;
    CampaignData::totalTime = 77.0f;
    WriteRecord(0, R"({"level": 5, "upgradePoints": 3, "upgrades": {"miner_bag": 1}})");
    CampaignData::Load();
    EXPECT_EQ(CampaignData::level, 5);
    EXPECT_EQ(CampaignData::upgradePoints, 3);
    EXPECT_EQ(CampaignData::difficulty, 2);
    EXPECT_EQ(CampaignData::finishedCampaignLevelSelected, 6);
    EXPECT_TRUE(CampaignData::isTrackingTotalPlayTime);
    EXPECT_FLOAT_EQ(CampaignData::totalTime, 77.0f);
}

// A stored text and the progress expected after loading it. Where the text gives no usable
// difficulty, the expected 2 is the value the loop set in memory beforehand.
struct DamagedCase {
    const char* name;
    std::string text;
    int level;
    int points;
    int difficulty;
    std::map<std::string, int32_t> upgrades;
    const char* logged; ///< "" when the read is silent
};

TEST_F(CampaignDataTest, DamagedRecordsKeepCurrentValuesAndAreNotWrittenBack) {
    // Fields are judged one by one: a wrong-typed level falls back to 1 while the 4 points beside
    // it are read. Fractions are cut towards zero without a message, 5.7 to 5 and -2.9 to -2. The
    // number 1e12 does not fit a 32-bit integer and is refused.
    const DamagedCase cases[] = {
        {"unparsable", "{\"level\": 4,", 1, 0, 2, {}, "\"campaign0\" is unreadable"},
        {"not an object", "[4, 5]", 1, 0, 2, {}, "\"campaign0\" is not an object"},
        {"wrong-typed level", R"({"level": "five", "upgradePoints": 4})", 1, 4, 2, {}, "field \"level\""},
        {"wrong-typed difficulty", R"({"difficulty": true, "level": 3})", 3, 0, 2, {}, "field \"difficulty\""},
        {"out of range", R"({"level": 1e12, "upgradePoints": 2})", 1, 2, 2, {}, "field \"level\""},
        {"fraction truncated", R"({"level": 5.7, "upgradePoints": -2.9})", 5, -2, 2, {}, ""},
        {"wrong-typed upgrade", R"({"upgrades": {"miner_bag": "x", "giant_health": 2}})", 1, 0, 2,
         {{"giant_health", 2}}, "upgrade \"miner_bag\""},
        {"upgrades not an object", R"({"upgrades": [1, 2]})", 1, 0, 2, {}, "field \"upgrades\""},
        {"unknown members ignored", R"({"level": 2, "colour": "red"})", 2, 0, 2, {}, ""},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both values differ from the defaults, which separates the two kinds of field: difficulty
        // 2 survives a record without it, whereas the 8 points become 0.
        CampaignData::difficulty = 2;
        CampaignData::upgradePoints = 8;
        WriteRecord(0, c.text);
        engine::LogCapture log;
        CampaignData::Load();
        EXPECT_EQ(CampaignData::level, c.level);
        EXPECT_EQ(CampaignData::upgradePoints, c.points);
        EXPECT_EQ(CampaignData::difficulty, c.difficulty);
        EXPECT_EQ(CampaignData::upgrades, c.upgrades);
        EXPECT_EQ(Store().GetString("campaign0"), c.text) << "nothing written back";
        EXPECT_FALSE(Store().HasPendingWrites());
        // An empty string ends at its first character, so the condition is false for it and the
        // log must then stay empty.
        if (*c.logged) {
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        } else {
            EXPECT_EQ(log.Text(), "");
        }
    }
}

TEST_F(CampaignDataTest, RecordOfTheWrongPreferenceTypeIsAnEmptyRecordLeftInPlace) {
    // The key exists but holds a number instead of a text. Loading uses the defaults yet does not
    // write a fresh record, as it would for a missing key, so the 5 is still there afterwards.
    Store().SetInt("campaign0", 5);
    Store().Flush();
    engine::LogCapture log;
    CampaignData::Load();
    EXPECT_EQ(CampaignData::level, 1);
    EXPECT_TRUE(log.Contains("\"campaign0\" is not a text"));
    EXPECT_EQ(Store().GetInt("campaign0"), 5);
    EXPECT_EQ(CampaignData::GetSaveSlotProgress(0), -1);
}

// --- Upgrades ----------------------------------------------------------------

TEST_F(CampaignDataTest, MaximumAndTermsOfUpgradeKeys) {
    struct Case {
        std::string key;
        int max;
        std::string title, description;
    };
    // The displayed texts come from tables and cannot be derived from the key: "miner_pickaxe" has
    // the title "Miner Pick Axe" but the description "Miner Pickaxe Description". A key without an
    // entry gets a maximum of 3 and empty texts.
    const Case cases[] = {
        {"rivorezura_sword", 4, "Rivorezura Sword", "Rivorezura Sword Description"},
        {"miner_pickaxe", 3, "Miner Pick Axe", "Miner Pickaxe Description"},
        {"statue_health", 3, "Statue Size", "Statue Health Description"},
        {"veveroro_summon", 3, "Veveroro Hat", "Veveroro Summon Description"},
        {"endless_barricade", 3, "Endless Barricade Title", "Endless Barricade Description"},
        {"no_such_upgrade", 3, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(CampaignData::GetUpgradeMaxLevel(c.key), c.max);
        EXPECT_EQ(CampaignData::GetUpgradeTitle(c.key), c.title);
        EXPECT_EQ(CampaignData::GetUpgradeDescription(c.key), c.description);
    }
    // Checked after the loop on purpose: looking up "no_such_upgrade" must not have added an entry
    // to the table.
    EXPECT_EQ(CampaignData::upgradeTitles.size(), 15u);
}

// The saved state before one Upgrade() call, its return value, the state read back after a
// restart, and the sound played.
struct UpgradeCase {
    const char* name;
    std::string key;
    int savedPoints;
    int savedLevel; ///< -1: the key is absent
    int result;
    int levelAfter;
    int pointsAfter;
    const char* sound;
};

TEST_F(CampaignDataTest, UpgradeSpendsOnePointPerLevelUpToTheMaximum) {
    // In "reaching the maximum", 2 points and level 2 become 1 point and level 3, with the special
    // sound. At the maximum the call returns the unchanged level 3 and costs nothing. An unknown
    // key can be bought too and stops at the default maximum of 3.
    const UpgradeCase cases[] = {
        {"first level", "miner_bag", 1, -1, 1, 1, 0, "ArmoryUpgrade"},
        {"reaching the maximum", "miner_bag", 2, 2, 3, 3, 1, "ArmoryUpgradeMax"},
        {"at the maximum", "miner_bag", 1, 3, 3, 3, 1, "Error"},
        {"sword below its maximum", "rivorezura_sword", 1, 2, 3, 3, 0, "ArmoryUpgrade"},
        {"sword to its maximum", "rivorezura_sword", 1, 3, 4, 4, 0, "ArmoryUpgradeMax"},
        {"key not in the table", "no_such_upgrade", 1, 2, 3, 3, 0, "ArmoryUpgradeMax"},
        {"barricade", "endless_barricade", 3, -1, 1, 1, 2, "ArmoryUpgrade"},
    };
    for (const UpgradeCase& c : cases) {
        SCOPED_TRACE(c.name);
        sounds.clear();
        // A negative savedLevel leaves the key out altogether, so the first purchase starts from a
        // missing entry and not from a stored 0.
        std::string upgrades = c.savedLevel < 0 ? "{}" : "{\"" + c.key + "\": " + std::to_string(c.savedLevel) + "}";
        WriteRecord(0, "{\"upgradePoints\": " + std::to_string(c.savedPoints) + ", \"upgrades\": " + upgrades + "}");
        CampaignData::Load();
        EXPECT_EQ(CampaignData::Upgrade(c.key), c.result);
        EXPECT_EQ(sounds, std::vector<std::string>{c.sound});
        Restart();
        // After the restart this getter is what loads the record, so it has to run before
        // upgradePoints is compared.
        EXPECT_EQ(CampaignData::GetUpgradeLevel(c.key), c.levelAfter);
        EXPECT_EQ(CampaignData::upgradePoints, c.pointsAfter);
    }
}

TEST_F(CampaignDataTest, UpgradeWithoutPointsChangesNothing) {
    WriteRecord(0, R"({"upgradePoints": 0, "upgrades": {"miner_bag": 1}})");
    CampaignData::Load();
    const std::string before = Store().GetString("campaign0");
    // Without points the result is 0, although the saved level is 1. That tells this refusal from
    // the one at the maximum, which returns the level reached.
    EXPECT_EQ(CampaignData::Upgrade("miner_bag"), 0);
    EXPECT_EQ(sounds, std::vector<std::string>{"Error"});
    EXPECT_EQ(Store().GetString("campaign0"), before);
    // Points held only in memory are not spendable either: the saved record has none.
    sounds.clear();
    // Upgrade() rereads the record before it looks at the points, so the 3 set here is replaced by
    // the saved 0.
    CampaignData::upgradePoints = 3;
    EXPECT_EQ(CampaignData::Upgrade("miner_bag"), 0);
    EXPECT_EQ(sounds, std::vector<std::string>{"Error"});
    EXPECT_EQ(CampaignData::upgradePoints, 0);
    EXPECT_EQ(Store().GetString("campaign0"), before);
}

TEST_F(CampaignDataTest, SpendUpgradePoint) {
    struct Case {
        int saved;
        bool spent;
        int after;
    };
    // The last point can be spent, but the count does not go below 0: a refused call returns false
    // and leaves the 0 as it was.
    const Case cases[] = {{0, false, 0}, {1, true, 0}, {5, true, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        WriteRecord(0, "{\"upgradePoints\": " + std::to_string(c.saved) + "}");
        CampaignData::Load();
        EXPECT_EQ(CampaignData::SpendUpgradePoint(), c.spent);
        // Restarting before the check proves that SpendUpgradePoint() saved the new count by
        // itself; the test does not call Save().
        Restart();
        CampaignData::Load();
        EXPECT_EQ(CampaignData::upgradePoints, c.after);
    }
}

// --- Levels ------------------------------------------------------------------

struct NextLevelCase {
    const char* name;
    int level;
    int points;
    int sword;
    bool finished;
    bool result;
    int levelAfter;
    int pointsAfter;
    int swordAfter;
    bool finishedAfter;
    std::vector<std::string> sounds;
};

TEST_F(CampaignDataTest, NextLevelAdvancesAndGrantsPoints) {
    // A win is worth 2 points, also when replaying level 12. Reaching level 4 adds a sword level
    // as a gift: from 0 points the sword goes to 1 and 2 points remain. With the sword already at
    // 4 the gift stays as a point, 0 + 2 + 1 = 3, and "Error" sounds. Totals are held within 0 to
    // 99: 98 + 2 gives 99, and -5 + 2 gives 0.
    const NextLevelCase cases[] = {
        {"plain win", 1, 0, 0, false, true, 2, 2, 0, false, {}},
        {"free sword at level 4", 3, 0, 0, false, true, 4, 2, 1, false, {"ArmoryUpgrade"}},
        {"sword already at its maximum", 3, 0, 4, false, true, 4, 3, 4, false, {"Error"}},
        {"last level finishes", 12, 1, 0, false, false, 12, 3, 0, true, {}},
        {"replay after finishing", 12, 10, 0, true, false, 12, 12, 0, true, {}},
        {"points capped", 5, 99, 0, false, true, 6, 99, 0, false, {}},
        {"points capped near the cap", 12, 98, 0, true, false, 12, 99, 0, true, {}},
        {"sword gift at the cap", 3, 99, 0, false, true, 4, 99, 1, false, {"ArmoryUpgrade"}},
        {"kept sword point at the cap", 3, 99, 4, false, true, 4, 99, 4, false, {"Error"}},
        {"negative points raised to 0", 1, -5, 0, false, true, 2, 0, 0, false, {}},
        {"level beyond the campaign", 40, 0, 0, false, false, 12, 2, 0, true, {}},
    };
    for (const NextLevelCase& c : cases) {
        SCOPED_TRACE(c.name);
        sounds.clear();
        WriteRecord(0, "{\"level\": " + std::to_string(c.level) + ", \"upgradePoints\": " + std::to_string(c.points) +
                           ", \"isCampaignFinished\": " + (c.finished ? "true" : "false") +
                           ", \"upgrades\": {\"rivorezura_sword\": " + std::to_string(c.sword) + "}}");
        CampaignData::Load();
        EXPECT_EQ(CampaignData::NextLevel(), c.result);
        EXPECT_EQ(sounds, c.sounds);
        // NextLevel() has to save on its own: the values below are loaded from the store by a
        // fresh process state.
        Restart();
        CampaignData::Load();
        EXPECT_EQ(CampaignData::level, c.levelAfter);
        EXPECT_EQ(CampaignData::upgradePoints, c.pointsAfter);
        EXPECT_EQ(CampaignData::upgrades["rivorezura_sword"], c.swordAfter);
        EXPECT_EQ(CampaignData::isCampaignFinished, c.finishedAfter);
    }
}

TEST_F(CampaignDataTest, PreviousLevelHasNoBoundAndDoesNotSave) {
    CampaignData::Load();
    const std::string before = Store().GetString("campaign0");
    // Two steps take level from 1 through 0 to -1, and both calls return true. Code that uses
    // level as an index therefore has to clamp it first.
    EXPECT_TRUE(CampaignData::PreviousLevel());
    EXPECT_TRUE(CampaignData::PreviousLevel());
    EXPECT_EQ(CampaignData::level, -1);
    EXPECT_EQ(Store().GetString("campaign0"), before);
}

TEST_F(CampaignDataTest, LevelIsClampedWhereItIndexes) {
    struct Case {
        int level;
        int clamped;
        const char* name;
    };
    // Valid levels are 1 to 12. GetLevelName() is given the raw number and clamps it itself, so 0
    // yields "level1" and 1000 yields "level12".
    const Case cases[] = {{-3, 1, "level1"}, {0, 1, "level1"},  {1, 1, "level1"},
                          {7, 7, "level7"},  {12, 12, "level12"}, {13, 12, "level12"}, {1000, 12, "level12"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(CampaignData::ClampLevel(c.level), c.clamped);
        EXPECT_EQ(CampaignData::GetLevelName(c.level), c.name);
    }
    EXPECT_EQ(CampaignData::Levels().size(), 12u);
}

// --- Difficulty ----------------------------------------------------------------

TEST_F(CampaignDataTest, DifficultyModifierBySlotAndDifficulty) {
    struct Case {
        int slot;
        int difficulty;
        Modifiers expected;
    };
    // Slot 10 picks the tournament sets, while slot 11 uses the ordinary ones like the user slots.
    // A difficulty other than 0 or 1 ends at the insane set, as -1, 5 and 7 show.
    const Case cases[] = {
        {0, 0, NORMAL},  {0, 1, HARD},  {2, 2, INSANE}, {0, 7, INSANE}, {1, -1, INSANE},
        {11, 1, HARD},   {10, 0, NORMAL_TOURNAMENT}, {10, 1, HARD_TOURNAMENT}, {10, 2, INSANE_TOURNAMENT},
        {10, 5, INSANE_TOURNAMENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.slot) + "/" + std::to_string(c.difficulty));
        CampaignData::SetSaveSlot(c.slot);
        // Loading comes before SetDifficulty() because slot 0 occurs several times, and the record
        // of an earlier case would otherwise bring back its difficulty. Saving then keeps store
        // and memory in step for the getter.
        CampaignData::Load();
        CampaignData::SetDifficulty(c.difficulty);
        CampaignData::Save();
        EXPECT_EQ(CampaignData::GetDifficultyModifier(), c.expected);
    }
}

TEST_F(CampaignDataTest, DifficultyModifierLoadsItsDataFirst) {
    WriteRecord(0, R"({"difficulty": 1})");
    // Nothing loaded in this process yet, and memory says Normal.
    EXPECT_FALSE(CampaignData::isLoaded);
    // The record has to be loaded before the set is picked; with the order reversed, the
    // difficulty in memory would give NORMAL.
    EXPECT_EQ(CampaignData::GetDifficultyModifier(), HARD);
    EXPECT_TRUE(CampaignData::isLoaded);
}

TEST_F(CampaignDataTest, BrokenOrMissingTemplateGivesNeutralModifiers) {
    struct Case {
        const char* name;
        std::string text;
        Modifiers hard;
        const char* logged;
    };
    // Each field falls back by itself. In the non-positive case health 0 and damage -2 become 1,
    // extraMiners -1 becomes 0, and the valid unitCost 0.5 is kept. Fields that are absent take
    // the same neutral values.
    const Case cases[] = {
        {"missing", "", Modifiers{}, "template \"CampaignData\" not found"},
        {"no component", R"({"name": "CampaignData"})", Modifiers{}, "has no CampaignData component"},
        {"non-positive factors", R"({"components": [{"type": "CampaignData",
            "hardModifiers": {"health": 0, "damage": -2, "unitCost": 0.5, "extraMiners": -1}}]})",
         Modifiers{1.0f, 1.0f, 0.5f, 0}, "hardModifiers.health = 0 is not a positive factor"},
        {"wrong-typed field", R"({"components": [{"type": "CampaignData",
            "hardModifiers": {"health": "lots", "damage": 1.5}}]})",
         Modifiers{1.0f, 1.5f, 1.0f, 0}, "health"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseTemplate(c.text);
        // Modifiers read from the previous case's template are held in the process state, so it
        // must be cleared once the template has been swapped.
        CampaignData::ResetProcessState();
        engine::LogCapture log;
        CampaignData::SetDifficulty(1);
        // An earlier case has already written this record. With the slot empty again, the Hard set
        // just above is what the load keeps.
        Store().DeleteKey("campaign0");
        EXPECT_EQ(CampaignData::GetDifficultyModifier(), c.hard);
        // None of these templates defines normalModifiers, so the whole set must be neutral
        // whatever is wrong with the hard one.
        EXPECT_EQ(CampaignData::GetData().normalModifiers, Modifiers{});
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
    }
}

TEST_F(CampaignDataTest, ShippedTemplateHasBelievableModifiers) {
    engine::ResourceIndex shipped = engine::ResourceIndex::Build(STATUEFALL_SOURCE_CONTENT);
    engine::Templates shippedTemplates(shipped);
    // The current templates now point to a local object. SetUp() left the process state cleared,
    // so the GetData() below reads the shipped template and not the test one.
    engine::Templates::SetCurrent(&shippedTemplates);
    engine::LogCapture log;
    const CampaignData& data = CampaignData::GetData();
    EXPECT_EQ(log.Text(), "");
    // Each row is one mode and runs from normal to insane, so neighbours in a row can be compared
    // step by step.
    const Modifiers* sets[][3] = {
        {&data.normalModifiers, &data.hardModifiers, &data.insaneModifiers},
        {&data.normalTournamentModifiers, &data.hardTournamentModifiers, &data.insaneTournamentModifiers}};
    for (auto& row : sets) {
        EXPECT_EQ(row[0]->extraMiners, 0);
        for (int i = 1; i < 3; ++i) {
            // Each step up is harder on every axis (or the same).
            EXPECT_GT(row[i]->health, row[i - 1]->health);
            EXPECT_GE(row[i]->damage, row[i - 1]->damage);
            // unitCost is the factor that falls as the difficulty rises, so the comparison is
            // turned round and a lower bound is needed as well.
            EXPECT_LE(row[i]->unitCost, row[i - 1]->unitCost);
            EXPECT_GT(row[i]->unitCost, 0.0f);
            EXPECT_GE(row[i]->extraMiners, row[i - 1]->extraMiners);
        }
    }
    // Both locals die at the end of the test, so the pointer is withdrawn and the loaded data
    // dropped here. TearDown() then puts back the templates that were current before the test.
    engine::Templates::SetCurrent(nullptr);
    CampaignData::ResetProcessState();
}

TEST_F(CampaignDataTest, DifficultyToString) {
    struct Case {
        int difficulty;
        const char* plain;
        const char* translated;
    };
    const Case cases[] = {{0, "Normal", "Normal!"}, {1, "Hard", "Schwer"}, {2, "Insane", "Wahnsinn"},
                          {3, "", ""},              {-1, "", ""}};
    engine::Localization* previous = engine::Localization::Current();
    // Without a localization the plain English name is returned. A difficulty outside 0 to 2 gives
    // an empty text in both rounds.
    engine::Localization::SetCurrent(nullptr);
    for (const Case& c : cases) EXPECT_EQ(CampaignData::DifficultyToString(c.difficulty), c.plain);
    engine::Localization localization;
    // "Normal!" differs from its key on purpose, so a real translation cannot be mistaken for the
    // fallback to the plain name.
    localization.AddTable("de", engine::Json{{"Normal", "Normal!"}, {"Hard", "Schwer"}, {"Insane", "Wahnsinn"}});
    localization.SetLanguage("de");
    engine::Localization::SetCurrent(&localization);
    for (const Case& c : cases) EXPECT_EQ(CampaignData::DifficultyToString(c.difficulty), c.translated);
    // Has to happen before the test ends, because the current localization is a local object.
    engine::Localization::SetCurrent(previous);
}

// --- Slots -------------------------------------------------------------------

TEST_F(CampaignDataTest, SlotKeysAndModes) {
    struct Case {
        int slot;
        const char* key;
        bool tournament, endless;
    };
    // The mode follows from the slot number alone: 10 is the tournament and 11 the endless mode.
    const Case cases[] = {{0, "campaign0", false, false}, {2, "campaign2", false, false},
                          {10, "campaign10", true, false}, {11, "campaign11", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        CampaignData::SetSaveSlot(c.slot);
        EXPECT_EQ(CampaignData::GetSaveSlotFromIndex(), c.key);
        EXPECT_EQ(CampaignData::IsInTournamentMode(), c.tournament);
        EXPECT_EQ(CampaignData::IsInEndlessDeadsMode(), c.endless);
    }
    EXPECT_FALSE(Store().HasPendingWrites()) << "SetSaveSlot loads nothing";
    EXPECT_FALSE(Store().HasKey("campaign11"));
}

TEST_F(CampaignDataTest, ChangingSlotTellsTheListenerFirst) {
    std::vector<int> seen;
    // The listener notes the slot index at the moment it is called, which reveals whether the
    // index has already changed. It captures a local by reference, and TearDown() removes it.
    CampaignData::SetSlotChangeListener([&] { seen.push_back(CampaignData::saveSlotIndex); });
    CampaignData::SetSaveSlot(0);
    CampaignData::SetSaveSlot(2);
    CampaignData::SetSaveSlot(2);
    CampaignData::SetSaveSlot(10);
    // Selecting slot 0 while on 0 and slot 2 while on 2 tells the listener nothing. The changes 0
    // to 2 and 2 to 10 each report the slot being left, giving 0 and 2.
    EXPECT_EQ(seen, (std::vector<int>{0, 2}));
    engine::LogCapture log;
    // A negative slot is refused with a message, and the slot chosen before stays current.
    CampaignData::SetSaveSlot(-1);
    EXPECT_EQ(CampaignData::saveSlotIndex, 10);
    EXPECT_TRUE(log.Contains("is not a slot"));
}

TEST_F(CampaignDataTest, DoesACampaignSaveExistLooksAtTheUserSlotsOnly) {
    EXPECT_FALSE(CampaignData::DoesACampaignSaveExist());
    // Slots 10 and 11 have records now but do not count. An empty object is enough, since it is
    // the existence of a record that matters and not its content.
    WriteRecord(10, "{}");
    WriteRecord(11, "{}");
    EXPECT_FALSE(CampaignData::DoesACampaignSaveExist());
    WriteRecord(2, "{}");
    EXPECT_TRUE(CampaignData::DoesACampaignSaveExist());
}

TEST_F(CampaignDataTest, SlotPeeksLeaveTheCurrentProgressAlone) {
    // What the four peek functions return for one text in slot 1. Progress and difficulty use -1
    // for "not known", whereas time and finished fall back to 0 and false.
    struct Case {
        const char* name;
        std::string text; ///< empty: no record
        int progress, difficulty;
        float time;
        bool finished;
    };
    // Peeks convert like a load does: 3.9 gives 3 and 1.2 gives 1. The text "3" is not taken as a
    // number, nor the number 1 as true.
    const Case cases[] = {
        {"no record", "", -1, -1, 0.0f, false},
        {"level only", R"({"level": 5})", 5, -1, 0.0f, false},
        {"full", R"({"level": 12, "difficulty": 2, "time": 1234.5, "isCampaignFinished": true})", 12, 2, 1234.5f, true},
        {"fraction", R"({"level": 3.9, "difficulty": 1.2})", 3, 1, 0.0f, false},
        {"wrong types", R"({"level": "3", "difficulty": null, "time": "x", "isCampaignFinished": 1})", -1, -1, 0.0f,
         false},
        {"unparsable", "{level", -1, -1, 0.0f, false},
    };
    CampaignData::SetSaveSlot(0);
    // Slot 0 stays current with level 9 and 4 points, values that appear in none of the cases, so
    // a peek that overwrote the progress in memory would be noticed.
    WriteRecord(0, R"({"level": 9, "upgradePoints": 4})");
    CampaignData::Load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.text.empty()) {
            Store().DeleteKey("campaign1");
        } else {
            WriteRecord(1, c.text);
        }
        engine::LogCapture log;
        EXPECT_EQ(CampaignData::GetSaveSlotProgress(1), c.progress);
        EXPECT_EQ(CampaignData::GetSaveSlotDifficulty(1), c.difficulty);
        EXPECT_FLOAT_EQ(CampaignData::GetSaveSlotTime(1), c.time);
        EXPECT_EQ(CampaignData::GetSaveSlotIsFinished(1), c.finished);
        EXPECT_EQ(CampaignData::level, 9);
        EXPECT_EQ(CampaignData::upgradePoints, 4);
        EXPECT_EQ(Store().HasKey("campaign1"), !c.text.empty()) << "a peek writes nothing";
    }
}

TEST_F(CampaignDataTest, NewCampaignInheritsNothingFromTheSlotPlayedBefore) {
    // Slot 0 played a while: its choices and play time are its own.
    CampaignData::SetSaveSlot(0);
    CampaignData::SetDifficulty(2);
    CampaignData::Load();
    // These values differ from the defaults and include fields that a load leaves alone when a
    // record lacks them, so they would leak into slot 1 if changing the slot did not clear them.
    CampaignData::isTrackingTotalPlayTime = true;
    CampaignData::totalTime = 500.0f;
    CampaignData::finishedCampaignLevelSelected = 5;
    CampaignData::hasShownDefendTip = true;
    CampaignData::Save();

    // The campaign menu starts a new campaign in slot 1 on Hard.
    CampaignData::SetSaveSlot(1);
    // The difficulty is set after the slot and before the load, which writes the fresh record of
    // the empty slot with the 1 already in it.
    CampaignData::SetDifficulty(1);
    CampaignData::Load();
    EXPECT_EQ(CampaignData::difficulty, 1);
    EXPECT_FLOAT_EQ(CampaignData::totalTime, 0.0f);
    EXPECT_FALSE(CampaignData::isTrackingTotalPlayTime);
    EXPECT_EQ(CampaignData::finishedCampaignLevelSelected, 13);
    EXPECT_FALSE(CampaignData::hasShownDefendTip);
    const engine::Json saved = SavedRecord(1);
    EXPECT_EQ(saved["totalTime"], 0.0);
    EXPECT_EQ(saved["finishedCampaignLevelSelected"], 13);
    EXPECT_EQ(saved["difficulty"], 1);
    // Slot 0 is as it was.
    EXPECT_EQ(SavedRecord(0)["totalTime"], 500.0);
}

TEST_F(CampaignDataTest, DeletingAnotherSlotLeavesTheCurrentProgressAlone) {
    WriteRecord(1, R"({"level": 4})");
    WriteRecord(0, R"({"level": 6, "upgradePoints": 3, "upgrades": {"miner_bag": 2}})");
    CampaignData::Load();
    // Slot 0 is current, so only the stored record of slot 1 goes, and the deletion is flushed at
    // once.
    CampaignData::DeleteSaveSlot(1);
    EXPECT_FALSE(Store().HasKey("campaign1"));
    EXPECT_FALSE(Store().HasPendingWrites());
    EXPECT_EQ(CampaignData::level, 6);
    EXPECT_EQ(CampaignData::upgradePoints, 3);
    EXPECT_EQ(CampaignData::upgrades.at("miner_bag"), 2);
    EXPECT_TRUE(CampaignData::isLoaded);
    // The progress in memory must still be complete enough to save, so slot 0 is written again and
    // checked.
    CampaignData::Save();
    EXPECT_EQ(SavedRecord(0)["level"], 6);
}

TEST_F(CampaignDataTest, DeletingTheCurrentSlotResetsMemoryAndWritesNothing) {
    WriteRecord(0, R"({"level": 6, "upgradePoints": 3, "upgrades": {"miner_bag": 2}, "totalTime": 40})");
    CampaignData::Load();
    // Deleting the current slot also clears the memory, including totalTime, which loading a
    // record without that field would have kept. No fresh record is written; isLoaded is false
    // until the next load.
    CampaignData::DeleteSaveSlot(0);
    EXPECT_FALSE(Store().HasKey("campaign0"));
    EXPECT_FALSE(CampaignData::isLoaded);
    EXPECT_EQ(CampaignData::level, 1);
    EXPECT_EQ(CampaignData::upgradePoints, 0);
    EXPECT_TRUE(CampaignData::upgrades.empty());
    EXPECT_FLOAT_EQ(CampaignData::totalTime, 0.0f);
}

TEST_F(CampaignDataTest, DeletingAnEmptySlotDoesNothing) {
    WriteRecord(0, R"({"level": 6})");
    CampaignData::Load();
    CampaignData::DeleteSaveSlot(2);
    EXPECT_EQ(CampaignData::level, 6);
    EXPECT_TRUE(CampaignData::isLoaded);
    EXPECT_FALSE(Store().HasPendingWrites());
}

TEST_F(CampaignDataTest, ResetStartsTheCurrentSlotAfreshWithItsDifficulty) {
    CampaignData::SetSaveSlot(10);
    WriteRecord(10, R"({"level": 12, "difficulty": 2, "upgradePoints": 7, "upgrades": {"giant_health": 3}})");
    CampaignData::Load();
    // Unlike deleting the slot, this writes a fresh record immediately and keeps the difficulty,
    // so a tournament begins again at level 1 on difficulty 2.
    CampaignData::Reset();
    EXPECT_EQ(CampaignData::level, 1);
    EXPECT_EQ(CampaignData::upgradePoints, 0);
    EXPECT_TRUE(CampaignData::upgrades.empty());
    EXPECT_EQ(CampaignData::difficulty, 2);
    const engine::Json saved = SavedRecord(10);
    EXPECT_EQ(saved["level"], 1);
    EXPECT_EQ(saved["difficulty"], 2);
    EXPECT_EQ(saved["upgrades"], engine::Json::object());
    EXPECT_FALSE(Store().HasPendingWrites());
}

TEST_F(CampaignDataTest, ResetSlotOfTheEndlessRunThenItsLevelSaved) {
    CampaignData::SetSaveSlot(11);
    WriteRecord(11, R"({"level": 12, "upgradePoints": 5, "upgrades": {"endless_barricade": 1}})");
    CampaignData::Load();
    CampaignData::ResetSlot(11);
    EXPECT_FALSE(Store().HasKey("campaign11"));
    // The level is set and saved without loading in between. The record then holds the level 12
    // together with cleared points and upgrades, which shows that ResetSlot() emptied the memory
    // as well as the store.
    CampaignData::level = 12;
    CampaignData::Save();
    Restart();
    CampaignData::SetSaveSlot(11);
    CampaignData::Load();
    EXPECT_EQ(CampaignData::level, 12);
    EXPECT_EQ(CampaignData::upgradePoints, 0);
    EXPECT_EQ(CampaignData::GetUpgradeLevel("endless_barricade"), 0);
}

TEST_F(CampaignDataTest, GetDataLoadsTheStoreOnlyWhenTheTemplateIsNotLoaded) {
    // The first call finds no template loaded, so it reads the template and the current slot.
    EXPECT_EQ(CampaignData::GetData().hardModifiers, HARD);
    EXPECT_TRUE(Store().HasKey("campaign0")) << "the load wrote the fresh record";
    CampaignData::upgradePoints = 4;
    // A second call must not reread the record: the unsaved 4 points survive, whereas
    // GetUpgradeLevel() would have discarded them.
    CampaignData::GetData();
    EXPECT_EQ(CampaignData::upgradePoints, 4);
}

} // namespace
