// Whole matches played to their end, headless, with no one at the controls or with
// a side given an army.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Game.h"
#include "core/SoundManager.h"
#include "core/Statue.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/loop/Time.h"
#include "engine/render/Camera.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "interface/Hud.h"
#include "support/HeadlessScreen.h"
#include "support/MatchFixture.h"

namespace {

// Adds nothing to the fixture but a suite name. The tests step a real match until winningTeam is
// set, with a frame limit so that a match that never ends fails instead of hanging.
class MatchAcceptanceTest : public matchtest::MatchFixture {};

TEST_F(MatchAcceptanceTest, LevelOneWithNoOneAtTheControlsEndsInTheComputersWin) {
    game::Game& match = StartMatch("Skirmish");
    // Both teams are needed further down, also by the failure message, which reads the enemy's
    // gold and population.
    ASSERT_TRUE(match.friendlyTeam && match.enemyTeam);
    // Twenty minutes of game time at most.
    const bool decided = RunUntil([&] { return match.winningTeam != nullptr; }, 20 * 60 * 60);
    ASSERT_TRUE(decided) << "no side won; enemy gold " << match.enemyTeam->gold << ", enemy population "
                         << match.enemyTeam->population;
    EXPECT_EQ(match.winningTeam, match.enemyTeam.get());
}

TEST_F(MatchAcceptanceTest, AFullArmyOnTheUsersSideWinsLevelOne) {
    game::Game& match = StartMatch("Skirmish");
    ASSERT_TRUE(match.friendlyTeam && match.enemyTeam);
    // The whole army is made with no frame between the units, and the attack order is given only
    // after all twenty exist.
    for (int i = 0; i < 20; ++i) match.friendlyTeam->BuildUnit(game::UnitType::RIVOREZURA, true);
    match.friendlyTeam->Attack();
    // Ten minutes of game time at most, at sixty frames a second.
    const bool decided = RunUntil([&] { return match.winningTeam != nullptr; }, 10 * 60 * 60);
    ASSERT_TRUE(decided) << "no side won";
    EXPECT_EQ(match.winningTeam, match.friendlyTeam.get());
    // The handle is checked before it is followed, since a statue that has been destroyed would
    // leave it empty.
    ASSERT_TRUE(match.enemyStatue);
    EXPECT_TRUE(match.enemyStatue->IsDead()) << "the enemy statue fell";
}

TEST_F(MatchAcceptanceTest, AMatchStartedWithoutAMenuOpensItsBriefingWithItsSound) {
    // The manager is a static instance. If one were already there, the check after StartMatch
    // would not show that the match itself made it.
    ASSERT_EQ(game::SoundManager::instance, nullptr) << "no menu has made the manager";
    StartMatch("Skirmish", false);
    ASSERT_NE(game::SoundManager::instance, nullptr);
    int scrollSources = 0;
    for (const auto& handle : game::SoundManager::instance->audioSources) {
        const engine::AudioSource* source = handle.Get();
        // The conditions run from left to right, so an empty handle or a source without a clip is
        // skipped before its name is read. A prefix is compared, so any clip whose name begins
        // this way counts.
        if (source && source->IsPlaying() && source->Clip() && source->Clip()->Name().starts_with("ScrollOpen"))
            ++scrollSources;
    }
    EXPECT_EQ(scrollSources, 2) << "the briefing's first request sounds on two sources";
}

// Draws the match to an offscreen picture and judges it by counting pixels of a known colour, so
// it covers the drawing as well as the game state.
class HealthBarScreenshotTest : public matchtest::MatchFixture {
protected:
    static constexpr int WIDTH = 1280, HEIGHT = 720;
    void SetUp() override {
        MatchFixture::SetUp();
        UseContent();
        // A fatal failure in SetUp makes gtest skip the test body, so no test reads pixels from a
        // screen that did not open.
        ASSERT_TRUE(screen.Open(*engine, *input, *index, WIDTH, HEIGHT));
    }
    void TearDown() override {
        // Closing needs the engine, so it has to come before the base class takes its own things
        // down.
        screen.Close(*engine);
        MatchFixture::TearDown();
    }
    /// Pixels of the burn icon's flame colour over the field, above the display's cards.
    int FlamePixels() {
        // One more frame is run so that the picture shows the state the test has just set.
        RunFrames(1);
        int count = 0;
        const std::vector<uint32_t> pixels = screen.render->ReadPixels();
        // Rows run from the top of the picture down, so the first half of the buffer is its upper
        // half.
        for (size_t i = 0; i < pixels.size() / 2; ++i) {
            // Red is in bits 16 to 23, green in 8 to 15 and blue in the lowest eight. The top byte
            // is ignored.
            const uint32_t p = pixels[i];
            const int r = static_cast<int>((p >> 16) & 255), g = static_cast<int>((p >> 8) & 255),
                      b = static_cast<int>(p & 255);
            // Each channel may differ by 12, so red counts from 220 to 244. This allows for slight
            // differences in blending.
            if (std::abs(r - 0xE8) <= 12 && std::abs(g - 0x74) <= 12 && std::abs(b - 0x2A) <= 12) ++count;
        }
        return count;
    }
    testsupport::HeadlessScreen screen;
};

TEST_F(HealthBarScreenshotTest, AHurtBurningUnitShowsTheBurnIconOnItsBar) {
    game::Game& match = StartMatch("Skirmish");
    game::Unit* unit = match.friendlyTeam->BuildUnit(game::UnitType::RIVOREZURA, true);
    ASSERT_NE(unit, nullptr);
    // A behaviour that stands still keeps the unit where it is put, so both counts look at the
    // same scene.
    unit->ai = std::make_unique<matchtest::StandStill>(unit);
    unit->health = unit->maxHealth * 0.5f;
    unit->lastHealthChange = static_cast<float>(engine::Time::time());
    const engine::Vec3 camera = engine::Camera::Main()->Owner().GetTransform().Position();
    const float y = (game::Game::BATTLEFIELD_TOP + game::Game::BATTLEFIELD_BOTTOM) / 2;
    // The unit stands three units left of the camera, on the middle line of the field. Its z
    // repeats y, because draw depth follows y.
    unit->SetPosition({camera.x - 3, y, y});
    RunFrames(5);
    // Counted before the burn, so that other pixels of a similar colour do not pass for the icon.
    // Five frames are run before each count to keep the two alike.
    const int before = FlamePixels();
    unit->burnStartTime = static_cast<float>(engine::Time::time());
    unit->burnLastBurn = unit->burnStartTime; // no tick during the look
    RunFrames(5);
    const int burning = FlamePixels();
    screen.render->SaveScreenshot(std::filesystem::temp_directory_path() / "statuefall-burning-unit.png");
    EXPECT_GT(burning, before + 10) << "the flame icon beside the bar";
}

// A new run of the game on a store that an earlier run left: the first match reads
// the campaign record before the level decides what the user may build.
struct SavedCampaign {
    const char* name;
    const char* record; ///< "campaign0" on disk; null: a fresh store
    // How many build buttons must be both active and visible in the picture.
    int buttonsShown;
};

class FirstMatchScreenshotTest : public matchtest::MatchFixture, public ::testing::WithParamInterface<SavedCampaign> {
protected:
    static constexpr int WIDTH = 1280, HEIGHT = 720;
    void SetUp() override {
        MatchFixture::SetUp();
        // The record has to be in the store before the match starts, because the first match reads
        // it. A null record writes nothing and leaves the store fresh.
        if (GetParam().record) SaveFromEarlierRun({{"campaign0", GetParam().record}});
        UseContent();
        ASSERT_TRUE(screen.Open(*engine, *input, *index, WIDTH, HEIGHT));
    }
    void TearDown() override {
        screen.Close(*engine);
        MatchFixture::TearDown();
    }
    /// Whether the pixel just inside a button's left edge, at half its height, is
    /// the face of a build button.
    bool ShowsButtonFace(const std::vector<uint32_t>& pixels, const engine::GameObject& button) const {
        const engine::Rect box = button.GetComponent<engine::RectTransform>()->ScreenRect();
        // Twelve units of a layout 1920 wide become 8 pixels at a width of 1280.
        const int x = static_cast<int>(box.x + 12.0f * WIDTH / 1920.0f);
        // The box is measured from the bottom and the buffer from the top: a box at y 20 with
        // height 100 has its middle at 70, which is row 649 of 720.
        const int y = HEIGHT - 1 - static_cast<int>(box.y + box.height * 0.5f);
        // A button outside the picture counts as not shown, and the index below stays inside the
        // buffer.
        if (x < 0 || y < 0 || x >= WIDTH || y >= HEIGHT) return false;
        const uint32_t p = pixels[static_cast<size_t>(y) * WIDTH + static_cast<size_t>(x)];
        const int r = static_cast<int>((p >> 16) & 255), g = static_cast<int>((p >> 8) & 255),
                  b = static_cast<int>(p & 255);
        return std::abs(r - 0xE0) <= 12 && std::abs(g - 0xC6) <= 12 && std::abs(b - 0x8A) <= 12;
    }
    testsupport::HeadlessScreen screen;
};

TEST_P(FirstMatchScreenshotTest, LevelOneShowsTheBuildButtonsTheSavedCampaignEarned) {
    StartMatch("Skirmish", false);
    RunFrames(600);
    const std::vector<uint32_t> pixels = screen.render->ReadPixels();
    // ShowsButtonFace indexes by WIDTH and HEIGHT, so a buffer of another size must stop the test
    // here.
    ASSERT_EQ(pixels.size(), static_cast<size_t>(WIDTH) * HEIGHT);
    // The case name is part of the file name, so the three runs do not overwrite each other's
    // picture.
    screen.render->SaveScreenshot(std::filesystem::temp_directory_path() /
                                  ("statuefall-first-match-" + std::string(GetParam().name) + ".png"));
    ASSERT_NE(game::Hud::instance, nullptr);
    int shown = 0;
    for (const auto& ref : game::Hud::instance->unitBuildButtons) {
        ASSERT_NE(ref.Get(), nullptr);
        // Being active is not enough: a button that is covered or not drawn fails the colour test
        // and is not counted.
        if (ref->ActiveInHierarchy() && ShowsButtonFace(pixels, *ref.Get())) ++shown;
    }
    EXPECT_EQ(shown, GetParam().buttonsShown);
}

// An unfinished campaign gives the same two buttons as a fresh store even at level 7, and only the
// finished one gives six. The last argument puts each case's name into the test name.
INSTANTIATE_TEST_SUITE_P(
    Runs, FirstMatchScreenshotTest,
    ::testing::Values(SavedCampaign{"FreshStore", nullptr, 2},
                      SavedCampaign{"Unfinished", R"({"level": 7, "isCampaignFinished": false})", 2},
                      SavedCampaign{"Finished", R"({"level": 12, "isCampaignFinished": true})", 6}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
