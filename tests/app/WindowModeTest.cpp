// Full screen and the window's size, as the player leaves them and finds them at the
// next start: through F11, the player's settings.json and the command line.
#include "app/WindowMode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/content/Json.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Settings.h"
#include "engine/render/RenderSystem.h"
#include "support/EngineTest.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using app::WindowMode;
using engine::Json;
using engine::Settings;

namespace {

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class WindowModeTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine->AddSystem(&input);
        engine::RenderSettings drawing;
        drawing.width = 320;
        drawing.height = 240;
        render = engine::RenderSystem::Create(drawing);
        ASSERT_NE(render, nullptr);
        fs::create_directories(userFile.parent_path());
    }
    void TearDown() override {
        engine->RemoveSystem(&input);
        render.reset();
        EngineTest::TearDown();
    }

    /// The settings as the next start reads them: the game's defaults under the player's file.
    Settings NextStart() const {
        return Settings::Load(fs::path(STATUEFALL_SOURCE_CONTENT) / "settings.json", userFile,
                              testsupport::LookupIn({}));
    }
    Json UserFile() const { return Json::parse(ReadAll(userFile)); }

    /// One frame with F11 pressed and one with it released, as the run loop sees them.
    void PressF11(WindowMode& mode) {
        input.InjectKeyDown(engine::KeyCode::F11);
        engine->Frame();
        mode.Update();
        input.InjectKeyUp(engine::KeyCode::F11);
        engine->Frame();
        mode.Update();
    }
    void Frames(WindowMode& mode, int count) {
        for (int i = 0; i < count; ++i) {
            engine->Frame();
            mode.Update();
        }
    }

    testsupport::TempFolder temporary;
    fs::path userFile = temporary.root / "config" / "settings.json";
    engine::InputSystem input;
    std::unique_ptr<engine::RenderSystem> render;
};

TEST_F(WindowModeTest, F11IsKeptInTheSettingsFileAndChosenAgainAtTheNextStart) {
    // The player's own lines stay as they are.
    temporary.Write("config/settings.json", R"({"log.level": "debug", "not.ours": 3})");
    Settings settings = NextStart();
    ASSERT_FALSE(WindowMode::StartsFullscreen({}, settings));
    WindowMode mode(*render, settings, userFile);

    PressF11(mode);
    EXPECT_TRUE(render->Fullscreen());
    EXPECT_TRUE(settings.GetBool(WindowMode::FULLSCREEN_KEY));
    EXPECT_EQ(UserFile(), Json::parse(R"({"log.level": "debug", "not.ours": 3, "app.fullscreen": true})"));
    EXPECT_FALSE(fs::exists(userFile.string() + ".new")) << "the temporary file was renamed";
    EXPECT_EQ(render->Width(), 320) << "headless, the picture keeps its size";

    Settings next = NextStart();
    EXPECT_TRUE(WindowMode::StartsFullscreen({}, next));
    // The command line chooses for one run, over the setting either way.
    EXPECT_FALSE(WindowMode::StartsFullscreen(app::ParseCommandLine({"--windowed"}).options, next));
    EXPECT_TRUE(WindowMode::StartsFullscreen(app::ParseCommandLine({"--fullscreen"}).options, Settings()));

    PressF11(mode);
    EXPECT_FALSE(render->Fullscreen());
    EXPECT_FALSE(NextStart().GetBool(WindowMode::FULLSCREEN_KEY));
    Frames(mode, 3);
    EXPECT_FALSE(render->Fullscreen()) << "a held or released key does not switch again";
}

TEST_F(WindowModeTest, TheWindowsSizeIsKeptOnceItSettlesButNotTheScreensSize) {
    Settings settings = NextStart();
    WindowMode mode(*render, settings, userFile);
    mode.Resized(1000, 700);
    mode.Resized(1600, 900); // a drag goes through many sizes
    Frames(mode, 3);
    EXPECT_FALSE(fs::exists(userFile)) << "nothing is written while the drag goes on";
    Frames(mode, static_cast<int>(WindowMode::RESIZE_SETTLE_SECONDS * 60) + 1);
    EXPECT_EQ(UserFile(), Json::parse(R"({"app.windowWidth": 1600, "app.windowHeight": 900})"));

    // Full screen, the window takes the screen's size: that is not the window's own.
    PressF11(mode);
    mode.Resized(2560, 1440);
    mode.Finish();
    Settings next = NextStart();
    EXPECT_EQ(next.GetInt(WindowMode::WIDTH_KEY), 1600);
    EXPECT_EQ(next.GetInt(WindowMode::HEIGHT_KEY), 900);
    EXPECT_TRUE(next.GetBool(WindowMode::FULLSCREEN_KEY));

    // A size left at exit before it settled is kept too.
    PressF11(mode);
    mode.Resized(1024, 768);
    mode.Finish();
    EXPECT_EQ(NextStart().GetInt(WindowMode::WIDTH_KEY), 1024);

    // A size beyond what the settings take is said once and not kept.
    engine::LogCapture log;
    mode.Resized(9000, 600);
    mode.Finish();
    EXPECT_EQ(log.Count("'app.windowWidth' should be"), 1u) << log.Text();
    EXPECT_EQ(NextStart().GetInt(WindowMode::WIDTH_KEY), 1024);
    EXPECT_EQ(NextStart().GetInt(WindowMode::HEIGHT_KEY), 768);
}

TEST_F(WindowModeTest, ADamagedSettingsFileLogsOneLineStartsOnTheDefaultsAndIsKeptAside) {
    const std::string damaged = R"({"app.fullscreen": tru)";
    temporary.Write("config/settings.json", damaged);
    engine::LogCapture log;
    Settings settings = NextStart();
    EXPECT_EQ(log.Count(userFile.string()), 1u) << log.Text();
    EXPECT_FALSE(WindowMode::StartsFullscreen({}, settings));
    EXPECT_EQ(settings.GetInt(WindowMode::WIDTH_KEY), 1280);

    WindowMode mode(*render, settings, userFile);
    PressF11(mode);
    EXPECT_EQ(UserFile(), Json::parse(R"({"app.fullscreen": true})"));
    EXPECT_EQ(ReadAll(userFile.string() + ".damaged"), damaged) << "the player's text is not lost";
    EXPECT_TRUE(NextStart().GetBool(WindowMode::FULLSCREEN_KEY));
}

TEST_F(WindowModeTest, TheFileIsReplacedWholeNeverWrittenOver) {
    temporary.Write("config/settings.json", R"({"log.level": "debug"})");
    // A second name for the old file: writing into the file would change it as well.
    const fs::path oldName = temporary.root / "old-settings.json";
    fs::create_hard_link(userFile, oldName);
    ASSERT_TRUE(Settings::SaveUserValues(userFile, Json{{"app.fullscreen", true}}));
    EXPECT_EQ(ReadAll(oldName), R"({"log.level": "debug"})");
    EXPECT_EQ(UserFile(), Json::parse(R"({"log.level": "debug", "app.fullscreen": true})"));
    EXPECT_EQ(fs::status(userFile).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    // A folder that cannot take the file: one line, and nothing is left behind.
    const fs::path nowhere = temporary.root / "missing" / "settings.json";
    engine::LogCapture log;
    EXPECT_FALSE(Settings::SaveUserValues(nowhere, Json{{"app.fullscreen", true}}));
    EXPECT_EQ(log.Count("settings: cannot write"), 1u) << log.Text();
    EXPECT_FALSE(fs::exists(nowhere.parent_path()));
}

} // namespace
