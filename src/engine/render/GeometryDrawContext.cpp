/*
 * Turns shapes already given in pixels into coloured triangles and hands them to SDL in batches.
 * Polygons, capsules and circles become an outline that FillOutline fills and edges with a fading
 * fringe, while rings and textures append their vertices directly. All of them share one vertex
 * and index list tied to batchTexture. UseTexture has to run before a shape takes its first vertex
 * index, because it may flush and empty both lists. The last batch stays waiting until Flush is
 * called.
 */
#include "engine/render/GeometryDrawContext.h"

#include <algorithm>
#include <cmath>

#include "engine/render/ShapePath.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// Width of the fading fringe, pixels: half inside the outline, half outside.
constexpr float FRINGE = 1.0f;
// Sharp corners would push the fringe out in long spikes; the miter stops at this factor.
constexpr float MAX_MITER_SQUARED = 16.0f;
// Batches are handed to SDL before they grow past this many vertices.
constexpr size_t MAX_BATCH_VERTICES = 65536;

// Rounds to the nearest step after clamping: 0.5 gives 128, and 1.2 gives 255.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

SDL_Color ToSdl(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

// Keeps the colour and drops only the alpha, so the fringe fades out without darkening towards
// black.
SDL_Color Transparent(SDL_Color c) { return {c.r, c.g, c.b, 0}; }

// Projects p onto the line from a to b and clamps to its ends. With a = (0, 0), b = (10, 0) and p
// = (2.5, 7), t is 25 / 100 = 0.25. When a and b coincide there is no direction, and the result is
// `to`.
SDL_Color PaintAt(Vec2 p, Color from, Color to, Vec2 a, Vec2 b, bool gradient) {
    if (!gradient) return ToSdl(from);
    const Vec2 d = b - a;
    const float lengthSquared = d.SqrLength();
    const float t = lengthSquared > 1e-8f ? math::Clamp01(Vec2::Dot(p - a, d) / lengthSquared) : 1.0f;
    return ToSdl({from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                  from.a + (to.a - from.a) * t});
}

// Each vertex moved along the mean of its two edge normals, outwards by `distance`
// (inwards for a negative one).
void Offset(std::span<const Vec2> points, float orientation, float distance, std::vector<Vec2>& out) {
    const size_t n = points.size();
    out.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const Vec2 p = points[i];
        const Vec2 d0 = (p - points[(i + n - 1) % n]).Normalized();
        const Vec2 d1 = (points[(i + 1) % n] - p).Normalized();
        const Vec2 n0{d0.y * orientation, -d0.x * orientation};
        const Vec2 n1{d1.y * orientation, -d1.x * orientation};
        Vec2 m = (n0 + n1) * 0.5f;
        const float lengthSquared = m.SqrLength();
        // Dividing by the squared length moves both edges by the full distance. At a right angle
        // the normals (0, -1) and (1, 0) give m = (0.5, -0.5) with squared length 0.5, so m
        // becomes (1, -1). The cap takes hold once the miter would pass 4 times the distance.
        // Where the normals cancel, m stays near zero and the vertex hardly moves.
        if (lengthSquared > 1e-6f) m = m * std::min(1.0f / lengthSquared, MAX_MITER_SQUARED);
        out[i] = p + m * distance;
    }
}

} // namespace

GeometryDrawContext::~GeometryDrawContext() = default;

void GeometryDrawContext::SetRenderer(SDL_Renderer* value) {
    // The waiting triangles were recorded for the old renderer, so they go to it before the
    // switch.
    Flush();
    renderer = value;
}

void GeometryDrawContext::Flush() {
    if (renderer && !indices.empty()) {
        // The renderer's blend mode applies only to geometry without a texture; textured geometry
        // uses the mode set on its texture.
        if (!batchTexture) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(renderer, batchTexture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()));
    }
    // Also reached without a renderer, in which case the waiting triangles are dropped. Clearing
    // keeps the vectors' room for the next batch.
    vertices.clear();
    indices.clear();
}

void GeometryDrawContext::UseTexture(SDL_Texture* texture) {
    // Shapes merge only while the texture stays the same, which keeps the drawing order. The size
    // is tested between shapes, so a batch may pass the limit by one shape but a shape is not
    // split.
    if (texture != batchTexture || vertices.size() > MAX_BATCH_VERTICES) {
        Flush();
        batchTexture = texture;
    }
}

// The index returned is good only until the next Flush.
int GeometryDrawContext::Vertex(Vec2 p, SDL_Color color, Vec2 uv) {
    vertices.push_back({{p.x, p.y}, color, {uv.x, uv.y}});
    return static_cast<int>(vertices.size()) - 1;
}

