// The campaign's last level played through the real match: the nearly fallen enemy
// statue breaks apart, the giant boss steps out, and its death plays the scripted
// ending (the Vuvivazu runs in, is grabbed, the player taps through the struggle)
// before the screen fades and the campaign ends.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "core/Game.h"
#include "core/Statue.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/TrackEntry.h"
#include "engine/render/Camera.h"
#include "interface/Hud.h"
#include "menus/MenuFixture.h"
#include "modes/GiantBossLevel.h"
#include "progress/CampaignData.h"

namespace {

using game::CampaignData;
using game::Game;
using game::GiantBossLevel;
using game::Unit;
using game::UnitType;

// The helpers lead through the level in order: StartFinale opens it, ReachTheEnding breaks the
// statue and kills the giant, and PlayOnTapping carries the ending on to a chosen step. The level
// drives itself frame by frame, so after changing a health value a test runs at least one frame
// before it looks at the result.
class GiantBossLevelTest : public menutest::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // The editor flag is global and turns on the H key that breaks the statue, so it is
        // switched off before each test and again after it, even if the test turned it on.
        engine::Application::SetEditor(false);
    }
    void TearDown() override {
        engine::Application::SetEditor(false);
        MenuFixture::TearDown();
    }

    // With campaignFinished false the ending leads to the end of the campaign; with true it counts
    // as a replay and stops at the ordinary win screen.
    GiantBossLevel& StartFinale(bool campaignFinished = false) {
        // A test may have opened a screen before calling this, so the content is only set up when
        // there is no index yet.
        if (!index) UseContent();
        CampaignData::Load();
        CampaignData::SetSaveSlot(0);
        StartMatch("Level12");
        CampaignData::level = 12;
        CampaignData::isCampaignFinished = campaignFinished;
        CampaignData::Save();
        // The level needs some frames to start up before the tests may break the statue.
        RunGameSeconds(1.0);
        auto* level = dynamic_cast<GiantBossLevel*>(game::Level::instance);
        EXPECT_NE(level, nullptr) << "Level12 carries the finale";
        return *level;
    }

    /// Runs frames until `done`, pressing and releasing the left button in turn so
    /// the tap-to-fight step keeps going.
    bool PlayOnTapping(const std::function<bool()>& done, int maxFrames = 6000) {
        int frame = 0;
        const engine::Vec2 centre{640, 360};
        // The button goes down on frames 0, 20, 40 and up on 10, 30, 50, which makes one full tap
        // every 20 frames. Holding it down would count as a single press. The condition is asked
        // after the input of each frame, and the frame limit keeps a stuck ending from running
        // forever.
        return RunUntil([&] {
            if (frame % 20 == 0) input->InjectMouseDown(0, centre);
            if (frame % 20 == 10) input->InjectMouseUp(0, centre);
            ++frame;
            return done();
        }, maxFrames);
    }

    /// Breaks the statue, waits for the giant and kills it.
    void ReachTheEnding(GiantBossLevel& level, double giantWalks = 0.0) {
        Game& game = *Game::instance;
        game.enemyStatue->health = 0.0f; // one blow from above the share still breaks it
        // The level notices the fallen statue in its own update, so the flag can only be set after
        // a frame.
        RunFrames(1);
        ASSERT_TRUE(level.hasSpawnedSuperGiant);
        ASSERT_TRUE(RunUntil([&] { return level.isGiantAlive; }, 2000));
        ASSERT_TRUE(level.giant);
        // Without this the giant dies where it came out; the screenshot needs it further out on
        // the field.
        if (giantWalks > 0.0) RunGameSeconds(giantWalks);
        level.giant->health = 0.0f;
        level.giant->Kill(false, 1, false);
        // Again one frame, for the level to find its giant dead and begin the ending.
        RunFrames(1);
        ASSERT_TRUE(level.hasStartedWinSequence);
    }

    // The level keeps its current step as a pointer to one of its member functions, so a step is
    // recognised by comparing that pointer.
    static bool In(const GiantBossLevel& level, GiantBossLevel::State step) { return level.state == step; }
};

