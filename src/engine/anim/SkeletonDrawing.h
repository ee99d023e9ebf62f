#pragma once
// Drawing a skeleton's slots, in draw order, through a DrawContext: vector shapes
// and texture regions placed by their bones' world transforms and `toTarget` (the
// skeleton's space to the context's units), each tinted by its slot's colour. The
// world renderer and the interface variant share it.
#include "engine/anim/Skeleton.h"
#include "engine/render/VectorShape.h"

namespace engine {

class DrawContext;

void DrawSkeleton(DrawContext& context, const Skeleton& skeleton, const Affine2& toTarget, const ShapePalette& palette);

} // namespace engine
