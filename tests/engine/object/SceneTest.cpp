// Scene loads, persistent objects and singletons.
#include "support/EngineTest.h"

#include "engine/object/PersistentSingleton.h"

using engine::GameObject;
using engine::Handle;
using engine::SceneLoad;
using engine::Time;
using testsupport::EngineTest;
using testsupport::HooksOf;
using testsupport::Recorder;
using State = SceneLoad::State;

namespace {

// Exercises the change from one scene to another, directly or in the background, and what outlives
// it. Scenes are registered by name as functions that build their objects, and a load runs the
// matching function when the new scene takes over. Load requests take effect during later frames,
// so the tests step the engine one frame at a time and compare the state after each. Objects
// marked as persistent and singletons stay across a load, while ordinary objects and their
// listeners go with their scene.
class SceneTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The function is stored here and runs when the scene is loaded, so the object does not
        // exist before that.
        scenes.scenes["Menu"] = [this] { MakeRecorder("MenuObject"); };
        scenes.scenes["Game"] = [this] { MakeRecorder("GameObject"); };
    }
};

TEST_F(SceneTest, DirectLoadSwapsAtTheStartOfTheNextFrame) {
    Recorder* old = MakeRecorder("Old");
    Handle<Recorder> oldHandle(old);
    std::vector<std::string> order;
    engine->Scenes().sceneLoaded.AddListener([&](engine::Scene& scene) {
        // Copies the log at the moment of the event. The old scene is then fully destroyed and the
        // new objects are created and enabled, but not yet started: "MenuObject.start" is missing
        // from the expected list.
        order = testsupport::HookLog();
        order.push_back("loaded " + scene.Name());
    });
    engine->Frame();
    engine->Scenes().LoadScene("Menu");
    EXPECT_TRUE(oldHandle) << "nothing changes before the next frame";
    EXPECT_EQ(GameObject::Find("MenuObject"), nullptr);
    engine->Frame();
    EXPECT_FALSE(oldHandle);
    EXPECT_EQ(engine->Scenes().ActiveScene().Name(), "Menu");
    GameObject* menu = GameObject::Find("MenuObject");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->GetComponent<Recorder>()->HasStarted()) << "the start phase follows the swap in the same frame";
    EXPECT_EQ(order, (std::vector<std::string>{"Old.create", "Old.enable", "Old.start", "Old.disable", "Old.destroy",
                                               "MenuObject.create", "MenuObject.enable", "loaded Menu"}));
}

TEST_F(SceneTest, MissingSceneIsLoggedAndTheCurrentSceneStays) {
    engine::LogCapture log;
    MakeRecorder("Stays");
    engine->Scenes().LoadScene("Nowhere");
    engine->Frame();
    EXPECT_NE(GameObject::Find("Stays"), nullptr);
    EXPECT_TRUE(log.Contains("Scene not found or unreadable: Nowhere"));
    auto load = engine->Scenes().LoadSceneAsync("Nowhere");
    engine->Frame();
    // A background load of an unknown scene ends as cancelled, and cancelled counts as done, so
    // code waiting on IsDone() does not wait forever.
    EXPECT_EQ(load->GetState(), State::CANCELLED);
    EXPECT_TRUE(load->IsDone());
}

TEST_F(SceneTest, BackgroundLoadGoesThroughItsStatesAndWaitsForPermission) {
    auto load = engine->Scenes().LoadSceneAsync("Game");
    // Permission has to be withdrawn before the first frame, or the load would go on without
    // stopping at READY.
    load->SetAllowSceneActivation(false);
    EXPECT_EQ(load->GetState(), State::LOADING);
    engine->Frame();
    EXPECT_EQ(load->GetState(), State::READY);
    // Progress rests at 0.9 while the load is held and reaches 1 when it has finished.
    EXPECT_FLOAT_EQ(load->Progress(), 0.9f);
    engine->RunFrames(5);
    EXPECT_EQ(load->GetState(), State::READY) << "held until allowed";
    EXPECT_EQ(GameObject::Find("GameObject"), nullptr);
    load->SetAllowSceneActivation(true);
    engine->Frame();
    // After permission each state takes a frame of its own: ALLOWED, then ACTIVATED with the new
    // objects present, then FINISHED.
    EXPECT_EQ(load->GetState(), State::ALLOWED);
    engine->Frame();
    EXPECT_EQ(load->GetState(), State::ACTIVATED);
    EXPECT_NE(GameObject::Find("GameObject"), nullptr);
    EXPECT_FALSE(load->IsDone()) << "not finished in the frame of the takeover";
    EXPECT_TRUE(engine->Scenes().IsLoading());
    engine->Frame();
    EXPECT_EQ(load->GetState(), State::FINISHED);
    EXPECT_TRUE(load->IsDone());
    EXPECT_FLOAT_EQ(load->Progress(), 1.0f);
    EXPECT_FALSE(engine->Scenes().IsLoading());
}

