// The endless night through real matches: dusk to dawn and its save read back from
// the file, a lost night never saved, leaving early keeping the run and the
// barricade, the continued night's restore, the first night's set-up, the speed-up
// and the lightning's timing; a template missing its night pieces still plays.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/Game.h"
#include "core/Statue.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/content/Json.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "modes/EndlessDeads.h"
#include "modes/EndlessDeadsData.h"
#include "progress/CampaignData.h"
#include "support/MatchFixture.h"
#include "units/Lightning.h"

namespace {

using game::EndlessDeads;
using game::EndlessDeadsData;
using game::Game;
using game::UnitType;

constexpr const char* DAY_KEY = "endlessDeads_currentDay";
constexpr const char* GOLD_KEY = "endlessDeads_gold";

class EndlessNightTest : public matchtest::MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        EndlessDeads::ResetProcessState();
        game::CampaignData::SetSaveSlot(game::CampaignData::ENDLESS_DEADS_SAVE_SLOT);
    }
    void TearDown() override {
        EndlessDeads::ResetProcessState();
        MatchFixture::TearDown();
    }
    Game& StartNight() {
        Game& game = StartMatch(EndlessDeads::LEVEL_NAME);
        RunFrames(1); // the level's own start follows the match's
        return game;
    }
    static EndlessDeads& Night() {
        auto* level = dynamic_cast<EndlessDeads*>(game::Level::instance);
        EXPECT_NE(level, nullptr);
        return *level;
    }
    /// The file's own view, through a connection of its own, as a later run reads it.
    std::unique_ptr<engine::PreferenceStore> StoreOnDisk() const { return engine::PreferenceStore::Open(store->File()); }
    /// A short night with someone of the dead standing, so it neither speeds up nor idles.
    void ShortNight(EndlessDeads& level, float seconds) {
        level.nightTime = seconds;
        Game::instance->enemyTeam->BuildUnit(UnitType::ZOMBIE, true);
    }
    bool RunUntilDawn() {
        return RunUntil([] { return Game::instance && Game::instance->winningTeam; }, 60 * 60);
    }
};

TEST_F(EndlessNightTest, ANightPlayedToDawnIsSavedInOneCommitOnDisk) {
    Game& game = StartNight();
    EndlessDeads& level = Night();
    ShortNight(level, 3.0f);
    // An order paid at an old price: the refund is what was paid, not today's price.
    game.friendlyTeam->buildQueue.push_back({UnitType::ARCHER, 100.0f, 100.0f, 77, 1});
    const int64_t commitsBefore = store->Commits();
    engine::LogCapture log;
    ASSERT_TRUE(RunUntilDawn());
    EXPECT_EQ(game.winningTeam, game.friendlyTeam.get());
    EXPECT_TRUE(level.state == &EndlessDeads::Sunrise);
    EXPECT_EQ(log.Count("Finish"), 1u);
    EXPECT_TRUE(log.Contains("Cost of units in queue: 77"));
    EXPECT_EQ(store->Commits() - commitsBefore, 1) << "the dawn keys are one commit";
    auto disk = StoreOnDisk();
    EXPECT_EQ(disk->GetInt(DAY_KEY, -1), 1);
    EXPECT_EQ(disk->GetInt(GOLD_KEY, -1), game.friendlyTeam->gold + 77);
}

TEST_F(EndlessNightTest, ANightWhoseStatueFellIsNeverSavedAsSurvived) {
    Game& game = StartNight();
    EndlessDeads& level = Night();
    ShortNight(level, 2.0f);
    RunGameSeconds(0.5);
    game.friendlyStatue->health = 0.0f;
    RunFrames(2);
    ASSERT_EQ(game.winningTeam, game.enemyTeam.get());
    // The clock runs out before the loss step stops time.
    level.GoTo(&EndlessDeads::WaitForWin);
    level.timeInState = 1.99f;
    RunFrames(3);
    ASSERT_TRUE(level.state == &EndlessDeads::Sunrise);
    EXPECT_EQ(game.winningTeam, game.enemyTeam.get());
    EXPECT_FALSE(StoreOnDisk()->HasKey(DAY_KEY));
    EXPECT_EQ(EndlessDeadsData::GetCurrentDay(), 0);
}

