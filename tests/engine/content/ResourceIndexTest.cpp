// The resource index: resource paths from the walk, extensions, folders, the JSON
// cache, and requests that must never reach outside the index.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/content/ContentTestSupport.h"
#include "engine/content/ResourceIndex.h"
#include "engine/loop/Log.h"

using contenttest::TempContent;
using engine::ResourceIndex;
using Paths = std::vector<std::string>;

namespace {

// Each test gets its own small content folder, filled by SetUp and walked by Build. A test that
// needs further files writes them first and calls Build afterwards, so that the walk finds them.
class ResourceIndexTest : public testing::Test {
protected:
    // The files are picked for their corner cases: two Archers in different folders, Knight with
    // two extensions, Logo with an upper-case one, Level3 with two dots, LICENSE with none, and
    // three paths with a leading dot in a file or folder name.
    void SetUp() override {
        content.Write("Units/Archer.json", R"({"name": "Archer"})");
        content.Write("Units/Elite/Archer.json", R"({"name": "Elite"})");
        content.Write("Sounds/Hit_1.wav", "RIFF");
        content.Write("Skeletons/Knight.json", "{}");
        content.Write("Skeletons/Knight.png", "PNG");
        content.Write("Icons/Logo.PNG", "PNG");
        content.Write("Levels/Level3.skel.json", "{}");
        content.Write("LICENSE", "text");
        content.Write(".hidden.json", "{}");
        content.Write(".git/config.json", "{}");
        content.Write("Units/.Draft.json", "{}");
    }

    ResourceIndex Build() { return ResourceIndex::Build(content.root); }

