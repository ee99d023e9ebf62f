/*
 * Checks a vertical list holding one button in a 400 by 300 view: setting the position from code,
 * dragging, inertia, taps, the wheel and clipping. SetUp builds the tree and hooks up listeners
 * that record clicks, pointer releases and position changes, so a test can tell a scroll from a
 * click. Input goes in through the helpers of UiTest and is played out by the next Frame(). The
 * expected positions rest on content 1200 high, which leaves 900 units of travel.
 */
#include <gtest/gtest.h>

#include "engine/loop/Time.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiTestSupport.h"

namespace {

using engine::Vec2;

class ScrollRectTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        engine::Canvas* canvas = MakeCanvas();
        engine::RectTransform* view = MakeRect("List", &canvas->Owner(), {0, 0}, {400, 300});
        view->Owner().AddComponent<engine::Image>();
        scroll = view->Owner().AddComponent<engine::ScrollRect>();
        // Anchor and pivot both sit at the top middle, so anchoredPosition.y is the distance
        // scrolled: 0 at the top, 1200 - 300 = 900 at the bottom.
        content = MakeRect("Content", &view->Owner(), {0, 0}, {400, 1200}, {0.5f, 1});
        content->pivot = {0.5f, 1};
        scroll->content.target.Reset(content);
        item = MakeButton("Item", &content->Owner(), {0, -100}, {300, 100});
        // MakeButton anchors to the parent's middle. Moving both anchors to the top edge makes
        // -100 mean 100 below the content's top, which is inside the view.
        item->Owner().GetComponent<engine::RectTransform>()->anchorMin = {0.5f, 1};
        item->Owner().GetComponent<engine::RectTransform>()->anchorMax = {0.5f, 1};
        item->onClick.AddListener([this] { ++clicks; });
        scroll->onValueChanged.AddListener([this](Vec2 v) { changes.push_back(v); });
        scroll->onPointerUp.AddListener([this](int) { ++pointerUps; });
        Frame();
    }

    engine::ScrollRect* scroll = nullptr;
    engine::RectTransform* content = nullptr;
    engine::Button* item = nullptr;
    std::vector<Vec2> changes;
    int clicks = 0;
    int pointerUps = 0;
};

TEST_F(ScrollRectTest, NormalizedPositionSetsWithoutValueChanged) {
    EXPECT_FLOAT_EQ(scroll->NormalizedPosition().y, 1); // the top
    // Normalized y runs from 1 at the top to 0 at the bottom, so y = (1 - n) * 900: 0 gives 900
    // and 0.5 gives 450.
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(content->anchoredPosition.y, 900, 1e-3f);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(content->anchoredPosition.y, 450, 1e-3f);
    EXPECT_NEAR(scroll->NormalizedPosition().y, 0.5f, 1e-5f);
    scroll->SetVerticalNormalizedPosition(7); // clamped
    EXPECT_NEAR(scroll->NormalizedPosition().y, 1, 1e-5f);
    EXPECT_FLOAT_EQ(scroll->NormalizedPosition().x, 0); // the content fits sideways
    // A listener that writes the position back does not loop.
    scroll->onValueChanged.AddListener([this](Vec2 v) { scroll->SetNormalizedPosition(v); });
    scroll->SetNormalizedPosition({0, 0.25f});
    Frame();
    EXPECT_TRUE(changes.empty());
    // Shrinking the content keeps it inside the view, silently.
    scroll->SetVerticalNormalizedPosition(0);
    // Travel drops from 900 to 600 - 300 = 300, so the old offset of 900 has to be pulled back to
    // 300.
    scroll->SetContentSize({400, 600});
    EXPECT_NEAR(content->anchoredPosition.y, 300, 1e-3f);
    EXPECT_NEAR(scroll->NormalizedPosition().y, 0, 1e-5f);
    EXPECT_TRUE(changes.empty());
}

