// Scenes from content files, loaded through the SceneManager as the game does.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/content/ContentSceneSource.h"
#include "engine/content/ContentTestSupport.h"
#include "engine/loop/Log.h"
#include "engine/object/Scene.h"

using contenttest::TestSoldier;
using engine::GameObject;
using testsupport::HookLog;
using testsupport::HooksOf;
using Hooks = std::vector<std::string>;

namespace {

// Loads scenes written as JSON files through the engine's SceneManager and checks the objects, the
// order of hooks and the log. SetUp writes a unit template and two scenes; a test may add files,
// then calls Source() to build the templates and register the scene source, and Load() to request
// a scene and run one frame. Files have to be written before the first Source() call, because the
// index is built once, on first use. The hook log shared by the recorder components shows in which
// order objects were created, enabled, disabled and destroyed.
class ContentSceneSourceTest : public contenttest::ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        Write("Units/Guard.json", R"({"name": "Guard", "components": [{"type": "TestSoldier", "health": 30}]})");
        Write("scenes/Menu.json", R"({"objects": [{"name": "Title", "components": [{"type": "Recorder"}]}]})");
        // Battle covers a plain root, a root built on the Guard template that adds references to
        // the same component, and an inactive child.
        Write("scenes/Battle.json", R"({"objects": [
            {"name": "Camera", "components": [{"type": "Recorder"}]},
            {"base": "Units/Guard", "transform": {"position": [3, 0]},
             "components": [{"type": "TestSoldier", "target": "Camera", "buddy": "Guard"}],
             "children": [{"name": "Torch", "active": false, "components": [{"type": "Recorder"}]}]}
        ]})");
    }

    /// Loads a scene through the manager and runs the frame that swaps it in.
    void Load(const std::string& name) {
        // LoadScene only asks for the scene; the swap happens in the frame, so the active scene is
        // checked after both.
        engine->Scenes().LoadScene(name);
        engine->Frame();
    }

    // Creates the source on the first call and registers it with the manager; later calls return
    // the same one. Templates() builds the index from the content folder, so files written after
    // this are not in it.
    engine::ContentSceneSource& Source() {
        if (!source) {
            source = std::make_unique<engine::ContentSceneSource>(Templates());
            engine->Scenes().SetSource(source.get());
        }
        return *source;
    }

    void TearDown() override {
        engine.reset(); // closes the scenes while the source still exists
        // Goes before the base TearDown, which drops the templates the source was built from.
        source.reset();
        ContentTest::TearDown();
    }

    std::unique_ptr<engine::ContentSceneSource> source;
};

TEST_F(ContentSceneSourceTest, LoadedSceneHasItsObjectsWithHooksRun) {
    Source();
    std::vector<std::string> loadedAt;
    // Copies the log as it stands when the listener fires, then adds a marker. The copy holds what
    // ran before the listener, and the marker's index equals the copy's size.
    engine->Scenes().sceneLoaded.AddListener([&](engine::Scene& scene) {
        loadedAt = HookLog();
        HookLog().push_back("loaded " + scene.Name());
    });
    Load("Battle");

    engine::Scene& scene = engine->Scenes().ActiveScene();
    EXPECT_EQ(scene.Name(), "Battle");
    ASSERT_EQ(scene.Roots().size(), 2u);
    GameObject* guard = scene.FindRoot("Guard");
    ASSERT_NE(guard, nullptr);
    // The file gives two numbers, [3, 0], and z stays 0.
    EXPECT_EQ(guard->GetTransform().LocalPosition(), (engine::Vec3{3, 0, 0}));
    auto* soldier = guard->GetComponent<TestSoldier>();
    ASSERT_NE(soldier, nullptr);
    EXPECT_EQ(soldier->health, 30);                  // from the base
    EXPECT_EQ(soldier->target.Get(), scene.FindRoot("Camera")); // another root, by name
    // The buddy field names the guard's own object, and resolves to the soldier component on it.
    EXPECT_EQ(soldier->buddy.Get(), soldier);
    // TestSoldier notes its target in OnCreate, so this shows that references between roots are
    // resolved before the creation hooks run.
    EXPECT_EQ(soldier->targetAtCreate, scene.FindRoot("Camera"));

    // Creation hooks of the whole scene, then its enable hooks, then the listeners;
    // the inactive child waits.
    EXPECT_EQ(loadedAt, (Hooks{"Camera.create", "Guard.create", "Camera.enable", "Guard.enable"}));
    // Guards the index below: with four hooks in the copy, the marker has to be entry 4.
    ASSERT_GT(HookLog().size(), loadedAt.size());
    EXPECT_EQ(HookLog()[loadedAt.size()], "loaded Battle");
    EXPECT_TRUE(HooksOf("Torch").empty());
    // The swap frame's start phase already ran.
    EXPECT_TRUE(soldier->HasStarted());
}

