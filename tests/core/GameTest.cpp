/*
 * Tests the match controller, first through its static helpers for time text, field geometry and
 * visibility, then through whole matches run frame by frame. Match tests get their Game from
 * StartMatch. Passing false keeps the match waiting behind the briefing, with time stopped until
 * the scroll is closed. Tests that need a different level write it first with TestLevel, then call
 * UseContent, then start the match by the returned name. Assertions read shared state such as
 * Game::instance, Level::instance, Hud::instance and the engine's time scale, so a change to when
 * these are set shows up here.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/Game.h"
#include "core/Level.h"
#include "core/LoadingScreen.h"
#include "core/Mine.h"
#include "core/Statue.h"
#include "core/Team.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/Json.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneManager.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "interface/Hud.h"
#include "interface/StartOfGameScroll.h"
#include "menus/Shop.h"
#include "progress/CampaignData.h"
#include "support/EngineTest.h"
#include "support/MatchFixture.h"
#include "units/Barricade.h"

namespace {

using game::Game;
using game::Level;
using game::Team;

// --- Field geometry (no match needed) ------------------------------------------------

TEST(GameGeometryTest, FormatTime) {
    // Both parts are padded to two digits. Minutes are not folded into hours: 3600 s gives
    // "60:00", and 6000 s widens the minutes to "100:00".
    const std::vector<std::pair<int32_t, std::string>> cases = {
        {0, "00:00"}, {59, "00:59"}, {61, "01:01"}, {599, "09:59"}, {600, "10:00"}, {3600, "60:00"}, {6000, "100:00"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(Game::FormatTime(seconds), text) << seconds;
}

// The scale grows from the far edge of the field to the near one. The midpoint value is the mean
// of the ends, (0.76 + 1.14) / 2 = 0.95.
TEST(GameGeometryTest, BattlefieldScaleIsLinearInDepthAndContinuesBeyond) {
    EXPECT_NEAR(Game::BattlefieldScale(Game::BATTLEFIELD_TOP), 0.76f, 1e-5f);
    EXPECT_NEAR(Game::BattlefieldScale(Game::BATTLEFIELD_BOTTOM), 1.14f, 1e-5f);
    EXPECT_NEAR(Game::BattlefieldScale((Game::BATTLEFIELD_TOP + Game::BATTLEFIELD_BOTTOM) / 2.0f), 0.95f, 1e-5f);
    // Half a unit past the top the scale keeps shrinking, so depths outside the field are
    // extrapolated, not clamped to 0.76.
    EXPECT_LT(Game::BattlefieldScale(Game::BATTLEFIELD_TOP + 0.5f), 0.76f);
}

// The order is y times -100, rounded to an integer: -2.2807 becomes 228.07 and then 228. A lower
// position on the field gets a higher order.
TEST(GameGeometryTest, LayerOrderOfTheFightingLines) {
    EXPECT_EQ(Game::layerOrder(-2.2807f), 228);
    EXPECT_EQ(Game::layerOrder(-4.773f), 477);
    EXPECT_EQ(Game::layerOrder(-0.025f), 2); // 2.5: a half goes to the even integer
    // Needed together with the case before it: rounding halves up would give 3 and 4, cutting off
    // would give 2 and 3, and only half-to-even gives 2 and 4.
    EXPECT_EQ(Game::layerOrder(-0.035f), 4); // 3.5
}

// Fraction 0 is the far edge and 1 the near edge. The mine and barricade tests below state their
// depths in these fractions.
TEST(GameGeometryTest, FieldFractions) {
    EXPECT_FLOAT_EQ(Game::FieldY(0.0f), Game::BATTLEFIELD_TOP);
    EXPECT_FLOAT_EQ(Game::FieldY(1.0f), Game::BATTLEFIELD_BOTTOM);
}

// Runs without a match, so each test creates the objects it needs, and the first one can begin
// with no camera present.
class GameCameraTest : public testsupport::EngineTest {};

TEST_F(GameCameraTest, IsOnScreenIsStrictAtTheVisibleEdges) {
    EXPECT_FALSE(Game::IsOnScreen({0, 0, 0})) << "no camera, nothing is on screen";
    engine::GameObject* object = engine::GameObject::Create("Main Camera");
    object->SetTag("MainCamera");
    auto* camera = object->AddComponent<engine::Camera>();
    // The orthographic size is half the visible height, so the view is 6.4 units high and 6.4
    // times the aspect ratio wide.
    camera->orthographicSize = 3.2f;
    object->GetTransform().SetPosition({10, -2.2f, -10});
    const float half = Game::ScreenWidth() / 2.0f;
    EXPECT_NEAR(Game::ScreenWidth(), 2.0f * 3.2f * camera->Aspect(), 1e-5f);
    // A y of 100 lies far above the view and still counts as on screen, because the test looks at
    // x alone.
    EXPECT_TRUE(Game::IsOnScreen({10, 100, 5}));
    // A point exactly on either edge is outside, while one 0.01 further in is inside. The camera
    // stands at x = 10 so that a check forgetting the camera's position would fail.
    EXPECT_FALSE(Game::IsOnScreen({10 + half, -3, 0}));
    EXPECT_FALSE(Game::IsOnScreen({10 - half, -3, 0}));
    EXPECT_TRUE(Game::IsOnScreen({10 + half - 0.01f, -3, 0}));
    EXPECT_TRUE(Game::IsOnScreen({10 - half + 0.01f, -3, 0}));
}

// Depth comes from one of three sources: a given number, another object's y, or the object's own y
// when the reference is null. The reference has y = -2.5 and z = 1, which shows that its y is
// taken and not its z.
TEST_F(GameCameraTest, SetRenderLayerMovesOnlyZ) {
    engine::GameObject* object = engine::GameObject::Create("Thing");
    engine::GameObject* reference = engine::GameObject::Create("Reference");
    object->GetTransform().SetPosition({3, -4, 7});
    reference->GetTransform().SetPosition({9, -2.5f, 1});
    Game::SetRenderLayer(*object, -3.0f);
    EXPECT_EQ(object->GetTransform().Position(), (engine::Vec3{3, -4, -3}));
    Game::SetRenderLayer(*object, reference);
    EXPECT_EQ(object->GetTransform().Position(), (engine::Vec3{3, -4, -2.5f}));
    Game::SetRenderLayer(*object, static_cast<const engine::GameObject*>(nullptr));
    EXPECT_EQ(object->GetTransform().Position(), (engine::Vec3{3, -4, -4}));
}

// --- Whole matches --------------------------------------------------------------------

/// A level whose game type is the endless night's, without the night's own rules.
class EndlessTestLevel : public Level {
public:
    // This override is the sole difference from Level, so what the endless test observes follows
    // from the reported game type.
    GAME_TYPE GetGameType() const override { return GAME_TYPE::ENDLESS_DEADS; }
};

/// Collects log lines.
struct LogCapture {
    // The sink holds a pointer to this object, so a capture must stay where it was built and must
    // not be copied. Create it before the action under test, or the lines logged during loading
    // are missed.
    LogCapture() {
        previous = engine::Log::GetLevel();
        engine::Log::SetLevel(engine::Log::Level::DEBUG);
        // Each line is copied into a string, since a string_view does not own the text it points
        // to.
        id = engine::Log::AddSink([this](engine::Log::Level, std::string_view line) { lines.emplace_back(line); });
    }
    // Removes the sink while the line list still exists, then restores the earlier log level.
    // Nested captures must end in reverse order for the first level to come back.
    ~LogCapture() {
        engine::Log::RemoveSink(id);
        engine::Log::SetLevel(previous);
    }
    // Matches any part of a line, so callers can pass a message without its prefix or variable
    // tail.
    bool Has(const std::string& fragment) const {
        for (const std::string& line : lines)
            if (line.find(fragment) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
    engine::Log::Level previous;
    int id = 0;
};

// Adds to the match fixture the means to build level variants, press the back key and count
// falling statues.
class GameMatchTest : public matchtest::MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        // A level file names its class by this string, so the type has to be registered before
        // such a level is loaded.
        engine::TypeRegistry::Current().Add<EndlessTestLevel>("EndlessTestLevel").Base<Level>();
    }

    // Reads the whole file into memory and parses it. The default root is the game's own content;
    // TestLevel passes the test content instead. A file that cannot be opened hands the parser an
    // empty text.
    static engine::Json ReadSource(const std::string& relative, const char* root = STATUEFALL_SOURCE_CONTENT) {
        std::ifstream in(std::string(root) + "/" + relative);
        std::stringstream text;
        text << in.rdbuf();
        return engine::Json::parse(text.str());
    }

    /// Adds "Levels/Test/<name>": the plain level with the given Level fields replaced
    /// (and, when `type` is given, another level class).
    std::string TestLevel(const std::string& name, const engine::Json& fields, const std::string& type = "") {
        engine::Json level = ReadSource("Levels/Skirmish.json", STATUEFALL_TEST_CONTENT);
        // Relies on the Level component being the first in the file. It is a reference, so the
        // edits below land in the document that is written out.
        engine::Json& component = level["components"][0];
        // Replaces or adds just the given keys; an empty object leaves the component as it was.
        for (auto it = fields.begin(); it != fields.end(); ++it) component[it.key()] = it.value();
        if (!type.empty()) component["type"] = type;
        level["name"] = name;
        Content("Levels/Test/" + name + ".json", level.dump(1));
        // The returned name leaves out the "Levels/" folder and the extension: "Endless" is
        // written to "Levels/Test/Endless.json" and started as "Test/Endless".
        return "Test/" + name;
    }

    // Press and release each get their own frame, so two calls in a row arrive as two separate
    // presses.
    void PressBack() {
        input->InjectKeyDown(engine::KeyCode::ESCAPE);
        RunFrames(1);
        input->InjectKeyUp(engine::KeyCode::ESCAPE);
        RunFrames(1);
    }

    // Walks the roots of both the active and the persistent scene, so an effect is counted
    // whichever of the two holds it.
    int ActiveStatueDeaths() {
        int count = 0;
        for (engine::Scene* scene : {&engine->Scenes().ActiveScene(), &engine->Scenes().PersistentScene()})
            for (engine::GameObject* root : scene->Roots())
                count += static_cast<int>(root->GetComponentsInChildren<game::StatueDeath>(false).size());
        return count;
    }

    // Null when there is no HUD or its menu handle is empty, so a test should assert the result
    // before using it.
    static engine::GameObject* PauseMenu() { return game::Hud::instance ? game::Hud::instance->pauseMenu.Get() : nullptr; }
};

TEST_F(GameMatchTest, StartUpBuildsTheMatchBehindTheBriefing) {
    Game& game = StartMatch("Skirmish", false);
    EXPECT_EQ(Game::instance, &game);
    ASSERT_NE(Level::instance, nullptr);
    EXPECT_EQ(Level::instance->Owner().Name(), "Skirmish");
    ASSERT_TRUE(game.friendlyTeam && game.enemyTeam);
    EXPECT_EQ(game.friendlyTeam->direction, 1);
    EXPECT_EQ(game.enemyTeam->direction, -1);
    // The two sides mirror each other: opposite directions, each pointing at the other as its
    // enemy, each with the screen edge on its own side as castle.
    EXPECT_EQ(game.friendlyTeam->enemyTeam, game.enemyTeam.get());
    EXPECT_EQ(game.enemyTeam->enemyTeam, game.friendlyTeam.get());
    EXPECT_EQ(game.friendlyTeam->castle, game.screenEdgeLeft.Get());
    EXPECT_EQ(game.enemyTeam->castle, game.screenEdgeRight.Get());
    EXPECT_TRUE(game.friendlyStatue && game.enemyStatue);
    EXPECT_TRUE(game.star && game.enemyStar);
    EXPECT_FALSE(game.hasStarted);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    ASSERT_NE(game::Hud::instance, nullptr);
    EXPECT_TRUE(game::Hud::instance->startOfGameScroll->Owner().ActiveInHierarchy());
    EXPECT_FALSE(game.tutorialMessage->ActiveSelf());
    EXPECT_FALSE(game.endlessDeadsCanNotSaveAndQuit->ActiveSelf());
    EXPECT_FALSE(game.endlessDeadsDay->Owner().ActiveSelf());

    // The camera starts at the left end of its range.
    const engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    EXPECT_NEAR(camera->Owner().GetTransform().Position().x, game.cameraBounds.Min().x, 1e-4f);
    // The bounds apply to the camera's centre, so they lie half a screen inside the field, which
    // runs from -5 to 65. With a screen 10 units wide the centre could move from 0 to 60.
    EXPECT_NEAR(game.cameraBounds.Min().x, -5.0f + Game::ScreenWidth() / 2.0f, 1e-4f);
    EXPECT_NEAR(game.cameraBounds.Max().x, 65.0f - Game::ScreenWidth() / 2.0f, 1e-4f);

    // Closing the scroll is what starts the match: time runs again and the scroll is hidden.
    game::Hud::instance->startOfGameScroll->Close();
    EXPECT_TRUE(game.hasStarted);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(game::Hud::instance->startOfGameScroll->Owner().ActiveSelf());
    // Skirmish: two miners for the user, two miners and a swordsman for the computer
    // (statues count as units of their sides).
    EXPECT_EQ(game.friendlyTeam->units.size(), 1u + Level::instance->friendlyTeam.startingUnits.size());
    // Only a lower bound for the computer's side, which may hold more than its statue and starting
    // units, whereas the user's count must be exact.
    EXPECT_GE(game.enemyTeam->units.size(), 1u + Level::instance->enemyTeam.startingUnits.size());
}

TEST_F(GameMatchTest, SetCameraPositionEasesAndClamps) {
    Game& game = StartMatch("Skirmish");
    engine::Transform& camera = engine::Camera::Main()->Owner().GetTransform();
    const float low = game.cameraBounds.Min().x, high = game.cameraBounds.Max().x;
    const float y = camera.Position().y;

    // The second argument is the share of the remaining distance covered in one call, so 1 arrives
    // at once.
    game.SetCameraPosition(30.0f, 1.0f);
    EXPECT_NEAR(camera.Position().x, 30.0f, 1e-4f);
    // The background's scroll position has to follow the camera, as the camera's fraction of its
    // range.
    EXPECT_NEAR(game.backgroundScrollRect->HorizontalNormalizedPosition(), (30.0f - low) / (high - low), 1e-3f);
    // From 30 towards 40 with factor 0.1 gives 30 + 1 = 31. The next call covers a tenth of the
    // remaining 9 and gives 31.9.
    game.SetCameraPosition(40.0f, 0.1f);
    EXPECT_NEAR(camera.Position().x, 31.0f, 1e-4f);
    game.SetCameraPosition(40.0f, 0.1f);
    EXPECT_NEAR(camera.Position().x, 31.9f, 1e-4f);
    game.SetCameraPosition(1000.0f, 1.0f);
    EXPECT_NEAR(camera.Position().x, high, 1e-4f);
    game.SetCameraPosition(-1000.0f, 5.0f); // the factor is limited to 1
    EXPECT_NEAR(camera.Position().x, low, 1e-4f);
    EXPECT_FLOAT_EQ(camera.Position().y, y);

    // Dragging the background moves the camera over the same range.
    game.ScrollRectMove({0.5f, 0.0f});
    // The reverse of the mapping above: scroll fraction 0.5 is the middle of the camera's range.
    EXPECT_NEAR(camera.Position().x, (low + high) / 2.0f, 1e-4f);
}

TEST_F(GameMatchTest, DraggingTheBackgroundMovesTheCamera) {
    Game& game = StartMatch("Skirmish");
    RunFrames(1);
    engine::Transform& camera = engine::Camera::Main()->Owner().GetTransform();
    const float start = camera.Position().x;
    ASSERT_NEAR(start, game.cameraBounds.Min().x, 1e-4f);
    // A drag to the left over the open field shows what lies to the right.
    engine::Vec2 at{800, 400};
    // The pointer is moved into place first, so that the press begins over the open field.
    input->InjectMouseMove(at);
    input->InjectMouseDown(0, at);
    RunFrames(1);
    // Ten steps of 40 pixels, one per frame, take the pointer from x = 800 to 400, as a real drag
    // would.
    for (int i = 0; i < 10; ++i) {
        at.x -= 40;
        input->InjectMouseMove(at);
        RunFrames(1);
    }
    input->InjectMouseUp(0, at);
    RunFrames(1);
    EXPECT_GT(camera.Position().x, start + 1.0f);
    EXPECT_LE(camera.Position().x, game.cameraBounds.Max().x + 1e-4f);

    // While the match has a winner the camera stays put.
    game.winningTeam = game.friendlyTeam.get();
    // Without the winner check, a scroll fraction of 1 would send the camera to the right end of
    // its range.
    const float held = camera.Position().x;
    game.ScrollRectMove({1.0f, 0.0f});
    EXPECT_FLOAT_EQ(camera.Position().x, held);
}

// One row of the mine table: two values written into the level file and the number of mines
// expected for each side.
struct MineCase {
    const char* layout;
    const char* levelType;
    size_t friendly;
    size_t enemy;
};

// The layout sets the number per side, and the level type can take the computer's share away:
// STANDARD gives 4 and 4, but 4 and 0 in an ATTACK level. LIMITED likewise drops from 2 and 2 to 2
// and 0 in an ARENA level.
TEST_F(GameMatchTest, MinesFollowTheLayout) {
    const std::vector<MineCase> cases = {
        {"NONE", "STANDARD", 0, 0},     {"GOLD_RUSH", "STANDARD", 8, 8}, {"STANDARD", "STANDARD", 4, 4},
        {"STANDARD", "ATTACK", 4, 0},   {"LIMITED", "STANDARD", 2, 2},   {"LIMITED", "ARENA", 2, 0},
    };
    // All variants are written before the single UseContent call, and the second loop then starts
    // them one after another.
    for (const MineCase& c : cases) {
        TestLevel(std::string("Mines_") + c.layout + "_" + c.levelType,
                  {{"goldDistrubtionType", c.layout}, {"levelType", c.levelType}});
    }
    UseContent();
    for (const MineCase& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " in a " + c.levelType + " level");
        Game& game = StartMatch(std::string("Test/Mines_") + c.layout + "_" + c.levelType, false);
        size_t friendly = 0, enemy = 0;
        for (const game::Mine* mine : game.mines) {
            if (mine->team == game.friendlyTeam.get()) ++friendly;
            if (mine->team == game.enemyTeam.get()) ++enemy;
        }
        // Together with the two counts below, this total rules out a mine that belongs to neither
        // side.
        EXPECT_EQ(game.mines.size(), c.friendly + c.enemy);
        EXPECT_EQ(friendly, c.friendly);
        EXPECT_EQ(enemy, c.enemy);
    }
}

TEST_F(GameMatchTest, StandardMinesStandAtTheirPlacesWithTheSlant) {
    Game& game = StartMatch("Skirmish", false);
    // The list holds the user's four mines first and then the computer's four; the indices below
    // depend on that order.
    ASSERT_EQ(game.mines.size(), 8u);
    // Takes x before the slant is applied. The expected place adds the team's offset for that
    // depth, and z must equal y.
    auto expectAt = [&](const game::Mine* mine, const Team& team, float x, float fraction) {
        const float y = Game::FieldY(fraction);
        const engine::Vec3 p = mine->Owner().GetTransform().Position();
        EXPECT_NEAR(p.x, x + team.GetXOffsetFromY(x, y), 1e-4f);
        EXPECT_NEAR(p.y, y, 1e-4f);
        EXPECT_NEAR(p.z, y, 1e-4f) << "nearer mines draw in front";
    };
    const Team& f = *game.friendlyTeam;
    const Team& e = *game.enemyTeam;
    // Distances are measured from -6 for the user and from 66 for the computer, so this mine has x
    // = 4.5 before the slant and its counterpart, index 4, has 55.5.
    expectAt(game.mines[0], f, -6.0f + 10.5f, 0.8f);
    expectAt(game.mines[1], f, -6.0f + 10.5f + 0.25f, 0.2f);
    expectAt(game.mines[3], f, -6.0f + 17.5f, 0.8f);
    expectAt(game.mines[4], e, 66.0f - 10.5f, 0.8f);
    // Gives 55.75 before the slant, where mirroring the small shift would have given 55.25.
    expectAt(game.mines[5], e, 66.0f - 10.5f + 0.25f, 0.2f); // the 0.25 is not mirrored
    expectAt(game.mines[6], e, 66.0f - 14.0f, 0.5f);
}

TEST_F(GameMatchTest, TheBarricadeStandsOnlyWhereTheLevelHasOne) {
    TestLevel("WithBarricade", {{"hasBarricades", true}});
    TestLevel("WithoutBarricade", {{"hasBarricades", false}});
    UseContent();
    {
        Game& game = StartMatch("Test/WithoutBarricade", false);
        EXPECT_TRUE(game.barricades.empty());
    }
    Game& game = StartMatch("Test/WithBarricade", false);
    ASSERT_EQ(game.barricades.size(), 1u);
    const engine::Transform& t = game.barricades[0]->Owner().GetTransform();
    // The barricade is placed halfway between the statues, so its expected x is taken from where
    // they actually stand.
    const float middle = (game.friendlyStatue->Owner().GetTransform().Position().x +
                          game.enemyStatue->Owner().GetTransform().Position().x) / 2.0f;
    EXPECT_NEAR(t.Position().x, middle, 1e-4f);
    EXPECT_NEAR(t.Position().y, Game::FieldY(0.5f), 1e-4f);
    EXPECT_FLOAT_EQ(t.LocalScale().x, -1.0f) << "it faces the user's side";
    // It belongs to neither side, so code that reads a barricade's team must cope with null.
    EXPECT_EQ(game.barricades[0]->team, nullptr);
}

TEST_F(GameMatchTest, TheFirstResultStands) {
    {
        Game& game = StartMatch("Skirmish");
        const double wonAt = engine::Time::time();
        // The first call fixes the winner and schedules the delayed step; the opposite call right
        // after it must change neither. The second half repeats this with the order swapped.
        game.Win();
        game.Lose();
        EXPECT_TRUE(game.hasEnded);
        EXPECT_EQ(game.winningTeam, game.friendlyTeam.get());
        EXPECT_TRUE(game.IsInvoking("DelayedWin"));
        EXPECT_FALSE(game.IsInvoking("DelayedLose"));
        // 4 s of game time at 60 frames a second; the win step then stops time.
        EXPECT_TRUE(RunUntil([&] { return !game.IsInvoking("DelayedWin"); }, 300)) << "the delayed win came";
        // Four seconds are about 240 frames, so the limit of 300 leaves some slack. The small
        // tolerance allows for rounding in the summed frame times.
        EXPECT_GE(engine::Time::time() - wonAt, 4.0 - 1e-6);
    }
    Game& game = StartMatch("Skirmish");
    game.Lose();
    game.Win();
    EXPECT_EQ(game.winningTeam, game.enemyTeam.get());
    EXPECT_TRUE(game.IsInvoking("DelayedLose"));
    EXPECT_FALSE(game.IsInvoking("DelayedWin"));
}

TEST_F(GameMatchTest, StatueFallNeedsAWinnerAndALosingStatue) {
    Game& game = StartMatch("Skirmish");
    ASSERT_EQ(ActiveStatueDeaths(), 0);

    game.StatueFall(); // no winner
    EXPECT_EQ(ActiveStatueDeaths(), 0);

    // The winner is set by hand, not through Win, so that StatueFall is tested alone and no
    // delayed step is scheduled.
    game.winningTeam = game.friendlyTeam.get();
    game.enemyStatue->Owner().SetActive(false);
    game.StatueFall(); // inactive statue
    EXPECT_EQ(ActiveStatueDeaths(), 0);

    game.enemyStatue->Owner().SetActive(true);
    game.StatueFall(); // the real thing
    EXPECT_EQ(ActiveStatueDeaths(), 1);
    const auto deaths = game.enemyStatue->Owner().GetComponentInParent<game::StatueDeath>();
    ASSERT_NE(deaths, nullptr) << "the statue hangs under the effect";
    // The effect takes the statue over as a child, so moving the effect's parent object moves the
    // statue with it.
    EXPECT_EQ(game.enemyStatue->Owner().Parent(), deaths->statueParent.Get());

    // A destroyed statue (the enemy of a defence level) makes nothing.
    game.winningTeam = game.enemyTeam.get();
    engine::GameObject::Destroy(&game.friendlyStatue->Owner());
    // Lets the destruction take effect, after which the handle tests false.
    RunFrames(1);
    ASSERT_FALSE(game.friendlyStatue);
    game.StatueFall();
    // The one effect still counted is from the earlier fall; the call with a destroyed statue
    // added none.
    EXPECT_EQ(ActiveStatueDeaths(), 1);
}

TEST_F(GameMatchTest, NoStatueFallsOnAnEndlessLoss) {
    // No field is changed, only the level class, so the match otherwise plays as the plain level.
    const std::string level = TestLevel("Endless", engine::Json::object(), "EndlessTestLevel");
    UseContent();
    {
        LogCapture log;
        Game& game = StartMatch(level);
        ASSERT_EQ(Level::instance->GetGameType(), Level::GAME_TYPE::ENDLESS_DEADS);
        // No frame runs between this call and the checks, so the choice to skip the fall is made
        // within Lose itself.
        game.Lose();
        EXPECT_EQ(ActiveStatueDeaths(), 0);
        // The statue is still a root object, which shows that no effect took it over.
        EXPECT_EQ(game.friendlyStatue->Owner().Parent(), nullptr);
        EXPECT_TRUE(log.Has("No statue fall if in endless deads mode and has lost"));
    }
    Game& game = StartMatch(level);
    game.Win();
    EXPECT_EQ(ActiveStatueDeaths(), 1) << "a won night topples the enemy statue";
}

TEST_F(GameMatchTest, ALevelAlreadyInTheSceneIsUsed) {
    engine::Json scene = ReadSource("scenes/Game.json");
    // The name "Placed" differs from the base's own, so the later check can tell that this object
    // became the current level.
    scene["objects"].push_back({{"base", "Levels/Skirmish"}, {"name", "Placed"}});
    Content("scenes/GameWithLevel.json", scene.dump(1));
    UseContent();
    // Names a level that does not exist: if the match tried to load it despite the placed one, the
    // log checks would fail.
    Game::levelToLoad = "Test/DoesNotExist";
    LogCapture log;
    LoadScene("GameWithLevel");
    ASSERT_NE(Game::instance, nullptr);
    ASSERT_NE(Level::instance, nullptr);
    EXPECT_EQ(Level::instance->Owner().Name(), "Placed");
    EXPECT_TRUE(Game::instance->friendlyTeam && Game::instance->enemyTeam);
    EXPECT_FALSE(log.Has("Load level: "));
    EXPECT_FALSE(log.Has("Couldn't load level"));
}

TEST_F(GameMatchTest, AMissingLevelReturnsToTheMainMenu) {
    // A bare scene is enough as the destination, since only its name is checked.
    Content("scenes/MainMenu.json", R"({"objects": [{"name": "Menu"}]})");
    UseContent();
    LogCapture log;
    Game& game = StartMatch("Test/DoesNotExist", false);
    EXPECT_TRUE(log.Has("Couldn't load level: Test/DoesNotExist"));
    // Start-up stops before any team is made, so code running in this state must not assume that
    // teams exist.
    EXPECT_FALSE(game.friendlyTeam);
    // The change of scene takes some frames, up to 600 here. The game reference is not used
    // afterwards, as its scene may be gone.
    EXPECT_TRUE(RunUntil([&] { return engine->Scenes().ActiveScene().Name() == "MainMenu"; }, 600));
}

TEST_F(GameMatchTest, TheBackKeyWaitsForTheStartThenTogglesThePauseMenu) {
    Game& game = StartMatch("Skirmish", false);
    ASSERT_NE(PauseMenu(), nullptr);
    EXPECT_FALSE(PauseMenu()->ActiveSelf());
    PressBack();
    EXPECT_FALSE(PauseMenu()->ActiveSelf()) << "time must not run behind the briefing";
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);

    game::Hud::instance->startOfGameScroll->Close();
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    // One key both opens and closes the menu, and time stops and runs again with it.
    PressBack();
    EXPECT_TRUE(PauseMenu()->ActiveSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f) << "the pause menu stops the match";
    PressBack();
    EXPECT_FALSE(PauseMenu()->ActiveSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);

    // With a winner the back key does nothing.
    game.winningTeam = game.friendlyTeam.get();
    PressBack();
    EXPECT_FALSE(PauseMenu()->ActiveSelf());
}

TEST_F(GameMatchTest, TheBackKeyIsRefusedWhileTheShopIsOpen) {
    StartMatch("Skirmish");
    // A handle is used because the shop is expected to be destroyed during the test; it then reads
    // as empty, where a plain pointer would dangle.
    engine::Handle<engine::GameObject> shop(engine::GameObject::Create("Shop"));
    shop->AddComponent<game::Shop>();
    ASSERT_NE(game::Shop::instance, nullptr);
    LogCapture log;
    // Two listeners see the same press: the match refuses it and logs why, while the shop closes
    // itself.
    PressBack();
    EXPECT_TRUE(log.Has("Can't use back key while shop is open"));
    EXPECT_FALSE(PauseMenu()->ActiveSelf());
    // The key is the shop's own back action: it closes the overlay.
    EXPECT_FALSE(shop) << "the shop's back action closed it";
    // Cleans up only when the expectation above has failed, so the shop does not stay behind.
    if (shop) engine::GameObject::Destroy(shop.Get());
}

TEST_F(GameMatchTest, MusicPausesWithTimeAndResumesWhereItStopped) {
    Game& game = StartMatch("Skirmish");
    RunFrames(2);
    engine::AudioSource* music = game.backgroundMusic.Get();
    ASSERT_NE(music, nullptr);
    ASSERT_NE(music->Clip(), nullptr) << "the level's music is on the match's source";
    EXPECT_TRUE(music->IsPlaying());

    // Thirty frames are about half a second of playback, which puts the stopping point past the
    // 0.3 s checked below.
    RunFrames(30);
    engine::Time::SetTimeScale(0.0f);
    RunFrames(1);
    EXPECT_TRUE(music->IsPaused());
    const float stoppedAt = music->PlaybackTime();
    EXPECT_GT(stoppedAt, 0.3f);
    // About a second passes while paused. Music that had played on would be a second ahead and a
    // restarted track would be near zero; both miss the 0.1 s tolerance below.
    RunFrames(60);
    engine::Time::SetTimeScale(1.0f);
    RunFrames(1);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_NEAR(music->PlaybackTime(), stoppedAt, 0.1f) << "resumed, not restarted";

    // A one-shot track that ran out stays finished.
    music->loop = false;
    // Leaves 0.05 s, about three frames, so the track ends well within the next ten.
    music->SetPlaybackTime(music->Clip()->Length() - 0.05f);
    RunFrames(10);
    EXPECT_FALSE(music->IsPlaying());
    // Further frames with time running check that the resume step does not take a finished track
    // for a paused one.
    RunFrames(10);
    EXPECT_FALSE(music->IsPlaying());
}

TEST_F(GameMatchTest, ATournamentMatchLoadedDirectlyStartsItself) {
    // The slot is chosen before the match is loaded, because start-up depends on the mode. Slot 10
    // puts the campaign data into tournament mode, as the next line confirms.
    game::CampaignData::SetSaveSlot(10);
    ASSERT_TRUE(game::CampaignData::IsInTournamentMode());
    Game& game = StartMatch("Skirmish", false);
    EXPECT_FALSE(game::Hud::instance->startOfGameScroll->Owner().ActiveSelf());
    // Nothing closes the briefing here; the match has to start by itself within ten frames.
    EXPECT_TRUE(RunUntil([&] { return game.hasStarted; }, 10));
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    // More than the statue alone, so the starting units were placed although no scroll was closed.
    EXPECT_GT(game.friendlyTeam->units.size(), 1u);
}

} // namespace
