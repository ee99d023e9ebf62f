/*
 * Checks where the game keeps its data, config and state folders and where it finds its content.
 * Resolve only works out paths from an option and an environment lookup, CreateFolders then makes
 * them on disk, and FindContent searches separately for the content tree. The environment is
 * handed in as a map, so the path rules are tested without touching the variables of the running
 * process. Tests that need real folders work inside a temporary one, and the rejected or doubtful
 * inputs are recognised by what reaches the log.
 */
#include "engine/platform/Paths.h"

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/loop/Log.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using engine::Folders;
using engine::LogCapture;
using engine::Paths;

namespace {

using testsupport::LookupIn;
using testsupport::Variables;
using TemporaryFolder = testsupport::TempFolder;

// A regular file named settings.json is all that marks a folder as a content tree, so an empty
// JSON object is enough.
void MakeContentTree(const fs::path& folder) {
    fs::create_directories(folder);
    std::ofstream(folder / "settings.json") << "{}";
}

// One row of the table: the inputs of a resolve, the three folders it must give and what it may
// log.
struct XdgCase {
    const char* name;
    // A variable left out is unset, while one given as "" is set but empty. Both occur in the
    // table and must lead to the same folders.
    Variables environment;
    // No value means that the option was not given. An empty path means that it was given without
    // content, which is ignored too but logged.
    std::optional<fs::path> dataDir;
    fs::path data, config, state;
    const char* logged; ///< a fragment the log must hold, or null for a silent resolve
};

} // namespace

// The option comes first and gets data, config and state directly below it. Without it each folder
// is decided by itself: an absolute XDG variable, then an absolute HOME, then the relative
// statuefall-data. So with only XDG_STATE_HOME=/x/state, the state goes to /x/state/statuefall
// while data and config go below statuefall-data.
TEST(PathsTest, ResolvesFoldersByXdgRules) {
    const std::vector<XdgCase> cases = {
        {"unset XDG falls back to HOME",
         {{"HOME", "/home/ann"}},
         std::nullopt,
         "/home/ann/.local/share/statuefall",
         "/home/ann/.config/statuefall",
         "/home/ann/.local/state/statuefall",
         nullptr},
        {"empty XDG falls back to HOME",
         {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", ""}, {"XDG_STATE_HOME", ""}},
         std::nullopt,
         "/home/ann/.local/share/statuefall",
         "/home/ann/.config/statuefall",
         "/home/ann/.local/state/statuefall",
         nullptr},
        {"relative XDG is ignored",
         {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "rel/data"}, {"XDG_STATE_HOME", "./state"}},
         std::nullopt,
         "/home/ann/.local/share/statuefall",
         "/home/ann/.config/statuefall",
         "/home/ann/.local/state/statuefall",
         "XDG_DATA_HOME is not an absolute path"},
        {"absolute XDG wins over HOME",
         {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "/x/data"}, {"XDG_CONFIG_HOME", "/x/config/"},
          {"XDG_STATE_HOME", "/x/state"}},
         std::nullopt,
         "/x/data/statuefall",
         "/x/config/statuefall",
         "/x/state/statuefall",
         nullptr},
        {"mixed XDG",
         {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "/x/config"}, {"XDG_STATE_HOME", ""}},
         std::nullopt,
         "/home/ann/.local/share/statuefall",
         "/x/config/statuefall",
         "/home/ann/.local/state/statuefall",
         nullptr},
        {"--data-dir wins over everything",
         {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "/x/data"}},
         fs::path("/tmp/run"),
         "/tmp/run/data",
         "/tmp/run/config",
         "/tmp/run/state",
         nullptr},
        {"--data-dir may be relative",
         {},
         fs::path("saves"),
         "saves/data",
         "saves/config",
         "saves/state",
         nullptr},
        {"empty --data-dir is ignored",
         {{"HOME", "/home/ann"}},
         fs::path(),
         "/home/ann/.local/share/statuefall",
         "/home/ann/.config/statuefall",
         "/home/ann/.local/state/statuefall",
         "--data-dir is empty"},
        {"no HOME and no XDG",
         {},
         std::nullopt,
         "statuefall-data/data",
         "statuefall-data/config",
         "statuefall-data/state",
         "statuefall-data"},
        {"empty HOME counts as none",
         {{"HOME", ""}},
         std::nullopt,
         "statuefall-data/data",
         "statuefall-data/config",
         "statuefall-data/state",
         "statuefall-data"},
        {"relative HOME counts as none",
         {{"HOME", "ann"}},
         std::nullopt,
         "statuefall-data/data",
         "statuefall-data/config",
         "statuefall-data/state",
         "HOME is not an absolute path"},
        {"no HOME but one absolute XDG",
         {{"XDG_STATE_HOME", "/x/state"}},
         std::nullopt,
         "statuefall-data/data",
         "statuefall-data/config",
         "/x/state/statuefall",
         "statuefall-data"},
    };
    for (const XdgCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each row, so a message from an earlier one cannot satisfy or spoil
        // this one.
        LogCapture log;
        Folders folders = Paths::Resolve(c.dataDir, LookupIn(c.environment));
        EXPECT_EQ(folders.data, c.data);
        EXPECT_EQ(folders.config, c.config);
        EXPECT_EQ(folders.state, c.state);
        // Resolve leaves the content folder empty. It has to be filled in from FindContent.
        EXPECT_TRUE(folders.content.empty());
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        } else {
            // Ordinary input, including unset and empty XDG variables, must not log anything at
            // all.
            EXPECT_EQ(log.Text(), "");
        }
    }
}

