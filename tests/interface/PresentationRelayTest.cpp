// The presentation components that relay animation events, order drawing, switch
// artwork and follow the camera and the sky.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Game.h"
#include "engine/EngineTypes.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ClipAnimation.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Json.h"
#include "engine/loop/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "interface/AnimationActions.h"
#include "interface/AnimationChestEvent.h"
#include "interface/AnimationControlledMusic.h"
#include "interface/CorrectDepth.h"
#include "interface/SetCanvasCameraToMain.h"
#include "interface/ShowOrHideEnglish.h"
#include "interface/SortingOrder.h"
#include "interface/SunSetAnimator.h"
#include "support/EngineTest.h"
#include "../engine/audio/AudioTestSupport.h"

namespace {

// Registers the engine's types and the components under test before each test, so content and
// method names can be resolved against the current registry.
class PresentationRelayTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto& registry = engine::TypeRegistry::Current();
        engine::RegisterEngineTypes(registry);
        game::AnimationActions::Register(registry);
        game::AnimationChestEvent::Register(registry);
        game::AnimationControlledMusic::Register(registry);
        game::CorrectDepth::Register(registry);
        game::SetCanvasCameraToMain::Register(registry);
        game::ShowOrHideEnglish::Register(registry);
        game::SortingOrder::Register(registry);
        game::SunSetAnimator::Register(registry);
    }
    void TearDown() override {
        // Undoes the stopped time of the sunset test, since the scale would otherwise outlive the
        // fixture.
        engine::Time::SetTimeScale(1.0f);
        EngineTest::TearDown();
    }
    // Builds one named entry from pairs of target and "Type.Method" text. A null target is
    // accepted on purpose: it makes a callback that has nothing to call.
    static game::AnimationAction Action(const std::string& name, std::vector<std::pair<engine::GameObject*, std::string>> calls) {
        game::AnimationAction action;
        action.name = name;
        for (auto& [target, call] : calls) {
            game::AnimationAction::ActionEvent callback;
            callback.target.target = target;
            callback.call = call;
            action.actionEvent.push_back(callback);
        }
        return action;
    }
    // Steps frames until the game clock has moved by the given amount, overshooting by less than
    // one frame. The cap on the frame count keeps a zero time scale from looping forever.
    void RunGameSeconds(double seconds) {
        const double until = engine::Time::time() + seconds;
        for (int i = 0; i < 100000 && engine::Time::time() < until; ++i) engine->Frame();
    }
};

TEST_F(PresentationRelayTest, ActionsRunEveryCallbackOfEachMatchingName) {
    testsupport::Recorder* lid = MakeRecorder("Lid");
    testsupport::Recorder* glow = MakeRecorder("Glow");
    auto* actions = engine::GameObject::Create("Chest")->AddComponent<game::AnimationActions>();
    // Two entries share the name "Open". The first pings lid and glow, the third pings glow again
    // and then meets a null target and an unknown method, which gives lid 1, glow 2 and two log
    // lines. "Close" sits between them to show that a name that does not match is passed over
    // without ending the search.
    actions->events = {Action("Open", {{&lid->Owner(), "Recorder.Ping"}, {&glow->Owner(), "Recorder.Ping"}}),
                       Action("Close", {{&lid->Owner(), "Recorder.Pong"}}),
                       Action("Open", {{&glow->Owner(), "Recorder.Ping"}, {nullptr, "Recorder.Ping"},
                                       {&lid->Owner(), "Recorder.Nothing"}})};
    engine::LogCapture log;
    actions->InvokeAnimationAction("Open");
    EXPECT_EQ(lid->pings, 1);
    EXPECT_EQ(glow->pings, 2) << "both entries named Open run";
    EXPECT_EQ(log.Count("nothing to call"), 2u) << "a missing target and an unknown method are skipped";
    actions->InvokeAnimationAction("Shake");
    // The sum is still 1 + 2 from the earlier call.
    EXPECT_EQ(lid->pings + glow->pings, 3) << "no entry of that name: nothing runs";
}

// The way content raises it: an animator key with a text argument.
TEST_F(PresentationRelayTest, AnAnimatorKeyRaisesTheAction) {
    testsupport::Recorder* lid = MakeRecorder("Lid");
    engine::GameObject* chest = engine::GameObject::Create("Chest");
    chest->AddComponent<game::AnimationActions>()->events = {Action("Open", {{&lid->Owner(), "Recorder.Ping"}})};
    auto* animator = chest->AddComponent<engine::Animator>();
    animator->SetController(engine::AnimatorController::FromJson(*engine::ParseJson(R"({"states": [{"name": "Shake",
        "length": 1, "tracks": [{"property": "method", "keys": [{"time": 0.5, "method": "InvokeAnimationAction",
        "text": "Open"}]}]}]})"), "Test/Chest"));
    // The key lies at 0.5 s of a one-second state. Forty frames of 1/60 s reach about 0.67 s, past
    // the key but short of the state's end, so the event can fire only once.
    engine->RunFrames(40);
    EXPECT_EQ(lid->pings, 1);
}

