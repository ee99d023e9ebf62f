/*
 * Turns a sprite into shapes for a UI image, scaling it evenly to fit the image's rect and
 * centring it there.
 */
#include "menus/SkinCard.h"

#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

namespace {
/// The share of the rect an icon fills, leaving room for the glow's edge.
constexpr float ICON_FILL = 0.86f;
} // namespace

void SkinCard::ShowIcon(engine::Image& image, const engine::Sprite* sprite) {
    // Cleared before the checks, so a missing sprite, rect or bounds leaves an empty image and not
    // the previous icon.
    image.shapes.clear();
    const auto* rect = image.Owner().GetComponent<engine::RectTransform>();
    engine::Bounds bounds;
    if (!sprite || !rect || !sprite->WorldBounds(engine::Affine2{}, bounds)) return;
    const engine::Rect area = rect->LocalRect();
    // The floor keeps a flat or empty sprite from dividing by zero below.
    const float width = std::max(bounds.size.x, 1e-3f), height = std::max(bounds.size.y, 1e-3f);
    // The tighter side decides, which keeps the proportions. A sprite of 2 by 1 in an area of 100
    // by 60 allows 50 and 60, so the scale is 0.86 * 50 = 43 and the icon covers 86 by 43.
    const float scale = ICON_FILL * std::min(area.width / width, area.height / height);
    const engine::Vec2 middle = area.Center();
    // Sprite shapes are drawn less their pivot; the fit takes that into account.
    const engine::Affine2 fit{scale, 0, 0, scale, middle.x - scale * (bounds.center.x + sprite->pivot.x),
                              middle.y - scale * (bounds.center.y + sprite->pivot.y)};
    // Takes a copy of each shape, so the sprite itself, which other images may show, is not
    // altered.
    for (engine::VectorShape shape : sprite->shapes) {
        for (engine::Vec2& point : shape.points) point = fit.Apply(point);
        shape.width *= scale;
        // A negative end width is passed on unscaled, and line widths and radii grow with the
        // points.
        if (shape.widthEnd >= 0) shape.widthEnd *= scale;
        shape.radius *= scale;
        image.shapes.push_back(std::move(shape));
    }
}

void SkinCard::Register(engine::TypeRegistry& registry) {
    registry.Add<SkinCard>("SkinCard")
        .Field("skinImage", &SkinCard::skinImage, "the skin's icon")
        .Field("glow", &SkinCard::glow, "the icon's glow, shown on the selected card")
        .Field("checkBox", &SkinCard::checkBox, "marks the skin the unit wears")
        .Field("costDisplay", &SkinCard::costDisplay, "shown while the skin is not owned")
        .Field("gemCost", &SkinCard::gemCost, "the skin's price in gems");
}

} // namespace game
