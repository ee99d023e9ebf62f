/*
 * Checks the polygon an image produces for partial fills and rounded corners by its area and by
 * sample points, not by exact vertices. The area shows that the right amount is left, and one
 * covered and one uncovered point show that it lies on the right side.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/UiGeometry.h"

namespace {

using engine::Image;
using engine::Vec2;

// Even-odd test: a ray runs from p towards larger x, and each edge it crosses flips the answer. An
// edge counts only if its ends lie on different sides of p.y, which also skips horizontal edges
// and so avoids a division by zero. An empty polygon never enters the loop and gives false.
bool Inside(const std::vector<Vec2>& polygon, Vec2 p) {
    bool in = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Vec2 a = polygon[i], b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

struct FillCase {
    const char* name;
    Image::FillMethod method;
    Image::FillOrigin origin;
    bool clockwise;
    float amount;
    Vec2 filledPoint; // in the 200 × 100 rect centred on the origin
    Vec2 emptyPoint;
};

class ImageFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(ImageFill, LeavesTheAmountOfTheAreaOnTheRightSide) {
    const FillCase& c = GetParam();
    Image image;
    image.fillMethod = c.method;
    image.fillOrigin = c.origin;
    image.fillClockwise = c.clockwise;
    image.fillAmount = c.amount;
    const engine::Rect rect{-100, -50, 200, 100};
    std::vector<Vec2> outline;
    image.FillOutline(rect, outline);
    const float area = 0.5f * std::fabs(engine::ui::SignedArea2(outline));
    // Radial fills sweep angles, not area; halves and the whole are still exact.
    float expected = c.amount * 20000;
    // An eighth turn from the right edge of a 2:1 rect reaches the top edge at (50, 50).
    if (c.method == Image::FillMethod::RADIAL_360 && c.amount == 0.125f) expected = 100 * 50 - 0.5f * 50 * 50;
    // For the eighth turn, the upper right quarter of 5000 loses a triangle of 1250, leaving 3750
    // where a plain share would be 2500. The tolerance is 0.2 % of the full area, or 40.
    EXPECT_NEAR(area, expected, 20000 * 0.002f);
    EXPECT_TRUE(Inside(outline, c.filledPoint));
    EXPECT_FALSE(Inside(outline, c.emptyPoint));
}

// Sample points lie close to the cut. A quarter from the left fills x from -100 to -50, so -90 is
// inside and -40 is not. For the full fill, the empty point has to lie outside the rect.
INSTANTIATE_TEST_SUITE_P(
    Methods, ImageFill,
    ::testing::Values(
        FillCase{"horizontalLeft", Image::FillMethod::HORIZONTAL, Image::FillOrigin::LEFT, true, 0.25f, {-90, 0}, {-40, 0}},
        FillCase{"horizontalRight", Image::FillMethod::HORIZONTAL, Image::FillOrigin::RIGHT, true, 0.25f, {90, 0}, {40, 0}},
        FillCase{"verticalBottom", Image::FillMethod::VERTICAL, Image::FillOrigin::BOTTOM, true, 0.6f, {0, -40}, {0, 20}},
        FillCase{"verticalTop", Image::FillMethod::VERTICAL, Image::FillOrigin::TOP, true, 0.6f, {0, 40}, {0, -20}},
        // From the top, clockwise: a quarter turn covers the upper-right part.
        FillCase{"radialTopClockwise", Image::FillMethod::RADIAL_360, Image::FillOrigin::TOP, true, 0.5f, {50, 10}, {-50, 10}},
        FillCase{"radialTopCounter", Image::FillMethod::RADIAL_360, Image::FillOrigin::TOP, false, 0.5f, {-50, 10}, {50, 10}},
        FillCase{"radialRightEighth", Image::FillMethod::RADIAL_360, Image::FillOrigin::RIGHT, false, 0.125f, {90, 20},
                 {20, 40}},
        FillCase{"radialAlmostFull", Image::FillMethod::RADIAL_360, Image::FillOrigin::BOTTOM, true, 1.0f, {-90, -40},
                 {0, 60}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ImageFillEdges, EmptyFillDrawsNothingAndRoundedCornersStayInside) {
    Image image;
    std::vector<Vec2> outline;
    const engine::Rect rect{0, 0, 100, 100};
    for (Image::FillMethod m : {Image::FillMethod::HORIZONTAL, Image::FillMethod::VERTICAL, Image::FillMethod::RADIAL_360}) {
        image.fillMethod = m;
        image.fillAmount = 0;
        image.FillOutline(rect, outline);
        EXPECT_TRUE(outline.empty());
        image.fillAmount = -3; // clamped
        image.FillOutline(rect, outline);
        EXPECT_TRUE(outline.empty());
    }
    // The amount is still -3 here, so a non-empty outline also shows that NONE ignores it.
    image.fillMethod = Image::FillMethod::NONE;
    image.cornerRadius = 20;
    image.FillOutline(rect, outline);
    EXPECT_FALSE(Inside(outline, {2, 2}));   // cut corner
    EXPECT_TRUE(Inside(outline, {50, 2}));   // straight edge
    const float area = 0.5f * std::fabs(engine::ui::SignedArea2(outline));
    // Each corner square of 400 keeps only a quarter disc, so the four together lose about 343 and
    // some 9657 remain. The slack of 10 covers arcs drawn as straight pieces.
    EXPECT_NEAR(area, 10000 - (4 - engine::math::PI) * 400, 10);
}

} // namespace
