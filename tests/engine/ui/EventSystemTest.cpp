/*
 * Sends touches and mouse events into the interface and checks which widget is hit, held and
 * clicked. Injected input takes effect in the next Frame(), so each test runs one before reading
 * the outcome, while raycasts are asked directly and see changes to the scene at once. The fixture
 * supplies one canvas with two buttons far apart, each with a counter on its click event. Tests
 * then move, cover, mask or disable these widgets to see who receives the pointer.
 */
#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Mask.h"
#include "engine/ui/UiTestSupport.h"

namespace {

using engine::Vec2;

class EventSystemTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas();
        joystick = MakeButton("Joystick", &canvas->Owner(), {-600, -300});
        attack = MakeButton("Attack", &canvas->Owner(), {600, -300});
        joystick->onClick.AddListener([this] { ++joystickClicks; });
        attack->onClick.AddListener([this] { ++attackClicks; });
        Frame();
    }

    engine::Canvas* canvas = nullptr;
    engine::Button* joystick = nullptr;
    engine::Button* attack = nullptr;
    int joystickClicks = 0;
    int attackClicks = 0;
};

TEST_F(EventSystemTest, TwoFingersHoldTwoButtonsAcrossFrames) {
    Down(10, CenterOf(joystick));
    Down(11, CenterOf(attack));
    Frame();
    ASSERT_EQ(engine::Input::TouchCount(), 2);
    // The ids given to Down are not assumed to be the ones widgets see. They are read back from
    // the touch list, where the joystick's finger comes first because it went down first.
    const int left = engine::Input::GetTouch(0).fingerId, right = engine::Input::GetTouch(1).fingerId;
    EXPECT_TRUE(joystick->IsHeld(left));
    EXPECT_FALSE(joystick->IsHeld(right));
    EXPECT_TRUE(attack->IsHeld(right));
    EXPECT_TRUE(events->IsPointerOverInterface(left));
    EXPECT_TRUE(events->IsPointerOverInterface(right));

    // The joystick finger wanders off its button: still held, frame after frame.
    Move(10, CenterOf(joystick) + Vec2{400, 300});
    for (int i = 0; i < 5; ++i) {
        Frame();
        EXPECT_TRUE(joystick->IsHeld(left)) << "frame " << i;
        EXPECT_TRUE(attack->IsHeld(right)) << "frame " << i;
    }
    // Holding and hovering are separate questions: the hold stays with the widget where the press
    // began, while this one asks what lies under the finger now.
    EXPECT_FALSE(events->IsPointerOverInterface(left));

    // Lifting the attack finger clicks attack only; lifting the other outside clicks nothing.
    Up(11, CenterOf(attack));
    Frame();
    EXPECT_EQ(attackClicks, 1);
    EXPECT_FALSE(attack->IsPressed());
    EXPECT_TRUE(joystick->IsHeld(left));
    Up(10, CenterOf(joystick) + Vec2{400, 300});
    Frame();
    EXPECT_EQ(joystickClicks, 0);
    EXPECT_FALSE(joystick->IsPressed());
}

TEST_F(EventSystemTest, RawPointerEventsCarryTheFinger) {
    std::vector<std::string> log;
    attack->onPointerDown.AddListener([&](int f) { log.push_back("down" + std::to_string(f)); });
    attack->onPointerUp.AddListener([&](int f) { log.push_back("up" + std::to_string(f)); });
    input->InjectMouseDown(0, CenterOf(attack));
    Frame();
    input->InjectMouseUp(0, CenterOf(attack));
    Frame();
    // The minus sign belongs to the number: the mouse reports itself as finger -1, so "down" and
    // "-1" join to "down-1".
    EXPECT_EQ(log, (std::vector<std::string>{"down-1", "up-1"}));
    EXPECT_EQ(attackClicks, 1);
}

TEST_F(EventSystemTest, TopmostHitWinsBySiblingThenCanvasOrder) {
    // A panel drawn after the attack button covers it.
    engine::RectTransform* cover = MakeRect("Cover", &canvas->Owner(), {600, -300}, {400, 400});
    cover->Owner().AddComponent<engine::Image>();
    Frame();
    EXPECT_EQ(events->Raycast(CenterOf(attack))->Owner().Name(), "Cover");
    // Moving the cover to the front of the sibling list means it is drawn before the button, which
    // then lies on top. No frame is needed for the raycast to see the new order.
    cover->Owner().GetTransform().SetAsFirstSibling();
    EXPECT_EQ(events->Raycast(CenterOf(attack))->Owner().Name(), "Attack");
    // A popup canvas of a higher sorting order wins even as an earlier object.
    engine::Canvas* popup = MakeCanvas("Popup", 5);
    engine::RectTransform* shade = MakeRect("Shade", &popup->Owner(), {}, {4000, 4000});
    shade->Owner().AddComponent<engine::Image>();
    EXPECT_EQ(events->Raycast(CenterOf(attack))->Owner().Name(), "Shade");
    // The order of canvases is compared before anything inside them. The first canvas lies between
    // these two values, so the popup wins at 5 and loses at -1.
    popup->sortingOrder = -1;
    EXPECT_EQ(events->Raycast(CenterOf(attack))->Owner().Name(), "Attack");
    // Not a pointer target: passed through.
    shade->Owner().GetComponent<engine::Image>()->raycastTarget = false;
    // Raised again so that only the cleared target flag can explain why Shade is passed over.
    popup->sortingOrder = 5;
    EXPECT_EQ(events->Raycast(CenterOf(attack))->Owner().Name(), "Attack");
    EXPECT_EQ(events->Raycast({1, 1}), nullptr);
}