    TempContent content;
};

TEST_F(ResourceIndexTest, ResourcePathsAreRelativeWithoutTheLastExtension) {
    ResourceIndex index = Build();
    // An empty folder name lists the whole index. SetUp writes 11 files: three are hidden and the
    // two Knight files share one entry, which leaves 7 paths. The order is by character code, so
    // LICENSE comes before Levels because 'I' is lower than 'e'.
    EXPECT_EQ(index.LoadAll(""), (Paths{"Icons/Logo", "LICENSE", "Levels/Level3.skel", "Skeletons/Knight", "Sounds/Hit_1",
                                        "Units/Archer", "Units/Elite/Archer"}));
    EXPECT_TRUE(index.Contains("Units/Archer"));
    EXPECT_TRUE(index.Contains("Sounds/Hit_1"));
    EXPECT_FALSE(index.Contains("Units/Archer.json"));
    EXPECT_FALSE(index.Contains("units/archer")); // keys are case-sensitive
    EXPECT_EQ(index.FilePath("Sounds/Hit_1"), content.root / "Sounds/Hit_1.wav");
    EXPECT_EQ(index.LoadText("LICENSE"), "text");
}

TEST_F(ResourceIndexTest, HiddenFilesAndFoldersAreSkipped) {
    ResourceIndex index = Build();
    // A leading dot hides an entry at any depth: a file in the root, a file in a visible folder,
    // and config.json, whose own name has no dot but whose folder does.
    for (const char* path : {".hidden", ".git/config", "Units/.Draft"}) EXPECT_FALSE(index.Contains(path)) << path;
}

TEST_F(ResourceIndexTest, FilesSharingAPathAreAllKeptAndChosenByExtension) {
    ResourceIndex index = Build();
    EXPECT_EQ(index.FilePath("Skeletons/Knight", {"json"}), content.root / "Skeletons/Knight.json");
    // The extension may be given with or without its dot.
    EXPECT_EQ(index.FilePath("Skeletons/Knight", {".png"}), content.root / "Skeletons/Knight.png");
    // The first listed extension that exists wins.
    EXPECT_EQ(index.FilePath("Skeletons/Knight", {"ogg", "png", "json"}), content.root / "Skeletons/Knight.png");
    // The list is a filter, not a preference: when none of the extensions exists, the result is
    // empty and no other Knight file is offered instead.
    EXPECT_EQ(index.FilePath("Skeletons/Knight", {"ogg"}), std::nullopt);
    // Extensions match in any case.
    EXPECT_EQ(index.FilePath("Icons/Logo", {"png"}), content.root / "Icons/Logo.PNG");
    EXPECT_EQ(index.LoadText("Skeletons/Knight", {"png"}), "PNG");
    EXPECT_EQ(index.LoadText("Skeletons/Knight", {"wav"}), std::nullopt);
}

TEST_F(ResourceIndexTest, LoadAllListsAFolderRecursivelyAndSorted) {
    ResourceIndex index = Build();
    EXPECT_EQ(index.LoadAll("Units"), (Paths{"Units/Archer", "Units/Elite/Archer"}));
    EXPECT_EQ(index.LoadAll("Units/"), (Paths{"Units/Archer", "Units/Elite/Archer"}));
    EXPECT_EQ(index.LoadAll("Units/Elite"), (Paths{"Units/Elite/Archer"}));
    // With a filter the folder still yields resource paths, not file names, and just those having
    // a file with a listed extension.
    EXPECT_EQ(index.LoadAll("Skeletons", {"png"}), (Paths{"Skeletons/Knight"}));
    EXPECT_EQ(index.LoadAll("Skeletons", {"wav"}), Paths{});
    EXPECT_EQ(index.LoadAll("Unit"), Paths{}); // a folder, not a name prefix
    EXPECT_EQ(index.LoadAll("Nowhere"), Paths{});
    // Climbing out of the root gives the same empty list as an unknown folder.
    EXPECT_EQ(index.LoadAll("../content"), Paths{});
}

TEST_F(ResourceIndexTest, JsonIsParsedOnceAndCached) {
    ResourceIndex index = Build();
    const engine::Json* first = index.LoadJson("Units/Archer");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ((*first)["name"], "Archer");
    // A later change on disk is not seen: the parsed document is kept.
    content.Write("Units/Archer.json", R"({"name": "Changed"})");
    // Comparing addresses rather than contents shows that the very same document came back, so a
    // pointer taken earlier still holds after a second load.
    EXPECT_EQ(index.LoadJson("Units/Archer"), first);
    EXPECT_EQ((*index.LoadJson("Units/Archer"))["name"], "Archer");
    EXPECT_EQ(index.LoadJson("Sounds/Hit_1"), nullptr); // no .json file
    EXPECT_EQ(index.LoadJson("Units/Nobody"), nullptr);
}

TEST_F(ResourceIndexTest, MalformedJsonIsLoggedOnceNamingTheResource) {
    content.Write("Units/Broken.json", R"({"name": "Broken",)");
    // The brackets balance, so this is well-formed JSON. It is expected to fail all the same, for
    // its nesting depth of 10000.
    content.Write("Units/Deep.json", std::string(10000, '[') + std::string(10000, ']'));
    ResourceIndex index = Build();
    for (const char* path : {"Units/Broken", "Units/Deep"}) {
        SCOPED_TRACE(path);
        engine::LogCapture log;
        EXPECT_EQ(index.LoadJson(path), nullptr);
        EXPECT_TRUE(log.Contains(std::string("Resource ") + path + ": ")) << log.Text();
        // Counting line ends catches a message that is written twice or that spreads over several
        // lines.
        EXPECT_EQ(std::count(log.Text().begin(), log.Text().end(), '\n'), 1) << log.Text();
        // The log is emptied so that the second load is judged alone: it must return null again
        // without reporting the failure again.
        log.Clear();
        EXPECT_EQ(index.LoadJson(path), nullptr);
        EXPECT_TRUE(log.Text().empty()) << log.Text();
    }
}

TEST_F(ResourceIndexTest, HostilePathsAreNotFound) {
    // Real files that a joined path would reach.
    content.Write("x.json", "{}", /*outside*/ true);
    // This makes Units/Archer both a resource path and a folder, so paths below that lead through
    // Units/Archer/ would reach something if they were simply joined to the root.
    content.Write("Units/Archer/Bow.json", "{}");
    ResourceIndex index = Build();
    const std::string outside = (content.base / "x").string();
    // The length 13 covers the 12 characters of Units/Archer plus the zero character. Without it
    // the string would end at the zero and become the valid key Units/Archer.
    for (const std::string& path : {std::string("../x"), std::string("/etc/passwd"), std::string("Units\\Archer"),
                                    std::string("Units//Archer"), std::string(""), std::string("Units/../Units/Archer"),
                                    std::string("./Units/Archer"), std::string("Units/./Archer"), std::string("Units/Archer/"),
                                    std::string("/Units/Archer"), outside, std::string("Units/Archer\0", 13),
                                    std::string("Units/Archer/../Archer/Bow")}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(index.Contains(path));
        EXPECT_EQ(index.FilePath(path), std::nullopt);
        EXPECT_EQ(index.FilePath(path, {"json"}), std::nullopt);
        EXPECT_EQ(index.LoadText(path), std::nullopt);
        EXPECT_EQ(index.LoadJson(path), nullptr);
    }
    // The counterpart to the loop: Bow is indexed under its plain path, so the last spelling above
    // failed for its ".." and not for lack of a file.
    EXPECT_TRUE(index.Contains("Units/Archer/Bow"));
}

TEST_F(ResourceIndexTest, LinkedFoldersAreFollowedOnce) {
    content.Write("Shared/Tree.json", "{}", /*outside*/ true);
    namespace fs = std::filesystem;
    // The link's target lies outside the root, so Tree.json can be reached only through the link.
    fs::create_directory_symlink(content.base / "Shared", content.root / "Scenery");
    fs::create_directory_symlink(content.root, content.root / "Units/Loop");   // a loop to the root
    fs::create_directory_symlink(content.root / "Units", content.root / "Alias"); // already in the tree
    // The target does not exist. Build has to get past such a link and still index the rest.
    fs::create_directory_symlink(content.root / "Missing", content.root / "Dangling");
    ResourceIndex index = Build();
    EXPECT_TRUE(index.Contains("Scenery/Tree"));
    // The file path runs through the link's name inside the root and is not replaced by the link's
    // target.
    EXPECT_EQ(index.FilePath("Scenery/Tree"), content.root / "Scenery/Tree.json");
    // Without a check for folders already visited, the loop would produce ever longer paths such
    // as this one.
    EXPECT_FALSE(index.Contains("Units/Loop/Units/Archer"));
    // Together with the next check this settles which name wins: the folder is indexed as Units,
    // its real name, although Alias sorts first.
    EXPECT_FALSE(index.Contains("Alias/Archer"));
    EXPECT_TRUE(index.Contains("Units/Archer"));
}

TEST(ResourceIndexRootTest, MissingRootGivesAnEmptyIndexAndALogLine) {
    engine::LogCapture log;
    ResourceIndex index = ResourceIndex::Build(std::filesystem::temp_directory_path() / "statuefall-no-such-content-folder");
    EXPECT_EQ(index.Size(), 0u);
    EXPECT_TRUE(log.Contains("Content folder not found")) << log.Text();
}

TEST(ResourceIndexRootTest, CurrentIsTheIndexSetLast) {
    // The earlier value is kept and put back at the end, because the index below is local and
    // Current must not point to it after the test.
    ResourceIndex* before = ResourceIndex::Current();
    ResourceIndex index;
    ResourceIndex::SetCurrent(&index);
    EXPECT_EQ(ResourceIndex::Current(), &index);
    ResourceIndex::SetCurrent(before);
}

} // namespace