// A lookup built without a function cannot be called, so Resolve has to test it first. The result
// is the same as for an environment with no variables.
TEST(PathsTest, ResolveWithoutEnvironmentFunctionFallsBack) {
    LogCapture log;
    Folders folders = Paths::Resolve(std::nullopt, engine::EnvironmentLookup());
    EXPECT_EQ(folders.data, fs::path("statuefall-data/data"));
    EXPECT_TRUE(log.Contains("statuefall-data"));
}

// The folder "run" does not exist yet, so the parents are created along the way.
TEST(PathsTest, CreatesFoldersPrivateToTheUser) {
    TemporaryFolder temporary;
    Folders folders = Paths::Resolve(temporary.root / "run", LookupIn({}));
    ASSERT_TRUE(Paths::CreateFolders(folders));
    for (const fs::path& folder : {folders.data, folders.config, folders.state}) {
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
        // The mask keeps only the read, write and execute bits, so a set-group bit inherited from
        // the parent does not matter. What remains must be 0700, with nothing for group or others.
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all) << folder;
    }
    // A second call finds them in place.
    EXPECT_TRUE(Paths::CreateFolders(folders));
}

// One folder that cannot be made turns the result to false but does not stop the work: data and
// state are still created, and the log names the path that was blocked.
TEST(PathsTest, CreateFoldersReportsAFileInTheWay) {
    TemporaryFolder temporary;
    Folders folders = Paths::Resolve(temporary.root, LookupIn({}));
    std::ofstream(temporary.root / "config") << "not a folder";
    LogCapture log;
    EXPECT_FALSE(Paths::CreateFolders(folders));
    EXPECT_TRUE(log.Contains((temporary.root / "config").string())) << log.Text();
    EXPECT_TRUE(fs::is_directory(folders.data));
    EXPECT_TRUE(fs::is_directory(folders.state));
}

