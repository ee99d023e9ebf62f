#pragma once
// What a drawable draws with: vector shapes and images in world units, turned
// into pixels by the camera of the pass being drawn. Shapes are antialiased where
// the backend can (a soft one-pixel edge), lines have round caps and a width per
// end. The colour given is multiplied by the context's tint (a light over the
// drawable, the drawable's own tint).
#include <cstdint>
#include <span>

#include "engine/object/Math.h"

namespace engine {

class Texture;
class Font;

/// Where a texture is drawn: its four corners in world units (bottom-left,
/// bottom-right, top-right, top-left) and the source rectangle in texels. The
/// corners should form a parallelogram (any affine image of a rectangle).
struct TextureQuad {
    Vec2 corners[4];
    /// In texels with the origin at the image's top-left corner, as in the file
    /// (x, y: the rectangle's top-left texel); empty: the whole texture.
    Rect source{};
};

enum class TextAlign { LEFT, CENTER, RIGHT };

class DrawContext {
public:
    virtual ~DrawContext() = default;

    /// A simple polygon (convex or concave, either winding).
    virtual void FillPolygon(std::span<const Vec2> points, Color color) = 0;
    /// A simple polygon whose colour goes linearly from `fromColor` at `from` to
    /// `toColor` at `to` (constant beyond either end). The default fills it with the
    /// mean colour, for contexts that cannot do better.
    virtual void FillPolygonGradient(std::span<const Vec2> points, Vec2 from, Color fromColor, Vec2 to, Color toColor) {
        (void)from;
        (void)to;
        FillPolygon(points, {(fromColor.r + toColor.r) / 2, (fromColor.g + toColor.g) / 2,
                             (fromColor.b + toColor.b) / 2, (fromColor.a + toColor.a) / 2});
    }
    /// A closed outline with round joins.
    virtual void StrokePolygon(std::span<const Vec2> points, float width, Color color) = 0;
    /// A line from a to b, `widthA` wide at a and `widthB` at b, round caps.
    virtual void Line(Vec2 a, Vec2 b, float widthA, float widthB, Color color) = 0;
    /// Connected lines through `points` with round joins; the width goes linearly
    /// (by length) from the first to the last.
    virtual void Polyline(std::span<const Vec2> points, float widthStart, float widthEnd, Color color) = 0;
    virtual void FillCircle(Vec2 center, float radius, Color color) = 0;
    virtual void StrokeCircle(Vec2 center, float radius, float width, Color color) = 0;
    virtual void DrawTexture(const Texture& texture, const TextureQuad& quad, Color color) = 0;
    /// Text with its baseline's anchor at `position`, `height` world units tall.
    virtual void DrawText(const Font& font, const char* text, Vec2 position, float height, TextAlign align, Color color) = 0;

    /// World units per pixel in the pass being drawn (for hairlines and edge softness).
    virtual float PixelSize() const = 0;
    /// A colour multiplied into everything drawn until popped.
    virtual void PushTint(Color tint) = 0;
    virtual void PopTint() = 0;
};

} // namespace engine