TEST_F(ScrollRectTest, DragFromAButtonScrollsAndGlidesAtTimeScaleZero) {
    engine::Time::SetTimeScale(0);
    const double gameTime = engine::Time::time();
    const Vec2 start = CenterOf(item);
    Down(0, start);
    Frame();
    EXPECT_TRUE(item->IsPressed());
    // Past the threshold the view takes the finger from the button.
    for (int i = 1; i <= 6; ++i) {
        // Six steps of 25 end 150 above the start, while the view's top edge is only 100 above it:
        // the drag must go on outside the view.
        Move(0, start + Vec2{0, 25.0f * static_cast<float>(i)});
        Frame();
    }
    EXPECT_FALSE(item->IsPressed());
    EXPECT_TRUE(scroll->IsDragging());
    EXPECT_NEAR(content->anchoredPosition.y, 150, 1e-3f); // follows the finger exactly
    // Calling back() on an empty vector is undefined, so a failure here has to stop the test. At
    // 150 of 900 the value is about 0.83.
    ASSERT_FALSE(changes.empty());
    EXPECT_LT(changes.back().y, 1);
    Up(0, start + Vec2{0, 150});
    Frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(pointerUps, 1);
    EXPECT_FALSE(scroll->IsDragging());
    const float released = content->anchoredPosition.y;
    EXPECT_GT(scroll->Velocity().y, 0);
    // Inertia on real time while game time stands still.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_GT(content->anchoredPosition.y, released + 1);
    const float speed = scroll->Velocity().y;
    for (int i = 0; i < 600 && scroll->Velocity().y > 0; ++i) Frame();
    EXPECT_LT(scroll->Velocity().y, speed);
    EXPECT_LE(content->anchoredPosition.y, 900 + 1e-3f);
    EXPECT_DOUBLE_EQ(engine::Time::time(), gameTime);
    // The scale is static, not part of the fixture, so the test sets it back itself.
    engine::Time::SetTimeScale(1);
}

TEST_F(ScrollRectTest, TapOnAButtonInsideClicksAndDoesNotScroll) {
    Down(0, CenterOf(item));
    Frame();
    Move(0, CenterOf(item) + Vec2{0, 5}); // under the threshold
    Frame();
    Up(0, CenterOf(item) + Vec2{0, 5});
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(pointerUps, 1);
    EXPECT_TRUE(changes.empty());
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0);
}

TEST_F(ScrollRectTest, MouseWheelOverTheViewScrolls) {
    input->InjectMouseMove(CenterOf(scroll));
    input->InjectScroll({0, -2}); // towards the player: further down the list
    Frame();
    EXPECT_NEAR(content->anchoredPosition.y, 2 * scroll->scrollSensitivity, 1e-3f);
    ASSERT_EQ(changes.size(), 1u);
    input->InjectMouseMove({100, 100}); // off the view: nothing moves
    input->InjectScroll({0, 5});
    Frame();
    EXPECT_NEAR(content->anchoredPosition.y, 2 * scroll->scrollSensitivity, 1e-3f);
    input->InjectMouseMove(CenterOf(scroll));
    input->InjectScroll({0, 50}); // far past the top: kept inside
    Frame();
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0);
}

TEST_F(ScrollRectTest, ASidewaysViewTakesTheCommonWheelToo) {
    scroll->horizontal = true;
    scroll->vertical = false;
    scroll->SetContentSize({1600, 300}); // 1200 to travel, starting half way
    const float s = scroll->scrollSensitivity;
    struct Case {
        Vec2 wheel;
        float moved; ///< content x, canvas units
    };
    // Offsets add up over the cases (-2s, 0, -s, -4s), hence the comparison with before. There are
    // 600 units to spare on each side, so 4s must stay within 600 or the clamp would distort the
    // last case. That case wants -3s and not -4s: the two wheel axes are not summed.
    for (const Case c : {Case{{0, -2}, -2 * s}, Case{{0, 2}, 2 * s}, Case{{1, 0}, -s}, Case{{3, -1}, -3 * s}}) {
        const float before = content->anchoredPosition.x;
        input->InjectMouseMove(CenterOf(scroll));
        input->InjectScroll(c.wheel);
        Frame();
        EXPECT_NEAR(content->anchoredPosition.x - before, c.moved, 1e-3f) << c.wheel.x << "," << c.wheel.y;
        EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0) << "never up or down";
    }
}

TEST_F(ScrollRectTest, ContentOutsideTheViewportTakesNoPointers) {
    // The item scrolled above the view is cut away: the view is hit instead.
    content->anchoredPosition.y = 500;
    const Vec2 itemAt = CenterOf(item);
    // The item's centre goes from 590 to 1090, while the view's top edge is at 540 + 150 = 690.
    EXPECT_GT(itemAt.y, 540 + 150);
    // At that height the view's own Image is not under the point either, so no graphic is hit.
    EXPECT_EQ(events->Raycast(itemAt), nullptr);
    content->anchoredPosition.y = 0;
    EXPECT_EQ(events->Raycast(CenterOf(item)), item->Owner().GetComponent<engine::Image>());
}

} // namespace