// This is the whole path of a first playthrough, from the statue's fall to the EndOfGame scene.
// The campaign starts unfinished, so the finished flag at the end can only come from the ending
// itself.
TEST_F(GiantBossLevelTest, TheStatueBreaksTheBossComesOutAndItsDeathPlaysTheEndingToTheEndOfTheCampaign) {
    GiantBossLevel& level = StartFinale();
    Game& game = *Game::instance;
    game::Team& enemy = *game.enemyTeam;
    int enemiesBefore = 0;
    for (Unit* unit : enemy.units)
        if (!dynamic_cast<game::Statue*>(unit) && !unit->IsDead()) ++enemiesBefore;
    // Without living enemies at the start, the later check that the army dies with the statue
    // would pass without proving anything.
    ASSERT_GT(enemiesBefore, 0);

    game.enemyStatue->health = 0.0f;
    RunFrames(1);
    EXPECT_TRUE(level.hasSpawnedSuperGiant);
    EXPECT_EQ(game.winningTeam, nullptr) << "the statue's fall never wins this level";
    for (Unit* unit : enemy.units)
        EXPECT_TRUE(dynamic_cast<game::Statue*>(unit) || unit->IsDead()) << "the enemy's army dies with the statue";
    // Gold is handed to the enemy after the break-out to show that it is taken away again on the
    // next frame, not just emptied once when the statue fell.
    enemy.gold = 900;
    RunFrames(1);
    EXPECT_EQ(enemy.gold, 0) << "no more building after the break-out";

    ASSERT_TRUE(RunUntil([&] { return level.isGiantAlive; }, 2000));
    ASSERT_TRUE(level.giant);
    EXPECT_EQ(level.giant->type, UnitType::GIANT_BOSS);
    EXPECT_EQ(game.winningTeam, nullptr);
    level.giant->health = 0.0f;
    level.giant->Kill(false, 1, false);
    RunFrames(1);
    EXPECT_TRUE(level.hasStartedWinSequence);

    // Taps are sent during the whole ending, because the struggle waits for them and would not
    // move on without the player.
    ASSERT_TRUE(PlayOnTapping([&] { return In(level, &GiantBossLevel::FadeOut); }));
    ASSERT_TRUE(level.vuvivazu);
    EXPECT_TRUE(level.isCameraLookingAtVuvivazu);
    EXPECT_GE(level.totalTaps, 4.0f);
    EXPECT_EQ(level.endSequenceAudio, 6) << "every line of the ending was heard";
    EXPECT_NE(engine::GameObject::FindWithTag("Fade"), nullptr) << "the fade overlay is up";

    // The fade takes a while before the scene changes, hence the generous frame limit.
    ASSERT_TRUE(RunUntilScene("EndOfGame", 2000));
    EXPECT_TRUE(CampaignData::isCampaignFinished);
}

// On a replay the ending runs into the Finish step. The camera moves in for the ending, so its
// size and height are noted before it begins and must be the same again afterwards.
TEST_F(GiantBossLevelTest, TheFinalesWinSetsTheWinnerAndOnAReplayTheWinScreenShowsAtTheUsualZoom) {
    GiantBossLevel& level = StartFinale(true);
    Game& game = *Game::instance;
    const float size = engine::Camera::Main()->orthographicSize;
    const float y = engine::Camera::Main()->Owner().GetTransform().Position().y;
    ReachTheEnding(level);
    ASSERT_TRUE(PlayOnTapping([&] { return In(level, &GiantBossLevel::Finish); }));
    game::Hud& hud = *game::Hud::instance;
    ASSERT_TRUE(hud.winScreen->ActiveSelf()) << "a finished campaign shows the ordinary win screen";
    EXPECT_EQ(game.winningTeam, game.friendlyTeam.get());
    EXPECT_FLOAT_EQ(engine::Camera::Main()->orthographicSize, size);
    EXPECT_FLOAT_EQ(engine::Camera::Main()->Owner().GetTransform().Position().y, y);

    // Behind the win screen nothing of the match acts any more.
    input->InjectKeyDown(engine::KeyCode::ESCAPE);
    RunFrames(1);
    input->InjectKeyUp(engine::KeyCode::ESCAPE);
    RunFrames(1);
    EXPECT_FALSE(hud.pauseMenu->ActiveSelf()) << "the back key leaves the pause menu shut";
    // During play a fallen friendly statue would mean defeat. Here the winner must stay as it is
    // and the defeat screen must not open over the win screen.
    game.friendlyStatue->health = 0.0f;
    RunFrames(5);
    EXPECT_EQ(game.winningTeam, game.friendlyTeam.get()) << "the win rule no longer runs";
    EXPECT_FALSE(hud.defeatScreen->ActiveSelf());
}