TEST_F(PresentationRelayTest, ChestEventWithoutAScreenLogs) {
    auto* relay = engine::GameObject::Create("Chest")->AddComponent<game::AnimationChestEvent>();
    engine::LogCapture log;
    // No match or screen has been set up, so the relay has nothing to start and must report that
    // instead of failing.
    relay->StartChestAnimation();
    EXPECT_EQ(log.Count("no chest-opening screen"), 1u);
}

// Built on the audio fixture because the test needs a content folder it can write a real sound
// file into.
class MusicRelayTest : public audiotest::AudioTest {};

TEST_F(MusicRelayTest, AnimationPlaysOnceWhenTheClipIsThere) {
    engine::RegisterAnimatorTypes(engine::TypeRegistry::Current());
    folder.Write("content/Music/Tune.wav", audiotest::SineWav(0.2));
    // The index is built after the file is written, so that the later load by name can find it.
    BuildIndex();
    engine::GameObject* screen = engine::GameObject::Create("Intro");
    auto* clips = screen->AddComponent<engine::ClipAnimation>();
    clips->clip = "Intro";
    clips->SetController(engine::AnimatorController::FromJson(
        *engine::ParseJson(R"({"states": [{"name": "Idle", "loop": true}, {"name": "Intro", "length": 0.5}]})"), "Test/Intro"));
    auto* music = screen->AddComponent<engine::AudioSource>();
    // Keeps the source from starting by itself, so that the relay alone decides when things begin.
    music->playOnAwake = false;
    auto* relay = screen->AddComponent<game::AnimationControlledMusic>();
    relay->backgroundAudio.target = music;
    // The source has no clip for these frames. The relay must keep waiting and leave hasPlayed
    // unset, or the animation would be used up before the music is there.
    engine->RunFrames(5);
    EXPECT_FALSE(relay->hasPlayed) << "no clip yet";
    EXPECT_FALSE(clips->IsPlaying());

    music->SetClip(engine::AudioClip::Load("Music/Tune"));
    // One frame is enough: the relay looks for the clip on each update, not just when it starts.
    engine->RunFrames(1);
    EXPECT_TRUE(relay->hasPlayed);
    EXPECT_TRUE(clips->IsPlaying());
    // Runs well past the half second of "Intro". A relay that ignored hasPlayed and started the
    // clip on every frame would still show it playing here.
    engine->RunFrames(60);
    EXPECT_FALSE(clips->IsPlaying()) << "played once, not restarted";
}

// One run of the swap test; hasEnglish tells whether the component is given the English object or
// has that field left empty.
struct EnglishCase {
    const char* name;
    bool hasEnglish;
};

class ShowOrHideEnglishTest : public PresentationRelayTest, public ::testing::WithParamInterface<EnglishCase> {};

