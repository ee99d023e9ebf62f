/*
 * Checks the command line parser with tables of argument lists, each paired with the expected
 * outcome. The first test covers accepted lines, error texts and parsed values; the second covers
 * the order of the two window mode switches. The checks do not stop at a failure, so one run
 * reports every bad row.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {

struct Case {
    std::vector<std::string> arguments;
    // Only a part of the message is matched, so the rest of its wording can change without
    // breaking the row.
    std::string errorFragment; // empty: the line is good
};

TEST(CommandLineTest, GoodAndBadLines) {
    // A value that is itself an option counts as missing, yet -1 reaches the number check and is
    // refused there. Level names may hold a slash or a space, but not start with a slash or climb
    // with "..".
    const std::vector<Case> cases = {
        {{}, ""},
        {{"--headless", "--frames", "120", "--scene", "Game", "--seed", "7", "--data-dir", "d", "--dev"}, ""},
        {{"--frames"}, "--frames needs a value"},
        {{"--screenshot"}, "--screenshot needs a value"},
        {{"--frames", "-1"}, "whole number of 0 or more"},
        {{"--frames", "12x"}, "whole number of 0 or more"},
        {{"--seed", "seven"}, "--seed needs a whole number"},
        {{"--scene", "../../etc/passwd"}, "--scene needs a scene name"},
        {{"--scene", ""}, "--scene needs a scene name"},
        {{"--level", "Level1"}, ""},
        {{"--level", "Tournament/Arena"}, ""},
        {{"--level", "Endless Deads/EndlessDeads"}, ""},
        {{"--level"}, "--level needs a value"},
        {{"--level", ""}, "--level needs a level name"},
        {{"--level", "../scenes/Game"}, "--level needs a level name"},
        {{"--level", "/Level1"}, "--level needs a level name"},
        {{"--level", "--data-dir", "d"}, "--level needs a value, not the option --data-dir"},
        {{"--scene", "--headless"}, "--scene needs a value, not the option --headless"},
        {{"--data-dir", "--level", "Level1"}, "--data-dir needs a value, not the option --level"},
        {{"--screenshot", "-h"}, "--screenshot needs a value, not the option -h"},
        {{"--frames", "--seed", "3"}, "--frames needs a value"},
        {{"--seed", "-1"}, "--seed needs a whole number"},
        {{"--bogus"}, "unknown option"},
        {{"headless"}, "unknown option"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const app::ParseResult result = app::ParseCommandLine(c.arguments);
        // Good lines need their own branch: searching for an empty fragment succeeds in whatever
        // text, so an unexpected error would pass.
        if (c.errorFragment.empty()) {
            EXPECT_EQ(result.error, "");
        } else {
            EXPECT_NE(result.error.find(c.errorFragment), std::string::npos) << result.error;
        }
    }
    // Leaves out --dev and --level on purpose, so the last checks on this result cover their
    // defaults.
    const app::Options o =
        app::ParseCommandLine({"--headless", "--frames", "120", "--scene", "Game", "--seed", "7", "--data-dir", "d"}).options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 120);
    EXPECT_EQ(o.scene, "Game");
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.dataDir, std::filesystem::path("d"));
    EXPECT_FALSE(o.dev);
    EXPECT_FALSE(o.level.has_value());
    // An absent level compares unequal to the text, so it fails the check without being
    // dereferenced.
    EXPECT_EQ(app::ParseCommandLine({"--level", "Level7"}).options.level, "Level7");
}

TEST(CommandLineTest, TheLastOfFullscreenAndWindowedWins) {
    struct ModeCase {
        std::vector<std::string> arguments;
        // Empty means neither switch was given, which must stay distinct from an explicit
        // --windowed.
        std::optional<bool> fullscreen;
    };
    const std::vector<ModeCase> cases = {
        {{}, std::nullopt},
        {{"--fullscreen"}, true},
        {{"--windowed"}, false},
        {{"--fullscreen", "--headless", "--windowed"}, false},
        {{"--windowed", "--fullscreen"}, true},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const app::ParseResult result = app::ParseCommandLine(c.arguments);
        EXPECT_EQ(result.error, "");
        EXPECT_EQ(result.options.fullscreen, c.fullscreen);
    }
    // The switch takes no attached value, so this form is refused as a whole.
    EXPECT_NE(app::ParseCommandLine({"--fullscreen=yes"}).error.find("unknown option"), std::string::npos);
}

} // namespace