// The Vuvivazu is moved almost to the giant as soon as it starts to run, so the grab comes early.
// The struggle must still be played in full, while the spoken lines that depend on the longer run
// stay out.
TEST_F(GiantBossLevelTest, AShortWalkSkipsTheLaterLinesOfTheEnding) {
    GiantBossLevel& level = StartFinale(true);
    ReachTheEnding(level);
    ASSERT_TRUE(RunUntil([&] { return In(level, &GiantBossLevel::RunVuvivazuTowardsGiant); }, 600));
    ASSERT_TRUE(level.vuvivazu && level.giant);
    engine::Vec3 at = level.vuvivazu->Owner().GetTransform().Position();
    // This puts it 2.9 + 0.5 = 3.4 to the left of the giant: with the giant at 20 it stands at
    // 16.6 and has only a short way left. Height and depth are kept from the copied position.
    at.x = level.giant->Owner().GetTransform().Position().x - 2.9f - 0.5f;
    level.vuvivazu->Owner().GetTransform().SetPosition(at);
    ASSERT_TRUE(PlayOnTapping([&] { return In(level, &GiantBossLevel::FadeOut); }));
    EXPECT_GE(level.totalTaps, 4.0f);
    EXPECT_LE(level.endSequenceAudio, 1) << "no laugh at the grab, so none of the later lines";
}

struct KeyCase {
    bool editor;
    bool breaks;
};

class FinaleKey : public GiantBossLevelTest, public ::testing::WithParamInterface<KeyCase> {};

// The same key press is tried with the editor flag off and on. With it off, neither the break-out
// nor any loss of health may follow, so a player cannot skip the fight.
TEST_P(FinaleKey, TheHKeyBreaksTheStatueOnlyWhenRunInTheEditor) {
    GiantBossLevel& level = StartFinale();
    // The flag is set after the level has started, since SetUp has switched it off.
    engine::Application::SetEditor(GetParam().editor);
    const float health = Game::instance->enemyStatue->health;
    input->InjectKeyDown(engine::KeyCode::H);
    RunFrames(1);
    input->InjectKeyUp(engine::KeyCode::H);
    RunFrames(2);
    EXPECT_EQ(level.hasSpawnedSuperGiant, GetParam().breaks);
    if (!GetParam().breaks) {
        EXPECT_FLOAT_EQ(Game::instance->enemyStatue->health, health);
    }
}

INSTANTIATE_TEST_SUITE_P(DevelopmentOnly, FinaleKey,
                         ::testing::Values(KeyCase{false, false}, KeyCase{true, true}));

// Offsets from the enemy statue at which the unit is placed, and whether the wave should reach it
// there.
struct ShockCase {
    float dx, dy;
    bool hit;
};

class ShockWave : public GiantBossLevelTest, public ::testing::WithParamInterface<ShockCase> {};

// The hit search is called directly, so the result depends only on the distance and not on the
// timing of the break-out. A unit that is hit is both hurt and stunned; one out of reach is
// neither.
TEST_P(ShockWave, HitsOnlyTheUsersUnitsCloseOnTheStatuesLeft) {
    GiantBossLevel& level = StartFinale();
    Game& game = *Game::instance;
    Unit* miner = nullptr;
    // Any living miner will do, and the last one found is taken.
    for (Unit* unit : game.friendlyTeam->units)
        if (unit->type == UnitType::MINER && !unit->IsDead()) miner = unit;
    ASSERT_NE(miner, nullptr);
    const engine::Vec3 statue = game.enemyStatue->Owner().GetTransform().Position();
    miner->Owner().GetTransform().SetPosition({statue.x + GetParam().dx, statue.y + GetParam().dy, 0.0f});
    const float before = miner->health;
    level.FindTargetsToHit(GiantBossLevel::SHOCK_WAVE_DAMAGE);
    EXPECT_EQ(miner->health < before, GetParam().hit);
    EXPECT_EQ(miner->IsStunned(), GetParam().hit);
}

// The cases fit a reach of less than 5 on the left side: (-3, 3.9) is 4.92 away and hit, (-4, 4)
// is 5.66 away and missed, and exactly 5 is already too far. The last case stands close enough but
// on the right.
INSTANTIATE_TEST_SUITE_P(Reach, ShockWave,
                         ::testing::Values(ShockCase{-2.0f, 0.0f, true}, ShockCase{-4.9f, 0.0f, true},
                                           ShockCase{-3.0f, 3.9f, true}, ShockCase{-5.0f, 0.0f, false},
                                           ShockCase{-4.0f, 4.0f, false}, ShockCase{2.0f, 0.0f, false}));

struct ScreenCase {
    int width, height;
};

class FinaleScreenshot : public GiantBossLevelTest, public ::testing::WithParamInterface<ScreenCase> {};

