#pragma once
// A picture in an interface rect: a sprite (an image or a vector sprite by resource
// path, Sprite.h; a vector one fitted and centred, keeping its aspect), vector
// shapes (in the rect's units, the pivot at the origin), or, with neither, a plain
// rectangle with optional rounded corners and an outline (parchment panels, button
// faces). A fill amount shows part of it: HORIZONTAL from the left or right,
// VERTICAL from the bottom or top, RADIAL_360 swept around the centre from the
// bottom, right, top or left edge, clockwise or not (cooldowns).
//
// Limits: a sprite fills horizontally and vertically only (a radial fill draws it
// whole); vector shapes ignore the fill; the outline frames the whole shape.
#include <memory>
#include <utility>
#include <vector>

#include "engine/object/FieldCodec.h"
#include "engine/render/VectorShape.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Sprite;
class Texture;
class TypeRegistry;

class Image : public Graphic {
public:
    enum class FillMethod { NONE, HORIZONTAL, VERTICAL, RADIAL_360 };
    /// HORIZONTAL: LEFT/RIGHT; VERTICAL: BOTTOM/TOP; RADIAL_360: the edge the sweep starts at.
    enum class FillOrigin { BOTTOM, RIGHT, TOP, LEFT };

    ResourceRef sprite;
    /// A sprite keeps its aspect, fitted and centred in the rect.
    bool preserveAspect = false;
    std::vector<VectorShape> shapes;
    float cornerRadius = 0; ///< canvas units
    float outlineWidth = 0; ///< canvas units; 0: none
    Color outlineColor{0.353f, 0.275f, 0.188f, 1}; // #5A4630
    FillMethod fillMethod = FillMethod::NONE;
    FillOrigin fillOrigin = FillOrigin::BOTTOM;
    bool fillClockwise = true;
    float fillAmount = 1;

    void DrawGraphic(DrawContext& context, const RectTransform::Placement& placement, Color tint) override;
    /// The filled outline in own units (the plain-rectangle case; tests check it).
    void FillOutline(const Rect& rect, std::vector<Vec2>& out) const;

    static void Register(TypeRegistry& registry);

private:
    void DrawSprite(DrawContext& context, const RectTransform::Placement& placement, Color color);

    std::shared_ptr<Texture> texture;
    std::shared_ptr<const Sprite> vectorSprite;
    std::string loadedPath;
};

} // namespace engine

template <> struct engine::EnumNames<engine::Image::FillMethod> {
    static constexpr std::pair<engine::Image::FillMethod, const char*> VALUES[] = {
        {engine::Image::FillMethod::NONE, "NONE"},
        {engine::Image::FillMethod::HORIZONTAL, "HORIZONTAL"},
        {engine::Image::FillMethod::VERTICAL, "VERTICAL"},
        {engine::Image::FillMethod::RADIAL_360, "RADIAL_360"}};
};
template <> struct engine::EnumNames<engine::Image::FillOrigin> {
    static constexpr std::pair<engine::Image::FillOrigin, const char*> VALUES[] = {
        {engine::Image::FillOrigin::BOTTOM, "BOTTOM"},
        {engine::Image::FillOrigin::RIGHT, "RIGHT"},
        {engine::Image::FillOrigin::TOP, "TOP"},
        {engine::Image::FillOrigin::LEFT, "LEFT"}};
};