TEST(PathsTest, FindsContentInOrder) {
    TemporaryFolder temporary;
    const fs::path root = temporary.root;
    // Placed in a bin folder so that its parent can play the install prefix, with content beside
    // it or below share.
    const fs::path executableDir = root / "install" / "bin";
    fs::create_directories(executableDir);
    // What is found when neither candidate beside the executable holds a tree.
    const std::optional<fs::path> lastResort =
        Paths::IsContentTree(Paths::InstalledContentDir()) ? std::optional(Paths::InstalledContentDir()) : std::nullopt;

    // One search: what lies on disk, the option given, and the folder that must be found.
    struct ContentCase {
        const char* name;
        std::vector<fs::path> trees;       ///< folders made into content trees
        std::vector<fs::path> emptyFolders;///< folders that exist but hold no settings.json
        std::optional<fs::path> option;
        // No value means that the search must come back empty.
        std::optional<fs::path> expected;
        // Null leaves the log unchecked here, whereas in the resolve table it demands silence.
        const char* logged;
    };
    // An option settles the matter: if its folder is not a tree the search fails, even with a good
    // tree beside the executable, so a mistyped path is noticed. Without an option, bin/content
    // wins over install/content and over install/share/statuefall/content.
    const std::vector<ContentCase> cases = {
        {"option holding a tree", {root / "mine", executableDir / "content"}, {}, root / "mine", root / "mine",
         nullptr},
        {"option without settings.json is not replaced by another tree",
         {executableDir / "content"}, {root / "empty"}, root / "empty", std::nullopt, "--content-dir"},
        {"option that does not exist", {executableDir / "content"}, {}, root / "missing", std::nullopt,
         "--content-dir"},
        {"beside the executable first", {executableDir / "content", root / "install" / "content"}, {},
         std::nullopt, executableDir / "content", nullptr},
        {"a tree installed under any prefix finds its own content",
         {root / "install" / "share" / "statuefall" / "content"}, {}, std::nullopt,
         root / "install" / "share" / "statuefall" / "content", nullptr},
        {"beside the executable before the installed tree",
         {executableDir / "content", root / "install" / "share" / "statuefall" / "content"}, {}, std::nullopt,
         executableDir / "content", nullptr},
        {"nothing beside the executable", {}, {executableDir / "content"}, std::nullopt, lastResort,
         lastResort ? nullptr : "no content tree"},
    };
    for (const ContentCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one temporary folder, so the trees of the row before must go first. A
        // leftover bin/content would win the next search. Removing a folder that is not there is
        // no error.
        for (const char* folder : {"mine", "empty", "install/content", "install/bin/content", "install/share"}) {
            fs::remove_all(root / folder);
        }
        for (const fs::path& tree : c.trees) MakeContentTree(tree);
        // Made after the clearing, so these folders exist but hold no marker file.
        for (const fs::path& folder : c.emptyFolders) fs::create_directories(folder);

        LogCapture log;
        EXPECT_EQ(Paths::FindContent(c.option, executableDir), c.expected);
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        }
    }
}

// The empty path and a folder without the marker are refused first, then the kind of the marker is
// tested, and last the real file.
TEST(PathsTest, ContentTreeNeedsSettingsFile) {
    TemporaryFolder temporary;
    EXPECT_FALSE(Paths::IsContentTree(fs::path()));
    EXPECT_FALSE(Paths::IsContentTree(temporary.root));
    fs::create_directories(temporary.root / "settings.json");
    EXPECT_FALSE(Paths::IsContentTree(temporary.root)) << "a folder named settings.json is no marker";
    // The folder has to go before the file of the same name can be written.
    fs::remove(temporary.root / "settings.json");
    MakeContentTree(temporary.root);
    EXPECT_TRUE(Paths::IsContentTree(temporary.root));
}

// Works on the real build folder and not on a temporary one, so it depends on the content link
// that the build sets up.
TEST(PathsTest, ExecutableDirFindsTheBuildTreeContent) {
    fs::path executableDir = Paths::ExecutableDir();
    EXPECT_TRUE(executableDir.is_absolute());
    EXPECT_TRUE(fs::is_directory(executableDir));
    // The build links content/ beside the game and this runner; both find it from their own folder.
    std::optional<fs::path> content = Paths::FindContent(std::nullopt, executableDir);
    // The value is dereferenced below, so the test has to stop here when nothing was found.
    ASSERT_TRUE(content.has_value());
    // Asks whether both paths lead to the same file on disk. Comparing the paths as text would
    // fail, because one of them goes through a link.
    EXPECT_TRUE(fs::equivalent(*content / "settings.json", fs::path(STATUEFALL_SOURCE_CONTENT) / "settings.json"));
}

// The current folders are shared by the whole process, so the old ones are saved and put back, or
// later tests would run with these made-up paths. The checks in between do not end the test when
// they fail, so the restoring line is still reached.
TEST(PathsTest, CurrentFoldersAreProcessWide) {
    const Folders saved = Paths::Current();
    // The order of the fields is data, config, state, content. Nothing is created on disk, the
    // paths are only stored and read back.
    Folders folders{"a/data", "a/config", "a/state", "a/content"};
    Paths::SetCurrent(folders);
    EXPECT_EQ(Paths::Current().data, fs::path("a/data"));
    EXPECT_EQ(Paths::Current().content, fs::path("a/content"));
    Paths::SetCurrent(saved);
}