// The picture is judged by counting pixels of a colour inside small boxes, with thresholds well
// below the full area, so slight shifts in the animation do not break the test.
TEST_P(FinaleScreenshot, TheStruggleShowsTheTapPromptOverTheGrabbingGiant) {
    const int width = GetParam().width, height = GetParam().height;
    // The screen is opened before the match, so that the camera and the HUD are laid out for this
    // size from the start.
    OpenScreen(width, height);
    GiantBossLevel& level = StartFinale(true);
    ReachTheEnding(level, 4.0); // the giant first walks out onto the field
    // Into the tap-to-fight step, then a moment on for the picture.
    ASSERT_TRUE(PlayOnTapping([&] {
        return In(level, &GiantBossLevel::WaitForAnimationToPlayOut) &&
               engine::Time::time() - level.timeOfStateChange > 3.0;
    }));
    RunFrames(2);
    screen.render->SaveScreenshot(std::filesystem::temp_directory_path() /
                                  ("statuefall-finale-" + std::to_string(width) + "x" + std::to_string(height) + ".png"));
    const std::vector<uint32_t> pixels = screen.render->ReadPixels();
    // The boxes may reach past the edge of the picture, so each point is checked with this before
    // at() turns it into an index.
    auto inside = [&](int x, int y) { return x >= 0 && x < width && y >= 0 && y < height; };
    // Screen points count y from the bottom while the pixel rows start at the top, so y = 0 at a
    // height of 720 reads row 719. The mask drops the top byte and leaves only the colour.
    auto at = [&](int x, int y) {
        return pixels[static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)] & 0xFFFFFF;
    };

    engine::GameObject* prompt = game::Hud::instance->tapPrompt.Get();
    ASSERT_TRUE(prompt->ActiveInHierarchy());
    const engine::Rect box = prompt->GetComponent<engine::RectTransform>()->ScreenRect();
    int lettering = 0;
    for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.width); ++x)
        for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.height); y += 2)
            if (inside(x, y) && Near(at(x, y), 0xF2E6C8)) ++lettering;
    EXPECT_GT(lettering, 50) << "the prompt's parchment lettering";

    // The giant stands inside the view, its deep red body about its feet.
    const engine::Vec3 giant = engine::Camera::Main()->WorldToScreenPoint(level.giant->Owner().GetTransform().Position());
    EXPECT_GT(giant.x, 0.0f);
    EXPECT_LT(giant.x, static_cast<float>(width));
    int red = 0;
    // The box is 200 pixels wide around the giant's position and reaches 300 upwards from it.
    // Every second row is enough for the count and halves the work.
    for (int x = static_cast<int>(giant.x) - 100; x < static_cast<int>(giant.x) + 100; ++x)
        for (int y = static_cast<int>(giant.y); y < static_cast<int>(giant.y) + 300; y += 2)
            if (inside(x, y)) {
                const uint32_t p = at(x, y);
                const int r = static_cast<int>((p >> 16) & 255), g = static_cast<int>((p >> 8) & 255);
                if (r > 120 && g < 60) ++red;
            }
    EXPECT_GT(red, 40) << "the giant's deep red";

    // The Vuvivazu hangs in the giant's grip, lifted off the ground.
    ASSERT_TRUE(level.vuvivazu->skeletonAnimation);
    // Track 0 can be empty, in which case this is null and there is no name to ask for.
    const engine::TrackEntry* lifted = level.vuvivazu->skeletonAnimation->State()->GetCurrent(0);
    ASSERT_NE(lifted, nullptr);
    EXPECT_EQ(lifted->AnimationName(), "Vuvivazu-Lifted");
    const engine::Vec3 feet = level.vuvivazu->Owner().GetTransform().Position();
    // The unit's position is at its feet, so the box is centred 2.6 world units higher, around the
    // body.
    const engine::Vec3 held = engine::Camera::Main()->WorldToScreenPoint({feet.x, feet.y + 2.6f, feet.z});
    int body = 0;
    for (int x = static_cast<int>(held.x) - 40; x < static_cast<int>(held.x) + 40; ++x)
        for (int y = static_cast<int>(held.y) - 60; y < static_cast<int>(held.y) + 60; ++y)
            if (inside(x, y)) {
                const uint32_t p = at(x, y);
                // Dark is measured as the sum of the three channels: 0x1E2228 gives 30 + 34 + 40 =
                // 104 and counts, while a mid grey is far above 120.
                if (((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255) < 120) ++body;
            }
    EXPECT_GT(body, 30) << "the user's dark ink up in the giant's hand";
}

INSTANTIATE_TEST_SUITE_P(Shapes, FinaleScreenshot, ::testing::Values(ScreenCase{1280, 720}, ScreenCase{1024, 768}));

} // namespace
