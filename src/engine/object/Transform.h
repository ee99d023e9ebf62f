#pragma once
// Where an object stands: a local position, a rotation about the view axis (degrees,
// counter-clockwise), a local scale, a parent and ordered children. World values
// compose down the parent chain: world = parent · translate · rotate · scale. A
// negative x scale mirrors everything below it. z is depth for drawing order only
// (the field sets z = y; a smaller z draws in front); it is offset by the parent's
// z and scaled by its z scale, never rotated.
#include <cstdint>
#include <vector>

#include "engine/object/Math.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& Owner() const { return owner; }

    Vec3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(Vec3 p) { localPosition = p; Touch(); }
    float LocalRotation() const { return localRotation; }
    void SetLocalRotation(float degrees) { localRotation = degrees; Touch(); }
    Vec3 LocalScale() const { return localScale; }
    void SetLocalScale(Vec3 s) { localScale = s; Touch(); }

    Vec3 Position() const { return parent ? ParentPoint(localPosition) : localPosition; }
    void SetPosition(Vec3 world);
    /// The sum of the rotations down the chain.
    float Rotation() const;
    void SetRotation(float degrees);
    /// The product of the scales down the chain (exact for unrotated chains).
    Vec3 LossyScale() const;

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    /// A direction from local to world space (rotation and scale, no translation).
    Vec2 TransformVector(Vec2 local) const;

    GameObject* Parent() const { return parent; }
    /// Re-parents (null: to the scene root); keeps the world position, rotation and
    /// scale when `keepWorld` is true. Refuses (logged) to make a cycle.
    void SetParent(GameObject* newParent, bool keepWorld = true);
    const std::vector<GameObject*>& Children() const { return children; }
    int ChildCount() const { return static_cast<int>(children.size()); }
    /// Room for `count` children, so that joining later takes no heap (pooled copies).
    void ReserveChildren(size_t count) { children.reserve(count); }
    GameObject* Child(int index) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    bool IsChildOf(const GameObject& ancestor) const;

    /// Grows whenever this transform or one above it changes or is re-parented;
    /// readers such as physics fixtures compare it to know when to rebuild.
    uint64_t Version() const { return parent ? ChainVersion() : localVersion; }

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    struct Affine {
        float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0; // x' = a x + c y + tx; y' = b x + d y + ty
        float z = 0, zScale = 1;
    };
    Affine LocalMatrix() const;
    Affine WorldMatrix() const;
    /// A point of the parent's local space in world space.
    Vec3 ParentPoint(Vec3 point) const;
    void Touch();
    /// Version() of a transform under a parent: the newest along the chain.
    uint64_t ChainVersion() const;

    GameObject& owner;
    Vec3 localPosition{};
    float localRotation = 0;
    Vec3 localScale{1, 1, 1};
    GameObject* parent = nullptr;
    std::vector<GameObject*> children;
    uint64_t localVersion = 0;
};

} // namespace engine
