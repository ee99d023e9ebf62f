#pragma once
// Outlines of the drawing primitives in pixel space, shared by the draw backends:
// circles and round-capped lines as polygons fine enough that the chord error stays
// under a fifth of a pixel, and ear clipping for concave polygons.
#include <span>
#include <vector>

#include "engine/object/Math.h"

namespace engine {

class ShapePath {
public:
    /// Segments of a full circle of `radius` pixels.
    static int CircleSegments(float radius);
    /// Appends a circle's outline, counter-clockwise in a y-up frame (clockwise with
    /// `reverse`).
    static void Circle(std::vector<Vec2>& out, Vec2 center, float radius, bool reverse = false);
    /// Appends the outline of a line from a to b with round caps, radius `ra` at a and
    /// `rb` at b: the convex hull of the two end discs, counter-clockwise in a y-up frame.
    static void Capsule(std::vector<Vec2>& out, Vec2 a, Vec2 b, float ra, float rb);
    /// Twice the signed area (positive for counter-clockwise in a y-up frame).
    static float SignedArea2(std::span<const Vec2> points);
    /// Triangles of a simple polygon as index triples into `points` (either winding).
    /// A polygon that is not simple still gets triangles (a fan for what is left).
    static void Triangulate(std::span<const Vec2> points, std::vector<int>& indices);
};

} // namespace engine
