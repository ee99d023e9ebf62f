/*
 * Opens the tournament screen at two window shapes, captures what was drawn and checks it in two
 * ways: widget boxes must lie inside the window without overlapping, and the colours at chosen
 * points must be near the expected ones. Widget boxes come from the live interface, while colours
 * come from the last capture. A screen must therefore be opened first, then captured with Take,
 * and only then sampled. The single test walks through the start screen, the waiting screen and
 * the avatar choice in that order within one session.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "menus/TournamentMenuFixture.h"

namespace tournamenttest {
namespace {

struct Shot {
    int width, height;
};

class TournamentScreenshotTest : public TournamentMenuFixture, public ::testing::WithParamInterface<Shot> {
protected:
    // Refreshes `pixels`, which At and InsideLeft read, so each newly opened screen needs its own
    // Take before a colour check. No check reads the PNG. Its name carries the size, as in
    // statuefall-tournament-start-1280x720.png, so the two shapes do not overwrite each other.
    void Take(const std::string& name) {
        RunFrames(2);
        pixels = screen.render->ReadPixels();
        const Shot& s = GetParam();
        screen.render->SaveScreenshot(std::filesystem::temp_directory_path() /
                                      ("statuefall-tournament-" + name + "-" + std::to_string(s.width) + "x" +
                                       std::to_string(s.height) + ".png"));
    }
    uint32_t At(engine::Vec2 p) const { return testsupport::PixelAt(pixels, GetParam().width, GetParam().height, p); }
    /// A point just inside the left edge of a widget, half-way up.
    uint32_t InsideLeft(const std::string& path) const {
        // A box at x 100, y 200 with height 40 is sampled at (106, 220).
        const engine::Rect r = Box(path);
        return At({r.x + 6, r.y + r.height * 0.5f});
    }
    // The inner loop starts at i + 1, so each pair is compared once: five paths give ten
    // comparisons. The right and bottom edges may exceed the window by half a unit, which absorbs
    // rounding, but the left and top edges may not go below zero.
    void ExpectOnScreenAndApart(const std::vector<std::string>& paths) {
        const Shot& s = GetParam();
        for (size_t i = 0; i < paths.size(); ++i) {
            const engine::Rect a = Box(paths[i]);
            EXPECT_GE(a.x, 0) << paths[i];
            EXPECT_GE(a.y, 0) << paths[i];
            EXPECT_LE(a.x + a.width, s.width + 0.5f) << paths[i];
            EXPECT_LE(a.y + a.height, s.height + 0.5f) << paths[i];
            for (size_t j = i + 1; j < paths.size(); ++j) EXPECT_FALSE(Overlap(a, Box(paths[j]))) << paths[i] << " / " << paths[j];
        }
    }
    std::vector<uint32_t> pixels;
};

TEST_P(TournamentScreenshotTest, StartWaitAndAvatarChoice) {
    OpenScreen(GetParam().width, GetParam().height);
    Earlier(State::READY_TO_START);
    OpenTournament("MainMenu");
    Take("start");
    const std::string start = std::string(SCREENS) + "StartScreen/";
    ExpectOnScreenAndApart({"TournamentCanvas/BackButton", "TournamentCanvas/TopRightMenu/Crowns",
                            "TournamentCanvas/TopRightMenu/Gems", "TournamentCanvas/TournamentBoard"});
    ExpectOnScreenAndApart({start + "Difficulties/Normal", start + "Difficulties/Hard", start + "Difficulties/Insane",
                            start + "AvatarButton", start + "TrophyButton"});
    EXPECT_TRUE(Near(InsideLeft(start + "Difficulties/Hard"), 0xE0C68A)) << "a button";
    const engine::Rect board = Box("TournamentCanvas/TournamentBoard");
    EXPECT_TRUE(Near(At({board.x + 30, board.y + board.height * 0.5f}), 0xF2E6C8)) << "the parchment board";
    const engine::Rect crown = Box(start + "Difficulties/Normal/Crown");
    EXPECT_TRUE(Near(At({crown.x + crown.width * 0.5f, crown.y + crown.height * 0.45f}), 0xE8B923, 24)) << "a gold crown";

    Earlier(State::WAITING, 0, 5400);
    OpenTournament("MainMenu");
    Take("wait");
    const std::string wait = std::string(SCREENS) + "TimerScreen/WaitBoard/";
    const engine::Rect back = Box(wait + "BarBack");
    // Sampling at a quarter and at three quarters of the width brackets the fill's end: gold at
    // the first and not at the second puts it between them.
    EXPECT_TRUE(Near(At({back.x + back.width * 0.25f, back.y + back.height * 0.5f}), 0xE8B923)) << "half a bar of gold";
    EXPECT_FALSE(Near(At({back.x + back.width * 0.75f, back.y + back.height * 0.5f}), 0xE8B923)) << "and half empty";
    EXPECT_TRUE(Near(InsideLeft(wait + "SkipButton"), 0xE0C68A));
    ExpectOnScreenAndApart({wait + "Clock", wait + "BarBack", wait + "SkipButton", wait + "Title"});

    ClickPath("TournamentCanvas/TopRightMenu/Crowns"); // the trophy room opens over it; then the avatars
    ClickPath("TournamentCanvas/TrophyRoom/Panel/CloseButton");
    // The avatar button sits under the start screen, so the saved state has to leave WAITING
    // before the menu is opened again.
    Earlier(State::READY_TO_START);
    OpenTournament("MainMenu");
    ClickPath(start + "AvatarButton");
    ClickPath(std::string(AVATARS) + "Avatars/Giant");
    Take("avatars");
    const std::string panel = AVATARS;
    ExpectOnScreenAndApart({panel + "Avatars/Miner", panel + "Avatars/Giant", panel + "LargeProfiles", panel + "OkButton",
                            panel + "CloseButton", panel + "Chosen"});
    const engine::Rect large = Box(panel + "LargeProfiles");
    EXPECT_TRUE(Near(At({large.x + large.width * 0.5f, large.y + large.height * 0.93f}), 0xD9B48A, 20))
        << "the giant's large portrait";
    EXPECT_TRUE(Near(At(Box(panel + "Avatars/Giant/Padlock").Center()), 0xE8B923, 30)) << "its padlock";
}

INSTANTIATE_TEST_SUITE_P(Shapes, TournamentScreenshotTest, ::testing::Values(Shot{1280, 720}, Shot{1024, 768}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, which "1280x720" satisfies.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
} // namespace tournamenttest
