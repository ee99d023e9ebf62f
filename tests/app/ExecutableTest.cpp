// The built executable, run as a player or CI would run it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/Json.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ExecutableTest : public ::testing::Test {
protected:

    // Runs the game with exactly this environment (no display unless given).
    Outcome Run(const std::vector<std::string>& arguments, std::vector<std::string> environment = {}) {
        const fs::path outFile = folder / "out.txt", errFile = folder / "err.txt";
        environment.push_back("HOME=" + (folder / "home").string());
        environment.push_back("SDL_AUDIODRIVER=dummy");
        const pid_t child = fork();
        if (child == 0) {
            const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, 1);
            ::dup2(err, 2);
            std::vector<char*> argv{const_cast<char*>(STATUEFALL_EXECUTABLE)};
            for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            std::vector<char*> envp;
            for (std::string& e : environment) envp.push_back(e.data());
            envp.push_back(nullptr);
            ::execve(STATUEFALL_EXECUTABLE, argv.data(), envp.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        Outcome outcome;
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.out = ReadAll(outFile);
        outcome.err = ReadAll(errFile);
        return outcome;
    }

    testsupport::TempFolder temporary;
    fs::path folder = temporary.root;
};

TEST_F(ExecutableTest, HelpVersionAndBadOptions) {
    Outcome help = Run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    Outcome version = Run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("statuefall ", 0), 0u);
    Outcome bad = Run({"--frames", "many"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("usage:"), std::string::npos);
}

TEST_F(ExecutableTest, HeadlessRunsItsFramesAndKeepsItsFilesInTheDataDir) {
    const fs::path data = folder / "data-dir";
    Outcome run = Run({"--headless", "--frames", "120", "--seed", "3", "--data-dir", data.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("scene Placeholder, 120 frames, 2.00 s of game time"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::exists(data / "state" / "statuefall.log"));
    EXPECT_TRUE(fs::exists(data / "data" / "preferences.sqlite"));
    EXPECT_FALSE(fs::exists(folder / "home")) << "nothing outside the data dir";
}

TEST_F(ExecutableTest, HeadlessMatchStopsOnceItIsDecidedAndNamesTheWinner) {
    // The game's content with one more level: the last side standing wins, and the
    // computer's side has nobody and no gold, so the player wins after a second.
    const fs::path source = STATUEFALL_SOURCE_CONTENT;
    const fs::path content = folder / "content";
    fs::create_directories(content / "Levels" / "Test");
    for (const auto& entry : fs::directory_iterator(source))
        if (entry.path().filename() != "Levels") fs::create_symlink(fs::canonical(entry.path()), content / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(source / "Levels"))
        fs::create_symlink(fs::canonical(entry.path()), content / "Levels" / entry.path().filename());
    engine::Json level = engine::Json::parse(ReadAll(source / "Levels" / "Level1.json"));
    engine::Json& rules = level["components"][0];
    rules["levelType"] = "LAST_MAN_STANDING";
    rules["friendlyTeam"]["startingUnits"] = engine::Json::array({"MINER"});
    rules["enemyTeam"]["startingUnits"] = engine::Json::array();
    rules["enemyTeam"]["startingGold"] = 0;
    rules["enemyTeam"]["spawnGroups"] = engine::Json::array();
    level["name"] = "LastStand";
    std::ofstream(content / "Levels" / "Test" / "LastStand.json") << level.dump(1);

    Outcome run = Run({"--headless", "--frames", "3000", "--scene", "Game", "--level", "Test/LastStand", "--seed", "2",
                       "--content-dir", content.string(), "--data-dir", (folder / "d").string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("statuefall: scene Game, "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(", winner left"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("3000 frames"), std::string::npos) << "the run stops at the end step: " << run.out;
}

TEST_F(ExecutableTest, UnknownSceneIsRefused) {
    Outcome run = Run({"--headless", "--frames", "1", "--scene", "Nowhere", "--data-dir", (folder / "d").string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("no scene named \"Nowhere\""), std::string::npos) << run.err;
}

TEST_F(ExecutableTest, WindowedStartWithoutADisplaySaysSoAndSuggestsHeadless) {
    // No display variable at all, and a display SDL cannot reach.
    for (const std::vector<std::string>& environment :
         {std::vector<std::string>{}, std::vector<std::string>{"SDL_VIDEODRIVER=x11"},
          std::vector<std::string>{"DISPLAY=:99"}}) {
        SCOPED_TRACE(testing::PrintToString(environment));
        Outcome run = Run({"--frames", "1", "--data-dir", (folder / "d").string()}, environment);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("statuefall: no display is available"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("run it with --headless"), std::string::npos) << run.err;
    }
}

struct Rgb {
    int r, g, b;
};

// Whether some pixel within `radius` of (x, y) (top-left origin) is within `tolerance` of `want`.
bool ColourNear(SDL_Surface* image, int x, int y, int radius, Rgb want, int tolerance = 40) {
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= image->w || py >= image->h) continue;
            Uint8 r, g, b;
            const auto* row = static_cast<const Uint8*>(image->pixels) + py * image->pitch;
            SDL_GetRGB(*reinterpret_cast<const Uint32*>(row + px * 4), image->format, &r, &g, &b);
            if (std::abs(r - want.r) + std::abs(g - want.g) + std::abs(b - want.b) <= tolerance) return true;
        }
    return false;
}

TEST_F(ExecutableTest, MediaDemoScreenshotShowsItsFiguresBallAndSky) {
    const fs::path shot = folder / "demo.png";
    Outcome run = Run({"--headless", "--frames", "75", "--scene", "MediaDemo", "--seed", "1", "--data-dir",
                       (folder / "d").string(), "--screenshot", shot.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    SDL_Surface* loaded = IMG_Load(shot.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_EQ(image->w, 1280);
    ASSERT_EQ(image->h, 720);
    EXPECT_TRUE(ColourNear(image, 640, 5, 2, {0x6F, 0xA8, 0xDC})) << "day sky at the top";
    EXPECT_TRUE(ColourNear(image, 266, 443, 14, {0x1E, 0x22, 0x28})) << "the walker's ink head";
    EXPECT_TRUE(ColourNear(image, 507, 463, 14, {0x6E, 0x16, 0x16})) << "the red attacker's head";
    EXPECT_TRUE(ColourNear(image, 1000, 570, 10, {0xE8, 0xB9, 0x23})) << "the ball, landed on its pad";
    EXPECT_TRUE(ColourNear(image, 640, 80, 30, {0x2B, 0x21, 0x18})) << "the title's dark letters";
    EXPECT_TRUE(ColourNear(image, 100, 700, 3, {0xB8, 0x9C, 0x6C}, 24)) << "battlefield earth";
    SDL_FreeSurface(image);
}

} // namespace