// Whatever the language, each enable hides the English artwork and shows its alternative.
TEST_P(ShowOrHideEnglishTest, SwapsOnEveryEnable) {
    engine::GameObject* english = engine::GameObject::Create("Title");
    engine::GameObject* alternate = engine::GameObject::Create("TitleOther");
    alternate->SetActive(false);
    engine::GameObject* holder = engine::GameObject::Create("Logo");
    // The holder is hidden before the component is added, so both references are in place when the
    // first enable happens. On an active object the enable would come while they were still empty.
    holder->SetActive(false);
    auto* swap = holder->AddComponent<game::ShowOrHideEnglish>();
    if (GetParam().hasEnglish) swap->english.target = english;
    swap->alternate.target = alternate;
    holder->SetActive(true);
    // With the field left empty, the title is never touched and stays active, so the expected
    // state is the opposite of hasEnglish.
    EXPECT_EQ(english->ActiveSelf(), !GetParam().hasEnglish);
    EXPECT_TRUE(alternate->ActiveSelf());
    // Puts both pictures back by hand, then hides and shows the holder. This tells a swap made on
    // each enable from one made only the first time.
    english->SetActive(true);
    alternate->SetActive(false);
    holder->SetActive(false);
    holder->SetActive(true);
    EXPECT_EQ(english->ActiveSelf(), !GetParam().hasEnglish) << "again on the next show";
    EXPECT_TRUE(alternate->ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Cases, ShowOrHideEnglishTest,
                         ::testing::Values(EnglishCase{"WithEnglish", true}, EnglishCase{"WithoutEnglish", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PresentationRelayTest, CorrectDepthFollowsItsTargetOrItself) {
    engine::GameObject* unit = engine::GameObject::Create("Unit");
    unit->GetTransform().SetPosition({1, -3.5f, 0});
    engine::GameObject* banner = engine::GameObject::Create("Banner");
    // The starting depth of 7 matches neither y value, so each expected z must have been written
    // by the component.
    banner->GetTransform().SetPosition({1, -2.0f, 7});
    auto* depth = banner->AddComponent<game::CorrectDepth>();
    depth->target.target = unit;
    engine->RunFrames(2);
    EXPECT_FLOAT_EQ(banner->GetTransform().Position().z, -3.5f);
    unit->GetTransform().SetPosition({1, -4.0f, 0});
    engine->RunFrames(1);
    EXPECT_FLOAT_EQ(banner->GetTransform().Position().z, -4.0f) << "every frame";
    // Without a target the banner falls back to its own y, -2, in place of the unit's -4.
    depth->target.target.Reset();
    engine->RunFrames(1);
    EXPECT_FLOAT_EQ(banner->GetTransform().Position().z, -2.0f);
}

TEST_F(PresentationRelayTest, SortingOrderPutsTheFirstRendererOnTheStage) {
    engine::GameObject* tree = engine::GameObject::Create("Tree");
    tree->GetTransform().SetPosition({2, -3.0f, 5});
    // The renderer sits on a child while the component goes on the parent, so the layer must be
    // found by searching downwards. The depth, in contrast, is written to the parent itself, from
    // its y of -3.
    auto* picture = engine::GameObject::Create("Picture", tree)->AddComponent<engine::SpriteRenderer>();
    tree->AddComponent<game::SortingOrder>();
    engine->RunFrames(2);
    EXPECT_EQ(picture->sortingLayer, "Stage");
    EXPECT_FLOAT_EQ(tree->GetTransform().Position().z, -3.0f);
}

// Neither camera is given a tag or assigned to the canvas by hand, so the test counts on the one
// live camera being taken as the main one.
TEST_F(PresentationRelayTest, CanvasFollowsTheMainCamera) {
    auto* first = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
    engine::GameObject* loading = engine::GameObject::Create("Loading");
    auto* canvas = loading->AddComponent<engine::Canvas>();
    loading->AddComponent<game::SetCanvasCameraToMain>();
    engine->RunFrames(2);
    EXPECT_EQ(canvas->camera.Get(), first);
    // The canvas loses its camera here, so the component has to look again while running; a lookup
    // made only at the start would leave the canvas without the second camera.
    engine::GameObject::Destroy(&first->Owner());
    auto* second = engine::GameObject::Create("Camera2")->AddComponent<engine::Camera>();
    engine->RunFrames(2);
    EXPECT_EQ(canvas->camera.Get(), second);
}

TEST_F(PresentationRelayTest, SunSetMovesTheTextureWindowOverItsLength) {
    engine::GameObject* sky = engine::GameObject::Create("Sky");
    auto* renderer = sky->AddComponent<engine::SpriteRenderer>();
    auto* sunset = sky->AddComponent<game::SunSetAnimator>();
    // The window moves in a straight line over 4 s. Halfway, at 2 s, the offset is 0 + 0.5 * 0.4 =
    // 0.2 and the scale is 0.5 - 0.5 * 0.2 = 0.4, which are the values checked below.
    sunset->animationLengthInSeconds = 4.0f;
    sunset->initialOffsetY = 0.0f;
    sunset->goalOffsetY = 0.4f;
    sunset->initialYScale = 0.5f;
    sunset->goalYScale = 0.3f;
    engine->RunFrames(1);
    engine::Time::SetTimeScale(0.0f);
    // Sixty frames would add about a second if the sunset ran on real time; the limit of 0.05 s
    // leaves room only for the frame run before time stopped.
    engine->RunFrames(60);
    const float held = sunset->timePassed;
    EXPECT_LT(held, 0.05f) << "stopped time holds the sunset";
    engine::Time::SetTimeScale(1.0f);
    // The time already passed is taken off, so the check lands at 2 s, give or take a frame. One
    // frame shifts the offset by less than 0.002, well inside the 0.01 allowed.
    RunGameSeconds(2.0 - held);
    const char* main = engine::Material::MAIN_TEXTURE;
    EXPECT_NEAR(renderer->material.GetTextureOffset(main).y, 0.2f, 0.01f);
    EXPECT_NEAR(renderer->material.GetTextureScale(main).y, 0.4f, 0.01f);
    // The horizontal values are not among the fields set above: the component supplies them, and
    // they do not change with time.
    EXPECT_FLOAT_EQ(renderer->material.GetTextureOffset(main).x, 0.2f);
    EXPECT_FLOAT_EQ(renderer->material.GetTextureScale(main).x, 0.5f);
    // About 7 s have now passed of a 4 s movement. Without a clamp the offset would have run on to
    // about 0.7.
    RunGameSeconds(5.0);
    EXPECT_FLOAT_EQ(renderer->material.GetTextureOffset(main).y, 0.4f) << "held at the goal";
    EXPECT_FLOAT_EQ(renderer->material.GetTextureScale(main).y, 0.3f);
}

} // namespace
