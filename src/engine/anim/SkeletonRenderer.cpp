/*
 * Supplies the skeleton of the animation component on the same object, and measures and draws it
 * through the object's transform. GetBounds and Draw both go through GetSkeleton, which keeps the
 * component it found in a handle, so the component search is not repeated on every call.
 */
#include "engine/anim/SkeletonRenderer.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonDrawing.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"

namespace engine {

// While the handle yields nothing the search runs again on each call, so an animation added after
// this renderer is still picked up.
Skeleton* SkeletonRenderer::GetSkeleton() const {
    SkeletonAnimation* animation = source.Get();
    if (!animation) {
        animation = Owner().GetComponent<SkeletonAnimation>();
        source.Reset(animation);
    }
    return animation ? animation->GetSkeleton() : nullptr;
}

Bounds SkeletonRenderer::GetBounds() const {
    const Affine2 toWorld = LocalToWorld();
    const float z = SortingZ();
    Vec2 lo, hi;
    const Skeleton* skeleton = GetSkeleton();
    if (!skeleton || !skeleton->GetBounds(lo, hi)) return {{toWorld.tx, toWorld.ty, z}, {}};
    // The box of the four mapped corners (the object may be turned or mirrored).
    const Vec2 corners[4] = {toWorld.Apply(lo), toWorld.Apply({hi.x, lo.y}), toWorld.Apply(hi),
                             toWorld.Apply({lo.x, hi.y})};
    // Starting from a corner rather than from zero keeps the world origin out of the box. Mirrored
    // by x scale -1, local x from -1 to 3 becomes 1 to -3, so the minimum is -3.
    Vec2 min = corners[0], max = corners[0];
    for (const Vec2& c : corners) {
        min = {std::min(min.x, c.x), std::min(min.y, c.y)};
        max = {std::max(max.x, c.x), std::max(max.y, c.y)};
    }
    return Bounds::FromMinMax({min.x, min.y, z}, {max.x, max.y, z});
}

void SkeletonRenderer::Draw(DrawContext& context) {
    const Skeleton* skeleton = GetSkeleton();
    if (!skeleton) return;
    // The frame has pushed `color` as the context's tint already.
    ShapePalette palette;
    palette.ink = ink;
    palette.accent = accent;
    DrawSkeleton(context, *skeleton, LocalToWorld(), palette);
}

void SkeletonRenderer::Register(TypeRegistry& registry) {
    registry.Add<SkeletonRenderer>("SkeletonRenderer")
        .Base<Renderer>()
        .Field("ink", &SkeletonRenderer::ink, "replaces shapes painted \"ink\" (the side's colour)")
        .Field("accent", &SkeletonRenderer::accent, "replaces shapes painted \"accent\" (sashes, weapons)");
}

} // namespace engine