TEST_F(EventSystemTest, DisabledRaycasterSwitchesACanvasOffAndMasksCutTheirChildren) {
    auto* raycaster = canvas->Owner().AddComponent<engine::GraphicRaycaster>();
    EXPECT_NE(events->Raycast(CenterOf(attack)), nullptr);
    // Takes the whole canvas out of hit testing, so the press that follows reaches no widget and
    // its release cannot click.
    raycaster->SetEnabled(false);
    EXPECT_EQ(events->Raycast(CenterOf(attack)), nullptr);
    Down(0, CenterOf(attack));
    Frame();
    EXPECT_FALSE(attack->IsPressed());
    Up(0, CenterOf(attack));
    Frame();
    EXPECT_EQ(attackClicks, 0);
    raycaster->SetEnabled(true);

    // A 40-unit-wide mask around the attack button leaves only its middle.
    engine::RectTransform* window = MakeRect("Window", &canvas->Owner(), {600, -300}, {40, 400});
    window->Owner().AddComponent<engine::Mask>();
    attack->Owner().GetTransform().SetParent(&window->Owner(), false);
    // The anchored position counts from the parent, so zero centres the button in the window it
    // has just been moved into.
    attack->Owner().GetComponent<engine::RectTransform>()->anchoredPosition = {};
    const Vec2 center = CenterOf(attack);
    EXPECT_EQ(events->Raycast(center), attack->Owner().GetComponent<engine::Image>());
    // The window reaches 20 units to either side of its centre, and this point lies well beyond
    // that.
    EXPECT_EQ(events->Raycast(center + Vec2{60, 0}), nullptr);
}

TEST_F(EventSystemTest, NonInteractableAndGroupsBlockPresses) {
    struct Case {
        const char* name;
        bool interactable;
        bool groupInteractable;
        bool groupBlocks;
        bool pressed;   // attack pressed and clicked
        bool overUi;    // the pointer counts as over the interface
    };
    // A button or group that is merely not interactable refuses the press but still counts as
    // interface under the pointer. Only a group that does not block raycasts lets the pointer
    // through, as if nothing were there.
    const Case cases[] = {
        {"normal", true, true, true, true, true},
        {"button off", false, true, true, false, true},
        {"group off", true, false, true, false, true},
        {"group lets through", true, true, false, false, false},
    };
    auto* group = attack->Owner().AddComponent<engine::CanvasGroup>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        attack->interactable = c.interactable;
        group->interactable = c.groupInteractable;
        group->blocksRaycasts = c.groupBlocks;
        attackClicks = 0;
        Down(3, CenterOf(attack));
        Frame();
        // Read while the touch is still down, since the id is needed for the checks before the
        // finger lifts.
        const int finger = engine::Input::GetTouch(0).fingerId;
        EXPECT_EQ(attack->IsHeld(finger), c.pressed);
        EXPECT_EQ(events->IsPointerOverInterface(finger), c.overUi);
        Up(3, CenterOf(attack));
        Frame();
        EXPECT_EQ(attackClicks, c.pressed ? 1 : 0);
        // The disabled colour follows the two interactable flags alone. In the "lets through" row
        // the button cannot be pressed, yet both flags are true, so it must not look disabled.
        EXPECT_EQ(attack->StateColor() == attack->disabledColor, !(c.interactable && c.groupInteractable));
    }
}

TEST_F(EventSystemTest, DisablingTheWidgetMidPressReleasesItWithoutClick) {
    Down(1, CenterOf(attack));
    Frame();
    EXPECT_TRUE(attack->IsPressed());
    // No frame runs between the change and the check, so the press has to end at once. Both states
    // are restored before the finger lifts over the button; the missing click therefore comes from
    // the broken-off press and not from a widget disabled at release.
    attack->interactable = false;
    EXPECT_FALSE(attack->IsPressed());
    attack->interactable = true;
    attack->Owner().SetActive(false);
    EXPECT_FALSE(attack->IsPressed());
    attack->Owner().SetActive(true);
    Up(1, CenterOf(attack));
    Frame();
    EXPECT_EQ(attackClicks, 0);
}

TEST_F(EventSystemTest, MouseHoverAnswersWithoutAButton) {
    input->InjectMouseMove(CenterOf(joystick));
    Frame();
    EXPECT_TRUE(events->IsPointerOverInterface(engine::MOUSE_FINGER_ID));
    input->InjectMouseMove({960, 900});
    Frame();
    EXPECT_FALSE(events->IsPointerOverInterface(engine::MOUSE_FINGER_ID));
    // No finger 7 has touched the screen, and an unknown id answers false rather than failing.
    EXPECT_FALSE(events->IsPointerOverInterface(7));
}

TEST_F(EventSystemTest, WidgetsAreFoundByTheirScenePath) {
    // A path joins the object names from the root down with slashes, and Find takes the same form.
    EXPECT_EQ(attack->Owner().Path(), "Canvas/Attack");
    engine::GameObject* found = engine::GameObject::Find("Canvas/Attack");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetComponent<engine::Button>(), attack);
}

} // namespace