void GeometryDrawContext::FillOutline(std::span<const Vec2> points, const std::vector<int>* fill, const Paint& paint) {
    const size_t n = points.size();
    if (n < 3) return;
    UseTexture(nullptr);
    // The sign of the area makes Offset's normals point outwards for either winding.
    const float orientation = ShapePath::SignedArea2(points) >= 0 ? 1.0f : -1.0f;
    Offset(points, orientation, -0.5f * FRINGE, inner);
    Offset(points, orientation, 0.5f * FRINGE, outer);
    // Vertices go in pairs from here: inner point i at base + 2i, its outer partner right after
    // it.
    const int base = static_cast<int>(vertices.size());
    for (size_t i = 0; i < n; ++i) {
        const SDL_Color c = PaintAt(points[i], paint.color, paint.toColor, paint.from, paint.to, paint.gradient);
        Vertex(inner[i], c);
        Vertex(outer[i], Transparent(c));
    }
    auto innerIndex = [&](size_t i) { return base + static_cast<int>(2 * (i % n)); };
    if (fill) {
        // The triangulation counts outline points, so its indices are mapped to the inner
        // vertices.
        for (int index : *fill) indices.push_back(innerIndex(static_cast<size_t>(index)));
    } else {
        // A fan from point 0, right only for convex outlines: four points give (0, 1, 2) and (0,
        // 2, 3).
        for (size_t i = 1; i + 1 < n; ++i) indices.insert(indices.end(), {innerIndex(0), innerIndex(i), innerIndex(i + 1)});
    }
    for (size_t i = 0; i < n; ++i) {
        // Two triangles per edge join the solid inner line to the transparent outer one.
        // innerIndex wraps, so the last edge closes back to point 0.
        const int i0 = innerIndex(i), o0 = i0 + 1, i1 = innerIndex(i + 1), o1 = i1 + 1;
        indices.insert(indices.end(), {i0, o0, o1, i0, o1, i1});
    }
}

void GeometryDrawContext::PixelPolygon(std::span<const Vec2> points, const Paint& paint) {
    triangles.clear();
    ShapePath::Triangulate(points, triangles);
    FillOutline(points, &triangles, paint);
}

void GeometryDrawContext::PixelCapsules(std::span<const Capsule> capsules, Color color) {
    const Paint paint{color, false, {}, {}, color};
    // Each capsule is an outline of its own, filled as a fan because it is convex.
    for (const Capsule& c : capsules) {
        outline.clear();
        ShapePath::Capsule(outline, c.a, c.b, c.ra, c.rb);
        FillOutline(outline, nullptr, paint);
    }
}

void GeometryDrawContext::PixelCircle(Vec2 center, float radius, Color color) {
    outline.clear();
    ShapePath::Circle(outline, center, radius);
    FillOutline(outline, nullptr, {color, false, {}, {}, color});
}

void GeometryDrawContext::PixelRing(Vec2 center, float innerRadius, float outerRadius, Color color) {
    UseTexture(nullptr);
    const SDL_Color solid = ToSdl(color), clear = Transparent(solid);
    const float middle = 0.5f * (innerRadius + outerRadius);
    // Four rising radii: 10 to 14 gives 9.5, 10.5, 13.5 and 14.5. In a ring thinner than the
    // fringe, such as 10 to 10.4, both solid radii meet at the middle, 10.2, instead of crossing.
    const float radii[4] = {innerRadius - 0.5f * FRINGE, std::min(innerRadius + 0.5f * FRINGE, middle),
                            std::max(outerRadius - 0.5f * FRINGE, middle), outerRadius + 0.5f * FRINGE};
    const SDL_Color colors[4] = {clear, solid, solid, clear};
    const int n = ShapePath::CircleSegments(outerRadius);
    const int base = static_cast<int>(vertices.size());
    for (int i = 0; i < n; ++i) {
        const float angle = 2.0f * math::PI * static_cast<float>(i) / static_cast<float>(n);
        const Vec2 direction{std::cos(angle), std::sin(angle)};
        // A negative radius would land on the opposite side, so it is held at the centre.
        for (int k = 0; k < 4; ++k) Vertex(center + direction * std::max(0.0f, radii[k]), colors[k]);
    }
    for (int i = 0; i < n; ++i) {
        const int a = base + 4 * i, b = base + 4 * ((i + 1) % n);
        // Three bands between neighbouring spokes: fade in, solid, fade out. The modulo above
        // joins the last spoke to the first.
        for (int k = 0; k < 3; ++k) indices.insert(indices.end(), {a + k, b + k, b + k + 1, a + k, b + k + 1, a + k + 1});
    }
}

void GeometryDrawContext::PixelTexture(const Texture& texture, Rect source, Vec2 topLeft, Vec2 topRight,
                                       Vec2 bottomLeft, Color color) {
    SDL_Texture* device = texture.DeviceTexture(renderer);
    if (!device) return;
    UseTexture(device);
    if (source.width <= 0 || source.height <= 0)
        source = {0, 0, static_cast<float>(texture.Width()), static_cast<float>(texture.Height())};
    // Texels become fractions of the texture: x = 16 and width 16 on a texture 64 wide give u from
    // 0.25 to 0.5.
    const float w = static_cast<float>(texture.Width()), h = static_cast<float>(texture.Height());
    const float u0 = source.x / w, u1 = (source.x + source.width) / w;
    const float v0 = source.y / h, v1 = (source.y + source.height) / h;
    const SDL_Color c = ToSdl(color);
    // The fourth corner follows from the other three, so the image is always drawn as a
    // parallelogram.
    const Vec2 bottomRight = topRight + (bottomLeft - topLeft);
    const int tl = Vertex(topLeft, c, {u0, v0});
    const int tr = Vertex(topRight, c, {u1, v0});
    const int br = Vertex(bottomRight, c, {u1, v1});
    const int bl = Vertex(bottomLeft, c, {u0, v1});
    indices.insert(indices.end(), {tl, tr, br, tl, br, bl});
}

} // namespace engine
