/*
 * Checks the geometry of ShapePath by properties of the result instead of exact vertices, so the
 * number and the starting point of the vertices are free to change. Triangles have to add up to
 * the area of their polygon, capsule outlines have to keep their distance from the segment, and
 * circles need enough segments to stay close to the true arc. Triangles and capsules must also
 * come out counter-clockwise, which shows as a positive signed area.
 */
#include "engine/render/ShapePath.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace {

using engine::ShapePath;
using engine::Vec2;

// Projects p onto the line and clamps to the ends: for a segment from (0, 0) to (2, 0), the point
// (3, 0) gives t = 1.5, clamped to 1, and a distance of 1. The ends must differ, or the division
// is by zero.
float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 d = b - a;
    const float t = std::clamp(Vec2::Dot(p - a, d) / d.SqrLength(), 0.0f, 1.0f);
    return Vec2::Distance(p, a + d * t);
}

struct PolygonCase {
    const char* what;
    std::vector<Vec2> points;
};

class TriangulateTest : public ::testing::TestWithParam<PolygonCase> {};

TEST_P(TriangulateTest, TrianglesCoverThePolygonExactly) {
    const auto& points = GetParam().points;
    std::vector<int> indices;
    ShapePath::Triangulate(points, indices);
    ASSERT_EQ(indices.size() % 3, 0u);
    // The input may run clockwise and then has a negative area, while its triangles must still be
    // positive.
    const float area = std::fabs(ShapePath::SignedArea2(points));
    float sum = 0;
    for (size_t i = 0; i < indices.size(); i += 3) {
        const Vec2 t[3] = {points[static_cast<size_t>(indices[i])], points[static_cast<size_t>(indices[i + 1])],
                           points[static_cast<size_t>(indices[i + 2])]};
        const float a = ShapePath::SignedArea2(t);
        EXPECT_GT(a, 0) << GetParam().what << ": every triangle counter-clockwise, none flat";
        // Every term has to be positive, so a triangle wound backwards cannot cancel an overlap.
        sum += a;
    }
    EXPECT_NEAR(sum, area, 1e-3f * area) << GetParam().what;
}

// Both windings occur: the square is counter-clockwise, the L clockwise. The star and the comb add
// several inward corners, and the last case has points in the middle of straight sides, where a
// careless cut would give a flat triangle.
INSTANTIATE_TEST_SUITE_P(
    ShapePath, TriangulateTest,
    ::testing::Values(PolygonCase{"square", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}},
                      PolygonCase{"clockwise L", {{1, 3}, {2, 3}, {2, 1}, {4, 1}, {4, 0}, {1, 0}}},
                      PolygonCase{"star", {{0, 3}, {1, 1}, {3, 1}, {1.5f, -0.5f}, {2, -3}, {0, -1.5f}, {-2, -3},
                                           {-1.5f, -0.5f}, {-3, 1}, {-1, 1}}},
                      PolygonCase{"comb", {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1},
                                           {1, 1}, {1, 3}, {0, 3}}},
                      PolygonCase{"collinear points", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {1, 2}, {0, 2}}}),
    [](const ::testing::TestParamInfo<PolygonCase>& info) { return "Case" + std::to_string(info.index); });

TEST(ShapePath, CapsuleHugsItsSegmentWithAWidthPerEnd) {
    const Vec2 a{10, 10}, b{30, 20};
    // Equal ends, then narrowing and widening towards b.
    for (const auto& [ra, rb] : {std::pair{3.0f, 3.0f}, std::pair{4.0f, 1.0f}, std::pair{0.5f, 2.5f}}) {
        std::vector<Vec2> outline;
        ShapePath::Capsule(outline, a, b, ra, rb);
        ASSERT_GE(outline.size(), 8u);
        const Vec2 back = (a - b).Normalized();
        float reach = 0;
        for (Vec2 p : outline) {
            // On the hull of the two discs: within the larger radius of the segment and
            // never inside the narrower end.
            EXPECT_LE(DistanceToSegment(p, a, b), std::max(ra, rb) + 1e-3f);
            EXPECT_GE(DistanceToSegment(p, a, b), std::min(ra, rb) - 0.2f);
            reach = std::max(reach, Vec2::Dot(p - a, back));
        }
        // `reach` is how far the outline extends past `a`, away from `b`. It may fall a little
        // short of the radius when no vertex points exactly backwards.
        EXPECT_NEAR(reach, ra, 0.2f) << "the cap reaches round the end";
        EXPECT_GT(ShapePath::SignedArea2(outline), 0) << "counter-clockwise like circles";
    }
}

TEST(ShapePath, ACapsuleInsideOneOfItsDiscsIsThatDisc) {
    std::vector<Vec2> outline;
    // The disc of radius 1 around (0.5, 0) ends at x = 1.5, well within the one of radius 3, so
    // there are no sides to join.
    ShapePath::Capsule(outline, {0, 0}, {0.5f, 0}, 3, 1);
    for (Vec2 p : outline) EXPECT_NEAR(p.Length(), 3, 1e-3f);
}

TEST(ShapePath, CirclesGetFinerAsTheyGrow) {
    EXPECT_EQ(ShapePath::CircleSegments(0.2f), 8);
    EXPECT_LT(ShapePath::CircleSegments(10), ShapePath::CircleSegments(100));
    for (float r : {1.0f, 5.0f, 50.0f, 400.0f}) {
        const int n = ShapePath::CircleSegments(r);
        // This is the largest gap between the arc and a straight side. At radius 400 it takes
        // about 97 segments to stay within the limit.
        EXPECT_LE(r * (1 - std::cos(engine::math::PI / static_cast<float>(n))), 0.21f) << r;
    }
}

} // namespace
