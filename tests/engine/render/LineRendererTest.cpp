/*
 * Checks the box a line reports, the draw calls it makes and how it treats bad point numbers.
 * Drawing goes to a RecordingContext, which keeps each call so that its kind, points, widths and
 * colours can be compared without a screen.
 */
#include "engine/render/LineRenderer.h"

#include "engine/loop/Log.h"
#include "engine/render/RenderTestSupport.h"

namespace {

using namespace rendertest;
using engine::LineRenderer;

TEST_F(RenderTest, LineBoundsCoverItsPointsAndHalfItsWidth) {
    auto* line = Make<LineRenderer>("line", {5, 5, 2});
    line->positions = {{0, 0, 0}, {2, 1, 0}, {1, -1, 0}};
    line->startWidth = 0.2f;
    line->endWidth = 0.4f;
    // The points span 0 to 2 in x and -1 to 1 in y, and each side grows by 0.2, half of the wider
    // end. The object's own x and y of 5 play no part, as the points are in world space.
    const engine::Bounds b = line->GetBounds();
    EXPECT_NEAR(b.Min().x, -0.2f, 1e-5f);
    EXPECT_NEAR(b.Min().y, -1.2f, 1e-5f);
    EXPECT_NEAR(b.Max().x, 2.2f, 1e-5f);
    EXPECT_NEAR(b.Max().y, 1.2f, 1e-5f);
    EXPECT_EQ(b.center.z, 2) << "sorting depth is the object's";
}

TEST_F(RenderTest, LocalLinesFollowTheirObject) {
    auto* line = Make<LineRenderer>("line", {1, 1, 0});
    line->GetTransform().SetLocalScale({2, 2, 1});
    line->useWorldSpace = false;
    line->positions = {{0, 0, 0}, {1, 0, 0}};
    line->startWidth = line->endWidth = 0.1f;
    // Scale 2 and position 1 put the ends at x 1 and 3. The width doubles to 0.2, so half of it,
    // 0.1, is added on each side: 0.9 to 3.1.
    const engine::Bounds b = line->GetBounds();
    EXPECT_NEAR(b.Min().x, 0.9f, 1e-5f);
    EXPECT_NEAR(b.Max().x, 3.1f, 1e-5f);
    EXPECT_NEAR(b.size.y, 0.2f, 1e-5f);
    RecordingContext context;
    line->Draw(context);
    ASSERT_EQ(context.calls.size(), 1u);
    EXPECT_EQ(context.calls[0].kind, "polyline");
    EXPECT_NEAR(context.calls[0].points[1].x, 3, 1e-5f);
    EXPECT_NEAR(context.calls[0].widthA, 0.2f, 1e-5f) << "widths follow the scale";
}

TEST_F(RenderTest, AnEmptyLineHasZeroBoundsAtItsObject) {
    auto* line = Make<LineRenderer>("line", {3, 4, 1});
    const engine::Bounds b = line->GetBounds();
    EXPECT_EQ(b.center, (engine::Vec3{3, 4, 1}));
    EXPECT_EQ(b.size, (engine::Vec3{}));
    RecordingContext context;
    line->Draw(context);
    EXPECT_TRUE(context.calls.empty());
}

TEST_F(RenderTest, AColourThatChangesAlongTheLineGoesSegmentBySegment) {
    auto* line = Make<LineRenderer>("line");
    line->positions = {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}};
    line->startWidth = 0;
    line->endWidth = 0.3f;
    line->startColor = {1, 0, 0, 1};
    line->endColor = {0, 0, 1, 1};
    RecordingContext context;
    line->Draw(context);
    ASSERT_EQ(context.calls.size(), 2u);
    EXPECT_EQ(context.calls[0].kind, "line");
    EXPECT_NEAR(context.calls[0].widthB, 0.1f, 1e-5f) << "a third of the length";
    // Each segment takes the colour at its middle, measured by length. The line is 3 long, so the
    // middles are at 0.5 and 2, or 1/6 and 2/3 of the way from red to blue.
    EXPECT_TRUE(SameColor(context.calls[0].color, {5.0f / 6, 0, 1.0f / 6}, 1e-4f));
    EXPECT_TRUE(SameColor(context.calls[1].color, {1.0f / 3, 0, 2.0f / 3}, 1e-4f));

    // With equal end colours the line goes out as a single call again.
    line->endColor = line->startColor;
    line->loop = true;
    context.calls.clear();
    line->Draw(context);
    ASSERT_EQ(context.calls.size(), 1u);
    EXPECT_EQ(context.calls[0].points.size(), 4u) << "a loop comes back to the first point";
}

TEST_F(RenderTest, PointsOutOfRangeAreLoggedAndIgnored) {
    auto* line = Make<LineRenderer>("beam");
    line->SetPositionCount(2);
    line->SetPosition(1, {4, 5, 0});
    engine::LogCapture capture;
    // Two points allow the numbers 0 and 1. Setting number 2 must not extend the line, and reading
    // -1 gives a zero vector.
    line->SetPosition(2, {9, 9, 0});
    EXPECT_EQ(line->GetPosition(-1), (engine::Vec3{}));
    EXPECT_EQ(line->GetPosition(1), (engine::Vec3{4, 5, 0}));
    EXPECT_EQ(line->PositionCount(), 2);
    EXPECT_TRUE(capture.Contains("beam: line point 2"));
}

} // namespace
