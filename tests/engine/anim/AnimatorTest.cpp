// The animator: transitions, triggers, exit times, property tracks, method keys,
// scaled and unscaled updates, and what happens with names that match nothing.
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorTargets.h"
#include "engine/content/Json.h"
#include "engine/content/ResourceIndex.h"
#include "engine/object/FieldTable.h"
#include "engine/render/Renderer.h"
#include "support/EngineTest.h"
#include "support/TempFolder.h"

using engine::Animator;
using engine::AnimatorController;
using engine::Color;
using engine::GameObject;
using engine::Json;
using engine::LogCapture;
using engine::Time;
using engine::Vec3;
using testsupport::EngineTest;
using testsupport::Recorder;

namespace {

/// A drawable that draws nothing: enough to carry a colour.
class FakeRenderer : public engine::Renderer {
public:
    engine::Bounds GetBounds() const override { return {}; }
    void Draw(engine::DrawContext&) override {}
};

/// Stands in for an interface image: a colour and a fill reached through the
/// pluggable accessors.
class Tint : public engine::Component {
public:
    // White gives every channel 1 to begin with, so a track that writes black or fades alpha
    // leaves a visible difference. The animator gets at this member through the accessors that
    // SetUp registers.
    Color colour = Color::White();
    float fill = 0;
};

/// Receives animation events with a text argument.
class Sounder : public engine::Component {
public:
    void PlaySound(const std::string& name) { played.push_back(name); }
    // Kept in call order with repeats, so a test can compare the whole list and catch a key that
    // fires twice, late or out of order.
    std::vector<std::string> played;
};

// Resumes the search one character after each match begins, so overlapping matches count too: "aa"
// occurs twice in "aaa". An empty fragment would match at every position and give the text's
// length plus one. Tests use it where a message must appear exactly once, which a plain contains
// check cannot show.
int Count(const std::string& text, const std::string& fragment) {
    int n = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
    return n;
}

// Fixture that registers the animator types and the test components' accessors before each test,
// and resets the global state that tests change: time scale, current resource index and controller
// cache. Build and Make turn inline JSON into a running animator without touching the file system.
class AnimatorTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::RegisterAnimatorTypes(engine::TypeRegistry::Current());
        // Colour is registered with a getter and a setter, fill with a setter alone. Colour and
        // alpha tracks both end up in this one member, so the order in which they are applied
        // shows in its alpha.
        engine::AnimatorTargets::AddColor<Tint>([](const Tint& t) { return t.colour; },
                                                [](Tint& t, Color c) { t.colour = c; });
        engine::AnimatorTargets::AddFill<Tint>([](Tint& t, float f) { t.fill = f; });
        engine::AnimatorTargets::AddTextMethod<Sounder>("PlaySound", &Sounder::PlaySound);
        // Controllers loaded by path are shared through a static cache. Emptying it here and in
        // TearDown keeps a test from being handed a controller that another test loaded under the
        // same path.
        AnimatorController::ClearCache();
    }
    void TearDown() override {
        // One test leaves the scale at 0.5. Without this, tests that run frames afterwards would
        // see their scaled time pass at the wrong rate.
        Time::SetTimeScale(1);
        // The current index is held by pointer, and the test that sets it passes the address of a
        // local variable. That local is gone by the time TearDown runs, so the pointer is dropped
        // before any further clean-up.
        engine::ResourceIndex::SetCurrent(nullptr);
        AnimatorController::ClearCache();
        EngineTest::TearDown();
    }

    // Bypasses the resource index and the cache, so each call parses afresh. A syntax error in the
    // text is reported by a non-fatal check and a null Json goes on to FromJson. The name "Test"
    // is what log messages about the controller's content will quote.
    static std::shared_ptr<const AnimatorController> Build(const std::string& text) {
        auto json = engine::ParseJson(text);
        EXPECT_TRUE(json.has_value()) << text;
        return AnimatorController::FromJson(json ? *json : Json(), "Test");
    }
    // Creates an object named "Animated" when none is given. Tests pass their own when tracks
    // address children, when listeners sit on the same object, or when a log line must contain a
    // known name.
    Animator* Make(const std::string& text, GameObject* object = nullptr) {
        if (!object) object = GameObject::Create("Animated");
        auto* animator = object->AddComponent<Animator>();
        animator->SetController(Build(text));
        return animator;
    }
};

// Transitions on parameters -------------------------------------------------------------

const char* const PARAMETER_MACHINE = R"({
  "parameters": [
    {"name": "T", "type": "trigger"}, {"name": "B", "type": "bool"},
    {"name": "I", "type": "int", "default": 0}, {"name": "F", "type": "float", "default": 0},
    {"name": "Both", "type": "bool"}],
  "default": "Idle",
  "states": [{"name": "Idle", "loop": true, "length": 1}, {"name": "ByTrigger", "length": 1},
             {"name": "ByBool", "length": 1}, {"name": "ByInt", "length": 1}, {"name": "ByIntEquals", "length": 1},
             {"name": "ByFloat", "length": 1}, {"name": "ByBoth", "length": 1}],
  "transitions": [
    {"from": "Idle", "to": "ByTrigger", "conditions": [{"parameter": "T"}]},
    {"from": "Idle", "to": "ByBool", "conditions": [{"parameter": "B", "value": true}]},
    {"from": "Idle", "to": "ByInt", "conditions": [{"parameter": "I", "op": "greater", "value": 2}]},
    {"from": "Idle", "to": "ByIntEquals", "conditions": [{"parameter": "I", "op": "equals", "value": -4}]},
    {"from": "Idle", "to": "ByFloat", "conditions": [{"parameter": "F", "op": "less", "value": -0.5}]},
    {"from": "Idle", "to": "ByBoth", "conditions": [{"parameter": "Both"}, {"parameter": "F", "op": "greater", "value": 1}]}
  ]})";

// One row of the transition table: act prepares the parameters, a single step follows, and
// expected is the state the animator must then be in.
struct ParameterCase {
    const char* name;
    std::function<void(Animator&)> act;
    const char* expected;
};

