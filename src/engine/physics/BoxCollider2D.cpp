/*
 * Supplies the box's four corners, counter-clockwise from the lower left: size {2, 1} at offset
 * {3, 0} spans x 2 to 4, y -0.5 to 0.5.
 */
#include "engine/physics/BoxCollider2D.h"

#include <cmath>

namespace engine {

void BoxCollider2D::SetSize(Vec2 value) {
    size = {std::fabs(value.x), std::fabs(value.y)};
    ShapeChanged();
}

int BoxCollider2D::Outline(Vec2* points) const {
    const float hx = std::fabs(size.x) * 0.5f, hy = std::fabs(size.y) * 0.5f;
    const Vec2 c = Offset();
    points[0] = {c.x - hx, c.y - hy};
    points[1] = {c.x + hx, c.y - hy};
    points[2] = {c.x + hx, c.y + hy};
    points[3] = {c.x - hx, c.y + hy};
    return 4;
}

} // namespace engine