TEST_F(EndlessNightTest, ABarricadeIsSpentOnlyByTheNightItStoodIn) {
    store->SetInt("endlessDeads_hasBarricade", 1);
    store->Flush();
    Game& game = StartNight();
    EXPECT_EQ(game.barricades.size(), 1u);
    RunGameSeconds(1.0);
    // Something else saving mid-night must not make a spent barricade durable.
    store->SetInt("unrelated", 1);
    store->Flush();
    EXPECT_EQ(StoreOnDisk()->GetInt("endlessDeads_hasBarricade"), 1) << "kept while the night is undecided";
    // Save and quit, then the same night again: the barricade stands once more.
    LoadScene("Placeholder");
    Game& again = StartNight();
    EXPECT_EQ(again.barricades.size(), 1u);
    EXPECT_EQ(EndlessDeadsData::GetCurrentDay(), 0) << "resumed at the same night";
    ShortNight(Night(), 1.0f);
    ASSERT_TRUE(RunUntilDawn());
    EXPECT_EQ(StoreOnDisk()->GetInt("endlessDeads_hasBarricade"), 0) << "the dawn spends it";
}

TEST_F(EndlessNightTest, TheFirstNightSetsUpItsFixedArmyAndTheFallenMage) {
    Game& game = StartNight();
    const engine::Vec3 statue = game.friendlyStatue->Owner().GetTransform().Position();
    struct Expected {
        UnitType kind;
        float dx, dy;
    };
    for (const Expected& e : {Expected{UnitType::MINER, 2, 0}, Expected{UnitType::VUVIVAZU_VAROZID, 4, 0},
                              Expected{UnitType::ARCHER, 3, 1}, Expected{UnitType::RIVOREZURA_ENDLESS_DEADS, 3, -1}}) {
        EXPECT_EQ(game.friendlyTeam->NumberOfUnitsOfType(e.kind), 1) << engine::EnumName(e.kind);
    }
    EXPECT_EQ(game.friendlyTeam->gold, Night().friendlyTeam.startingGold) << "the first night ignores the record's gold";
    EXPECT_FLOAT_EQ(game.friendlyStatue->health, game.friendlyStatue->maxHealth);
    bool mageFound = false;
    for (game::Unit* unit : game.friendlyTeam->units) EXPECT_NE(unit->type, UnitType::VEVERORO) << "the mage is on no side";
    for (engine::GameObject* root : engine->Scenes().ActiveScene().Roots())
        for (game::Unit* unit : root->GetComponentsInChildren<game::Unit>(true))
            if (unit->type == UnitType::VEVERORO && unit->Owner().ActiveInHierarchy()) {
                mageFound = true;
                EXPECT_FALSE(unit->Enabled());
                EXPECT_NEAR(unit->Owner().GetTransform().Position().x, statue.x - 2.0f, 0.01f);
            }
    EXPECT_TRUE(mageFound);
    ASSERT_NE(game.endlessDeadsDay.Get(), nullptr);
    EXPECT_EQ(game.endlessDeadsDay->text, "Night 1");
}

struct RestoreCase {
    const char* name;
    int day;
    const char* units; ///< the survivors record as stored
    int archers;
    float firstArcherHealthLoss; ///< negative: full health
};

