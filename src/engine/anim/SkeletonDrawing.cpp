/*
 * Goes through the slots in their given order and draws what each one shows, as vector shapes or
 * as a textured quad, skipping slots that are empty or fully transparent.
 */
#include "engine/anim/SkeletonDrawing.h"

#include "engine/render/DrawContext.h"
#include "engine/render/Texture.h"

namespace engine {

void DrawSkeleton(DrawContext& context, const Skeleton& skeleton, const Affine2& toTarget, const ShapePalette& palette) {
    for (const Slot& slot : skeleton.Slots()) {
        const Attachment* attachment = slot.GetAttachment();
        if (!attachment || slot.color.a <= 0) continue;
        // The bone's transform applies first and toTarget second; swapping the factors would
        // misplace attachments wherever toTarget scales or moves.
        const Affine2 m = toTarget * slot.GetBone().World();
        if (attachment->type == Attachment::Type::SHAPES) {
            DrawShapes(context, attachment->shapes, m, slot.color, &palette);
            continue;
        }
        // Textures are cached by path (a missing one is logged once and drawn as nothing).
        auto texture = Texture::Load(attachment->texture);
        if (!texture) continue;
        TextureQuad quad;
        Vec2 corners[4];
        attachment->RegionCorners(corners);
        for (int i = 0; i < 4; ++i) quad.corners[i] = m.Apply(corners[i]);
        quad.source = attachment->region;
        context.DrawTexture(*texture, quad, Multiply(attachment->color, slot.color));
    }
}

} // namespace engine