TEST_F(AnimatorTest, TransitionsFollowTheirConditions) {
    const std::vector<ParameterCase> cases = {
        {"nothing set", [](Animator&) {}, "Idle"},
        {"trigger", [](Animator& a) { a.SetTrigger("T"); }, "ByTrigger"},
        {"trigger reset before the step", [](Animator& a) { a.SetTrigger("T"); a.ResetTrigger("T"); }, "Idle"},
        {"bool true", [](Animator& a) { a.SetBool("B", true); }, "ByBool"},
        {"bool false", [](Animator& a) { a.SetBool("B", false); }, "Idle"},
        {"int above", [](Animator& a) { a.SetInteger("I", 3); }, "ByInt"},
        {"int at the bound is not above", [](Animator& a) { a.SetInteger("I", 2); }, "Idle"},
        {"int equals", [](Animator& a) { a.SetInteger("I", -4); }, "ByIntEquals"},
        {"float below", [](Animator& a) { a.SetFloat("F", -0.75f); }, "ByFloat"},
        {"float at the bound is not below", [](Animator& a) { a.SetFloat("F", -0.5f); }, "Idle"},
        {"one of two conditions", [](Animator& a) { a.SetBool("Both", true); }, "Idle"},
        {"both conditions", [](Animator& a) { a.SetBool("Both", true); a.SetFloat("F", 2); }, "ByBoth"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh animator for each row, because parameters and the current state would otherwise
        // carry over from the row before.
        Animator* a = Make(PARAMETER_MACHINE);
        EXPECT_EQ(a->CurrentStateName(), "Idle");
        c.act(*a);
        // None of these transitions has an exit time, so one short step is enough to take them,
        // long before Idle's length of 1 is reached.
        a->Advance(0.1f);
        EXPECT_EQ(a->CurrentStateName(), c.expected);
        EXPECT_TRUE(a->IsInState(c.expected));
    }
}

// The defaults are all different from zero and false, so a parameter that was merely
// zero-initialised would fail the first three checks.
TEST_F(AnimatorTest, ParametersReadBackAndStartAtTheirDefaults) {
    Animator* a = Make(R"({"parameters": [{"name": "B", "type": "bool", "default": true},
        {"name": "I", "type": "int", "default": 7}, {"name": "F", "type": "float", "default": 0.25}],
        "states": [{"name": "S"}]})");
    EXPECT_TRUE(a->GetBool("B"));
    EXPECT_EQ(a->GetInteger("I"), 7);
    EXPECT_FLOAT_EQ(a->GetFloat("F"), 0.25f);
    a->SetBool("B", false);
    a->SetInteger("I", -3);
    a->SetFloat("F", 4.5f);
    EXPECT_FALSE(a->GetBool("B"));
    EXPECT_EQ(a->GetInteger("I"), -3);
    EXPECT_FLOAT_EQ(a->GetFloat("F"), 4.5f);
    EXPECT_TRUE(a->HasParameter("I"));
    EXPECT_FALSE(a->HasParameter("J"));
}

// Shared by the trigger test and the loading test. It names no default state, and both tests rely
// on the animator then starting in the first one listed, Idle. Flash lasts half a second and
// returns by itself at its end.
const char* const FLASH_MACHINE = R"({
  "parameters": [{"name": "NotEnough", "type": "trigger"}],
  "states": [{"name": "Idle", "loop": true, "length": 1}, {"name": "Flash", "length": 0.5}],
  "transitions": [
    {"from": "Idle", "to": "Flash", "conditions": [{"parameter": "NotEnough"}]},
    {"from": "Flash", "to": "Idle", "exitTime": 1}]})";

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionItFires) {
    Animator* a = Make(FLASH_MACHINE);
    a->SetTrigger("NotEnough");
    EXPECT_TRUE(a->GetTrigger("NotEnough"));
    a->Advance(0.1f);
    EXPECT_EQ(a->CurrentStateName(), "Flash");
    EXPECT_FALSE(a->GetTrigger("NotEnough"));
    // Flash has already run 0.1 s, so this step takes it to 0.6 s, past its end at 0.5 s, and the
    // transition back to Idle fires.
    a->Advance(0.5f);
    EXPECT_EQ(a->CurrentStateName(), "Idle") << "back at the flash's end";
    a->Advance(1);
    EXPECT_EQ(a->CurrentStateName(), "Idle") << "a consumed trigger does not flash again";

    // A trigger nothing can take yet waits: set during the flash, it flashes again after.
    a->SetTrigger("NotEnough");
    a->Advance(0.1f);
    // The previous step consumed the first trigger and entered Flash. This second one finds no
    // transition out of Flash that asks for it, so it has to stay set rather than be dropped.
    a->SetTrigger("NotEnough");
    a->Advance(0.1f);
    EXPECT_EQ(a->CurrentStateName(), "Flash");
    EXPECT_TRUE(a->GetTrigger("NotEnough"));
    // Flash stands at 0.2 s, and 0.3 s more brings it exactly to its end. It returns to Idle,
    // where the waiting trigger is taken at once, so Flash is entered anew with no time left to
    // spend: normalised time 0.
    a->Advance(0.3f);
    EXPECT_EQ(a->CurrentStateName(), "Flash") << "taken at the flash's end, within the same step";
    EXPECT_NEAR(a->NormalisedTime(), 0, 1e-5);
    EXPECT_FALSE(a->GetTrigger("NotEnough"));
}

// Exit times -----------------------------------------------------------------------------

TEST_F(AnimatorTest, OneShotLeavesAtItsExitTimeCarryingTheOvershoot) {
    Animator* a = Make(R"({"states": [{"name": "A", "length": 1}, {"name": "B", "length": 2}],
        "transitions": [{"from": "A", "to": "B", "exitTime": 0.75}]})");
    a->Advance(0.5f);
    EXPECT_EQ(a->CurrentStateName(), "A");
    EXPECT_FLOAT_EQ(a->NormalisedTime(), 0.5f);
    // A reaches its exit at 0.75 s, halfway through this step. The remaining 0.25 s is spent in B,
    // whose length is 2, which gives 0.125.
    a->Advance(0.5f);
    EXPECT_EQ(a->CurrentStateName(), "B");
    EXPECT_NEAR(a->NormalisedTime(), 0.25f / 2, 1e-5);
}

// Of the one second, A takes 0.2 and B takes 0.3, leaving 0.5 for C. The result also shows that a
// transition with neither exit time nor conditions waits for the end of its state: had A been left
// at once, C would stand at 0.7.
TEST_F(AnimatorTest, LongStepRunsThroughSeveralStates) {
    Animator* a = Make(R"({"states": [{"name": "A", "length": 0.2}, {"name": "B", "length": 0.3},
        {"name": "C", "length": 1, "loop": true}],
        "transitions": [{"from": "A", "to": "B"}, {"from": "B", "to": "C", "exitTime": 1}]})");
    a->Advance(1);
    EXPECT_EQ(a->CurrentStateName(), "C");
    EXPECT_NEAR(a->NormalisedTime(), 0.5f, 1e-5);
}

