#pragma once
// Draws the skeleton of the SkeletonAnimation on its object, in world units through
// the object's transform (a negative x scale mirrors it), slot by slot in draw
// order. Shapes painted "ink" or "accent" take this renderer's `ink` and `accent`,
// so one skeleton serves both sides; `color` (Renderer) tints all of it. It draws
// the world transforms as last computed (the AnimationSystem computes them each
// frame; code that moves bones later calls Skeleton::UpdateWorldTransform).
//
// Scene fields: {"type": "SkeletonRenderer", "sortingLayer": "Stage", "sortingOrder": 0,
// "color": "#FFFFFF", "ink": "#1E2228", "accent": "#3D6FA8"}
#include "engine/object/Handle.h"
#include "engine/render/Renderer.h"
#include "engine/render/VectorShape.h"

namespace engine {

class Skeleton;
class SkeletonAnimation;
class TypeRegistry;

class SkeletonRenderer : public Renderer {
public:
    Color ink = ShapePalette{}.ink;
    Color accent = ShapePalette{}.accent;

    /// The skeleton drawn: that of the object's SkeletonAnimation; null when none is built.
    Skeleton* GetSkeleton() const;

    Bounds GetBounds() const override;
    void Draw(DrawContext& context) override;

    static void Register(TypeRegistry& registry);

private:
    mutable Handle<SkeletonAnimation> source;
};

} // namespace engine