TEST_F(SceneTest, DirectLoadCancelsAHeldBackgroundLoad) {
    auto held = engine->Scenes().LoadSceneAsync("Game");
    held->SetAllowSceneActivation(false);
    engine->RunFrames(2);
    engine->Scenes().LoadScene("Menu");
    // The cancellation happens inside the LoadScene call, before any frame runs.
    EXPECT_EQ(held->GetState(), State::CANCELLED);
    engine->Frame();
    EXPECT_EQ(engine->Scenes().ActiveScene().Name(), "Menu");
    // A later background load is not blocked by the cancelled one.
    auto next = engine->Scenes().LoadSceneAsync("Game");
    // Permission is granted by default, so three frames are enough here; a held load still needs
    // three after it is released.
    engine->RunFrames(3);
    EXPECT_TRUE(next->IsDone());
    EXPECT_EQ(engine->Scenes().ActiveScene().Name(), "Game");
}

TEST_F(SceneTest, TimeScaleResetWhileLoadIsUnfinishedReachesTheNewScenesFirstFrame) {
    // The loading screen pattern: while the load is unfinished, each end of frame
    // sets the time scale to 1; the new scene sets it to 0 in its start-up and a
    // 0.01 s delayed call still comes because the load counts as unfinished in the
    // frame of the takeover.
    Recorder* late = nullptr;
    scenes.scenes["Match"] = [&] {
        // The start hook is set straight after creation, in time for the start phase that follows
        // the swap.
        late = MakeRecorder("Match");
        late->onStart = [](Recorder& self) {
            // In the takeover frame the scale becomes 0, and the reset sets it back to 1 at that
            // frame's end. The next frame then advances 1/60 s, about 0.0167, which passes the
            // 0.01 s delay. With the scale left at 0 the call would never come due.
            Time::SetTimeScale(0);
            self.Invoke("Ping", 0.01);
        };
    };
    auto load = engine->Scenes().LoadSceneAsync("Match");
    struct ScaleReset : engine::EngineSystem {
        std::shared_ptr<SceneLoad> load;
        void EndFrame() override {
            if (!load->IsDone()) Time::SetTimeScale(1);
        }
    } reset;
    reset.load = load;
    engine->AddSystem(&reset);
    engine->RunFrames(5);
    // The system is a local variable that the engine calls through its address, so it has to be
    // removed before it goes out of scope.
    engine->RemoveSystem(&reset);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->pings, 1);
}

class Service : public engine::PersistentSingleton<Service> {
public:
    int setUps = 0;
    // Counts set-ups, so a duplicate shows itself by staying at 0.
    void OnSingletonCreate() override { ++setUps; }
};

TEST_F(SceneTest, PersistentObjectsSurviveAndASecondSingletonDestroysItself) {
    GameObject* keep = GameObject::Create("Keep");
    Recorder* kept = keep->AddComponent<Recorder>();
    GameObject::DontDestroyOnLoad(keep);
    GameObject* first = GameObject::Create("Services");
    // This object is not passed to DontDestroyOnLoad here, yet it survives the load below: the
    // singleton base sees to that.
    Service* service = first->AddComponent<Service>();
    EXPECT_EQ(Service::instance, service);
    engine->Scenes().LoadScene("Menu");
    engine->Frame();
    EXPECT_EQ(GameObject::Find("Keep"), keep);
    EXPECT_EQ(Service::instance, service);
    // No frame ran before the load, so the start came in the same frame as the swap, after the
    // object had been carried over.
    EXPECT_TRUE(kept->HasStarted());

    GameObject* second = GameObject::Create("Services");
    Handle<GameObject> secondHandle(second);
    Service* copy = second->AddComponent<Service>();
    // The duplicate is recognised as soon as it is added and skips its set-up, but its object
    // lives until the end of the frame.
    EXPECT_TRUE(copy->IsDuplicate());
    EXPECT_EQ(copy->setUps, 0);
    engine->Frame();
    EXPECT_FALSE(secondHandle);
    EXPECT_EQ(Service::instance, service);
    EXPECT_EQ(service->setUps, 1);
    engine.reset();
    EXPECT_EQ(Service::instance, nullptr) << "closing the engine ends the persistent objects too";
}

TEST_F(SceneTest, ListenerOfADestroyedObjectNeverRunsAgain) {
    Recorder* owner = MakeRecorder("Listener");
    int calls = 0;
    // Passing the owner ties the listener to it: once the owner is destroyed the listener is
    // dropped, which also protects whatever the function captured.
    engine->Scenes().sceneLoaded.AddListener(owner, [&](engine::Scene&) { ++calls; });
    engine->Scenes().LoadScene("Menu"); // closes the owner's scene before raising
    engine->Frame();
    EXPECT_EQ(calls, 0);
    // The entry itself is gone too, not just silent, so dead listeners do not pile up from scene
    // to scene.
    EXPECT_EQ(engine->Scenes().sceneLoaded.ListenerCount(), 0u);
}

} // namespace