TEST_F(AnimatorTest, LoopOffersItsExitOncePerCycle) {
    Animator* a = Make(R"({"parameters": [{"name": "Go", "type": "bool"}],
        "states": [{"name": "Loop", "loop": true, "length": 1}, {"name": "Next", "length": 1}],
        "transitions": [{"from": "Loop", "to": "Next", "exitTime": 0.5, "conditions": [{"parameter": "Go"}]}]})");
    // Passes the exit point at 0.5 while Go is still false, so this cycle's offer is spent before
    // the condition becomes true.
    a->Advance(0.6f);
    a->SetBool("Go", true);
    a->Advance(0.5f);
    EXPECT_EQ(a->CurrentStateName(), "Loop") << "0.5 has passed in this cycle";
    EXPECT_NEAR(a->NormalisedTime(), 1.1f, 1e-5) << "a looping state's normalised time grows past 1";
    // Time goes from 1.1 to 1.6 and crosses the second cycle's exit point at 1.5. Go is set now,
    // so the transition fires there and the last 0.1 s runs in Next.
    a->Advance(0.5f);
    EXPECT_EQ(a->CurrentStateName(), "Next");
    EXPECT_NEAR(a->NormalisedTime(), 0.1f, 1e-5);
}

TEST_F(AnimatorTest, OneShotHoldsAtItsEndAndStaysOffering) {
    Animator* a = Make(R"({"parameters": [{"name": "Go", "type": "trigger"}],
        "states": [{"name": "Once", "length": 0.5}, {"name": "Next", "length": 1}],
        "transitions": [{"from": "Once", "to": "Next", "exitTime": 1, "conditions": [{"parameter": "Go"}]}]})");
    a->Advance(3);
    EXPECT_EQ(a->CurrentStateName(), "Once");
    EXPECT_FLOAT_EQ(a->NormalisedTime(), 1) << "a one-shot state stops at 1";
    a->SetTrigger("Go");
    // A step of zero length suffices: the state rests on its exit time, so the offer stands and
    // only the condition was lacking. Contrast the looping state, which has to come round to its
    // exit point again.
    a->Advance(0);
    EXPECT_EQ(a->CurrentStateName(), "Next");
}

TEST_F(AnimatorTest, AnyStateTransitionsReachEveryStateButOnlyRestartWhenAllowed) {
    const std::string machine = R"({"parameters": [{"name": "Hit", "type": "trigger"}, {"name": "Again", "type": "trigger"}],
        "states": [{"name": "Idle", "loop": true, "length": 1}, {"name": "Walk", "loop": true, "length": 1},
                   {"name": "Hurt", "length": 1}, {"name": "Blink", "length": 1}],
        "transitions": [{"from": "Idle", "to": "Walk", "exitTime": 0.5},
                        {"from": "any", "to": "Hurt", "conditions": [{"parameter": "Hit"}]},
                        {"from": "any", "to": "Blink", "toSelf": true, "conditions": [{"parameter": "Again"}]}]})";
    Animator* a = Make(machine);
    // Idle is left at 0.5, so the "any" transitions are tried from a state that is not the
    // starting one.
    a->Advance(0.6f);
    ASSERT_EQ(a->CurrentStateName(), "Walk");
    a->SetTrigger("Hit");
    a->Advance(0.25f);
    EXPECT_EQ(a->CurrentStateName(), "Hurt");
    EXPECT_NEAR(a->NormalisedTime(), 0.25f, 1e-5);
    a->SetTrigger("Hit");
    // Hurt goes on from 0.25 to 0.5. A restart would have shown 0.25 again, and the trigger would
    // have been consumed.
    a->Advance(0.25f);
    EXPECT_EQ(a->CurrentStateName(), "Hurt");
    EXPECT_NEAR(a->NormalisedTime(), 0.5f, 1e-5) << "not restarted without toSelf";
    EXPECT_TRUE(a->GetTrigger("Hit")) << "left for a transition that can take it";

    // The Hit left pending has to go first, since "any" to Hurt would also be open from Blink and
    // could pull the animator away from the state under test.
    a->ResetTrigger("Hit");
    a->SetTrigger("Again");
    a->Advance(0.5f);
    ASSERT_EQ(a->CurrentStateName(), "Blink");
    a->SetTrigger("Again");
    // Blink had run for 0.5 s. Reading 0.25 afterwards, and not 0.75, proves that it was entered
    // anew.
    a->Advance(0.25f);
    EXPECT_EQ(a->CurrentStateName(), "Blink");
    EXPECT_NEAR(a->NormalisedTime(), 0.25f, 1e-5) << "restarted with toSelf";
}

// Play -------------------------------------------------------------------------------

TEST_F(AnimatorTest, PlayStartsAStateFromANormalisedTime) {
    Animator* a = Make(R"({"states": [{"name": "Idle", "loop": true, "length": 1},
        {"name": "Blood", "length": 2}, {"name": "Spin", "length": 2, "loop": true}]})");
    // Play takes effect at once: the state and time are read back before any step. Half of Blood's
    // 2 s is 1 s, and the 0.5 s step that follows adds a quarter, giving 0.75.
    a->Play("Blood", 0.5f);
    EXPECT_EQ(a->CurrentStateName(), "Blood");
    EXPECT_FLOAT_EQ(a->NormalisedTime(), 0.5f);
    a->Advance(0.5f);
    EXPECT_FLOAT_EQ(a->NormalisedTime(), 0.75f);
    a->Play("Blood", 3);
    EXPECT_FLOAT_EQ(a->NormalisedTime(), 1) << "a one-shot state clamps";
    // A looping state accepts a start beyond 1 and keeps it unwrapped, in line with its normalised
    // time counting whole cycles. A negative start, as in the next call, is raised to 0 even for a
    // looping state.
    a->Play("Spin", 1.5f);
    EXPECT_FLOAT_EQ(a->NormalisedTime(), 1.5f);
    a->Play("Idle", -2);
    EXPECT_FLOAT_EQ(a->NormalisedTime(), 0);
    EXPECT_FLOAT_EQ(a->CurrentStateLength(), 1);
}

