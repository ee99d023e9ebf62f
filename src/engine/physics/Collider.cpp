/*
 * Ties a collider's enabling, disabling and destruction to its place in the physics world, and
 * computes its world bounds. The setters only mark the shape dirty; the world rebuilds it when it
 * syncs before a step.
 */
#include "engine/physics/Collider.h"

#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Collider::~Collider() {
    // Release clears world, so after OnDestroy this does nothing.
    if (world) world->Release(*this);
}

void Collider::SetTrigger(bool trigger) {
    if (isTrigger == trigger) return;
    isTrigger = trigger;
    shapeDirty = true;
}

void Collider::SetOffset(Vec2 value) {
    offset = value;
    shapeDirty = true;
}

Bounds Collider::GetBounds() const {
    Vec2 local[MAX_POINTS];
    const int count = Outline(local);
    const Transform& transform = GetTransform();
    Vec3 lo = transform.TransformPoint(Vec3(local[0]));
    // Starting from the first corner, not zero, keeps the origin out of the box of a distant
    // shape.
    Vec3 hi = lo;
    for (int i = 1; i < count; ++i) {
        const Vec3 p = transform.TransformPoint(Vec3(local[i]));
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), lo.z};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), hi.z};
    }
    return Bounds::FromMinMax(lo, hi);
}

void Collider::OnEnable() {
    // A collider switched off on an active object is still registered, so it only needs switching
    // on.
    if (world) world->SetColliderOn(*this, true);
    else if (PhysicsWorld* current = PhysicsWorld::Current()) current->Register(*this);
}

void Collider::OnDisable() {
    if (!world) return;
    // Switched off on an active object: the shape stays, filtered. Deactivated or
    // being destroyed: it leaves the world.
    if (Owner().ActiveInHierarchy() && !IsDestroying()) world->SetColliderOn(*this, false);
    else world->Release(*this);
}

void Collider::OnDestroy() {
    if (world) world->Release(*this);
}

} // namespace engine
