#pragma once
// A vector shape as content describes it (sprites, skeleton attachments): a line
// with round caps and a width per end, a polyline, a circle, or a polygon, filled or
// outlined, in the local units of whatever draws it. Shapes read and write as
// records: {"kind": "LINE", "points": [[0,0],[0,1]], "width": 0.06, "widthEnd": 0.06,
// "color": "#1E2228", "filled": true}.
#include <string>
#include <utility>
#include <vector>

#include "engine/object/FieldTable.h"
#include "engine/object/Math.h"

namespace engine {

class DrawContext;

struct VectorShape {
    enum class Kind { LINE, POLYLINE, CIRCLE, POLYGON };

    Kind kind = Kind::LINE;
    std::vector<Vec2> points; ///< LINE: 2 points; CIRCLE: the centre; POLYLINE/POLYGON: 2 or more
    float width = 0.06f;      ///< line width (at the first point), outline width
    float widthEnd = -1;      ///< width at the last point; below 0: the same as `width`
    float radius = 0.1f;      ///< CIRCLE
    bool filled = true;       ///< CIRCLE and POLYGON: filled, or outlined with `width`
    Color color = Color::Black();
    /// Whether the side's accent or ink replaces the colour ("" keeps it): lets one
    /// shape serve both sides ("ink", "accent").
    std::string paint;

    static void Describe(FieldTable<VectorShape>& table);
};

/// A 2D affine map from a shape's local units to world units.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0; // x' = a x + c y + tx; y' = b x + d y + ty
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// How much lengths grow (for widths and radii): the square root of |det|.
    float Scale() const;
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d, a * o.tx + c * o.ty + tx,
                b * o.tx + d * o.ty + ty};
    }
};

/// Draws `shapes` through `transform`, each colour multiplied by `tint`.
void DrawShapes(DrawContext& context, const std::vector<VectorShape>& shapes, const Affine2& transform, Color tint);

} // namespace engine

template <> struct engine::EnumNames<engine::VectorShape::Kind> {
    static constexpr std::pair<engine::VectorShape::Kind, const char*> VALUES[] = {
        {engine::VectorShape::Kind::LINE, "LINE"},
        {engine::VectorShape::Kind::POLYLINE, "POLYLINE"},
        {engine::VectorShape::Kind::CIRCLE, "CIRCLE"},
        {engine::VectorShape::Kind::POLYGON, "POLYGON"}};
};