TEST_F(AnimatorTest, SpeedScalesTimeAndZeroHoldsTheFrame) {
    Animator* a = Make(R"({"states": [{"name": "S", "length": 2, "loop": true, "speed": 0.5, "tracks": [
        {"property": "position", "keys": [{"time": 0, "value": [0, 0]}, {"time": 2, "value": [4, 0]}]}]}]})");
    a->speed = 2;
    a->Advance(1);
    EXPECT_FLOAT_EQ(a->NormalisedTime(), 0.5f) << "animator speed 2 times state speed 0.5";
    // A quarter of the 2 s length is 0.5 s, where the track from 0 to 4 gives x = 1. The step must
    // still write this pose although speed 0 lets no time pass, since a frozen animator would
    // otherwise keep showing the earlier one.
    a->Play("S", 0.25f);
    a->speed = 0;
    a->Advance(1);
    EXPECT_FLOAT_EQ(a->NormalisedTime(), 0.25f);
    EXPECT_FLOAT_EQ(a->Owner().GetTransform().LocalPosition().x, 1) << "posed at the frame it rests on";
}

// Update modes ---------------------------------------------------------------------------

TEST_F(AnimatorTest, UnscaledAnimatorPlaysWhileTheGameIsPaused) {
    const std::string machine = R"({"states": [{"name": "Pop", "length": 10}]})";
    Animator* scaled = Make(machine, GameObject::Create("Scaled"));
    Animator* unscaled = Make(machine, GameObject::Create("Unscaled"));
    unscaled->updateMode = Animator::UpdateMode::UNSCALED;
    Time::SetTimeScale(0);
    // Thirty frames amount to half a second of real time, which is 0.05 of the 10 s state. The
    // paused game lets none of it reach the scaled animator.
    engine->RunFrames(30);
    EXPECT_FLOAT_EQ(scaled->NormalisedTime(), 0);
    EXPECT_NEAR(unscaled->NormalisedTime(), 0.05f, 1e-4);
    Time::SetTimeScale(0.5f);
    // One more real second counts as half a second at this scale. The scaled animator arrives at
    // 0.5 s in all, the unscaled one at 1.5 s, hence 0.05 and 0.15.
    engine->RunFrames(60);
    EXPECT_NEAR(scaled->NormalisedTime(), 0.05f, 1e-4);
    EXPECT_NEAR(unscaled->NormalisedTime(), 0.15f, 1e-4);
}

TEST_F(AnimatorTest, DisabledAnimatorStandsStillAndStartsOverWhenEnabledAgain) {
    const std::string machine = R"({"parameters": [{"name": "B", "type": "bool"}],
        "states": [{"name": "Idle", "length": 10}, {"name": "On", "length": 10}],
        "transitions": [{"from": "Idle", "to": "On", "conditions": [{"parameter": "B"}]}]})";
    Animator* a = Make(machine, GameObject::Create("Fresh"));
    Animator* kept = Make(machine, GameObject::Create("Kept"));
    // The only difference between the two animators, so whatever separates them after being
    // disabled is due to this flag.
    kept->keepStateOnDisable = true;
    for (Animator* x : {a, kept}) x->SetBool("B", true);
    engine->RunFrames(60);
    for (Animator* x : {a, kept}) {
        ASSERT_EQ(x->CurrentStateName(), "On");
        x->SetEnabled(false);
    }
    engine->RunFrames(60);
    // These reads happen while the animator is still disabled: its state, parameter and time are
    // already back at their starting values without waiting for it to be enabled.
    EXPECT_EQ(a->CurrentStateName(), "Idle");
    EXPECT_FALSE(a->GetBool("B"));
    EXPECT_FLOAT_EQ(a->NormalisedTime(), 0);
    EXPECT_EQ(kept->CurrentStateName(), "On");
    const float before = kept->NormalisedTime();
    EXPECT_GT(before, 0);
    engine->RunFrames(60);
    EXPECT_FLOAT_EQ(kept->NormalisedTime(), before) << "a disabled animator does not advance";
    kept->SetEnabled(true);
    // Six frames are 0.1 s, or 0.01 of the 10 s length. The second spent disabled must not be made
    // up for.
    engine->RunFrames(6);
    EXPECT_NEAR(kept->NormalisedTime(), before + 0.01f, 1e-4);
}

// Property tracks ------------------------------------------------------------------------

struct TrackCase {
    const char* name;
    float time;
    Vec3 position;
    Vec3 scale;
    Color colour;
    float fill;
    bool glowActive;
};

TEST_F(AnimatorTest, TracksSetTheirPropertiesOverTime) {
    GameObject* root = GameObject::Create("Root");
    // The z of 7 appears in no key, so it can only survive if a two-component position track
    // leaves that axis alone.
    root->GetTransform().SetLocalPosition({0, 0, 7});
    GameObject* icon = GameObject::Create("Icon", root);
    auto* tint = icon->AddComponent<Tint>();
    GameObject* glow = GameObject::Create("Glow", icon);
    // Starts inactive, so the animator has to be able to find and switch on an object that is not
    // active at the moment.
    glow->SetActive(false);
    Animator* a = Make(R"({"states": [{"name": "S", "length": 2, "tracks": [
        {"property": "position", "keys": [{"time": 0, "value": [0, 0]}, {"time": 1, "value": [10, -4]}]},
        {"property": "scale", "keys": [{"time": 0, "value": [1, 1, 1], "curve": "stepped"}, {"time": 1, "value": [3, 2, 5]}]},
        {"target": "Icon", "property": "colour", "keys": [{"time": 0, "value": "#000000", "curve": "ease"},
                                                            {"time": 1, "value": [1, 1, 1, 0.5]}]},
        {"target": "Icon", "property": "alpha", "keys": [{"time": 1, "value": 1}, {"time": 2, "value": 0}]},
        {"target": "Icon", "property": "fill", "keys": [{"time": 0, "value": 0}, {"time": 2, "value": 1}]},
        {"target": "Icon/Glow", "property": "active", "keys": [{"time": 0, "value": false}, {"time": 0.5, "value": true},
                                                         {"time": 1.5, "value": false}]}
    ]}]})", root);
    const float e = 0.1291619f; // ease in-out at a quarter
    // At 0.25 s the position is a quarter of the way to (10, -4), the stepped scale still holds
    // its first key, and fill is 0.25 / 2 = 0.125. Alpha stays 1 before its first key at 1 s. At 1
    // s the colour key says alpha 0.5 but the later alpha track says 1, and 1 is expected.
    const std::vector<TrackCase> cases = {
        {"start", 0, {0, 0, 7}, {1, 1, 1}, {0, 0, 0, 1}, 0, false},
        {"a quarter", 0.25f, {2.5f, -1, 7}, {1, 1, 1}, {e, e, e, 1}, 0.125f, false},
        {"half", 0.5f, {5, -2, 7}, {1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}, 0.25f, true},
        {"first segment's end", 1, {10, -4, 7}, {3, 2, 5}, {1, 1, 1, 1}, 0.5f, true},
        {"fading", 1.5f, {10, -4, 7}, {3, 2, 5}, {1, 1, 1, 0.5f}, 0.75f, false},
        {"held at the end", 5, {10, -4, 7}, {3, 2, 5}, {1, 1, 1, 0}, 1, false},
    };
    float now = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Steps by the difference from the previous row. The first row is a zero step, which still
        // has to write the pose, and the last runs past the 2 s length, where the final keys hold.
        a->Advance(c.time - now);
        now = c.time;
        const Vec3 p = root->GetTransform().LocalPosition(), s = root->GetTransform().LocalScale();
        EXPECT_NEAR(p.x, c.position.x, 1e-4);
        EXPECT_NEAR(p.y, c.position.y, 1e-4);
        EXPECT_FLOAT_EQ(p.z, c.position.z) << "a track without z keeps it";
        EXPECT_NEAR(s.x, c.scale.x, 1e-4);
        EXPECT_NEAR(s.y, c.scale.y, 1e-4);
        EXPECT_NEAR(s.z, c.scale.z, 1e-4);
        EXPECT_NEAR(tint->colour.r, c.colour.r, 1e-3);
        EXPECT_NEAR(tint->colour.b, c.colour.b, 1e-3);
        EXPECT_NEAR(tint->colour.a, c.colour.a, 1e-3);
        EXPECT_NEAR(tint->fill, c.fill, 1e-4);
        EXPECT_EQ(glow->ActiveSelf(), c.glowActive);
    }
}

