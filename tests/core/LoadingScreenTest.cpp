// The scene change through the loading screen, over the game's own loading-screen
// template and small scenes of the test's own: the minimum real time, one load at a
// time, the time scale held at 1 while a load is unfinished, and the manual mode.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/LoadingScreen.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "support/MatchFixture.h"
// The fixture's systems are held by value-owning pointers: their types must be complete.
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/EventSystem.h"

namespace {

using game::FadeOutIn;
using game::LoadingScreen;
using State = engine::SceneLoad::State;

// Real seconds that each LoadLevel call here passes as the shortest showing time. At sixty frames
// a second it is fifteen frames, so a check three or five frames into a load still falls inside
// the wait.
constexpr float MINIMUM = 0.25f;

// Each test starts in scene First and starts a LoadLevel routine on a host object or calls
// LoadingScreen directly, then steps frames by hand. The results are read from LoadingScreen's
// static members (instance, loadingAsyncOperation, previousLevel, isManualMode), so the order of
// request, frames and check matters.
class LoadingScreenTest : public matchtest::MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        // The file name without its folder and ending is the name by which a test asks for the
        // scene. First is loaded below so that previousLevel and the active scene have a known
        // value before any request.
        Content("scenes/First.json", R"({"objects": [{"name": "FirstThing"}]})");
        Content("scenes/Second.json", R"({"objects": [{"name": "SecondThing"}]})");
        Content("scenes/Third.json", R"({"objects": [{"name": "ThirdThing"}]})");
        LoadScene("First");
    }

    std::string Active() { return engine->Scenes().ActiveScene().Name(); }

    /// A component in the active scene to run the routine on, as callers do.
    testsupport::Recorder* Host() { return MakeRecorder("Host"); }

    // A loading screen that was never made counts as not shown, because the null instance stops
    // the test before the owner is read.
    bool Shown() const { return LoadingScreen::instance && LoadingScreen::instance->Owner().ActiveSelf(); }

    /// Frames until the active scene is `scene`; the real time when it took over.
    double RunUntilScene(const std::string& scene) {
        // The limit of 200 frames turns a load that never takes over into a failure instead of an
        // endless run. EXPECT is used because gtest's ASSERT macros cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(RunUntil([&] { return Active() == scene; }, 200)) << "never reached " << scene;
        // Unscaled time is read because the first test runs at time scale 0, where scaled time
        // does not advance.
        return engine::Time::UnscaledTime();
    }
};

TEST_F(LoadingScreenTest, NewSceneTakesOverOnlyAfterTheMinimumRealTimeEvenAtTimeScaleZero) {
    // At scale 0 a wait measured in game time would never end, so reaching Second shows that the
    // minimum is counted in real time.
    engine::Time::SetTimeScale(0.0f);
    // Taken before the routine starts, so that the difference measured later covers the whole
    // wait.
    const double asked = engine::Time::UnscaledTime();
    Host()->StartRoutine(LoadingScreen::LoadLevel("Second", false, MINIMUM));
    // No frame has run since StartRoutine, so the routine's first part must already have
    // registered the load and made its operation, which is read below.
    ASSERT_TRUE(LoadingScreen::IsLoading());
    EXPECT_EQ(LoadingScreen::previousLevel, "First");
    EXPECT_TRUE(Shown()) << "every load shows the loading image, whatever the caller asked";

    // The scene is prepared long before the minimum time is over.
    RunFrames(3);
    // Three frames are about 0.05 s of the 0.25 s: the scene is prepared, but the switch is held
    // back.
    EXPECT_EQ(LoadingScreen::loadingAsyncOperation->GetState(), State::READY);
    EXPECT_EQ(Active(), "First");

    const double tookOver = RunUntilScene("Second");
    // The small allowance absorbs rounding in the summed frame times.
    EXPECT_GE(tookOver - asked, MINIMUM - 1e-6);
    // The takeover can only fall on a frame boundary, so up to three frames of delay are accepted:
    // about 0.30 s at sixty frames a second.
    EXPECT_LT(tookOver - asked, MINIMUM + 3 * engine::Engine::HEADLESS_DELTA) << "no needless wait after it";

    // The frame after the takeover the load is finished and the image hides itself.
    RunFrames(2);
    EXPECT_FALSE(LoadingScreen::IsLoading());
    EXPECT_FALSE(Shown());
    ASSERT_NE(LoadingScreen::instance, nullptr) << "the loading screen survives scene changes";
}

