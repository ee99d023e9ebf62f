#include "engine/render/ShapePath.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr int MIN_CIRCLE_SEGMENTS = 8;
constexpr int MAX_CIRCLE_SEGMENTS = 192;
constexpr float TWO_PI = 2.0f * math::PI;

float Cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Points on an arc by turning a vector step by step (two trigonometric calls per arc,
// not per point; the drift over a few hundred steps is far below a pixel).
void Arc(std::vector<Vec2>& out, Vec2 center, float radius, float from, float sweep, int steps) {
    const float step = sweep / static_cast<float>(steps);
    const float c = std::cos(step), s = std::sin(step);
    Vec2 v{radius * std::cos(from), radius * std::sin(from)};
    for (int i = 0; i <= steps; ++i) {
        out.push_back(center + v);
        v = {v.x * c - v.y * s, v.x * s + v.y * c};
    }
}

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}
} // namespace

int ShapePath::CircleSegments(float radius) {
    // A chord error r (1 - cos(pi / n)) below a fifth of a pixel (the antialiased edge
    // hides it) needs n > pi * sqrt(2.5 r).
    const float n = 4.97f * std::sqrt(std::max(radius, 0.0f));
    return std::clamp(static_cast<int>(std::ceil(n)), MIN_CIRCLE_SEGMENTS, MAX_CIRCLE_SEGMENTS);
}

void ShapePath::Circle(std::vector<Vec2>& out, Vec2 center, float radius, bool reverse) {
    const int n = CircleSegments(radius);
    Arc(out, center, radius, 0, (reverse ? -TWO_PI : TWO_PI) * static_cast<float>(n - 1) / static_cast<float>(n), n - 1);
}

void ShapePath::Capsule(std::vector<Vec2>& out, Vec2 a, Vec2 b, float ra, float rb) {
    const Vec2 axis = b - a;
    const float length = axis.Length();
    // One disc holds the other: the line is just the bigger disc.
    if (length <= std::fabs(ra - rb) + 1e-4f) {
        if (ra >= rb) Circle(out, a, ra);
        else Circle(out, b, rb);
        return;
    }
    const float direction = std::atan2(axis.y, axis.x);
    // The tangent points sit at +-alpha from the axis, cos(alpha) = (ra - rb) / length.
    const float alpha = std::acos(std::clamp((ra - rb) / length, -1.0f, 1.0f));
    const int segments = CircleSegments(std::max(ra, rb));
    const int frontSteps = std::max(2, static_cast<int>(std::ceil(static_cast<float>(segments) * alpha / math::PI)));
    const int backSteps =
        std::max(2, static_cast<int>(std::ceil(static_cast<float>(segments) * (math::PI - alpha) / math::PI)));
    Arc(out, b, rb, direction - alpha, 2 * alpha, frontSteps);
    Arc(out, a, ra, direction + alpha, TWO_PI - 2 * alpha, backSteps);
}

float ShapePath::SignedArea2(std::span<const Vec2> points) {
    float area = 0;
    for (size_t i = 0, n = points.size(); i < n; ++i) {
        const Vec2 p = points[i], q = points[(i + 1) % n];
        area += p.x * q.y - q.x * p.y;
    }
    return area;
}

void ShapePath::Triangulate(std::span<const Vec2> points, std::vector<int>& indices) {
    const int n = static_cast<int>(points.size());
    if (n < 3) return;
    std::vector<int> ring(static_cast<size_t>(n));
    const bool ccw = SignedArea2(points) >= 0;
    for (int i = 0; i < n; ++i) ring[static_cast<size_t>(i)] = ccw ? i : n - 1 - i;

    auto at = [&](size_t k) { return points[static_cast<size_t>(ring[k])]; };
    size_t guard = 0;
    size_t i = 0;
    while (ring.size() > 3) {
        const size_t m = ring.size();
        const size_t prev = (i + m - 1) % m, next = (i + 1) % m;
        const Vec2 a = at(prev), b = at(i), c = at(next);
        const float turn = Cross(a, b, c);
        bool ear = turn > 0;
        if (ear) {
            for (size_t k = 0; k < m && ear; ++k) {
                if (k == prev || k == i || k == next) continue;
                const Vec2 p = at(k);
                if (p == a || p == b || p == c) continue;
                if (InTriangle(p, a, b, c)) ear = false;
            }
        }
        if (ear || turn == 0) {
            // A collinear vertex adds no area: dropped without a triangle.
            if (ear) indices.insert(indices.end(), {ring[prev], ring[i], ring[next]});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            if (i >= ring.size()) i = 0;
            guard = 0;
            continue;
        }
        i = (i + 1) % m;
        if (++guard > m) {
            // No ear left (a self-crossing outline): a fan of what remains.
            for (size_t k = 1; k + 1 < ring.size(); ++k) indices.insert(indices.end(), {ring[0], ring[k], ring[k + 1]});
            return;
        }
    }
    indices.insert(indices.end(), {ring[0], ring[1], ring[2]});
}

} // namespace engine
