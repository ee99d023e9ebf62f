/*
 * Shows a sprite, or inline vector shapes when no sprite is set, at its object's place in the
 * world. CurrentSprite chooses between a sprite assigned from code and one loaded on demand from
 * the path and name fields. Draw and GetBounds both use it together with Placement, which adds the
 * mirroring.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Sprite.h"

namespace engine {

void SpriteRenderer::SetSprite(std::shared_ptr<const Sprite> value) {
    loaded = std::move(value);
    // A non-empty path wins over an assigned sprite, so it has to be cleared here. Passing null
    // leaves neither, and the inline shapes show.
    sprite.path.clear();
    spriteName.clear();
    loadedPath.clear();
    loadedName.clear();
    assigned = loaded != nullptr;
}

const Sprite* SpriteRenderer::CurrentSprite() const {
    if (assigned && sprite.path.empty()) return loaded.get();
    if (sprite.path.empty()) return nullptr;
    // Loads again only after a field changed. A null result is remembered as well, so a missing
    // sprite costs no lookup per frame.
    if (sprite.path != loadedPath || spriteName != loadedName) {
        loadedPath = sprite.path;
        loadedName = spriteName;
        loaded = spriteName.empty() ? Sprite::Load(sprite.path) : Sprite::Load(sprite.path, spriteName);
    }
    return loaded.get();
}

Affine2 SpriteRenderer::Placement() const {
    // As the right-hand factor, the flip acts in local space, before the object's rotation and
    // position.
    return LocalToWorld() * Affine2{flipX ? -1.0f : 1.0f, 0, 0, flipY ? -1.0f : 1.0f, 0, 0};
}

Bounds SpriteRenderer::GetBounds() const {
    const Affine2 placement = Placement();
    const float z = SortingZ();
    Bounds bounds{{placement.tx, placement.ty, z}, {}};
    const Sprite* shown = CurrentSprite();
    const bool any = shown ? shown->WorldBounds(placement, bounds) : ShapesBounds(shapes, placement, bounds);
    // The box of an image sprite comes back with z at 0, so the object's depth is put back.
    if (any) bounds.center.z = z;
    return bounds;
}

void SpriteRenderer::Draw(DrawContext& context) {
    const ShapePalette palette{ink, accent};
    const Affine2 placement = Placement();
    // White, because the frame has already pushed `color` as the tint. A path that fails to load
    // draws nothing.
    if (const Sprite* shown = CurrentSprite()) shown->Draw(context, placement, Color::White(), &palette, material.MainTexture());
    else if (sprite.path.empty()) DrawShapes(context, shapes, placement, Color::White(), &palette);
}

void SpriteRenderer::Register(TypeRegistry& registry) {
    registry.Add<SpriteRenderer>("SpriteRenderer")
        .Base<Renderer>()
        .Field("sprite", &SpriteRenderer::sprite, "resource path of a PNG or a sprite JSON")
        .Field("spriteName", &SpriteRenderer::spriteName, "a named sprite of the sheet; empty: the first")
        .Field("shapes", &SpriteRenderer::shapes, "inline vector shapes, used when sprite is empty")
        .Field("flipX", &SpriteRenderer::flipX, "mirrors left to right about the pivot")
        .Field("flipY", &SpriteRenderer::flipY, "mirrors top to bottom about the pivot")
        .Field("ink", &SpriteRenderer::ink, "colour of shapes painted \"ink\"")
        .Field("accent", &SpriteRenderer::accent, "colour of shapes painted \"accent\"");
}

} // namespace engine
