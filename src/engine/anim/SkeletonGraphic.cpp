#include "engine/anim/SkeletonGraphic.h"

#include "engine/anim/SkeletonDrawing.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/GeometryDrawContext.h"
#include "engine/render/ViewTransform.h"

namespace engine {

SkeletonGraphic::~SkeletonGraphic() {
    if (overlayOwner && RenderSystem::Current() == overlayOwner) overlayOwner->RemoveOverlay(this);
}

Rect SkeletonGraphic::ScreenRect() const { return {position.x, position.y, size.x, size.y}; }

float SkeletonGraphic::Scale() const {
    if (pixelsPerUnit > 0) return pixelsPerUnit;
    const Skeleton* skeleton = GetSkeleton();
    if (!skeleton) return 1;
    if (fittedData != &skeleton->Data()) {
        // Measured once, on the pose it first shows, so the figure does not breathe in size.
        Vec2 lo, hi;
        fittedData = &skeleton->Data();
        fittedHeight = skeleton->GetBounds(lo, hi) ? std::max(hi.y, 0.0f) - std::min(lo.y, 0.0f) : 0.0f;
    }
    return fittedHeight > 0 ? size.y / fittedHeight : 1.0f;
}

void SkeletonGraphic::DrawInto(DrawContext& context) const {
    const Skeleton* skeleton = GetSkeleton();
    if (!skeleton) return;
    const float s = Scale();
    const Affine2 toPixels{s, 0, 0, s, position.x + size.x * 0.5f, position.y};
    ShapePalette palette;
    palette.ink = ink;
    palette.accent = accent;
    context.PushTint(color);
    DrawSkeleton(context, *skeleton, toPixels, palette);
    context.PopTint();
}

void SkeletonGraphic::DrawOverlay(SDL_Renderer* renderer, int width, int height) {
    if (!IsReady()) return;
    GeometryDrawContext context(renderer);
    context.SetView(ViewTransform::Pixels(width, height));
    DrawInto(context);
    context.Flush();
}

void SkeletonGraphic::OnEnable() {
    SkeletonAnimation::OnEnable();
    overlayOwner = RenderSystem::Current();
    if (overlayOwner) overlayOwner->AddOverlay(this);
}

void SkeletonGraphic::OnDisable() {
    if (overlayOwner && RenderSystem::Current() == overlayOwner) overlayOwner->RemoveOverlay(this);
    overlayOwner = nullptr;
    SkeletonAnimation::OnDisable();
}

void SkeletonGraphic::Register(TypeRegistry& registry) {
    registry.Add<SkeletonGraphic>("SkeletonGraphic")
        .Base<SkeletonAnimation>()
        .Field("position", &SkeletonGraphic::position, "bottom-left corner of its rectangle, pixels")
        .Field("size", &SkeletonGraphic::size, "width and height of its rectangle, pixels")
        .Field("pixelsPerUnit", &SkeletonGraphic::pixelsPerUnit, "skeleton scale; 0 fits the first pose's height")
        .Field("color", &SkeletonGraphic::color, "tints everything it draws")
        .Field("ink", &SkeletonGraphic::ink, "replaces shapes painted \"ink\"")
        .Field("accent", &SkeletonGraphic::accent, "replaces shapes painted \"accent\"")
        .Field("order", &SkeletonGraphic::order, "overlay order (rising)");
}

} // namespace engine
