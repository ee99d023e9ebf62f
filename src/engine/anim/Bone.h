#pragma once
// One bone of a skeleton instance: local values (written by animations and by
// code, reset to the setup pose by every AnimationState apply) and the world
// transform that Skeleton::UpdateWorldTransform computes from them, in the
// skeleton's space (its object's local units, flips included).
#include <cstdint>

#include "engine/anim/SkeletonData.h"
#include "engine/object/Math.h"
#include "engine/render/VectorShape.h"

namespace engine {

class Bone {
public:
    explicit Bone(const BoneData& data) : data(&data) { SetToSetupPose(); }

    const BoneData& Data() const { return *data; }
    const std::string& Name() const { return data->name; }
    int Parent() const { return data->parent; }

    // Local values, degrees and units as in BoneData.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;

    void SetToSetupPose();

    /// The world transform (skeleton space): x' = a x + c y + worldX, y' = b x + d y + worldY.
    const Affine2& World() const { return world; }
    Vec2 WorldPosition() const { return {world.tx, world.ty}; }
    /// The direction of the bone's x axis in skeleton space, degrees.
    float WorldRotation() const;
    Vec2 LocalToWorld(Vec2 local) const { return world.Apply(local); }
    Vec2 WorldToLocal(Vec2 worldPoint) const;

    /// Computes the world transform from the local values and the parent's world
    /// transform (null for a root: the skeleton's flips apply instead).
    void UpdateWorldTransform(const Bone* parent, float flipScaleX, float flipScaleY);

private:
    const BoneData* data;
    Affine2 world;
};

} // namespace engine
