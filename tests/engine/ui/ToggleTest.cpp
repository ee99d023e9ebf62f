/*
 * Checks single toggles and groups in which one is on at a time. Each test must set canvas before
 * it calls MakeToggle, which builds a box with a check mark and logs the value changes it reports
 * as the name plus "+" or "-". Tap presses and releases over two frames, and the log then shows
 * which toggles reported and in what order.
 */
#include <gtest/gtest.h>

#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiTestSupport.h"

namespace {

using engine::Vec2;

class ToggleTest : public uitest::UiTest {
protected:
    engine::Toggle* MakeToggle(const std::string& name, Vec2 at, engine::ToggleGroup* group, bool on) {
        engine::RectTransform* rect = MakeRect(name, &canvas->Owner(), at, {110, 110});
        rect->Owner().AddComponent<engine::Image>();
        engine::RectTransform* check = MakeRect("Check", &rect->Owner(), {}, {60, 60});
        check->Owner().AddComponent<engine::Image>();
        auto* toggle = rect->Owner().AddComponent<engine::Toggle>();
        toggle->graphic.target.Reset(&check->Owner());
        // Set directly and before the listener is added, so the starting value does not reach the
        // log.
        toggle->isOn = on;
        toggle->SetGroup(group);
        toggle->onValueChanged.AddListener([this, name](bool v) { log.push_back(name + (v ? "+" : "-")); });
        return toggle;
    }
    void Tap(engine::Toggle* toggle) {
        Down(0, CenterOf(toggle));
        Frame();
        Up(0, CenterOf(toggle));
        Frame();
    }

    engine::Canvas* canvas = nullptr;
    std::vector<std::string> log;
};

TEST_F(ToggleTest, ClickFlipsAndReportsTheNewValue) {
    canvas = MakeCanvas();
    engine::Toggle* music = MakeToggle("Music", {0, 0}, nullptr, true);
    engine::GameObject* check = music->graphic.Get();
    EXPECT_TRUE(check->ActiveSelf());
    Tap(music);
    EXPECT_FALSE(music->isOn);
    EXPECT_FALSE(check->ActiveSelf());
    Tap(music);
    EXPECT_TRUE(music->isOn);
    music->SetIsOn(true); // no change, no event
    // The second argument turns the event off: isOn goes to false, but the log keeps just the two
    // entries from the taps.
    music->SetIsOn(false, false);
    EXPECT_EQ(log, (std::vector<std::string>{"Music-", "Music+"}));
    // isOn is already false here, so a tap that got through would turn it on.
    music->interactable = false;
    Tap(music);
    EXPECT_FALSE(music->isOn);
}

TEST_F(ToggleTest, GroupKeepsOneOn) {
    canvas = MakeCanvas();
    auto* group = canvas->Owner().AddComponent<engine::ToggleGroup>();
    engine::Toggle* easy = MakeToggle("Easy", {-200, 0}, group, true);
    engine::Toggle* normal = MakeToggle("Normal", {0, 0}, group, false);
    engine::Toggle* hard = MakeToggle("Hard", {200, 0}, group, false);
    Frame();
    Tap(hard);
    EXPECT_FALSE(easy->isOn);
    EXPECT_FALSE(normal->isOn);
    EXPECT_TRUE(hard->isOn);
    EXPECT_EQ(group->ActiveToggle(), hard);
    // The toggle that loses its place reports before the new one, and Normal, which was off all
    // along, reports nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"Easy-", "Hard+"}));
    // The one that is on stays on when clicked...
    Tap(hard);
    EXPECT_TRUE(hard->isOn);
    // ...unless the group allows switching off.
    group->allowSwitchOff = true;
    Tap(hard);
    EXPECT_FALSE(group->AnyTogglesOn());
    // Code turning one on turns the others off too.
    normal->SetIsOn(true);
    easy->SetIsOn(true);
    EXPECT_FALSE(normal->isOn);
    EXPECT_EQ(group->ActiveToggle(), easy);
    // Leaving the group frees it.
    normal->SetGroup(nullptr);
    // Normal no longer belongs to the group, so turning it on must not switch Easy off.
    normal->SetIsOn(true);
    EXPECT_TRUE(easy->isOn);
}

} // namespace
