// The built executable, run as a player or CI would run it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// Starts the real program as a child process and judges it from outside, by exit code, printed
// text and the files it leaves. The fixture gives a test its own folder; Run launches the program
// with a chosen environment, waits for it and returns an Outcome, and the tests search that text.
// Tests needing a special level first build a content folder with ContentWithLevel and pass it by
// --content-dir. Screenshot tests load the saved picture back through SDL_image, and the last one
// samples its colours.
struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A file that cannot be opened reads as an empty string, so a caller cannot tell a missing file
// from an empty one.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// GoogleTest builds a fresh fixture for each test, so the folder is shared by the runs of one test
// but not between tests.
class ExecutableTest : public ::testing::Test {
protected:

    // Runs the game with exactly this environment (no display unless given).
    Outcome Run(const std::vector<std::string>& arguments, std::vector<std::string> environment = {}) {
        // Both files are reused and truncated by the next Run of the same test, which is why their
        // text is copied into the Outcome before returning.
        const fs::path outFile = folder / "out.txt", errFile = folder / "err.txt";
        // The child sees just this list and nothing of the tester's own environment. HOME points
        // at a folder nobody creates here, so a test can tell from its existence whether the
        // program wrote there.
        environment.push_back("HOME=" + (folder / "home").string());
        environment.push_back("SDL_AUDIODRIVER=dummy");
        const pid_t child = fork();
        if (child == 0) {
            // A run that never ends fails the test instead of hanging it (the alarm
            // outlives the exec).
            ::alarm(RUN_LIMIT_SECONDS);
            // Standard output and error go to files rather than pipes, so a talkative child can
            // never block on a full pipe while the parent sits in waitpid.
            const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, 1);
            ::dup2(err, 2);
            // execve wants arrays of char pointers ended by a null. The pointers borrow from the
            // strings in `arguments` and `environment`, which stay alive and unchanged up to the
            // exec. The first entry is the program's own path, by convention. If the exec fails,
            // _exit ends the copy without running the test process's exit handlers or flushing its
            // buffers a second time.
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
        // A child ended by a signal has no exit code and gives -1. So a run that hits the alarm
        // fails any test expecting 0, 1 or 2, while a failed exec shows up as 127.
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.out = ReadAll(outFile);
        outcome.err = ReadAll(errFile);
        return outcome;
    }

    // The game's content with one more level, Levels/Test/<name>, made from the tests' plain level by `change`.
    template <typename Change> fs::path ContentWithLevel(const std::string& name, Change change) {
        // Works once per test: a second call would find the links already there and create_symlink
        // would throw.
        const fs::path source = STATUEFALL_SOURCE_CONTENT;
        const fs::path content = folder / "content";
        // Levels has to be a real folder, because a link to the source's Levels would put the test
        // level into the source tree. Its entries are linked one by one below, and everything
        // beside it is linked whole.
        fs::create_directories(content / "Levels" / "Test");
        // The link targets are made absolute by canonical, since a relative target would be
        // resolved from the link's own folder.
        for (const auto& entry : fs::directory_iterator(source))
            if (entry.path().filename() != "Levels") fs::create_symlink(fs::canonical(entry.path()), content / entry.path().filename());
        for (const auto& entry : fs::directory_iterator(source / "Levels"))
            fs::create_symlink(fs::canonical(entry.path()), content / "Levels" / entry.path().filename());
        engine::Json level = engine::Json::parse(ReadAll(fs::path(STATUEFALL_TEST_CONTENT) / "Levels" / "Skirmish.json"));
        change(level);
        // Set after `change`, so the name inside the level matches its file name whatever `change`
        // did.
        level["name"] = name;
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before the program is started on it.
        std::ofstream(content / "Levels" / "Test" / (name + ".json")) << level.dump(1);
        return content;
    }

    // Counts for one run, not for a whole test; a test with several runs may take longer.
    static constexpr unsigned RUN_LIMIT_SECONDS = 120;
    testsupport::TempFolder temporary;
    // Initialised from `temporary`, so it must stay declared after it.
    fs::path folder = temporary.root;
};

