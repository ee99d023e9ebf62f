/*
 * Draws an element from the first source it has: a sprite, else vector shapes, else a rounded
 * rectangle with an optional outline. DrawGraphic picks the source and combines the colours.
 * DrawSprite loads the sprite when its path changes and cuts a texture to the fill amount, while
 * FillOutline builds the rectangle's partly filled polygon. Geometry is worked out in the rect's
 * units and taken to pixels by the placement's matrix.
 */
#include "engine/ui/Image.h"

#include "engine/content/ResourceIndex.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

void Image::FillOutline(const Rect& rect, std::vector<Vec2>& out) const {
    const float amount = math::Clamp01(fillAmount);
    if (fillMethod == FillMethod::RADIAL_360) {
        // Degrees, counted from the right-hand side with the top at 90.
        float start = -90; // BOTTOM
        if (fillOrigin == FillOrigin::RIGHT) start = 0;
        else if (fillOrigin == FillOrigin::TOP) start = 90;
        else if (fillOrigin == FillOrigin::LEFT) start = 180;
        ui::RadialFill(rect, cornerRadius, start, fillClockwise, amount, out);
        return;
    }
    ui::RoundedRect(rect, cornerRadius, out);
    if (fillMethod == FillMethod::HORIZONTAL) {
        // At 0 the outline is emptied, and DrawGraphic then skips the fill. Otherwise it is cut at
        // a line: for x -50, width 200 and amount 0.25 the cut is at 0 from the left, or at 100
        // from the right.
        if (amount <= 0) out.clear();
        else if (fillOrigin == FillOrigin::RIGHT) ui::ClipToHalfPlane(out, 0, rect.x + rect.width * (1 - amount), true);
        else ui::ClipToHalfPlane(out, 0, rect.x + rect.width * amount, false);
    } else if (fillMethod == FillMethod::VERTICAL) {
        if (amount <= 0) out.clear();
        else if (fillOrigin == FillOrigin::TOP) ui::ClipToHalfPlane(out, 1, rect.y + rect.height * (1 - amount), true);
        else ui::ClipToHalfPlane(out, 1, rect.y + rect.height * amount, false);
    }
}

