// A damaged skin or campaign record stays on disk as it is through a start and any
// number of reads (only a missing record is written at once), is logged once, and
// goes only with the store's next real save.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "engine/loop/Log.h"
#include "progress/CampaignData.h"
#include "progress/EconomyFixture.h"
#include "progress/SkinData.h"

using game::CampaignData;
using game::SkinData;
using game::UnitType;

namespace {

enum class Record { SKINS, CAMPAIGN };

/// How the damage is put in the file: as a value the store loads, or as a row written
/// from outside that it cannot load at all.
enum class Form { TEXT, INT, SQL };

struct DamagedCase {
    const char* name;
    Record record;
    Form form;
    std::string value; ///< the text, the number, or an SQL literal
};

std::ostream& operator<<(std::ostream& out, const DamagedCase& c) { return out << c.name; }

const std::string RANDOM_BYTES("\x8f\x01\xff\x00\x7b\xc3\x28\x22", 8);

const DamagedCase CASES[] = {
    {"SkinsRandomBytes", Record::SKINS, Form::TEXT, RANDOM_BYTES},
    {"SkinsTruncatedText", Record::SKINS, Form::TEXT, R"({"currentSkins": {"MINER": "minerGo)"},
    {"SkinsANumber", Record::SKINS, Form::INT, "7"},
    {"SkinsEmptyText", Record::SKINS, Form::TEXT, ""},
    {"SkinsABlob", Record::SKINS, Form::SQL, "x'8f01ff00'"},
    {"SkinsAHugeNumber", Record::SKINS, Form::SQL, "9000000000"},
    {"CampaignRandomBytes", Record::CAMPAIGN, Form::TEXT, RANDOM_BYTES},
    {"CampaignAHugeLevel", Record::CAMPAIGN, Form::TEXT, R"({"level": 1e300, "upgradePoints": 4})"},
    {"CampaignABlob", Record::CAMPAIGN, Form::SQL, "x'8f01ff00'"},
    {"CampaignAHugeNumber", Record::CAMPAIGN, Form::SQL, "9000000000"},
};

class DamagedRecordTest : public economytest::EconomyFixture, public testing::WithParamInterface<DamagedCase> {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        CampaignData::ResetProcessState();
        Content("SkinData.json", R"({"name": "SkinData", "components": [{"type": "SkinData"}]})");
        Content("ShopData.json", R"({"name": "ShopData", "components": [{"type": "ShopData"}]})");
        Content("Skins/minerDefault.json", R"({"unit": "MINER", "cost": 0})");
        Content("Skins/archerDefault.json", R"({"unit": "ARCHER", "cost": 0})");
        Content("Skins/vuvivazuBasic.json", R"({"unit": "VUVIVAZU", "cost": 0})");
        UseContent();
    }
    void TearDown() override {
        CampaignData::ResetProcessState();
        EconomyFixture::TearDown();
    }

    static std::string Key(Record record) { return record == Record::SKINS ? SkinData::RECORD_KEY : "campaign0"; }

    /// The row as the file holds it, quoted by SQLite; "" when there is none.
    std::string Row(const std::string& key) {
        std::string quoted;
        sqlite3* db = nullptr;
        if (sqlite3_open(Store().File().c_str(), &db) == SQLITE_OK) {
            sqlite3_stmt* select = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT quote(value) FROM preferences WHERE key = ?1", -1, &select, nullptr) ==
                SQLITE_OK) {
                sqlite3_bind_text(select, 1, key.c_str(), -1, SQLITE_TRANSIENT);
                if (sqlite3_step(select) == SQLITE_ROW)
                    quoted = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
            }
            sqlite3_finalize(select);
        }
        sqlite3_close(db);
        return quoted;
    }

    void Damage(const DamagedCase& c) {
        const std::string key = Key(c.record);
        if (c.form == Form::SQL) {
            ASSERT_TRUE(Store().Flush());
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(Store().File().c_str(), &db), SQLITE_OK);
            const std::string statement =
                "INSERT OR REPLACE INTO preferences (key, value) VALUES ('" + key + "', " + c.value + ")";
            EXPECT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        } else {
            if (c.form == Form::TEXT) Store().SetString(key, c.value);
            else Store().SetInt(key, std::stoi(c.value));
            ASSERT_TRUE(Store().Flush());
        }
        NewProcess();
    }

    /// A new process on the same file: every store forgets what it loaded.
    void NewProcess() {
        Restart();
        CampaignData::ResetProcessState();
    }

    /// What a start and a match read: every read of the store there is.
    static void StartAndRead(Record record) {
        if (record == Record::SKINS) {
            for (int round = 0; round < 3; ++round)
                for (UnitType kind : {UnitType::MINER, UnitType::ARCHER, UnitType::VUVIVAZU}) {
                    SkinData::GetCurrentSkin(kind);
                    SkinData::IsPurchased(kind, "minerDefault");
                }
        } else {
            CampaignData::Load();
            for (int unit = 0; unit < 5; ++unit) CampaignData::GetUpgradeLevel(CampaignData::U_MINER_BAG);
            CampaignData::GetDifficultyModifier();
            CampaignData::GetSaveSlotProgress(0);
            CampaignData::GetSaveSlotIsFinished(0);
        }
    }

    static void RealSave(Record record) {
        if (record == Record::SKINS) SkinData::SetSkin(UnitType::MINER, "minerDefault", true);
        else CampaignData::Save();
    }
};

TEST_P(DamagedRecordTest, StaysUntilTheNextRealSaveAndIsLoggedOnce) {
    const DamagedCase& c = GetParam();
    const std::string key = Key(c.record);
    Damage(c);
    const std::string damaged = Row(key);
    ASSERT_NE(damaged, "");

    engine::LogCapture log;
    StartAndRead(c.record);
    ASSERT_TRUE(Store().Flush());
    EXPECT_EQ(Row(key), damaged) << "a start and its reads write nothing";
    EXPECT_EQ(log.Count("\"" + key + "\""), c.record == Record::CAMPAIGN ? 1 : 0) << log.Text();
    EXPECT_EQ(log.Count(key + ": "), c.record == Record::SKINS ? 1 : 0) << log.Text();

    // The same damage found again by a new process is told again, once.
    NewProcess();
    log.Clear();
    StartAndRead(c.record);
    EXPECT_EQ(log.Count(key), 1) << log.Text();
    EXPECT_EQ(Row(key), damaged);

    RealSave(c.record);
    const std::string saved = Row(key);
    EXPECT_NE(saved, damaged) << "the next real save writes the record";
    EXPECT_TRUE(engine::ParseJson(Store().GetString(key)).has_value()) << saved;
}

INSTANTIATE_TEST_SUITE_P(SkinAndCampaignRecords, DamagedRecordTest, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

} // namespace