// How many lines of `text` contain `fragment`.
size_t LinesWith(const std::string& text, const std::string& fragment) {
    // Counts lines, not occurrences: a line holding the fragment twice adds one. An empty fragment
    // matches every line.
    std::istringstream lines(text);
    size_t count = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.find(fragment) != std::string::npos) ++count;
    return count;
}

TEST_F(ExecutableTest, HelpVersionAndBadOptions) {
    Outcome help = Run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    Outcome version = Run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // rfind with position 0 can match just at the start, so this checks a prefix and leaves the
    // version number open.
    EXPECT_EQ(version.out.rfind("statuefall ", 0), 0u);
    Outcome bad = Run({"--frames", "many"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("usage:"), std::string::npos);
}

TEST_F(ExecutableTest, HeadlessRunsItsFramesAndKeepsItsFilesInTheDataDir) {
    // The folder does not exist yet; the program has to make it along with its state and data
    // subfolders.
    const fs::path data = folder / "data-dir";
    Outcome run = Run({"--headless", "--frames", "120", "--seed", "3", "--data-dir", data.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // 120 frames make 2.00 s, so a headless frame stands for a sixtieth of a second however fast
    // it runs.
    EXPECT_NE(run.out.find("scene MainMenu, 120 frames, 2.00 s of game time"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::exists(data / "state" / "statuefall.log"));
    EXPECT_TRUE(fs::exists(data / "data" / "preferences.sqlite"));
    EXPECT_FALSE(fs::exists(folder / "home")) << "nothing outside the data dir";
}

TEST_F(ExecutableTest, AHeadlessPlainLevelWithNobodyAtTheControlsEndsInTheComputersWin) {
    // The README's example: the run stops by itself once the match is decided.
    Outcome run = Run({"--headless", "--scene", "Game", "--level", "Level2", "--seed", "1", "--data-dir",
                       (folder / "d").string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("winner right"), std::string::npos) << run.out;
}

TEST_F(ExecutableTest, HeadlessRunDrawsOnlyTheFrameItsScreenshotKeeps) {
    const fs::path shot = folder / "shot.png";
    // The two runs differ in nothing but the screenshot and the data folder. Separate folders keep
    // files left by the first run from influencing the second.
    Outcome plain = Run({"--headless", "--frames", "120", "--scene", "Game", "--level", "Level2", "--seed", "3",
                         "--data-dir", (folder / "a").string()});
    Outcome pictured = Run({"--headless", "--frames", "120", "--scene", "Game", "--level", "Level2", "--seed", "3",
                            "--data-dir", (folder / "b").string(), "--screenshot", shot.string()});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    ASSERT_EQ(pictured.exitCode, 0) << pictured.err;
    EXPECT_NE(plain.err.find("headless run: 0 of 120 frames drawn"), std::string::npos) << plain.err;
    EXPECT_NE(pictured.err.find("headless run: 1 of 120 frames drawn"), std::string::npos) << pictured.err;
    // Compares the whole of standard output, so a message about the screenshot printed there would
    // break this test.
    EXPECT_EQ(plain.out, pictured.out) << "the same match either way";
    SDL_Surface* loaded = IMG_Load(shot.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    EXPECT_EQ(loaded->w, 1280);
    SDL_FreeSurface(loaded);
}

TEST_F(ExecutableTest, HeadlessMatchStopsOnceItIsDecidedAndNamesTheWinner) {
    // The last side standing wins, and the computer's side has nobody and no gold, so
    // the player wins after a second.
    const fs::path content = ContentWithLevel("LastStand", [](engine::Json& level) {
        // A reference, so the edits land in the level itself. It relies on the match rules being
        // the first component of Skirmish.json.
        engine::Json& rules = level["components"][0];
        rules["levelType"] = "LAST_MAN_STANDING";
        rules["friendlyTeam"]["startingUnits"] = engine::Json::array({"MINER"});
        rules["enemyTeam"]["startingUnits"] = engine::Json::array();
        rules["enemyTeam"]["startingGold"] = 0;
        rules["enemyTeam"]["spawnGroups"] = engine::Json::array();
    });

    // The level is named by its path under Levels without the extension. The 3000 frames are a
    // ceiling, 50 s of game time, which the match must not reach.
    Outcome run = Run({"--headless", "--frames", "3000", "--scene", "Game", "--level", "Test/LastStand", "--seed", "2",
                       "--content-dir", content.string(), "--data-dir", (folder / "d").string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("statuefall: scene Game, "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(", winner left"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("3000 frames"), std::string::npos) << "the run stops at the end step: " << run.out;
}

/// Every scene of the game's content, sorted, as the executable lists them.
std::string SceneNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(STATUEFALL_SOURCE_CONTENT) / "scenes"))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    // A folder is listed in no particular order, while the expected message has a fixed one.
    std::sort(names.begin(), names.end());
    std::string joined;
    // The separator goes before every name but the first: "Game" and "MainMenu" become "Game,
    // MainMenu".
    for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

TEST_F(ExecutableTest, UnknownSceneOrLevelIsRefusedBeforeAnythingStarts) {
    // `said` is the complaint and `names` the start of the list offered instead; the check joins
    // them with "; " and looks for both on one line.
    struct Case {
        std::vector<std::string> arguments;
        std::string said;
        std::string names;
    };
    // The level list is in counting order, with Level10 after Level9; a plain text sort would put
    // it before Level2. The list is written out here, so adding a level to the content means
    // changing it.
    const std::vector<Case> cases = {
        {{"--headless", "--frames", "1", "--scene", "Nowhere"}, "there is no scene named \"Nowhere\"",
         "the scenes are " + SceneNames()},
        // Without --frames such a run never ended.
        {{"--headless", "--scene", "Game", "--level", "Level99"}, "there is no level named \"Level99\"",
         "the levels are Arena, Endless Deads/EndlessDeads, Level1, Level2, Level3, Level4, Level5, Level6, Level7, Level8, Level9, Level10, Level11, "
         "Level12"},
        // Windowed: refused before any window could open.
        {{"--scene", "Game", "--level", "Nowhere"}, "there is no level named \"Nowhere\"", "the levels are Arena, Endless Deads/EndlessDeads, Level1, "},
        {{"--scene", "Nowhere"}, "there is no scene named \"Nowhere\"", "the scenes are "},
    };
    // Shared by all the cases, so a folder made by one would also fail those after it.
    const fs::path data = folder / "d";
    // Taken by value because the data folder is appended to the arguments and `cases` is const.
    for (Case c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        c.arguments.insert(c.arguments.end(), {"--data-dir", data.string()});
        // The dummy video driver gives the windowed cases a working display, so their refusal
        // cannot come from a missing one.
        Outcome run = Run(c.arguments, {"SDL_VIDEODRIVER=dummy"});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(LinesWith(run.err, "statuefall: "), 1u) << run.err;
        EXPECT_EQ(LinesWith(run.err, c.said + "; " + c.names), 1u) << run.err;
        EXPECT_EQ(run.out, "") << "nothing ran";
        EXPECT_FALSE(fs::exists(data)) << "not even the data folder was made";
    }
}

TEST_F(ExecutableTest, AnOptionIsNeverTheValueOfTheOneBefore) {
    const fs::path data = folder / "d";
    // Were "--data-dir" taken as the level's name, the path after it would be left over as a stray
    // argument.
    Outcome run = Run({"--headless", "--level", "--data-dir", data.string()});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("statuefall: --level needs a value"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("usage:"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(data));
}

TEST_F(ExecutableTest, HeadlessRunStuckOnAMissingSceneStopsAndSaysSo) {
    // A level without its rules: the match leaves for a menu scene this content lacks.
    const fs::path content = ContentWithLevel("NoRules", [](engine::Json& level) {
        // With no components the level has no match rules at all, though it still loads as a
        // level.
        level["components"] = engine::Json::array();
    });
    // The menu scene it leaves for is taken out of this content.
    fs::remove(content / "scenes");
    // The removal above deleted the link, not the folder it points to. A real folder must replace
    // it before the loop, or the new links would be written into the source content.
    fs::create_directories(content / "scenes");
    for (const auto& entry : fs::directory_iterator(fs::path(STATUEFALL_SOURCE_CONTENT) / "scenes"))
        if (entry.path().stem() != "MainMenu")
            fs::create_symlink(fs::canonical(entry.path()), content / "scenes" / entry.path().filename());
    // With no frame limit the run used to wait forever; with one, it must not hide the failure.
    for (const std::vector<std::string>& frames : {std::vector<std::string>{}, {"--frames", "600"}}) {
        SCOPED_TRACE(testing::PrintToString(frames));
        std::vector<std::string> arguments = {"--headless", "--scene", "Game", "--level", "Test/NoRules", "--seed",
                                              "1", "--content-dir", content.string(), "--data-dir",
                                              (folder / "d").string()};
        arguments.insert(arguments.end(), frames.begin(), frames.end());
        Outcome run = Run(arguments);
        // Code 1 is a run that failed after starting; a scene or level refused up front gives 2.
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_EQ(LinesWith(run.err, "statuefall: the scene \"Game\" asked for the scene \"MainMenu\", which cannot "
                                     "be loaded; the run stops"),
                  1u)
            << run.err;
        // The summary is still printed for a run that stops this way.
        EXPECT_NE(run.out.find("statuefall: scene Game, "), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("600 frames"), std::string::npos) << "it stopped at once: " << run.out;
    }
}

TEST_F(ExecutableTest, SettingsBeyondWhatCanBeDrawnAreLoggedOnceAndTheDefaultsDraw) {
    const fs::path data = folder / "d";
    // An ofstream does not create missing folders, so without this the settings would silently not
    // be written.
    fs::create_directories(data / "config");
    std::ofstream(data / "config" / "settings.json")
        << R"({"app.windowWidth": 100000, "app.windowHeight": 100000, "services.ads.localShowSeconds": -3})";
    const fs::path shot = folder / "shot.png";
    // The width is wrong in two places, the file and the environment, and both are to be reported.
    // The environment's value has 22 digits, more than a 64-bit integer holds, so it also tests
    // the number parsing. An unknown first scene is just logged when it comes from a setting,
    // whereas --scene with such a name is refused.
    Outcome run = Run({"--headless", "--frames", "2", "--data-dir", data.string(), "--screenshot", shot.string()},
                      {"STATUEFALL_LOG_LEVEL=verbose", "STATUEFALL_APP_WINDOWWIDTH=1180591620717411303424",
                       "STATUEFALL_APP_FIRSTSCENE=Nowhere"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("statuefall: scene MainMenu, 2 frames"), std::string::npos) << run.out;
    const std::string log = ReadAll(data / "state" / "statuefall.log");
    for (const char* fragment : {"'app.windowWidth' in", "'app.windowHeight' in", "'services.ads.localShowSeconds' in",
                                 "STATUEFALL_LOG_LEVEL should be one of", "STATUEFALL_APP_WINDOWWIDTH should be",
                                 "app.firstScene names no scene"})
        EXPECT_EQ(LinesWith(log, fragment), 1u) << fragment << "\n" << log;
    SDL_Surface* image = IMG_Load(shot.c_str());
    ASSERT_NE(image, nullptr) << IMG_GetError();
    // The fallback size, not a clamped form of the 100000 asked for.
    EXPECT_EQ(image->w, 1280);
    EXPECT_EQ(image->h, 720);
    SDL_FreeSurface(image);
}

TEST_F(ExecutableTest, ADataFolderThatCannotBeWrittenIsReportedOnceAndTheMatchRuns) {
    // A file stands where the data folder's parent should be: nothing can be made under it.
    std::ofstream(folder / "a-file") << "in the way";
    // A path below a regular file fails for any user, root included, which removing write
    // permission would not ensure.
    const fs::path data = folder / "a-file" / "d";
    Outcome run = Run({"--headless", "--frames", "600", "--scene", "Game", "--seed", "4", "--data-dir", data.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("statuefall: scene Game, 600 frames"), std::string::npos) << run.out;
    for (const char* fragment : {"cannot create the folder ", "cannot open the log file", "preference store: cannot"})
        EXPECT_GE(LinesWith(run.err, fragment), 1u) << fragment << "\n" << run.err;
    // Every line is said once: nothing repeats per flush or per frame.
    std::istringstream lines(run.err);
    // LinesWith looks for substrings, so a line contained in a longer one counts as a repeat too,
    // and a blank line would match all the others.
    for (std::string line; std::getline(lines, line);)
        EXPECT_EQ(LinesWith(run.err, line), 1u) << line;
}

TEST_F(ExecutableTest, WindowedStartWithoutADisplaySaysSoAndSuggestsHeadless) {
    // No display variable at all, and a display SDL cannot reach.
    for (const std::vector<std::string>& environment :
         {std::vector<std::string>{}, std::vector<std::string>{"SDL_VIDEODRIVER=x11"},
          std::vector<std::string>{"DISPLAY=:99"}}) {
        SCOPED_TRACE(testing::PrintToString(environment));
        // Run passes on nothing of the tester's own display settings, so this behaves the same on
        // a desktop as on a build server.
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
    // Searches a square, not a circle: radius 14 covers 29 by 29 pixels. This leaves room for
    // small shifts in where a figure is drawn.
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const int px = x + dx, py = y + dy;
            // A square reaching over the picture's edge is cut off there instead of reading
            // outside the pixels.
            if (px < 0 || py < 0 || px >= image->w || py >= image->h) continue;
            Uint8 r, g, b;
            // Rows are `pitch` bytes apart, which may be more than the width times four. The cast
            // below needs four bytes per pixel, so callers convert the picture first.
            const auto* row = static_cast<const Uint8*>(image->pixels) + py * image->pitch;
            SDL_GetRGB(*reinterpret_cast<const Uint32*>(row + px * 4), image->format, &r, &g, &b);
            // The tolerance is for the three differences added up. Against 0x6F, 0xA8, 0xDC (111,
            // 168, 220), the pixel 121, 178, 230 is 30 away and matches at 40; 131, 188, 225 is 45
            // away and does not.
            if (std::abs(r - want.r) + std::abs(g - want.g) + std::abs(b - want.b) <= tolerance) return true;
        }
    return false;
}

TEST_F(ExecutableTest, MediaDemoScreenshotShowsItsFiguresBallAndSky) {
    const fs::path shot = folder / "demo.png";
    // The frame count and seed fix the moment pictured, 1.25 s into the scene; changing either can
    // move the figures away from the points checked below.
    Outcome run = Run({"--headless", "--frames", "75", "--scene", "MediaDemo", "--seed", "1", "--data-dir",
                       (folder / "d").string(), "--screenshot", shot.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    SDL_Surface* loaded = IMG_Load(shot.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // A loaded picture may have another pixel layout, such as three bytes per pixel. The
    // conversion returns a new surface, so the loaded one is freed at once and `image` at the end.
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    // The points below are pixel positions in a 1280 by 720 picture, so another size ends the test
    // here.
    ASSERT_EQ(image->w, 1280);
    ASSERT_EQ(image->h, 720);
    EXPECT_TRUE(ColourNear(image, 640, 5, 2, {0x6F, 0xA8, 0xDC})) << "day sky at the top";
    EXPECT_TRUE(ColourNear(image, 266, 443, 14, {0x1E, 0x22, 0x28})) << "the walker's ink head";
    EXPECT_TRUE(ColourNear(image, 507, 463, 14, {0x6E, 0x16, 0x16})) << "the red attacker's head";
    EXPECT_TRUE(ColourNear(image, 1000, 570, 10, {0xE8, 0xB9, 0x23})) << "the ball, landed on its pad";
    EXPECT_TRUE(ColourNear(image, 640, 80, 30, {0x2B, 0x21, 0x18})) << "the title's dark letters";
    // A tighter tolerance and a small radius suit a broad, even area, where no figure has to be
    // found.
    EXPECT_TRUE(ColourNear(image, 100, 700, 3, {0xB8, 0x9C, 0x6C}, 24)) << "battlefield earth";
    SDL_FreeSurface(image);
}

} // namespace