TEST_F(LoadingScreenTest, ASecondRequestDuringALoadIsDroppedAndALaterOneAccepted) {
    testsupport::Recorder* host = Host();
    host->StartRoutine(LoadingScreen::LoadLevel("Second", true, MINIMUM));
    // Holding a shared pointer keeps the first operation alive. A later one can therefore never
    // get the same address, which is what makes the inequality check further down reliable.
    const std::shared_ptr<engine::SceneLoad> first = LoadingScreen::loadingAsyncOperation;
    RunFrames(2);
    // Two frames into the first load, the second request must neither replace the operation nor
    // change the scene it leads to.
    host->StartRoutine(LoadingScreen::LoadLevel("Third", true, MINIMUM));
    EXPECT_EQ(LoadingScreen::loadingAsyncOperation, first);
    EXPECT_EQ(first->SceneName(), "Second");

    RunUntilScene("Second");
    RunFrames(2);
    // A load still running here would cause the next request to be dropped as well, so the rest of
    // the test depends on this.
    ASSERT_FALSE(LoadingScreen::IsLoading());

    // A new host is made in Second, since the old one belonged to the scene that was left.
    Host()->StartRoutine(LoadingScreen::LoadLevel("Third", true, MINIMUM));
    EXPECT_NE(LoadingScreen::loadingAsyncOperation, first);
    // previousLevel holds the scene that was active when the accepted request was made, so it
    // moves on from First to Second.
    EXPECT_EQ(LoadingScreen::previousLevel, "Second");
    RunUntilScene("Third");
}

TEST_F(LoadingScreenTest, AMissingSceneEndsTheLoadAndLeavesTheWayFree) {
    Host()->StartRoutine(LoadingScreen::LoadLevel("NoSuchScene", true, MINIMUM));
    // Three frames are far fewer than the minimum needs, so a failed load must end at once and not
    // sit out the showing time.
    RunFrames(3);
    EXPECT_EQ(LoadingScreen::loadingAsyncOperation->GetState(), State::CANCELLED);
    EXPECT_FALSE(LoadingScreen::IsLoading());
    EXPECT_EQ(Active(), "First");
    EXPECT_EQ(engine->Scenes().FailedLoad(), "NoSuchScene") << "a run nobody watches can tell it is stuck";
    // The image goes one frame after the load has ended, as it does after a load that succeeds.
    RunFrames(1);
    EXPECT_FALSE(Shown());

    Host()->StartRoutine(LoadingScreen::LoadLevel("Second", true, MINIMUM));
    RunUntilScene("Second");
    EXPECT_EQ(engine->Scenes().FailedLoad(), "") << "a load that took over clears the failure";

    // This goes straight to the scene manager without a loading screen. The failure is recorded
    // there, and the scene that was active stays.
    engine->Scenes().LoadScene("AlsoMissing");
    RunFrames(1);
    EXPECT_EQ(engine->Scenes().FailedLoad(), "AlsoMissing") << "a direct load fails the same way";
    EXPECT_EQ(Active(), "Second");
}

TEST_F(LoadingScreenTest, TimeScaleIsForcedToOneWhileTheLoadIsUnfinished) {
    // A scene that stops time at its start, every frame.
    testsupport::Recorder* stopper = MakeRecorder("Stopper");
    // Both the stopper and the loading screen write the time scale. Reading 1 after a frame shows
    // that the loading screen's value was the one left standing.
    stopper->onFrame = [](testsupport::Recorder&) { engine::Time::SetTimeScale(0.0f); };
    // The stopper has to outlive First. Otherwise nothing would set the scale to 0 after the
    // takeover and the last check would have nothing to observe.
    engine::GameObject::DontDestroyOnLoad(&stopper->Owner());

    Host()->StartRoutine(LoadingScreen::LoadLevel("Second", true, MINIMUM));
    for (int i = 0; i < 5; ++i) {
        RunFrames(1);
        EXPECT_EQ(engine::Time::TimeScale(), 1.0f) << "frame " << i;
    }
    RunUntilScene("Second");
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f) << "the takeover frame still counts as loading";
    RunFrames(2);
    EXPECT_FALSE(LoadingScreen::IsLoading());
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f) << "once done, the scene's own time scale stands";
}

