// The sunset and counter levels and the arena through real matches: the sun's clock
// and its win, the counter level's waking and its win, the arena's lack of a win,
// the development key of the sun, and the ambush's sunset drawn headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Game.h"
#include "core/Statue.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "interface/HudTestSupport.h"
#include "modes/AmbushLevel.h"
#include "modes/ArenaLevel.h"
#include "modes/LastAmbushLevel.h"
#include "modes/RivorezuraCounterLevel.h"
#include "support/HeadlessScreen.h"

namespace {

using game::Game;
using game::Team;
using game::UnitType;

class SunsetLevelsTest : public hudtest::HudFixture {
protected:
    // The reference points into the running level, so a test can move its clock and flags
    // directly; it must be fetched again after each StartMatch.
    template <typename L> static L& Level() {
        auto* level = dynamic_cast<L*>(game::Level::instance);
        EXPECT_NE(level, nullptr);
        return *level;
    }
    // Spares the statue and the miners, so a win that follows comes from the lack of fighters and
    // not from a fallen statue.
    static void KillArmy(Team& team) {
        // The units are gathered first and killed in a second loop, because a death may change the
        // team's list while it is being walked.
        std::vector<game::Unit*> doomed;
        for (game::Unit* unit : team.units)
            if (unit->type != UnitType::STATUE && unit->type != UnitType::MINER) doomed.push_back(unit);
        for (game::Unit* unit : doomed) unit->Kill(false, 1, false);
    }
};

// One run of the sunset test: whether an enemy fighter still stands when the sun goes down. The
// name becomes the test's suffix.
struct SunsetCase {
    const char* name;
    bool enemyLeftAtSunset;
};

class LastAmbushSunsetTest : public SunsetLevelsTest, public ::testing::WithParamInterface<SunsetCase> {};

TEST_P(LastAmbushSunsetTest, TheSunsetWinsOnceNoEnemyFighterIsLeft) {
    Game& game = StartMatch("Level6");
    auto& level = Level<game::LastAmbushLevel>();
    RunGameSeconds(1.0);
    EXPECT_EQ(game.enemyTeam->stance, Team::Stance::ATTACK) << "the enemy always attacks";
    // Marks every group as already come, so no reinforcement can arrive during the test and delay
    // the win.
    for (auto& group : level.enemyTeam.spawnGroups) group.hasSpawned = true;
    KillArmy(*game.enemyTeam);
    // Built after the army is killed, so this is the one fighter that holds up the win.
    if (GetParam().enemyLeftAtSunset) game.enemyTeam->BuildUnit(UnitType::RIVOREZURA, true);
    // The clock is put 0.1 s before sunset. The 0.05 s run stays short of it, and the further 0.2
    // s carries it about 0.15 s past.
    level.timeElapsed = level.timeForSunToSet - 0.1f;
    RunGameSeconds(0.05);
    EXPECT_EQ(game.winningTeam, nullptr) << "not before sunset";
    RunGameSeconds(0.2);
    ASSERT_TRUE(level.HasSunSet());
    if (GetParam().enemyLeftAtSunset) {
        EXPECT_EQ(game.winningTeam, nullptr) << "an enemy left delays the win";
        // The sun is already down here, so the death of the last fighter alone must bring the win
        // within two frames.
        KillArmy(*game.enemyTeam);
        RunFrames(2);
    }
    EXPECT_EQ(game.winningTeam, game.friendlyTeam.get());
    EXPECT_NEAR(level.sun->GetTransform().LocalPosition().y, level.sunSetPositionY, 0.001f) << "the sun is down";
}

INSTANTIATE_TEST_SUITE_P(Cases, LastAmbushSunsetTest,
                         ::testing::Values(SunsetCase{"NoEnemyLeft", false}, SunsetCase{"EnemyLeft", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SunsetLevelsTest, PausingStopsTheSunAndItsClock) {
    Game& game = StartMatch("Level6");
    auto& level = Level<game::LastAmbushLevel>();
    RunGameSeconds(2.0);
    const float clock = level.timeElapsed;
    const float y = level.sun->GetTransform().LocalPosition().y;
    EXPECT_LT(y, level.originalSunPosition.y) << "it sinks while the match runs";
    // Frames go on running while game time stands still. The comparisons below are exact, since
    // even a tiny step of the clock or the sun would be an error.
    engine::Time::SetTimeScale(0.0f);
    RunFrames(120);
    EXPECT_EQ(level.timeElapsed, clock);
    EXPECT_EQ(level.sun->GetTransform().LocalPosition().y, y);
    (void)game;
}

TEST_F(SunsetLevelsTest, TheSunKeyWorksOnlyWhenRunningInTheEditor) {
    for (const bool editor : {false, true}) {
        // Set before the match starts, and each pass starts a new match, so a sun that has set in
        // one pass cannot count in the other.
        engine::Application::SetEditor(editor);
        Game& game = StartMatch("Level6");
        auto& level = Level<game::LastAmbushLevel>();
        RunGameSeconds(0.5);
        // The key is held for one frame and released in the next, which gives the level a single
        // press to see.
        input->InjectKeyDown(engine::KeyCode::T);
        RunFrames(1);
        input->InjectKeyUp(engine::KeyCode::T);
        RunFrames(1);
        // The same press is made in both passes; only the editor flag differs, so it alone must
        // decide whether the sun sets.
        EXPECT_EQ(level.HasSunSet(), editor) << (editor ? "with --dev" : "without --dev");
        (void)game;
    }
    // The flag is static and the last pass leaves it on, which would switch the development keys
    // on for later tests.
    engine::Application::SetEditor(false);
}

TEST_F(SunsetLevelsTest, TheCounterLevelWakesAtTheFirstHitAndOnlyThenAttacks) {
    Game& game = StartMatch("Level9");
    auto& level = Level<game::RivorezuraCounterLevel>();
    RunGameSeconds(3.0);
    EXPECT_EQ(game.enemyTeam->stance, Team::Stance::DEFEND) << "it waits while unhurt";
    // Which unit is hit does not matter as long as it is not the statue, so the loop simply keeps
    // the last one it finds.
    game::Unit* target = nullptr;
    for (game::Unit* unit : game.enemyTeam->units)
        if (unit->type != UnitType::STATUE) target = unit;
    ASSERT_NE(target, nullptr);
    target->Damage(1.0f, 1.0f, nullptr, false, false, game::Unit::DAMAGE_TYPE{});
    RunFrames(2);
    EXPECT_TRUE(level.hasBeenAgroed);
    EXPECT_EQ(game.enemyTeam->stance, Team::Stance::ATTACK);
    // Orders the team back to defence from outside. The level has to turn it to attack again
    // within two frames, which shows that the waking is remembered and not a single order.
    game.enemyTeam->Defend();
    RunFrames(2);
    EXPECT_EQ(game.enemyTeam->stance, Team::Stance::ATTACK) << "for good";
}

TEST_F(SunsetLevelsTest, TheUnhurtCounterLevelAttacksAtSunset) {
    Game& game = StartMatch("Level9");
    auto& level = Level<game::RivorezuraCounterLevel>();
    RunGameSeconds(1.0);
    EXPECT_EQ(game.enemyTeam->stance, Team::Stance::DEFEND);
    // Moves the clock just past sunset instead of playing the whole day.
    level.timeElapsed = level.timeForSunToSet + 0.01f;
    // The two traces of a hit, the team's damage time and the level's flag, are reset so that only
    // the sunset can cause the attack.
    game.enemyTeam->lastTeamDamagedTime = 0.0f;
    level.hasBeenAgroed = false;
    RunFrames(2);
    EXPECT_EQ(game.enemyTeam->stance, Team::Stance::ATTACK);
}

TEST_F(SunsetLevelsTest, TheCounterLevelIsWonOnlyOnceEveryTimedGroupHasCome) {
    Game& game = StartMatch("Level9");
    auto& level = Level<game::RivorezuraCounterLevel>();
    // The test needs groups that are still to come after the first second; without them the first
    // kill could already win.
    ASSERT_GE(level.enemyTeam.spawnGroups.size(), 2u);
    RunGameSeconds(1.0);
    KillArmy(*game.enemyTeam);
    RunFrames(3);
    EXPECT_EQ(game.winningTeam, nullptr) << "its reinforcements are still to come";
    // The timed groups come; the desperation group does not count.
    level.spawnGroupTimer = 1000.0f;
    RunFrames(2);
    for (const auto& group : level.enemyTeam.spawnGroups) EXPECT_TRUE(group.hasSpawned);
    // Still waiting here and at the end, so the win below shows that this group is not required.
    EXPECT_FALSE(level.desperationSpawnGroup.hasSpawned);
    EXPECT_EQ(game.winningTeam, nullptr) << "they stand on the field";
    // The second kill removes the reinforcements too; now no timed group is outstanding and no
    // fighter is left, so both conditions hold.
    KillArmy(*game.enemyTeam);
    RunFrames(3);
    EXPECT_EQ(game.winningTeam, game.friendlyTeam.get());
}

TEST_F(SunsetLevelsTest, TheArenaHasNoWinRuleAndNoCampaignLevelUsesIt) {
    Game& game = StartMatch("Arena");
    ASSERT_NE(dynamic_cast<game::ArenaLevel*>(game::Level::instance), nullptr);
    // Both statues are put at zero health, the state that would end an ordinary match for one side
    // or the other.
    game.enemyStatue->health = 0;
    game.friendlyStatue->health = 0;
    RunGameSeconds(5.0);
    EXPECT_EQ(game.winningTeam, nullptr) << "neither statue's fall ends the arena";
    // Leaves the match scene before the next match starts; the loop does the same after each
    // level.
    LoadScene("Placeholder");
    for (int n = 1; n <= 12; ++n) {
        StartMatch("Level" + std::to_string(n), false);
        EXPECT_EQ(dynamic_cast<game::ArenaLevel*>(game::Level::instance), nullptr) << "Level" << n;
        LoadScene("Placeholder");
    }
}

// Size of the screen in pixels. The two used below are a wide one, 16:9, and a narrower one, 4:3,
// which frame the sun and hills differently.
struct Shape {
    int width, height;
};

class AmbushSunsetScreenshotTest : public SunsetLevelsTest, public ::testing::WithParamInterface<Shape> {
protected:
    void TearDown() override {
        // Closing takes the engine, so it has to come before the base class tears the engine down.
        screen.Close(*engine);
        SunsetLevelsTest::TearDown();
    }
    testsupport::HeadlessScreen screen;
};

TEST_P(AmbushSunsetScreenshotTest, TheSunSinksBehindTheHills) {
    const int width = GetParam().width, height = GetParam().height;
    UseContent();
    ASSERT_TRUE(screen.Open(*engine, *input, *index, width, height));
    // Stored before the match starts so that the level takes the introduction as seen and offers
    // the skip button, which the test clicks to reach the ambush at once.
    store->SetInt(game::AmbushLevel::SEEN_KEY, 1);
    Game& game = StartMatch("Level3");
    auto& level = Level<game::AmbushLevel>();
    RunFrames(2);
    ASSERT_TRUE(game::Hud::instance->skipTutorialButton->ActiveSelf());
    Click(*game::Hud::instance->skipTutorialButton.Get());
    ASSERT_TRUE(level.state == &game::AmbushLevel::Ambush);
    RunGameSeconds(0.5);
    // Reads the colour drawn at the sun's centre. Screen points count y from the bottom and pixel
    // rows from the top, so y is turned over: at height 720, y = 700 is row 19. A point off the
    // screen gives 0, which isSun rejects.
    const auto sunPixel = [&] {
        const engine::Vec3 at = engine::Camera::Main()->WorldToScreenPoint(level.sun->GetTransform().Position());
        const std::vector<uint32_t> pixels = screen.render->ReadPixels();
        const int x = static_cast<int>(at.x), y = height - 1 - static_cast<int>(at.y);
        return (x >= 0 && y >= 0 && x < width && y < height)
                   ? pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]
                   : 0u;
    };
    // Splits the pixel into red in bits 16 to 23, green in 8 to 15 and blue in the lowest eight.
    // 0xFFB040, for example, gives 255, 176 and 64 and passes; a bluish sky fails on the last
    // limit.
    const auto isSun = [](uint32_t p) {
        const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
        return r > 230 && g > 150 && g < 200 && b < 110; // the sun's orange core
    };
    RunFrames(1);
    EXPECT_TRUE(isSun(sunPixel())) << std::hex << sunPixel() << ": the sun is up in the sky";
    // At 30 % of the way the sun must be lower but not yet covered, so its own colour is still
    // expected at its centre.
    level.timeElapsed = level.timeForSunToSet * 0.3f;
    RunFrames(1);
    // The picture is for looking at by eye; no check reads it. The size in its name keeps the two
    // runs from overwriting each other.
    screen.render->SaveScreenshot(std::filesystem::temp_directory_path() /
                                  ("statuefall-ambush-sunset-" + std::to_string(width) + "x" + std::to_string(height) +
                                   ".png"));
    EXPECT_TRUE(isSun(sunPixel())) << std::hex << sunPixel() << ": low over the hills";
    // Half a second before the end of the clock the sun is still an object in the scene, but the
    // hills must now be drawn over its centre.
    level.timeElapsed = level.timeForSunToSet - 0.5f;
    RunFrames(1);
    EXPECT_FALSE(isSun(sunPixel())) << "set behind the hills";
    (void)game;
}

INSTANTIATE_TEST_SUITE_P(Shapes, AmbushSunsetScreenshotTest, ::testing::Values(Shape{1280, 720}, Shape{1024, 768}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
