/*
 * Shows an animated skeleton as a screen overlay, or inside a rectangle handed in by a caller.
 * Enabling registers it with the current render system; disabling or destroying takes it off
 * again. DrawOverlay sets up a pixel view and goes through DrawInto to DrawInRect, which scales,
 * places and tints the figure. Under a canvas DrawOverlay draws nothing, so the figure is not
 * drawn twice.
 */
#include "engine/anim/SkeletonGraphic.h"

#include "engine/anim/SkeletonDrawing.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/GeometryDrawContext.h"
#include "engine/render/ViewTransform.h"

namespace engine {

SkeletonGraphic::~SkeletonGraphic() {
    // The remembered render system is called only while it is still the current one. After
    // OnDisable the pointer is null and nothing happens here.
    if (overlayOwner && RenderSystem::Current() == overlayOwner) overlayOwner->RemoveOverlay(this);
}

Rect SkeletonGraphic::ScreenRect() const { return {position.x, position.y, size.x, size.y}; }

float SkeletonGraphic::Scale(float height) const {
    if (pixelsPerUnit > 0) return pixelsPerUnit;
    const Skeleton* skeleton = GetSkeleton();
    if (!skeleton) return 1;
    if (fittedData != &skeleton->Data()) {
        // Measured once, on the pose it first shows, so the figure does not breathe in size.
        Vec2 lo, hi;
        fittedData = &skeleton->Data();
        // The measured span takes in y = 0, because the skeleton's origin sits on the rectangle's
        // bottom edge. Bounds from 20 to 190 count as 190; in a rectangle 380 high that gives a
        // scale of 2. Without bounds the height is 0 and the scale 1.
        fittedHeight = skeleton->GetBounds(lo, hi) ? std::max(hi.y, 0.0f) - std::min(lo.y, 0.0f) : 0.0f;
    }
    return fittedHeight > 0 ? height / fittedHeight : 1.0f;
}

void SkeletonGraphic::DrawInto(DrawContext& context) const {
    DrawInRect(context, ScreenRect(), Affine2{}, Color::White());
}

void SkeletonGraphic::DrawInRect(DrawContext& context, const Rect& rect, const Affine2& toScreen, Color tint) const {
    const Skeleton* skeleton = GetSkeleton();
    if (!skeleton) return;
    const float s = Scale(rect.height);
    // Puts the origin at the middle of the bottom edge: x = 100 and width = 200 place it at 200.
    const Affine2 local{s, 0, 0, s, rect.x + rect.width * 0.5f, rect.y};
    ShapePalette palette;
    palette.ink = ink;
    palette.accent = accent;
    context.PushTint(Multiply(color, tint));
    DrawSkeleton(context, *skeleton, toScreen * local, palette);
    context.PopTint();
}

void SkeletonGraphic::DrawOverlay(SDL_Renderer* renderer, int width, int height) {
    if (!IsReady() || hostedByCanvas) return;
    GeometryDrawContext context(renderer);
    context.SetView(ViewTransform::Pixels(width, height));
    DrawInto(context);
    context.Flush();
}

namespace {
// The interface toolkit sits above this folder, so it is found by its registered names.
bool HasComponentNamed(const GameObject& object, std::string_view typeName) {
    for (const auto& c : object.Components())
        if (const TypeInfo* type = c->Type(); type && type->name == typeName) return true;
    return false;
}
} // namespace

void SkeletonGraphic::OnEnable() {
    SkeletonAnimation::OnEnable();
    hostedByCanvas = false;
    // Worked out once on enabling, from the owner upwards, so a later change of parent counts only
    // after enabling again.
    if (HasComponentNamed(Owner(), "RectTransform"))
        for (const GameObject* o = &Owner(); o && !hostedByCanvas; o = o->Parent())
            hostedByCanvas = HasComponentNamed(*o, "Canvas");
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