TEST_F(LoadingScreenTest, ManualModeStaysUntilHiddenAndALoadEndsIt) {
    LoadingScreen::HideLoadingScreen(); // nothing to hide: no effect
    // Hiding must not create the loading screen as a side effect.
    EXPECT_EQ(LoadingScreen::instance, nullptr);

    LoadingScreen::ShowLoadingScreen();
    EXPECT_TRUE(LoadingScreen::isManualMode);
    RunFrames(5);
    EXPECT_TRUE(Shown()) << "a manual loading screen does not hide itself";
    // The opposite of the case during a load: with only manual mode on, a scale of 0 has to
    // survive a frame.
    engine::Time::SetTimeScale(0.0f);
    RunFrames(1);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f) << "manual mode leaves the time scale alone";

    LoadingScreen::HideLoadingScreen();
    EXPECT_FALSE(LoadingScreen::isManualMode);
    EXPECT_FALSE(Shown());

    LoadingScreen::ShowLoadingScreen();
    // Manual mode is on when this load begins. It must be cleared in the routine's first part,
    // before any frame, or the image would stay up after the load has finished.
    Host()->StartRoutine(LoadingScreen::LoadLevel("Second", true, MINIMUM));
    EXPECT_FALSE(LoadingScreen::isManualMode) << "a scene load switches manual mode off";
    RunUntilScene("Second");
    RunFrames(2);
    EXPECT_FALSE(Shown());
}

TEST_F(LoadingScreenTest, TheLoadStillTakesOverWhenItsHostGoesAwayEarly) {
    testsupport::Recorder* host = Host();
    host->StartRoutine(LoadingScreen::LoadLevel("Second", true, MINIMUM));
    RunFrames(2);
    // The host runs the routine, and it goes long before the minimum time is over. The takeover
    // therefore must not depend on the routine being resumed.
    engine::GameObject::Destroy(&host->Owner());
    RunUntilScene("Second");
    RunFrames(2);
    EXPECT_FALSE(LoadingScreen::IsLoading());
}

TEST_F(LoadingScreenTest, FadeOverlayFadesOutAndRemovesItselfAcrossAScene) {
    ASSERT_NE(templates->Instantiate("FadeOutIn"), nullptr);
    RunFrames(1);
    engine::GameObject* fade = engine::GameObject::FindWithTag("Fade");
    ASSERT_NE(fade, nullptr);
    auto* overlay = fade->GetComponent<FadeOutIn>();
    auto* group = fade->GetComponentInChildren<engine::CanvasGroup>(true);
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(group, nullptr);
    // FadeIn is called by hand with no frame between the calls, which brings the group close to
    // opaque, so the fade-out has something to remove.
    for (int i = 0; i < 200; ++i) overlay->FadeIn();
    EXPECT_GT(group->alpha, 0.99f);

    overlay->StartFadeOut();
    engine->Scenes().LoadScene("Second");
    RunFrames(1);
    ASSERT_NE(engine::GameObject::FindWithTag("Fade"), nullptr) << "the overlay lives across scene changes";
    // Three hundred frames are an upper bound, about five seconds. The overlay is looked up again
    // by its tag, because the earlier pointer dangles once the object is gone.
    RunFrames(300);
    EXPECT_EQ(engine::GameObject::FindWithTag("Fade"), nullptr);
}

TEST_F(LoadingScreenTest, PreloaderHidesItsObjectsAndGoesTwoSecondsLater) {
    engine::GameObject* heavy = engine::GameObject::Create("Heavy");
    engine::GameObject* holder = engine::GameObject::Create("Preloader");
    auto* preloader = holder->AddComponent<game::Preloader>();
    preloader->stuffToSetInactive.push_back({engine::Handle<engine::GameObject>(heavy), "Heavy"});
    preloader->stuffToSetInactive.push_back({}); // an unset entry is skipped
    // A handle turns false when its object is destroyed, which a raw pointer could not tell.
    engine::Handle<engine::GameObject> watched(holder);
    RunFrames(1);
    EXPECT_FALSE(heavy->ActiveSelf());
    // With the frame above this stops at about 1.92 s, just short of two seconds. The next 0.2 s
    // go past that point.
    RunGameSeconds(1.9);
    EXPECT_TRUE(watched);
    RunGameSeconds(0.2);
    EXPECT_FALSE(watched);
}

} // namespace
