/*
 * Checks that a button keeps the bool "Pressed" of an Animator on its own object in step with
 * being held. Each test starts from a canvas with one button whose animator runs the two-state
 * controller from HeldController(). Touches are injected and then played out by Frame(), after
 * which the tests read the parameter and the state it drives. One test swaps in a controller that
 * lacks the parameter.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/content/Json.h"
#include "engine/ui/UiTestSupport.h"

namespace {

using engine::Vec2;

/// "Normal" and "Pressed", switched by the bool "Pressed" as a held button's controller is.
std::shared_ptr<const engine::AnimatorController> HeldController() {
    // Parameter and state share a name but are separate things: the parameter is the input, and
    // each transition waits for the opposite value, so the state settles on whatever the bool
    // says.
    return engine::AnimatorController::FromJson(engine::Json::parse(R"({
        "parameters": [{"name": "Pressed", "type": "bool"}],
        "default": "Normal",
        "states": [{"name": "Normal"}, {"name": "Pressed"}],
        "transitions": [
            {"from": "Normal", "to": "Pressed", "conditions": [{"parameter": "Pressed", "value": true}]},
            {"from": "Pressed", "to": "Normal", "conditions": [{"parameter": "Pressed", "value": false}]}]
    })"),
                                                 "test");
}

class SelectableAnimatorTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas();
        button = MakeButton("Attack", &canvas->Owner(), {0, 0});
        // The test sets no reference between the two; the button has to find its animator on the
        // shared object.
        animator = button->Owner().AddComponent<engine::Animator>();
        animator->SetController(HeldController());
    }

    engine::Canvas* canvas = nullptr;
    engine::Button* button = nullptr;
    engine::Animator* animator = nullptr;
};

TEST_F(SelectableAnimatorTest, TheAnimatorIsPressedWhileAnyPointerHoldsTheButton) {
    const Vec2 at = CenterOf(button);
    Down(0, at);
    Frame();
    EXPECT_TRUE(animator->GetBool("Pressed"));
    EXPECT_TRUE(animator->IsInState("Pressed")) << "the state follows in the same frame's late step";

    // A second finger on it, then the first lets go: still held.
    Down(1, at);
    Frame();
    Up(0, at);
    Frame();
    EXPECT_TRUE(animator->IsInState("Pressed"));

    // The last one leaves the rect before it lets go: no click, but no longer held.
    Move(1, at + Vec2{400, 0});
    // 400 to the right is well outside the button, which reaches 100 from its centre.
    Frame();
    Up(1, at + Vec2{400, 0});
    Frame();
    EXPECT_FALSE(animator->GetBool("Pressed"));
    EXPECT_TRUE(animator->IsInState("Normal"));
}

TEST_F(SelectableAnimatorTest, HidingAHeldButtonReleasesItsAnimator) {
    animator->keepStateOnDisable = true; // so the parameter shows what the widget told it
    Down(0, CenterOf(button));
    Frame();
    ASSERT_TRUE(animator->GetBool("Pressed"));
    button->Owner().SetActive(false);
    // No frame runs after SetActive, so the release has to happen inside that call.
    EXPECT_FALSE(animator->GetBool("Pressed"));
    EXPECT_FALSE(button->IsPressed());
}

TEST_F(SelectableAnimatorTest, AnimatorsWithoutTheParameterAreLeftAlone) {
    // This JSON names no default state; the test expects the animator to be in Idle, its only one.
    animator->SetController(engine::AnimatorController::FromJson(
        engine::Json::parse(R"({"parameters": [{"name": "Blink", "type": "trigger"}], "states": [{"name": "Idle"}]})"),
        "no-pressed"));
    int clicks = 0;
    button->onClick.AddListener([&clicks] { ++clicks; });
    Down(0, CenterOf(button));
    Frame();
    Up(0, CenterOf(button));
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_FALSE(animator->HasParameter("Pressed"));
}

} // namespace