class EndlessNightRestoreTest : public EndlessNightTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(EndlessNightRestoreTest, AContinuedNightRestoresTheSurvivorsGoldAndStatue) {
    const RestoreCase& c = GetParam();
    store->SetInt(DAY_KEY, c.day);
    store->SetInt(GOLD_KEY, 777);
    // The record numbers its kinds by the unit kind's value.
    std::string units = c.units;
    for (size_t at = 0; (at = units.find_first_of("AS", at)) != std::string::npos;)
        units.replace(at, 1, std::to_string(static_cast<int>(units[at] == 'A' ? UnitType::ARCHER : UnitType::STATUE)));
    store->SetString("endlessDeads_units", units);
    store->SetFloat("endlessDeads_statueHealthLost", 300.0f);
    store->Flush();
    Game& game = StartNight();
    EXPECT_EQ(game.friendlyTeam->NumberOfUnitsOfType(UnitType::ARCHER), c.archers);
    EXPECT_EQ(game.friendlyTeam->NumberOfUnitsOfType(UnitType::STATUE), 1) << "no second statue";
    EXPECT_EQ(game.friendlyTeam->NumberOfUnitsOfType(UnitType::MINER), 0) << "no first-night set-up";
    EXPECT_EQ(game.friendlyTeam->gold, 777);
    EXPECT_FLOAT_EQ(game.friendlyStatue->maxHealth - game.friendlyStatue->health, 300.0f);
    for (game::Unit* unit : game.friendlyTeam->units)
        if (unit->type == UnitType::ARCHER) {
            const float loss = c.firstArcherHealthLoss < 0 ? 0.0f : c.firstArcherHealthLoss;
            EXPECT_FLOAT_EQ(unit->maxHealth - unit->health, loss);
            break;
        }
    EXPECT_EQ(game.endlessDeadsDay->text, "Night " + std::to_string(c.day + 1));
}

