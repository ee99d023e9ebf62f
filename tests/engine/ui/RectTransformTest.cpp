/*
 * Checks where interface rectangles end up, in canvas units and in screen pixels, against values
 * worked out by hand. It covers scaling to the screen, anchors and pivots, conversion in both
 * directions, layout groups, and a canvas placed in the world and seen through a camera. Where the
 * screen size matters it is set before the canvas is made, because the scale and all anchored
 * positions follow from it. Layout groups place their children when Apply() is called, so rects
 * are read only after that.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/UiTestSupport.h"

namespace {

using engine::Vec2;

struct ScreenCase {
    const char* name;
    int width, height;
    float scale; // expected pixels per canvas unit (EXPAND)
};

// Uses WithParamInterface because the fixture already brings in testing::Test; TestWithParam would
// add it a second time.
class ScreenConversion : public uitest::UiTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenConversion, CornerAnchoredElementStaysInCornerAndRoundTrips) {
    const ScreenCase& c = GetParam();
    input->SetScreenSize(c.width, c.height);
    engine::Canvas* canvas = MakeCanvas();
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f);
    // A pause button at the top-right corner, 20 units in.
    engine::RectTransform* pause = MakeRect("Pause", &canvas->Owner(), {-20, -20}, {120, 110}, {1, 1});
    pause->pivot = {1, 1};
    const Vec2 center = pause->ScreenCenter();
    // The pivot sits in the button's top-right corner, so its centre is a further half size away:
    // 80 units left and 75 down. On the 1024 × 768 screen that is about 42.7 and 40 pixels.
    EXPECT_NEAR(center.x, static_cast<float>(c.width) - (20 + 60) * c.scale, 0.01f);
    EXPECT_NEAR(center.y, static_cast<float>(c.height) - (20 + 55) * c.scale, 0.01f);
    Vec2 local;
    ASSERT_TRUE(pause->ScreenToLocalPoint(center, local));
    // Local points count from the pivot, not from the centre, hence half the size with a minus
    // sign.
    EXPECT_NEAR(local.x, -60, 1e-3f);
    EXPECT_NEAR(local.y, -55, 1e-3f);
    // A build button row along the bottom stretches with the screen and stays inside it.
    engine::RectTransform* row = MakeRect("Row", &canvas->Owner(), {0, 70}, {-40, 140}, {0, 0});
    // With the anchors apart, the size is added to the span between them: -40 leaves 20 units free
    // at each side. The height of 140 around a centre at 70 puts the lower edge exactly at 0.
    row->anchorMax = {1, 0};
    row->pivot = {0.5f, 0.5f};
    const engine::Rect box = row->ScreenRect();
    EXPECT_NEAR(box.x, 20 * c.scale, 0.01f);
    EXPECT_NEAR(box.x + box.width, static_cast<float>(c.width) - 20 * c.scale, 0.01f);
    EXPECT_NEAR(box.y, 0, 0.01f);
    // A rotated, scaled child converts both ways.
    engine::RectTransform* child = MakeRect("Child", &pause->Owner(), {10, 5}, {40, 40});
    child->GetTransform().SetLocalRotation(30);
    child->GetTransform().SetLocalScale({2, 2, 1});
    // The child's rotation and scale come on top of the canvas scale, so the point returns to (7,
    // -3) only if the way back undoes every step.
    const Vec2 screen = child->LocalToScreenPoint({7, -3});
    ASSERT_TRUE(child->ScreenToLocalPoint(screen, local));
    EXPECT_NEAR(local.x, 7, 1e-3f);
    EXPECT_NEAR(local.y, -3, 1e-3f);
}

// The expected scale is the smaller of width / 1920 and height / 1080. For 1024 × 768 these are
// 0.533 and 0.711, so the width decides; for 2520 × 1080 the height does.
INSTANTIATE_TEST_SUITE_P(Aspects, ScreenConversion,
                         ::testing::Values(ScreenCase{"wide16x9", 1920, 1080, 1.0f},
                                           ScreenCase{"phone21x9", 2520, 1080, 1.0f},
                                           ScreenCase{"tablet4x3", 1024, 768, 1024.0f / 1920.0f},
                                           ScreenCase{"small16x9", 1280, 720, 1280.0f / 1920.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CanvasScaler, MatchModesBlendWidthAndHeight) {
    engine::CanvasScaler scaler;
    scaler.screenMatchMode = engine::CanvasScaler::ScreenMatchMode::MATCH_WIDTH_OR_HEIGHT;
    scaler.matchWidthOrHeight = 0;
    EXPECT_NEAR(scaler.ScaleFactor({1024, 768}), 1024.0f / 1920, 1e-5f);
    scaler.matchWidthOrHeight = 1;
    EXPECT_NEAR(scaler.ScaleFactor({1024, 768}), 768.0f / 1080, 1e-5f);
    scaler.matchWidthOrHeight = 0.5f;
    // The blend is a geometric mean: 0.533 and 0.711 give about 0.616, where a plain average would
    // give 0.622. SHRINK below takes the larger of the two ratios.
    EXPECT_NEAR(scaler.ScaleFactor({1024, 768}), std::sqrt(1024.0f / 1920 * 768.0f / 1080), 1e-5f);
    scaler.screenMatchMode = engine::CanvasScaler::ScreenMatchMode::SHRINK;
    EXPECT_NEAR(scaler.ScaleFactor({1024, 768}), 768.0f / 1080, 1e-5f);
}

class RectSizes : public uitest::UiTest {};

// Size() walks only the sizes up the chain; it must agree with the full placement,
// turned and scaled levels included, and with no canvas above at all.
TEST_F(RectSizes, SizeAgreesWithThePlacedRectAtEveryLevel) {
    input->SetScreenSize(1280, 720);
    engine::Canvas* canvas = MakeCanvas();
    engine::RectTransform* panel = MakeRect("Panel", &canvas->Owner(), {0, 0}, {-100, -60}, {0, 0});
    panel->anchorMax = {1, 1};
    panel->GetTransform().SetLocalRotation(15);
    panel->GetTransform().SetLocalScale({1.5f, 0.5f, 1});
    engine::RectTransform* half = MakeRect("Half", &panel->Owner(), {3, 4}, {10, 20}, {0.25f, 0});
    half->anchorMax = {0.75f, 0.5f};
    engine::RectTransform* fixed = MakeRect("Fixed", &half->Owner(), {}, {40, 30});
    // The canvas object's own rect is looked up here and skipped if it has none.
    for (const engine::RectTransform* r : {canvas->Owner().GetComponent<engine::RectTransform>(), panel, half, fixed}) {
        if (!r) continue;
        const engine::Rect placed = r->LocalRect();
        EXPECT_FLOAT_EQ(r->Size().x, placed.width) << r->Owner().Name();
        EXPECT_FLOAT_EQ(r->Size().y, placed.height) << r->Owner().Name();
    }
    // The canvas is 1920 units wide at 1280 pixels, so the panel has 1820 and this rect 910 + 10 =
    // 920. The panel's scale of 1.5 does not enter.
    EXPECT_FLOAT_EQ(half->Size().x, 0.5f * panel->Size().x + 10);

    engine::RectTransform* loose = MakeRect("Loose", nullptr, {}, {70, 80});
    engine::RectTransform* inside = MakeRect("Inside", &loose->Owner(), {}, {5, 6});
    EXPECT_FLOAT_EQ(loose->Size().x, loose->LocalRect().width);
    EXPECT_FLOAT_EQ(inside->Size().y, inside->LocalRect().height);
}

class LayoutGroups : public uitest::UiTest {};

TEST_F(LayoutGroups, VerticalStacksBySiblingOrderInsidePadding) {
    engine::Canvas* canvas = MakeCanvas();
    engine::RectTransform* list = MakeRect("List", &canvas->Owner(), {0, 0}, {400, 100});
    auto* layout = list->Owner().AddComponent<engine::VerticalLayoutGroup>();
    layout->spacing = 10;
    layout->paddingTop = 20;
    layout->paddingBottom = 30;
    layout->paddingLeft = 5;
    layout->childAlignment = engine::LayoutGroup::Alignment::UPPER_CENTER;
    layout->fitContent = true;
    engine::RectTransform* a = MakeRect("A", &list->Owner(), {}, {100, 50});
    engine::RectTransform* b = MakeRect("B", &list->Owner(), {}, {200, 80});
    engine::RectTransform* c = MakeRect("C", &list->Owner(), {}, {100, 40});
    c->Owner().GetTransform().SetSiblingIndex(0); // C now comes first
    layout->Apply();
    // The terms follow the new order C, A, B between the paddings and add up to 240, which
    // replaces the initial height of 100 because fitContent is set.
    EXPECT_FLOAT_EQ(list->Size().y, 20 + 40 + 10 + 50 + 10 + 80 + 30);
    const engine::Rect rc = c->RectInParent(), ra = a->RectInParent(), rb = b->RectInParent();
    // A rect starts at its lower edge and y grows upwards, so the stacked positions are measured
    // down from this upper edge.
    const float top = list->LocalRect().y + list->LocalRect().height;
    EXPECT_FLOAT_EQ(rc.y + rc.height, top - 20);
    EXPECT_FLOAT_EQ(ra.y + ra.height, top - 20 - 40 - 10);
    EXPECT_FLOAT_EQ(rb.y + rb.height, top - 20 - 40 - 10 - 50 - 10);
    // Centred in the width left by the padding.
    EXPECT_FLOAT_EQ(rb.x, -200 + 5 + (400 - 5 - 200) / 2.0f);
}

TEST_F(LayoutGroups, HorizontalRowAlignsToTheRightAndSkipsInactiveChildren) {
    engine::Canvas* canvas = MakeCanvas();
    engine::RectTransform* row = MakeRect("Row", &canvas->Owner(), {0, 0}, {1000, 200});
    auto* layout = row->Owner().AddComponent<engine::HorizontalLayoutGroup>();
    layout->spacing = 20;
    layout->paddingRight = 10;
    layout->childAlignment = engine::LayoutGroup::Alignment::LOWER_RIGHT;
    engine::RectTransform* a = MakeRect("A", &row->Owner(), {}, {100, 110});
    engine::RectTransform* hidden = MakeRect("Hidden", &row->Owner(), {}, {300, 110});
    // Stands between A and B in sibling order. If it still took part, A would be pushed 320 units
    // further left: its width of 300 and one more spacing.
    hidden->Owner().SetActive(false);
    engine::RectTransform* b = MakeRect("B", &row->Owner(), {}, {150, 110});
    // A pivot in the corner instead of the centre must not shift the placed rect, only the
    // position stored for it.
    b->pivot = {0, 0};
    layout->Apply();
    const engine::Rect ra = a->RectInParent(), rb = b->RectInParent();
    // The row spans -500 to 500, so B ends at 490 and starts at 340, and A ends one spacing
    // earlier at 320.
    EXPECT_FLOAT_EQ(rb.x + rb.width, 500 - 10);
    EXPECT_FLOAT_EQ(ra.x + ra.width, rb.x - 20);
    EXPECT_FLOAT_EQ(ra.y, -100);
    EXPECT_FLOAT_EQ(rb.y, -100);
}

} // namespace

namespace {

class WorldCanvas : public uitest::UiTest {};

TEST_F(WorldCanvas, HealthBarFollowsItsObjectThroughTheCamera) {
    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    // The test never hands the camera to the canvas, which has to find it by itself.
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographicSize = 5;
    camera->SetPixelSize(1280, 720);
    cameraObject->GetTransform().SetPosition({2, 1, -10});

    engine::GameObject* unit = engine::GameObject::Create("Unit");
    unit->GetTransform().SetPosition({4, 3, 0});
    engine::GameObject* bar = engine::GameObject::Create("HealthBar", unit);
    auto* barRect = bar->AddComponent<engine::RectTransform>();
    barRect->sizeDelta = {1.0f, 0.1f};
    auto* canvas = bar->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::Canvas::RenderMode::WORLD;
    bar->GetTransform().SetLocalPosition({0, 0.8f, 0});
    // Anchors spanning the whole parent with no extra size make this rect equal to the bar's, so
    // its centre and width stand for the bar.
    engine::RectTransform* fill = MakeRect("Fill", bar, {}, {0, 0}, {0, 0});
    fill->anchorMax = {1, 1};

    // The unit is at (4, 3) and the bar 0.8 above it, which puts the bar's centre at (4, 3.8) in
    // the world.
    const engine::Vec3 expected = camera->WorldToScreenPoint({4, 3.8f, 0});
    const engine::Vec2 center = fill->ScreenCenter();
    EXPECT_NEAR(center.x, expected.x, 0.01f);
    EXPECT_NEAR(center.y, expected.y, 0.01f);
    // One world unit wide: the camera's pixels per unit.
    EXPECT_NEAR(fill->ScreenRect().width, camera->PixelsPerUnit(), 0.01f);
    // Only the unit is moved, by one world unit, and no frame is run: the bar's screen position
    // must follow through its parent as soon as it is read.
    unit->GetTransform().SetPosition({5, 3, 0});
    EXPECT_NEAR(fill->ScreenCenter().x, expected.x + camera->PixelsPerUnit(), 0.01f);
}

} // namespace
