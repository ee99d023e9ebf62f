#pragma once
// A picture a SpriteRenderer shows: a region of an image, or vector shapes. By
// resource path, a sprite is either a PNG alone (the whole image, pivot at its
// centre, 100 pixels per unit) or a JSON file:
//
//   vector: {"shapes": [VectorShape, ...], "pivot": [x, y]}    pivot in the shapes' units
//   image:  {"image": "Sprites/Rock", "rect": [x, y, w, h], "pivot": [0.5, 0], "pixelsPerUnit": 100}
//           rect in texels from the image's top-left (default: all of it), pivot as
//           a fraction of the rect from its bottom-left; "image" defaults to the PNG
//           that shares the JSON's resource path
//   sheet:  {"image": "Universal/universal", "pixelsPerUnit": 100,
//            "sprites": [{"name": "Sword", "rect": [x, y, w, h], "pivot": [0.5, 0.1]}, ...]}
//
// Sprites are loaded once and shared; a missing or broken one is null, logged once.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Math.h"
#include "engine/render/Bounds.h"
#include "engine/render/VectorShape.h"

namespace engine {

class DrawContext;
class Texture;
struct TextureTransform;

class Sprite {
public:
    std::string name;
    // An image sprite:
    std::shared_ptr<Texture> texture;
    Rect rect{}; ///< texels from the top-left; empty: the whole image
    float pixelsPerUnit = 100;
    // A vector sprite:
    std::vector<VectorShape> shapes;
    /// Image: a fraction of the rect from its bottom-left. Shapes: the point of the
    /// shapes' own units that sits at the object's origin.
    Vec2 pivot{0.5f, 0.5f};

    bool IsImage() const { return texture != nullptr; }
    /// Draws through `transform` (the renderer's local → world map with any mirroring);
    /// an image shows only the part of its rect that `window` selects (Material.h).
    void Draw(DrawContext& context, const Affine2& transform, Color tint, const ShapePalette* palette = nullptr,
              const TextureTransform* window = nullptr) const;
    /// The world box of what Draw draws; false when it draws nothing.
    bool WorldBounds(const Affine2& transform, Bounds& out) const;
    /// Draws it as large as fits, centred, in `rect` (in the units of `toScreen`, an
    /// interface element's placement), keeping its aspect.
    void DrawFitted(DrawContext& context, const Rect& rect, const Affine2& toScreen, Color tint) const;

    /// A sprite by resource path (JSON preferred over PNG when both exist); for a
    /// sheet, its first sprite. Null (logged once) when missing or broken.
    static std::shared_ptr<const Sprite> Load(std::string_view resourcePath);
    /// One named sprite of a sheet; null (logged once) when there is none.
    static std::shared_ptr<const Sprite> Load(std::string_view resourcePath, std::string_view spriteName);
    /// Every sprite of a sheet (or the one sprite of a plain sprite file), in file order.
    static std::vector<std::shared_ptr<const Sprite>> LoadSheet(std::string_view resourcePath);
    static void ClearCache();
};

} // namespace engine
