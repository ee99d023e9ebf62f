#pragma once
// Base of the 2D collision shapes. A collider is part of the nearest Rigidbody2D on
// its object or above it; with no Rigidbody2D there at all it is static (it gets a
// static body of its own). Under a Rigidbody2D that has no body (disabled, inactive)
// it takes no part.
//
// On and off: a collider is "on" while it is enabled, its object active and neither
// being destroyed. Switching it off takes its shape out of the world (the body moves
// on unchanged: masses are explicit), and switching it on puts it back before the next
// step; trigger messages and their rules are in PhysicsWorld.h.
//
// The shape follows the object's world transform below the body: scale (a negative
// x scale mirrors it, offset included), rotation and position relative to the body's
// object. It is rebuilt at the next step after the Transform (or the collider's
// settings) change. GetBounds() is computed from the same shape, tight (no Box2D
// skin), in world units, and answers also while the collider is off or inactive.
#include <cstdint>

#include "engine/object/Component.h"
#include "engine/object/Math.h"
#include "engine/render/Bounds.h"

class b2Body;
class b2Fixture;

namespace engine {

class PhysicsWorld;
class Rigidbody2D;
class TypeRegistry;

class Collider : public Component {
public:
    /// The most outline points a shape may have.
    static constexpr int MAX_POINTS = 8;

    ~Collider() override;

    bool IsTrigger() const { return isTrigger; }
    void SetTrigger(bool trigger);
    /// The shape's centre in the object's local units.
    Vec2 Offset() const { return offset; }
    void SetOffset(Vec2 value);

    /// The world box of the shape (z: the object's world z, no depth).
    Bounds GetBounds() const;
    /// The body this collider moves with; null while static or not yet in the world.
    Rigidbody2D* AttachedRigidbody() const { return attached; }
    /// Enabled, on an active object, not being destroyed: meets other colliders.
    bool IsOn() const { return IsActiveAndEnabled(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    /// Writes the outline in the object's local units (before its transform) and
    /// answers the number of points (3..MAX_POINTS, convex).
    virtual int Outline(Vec2* points) const = 0;
    /// Subclasses call this when their shape's settings change.
    void ShapeChanged() { shapeDirty = true; }

private:
    friend class PhysicsWorld;
    friend void RegisterPhysicsTypes(TypeRegistry& registry);

    // Settings (template fields).
    Vec2 offset{};
    bool isTrigger = false;

    // World state.
    PhysicsWorld* world = nullptr;
    b2Fixture* fixture = nullptr;
    b2Body* ownBody = nullptr;       // the static body of a collider without Rigidbody2D
    Rigidbody2D* attached = nullptr; // the rigidbody whose body holds the fixture
    size_t worldIndex = 0;
    uint64_t seenVersion = 0;        // the Transform version the fixture was built at
    Vec2 points[MAX_POINTS]{};       // the fixture's outline in its body's frame
    int pointCount = 0;
    bool resolveDirty = true;        // find the body again
    bool shapeDirty = true;          // settings changed
    bool filterOn = false;
    bool synced = false;             // the fixture matched the Transform at this step
    bool warnedShape = false;
};

} // namespace engine