TEST_F(AnimatorTest, TracksSampledTogetherWriteWhatEachWritesAlone) {
    // Tracks keyed at the same times with the same curves share their easing, and a
    // track holding one value is read without a search: neither may move a value by
    // a bit, in a loop, across jumps, or inside a blend.
    const std::vector<std::string> tracks = {
        R"({"target": "A", "property": "scale", "keys": [{"time": 0, "value": 0.3, "curve": "ease"},
            {"time": 0.15, "value": 1.2, "curve": "ease"}, {"time": 0.6, "value": 0.6}]})",
        R"({"target": "A", "property": "alpha", "keys": [{"time": 0, "value": 1, "curve": "ease"},
            {"time": 0.35, "value": 0.9, "curve": "ease"}, {"time": 0.6, "value": 0}]})",
        R"({"target": "B", "property": "scale", "keys": [{"time": 0, "value": [0.7, 0.2], "curve": "ease"},
            {"time": 0.15, "value": [1.9, 1.3], "curve": "ease"}, {"time": 0.6, "value": [0.1, 0.4]}]})",
        R"({"target": "B", "property": "alpha", "keys": [{"time": 0, "value": 0.2, "curve": "ease"},
            {"time": 0.35, "value": 0.8, "curve": "ease"}, {"time": 0.6, "value": 0.05}]})",
        R"({"target": "C", "property": "position", "keys": [{"time": 0, "value": [0, 0], "curve": [0.2, 0.6, 0.6, 1]},
            {"time": 0.6, "value": [0.3, -0.7]}]})",
        R"({"target": "D", "property": "scale", "keys": [{"time": 0, "value": [2, 3], "curve": "ease"},
            {"time": 0.3, "value": [2, 3], "curve": "stepped"}, {"time": 0.5, "value": [2, 3]}]})",
        R"({"target": "E", "property": "position", "keys": [{"time": 0.1, "value": [-0.0, 1, 4], "curve": "ease"},
            {"time": 0.4, "value": [-0.0, 1, 4]}]})",
        R"({"target": "E", "property": "fill", "keys": [{"time": 0.05, "value": 0.25, "curve": "stepped"},
            {"time": 0.2, "value": 0.75}, {"time": 0.45, "value": 0.5, "curve": [0.1, 0.9, 0.3, 0.2]}, {"time": 0.6, "value": 0.9}]})",
    };
    // Wraps a list of tracks in a looping state of 0.6 s, plus a state that keys only the scale of
    // A. The 0.3 s transition between them makes the animator blend a pose where most targets are
    // keyed on one side only.
    auto controller = [](const std::string& list) {
        return R"({"parameters": [{"name": "Go", "type": "trigger"}], "states": [
            {"name": "Play", "loop": true, "length": 0.6, "tracks": [)" + list + R"(]},
            {"name": "Still", "length": 1, "tracks": [{"target": "A", "property": "scale", "keys": [{"time": 0, "value": 1}]}]}],
            "transitions": [{"from": "Play", "to": "Still", "duration": 0.3, "conditions": [{"parameter": "Go"}]}]})";
    };
    struct Figure {
        GameObject* root;
        Animator* animator;
    };
    // Gives each figure all five children, even if its tracks use just one, so the same lookup
    // works on any figure and the animators differ in nothing but their tracks.
    auto makeFigure = [&](const std::string& name, const std::string& list) {
        GameObject* root = GameObject::Create(name);
        for (const char* part : {"A", "B", "C", "D", "E"}) GameObject::Create(part, root)->AddComponent<Tint>();
        return Figure{root, Make(controller(list), root)};
    };
    std::string all;
    // The separator is added only once something is in the list, since a leading comma would make
    // the JSON invalid.
    for (const auto& t : tracks) all += (all.empty() ? "" : ",") + t;
    Figure together = makeFigure("Together", all);
    std::vector<Figure> alone;
    for (size_t i = 0; i < tracks.size(); ++i) alone.push_back(makeFigure("Alone" + std::to_string(i), tracks[i]));

    // The one value a track writes, as its bits.
    auto written = [](const GameObject& figure, const std::string& track) {
        // Reads the target and property back from the track's own text, so adding a track to the
        // list needs no second table here.
        const auto json = *engine::ParseJson(track);
        const GameObject* part = figure.FindChild(json["target"].get<std::string>());
        const std::string property = json["property"];
        std::vector<float> v;
        const Vec3 p = part->GetTransform().LocalPosition(), s = part->GetTransform().LocalScale();
        if (property == "position") v = {p.x, p.y, p.z};
        if (property == "scale") v = {s.x, s.y, s.z};
        if (property == "alpha") v = {part->GetComponent<Tint>()->colour.a};
        if (property == "fill") v = {part->GetComponent<Tint>()->fill};
        // Compared as integers because floats would hide a difference: +0 and -0 are equal as
        // numbers but not as bits. Copying the bytes avoids reading a float through a pointer of
        // another type.
        std::vector<uint32_t> bits(v.size());
        std::memcpy(bits.data(), v.data(), v.size() * sizeof(float));
        return bits;
    };
    // A failed ASSERT returns from this lambda alone, so one step reports its first differing
    // track and the stepping loop continues.
    auto check = [&](int step) {
        for (size_t i = 0; i < tracks.size(); ++i)
            ASSERT_EQ(written(*together.root, tracks[i]), written(*alone[i].root, tracks[i]))
                << "track " << i << ", step " << step;
    };
    // Every animator has to receive the same calls in the same order, or the bitwise comparison
    // would mean nothing.
    auto all_ = [&](const std::function<void(Animator&)>& act) {
        act(*together.animator);
        for (auto& f : alone) act(*f.animator);
    };
    for (int step = 0; step < 150; ++step) {
        // Every fifth step is longer than a frame, so samples fall at different places in each 0.6
        // s cycle instead of repeating the same few.
        const float seconds = step % 5 == 2 ? 0.043f : 1.0f / 60.0f;
        // The jumps land at 0.42 s and later at 0.03 s, so anything remembered from the previous
        // sample's position must not influence the next. The trigger at step 120 leaves 30 steps,
        // about 0.66 s, enough to go through the whole 0.3 s blend and beyond.
        if (step == 60) all_([](Animator& a) { a.Play("Play", 0.7f); });
        if (step == 90) all_([](Animator& a) { a.Play("Play", 0.05f); });
        if (step == 120) all_([](Animator& a) { a.SetTrigger("Go"); });
        all_([seconds](Animator& a) { a.Advance(seconds); });
        check(step);
    }
    // Equal bits could also mean that neither side wrote anything. This pins one value to its key.
    EXPECT_FLOAT_EQ(together.root->FindChild("D")->GetTransform().LocalScale().y, 3) << "the constant track was written";

    // Between two keys of -0 the interpolation has always given +0.
    Figure zero = makeFigure("Zero", tracks[6]);
    // Play takes normalised time, so 0.25 s is divided by the length of 0.6 s. That lies midway
    // between the keys at 0.1 and 0.4, where the value is interpolated and not just held.
    zero.animator->Play("Play", 0.25f / 0.6f);
    zero.animator->Advance(0);
    const Vec3 e = zero.root->FindChild("E")->GetTransform().LocalPosition();
    EXPECT_FLOAT_EQ(e.y, 1);
    // An ordinary comparison with 0 would accept -0 as well, so the sign bit is tested.
    EXPECT_FALSE(std::signbit(e.x));
}

