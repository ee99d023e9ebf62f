#pragma once
// A box collider: `size` (local units, before the object's scale) centred on the
// collider's offset. Sides below 0.01 world units after scaling take no part in
// physics (logged once); their bounds still answer.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider2D : public Collider {
public:
    Vec2 Size() const { return size; }
    /// Negative sides are taken as their magnitude.
    void SetSize(Vec2 value);

protected:
    int Outline(Vec2* points) const override;

private:
    friend void RegisterPhysicsTypes(TypeRegistry& registry);
    Vec2 size{1.0f, 1.0f};
};

} // namespace engine
