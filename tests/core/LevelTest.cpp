/*
 * Checks how a Level loads, runs and ends, using small JSON templates written by the tests as well
 * as the campaign's own content. Templates go into the content folder first, then the content
 * index is built, then a level is instantiated and loaded. LoadLevel puts the statues and walls
 * into the Game, the two teams are built from those, and LoadAi runs once both teams exist. Many
 * tests drive a Game component that is disabled, calling the level's steps by hand or running
 * frames, while the last few start whole matches through StartMatch. Game, Level, Hud and
 * CampaignData keep static state that outlives a test, so the fixture clears it.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/Level.h"
#include "core/Statue.h"
#include "core/Team.h"
#include "core/TeamAi.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Json.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "interface/Hud.h"
#include "progress/CampaignData.h"
#include "support/MatchFixture.h"
// The fixture's systems are held by unique_ptr and must be complete here.
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/EventSystem.h"

namespace {

using game::Level;
using game::UnitType;
using engine::Json;

// Half way between the field's top and bottom. Both screen edges are placed at this height, and
// the statues and walls are expected there too.
constexpr float MIDDLE_Y = (game::Game::BATTLEFIELD_TOP + game::Game::BATTLEFIELD_BOTTOM) / 2.0f;
/// A kind no campaign content builds, so the test's own template is the cache's only one.
constexpr UnitType TEST_KIND = UnitType::ZOMBIE_RISER_CRAWLER;

/// The lines logged at warning level or above while it lives.
class WarningLines {
public:
    // The sink captures `this`, so the object must stay at one address until the destructor
    // removes the sink. That is why copying is deleted below.
    WarningLines() {
        id = engine::Log::AddSink([this](engine::Log::Level level, std::string_view line) {
            // The view is copied into a string of its own, so the stored line does not depend on
            // the logger's buffer.
            if (level >= engine::Log::Level::WARNING) lines.emplace_back(line);
        });
    }
    // Without this the log would go on calling a sink whose object is gone.
    ~WarningLines() { engine::Log::RemoveSink(id); }
    WarningLines(const WarningLines&) = delete;
    WarningLines& operator=(const WarningLines&) = delete;
    std::vector<std::string> lines;

private:
    int id = 0;
};

// Puts the collected lines into one failure message, each ended by a line break. No lines give an
// empty string.
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

/// A level template: a small standard level whose members `overrides` (JSON object
/// text) replaces.
std::string LevelTemplate(const std::string& overrides = "{}") {
    // The two sides differ in statue health and gold (1500 and 500 against 1000 and 300), so a
    // test that reads the wrong side's value fails.
    Json level = Json::parse(R"({
        "type": "Level", "levelType": "STANDARD",
        "friendlyTeam": {"statue": "Levels/Test/Statue", "statueHealth": 1500, "startingGold": 500,
                         "unitTypes": ["MINER", "RIVOREZURA"]},
        "enemyTeam": {"statue": "Levels/Test/Statue", "statueHealth": 1000, "startingGold": 300},
        "desperationSpawnGroup": {"units": []}})");
    const Json changes = Json::parse(overrides);
    // Replaces whole top-level members and does not merge inside them. An override of "enemyTeam"
    // that gives only spawn groups would lose the statue, its health and the gold, so overrides of
    // a team have to repeat those fields.
    for (auto it = changes.begin(); it != changes.end(); ++it) level[it.key()] = it.value();
    Json tree = Json::object();
    tree["name"] = "TestLevel";
    tree["tag"] = "Level";
    // The level is the sole component of the object, whose tag is "Level" like that of the
    // campaign's templates.
    tree["components"] = Json::array({level});
    return tree.dump();
}

/// The side's units of a kind, by the template kind the cache keys them by.
int32_t CountOfKind(const game::Team& team, UnitType kind = TEST_KIND) {
    // Walks the units now on the team, so a unit that has left the list is no longer counted.
    // Calls at different moments can be compared to see how many joined.
    return static_cast<int32_t>(std::count_if(team.units.begin(), team.units.end(),
                                              [kind](const game::Unit* unit) { return unit->prefabType == kind; }));
}

// Fixture that builds a match in steps. AddLevel has to come before the content index is built,
// MakeLevel makes the Game if there is none yet, and LoadLevel, MakeTeams and LoadAi follow in
// that order, which LoadMatch runs in one go. The pointers `game` and `level` refer to the objects
// in use and are not owners.
class LevelTest : public matchtest::MatchFixture {
protected:
    void SetUp() override {
        // The fixture mirrors the content into this folder without making it first.
        std::filesystem::create_directories(folder.root / "content");
        MatchFixture::SetUp();
        // This flag is static, so it is put back to false before a test as well as after it. A
        // finished campaign changes which kinds the user is offered.
        game::CampaignData::isCampaignFinished = false;
        // The statue that LevelTemplate names for both sides, with nothing but a Statue component.
        Content("Levels/Test/Statue.json", R"({"name": "TestStatue", "components": [{"type": "Statue"}]})");
        // A unit template whose prefabType is TEST_KIND, the value CountOfKind compares by
        // default.
        Content("Units/Test/Crawler.json",
                R"({"name": "Crawler", "components": [{"type": "Unit", "prefabType": "ZOMBIE_RISER_CRAWLER"}]})");
    }
    // The static pointers are cleared after the base fixture has shut down. Otherwise the next
    // test would start with pointers to this test's objects.
    void TearDown() override {
        MatchFixture::TearDown();
        game::Game::instance = nullptr;
        game::Level::instance = nullptr;
        game::Hud::instance = nullptr;
        game::CampaignData::isCampaignFinished = false;
    }

    /// The match controller with just what a level needs: both ends of the field
    /// (box colliders 2 wide at x -6 and 66), a camera, the music source and the
    /// message box. Its own start-up never runs.
    game::Game& MakeGame() {
        // Builds the content index only if the test has not done so. Templates added after this
        // point come too late for it.
        if (!index) UseContent();
        engine::GameObject* camera = engine::GameObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        // With an orthographic size of 3.2 the view is 6.4 units high. Its width follows from the
        // screen's shape, so tests ask Game::ScreenWidth() and do not assume a number.
        camera->GetTransform().SetPosition({0, -2.2f, -10});
        camera->AddComponent<engine::Camera>()->orthographicSize = 3.2f;

        engine::GameObject* object = engine::GameObject::Create("Game");
        object->AddComponent<engine::AudioSource>();
        game = object->AddComponent<game::Game>();
        // The component is switched off before any frame runs with it. What start-up would
        // otherwise provide is therefore set by hand below, including the static instance.
        game->SetEnabled(false);
        game->screenEdgeLeft.target.Reset(MakeEdge("ScreenEdgeLeft", -6));
        game->screenEdgeRight.target.Reset(MakeEdge("ScreenEdgeRight", 66));
        // The text is a child of the box, so switching the box on or off shows or hides the whole
        // message.
        engine::GameObject* box = engine::GameObject::Create("TutorialMessage");
        engine::GameObject::Create("Text", box)->AddComponent<engine::Text>();
        game->tutorialMessage.target.Reset(box);
        game::Game::instance = game;
        return *game;
    }

    // The box is 2 wide and centred on x, so its inner side lies 1 unit towards the field: -6 + 1
    // = -5 on the left and 66 - 1 = 65 on the right. Positions expected in the tests are counted
    // from those inner sides.
    engine::GameObject* MakeEdge(const std::string& name, float x) {
        engine::GameObject* edge = engine::GameObject::Create(name);
        edge->GetTransform().SetPosition({x, MIDDLE_Y, 0});
        edge->AddComponent<engine::BoxCollider2D>()->SetSize({2, 10});
        return edge;
    }

    /// A level template of the test's own, "Levels/Test/<name>"; before MakeGame,
    /// which builds the content index.
    void AddLevel(const std::string& name, const std::string& text) { Content("Levels/Test/" + name + ".json", text); }

    /// Instantiates "Levels/<path>".
    Level& MakeLevel(const std::string& path) {
        // A Game that exists is used again, so several levels can be loaded into one match
        // controller. A test that changes the scene must set `game` to null first, or the new
        // level would be given the old scene's Game.
        if (!game) MakeGame();
        engine::GameObject* object = templates->Instantiate("Levels/" + path);
        EXPECT_NE(object, nullptr) << path;
        Level* found = object ? object->GetComponent<Level>() : nullptr;
        // Throws because the function has to return a reference, and gtest's fatal assertions can
        // be used only in functions that return void. The expectation above has by then reported
        // the path if nothing was instantiated.
        if (!found) throw std::runtime_error("no Level in " + path);
        level = found;
        return *found;
    }

    /// Both sides as the match start-up makes them after the level loaded.
    void MakeTeams() {
        // Needs LoadLevel to have run, because the walls and statues passed here are the ones it
        // stored in the Game. The user's side stands at the left edge with direction 1, the
        // computer's at the right with -1. Teams from an earlier call are destroyed by the
        // assignment.
        game->friendlyTeam = std::make_unique<game::Team>(game->screenEdgeLeft.Get(), game->friendlyWall.Get(), 1,
                                                          game->friendlyStatue.Get(), level->friendlyTeam);
        game->enemyTeam = std::make_unique<game::Team>(game->screenEdgeRight.Get(), game->enemyWall.Get(), -1,
                                                       game->enemyStatue.Get(), level->enemyTeam);
        // The sides point at each other, so this can be done only when both exist.
        game->friendlyTeam->SetEnemy(game->enemyTeam.get());
        game->enemyTeam->SetEnemy(game->friendlyTeam.get());
    }

    /// Loads the test level, makes the sides, runs LoadAi: a match ready to start.
    void LoadMatch(const std::string& name = "Level") {
        // LoadAi comes last since it sets gold and stance on teams that MakeTeams creates, and may
        // take the enemy's statue out of its team again.
        MakeLevel("Test/" + name);
        level->LoadLevel();
        MakeTeams();
        level->LoadAi();
    }

    // Null until MakeGame runs. MakeLevel takes null to mean that a Game has to be made.
    game::Game* game = nullptr;
    Level* level = nullptr;
};

// Statues stand 7 units inside the inner edges (-5 + 7 = 2 and 65 - 7 = 58) and walls 1.7 units
// inside (-5 + 1.7 = -3.3 and 65 - 1.7 = 63.3). Walls also sit at z -1, and the enemy's objects
// are mirrored by an x scale of -1.
TEST_F(LevelTest, LoadLevelPlacesStatuesAndWallsFromTheInnerEdges) {
    AddLevel("Level", LevelTemplate());
    MakeLevel("Test/Level");
    level->LoadLevel();

    EXPECT_EQ(Level::instance, level);
    ASSERT_TRUE(game->friendlyStatue);
    ASSERT_TRUE(game->enemyStatue);
    ASSERT_TRUE(game->friendlyWall);
    ASSERT_TRUE(game->enemyWall);
    struct Case {
        const char* what;
        engine::GameObject* object;
        engine::Vec3 position;
        float scaleX;
    };
    // Inner edges: -5 on the left, 65 on the right.
    const Case cases[] = {
        {"friendly statue", &game->friendlyStatue->Owner(), {2.0f, MIDDLE_Y, 0.0f}, 1.0f},
        {"enemy statue", &game->enemyStatue->Owner(), {58.0f, MIDDLE_Y, 0.0f}, -1.0f},
        {"friendly wall", game->friendlyWall.Get(), {-3.3f, MIDDLE_Y, -1.0f}, 1.0f},
        {"enemy wall", game->enemyWall.Get(), {63.3f, MIDDLE_Y, -1.0f}, -1.0f},
    };
    for (const Case& c : cases) {
        const engine::Vec3 p = c.object->GetTransform().Position();
        EXPECT_NEAR(p.x, c.position.x, 1e-4) << c.what;
        EXPECT_NEAR(p.y, c.position.y, 1e-4) << c.what;
        EXPECT_NEAR(p.z, c.position.z, 1e-4) << c.what;
        EXPECT_FLOAT_EQ(c.object->GetTransform().LocalScale().x, c.scaleX) << c.what;
    }
    EXPECT_FLOAT_EQ(game->friendlyStatue->maxHealth, 1500.0f);
    EXPECT_FLOAT_EQ(game->enemyStatue->maxHealth, 1000.0f);
}

// Both levels share one Game, since the second MakeLevel finds `game` set. No frame runs between
// the second LoadLevel and the checks, so the first level must already be inactive when that call
// returns.
TEST_F(LevelTest, LoadingASecondLevelReplacesTheFirst) {
    AddLevel("Level", LevelTemplate());
    Level& first = MakeLevel("Test/Level");
    first.LoadLevel();
    engine::GameObject* firstObject = &first.Owner();
    Level& second = MakeLevel("Test/Level");
    second.LoadLevel();
    EXPECT_EQ(Level::instance, &second);
    EXPECT_FALSE(firstObject->ActiveSelf());
}

// The flag starts out false although the disk may say otherwise, as in a freshly started program.
// LoadLevel must therefore take the saved record into account itself before it decides on the
// kinds.
TEST_F(LevelTest, ACampaignFinishedInAnEarlierRunOffersEverySixKindsInTheFirstMatch) {
    const std::vector<UnitType> levelKinds = {UnitType::MINER, UnitType::RIVOREZURA};
    const std::vector<UnitType> allKinds = {UnitType::MINER,    UnitType::RIVOREZURA, UnitType::ARCHER,
                                            UnitType::VUVIVAZU, UnitType::VEVERORO,   UnitType::GIANT};
    struct Case {
        const char* saved; ///< the slot's record on disk; null: none
        std::vector<UnitType> expected;
    };
    // Both records hold level 12, so the finished flag alone makes the difference between two
    // kinds and six. The finished record comes last because each pass first asserts that the flag
    // is still false.
    const Case cases[] = {
        {nullptr, levelKinds},
        {R"({"level": 12, "isCampaignFinished": false})", levelKinds},
        {R"({"level": 12, "isCampaignFinished": true})", allKinds},
    };
    AddLevel("Level", LevelTemplate());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved ? c.saved : "no record");
        if (c.saved) SaveFromEarlierRun({{"campaign0", c.saved}});
        ASSERT_FALSE(game::CampaignData::isCampaignFinished) << "nothing read yet in this run";
        Level& loaded = MakeLevel("Test/Level");
        loaded.LoadLevel();
        EXPECT_EQ(loaded.friendlyTeam.unitTypes, c.expected);
    }
}

TEST_F(LevelTest, LoadAiSetsGoldAndTheEnemyAttacksInEveryLevelType) {
    const char* const types[] = {"STANDARD", "DEFENCE", "ATTACK", "ARENA", "LAST_MAN_STANDING"};
    // Glues the type into a JSON object, for example {"levelType": "DEFENCE"}. All templates are
    // written before the first LoadMatch, which builds the content index.
    for (const char* type : types) AddLevel(type, LevelTemplate(std::string(R"({"levelType": ")") + type + "\"}"));
    for (const char* type : types) {
        SCOPED_TRACE(type);
        LoadMatch(type);
        game::Team& enemy = *game->enemyTeam;
        ASSERT_NE(level->enemyAi, nullptr);
        EXPECT_EQ(level->enemyAi->team, &enemy);
        EXPECT_EQ(game->friendlyTeam->gold, 500);
        EXPECT_EQ(enemy.gold, 300);
        EXPECT_EQ(enemy.stance, game::Team::Stance::ATTACK);
        // The template gives 500 gold to the user and 300 to the enemy, and the type is the only
        // thing that changes between passes. The user's side must not be sent to attack by LoadAi,
        // as its stance is the player's to choose.
        EXPECT_NE(game->friendlyTeam->stance, game::Team::Stance::ATTACK);
    }
}

TEST_F(LevelTest, DefenceLevelRemovesTheEnemyStatueAfterLoadAi) {
    struct Case {
        const char* type;
        bool statueKept;
    };
    const Case cases[] = {{"DEFENCE", false}, {"STANDARD", true}};
    for (const Case& c : cases) AddLevel(c.type, LevelTemplate(std::string(R"({"levelType": ")") + c.type + "\"}"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        MakeLevel(std::string("Test/") + c.type);
        level->LoadLevel();
        // The raw pointer is taken before LoadAi because in a DEFENCE level the Game's own
        // reference is expected to be empty afterwards. STANDARD runs through the same checks to
        // show that the statue stays in the other case.
        game::Statue* statue = game->enemyStatue.Get();
        ASSERT_NE(statue, nullptr);
        MakeTeams();
        level->LoadAi();
        const auto& units = game->enemyTeam->units;
        const bool inUnits = std::find(units.begin(), units.end(), statue) != units.end();
        EXPECT_EQ(inUnits, c.statueKept);
        EXPECT_EQ(static_cast<bool>(game->enemyStatue), c.statueKept);
        EXPECT_EQ(statue->Owner().ActiveSelf(), c.statueKept);
        if (!c.statueKept) {
            // The base rule can then only make the user lose.
            level->UpdateWinCondition();
            EXPECT_EQ(game->winningTeam, nullptr);
        }
    }
}

// The user's side is looked at first, so 0 against 0 is a loss for the user. With 1 against 0 the
// user wins, with 0 against 3 the enemy does, and 2 against 3 leaves the match open.
TEST_F(LevelTest, LastManStandingWaitsOneSecondThenEmptySideLosesUserFirst) {
    struct Case {
        int32_t userPopulation;
        int32_t enemyPopulation;
        bool userWins;
        bool enemyWins;
    };
    const Case cases[] = {{0, 0, false, true}, {1, 0, true, false}, {0, 3, false, true}, {2, 3, false, false}};
    AddLevel("Level", LevelTemplate(R"({"levelType": "LAST_MAN_STANDING"})"));
    // Done once for all passes: MakeGame finds the index set and does not build it again.
    UseContent();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.userPopulation << " vs " << c.enemyPopulation);
        // A new scene restarts the time since level load, which the one-second wait is measured
        // by. Without it a later pass would begin with the second already over.
        engine->Scenes().LoadScene("Placeholder");
        RunFrames(1);
        // The old scene's Game must not be used again. Null makes LoadMatch build a new one
        // through MakeLevel.
        game = nullptr;
        LoadMatch();
        // Population is written directly, so no units have to be made. The rule is judged by this
        // number and not by the length of the unit list.
        game->friendlyTeam->population = c.userPopulation;
        game->enemyTeam->population = c.enemyPopulation;
        // The checks at 0.9 and 1.1 seconds lie on either side of the one-second limit, with room
        // for the length of a frame.
        RunUntil([] { return engine::Time::TimeSinceLevelLoad() > 0.9; });
        EXPECT_EQ(game->winningTeam, nullptr) << "no result within the first second";
        RunUntil([] { return engine::Time::TimeSinceLevelLoad() > 1.1; });
        EXPECT_EQ(game->winningTeam == game->friendlyTeam.get(), c.userWins);
        EXPECT_EQ(game->winningTeam == game->enemyTeam.get(), c.enemyWins);
    }
}

// The two flags cover all four combinations. When both statues are dead the user's is judged
// first, so the enemy wins.
TEST_F(LevelTest, StandardRuleLosesOnTheUsersStatueFirstThenWinsOnTheEnemys) {
    struct Case {
        bool userStatueDead;
        bool enemyStatueDead;
        bool userWins;
        bool enemyWins;
    };
    const Case cases[] = {
        {false, false, false, false}, {true, false, false, true}, {false, true, true, false}, {true, true, false, true}};
    AddLevel("Level", LevelTemplate());
    UseContent();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.userStatueDead << c.enemyStatueDead);
        engine->Scenes().LoadScene("Placeholder");
        RunFrames(1);
        game = nullptr;
        LoadMatch();
        if (c.userStatueDead) game->friendlyStatue->health = 0;
        if (c.enemyStatueDead) game->enemyStatue->health = 0;
        // Called directly after the health is set, with no frame in between, so the result comes
        // from this call alone.
        level->UpdateWinCondition();
        EXPECT_EQ(game->winningTeam == game->friendlyTeam.get(), c.userWins);
        EXPECT_EQ(game->winningTeam == game->enemyTeam.get(), c.enemyWins);
    }
}

// With no entry of its own, a miner has a target of 5, the five other campaign kinds 3 and
// anything else 0. The teams need no edges, walls or statues here, because only their build
// targets matter.
TEST_F(LevelTest, BuildTargetsTakeTheFirstMatchingEntryElseTheDefault) {
    Level::TeamVariables plain;
    Level::TeamVariables tuned;
    // Archers are listed twice and the first entry, 7, must win over 9. The giant's 0 is an entry
    // like any other and must not fall back to the default of 3.
    tuned.buildTargets = {{UnitType::ARCHER, 7}, {UnitType::ARCHER, 9}, {UnitType::GIANT, 0}};
    const game::Team plainTeam(nullptr, nullptr, -1, nullptr, plain);
    const game::Team tunedTeam(nullptr, nullptr, -1, nullptr, tuned);
    struct Case {
        const game::Team* team;
        UnitType kind;
        int32_t expected;
    };
    const Case cases[] = {
        {&plainTeam, UnitType::MINER, 5},      {&plainTeam, UnitType::RIVOREZURA, 3},
        {&plainTeam, UnitType::ARCHER, 3},     {&plainTeam, UnitType::VUVIVAZU, 3},
        {&plainTeam, UnitType::VEVERORO, 3},   {&plainTeam, UnitType::GIANT, 3},
        {&plainTeam, UnitType::ZOMBIE, 0},     {&plainTeam, UnitType::STATUE, 0},
        {&tunedTeam, UnitType::ARCHER, 7},     {&tunedTeam, UnitType::GIANT, 0},
        {&tunedTeam, UnitType::MINER, 5},      {&tunedTeam, UnitType::BARRICADE, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Level::GetTeamAiBuildTargetForUnit(*c.team, c.kind), c.expected)
            << engine::EnumName(c.kind) << (c.team == &tunedTeam ? " tuned" : " plain");
}

TEST_F(LevelTest, SpawnGroupsAreReleasedOnceAtTheirTime) {
    // The whole enemy team is written out because an override replaces the member. The groups hold
    // one and two units, so the running total shows which have come: 0, then 1, then 3.
    AddLevel("Level", LevelTemplate(R"({"enemyTeam": {
        "statue": "Levels/Test/Statue", "statueHealth": 1000, "startingGold": 300,
        "spawnGroups": [{"time": 0, "units": ["ZOMBIE_RISER_CRAWLER"]},
                        {"time": 1.0, "units": ["ZOMBIE_RISER_CRAWLER", "ZOMBIE_RISER_CRAWLER"]}]}})"));
    MakeGame();
    // The unit cache is filled after MakeGame has built the content index and before any group
    // falls due. The assertion on GetUnitData stops the test early if the template did not reach
    // the cache, as the counts below would then say nothing about timing.
    game::AssetCache::Init(false);
    LoadMatch();
    game::Team& enemy = *game->enemyTeam;
    auto built = [&] { return CountOfKind(enemy); };
    ASSERT_NE(game::Unit::GetUnitData(TEST_KIND), nullptr) << "the test's unit template is not cached";

    // Time stands still behind the briefing: nothing is due.
    engine::Time::SetTimeScale(0.0f);
    RunFrames(10);
    EXPECT_EQ(built(), 0);
    engine::Time::SetTimeScale(1.0f);
    RunFrames(2);
    EXPECT_EQ(built(), 1) << "a group at time 0 comes once time runs";
    EXPECT_TRUE(level->enemyTeam.spawnGroups[0].hasSpawned);
    EXPECT_FALSE(level->enemyTeam.spawnGroups[1].hasSpawned);
    // Stops just short of the second group's time of 1.0, then just past it. The timer itself is
    // watched because it is what the groups are compared with.
    RunUntil([&] { return level->spawnGroupTimer > 0.95f; });
    EXPECT_EQ(built(), 1);
    RunUntil([&] { return level->spawnGroupTimer > 1.05f; });
    // One unit from the first group and two from the second. The population must match, so spawned
    // units count towards the side's size.
    EXPECT_EQ(built(), 3);
    EXPECT_EQ(enemy.population, 3);
    RunGameSeconds(2.0);
    EXPECT_EQ(built(), 3) << "each group comes once";
}

TEST_F(LevelTest, PausedSpawnGroupsAreNotDue) {
    AddLevel("Level", LevelTemplate(R"({"pauseSpawnGroups": true})"));
    LoadMatch();
    RunGameSeconds(1.0);
    // The timer itself stands still while groups are paused, so no time is saved up during a pause
    // that would release several groups at once later.
    EXPECT_FLOAT_EQ(level->spawnGroupTimer, 0.0f);
}

// The template leaves out the share, so the level's default applies, which lies between the two
// values tried here. With 1000 health that means no group at 310 and one at 290.
TEST_F(LevelTest, DesperationGroupComesOnceBelowItsShareOfStatueHealth) {
    AddLevel("Level", LevelTemplate(R"({"desperationSpawnGroup": {"units": ["ZOMBIE_RISER_CRAWLER"]}})"));
    MakeGame();
    game::AssetCache::Init(false);
    LoadMatch();
    game::Statue& statue = *game->enemyStatue;
    game::Team& enemy = *game->enemyTeam;
    statue.health = 0.31f * statue.maxHealth;
    level->UpdateSpawnGroups();
    EXPECT_EQ(CountOfKind(enemy), 0);
    statue.health = 0.29f * statue.maxHealth;
    level->UpdateSpawnGroups();
    // The second call finds health still below the limit, so the count of 1 shows that hasSpawned
    // holds back a repeat.
    level->UpdateSpawnGroups();
    EXPECT_EQ(CountOfKind(enemy), 1);
    EXPECT_TRUE(level->desperationSpawnGroup.hasSpawned);
    EXPECT_EQ(level->currentMessage, "tip_reinforcements");
    EXPECT_TRUE(game->tutorialMessage->ActiveSelf());
}

// The level remembers the last key shown, even after hiding it. Showing "tip_attack" again changes
// nothing while it is the remembered key, but once "tip_defend" has taken its place, "tip_attack"
// counts as new and opens the box.
TEST_F(LevelTest, TutorialMessageKeepsAHiddenKeyHiddenUntilAnotherWasShown) {
    AddLevel("Level", LevelTemplate());
    MakeLevel("Test/Level");
    engine::GameObject& box = *game->tutorialMessage.Get();
    level->ShowTutorialMessage("tip_attack");
    EXPECT_TRUE(box.ActiveSelf());
    level->HideTutorialMessage();
    level->ShowTutorialMessage("tip_attack");
    EXPECT_FALSE(box.ActiveSelf()) << "a key shown, hidden and shown again stays hidden";
    level->ShowTutorialMessage("tip_defend");
    level->HideTutorialMessage();
    level->ShowTutorialMessage("tip_attack");
    EXPECT_TRUE(box.ActiveSelf());
    EXPECT_EQ(level->currentMessage, "tip_attack");
}

/// The world box of every renderer under an object.
engine::Bounds RendererBox(const engine::GameObject& object) {
    engine::Bounds box;
    bool first = true;
    for (const engine::Renderer* renderer : object.GetComponentsInChildren<engine::Renderer>(true)) {
        // The first box is copied and not merged, since merging into the default box would also
        // take in whatever area that one starts with. An object without renderers gives the
        // default box.
        if (first) box = renderer->GetBounds();
        else box.Encapsulate(renderer->GetBounds());
        first = false;
    }
    return box;
}

// The parallax is tried at both ends of the camera's travel, because the middle layer has to cover
// the screen at each of them.
TEST_F(LevelTest, BackgroundSetsTheFieldEndsAndTheParallaxTravel) {
    const char* const skies[] = {"Sun", "Moon"};
    for (const char* sky : skies) {
        const std::string folder = std::string("LevelBackgrounds/") + sky + "/";
        AddLevel(sky, LevelTemplate(R"({"backgroundPrefab": ")" + folder + R"(Background", "middlegroundPrefab": ")" +
                                    folder + R"(Middleground", "foregroundPrefab": ")" + folder +
                                    R"(Foreground", "backgroundMusic": "Music/Battle2"})"));
    }
    UseContent();
    for (const char* sky : skies) {
        SCOPED_TRACE(sky);
        // Each sky starts in a scene of its own, so layers of the previous one cannot be counted
        // by the tag searches.
        engine->Scenes().LoadScene("Placeholder");
        RunFrames(1);
        game = nullptr;
        MakeLevel(std::string("Test/") + sky);
        level->LoadLevel();

        // The field's extent is x -5 .. 65, so the ends' colliders keep their places.
        EXPECT_NEAR(game->screenEdgeLeft->GetTransform().Position().x, -6.0f, 1e-3);
        EXPECT_NEAR(game->screenEdgeRight->GetTransform().Position().x, 66.0f, 1e-3);
        EXPECT_NEAR(level->foregroundBounds.Left(), -5.0f, 1e-3);
        EXPECT_NEAR(level->foregroundBounds.Right(), 65.0f, 1e-3);
        for (const char* tag : {"Background", "Middleground", "Foreground"})
            EXPECT_EQ(engine::GameObject::FindAllWithTag(tag).size(), 1u) << tag;
        ASSERT_TRUE(level->backgroundObject);
        // As a child of the camera the background moves along with it and needs no parallax of its
        // own.
        EXPECT_EQ(level->backgroundObject->Parent(), &engine::Camera::Main()->Owner());
        for (const engine::Renderer* renderer :
             level->foregroundObject->GetComponentsInChildren<engine::Renderer>(true))
            EXPECT_EQ(renderer->sortingLayer, "Stage");
        EXPECT_EQ(game->Owner().GetComponent<engine::AudioSource>()->clip.path, "Music/Battle2");

        const float width = game::Game::ScreenWidth();
        engine::Transform& camera = engine::Camera::Main()->Owner().GetTransform();
        // Half a screen width inside the field's left end, the camera shows x -5 at the screen's
        // left side. The middle layer must then start at -5.05, which is 0.05 beyond the visible
        // part. At the right end the same margin gives 65 + 0.05 = 65.05.
        camera.SetPosition({-5.0f + width / 2.0f, -2.2f, -10.0f});
        level->UpdateBackgroundParallax();
        EXPECT_NEAR(RendererBox(*level->middlegroundObject).Left(), -5.05f, 1e-3);
        camera.SetPosition({65.0f - width / 2.0f, -2.2f, -10.0f});
        level->UpdateBackgroundParallax();
        EXPECT_NEAR(RendererBox(*level->middlegroundObject).Right(), 65.05f, 1e-3);

        // A second load replaces each layer; destroying removes all three.
        level->LoadBackground();
        for (const char* tag : {"Background", "Middleground", "Foreground"})
            EXPECT_EQ(engine::GameObject::FindAllWithTag(tag).size(), 1u) << tag;
        level->DestroyBackground();
        for (const char* tag : {"Background", "Middleground", "Foreground"})
            EXPECT_EQ(engine::GameObject::FindWithTag(tag), nullptr) << tag;
    }
}

TEST_F(LevelTest, CheeringAndRunningHomeFollowTheWinner) {
    AddLevel("Level", LevelTemplate(R"({"levelType": "DEFENCE"})"));
    LoadMatch();
    game::Team* user = game->friendlyTeam.get();
    game::Team* enemy = game->enemyTeam.get();
    // Bare units with just the type and team filled in, which is what the level's questions about
    // them depend on here.
    game::Unit swordsman, giant, enemySwordsman;
    swordsman.type = UnitType::RIVOREZURA;
    swordsman.team = user;
    giant.type = UnitType::GIANT;
    giant.team = user;
    enemySwordsman.type = UnitType::RIVOREZURA;
    enemySwordsman.team = enemy;

    EXPECT_FALSE(level->ShouldUnitCheer(swordsman)) << "nobody cheers while no side has won";
    EXPECT_FALSE(level->ShouldRunHome(enemySwordsman));
    game->winningTeam = user;
    EXPECT_TRUE(level->ShouldUnitCheer(swordsman));
    // Being on the winning side is not enough: the giant stays out of the cheering while the
    // swordsman of the same team joins in.
    EXPECT_FALSE(level->ShouldUnitCheer(giant));
    EXPECT_FALSE(level->ShouldUnitCheer(enemySwordsman));
    EXPECT_TRUE(level->ShouldRunHome(enemySwordsman));
    EXPECT_FALSE(level->ShouldRunHome(swordsman));
    EXPECT_TRUE(level->ShouldUnitBeDepressedForLosing(enemySwordsman));
    EXPECT_FALSE(level->ShouldUnitStandStill(swordsman));
    game->winningTeam = enemy;
    EXPECT_TRUE(level->ShouldUnitCheer(enemySwordsman));
    EXPECT_FALSE(level->ShouldRunHome(enemySwordsman)) << "only a user's win sends them home";
    game->winningTeam = nullptr;
}

// The campaign's own levels: each loads cleanly, has every field a level reads,
// and offers the user exactly the kinds unlocked by then.
TEST_F(LevelTest, EveryCampaignLevelLoadsWithEveryFieldAndItsUnlockedKinds) {
    // The order matters, because each level's list is compared with the first entries of this one,
    // order included.
    const std::vector<UnitType> unlockOrder = {UnitType::MINER,    UnitType::RIVOREZURA, UnitType::ARCHER,
                                               UnitType::VUVIVAZU, UnitType::VEVERORO,   UnitType::GIANT};
    // How many of unlockOrder each level offers: archers from 2, spearmen from 5,
    // mages from 7, giants from 10.
    const int kindsOffered[] = {2, 3, 3, 3, 4, 4, 5, 5, 5, 6, 6, 6};
    // These are the names as the JSON spells them, so a change of spelling in the templates has to
    // be made here too.
    const char* const levelKeys[] = {"title",  "levelType",     "goldDistrubtionType", "description",
                                     "toWin",  "tip",           "winMessage",          "friendlyTeam",
                                     "enemyTeam", "backgroundMusic", "backgroundPrefab", "middlegroundPrefab",
                                     "foregroundPrefab", "desperationSpawnGroup", "hasBarricades"};
    const char* const teamKeys[] = {"statue",        "statueHealth", "startingGold", "aiAttackMilitaryPopulationTarget",
                                    "unitTypes",     "startingUnits", "customUnits", "buildTargets", "spawnGroups"};
    MakeGame();
    std::ifstream englishFile(contentRoot / "texts" / "en.json");
    const Json english = Json::parse(englishFile);

    for (int n = 1; n <= 12; ++n) {
        const std::string path = "Levels/Level" + std::to_string(n);
        SCOPED_TRACE(path);
        // The fields are looked up in the template's JSON and not in the loaded Level, whose
        // members exist whether or not the template names them.
        const Json* tree = templates->Resolve(path);
        ASSERT_NE(tree, nullptr);
        ASSERT_TRUE(tree->contains("components"));
        const Json& component = (*tree)["components"][0];
        // The plain level or one of its scripted variants.
        const engine::TypeInfo* kind = engine::TypeRegistry::Current().Find(component.value("type", ""));
        const engine::TypeInfo* plain = engine::TypeRegistry::Current().Find("Level");
        // IsA accepts the plain Level type as well as types derived from it, so a scripted variant
        // passes too.
        EXPECT_TRUE(kind && plain && kind->IsA(*plain)) << component.value("type", "");
        EXPECT_EQ(tree->value("tag", ""), "Level");
        for (const char* key : levelKeys) EXPECT_TRUE(component.contains(key)) << key;
        for (const char* side : {"friendlyTeam", "enemyTeam"})
            for (const char* key : teamKeys) EXPECT_TRUE(component[side].contains(key)) << side << "." << key;
        for (const char* key : {"backgroundPrefab", "middlegroundPrefab", "foregroundPrefab"})
            EXPECT_NE(templates->Resolve(component.value(key, "")), nullptr) << key;
        for (const char* side : {"friendlyTeam", "enemyTeam"})
            EXPECT_NE(templates->Resolve(component[side].value("statue", "")), nullptr) << side << " statue";
        EXPECT_TRUE(index->Contains(component.value("backgroundMusic", ""))) << "music";
        for (const char* key : {"title", "description", "toWin", "tip", "winMessage"})
            EXPECT_TRUE(english.contains(component.value(key, ""))) << key << " has no English text";

        // Starts listening just before the level is instantiated, so the lines collected belong to
        // this level and not to the one before.
        WarningLines warnings;
        engine::GameObject* object = templates->Instantiate(path);
        ASSERT_NE(object, nullptr);
        const Level* loaded = object->GetComponent<Level>();
        ASSERT_NE(loaded, nullptr);
        EXPECT_TRUE(warnings.lines.empty()) << Joined(warnings.lines);

        // Levels count from 1 and the array from 0. Level 5 reads kindsOffered[4] = 4 and so
        // expects the first four kinds, up to VUVIVAZU.
        const std::vector<UnitType> expected(unlockOrder.begin(), unlockOrder.begin() + kindsOffered[n - 1]);
        EXPECT_EQ(loaded->friendlyTeam.unitTypes, expected);
        EXPECT_GT(loaded->enemyTeam.statueHealth, 0);
        EXPECT_GE(loaded->friendlyTeam.startingGold, 0);
        // The lesson's field starts empty for the player, who builds the first miner.
        if (n != 1) {
            EXPECT_FALSE(loaded->friendlyTeam.startingUnits.empty());
        }
        EXPECT_FALSE(loaded->enemyTeam.startingUnits.empty());
        // The computer builds only kinds its side may build.
        for (const auto& target : loaded->enemyTeam.buildTargets)
            EXPECT_NE(std::find(loaded->enemyTeam.unitTypes.begin(), loaded->enemyTeam.unitTypes.end(), target.unitType),
                      loaded->enemyTeam.unitTypes.end())
                << engine::EnumName(target.unitType);
        // Levels are only instantiated here, never loaded through LoadLevel. Each is destroyed at
        // the end of its pass, before the next one is made.
        engine::GameObject::Destroy(object);
    }
}

// Whole matches from the campaign's levels through the match scene.
TEST_F(LevelTest, CampaignLevelsStartAsMatches) {
    for (const char* name : {"Level1", "Level9", "Level12"}) {
        SCOPED_TRACE(name);
        // StartMatch brings its own Game, so the checks go through `match`; the fixture's `game`
        // and `level` stay null in this test.
        game::Game& match = StartMatch(name);
        ASSERT_NE(Level::instance, nullptr);
        const Level& loaded = *Level::instance;
        ASSERT_TRUE(match.friendlyTeam && match.enemyTeam);
        EXPECT_EQ(match.enemyTeam->stance, game::Team::Stance::ATTACK);
        EXPECT_EQ(match.friendlyTeam->gold, loaded.friendlyTeam.startingGold);
        EXPECT_EQ(match.enemyTeam->gold, loaded.enemyTeam.startingGold);
        ASSERT_TRUE(match.friendlyStatue && match.enemyStatue);
        // The edges come from the match scene, so their inner sides are read from the colliders.
        // The distance of 7 is the one that LoadLevel keeps in the small test levels.
        const auto* left = match.screenEdgeLeft->GetComponentInChildren<engine::Collider>(true);
        const auto* right = match.screenEdgeRight->GetComponentInChildren<engine::Collider>(true);
        ASSERT_TRUE(left && right);
        EXPECT_NEAR(match.friendlyStatue->Owner().GetTransform().Position().x, left->GetBounds().Right() + 7.0f, 1e-3);
        EXPECT_NEAR(match.enemyStatue->Owner().GetTransform().Position().x, right->GetBounds().Left() - 7.0f, 1e-3);
        EXPECT_NEAR(match.enemyStatue->maxHealth, static_cast<float>(loaded.enemyTeam.statueHealth), 1e-3);
        RunGameSeconds(2.0);
        EXPECT_EQ(match.winningTeam, nullptr);
        // Two seconds have been run, and the limit of 1.9 leaves room for frames that do not add
        // up exactly. It shows that spawn time really runs in a started match.
        EXPECT_GT(loaded.spawnGroupTimer, 1.9f);
    }
}

TEST_F(LevelTest, AfterTheMatchTheCameraGlidesToTheFallenStatueWithinItsTravel) {
    game::Game& match = StartMatch("Skirmish");
    ASSERT_TRUE(match.enemyStatue);
    const float statueX = match.enemyStatue->Owner().GetTransform().Position().x;
    const float width = game::Game::ScreenWidth();
    const auto* right = match.screenEdgeRight->GetComponentInChildren<engine::Collider>(true);
    ASSERT_NE(right, nullptr);
    // The camera's centre can go no further right than half a screen width before the edge. It
    // heads for the statue unless that lies beyond this limit, in which case it stops at the
    // limit.
    const float target = std::min(right->GetBounds().Left() - width / 2.0f, statueX);
    engine::Transform& camera = engine::Camera::Main()->Owner().GetTransform();
    const float start = camera.Position().x;
    match.Win();
    RunFrames(1);
    const float firstStep = camera.Position().x - start;
    // The first frame should cover about a tenth of the way, give or take half of that. For a
    // distance of 20 the step may lie between 1 and 3.
    EXPECT_NEAR(firstStep, (target - start) * 0.1f, 0.05f * std::fabs(target - start));
    // If each frame covers a tenth of what is left, 120 frames leave about 0.000003 of the
    // distance, far below the 0.01 allowed.
    RunFrames(120);
    // The toppling statue moves a little as it falls: follow where it lies now.
    const float lyingX = match.enemyStatue->Owner().GetTransform().Position().x;
    EXPECT_NEAR(camera.Position().x, std::min(right->GetBounds().Left() - width / 2.0f, lyingX), 0.01f);
}

TEST_F(LevelTest, ReinforcementsJoinTheComputersSideInAMatch) {
    // Both teams are replaced completely, and they use the statues of the real content in place of
    // the test's bare one.
    AddLevel("Reinforced", LevelTemplate(R"({
        "friendlyTeam": {"statue": "Statues/Statue", "statueHealth": 1500, "startingGold": 500,
                         "unitTypes": ["MINER", "RIVOREZURA"], "startingUnits": ["MINER"]},
        "enemyTeam": {"statue": "Statues/EnemyStatue", "statueHealth": 1000, "startingGold": 300,
                      "unitTypes": ["MINER", "RIVOREZURA", "ARCHER"], "startingUnits": ["MINER"],
                      "spawnGroups": [{"time": 0.5, "units": ["RIVOREZURA", "ARCHER"]}]}})"));
    game::Game& match = StartMatch("Test/Reinforced");
    ASSERT_TRUE(match.enemyTeam);
    const game::Team& enemy = *match.enemyTeam;
    // Counted after the match has started, so units already there do not matter. The group is due
    // at 0.5 seconds and must add exactly one of each kind within the first second.
    const int32_t swordsmen = CountOfKind(enemy, UnitType::RIVOREZURA);
    const int32_t archers = CountOfKind(enemy, UnitType::ARCHER);
    RunGameSeconds(1.0);
    EXPECT_EQ(CountOfKind(enemy, UnitType::RIVOREZURA), swordsmen + 1);
    EXPECT_EQ(CountOfKind(enemy, UnitType::ARCHER), archers + 1);
    RunGameSeconds(1.0);
    // Another second shows that the group is not released twice. The counts take in every unit on
    // the team, so they would also change if the computer finished building one of these kinds
    // within these two seconds.
    EXPECT_EQ(CountOfKind(enemy, UnitType::RIVOREZURA), swordsmen + 1);
}

} // namespace