TEST_F(AnimatorTest, ColourTrackReachesARenderer) {
    GameObject* object = GameObject::Create("Sprite");
    // SetUp registers no accessor for this class, so the colour has to arrive through the
    // renderer's own colour member.
    auto* renderer = object->AddComponent<FakeRenderer>();
    Animator* a = Make(R"({"states": [{"name": "Fade", "length": 1, "tracks": [
        {"property": "color", "keys": [{"time": 0, "value": [1, 0, 0, 1]}, {"time": 1, "value": [0, 0, 1, 1]}]},
        {"property": "alpha", "keys": [{"time": 0, "value": 1}, {"time": 1, "value": 0}]}]}]})", object);
    // Halfway from red to blue both channels are 0.5. The colour track alone would leave alpha at
    // 1, so 0.5 there must come from the alpha track.
    a->Advance(0.5f);
    EXPECT_NEAR(renderer->color.r, 0.5f, 1e-4);
    EXPECT_NEAR(renderer->color.b, 0.5f, 1e-4);
    EXPECT_NEAR(renderer->color.a, 0.5f, 1e-4) << "alpha refines the colour track";
}

TEST_F(AnimatorTest, TransitionBlendsTheTwoPoses) {
    Animator* a = Make(R"({"parameters": [{"name": "Go", "type": "trigger"}],
        "states": [{"name": "Left", "length": 1, "tracks": [{"property": "position", "keys": [{"time": 0, "value": [0, 0]}]}]},
                   {"name": "Right", "length": 1, "tracks": [{"property": "position", "keys": [{"time": 0, "value": [10, 2]}]}]}],
        "transitions": [{"from": "Left", "to": "Right", "duration": 0.2, "conditions": [{"parameter": "Go"}]}]})");
    a->SetTrigger("Go");
    // Half of the 0.2 s blend has passed, so the pose is the mean of (0, 0) and (10, 2). Until the
    // blend is over, the state being left still counts as the current one.
    a->Advance(0.1f);
    EXPECT_TRUE(a->IsInTransition());
    EXPECT_EQ(a->CurrentStateName(), "Left");
    EXPECT_EQ(a->NextStateName(), "Right");
    EXPECT_NEAR(a->Owner().GetTransform().LocalPosition().x, 5, 1e-4);
    EXPECT_NEAR(a->Owner().GetTransform().LocalPosition().y, 1, 1e-4);
    // In all 0.25 s have gone by since the transition began, and Right has been running from that
    // moment. Counting from the blend's end would give 0.05.
    a->Advance(0.15f);
    EXPECT_FALSE(a->IsInTransition());
    EXPECT_EQ(a->CurrentStateName(), "Right");
    EXPECT_NEAR(a->NormalisedTime(), 0.25f, 1e-5) << "the new state ran through the blend";
    EXPECT_NEAR(a->Owner().GetTransform().LocalPosition().x, 10, 1e-4);
}

