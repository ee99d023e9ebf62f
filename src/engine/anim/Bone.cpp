#include "engine/anim/Bone.h"

#include <cmath>

namespace engine {

void Bone::SetToSetupPose() {
    x = data->x;
    y = data->y;
    rotation = data->rotation;
    scaleX = data->scaleX;
    scaleY = data->scaleY;
    shearX = data->shearX;
    shearY = data->shearY;
}

float Bone::WorldRotation() const { return std::atan2(world.b, world.a) * math::RAD_TO_DEG; }

Vec2 Bone::WorldToLocal(Vec2 p) const {
    const float det = world.a * world.d - world.c * world.b;
    if (std::fabs(det) < 1e-12f) return {};
    const float dx = p.x - world.tx, dy = p.y - world.ty;
    return {(dx * world.d - dy * world.c) / det, (dy * world.a - dx * world.b) / det};
}

void Bone::UpdateWorldTransform(const Bone* parent, float flipScaleX, float flipScaleY) {
    // The local matrix: the x axis turned by rotation + shearX, the y axis by
    // rotation + 90 + shearY, each scaled. Without shear one sine and cosine serve.
    float la, lb, lc, ld; // columns (la, lb) = x axis, (lc, ld) = y axis
    const float r = rotation * math::DEG_TO_RAD;
    if (shearX == 0 && shearY == 0) {
        const float cs = std::cos(r), sn = std::sin(r);
        la = cs * scaleX;
        lb = sn * scaleX;
        lc = -sn * scaleY;
        ld = cs * scaleY;
    } else {
        const float rx = r + shearX * math::DEG_TO_RAD;
        const float ry = r + (90.0f + shearY) * math::DEG_TO_RAD;
        la = std::cos(rx) * scaleX;
        lb = std::sin(rx) * scaleX;
        lc = std::cos(ry) * scaleY;
        ld = std::sin(ry) * scaleY;
    }
    if (!parent) {
        world = {la * flipScaleX, lb * flipScaleY, lc * flipScaleX, ld * flipScaleY, x * flipScaleX, y * flipScaleY};
        return;
    }
    const Affine2& p = parent->world;
    world.a = p.a * la + p.c * lb;
    world.b = p.b * la + p.d * lb;
    world.c = p.a * lc + p.c * ld;
    world.d = p.b * lc + p.d * ld;
    world.tx = p.a * x + p.c * y + p.tx;
    world.ty = p.b * x + p.d * y + p.ty;
}

} // namespace engine
