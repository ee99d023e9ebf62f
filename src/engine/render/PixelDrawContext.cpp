/*
 * Converts shapes to pixels and hands them to the Pixel calls, such as PixelPolygon and
 * PixelCircle. The draw methods apply the current tint, leave early when nothing would show, and
 * test the shape's pixel box against the view before that last call. Lines, polylines and polygon
 * outlines share a path: AddCapsule collects their segments and DrawCapsules paints the list and
 * empties it. DrawText builds a textured quad and goes through DrawTexture. Conversions read view,
 * so SetView has to come before the drawing it is meant for.
 */
#include "engine/render/PixelDrawContext.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/render/Font.h"
#include "engine/render/Texture.h"
#include "engine/render/VectorShape.h"

namespace engine {

namespace {
// Lines and rings are never drawn thinner than this many pixels; thinner ones fade.
constexpr float MIN_PIXEL_WIDTH = 1.0f;
} // namespace

void PixelDrawContext::SetView(const ViewTransform& value) { view = value; }

// Stores the product with the tint already in force, so the top entry alone holds the effect of
// all nested tints and a pop brings back the previous one.
void PixelDrawContext::PushTint(Color tint) { tints.push_back(Multiply(CurrentTint(), tint)); }

void PixelDrawContext::PopTint() {
    assert(!tints.empty() && "PopTint without PushTint");
    // With asserts compiled out, a pop too many does nothing.
    if (!tints.empty()) tints.pop_back();
}

Color PixelDrawContext::Tinted(Color color) const {
    return tints.empty() ? color : Multiply(color, tints.back());
}

// Takes a box in pixels. One that only touches an edge still counts as visible.
bool PixelDrawContext::Visible(Vec2 min, Vec2 max) const {
    return max.x >= 0 && max.y >= 0 && min.x <= static_cast<float>(view.width) && min.y <= static_cast<float>(view.height);
}

void PixelDrawContext::FillPolygon(std::span<const Vec2> points, Color color) {
    // Equal colours set the gradient flag to false, so the two points are only placeholders.
    FillPolygonGradient(points, {}, color, {}, color);
}

void PixelDrawContext::FillPolygonGradient(std::span<const Vec2> points, Vec2 from, Color fromColor, Vec2 to,
                                           Color toColor) {
    if (points.size() < 3) return;
    Paint paint{Tinted(fromColor), !(fromColor == toColor), view.ToPixel(from), view.ToPixel(to), Tinted(toColor)};
    // Skipped only if both ends are transparent, since a fade from nothing to a visible colour
    // must still be drawn.
    if (paint.color.a <= 0 && paint.toColor.a <= 0) return;
    scratch.clear();
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (Vec2 p : points) {
        const Vec2 q = view.ToPixel(p);
        scratch.push_back(q);
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
    if (!Visible(lo, hi)) return;
    PixelPolygon(scratch, paint);
}

void PixelDrawContext::AddCapsule(Vec2 a, Vec2 b, float widthA, float widthB) {
    const float ra = 0.5f * view.ToPixels(widthA), rb = 0.5f * view.ToPixels(widthB);
    // Remembers the widest true width in pixels before the radii are raised to the minimum;
    // DrawCapsules needs it to work out the fade.
    capsuleFade = std::max(capsuleFade, 2 * std::max(ra, rb));
    const float minRadius = 0.5f * MIN_PIXEL_WIDTH;
    capsules.push_back({view.ToPixel(a), view.ToPixel(b), std::max(ra, minRadius), std::max(rb, minRadius)});
}

void PixelDrawContext::DrawCapsules(Color color) {
    color = Tinted(color);
    color.a *= std::min(1.0f, capsuleFade / MIN_PIXEL_WIDTH);
    if (color.a > 0 && !capsules.empty()) {
        Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
        for (const Capsule& c : capsules) {
            const float r = std::max(c.ra, c.rb);
            lo = {std::min({lo.x, c.a.x - r, c.b.x - r}), std::min({lo.y, c.a.y - r, c.b.y - r})};
            hi = {std::max({hi.x, c.a.x + r, c.b.x + r}), std::max({hi.y, c.a.y + r, c.b.y + r})};
        }
        if (Visible(lo, hi)) PixelCapsules(capsules, color);
    }
    // Emptied even when nothing was painted, so no segment leaks into the next shape.
    capsules.clear();
    capsuleFade = 0;
}

void PixelDrawContext::Line(Vec2 a, Vec2 b, float widthA, float widthB, Color color) {
    capsules.clear();
    capsuleFade = 0;
    AddCapsule(a, b, widthA, widthB);
    DrawCapsules(color);
}

void PixelDrawContext::Polyline(std::span<const Vec2> points, float widthStart, float widthEnd, Color color) {
    if (points.size() < 2) return;
    capsules.clear();
    capsuleFade = 0;
    float total = 0;
    for (size_t i = 1; i < points.size(); ++i) total += Vec2::Distance(points[i - 1], points[i]);
    float walked = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        const float length = Vec2::Distance(points[i - 1], points[i]);
        // Widths follow the distance walked, not the point index: with segments of length 1 and 3
        // and widths from 4 to 8, the first goes from 4 to 5 and the second from 5 to 8.
        const float t0 = total > 0 ? walked / total : 0;
        walked += length;
        const float t1 = total > 0 ? walked / total : 1;
        AddCapsule(points[i - 1], points[i], widthStart + (widthEnd - widthStart) * t0,
                   widthStart + (widthEnd - widthStart) * t1);
    }
    DrawCapsules(color);
}

void PixelDrawContext::StrokePolygon(std::span<const Vec2> points, float width, Color color) {
    if (points.size() < 2) return;
    capsules.clear();
    capsuleFade = 0;
    // The modulo joins the last point back to the first.
    for (size_t i = 0; i < points.size(); ++i) AddCapsule(points[i], points[(i + 1) % points.size()], width, width);
    DrawCapsules(color);
}

void PixelDrawContext::FillCircle(Vec2 center, float radius, Color color) {
    color = Tinted(color);
    float r = view.ToPixels(radius);
    if (r <= 0 || color.a <= 0) return;
    if (r < 0.5f * MIN_PIXEL_WIDTH) {
        // A dot smaller than a pixel: a pixel-sized one as faint as its area.
        color.a *= (r * r) / (0.25f * MIN_PIXEL_WIDTH * MIN_PIXEL_WIDTH);
        r = 0.5f * MIN_PIXEL_WIDTH;
    }
    const Vec2 c = view.ToPixel(center);
    if (!Visible({c.x - r, c.y - r}, {c.x + r, c.y + r})) return;
    PixelCircle(c, r, color);
}

void PixelDrawContext::StrokeCircle(Vec2 center, float radius, float width, Color color) {
    color = Tinted(color);
    const float r = view.ToPixels(radius);
    float w = view.ToPixels(width);
    if (r <= 0 || w <= 0 || color.a <= 0) return;
    if (w < MIN_PIXEL_WIDTH) {
        // Fades in proportion to the width, not its square as for a dot, because a thin ring
        // shrinks in one direction only.
        color.a *= w / MIN_PIXEL_WIDTH;
        w = MIN_PIXEL_WIDTH;
    }
    const float outer = r + 0.5f * w, inner = r - 0.5f * w;
    const Vec2 c = view.ToPixel(center);
    if (!Visible({c.x - outer, c.y - outer}, {c.x + outer, c.y + outer})) return;
    // A stroke that reaches the centre leaves no hole: radius 2 with width 6 gives an inner radius
    // of -1, so a disc of radius 5 is drawn.
    if (inner <= 0) PixelCircle(c, outer, color);
    else PixelRing(c, inner, outer, color);
}

void PixelDrawContext::DrawTexture(const Texture& texture, const TextureQuad& quad, Color color) {
    color = Tinted(color);
    if (color.a <= 0) return;
    const Vec2 bottomLeft = view.ToPixel(quad.corners[0]);
    const Vec2 topRight = view.ToPixel(quad.corners[2]);
    const Vec2 topLeft = view.ToPixel(quad.corners[3]);
    // Needed only for the box test; the other three corners are enough to place a parallelogram.
    const Vec2 bottomRight = view.ToPixel(quad.corners[1]);
    const Vec2 lo{std::min({bottomLeft.x, topRight.x, topLeft.x, bottomRight.x}),
                  std::min({bottomLeft.y, topRight.y, topLeft.y, bottomRight.y})};
    const Vec2 hi{std::max({bottomLeft.x, topRight.x, topLeft.x, bottomRight.x}),
                  std::max({bottomLeft.y, topRight.y, topLeft.y, bottomRight.y})};
    if (!Visible(lo, hi)) return;
    PixelTexture(texture, quad.source, topLeft, topRight, bottomLeft, color);
}

void PixelDrawContext::DrawText(const Font& font, const char* text, Vec2 position, float height, TextAlign align,
                                Color color) {
    if (!text || !*text || height <= 0) return;
    std::shared_ptr<Texture> texture = font.RenderText(text);
    if (!texture) return;
    // Height stands for the font's pixel size, not the texture's height: with height 0.5 and a
    // pixel size of 50, a texture 200 pixels wide becomes 2 units wide.
    const float scale = height / static_cast<float>(font.PixelSize());
    const float w = static_cast<float>(texture->Width()) * scale, h = static_cast<float>(texture->Height()) * scale;
    float left = position.x;
    if (align == TextAlign::CENTER) left -= 0.5f * w;
    else if (align == TextAlign::RIGHT) left -= w;
    // Treats position.y as the baseline and puts the top edge one ascent above it, so texts of
    // different texture heights line up.
    const float top = position.y + static_cast<float>(font.Ascent()) * scale;
    TextureQuad quad{{{left, top - h}, {left + w, top - h}, {left + w, top}, {left, top}}, {}};
    DrawTexture(*texture, quad, color);
}

} // namespace engine