TEST_F(AnimatorTest, HigherLayerReplacesOnlyWhatItKeys) {
    Animator* a = Make(R"({"layers": [
        {"states": [{"name": "Base", "tracks": [
            {"property": "position", "keys": [{"time": 0, "value": [1, 1]}]},
            {"property": "scale", "keys": [{"time": 0, "value": 2}]}]}]},
        {"name": "Over", "states": [{"name": "Shift", "tracks": [
            {"property": "position", "keys": [{"time": 0, "value": [5, 5]}]}]}]}]})");
    // A zero step is enough to pose both layers. Position is keyed on both and the upper one wins
    // with 5, while scale is keyed only below and stays 2.
    a->Advance(0);
    EXPECT_EQ(a->LayerCount(), 2);
    EXPECT_EQ(a->CurrentStateName(1), "Shift");
    EXPECT_FLOAT_EQ(a->Owner().GetTransform().LocalPosition().x, 5);
    EXPECT_FLOAT_EQ(a->Owner().GetTransform().LocalScale().x, 2);
}

// Method keys ----------------------------------------------------------------------------

TEST_F(AnimatorTest, MethodKeysFireOncePerPassAlsoAcrossALongStep) {
    GameObject* root = GameObject::Create("Root");
    Recorder* child = MakeRecorder("Child", root);
    Animator* a = Make(R"({"states": [{"name": "Loop", "loop": true, "length": 1, "tracks": [
        {"target": "Child", "property": "method", "keys": [{"time": 0.5, "method": "Ping"}]}]}]})", root);
    // Each pair is a step and the total of calls after it. The time runs 0.4, 0.5, 0.7, 0.99,
    // 3.99: landing on the key counts as passing it, and the 3 s step passes 1.5, 2.5 and 3.5 for
    // three more. A zero step must not fire again.
    const std::vector<std::pair<float, int>> steps = {{0.4f, 0}, {0.1f, 1}, {0.2f, 1}, {0.29f, 1}, {3.0f, 4}, {0, 4}};
    for (auto [step, pings] : steps) {
        a->Advance(step);
        EXPECT_EQ(child->pings, pings) << "after a step of " << step;
    }
}

TEST_F(AnimatorTest, OneShotKeysFireOnceAndKeysAtTheEntryPointFire) {
    GameObject* root = GameObject::Create("Root");
    auto* rec = root->AddComponent<Recorder>();
    auto* sounder = root->AddComponent<Sounder>();
    Animator* a = Make(R"({"states": [{"name": "Idle"}, {"name": "Once", "length": 1, "tracks": [
        {"property": "method", "keys": [{"time": 0, "method": "Ping"}, {"time": 0.5, "method": "PlaySound", "text": "Hit"},
                                        {"time": 1, "method": "PlaySound", "text": "End"}]}]}]})", root);
    a->Play("Once");
    a->Advance(0);
    EXPECT_EQ(rec->pings, 1) << "a key at the entry point fires on the first step";
    // Runs far past the end, so the keys at 0.5 and at the very end both fire, in order. The
    // second long step finds the state holding at 1 and must not repeat the last key.
    a->Advance(10);
    a->Advance(10);
    EXPECT_EQ(rec->pings, 1);
    EXPECT_EQ(sounder->played, (std::vector<std::string>{"Hit", "End"}));
    // The key at 0.5 is now the entry point and fires once more. The step ends at 0.75, short of
    // the "End" key.
    a->Play("Once", 0.5f);
    a->Advance(0.25f);
    EXPECT_EQ(rec->pings, 1) << "keys before the start point do not fire";
    EXPECT_EQ(sounder->played, (std::vector<std::string>{"Hit", "End", "Hit"}));
}

TEST_F(AnimatorTest, ListenersMayChangeOrDestroyTheAnimator) {
    GameObject* root = GameObject::Create("Root");
    auto* rec = root->AddComponent<Recorder>();
    Animator* a = Make(R"({"states": [{"name": "S", "length": 1, "loop": true, "tracks": [
        {"property": "method", "keys": [{"time": 0.1, "method": "Ping"}, {"time": 0.2, "method": "Ping"}]}]},
        {"name": "T", "length": 1}]})", root);
    // Acts from within the delivery of a key, while the animator is in the middle of its step. The
    // first call switches state and the third destroys the object that carries both the animator
    // and this listener.
    rec->onPing = [&](Recorder&) {
        if (rec->pings == 1) a->Play("T");
        if (rec->pings == 3) GameObject::Destroy(root);
    };
    a->Advance(0.3f);
    EXPECT_EQ(rec->pings, 2) << "the keys already passed still arrive";
    EXPECT_EQ(a->CurrentStateName(), "T");
    a->Play("S");
    // Passes both keys again. The first brings the count to 3 and destroys the root, so the second
    // must be withheld and the count never reaches 4.
    a->Advance(0.3f);
    EXPECT_EQ(rec->pings, 3) << "nothing is delivered once the animator is being destroyed";
    // The recorder is still read after Destroy, which relies on removal being put off until this
    // flush. Neither pointer may be used afterwards.
    engine->Flush();
}

// Names that match nothing -----------------------------------------------------------------

TEST_F(AnimatorTest, UnknownNamesAreLoggedOnceAndIgnored) {
    LogCapture log;
    GameObject* root = GameObject::Create("Root");
    MakeRecorder("Child", root);
    Animator* a = Make(R"({"parameters": [{"name": "T", "type": "trigger"}],
        "states": [{"name": "S", "length": 1, "tracks": [
            {"target": "Missing", "property": "position", "keys": [{"time": 0, "value": [1, 1]}]},
            {"target": "Child", "property": "colour", "keys": [{"time": 0, "value": "#FF0000"}]},
            {"target": "Child", "property": "method", "keys": [{"time": 0, "method": "Nope"}]}]}]})", root);
    // The second round repeats every mistake, so a message that is not held back would be counted
    // twice below.
    for (int i = 0; i < 2; ++i) {
        a->SetTrigger("Nope");
        a->SetBool("T", true);
        a->Play("Nowhere");
        a->Play("S", 0, 3);
        EXPECT_FALSE(a->GetBool("Nope"));
        EXPECT_EQ(a->GetInteger("Nope"), 0);
        EXPECT_EQ(a->CurrentStateName(2), "");
        // Restarts S in each round, so its tracks and the method key at time 0 come up again and
        // would log again.
        a->Play("S");
        a->Advance(0.1f);
    }
    EXPECT_EQ(a->CurrentStateName(), "S");
    const std::vector<std::string> lines = {
        "Animator Root: has no parameter \"Nope\"",
        "Animator Root: parameter \"T\" is a trigger, not a bool",
        "Animator Root: has no state \"Nowhere\" on layer 0",
        "Animator Root: has no layer 3",
        "Animator Root: has no layer 2",
        "Animator Root: has no object \"Missing\" below it to animate",
        "Animator Root: \"Child\" has no component with a colour to animate",
        "Animator Root: no component of \"Child\" has a method \"Nope\"",
    };
    for (const auto& line : lines) EXPECT_EQ(Count(log.Text(), line), 1) << line << "\n" << log.Text();
}

