/*
 * Builds polygon outlines for rounded rectangles and their partial fills. RoundedRect gives a
 * whole outline, which ClipToHalfPlane can cut along one axis. RadialFill instead shoots rays from
 * the centre and lets RayHit find where each one leaves the shape. The radius is clamped first in
 * both builders, as the helpers count on the corner circles fitting inside the rect.
 */
#include "engine/ui/UiGeometry.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

constexpr int CORNER_SEGMENTS = 8;
constexpr int RADIAL_STEPS = 96; // per full turn

/// Signed distance from p to the rounded rect (negative inside).
float RoundedDistance(const Rect& rect, float radius, Vec2 p) {
    const Vec2 c = rect.Center();
    const float hx = 0.5f * rect.width - radius, hy = 0.5f * rect.height - radius;
    // Folds the point into one quadrant, measured from the corner circle's centre. For a 100 by 40
    // rect with radius 10, the sharp corner gives qx = qy = 10, so the distance is 14.14 - 10 =
    // 4.14, outside.
    const float qx = std::fabs(p.x - c.x) - hx, qy = std::fabs(p.y - c.y) - hy;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

/// Where the ray from the centre at `angle` leaves the rounded rect.
Vec2 RayHit(const Rect& rect, float radius, float angle) {
    const Vec2 c = rect.Center();
    const Vec2 d{std::cos(angle), std::sin(angle)};
    // `hi` starts just past half the diagonal, so it lies outside in whatever direction the ray
    // goes, while the centre lies inside; the halving below needs that bracket.
    float lo = 0, hi = 0.5f * std::sqrt(rect.width * rect.width + rect.height * rect.height) + 1;
    if (radius <= 0) {
        // Exact for sharp corners.
        const float tx = std::fabs(d.x) > 1e-6f ? 0.5f * rect.width / std::fabs(d.x) : 1e30f;
        const float ty = std::fabs(d.y) > 1e-6f ? 0.5f * rect.height / std::fabs(d.y) : 1e30f;
        // The nearer side wins: in a 100 by 40 rect at 45 degrees tx is 70.7 and ty 28.3, so the
        // ray leaves through the top at (20, 20) from the centre.
        const float t = std::min(tx, ty);
        return {c.x + d.x * t, c.y + d.y * t};
    }
    for (int i = 0; i < 24; ++i) {
        const float mid = 0.5f * (lo + hi);
        if (RoundedDistance(rect, radius, {c.x + d.x * mid, c.y + d.y * mid}) < 0) lo = mid;
        else hi = mid;
    }
    return {c.x + d.x * lo, c.y + d.y * lo};
}

float ClampRadius(const Rect& rect, float radius) {
    return std::clamp(radius, 0.0f, 0.5f * std::min(std::fabs(rect.width), std::fabs(rect.height)));
}

} // namespace

void RoundedRect(const Rect& rect, float radius, std::vector<Vec2>& out) {
    out.clear();
    radius = ClampRadius(rect, radius);
    const float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.width, y1 = rect.y + rect.height;
    if (radius <= 0.01f) {
        out = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        return;
    }
    const Vec2 centers[4] = {{x1 - radius, y0 + radius}, {x1 - radius, y1 - radius}, {x0 + radius, y1 - radius},
                             {x0 + radius, y0 + radius}};
    const float starts[4] = {-0.5f * math::PI, 0, 0.5f * math::PI, math::PI};
    // Each corner is a quarter turn of 9 points, starting at the bottom right; the straight sides
    // come from joining one arc's end to the next arc's start.
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= CORNER_SEGMENTS; ++i) {
            const float a = starts[k] + 0.5f * math::PI * static_cast<float>(i) / CORNER_SEGMENTS;
            out.push_back({centers[k].x + radius * std::cos(a), centers[k].y + radius * std::sin(a)});
        }
}

void ClipToHalfPlane(std::vector<Vec2>& polygon, int axis, float limit, bool keepAbove) {
    if (polygon.empty()) return;
    auto coord = [axis](Vec2 p) { return axis == 0 ? p.x : p.y; };
    auto inside = [&](Vec2 p) { return keepAbove ? coord(p) >= limit : coord(p) <= limit; };
    static std::vector<Vec2> out; // kept: drawn every frame
    out.clear();
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vec2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        const bool ia = inside(a), ib = inside(b);
        if (ia) out.push_back(a);
        if (ia != ib) {
            // The ends lie on different sides, so their coordinates differ and the division is by
            // nonzero. From 0 to 100 with limit 30, t is 0.3.
            const float t = (limit - coord(a)) / (coord(b) - coord(a));
            out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
    }
    polygon.assign(out.begin(), out.end());
}

void RadialFill(const Rect& rect, float radius, float startDegrees, bool clockwise, float amount,
                std::vector<Vec2>& out) {
    out.clear();
    amount = math::Clamp01(amount);
    if (amount <= 0) return;
    radius = ClampRadius(rect, radius);
    const float start = startDegrees * math::DEG_TO_RAD;
    // A clockwise sweep is negative, which also makes the outline wind clockwise.
    const float sweep = amount * 2 * math::PI * (clockwise ? -1.0f : 1.0f);
    // Sample angles, plus every corner direction inside the sweep (exact sharp corners).
    static std::vector<float> angles; // kept: drawn every frame
    angles.clear();
    const int steps = std::max(2, static_cast<int>(std::ceil(RADIAL_STEPS * amount)));
    // `angles` holds fractions of the sweep, not angles. An amount of 0.25 gives 24 steps, so 25
    // samples.
    for (int i = 0; i <= steps; ++i) angles.push_back(static_cast<float>(i) / static_cast<float>(steps));
    const Vec2 c = rect.Center();
    const float hx = 0.5f * rect.width - radius, hy = 0.5f * rect.height - radius;
    const Vec2 corners[4] = {{hx, hy}, {-hx, hy}, {-hx, -hy}, {hx, -hy}};
    for (const Vec2& k : corners) {
        float a = std::atan2(k.y, k.x);
        // Fraction of the sweep at which this direction is reached.
        float delta = (a - start) * (clockwise ? -1.0f : 1.0f);
        // Wraps into one turn. From 90 degrees clockwise, the corner at 45 is 45 away, fraction
        // 0.5 of a quarter fill; the one at 135 is 315 away, fraction 3.5, and is left out.
        delta = std::fmod(delta, 2 * math::PI);
        if (delta < 0) delta += 2 * math::PI;
        const float f = delta / std::fabs(sweep);
        if (f > 0 && f < 1) angles.push_back(f);
    }
    // The corner fractions were appended last; unsorted, the outline would jump back to them.
    std::sort(angles.begin(), angles.end());
    out.push_back(c);
    for (float f : angles) out.push_back(RayHit(rect, radius, start + sweep * f));
    if (amount >= 1) out.erase(out.begin()); // the whole shape: no centre spike
}

float SignedArea2(const std::vector<Vec2>& polygon) {
    float area = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vec2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        // Cross products of neighbouring points: a 2 by 1 rect, counter-clockwise, sums to 4.
        area += a.x * b.y - b.x * a.y;
    }
    return area;
}

} // namespace engine::ui
