/*
 * Turns shape records into DrawContext calls and into a world box. DrawShapes and ShapesBounds
 * walk the list in the same way: points are mapped by Apply, while widths and radii are only
 * multiplied by Scale. A change to how a kind is drawn therefore has to be matched in
 * ShapesBounds, or the box no longer fits. DrawShapes reuses one static point buffer, whose
 * contents last only until the next polyline or polygon.
 */
#include "engine/render/VectorShape.h"

#include <cmath>

#include "engine/render/DrawContext.h"

namespace engine {

// The quoted names are the keys used in content, so renaming one means changing the content too.
void VectorShape::Describe(FieldTable<VectorShape>& table) {
    table.Field("kind", &VectorShape::kind, "LINE, POLYLINE, CIRCLE or POLYGON")
        .Field("points", &VectorShape::points, "LINE: two points; CIRCLE: the centre; others: two or more")
        .Field("width", &VectorShape::width, "line or outline width (at the first point)")
        .Field("widthEnd", &VectorShape::widthEnd, "width at the last point; below 0 the same as width")
        .Field("radius", &VectorShape::radius, "circle radius")
        .Field("filled", &VectorShape::filled, "circles and polygons: filled, or outlined with width")
        .Field("color", &VectorShape::color, "\"#RRGGBB\" or \"#RRGGBBAA\"")
        .Field("paint", &VectorShape::paint, "\"ink\" or \"accent\": the side's colour replaces color")
        .Field("gradient", &VectorShape::gradient, "filled polygon: color at its top, colorEnd at its bottom")
        .Field("colorEnd", &VectorShape::colorEnd, "the gradient's bottom colour");
}

// A scale of 2 by 8 has the determinant 16 and gives 4; rotation changes nothing, and the negative
// sign of a mirroring is dropped.
float Affine2::Scale() const { return std::sqrt(std::fabs(a * d - b * c)); }

namespace {

Color ShapeColor(const VectorShape& shape, const ShapePalette* palette) {
    // An unknown paint, or no palette, falls back to the shape's own colour.
    if (palette && !shape.paint.empty()) {
        if (shape.paint == "ink") return palette->ink;
        if (shape.paint == "accent") return palette->accent;
    }
    return shape.color;
}

// Shapes have at most a few dozen points; the scratch keeps drawing free of allocations.
std::vector<Vec2>& Scratch() {
    static std::vector<Vec2> points;
    return points;
}

} // namespace

void DrawShapes(DrawContext& context, const std::vector<VectorShape>& shapes, const Affine2& transform, Color tint,
                const ShapePalette* palette) {
    const float scale = transform.Scale();
    std::vector<Vec2>& world = Scratch();
    for (const VectorShape& shape : shapes) {
        const Color color = Multiply(ShapeColor(shape, palette), tint);
        if (color.a <= 0) continue;
        const float width = shape.width * scale;
        // Only a negative widthEnd copies width; 0 is kept and tapers the line to nothing.
        const float widthEnd = (shape.widthEnd < 0 ? shape.width : shape.widthEnd) * scale;
        switch (shape.kind) {
        case VectorShape::Kind::LINE:
            if (shape.points.size() >= 2)
                context.Line(transform.Apply(shape.points[0]), transform.Apply(shape.points[1]), width, widthEnd, color);
            break;
        case VectorShape::Kind::CIRCLE: {
            // Without points the circle sits at the local origin.
            const Vec2 center = transform.Apply(shape.points.empty() ? Vec2{} : shape.points[0]);
            if (shape.filled) context.FillCircle(center, shape.radius * scale, color);
            else context.StrokeCircle(center, shape.radius * scale, width, color);
            break;
        }
        case VectorShape::Kind::POLYLINE:
        case VectorShape::Kind::POLYGON:
            if (shape.points.size() < 2) break;
            world.clear();
            for (Vec2 p : shape.points) world.push_back(transform.Apply(p));
            if (shape.kind == VectorShape::Kind::POLYLINE) {
                context.Polyline(world, width, widthEnd, color);
            } else if (!shape.filled) {
                context.StrokePolygon(world, width, color);
            } else if (shape.gradient) {
                // World y grows upwards, so the top is the largest y. Taken after the transform,
                // the gradient stays vertical in the world when the shape is rotated: corners at y
                // 1, 4 and 2 run from 4 down to 1.
                float top = world[0].y, bottom = world[0].y;
                for (Vec2 p : world) {
                    top = std::max(top, p.y);
                    bottom = std::min(bottom, p.y);
                }
                const Color end = Multiply(shape.colorEnd, tint);
                context.FillPolygonGradient(world, {world[0].x, top}, color, {world[0].x, bottom}, end);
            } else {
                context.FillPolygon(world, color);
            }
            break;
        }
    }
}

bool ShapesBounds(const std::vector<VectorShape>& shapes, const Affine2& transform, Bounds& out) {
    const float scale = transform.Scale();
    bool any = false;
    Vec2 lo, hi;
    // The first point seeds both corners and the padding follows at once: (2, 3) with 0.5 gives
    // (1.5, 2.5) to (2.5, 3.5).
    auto cover = [&](Vec2 p, float pad) {
        if (!any) {
            lo = hi = p;
            any = true;
        }
        lo = {std::min(lo.x, p.x - pad), std::min(lo.y, p.y - pad)};
        hi = {std::max(hi.x, p.x + pad), std::max(hi.y, p.y + pad)};
    };
    for (const VectorShape& shape : shapes) {
        // A negative widthEnd loses to width here, so it needs no case of its own. The wider end
        // counts for the whole shape: 0.1 and 0.3 at scale 2 give 0.3.
        const float halfWidth = 0.5f * std::max(shape.width, shape.widthEnd) * scale;
        if (shape.kind == VectorShape::Kind::CIRCLE) {
            const Vec2 center = transform.Apply(shape.points.empty() ? Vec2{} : shape.points[0]);
            cover(center, shape.radius * scale + (shape.filled ? 0 : halfWidth));
            continue;
        }
        // Lines and polylines are stroked even though filled is true by default.
        const bool outlined = shape.kind != VectorShape::Kind::POLYGON || !shape.filled;
        for (Vec2 p : shape.points) cover(transform.Apply(p), outlined ? halfWidth : 0);
    }
    if (any) out = Bounds::FromMinMax({lo.x, lo.y, 0}, {hi.x, hi.y, 0});
    return any;
}

} // namespace engine
