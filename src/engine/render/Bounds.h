/*
 * Holds a box as center and size and works out its edges on demand, so growing it means going to
 * corners and back.
 */
#pragma once
// An axis-aligned box in world units (renderer and collider bounds).
#include <algorithm>

#include "engine/object/Math.h"

namespace engine {

struct Bounds {
    Vec3 center{};
    Vec3 size{};

    static Bounds FromMinMax(Vec3 min, Vec3 max) { return {(min + max) * 0.5f, max - min}; }
    Vec3 Extents() const { return size * 0.5f; }
    Vec3 Min() const { return center - Extents(); }
    Vec3 Max() const { return center + Extents(); }
    float Top() const { return Max().y; }
    float Left() const { return Min().x; }
    float Right() const { return Max().x; }
    /// Grows the box until it also covers `p`.
    void Encapsulate(Vec3 p) {
        // Both corners are copied before the assignment changes what they derive from. From -1 to
        // 1, adding x = 3 gives center 1, size 4.
        const Vec3 lo = Min(), hi = Max();
        *this = FromMinMax({std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)},
                           {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)});
    }
    // Two opposite corners are enough for an axis-aligned box.
    void Encapsulate(const Bounds& other) {
        Encapsulate(other.Min());
        Encapsulate(other.Max());
    }
    // Edges count as inside; depth is ignored.
    bool Contains(Vec2 p) const {
        const Vec3 lo = Min(), hi = Max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
    }
};

} // namespace engine