TEST_F(ContentSceneSourceTest, OldSceneObjectsAreDisabledThenDestroyedBeforeTheNewOnesAreCreated) {
    Source();
    Load("Menu");
    ASSERT_NE(engine->Scenes().ActiveScene().FindRoot("Title"), nullptr);
    // A handle turns false once its object is destroyed, where a raw pointer would dangle.
    engine::Handle<GameObject> title(engine->Scenes().ActiveScene().FindRoot("Title"));
    // Cleared so that entry 0 is the first hook of the swap, not one from loading Menu.
    HookLog().clear();
    Load("Battle");
    EXPECT_FALSE(title);
    ASSERT_GE(HookLog().size(), 3u);
    EXPECT_EQ(HookLog()[0], "Title.disable");
    EXPECT_EQ(HookLog()[1], "Title.destroy");
    EXPECT_EQ(HookLog()[2], "Camera.create");
    EXPECT_EQ(engine->Scenes().ActiveScene().Name(), "Battle");
}

TEST_F(ContentSceneSourceTest, BrokenOrMissingSceneIsLoggedAndTheCurrentSceneStays) {
    struct Case {
        const char* scene;
        // Null for a scene that gets no file at all.
        const char* file;
        const char* logged;
    };
    // Each text breaks at a different stage: finding the resource, parsing it, its shape, a single
    // object, a template base. Object numbers count from 0, so the 5 in Node is object 1. Node and
    // Base begin with a valid object, yet the whole scene is refused. Units/Guard does exist, but
    // a path with ".." does not reach it.
    const Case cases[] = {
        {"Nowhere", nullptr, "Scene scenes/Nowhere: no such resource"},
        {"../Units/Guard", nullptr, "Scene scenes/../Units/Guard: no such resource"},
        {"Malformed", "{\"objects\": [", "Resource scenes/Malformed: Malformed.json is not valid JSON"},
        {"List", "[]", "Scene scenes/List: not a JSON object"},
        {"Objects", R"({"objects": {"name": "A"}})", "Scene scenes/Objects: \"objects\" must be a list"},
        {"Node", R"({"objects": [{"name": "A"}, 5]})", "Scene scenes/Node: object 1 is not a JSON object"},
        {"Base", R"({"objects": [{"name": "A"}, {"base": "Units/Gone"}]})", "Template base not found: scenes/Base -> Units/Gone"},
    };
    // Written before Source() builds the index, otherwise the malformed files would be reported as
    // no such resource.
    for (const Case& c : cases)
        if (c.file) Write(std::string("scenes/") + c.scene + ".json", c.file);
    Source();
    Load("Menu");
    GameObject* title = engine->Scenes().ActiveScene().FindRoot("Title");
    ASSERT_NE(title, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // A new capture for each case, so that a line logged by an earlier one cannot satisfy the
        // checks.
        engine::LogCapture log;
        HookLog().clear();
        Load(c.scene);
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        // Two messages are expected: the exact reason, and the general one that names the scene as
        // it was requested.
        EXPECT_TRUE(log.Contains(std::string("Scene not found or unreadable: ") + c.scene)) << log.Text();
        EXPECT_EQ(engine->Scenes().ActiveScene().Name(), "Menu");
        // The same pointer as before the loop: Menu was left alone, not closed and loaded again.
        EXPECT_EQ(engine->Scenes().ActiveScene().FindRoot("Title"), title);
        EXPECT_EQ(std::count(HookLog().begin(), HookLog().end(), "Title.disable"), 0);
    }
}

TEST_F(ContentSceneSourceTest, SceneWithoutObjectsIsEmpty) {
    // Leaving out "objects" is valid and gives an empty scene, while a value that is not a list is
    // an error.
    Write("scenes/Empty.json", "{}");
    Source();
    Load("Menu");
    Load("Empty");
    EXPECT_EQ(engine->Scenes().ActiveScene().Name(), "Empty");
    EXPECT_TRUE(engine->Scenes().ActiveScene().Roots().empty());
    // The whole life of Title: the first three hooks come from the frame that loads Menu, the last
    // two from the swap to Empty.
    EXPECT_EQ(HooksOf("Title"), (Hooks{"create", "enable", "start", "disable", "destroy"}));
}

TEST_F(ContentSceneSourceTest, BackgroundLoadBuildsTheSameScene) {
    Source();
    auto load = engine->Scenes().LoadSceneAsync("Battle");
    // Gives the load at most five frames, so one that never completes fails the state check
    // instead of hanging the test.
    for (int i = 0; i < 5 && !load->IsDone(); ++i) engine->Frame();
    EXPECT_EQ(load->GetState(), engine::SceneLoad::State::FINISHED);
    EXPECT_EQ(engine->Scenes().ActiveScene().Name(), "Battle");
    EXPECT_NE(engine->Scenes().ActiveScene().FindRoot("Guard"), nullptr);
}

} // namespace
