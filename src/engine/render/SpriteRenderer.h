#pragma once
// Shows a sprite (Sprite.h: an image region or vector shapes, by resource path, a
// sheet entry by `spriteName`) or, when `sprite` is empty, the inline `shapes`, at
// its object's transform. flipX / flipY mirror it about its pivot; shapes painted
// "ink" or "accent" take the renderer's side colours.
#include <memory>
#include <string>
#include <vector>

#include "engine/object/FieldCodec.h"
#include "engine/render/Renderer.h"
#include "engine/render/VectorShape.h"

namespace engine {

class Sprite;
class TypeRegistry;

class SpriteRenderer : public Renderer {
public:
    ResourceRef sprite;
    /// A sprite of the sheet `sprite` names; empty: its first.
    std::string spriteName;
    std::vector<VectorShape> shapes;
    bool flipX = false;
    bool flipY = false;
    Color ink{0.118f, 0.133f, 0.157f, 1};    // #1E2228
    Color accent{0.239f, 0.435f, 0.659f, 1}; // #3D6FA8

    /// Shows this sprite from now on (null: the inline shapes); `sprite` is cleared.
    void SetSprite(std::shared_ptr<const Sprite> value);
    /// The sprite shown now (loaded on first use); null for inline shapes or a missing one.
    const Sprite* CurrentSprite() const;

    Bounds GetBounds() const override;
    void Draw(DrawContext& context) override;
    static void Register(TypeRegistry& registry);

private:
    Affine2 Placement() const;

    mutable std::shared_ptr<const Sprite> loaded;
    mutable std::string loadedPath;
    mutable std::string loadedName;
    bool assigned = false; // SetSprite was used
};

} // namespace engine