void Image::DrawSprite(DrawContext& context, const RectTransform::Placement& placement, Color drawColor) {
    // The path is remembered before loading, so a load that fails is not tried again each frame,
    // only after the path changes.
    if (loadedPath != sprite.path) {
        loadedPath = sprite.path;
        texture = nullptr;
        vectorSprite = nullptr;
        const ResourceIndex* index = ResourceIndex::Current();
        // A JSON description is tried first; one that only describes an image is dropped, and the
        // path is loaded as a texture instead.
        if (index && index->FilePath(sprite.path, {"json"})) {
            vectorSprite = Sprite::Load(sprite.path);
            if (vectorSprite && vectorSprite->IsImage()) vectorSprite = nullptr;
        }
        if (!vectorSprite) texture = Texture::Load(sprite.path);
    }
    if (vectorSprite) {
        vectorSprite->DrawFitted(context, placement.rect, placement.toScreen, drawColor);
        return;
    }
    if (!texture) return;
    Rect r = placement.rect;
    // Shrinks the longer side and centres the result: a square texture in a 200 × 100 rect becomes
    // 100 wide, moved right by 50. The size checks keep zeros out of the divisions.
    if (preserveAspect && texture->Width() > 0 && texture->Height() > 0 && r.width > 0 && r.height > 0) {
        const float aspect = static_cast<float>(texture->Width()) / static_cast<float>(texture->Height());
        if (r.width / r.height > aspect) {
            const float w = r.height * aspect;
            r.x += 0.5f * (r.width - w);
            r.width = w;
        } else {
            const float h = r.width / aspect;
            r.y += 0.5f * (r.height - h);
            r.height = h;
        }
    }
    Rect source{0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    const float amount = math::Clamp01(fillAmount);
    // Rect and source are cut by the same fraction, so the picture is uncovered, not squeezed. At
    // 0.25 from the right, a rect 100 wide moves by 75 and keeps 25, while a 64-texel source
    // starts at 48 and keeps 16.
    if (fillMethod == FillMethod::HORIZONTAL) {
        if (amount <= 0) return;
        if (fillOrigin == FillOrigin::RIGHT) {
            r.x += r.width * (1 - amount);
            source.x += source.width * (1 - amount);
        }
        r.width *= amount;
        source.width *= amount;
    } else if (fillMethod == FillMethod::VERTICAL) {
        // Filling from the bottom leaves the rect's y alone and skips the source's upper rows: at
        // 0.25 of 64 rows it starts at row 48.
        if (amount <= 0) return;
        // Texel rows run top down.
        if (fillOrigin == FillOrigin::TOP) r.y += r.height * (1 - amount);
        else source.y += source.height * (1 - amount);
        r.height *= amount;
        source.height *= amount;
    }
    const Affine2& m = placement.toScreen;
    TextureQuad quad{{m.Apply({r.x, r.y}), m.Apply({r.x + r.width, r.y}), m.Apply({r.x + r.width, r.y + r.height}),
                      m.Apply({r.x, r.y + r.height})},
                     source};
    context.DrawTexture(*texture, quad, drawColor);
}

void Image::DrawGraphic(DrawContext& context, const RectTransform::Placement& placement, Color tint) {
    const Color drawColor = Multiply(color, tint);
    // Also leaves out the outline, whatever the alpha of outlineColor.
    if (drawColor.a <= 0) return;
    if (!sprite.Empty()) {
        DrawSprite(context, placement, drawColor);
        return;
    }
    if (!shapes.empty()) {
        DrawShapes(context, shapes, placement.toScreen, drawColor);
        return;
    }
    // One outline buffer for every image: it grows to the largest once.
    static thread_local std::vector<Vec2> scratch;
    FillOutline(placement.rect, scratch);
    // Fewer than three points enclose no area, as after a fill amount of 0.
    if (scratch.size() >= 3) {
        for (Vec2& p : scratch) p = placement.toScreen.Apply(p);
        context.FillPolygon(scratch, drawColor);
    }
    if (outlineWidth > 0) {
        // Moves the path in by half the line width, so a stroke centred on it stays within the
        // rect: width 4 on 100 × 50 with radius 10 gives a 96 × 46 path with radius 8. The outline
        // is built from the whole rect, so it shows the full frame at any fill amount.
        const float half = 0.5f * outlineWidth;
        const Rect& r = placement.rect;
        ui::RoundedRect({r.x + half, r.y + half, r.width - outlineWidth, r.height - outlineWidth},
                        cornerRadius - half, scratch);
        for (Vec2& p : scratch) p = placement.toScreen.Apply(p);
        // The points are already in pixels, so the width has to be scaled to match.
        context.StrokePolygon(scratch, outlineWidth * placement.toScreen.Scale(), Multiply(outlineColor, tint));
    }
}

void Image::Register(TypeRegistry& registry) {
    registry.Add<Image>("Image")
        .Base<Graphic>()
        .Field("sprite", &Image::sprite, "image resource path (empty: shapes or a plain rectangle)")
        .Field("preserveAspect", &Image::preserveAspect, "a sprite keeps its aspect, fitted in the rect")
        .Field("shapes", &Image::shapes, "vector shapes in the rect's units, pivot at the origin")
        .Field("cornerRadius", &Image::cornerRadius, "plain rectangle: corner radius, canvas units")
        .Field("outlineWidth", &Image::outlineWidth, "plain rectangle: outline width, canvas units (0: none)")
        .Field("outlineColor", &Image::outlineColor, "plain rectangle: outline colour")
        .Field("fillMethod", &Image::fillMethod, "NONE, HORIZONTAL, VERTICAL or RADIAL_360")
        .Field("fillOrigin", &Image::fillOrigin, "BOTTOM, RIGHT, TOP or LEFT")
        .Field("fillClockwise", &Image::fillClockwise, "RADIAL_360: sweep clockwise")
        .Field("fillAmount", &Image::fillAmount, "0..1");
}

} // namespace engine
