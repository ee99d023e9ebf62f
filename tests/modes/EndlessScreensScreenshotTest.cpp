// Headless screenshots of the endless screens at a wide and a 4:3 shape: the
// new-dead panel over a stopped night, the end screen and the mode's menu. Each
// checks its parchment panel where it belongs and that the corner buttons keep
// clear of it; the PNGs stay in the temporary folder for a person to look at.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Game.h"
#include "engine/store/PreferenceStore.h"
#include "menus/MenuFixture.h"
#include "modes/EndlessShots.h"
#include "modes/EndlessDeadsData.h"
#include "modes/EndlessDeadsNewUnitMenu.h"

namespace {

struct Shape {
    int width, height;
};

class EndlessScreensScreenshotTest : public menutest::MenuFixture, public ::testing::WithParamInterface<Shape> {
protected:
    // The screen is opened last, at the size of the current parameter, once the state that
    // outlives a scene has been cleared.
    void SetUp() override {
        MenuFixture::SetUp();
        game::EndlessDeadsData::ResetProcessState();
        game::EndlessDeadsNewUnitMenu::ResetProcessState();
        OpenScreen(GetParam().width, GetParam().height);
    }
    // The resets come after the fixture's own teardown, so whatever that still changes in the
    // process-wide state is cleared too.
    void TearDown() override {
        MenuFixture::TearDown();
        game::EndlessDeadsData::ResetProcessState();
        game::EndlessDeadsNewUnitMenu::ResetProcessState();
    }
    // SaveShot reads what was last rendered and draws nothing itself, so one frame runs first. At
    // reads the pixels kept here, so a test has to shoot before it checks a colour.
    void Shoot(const std::string& name) {
        RunFrames(1);
        pixels = endlessshots::SaveShot(screen, name, GetParam().width, GetParam().height);
    }
    // Box coordinates grow upwards while the pixel rows run down from the top, so y is flipped: at
    // height 720, y = 10 reads row 709. The point must lie inside the picture, as nothing clamps
    // it. The mask drops the top byte so the result compares with plain 24-bit colours.
    uint32_t At(float x, float y) const {
        const int w = GetParam().width, h = GetParam().height;
        const int px = static_cast<int>(x), py = h - 1 - static_cast<int>(y);
        return pixels[static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px)] & 0xFFFFFF;
    }
    /// Parchment just inside the panel's left edge, half-way up.
    void ExpectParchment(const std::string& path) {
        const engine::Rect box = Box(path);
        // A panel hanging over a side would otherwise show up only as a puzzling colour, read from
        // a neighbouring pixel row.
        EXPECT_GE(box.x, 0.0f);
        EXPECT_LE(box.x + box.width, static_cast<float>(GetParam().width));
        EXPECT_TRUE(Near(At(box.x + 14, box.y + box.height * 0.5f), 0xF2E6C8)) << path;
    }

    std::vector<uint32_t> pixels;
};

TEST_P(EndlessScreensScreenshotTest, TheNewDeadPanelStandsOverTheStoppedNight) {
    StartMatch("Endless Deads/EndlessDeads");
    RunFrames(2);
    ASSERT_NE(game::EndlessDeadsNewUnitMenu::instance, nullptr);
    game::EndlessDeadsNewUnitMenu::instance->Show(game::UnitType::ZOMBIE_TANK_LEADER);
    // The pop-in keeps running while the night is stopped; these frames let the panel reach its
    // full size before its box is measured.
    RunFrames(30);
    Shoot("endless-new-dead");
    ExpectParchment("HudCanvas/Hud/EndlessDeadsNewUnitMenu/Panel");
    const engine::Rect preview = Box("HudCanvas/Hud/EndlessDeadsNewUnitMenu/Panel/Preview");
    // With y counted from the bottom, this point lies 6 pixels under the picture's top edge,
    // half-way across.
    EXPECT_TRUE(Near(At(preview.x + preview.width * 0.5f, preview.y + preview.height - 6), 0x0B1630, 30))
        << "the picture's night sky";
    EXPECT_FALSE(Overlap(preview, Box("HudCanvas/Hud/EndlessDeadsNewUnitMenu/Panel/Description")));
}

TEST_P(EndlessScreensScreenshotTest, TheEndScreenShowsItsPanel) {
    game::EndlessDeadsData::daysSurvivedInLastRun = 3;
    OpenScene("EndOfDeads");
    Shoot("end-of-deads");
    ExpectParchment("Canvas/Menu/Panel");
    EXPECT_FALSE(Overlap(Box("Canvas/Menu/Title"), Box("Canvas/Menu/Panel")));
}

TEST_P(EndlessScreensScreenshotTest, TheMenuKeepsItsCornersClear) {
    UseContent();
    // A stored day above zero means a run is under way, so the menu is shot with its Continue
    // button showing. It is stored before the scene opens.
    engine::PreferenceStore::Current()->SetInt("endlessDeads_currentDay", 2);
    OpenScene("EndlessDeadsPlay");
    Shoot("endless-menu");
    ExpectParchment("Canvas/Menu/Panel");
    for (const char* corner : {"Canvas/Menu/MainMenu", "Canvas/Menu/Leaderboard"}) {
        EXPECT_FALSE(Overlap(Box(corner), Box("Canvas/Menu/Title"))) << corner;
        EXPECT_FALSE(Overlap(Box(corner), Box("Canvas/Menu/Panel"))) << corner;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, EndlessScreensScreenshotTest, ::testing::Values(Shape{1280, 720}, Shape{1024, 768}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, hence a
                             // plain "1280x720".
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
