#pragma once
// A vector shape as content describes it (sprites, skeleton attachments): a line
// with round caps and a width per end, a polyline, a circle, or a polygon, filled or
// outlined, in the local units of whatever draws it. Shapes read and write as
// records: {"kind": "LINE", "points": [[0,0],[0,1]], "width": 0.06, "widthEnd": 0.06,
// "color": "#1E2228", "filled": true}. A filled polygon may have a vertical gradient:
// "gradient": true, "color" at its top and "colorEnd" at its bottom (skies).
#include <string>
#include <utility>
#include <vector>

#include "engine/object/FieldTable.h"
#include "engine/object/Math.h"
#include "engine/render/Bounds.h"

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
    /// POLYGON, filled: a vertical gradient from `color` (top) to `colorEnd` (bottom).
    bool gradient = false;
    Color colorEnd = Color::Black();

    static void Describe(FieldTable<VectorShape>& table);
};

/// The colours that replace a shape's own where its `paint` says so.
struct ShapePalette {
    Color ink{0.118f, 0.133f, 0.157f, 1};    // #1E2228, the user's side
    Color accent{0.239f, 0.435f, 0.659f, 1}; // #3D6FA8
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

/// Draws `shapes` through `transform`, each colour multiplied by `tint`. Widths and
/// radii grow by transform.Scale(), so a circle under a non-uniform scale stays round.
/// With a palette, shapes painted "ink" or "accent" take its colours.
void DrawShapes(DrawContext& context, const std::vector<VectorShape>& shapes, const Affine2& transform, Color tint,
                const ShapePalette* palette = nullptr);
/// The world box of what DrawShapes draws (widths and radii included); false (and
/// `out` untouched) when there is nothing to draw.
bool ShapesBounds(const std::vector<VectorShape>& shapes, const Affine2& transform, Bounds& out);
/// The channels multiplied (alpha too).
inline Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

} // namespace engine

template <> struct engine::EnumNames<engine::VectorShape::Kind> {
    static constexpr std::pair<engine::VectorShape::Kind, const char*> VALUES[] = {
        {engine::VectorShape::Kind::LINE, "LINE"},
        {engine::VectorShape::Kind::POLYLINE, "POLYLINE"},
        {engine::VectorShape::Kind::CIRCLE, "CIRCLE"},
        {engine::VectorShape::Kind::POLYGON, "POLYGON"}};
};