// A stands for an archer, S for the statue.
INSTANTIATE_TEST_SUITE_P(
    Cases, EndlessNightRestoreTest,
    ::testing::Values(RestoreCase{"Wounded", 2, R"({"units":[A,A],"healthLoss":[40,0]})", 2, 40.0f},
                      RestoreCase{"StatueSkippedButIndexed", 3, R"({"units":[S,A],"healthLoss":[500,25]})", 1, 25.0f},
                      RestoreCase{"LossListShorter", 1, R"({"units":[A,A],"healthLoss":[]})", 2, -1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EndlessNightTest, AnEmptyFieldSpeedsTheNightUpElevenTimesAndLogsItOnce) {
    engine::LogCapture log;
    StartNight();
    EndlessDeads& level = Night();
    RunFrames(3);
    // Call off the night's wave: the field stays empty.
    level.StopAllRoutines();
    level.numUnitsToSpawn = level.numUnitsSpawned = 0;
    ASSERT_TRUE(level.state == &EndlessDeads::Night);
    for (game::Unit* dead : std::vector<game::Unit*>(Game::instance->enemyTeam->units))
        if (dead->type != UnitType::STATUE) {
            Game::instance->enemyTeam->RemoveUnit(dead);
            dead->Owner().SetActive(false);
        }
    ASSERT_EQ(level.numUnitsSpawned, level.numUnitsToSpawn);
    ASSERT_EQ(Game::instance->enemyTeam->GetPopulation(), 0);
    const float before = level.timeInState;
    RunGameSeconds(1.0);
    EXPECT_NEAR(level.timeInState - before, 11.0f, 0.3f);
    EXPECT_EQ(log.Count("Speed up"), 1u) << "once per speed-up, not every frame";
    // A dead coming out stops it; the next empty field is a new speed-up.
    game::Unit* dead = Game::instance->enemyTeam->BuildUnit(UnitType::ZOMBIE, true);
    ASSERT_NE(dead, nullptr);
    const float walking = level.timeInState;
    RunGameSeconds(1.0);
    EXPECT_NEAR(level.timeInState - walking, 1.0f, 0.1f);
    Game::instance->enemyTeam->RemoveUnit(dead);
    dead->Owner().SetActive(false);
    RunFrames(2);
    EXPECT_EQ(log.Count("Speed up"), 2u);
}

TEST_F(EndlessNightTest, LightningStrikesEightToTwentyEightSecondsApartUnderTheCamera) {
    StartNight();
    EndlessDeads& level = Night();
    ShortNight(level, 1000.0f);
    RunFrames(2);
    ASSERT_GT(level.nextLightningStrike, 0.0f) << "the first check only schedules";
    engine::LogCapture log;
    for (int strike = 0; strike < 3; ++strike) {
        const double now = engine::Time::time();
        const double gap = level.nextLightningStrike - now;
        EXPECT_GE(gap, 0.0) << "strike " << strike;
        EXPECT_LE(gap, 28.05) << "strike " << strike;
        const float due = level.nextLightningStrike;
        ASSERT_TRUE(RunUntil([&] { return level.nextLightningStrike != due; }, 60 * 40));
        const double interval = level.nextLightningStrike - engine::Time::time();
        EXPECT_GE(interval, 8.0 - 0.05);
        EXPECT_LE(interval, 28.0 + 0.05);
        EXPECT_GE(level.lightningTop.x, -10.0f);
        EXPECT_LE(level.lightningTop.x, 10.0f);
        EXPECT_NEAR(level.lightningBottom.x, level.lightningTop.x, 1.0f);
        bool bolt = false;
        for (game::Lightning* l : engine::Camera::Main()->Owner().GetComponentsInChildren<game::Lightning>())
            bolt = bolt || l->HasStart;
        EXPECT_TRUE(bolt) << "a bolt runs under the camera";
    }
}

// A template missing one of the night's pieces: the night plays to dawn without it
// and says so once.
struct MissingPieceCase {
    const char* name;
    const char* field;    ///< the level field changed, or "" for none
    const char* value;    ///< its new value, as JSON
    bool moonWithoutLight; ///< the moon is drawn without the scene light it carries
    const char* logged;
};

class EndlessNightMissingPieceTest : public EndlessNightTest, public ::testing::WithParamInterface<MissingPieceCase> {
protected:
    /// The real endless template with one field changed, under a test name of its own.
    void WriteTemplate(const MissingPieceCase& c) {
        std::ifstream in(std::string(STATUEFALL_SOURCE_CONTENT) + "/Levels/Endless Deads/EndlessDeads.json");
        std::stringstream text;
        text << in.rdbuf();
        nlohmann::json level = nlohmann::json::parse(text.str());
        if (*c.field) level["components"][0][c.field] = nlohmann::json::parse(c.value);
        Content("Levels/Test/EndlessNight.json", level.dump());
        if (c.moonWithoutLight) {
            std::ifstream moonIn(std::string(STATUEFALL_SOURCE_CONTENT) + "/LevelBackgrounds/Moon.json");
            std::stringstream moonText;
            moonText << moonIn.rdbuf();
            nlohmann::json moon = nlohmann::json::parse(moonText.str());
            moon.erase("children");
            Content("LevelBackgrounds/Moon.json", moon.dump());
        }
    }
};

TEST_P(EndlessNightMissingPieceTest, TheNightPlaysToDawnWithoutItAndLogsOnce) {
    const MissingPieceCase& c = GetParam();
    WriteTemplate(c);
    engine::LogCapture log;
    Game& game = StartMatch("Test/EndlessNight");
    RunFrames(1);
    EndlessDeads& level = Night();
    ShortNight(level, 3.0f);
    // A bolt on the way, so the flash meets the missing sky too.
    level.nextLightningStrike = static_cast<float>(engine::Time::time()) + 0.5f;
    ASSERT_TRUE(RunUntilDawn());
    RunGameSeconds(3.5); // through the sunrise's flare
    EXPECT_EQ(game.winningTeam, game.friendlyTeam.get());
    EXPECT_TRUE(log.Contains("Win: 1"));
    EXPECT_EQ(log.Count(c.logged), 1u) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EndlessNightMissingPieceTest,
    ::testing::Values(
        MissingPieceCase{"NoMusic", "endlessLevelMusic", "[]", false, "has no night music"},
        MissingPieceCase{"NoBackground", "backgroundPrefab", R"("")", false, "no background to colour"},
        MissingPieceCase{"BackgroundWithoutStars", "backgroundPrefab", R"("LevelBackgrounds/Moon/Background")", false,
                         "has no EndlessDeadsNightBackground"},
        MissingPieceCase{"NoRain", "foregroundPrefab", R"("LevelBackgrounds/Moon/Foreground")", false, "the night is dry"},
        MissingPieceCase{"NoLight", "", "", true, "no scene light"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
