/*
 * Stores a line's points and turns them into bounds and draw calls. Both GetBounds and Draw start
 * from WorldPoints, which flattens the points to world positions and gives the factor for the
 * widths. Draw then sends a one-coloured line as a single polyline and a line with two colours as
 * separate segments.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/DrawContext.h"
#include "engine/render/VectorShape.h"

namespace engine {

namespace {
// One buffer for all lines, kept to save allocations. Its contents last only until the next
// GetBounds or Draw of any line, so don't hold on to it or use it from two threads.
std::vector<Vec2>& Scratch() {
    static std::vector<Vec2> points;
    return points;
}

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
} // namespace

// A negative count becomes 0; cast to size_t as it is, it would ask for a huge size.
void LineRenderer::SetPositionCount(int count) { positions.resize(static_cast<size_t>(std::max(0, count))); }

void LineRenderer::SetPosition(int index, Vec3 position) {
    if (index < 0 || index >= PositionCount()) {
        Log::Warning(Owner().Name(), ": line point ", index, " is outside 0..", PositionCount() - 1);
        return;
    }
    positions[static_cast<size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= PositionCount()) {
        Log::Warning(Owner().Name(), ": line point ", index, " is outside 0..", PositionCount() - 1);
        return {};
    }
    return positions[static_cast<size_t>(index)];
}

void LineRenderer::WorldPoints(std::vector<Vec2>& out, float& widthScale) const {
    out.clear();
    widthScale = 1;
    if (useWorldSpace) {
        for (const Vec3& p : positions) out.push_back(p.XY());
        return;
    }
    const Affine2 toWorld = LocalToWorld();
    widthScale = toWorld.Scale();
    for (const Vec3& p : positions) out.push_back(toWorld.Apply(p.XY()));
}

Bounds LineRenderer::GetBounds() const {
    const float z = SortingZ();
    std::vector<Vec2>& points = Scratch();
    float widthScale = 1;
    WorldPoints(points, widthScale);
    // The loop below starts from points[0], so an empty line has to leave here.
    if (points.empty()) return {GetTransform().Position(), {}};
    // Half the wider end covers the round caps and the width anywhere along the line.
    const float pad = 0.5f * std::max(startWidth, endWidth) * widthScale;
    Vec2 lo = points[0], hi = points[0];
    for (Vec2 p : points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return Bounds::FromMinMax({lo.x - pad, lo.y - pad, z}, {hi.x + pad, hi.y + pad, z});
}

void LineRenderer::Draw(DrawContext& context) {
    std::vector<Vec2>& points = Scratch();
    float widthScale = 1;
    WorldPoints(points, widthScale);
    if (points.size() < 2) return;
    const float w0 = startWidth * widthScale, w1 = endWidth * widthScale;
    // The closing point goes into the scratch copy, not into positions, so the closing segment
    // counts in the total length and the stored points stay as they are.
    if (loop) points.push_back(points.front());
    if (startColor == endColor) {
        context.Polyline(points, w0, w1, startColor);
        return;
    }
    // A colour that changes along the line goes segment by segment, each in its middle's colour.
    float total = 0;
    for (size_t i = 1; i < points.size(); ++i) total += Vec2::Distance(points[i - 1], points[i]);
    float walked = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        const float length = Vec2::Distance(points[i - 1], points[i]);
        // Segments of length 1 and 3 span 0 to 0.25 and 0.25 to 1, so their colours are taken at
        // 0.125 and 0.625. When all points coincide the total is 0, and the fixed values 0 and 1
        // avoid dividing by it.
        const float t0 = total > 0 ? walked / total : 0;
        walked += length;
        const float t1 = total > 0 ? walked / total : 1;
        context.Line(points[i - 1], points[i], w0 + (w1 - w0) * t0, w0 + (w1 - w0) * t1,
                     Mix(startColor, endColor, 0.5f * (t0 + t1)));
    }
}

void LineRenderer::Register(TypeRegistry& registry) {
    registry.Add<LineRenderer>("LineRenderer")
        .Base<Renderer>()
        .Field("positions", &LineRenderer::positions, "the points, [x, y(, z)] each")
        .Field("useWorldSpace", &LineRenderer::useWorldSpace, "points are world positions (else local)")
        .Field("startWidth", &LineRenderer::startWidth, "width at the first point, world units")
        .Field("endWidth", &LineRenderer::endWidth, "width at the last point, world units")
        .Field("startColor", &LineRenderer::startColor, "colour at the first point")
        .Field("endColor", &LineRenderer::endColor, "colour at the last point")
        .Field("loop", &LineRenderer::loop, "joins the last point to the first");
}

} // namespace engine