TEST_F(AnimatorTest, AnimatorWithoutControllerIsInert) {
    LogCapture log;
    auto* a = GameObject::Create("Bare")->AddComponent<Animator>();
    // Three calls in a row each find no controller, yet the message may appear once. Reads give
    // neutral values: an empty name, no layers, time 0.
    a->SetTrigger("X");
    a->Play("Y");
    a->Advance(1);
    EXPECT_EQ(a->CurrentStateName(), "");
    EXPECT_EQ(a->LayerCount(), 0);
    EXPECT_FLOAT_EQ(a->NormalisedTime(), 0);
    EXPECT_EQ(Count(log.Text(), "Animator Bare: has no controller"), 1);
    a->SetController("Interface/Nothing");
    a->Advance(1);
    // A second step with the same missing path must not log the failure again.
    a->Advance(1);
    EXPECT_EQ(Count(log.Text(), "controller \"Interface/Nothing\" was not found"), 1);
}

// Content ----------------------------------------------------------------------------------

TEST_F(AnimatorTest, ControllerLoadsByResourcePathOnceAndIsShared) {
    testsupport::TempFolder folder;
    folder.Write("Interface/Flash.json", FLASH_MACHINE);
    folder.Write("Interface/Broken.json", "{\"states\": [");
    auto index = engine::ResourceIndex::Build(folder.root);
    engine::ResourceIndex::SetCurrent(&index);

    auto* first = GameObject::Create("First")->AddComponent<Animator>();
    auto* second = GameObject::Create("Second")->AddComponent<Animator>();
    // One animator gets its path through the public field, the other through the setter. Both ways
    // must lead to the same controller object, which the pointer comparison below checks.
    first->controller.path = "Interface/Flash";
    second->SetController("Interface/Flash");
    // Read without a step beforehand, so asking for the state must be enough to have the
    // controller loaded from the path.
    EXPECT_EQ(first->CurrentStateName(), "Idle");
    ASSERT_NE(first->Controller(), nullptr);
    EXPECT_EQ(first->Controller(), second->Controller());
    EXPECT_EQ(first->Controller()->Source(), "Interface/Flash");

    LogCapture log;
    auto* broken = GameObject::Create("Broken")->AddComponent<Animator>();
    // This file is cut off in the middle of an array. The load must end in a null controller and a
    // log entry that names the path.
    broken->SetController("Interface/Broken");
    EXPECT_EQ(broken->Controller(), nullptr);
    EXPECT_TRUE(log.Contains("Interface/Broken")) << log.Text();
}

TEST_F(AnimatorTest, AnimatorIsRegisteredWithItsFields) {
    const engine::TypeInfo* type = engine::TypeRegistry::Current().Find("Animator");
    ASSERT_NE(type, nullptr);
    // Created by name through the registry and held by a smart pointer here. The raw pointer taken
    // from it below is borrowed and valid only as long as this variable lives.
    auto component = engine::TypeRegistry::Current().Create("Animator");
    ASSERT_NE(component, nullptr);
    auto* a = dynamic_cast<Animator*>(component.get());
    ASSERT_NE(a, nullptr);
    engine::FieldContext ctx;
    // The controller is given as a plain path string and the update mode by its enumerator's name.
    // Each value is one a new Animator is not expected to have, so a field that was not read would
    // show.
    const Json fields = {{"controller", "Effects/Blood"}, {"updateMode", "UNSCALED"}, {"speed", 0.5},
                         {"keepStateOnDisable", true}};
    engine::ReadFields(type->AllFields(), a, fields, ctx);
    EXPECT_EQ(a->controller.path, "Effects/Blood");
    EXPECT_EQ(a->updateMode, Animator::UpdateMode::UNSCALED);
    EXPECT_FLOAT_EQ(a->speed, 0.5f);
    EXPECT_TRUE(a->keepStateOnDisable);
}

// One faulty controller, the text its log entry must contain and how much of it must remain
// usable.
struct BrokenCase {
    const char* name;
    const char* json;
    const char* logged;
    int transitions; ///< that survive on layer 0
};

// Each text is valid JSON, so the faults reach FromJson rather than the parser. The "greater" row
// has two transitions, one faulty and one sound, and expects 1: a bad entry is dropped without
// taking its neighbour along.
TEST_F(AnimatorTest, BadControllerDataIsLoggedAndSkipped) {
    const std::vector<BrokenCase> cases = {
        {"not an object", "[1, 2]", "Animator controller Test is not a JSON object", 0},
        {"unknown property", R"({"states": [{"name": "S", "tracks": [{"property": "wobble", "keys": []}]}]})",
         "states[0].tracks[0].property \"wobble\" is not a known property", 0},
        {"transition to no state", R"({"states": [{"name": "S"}], "transitions": [{"from": "S", "to": "X"}]})",
         "transitions[0].to names no state \"X\"", 0},
        {"condition on no parameter",
         R"({"states": [{"name": "S"}], "transitions": [{"from": "any", "to": "S", "conditions": [{"parameter": "P"}]}]})",
         "conditions[0].parameter names no parameter \"P\"", 0},
        {"wrong-typed key", R"({"states": [{"name": "S", "tracks": [{"property": "alpha", "keys": [
            {"time": 0, "value": "half"}, {"time": 1, "value": 1}]}]}]})",
         "keys[0].value has the wrong type for this property", 0},
        {"bool compared with greater", R"({"parameters": [{"name": "B", "type": "bool"}], "states": [{"name": "S"}],
            "transitions": [{"from": "S", "to": "S", "conditions": [{"parameter": "B", "op": "greater", "value": 1}]},
                            {"from": "S", "to": "S", "exitTime": 1}]})",
         "conditions[0].op \"greater\" does not apply to this parameter", 1},
        {"unknown default state", R"({"default": "Z", "states": [{"name": "S"}]})", "default names no state \"Z\"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        auto controller = Build(c.json);
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        // Data that is not an object gives a controller without layers, so the first layer may be
        // looked at only after this check. The controller itself is expected to exist even then.
        const int transitions = controller->Layers().empty() ? 0 : static_cast<int>(controller->Layers()[0].transitions.size());
        EXPECT_EQ(transitions, c.transitions);
    }
}

} // namespace
