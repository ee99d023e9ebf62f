/*
 * Turns the ratios of screen size to reference size into one uniform scale, chosen by
 * screenMatchMode.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/object/TypeRegistry.h"

namespace engine {

float CanvasScaler::ScaleFactor(Vec2 screen) const {
    // Keeps zero and negative sizes out of the divisions and logarithms below.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    const float sx = screen.x / referenceResolution.x, sy = screen.y / referenceResolution.y;
    switch (screenMatchMode) {
    case ScreenMatchMode::EXPAND: return std::min(sx, sy);
    case ScreenMatchMode::SHRINK: return std::max(sx, sy);
    case ScreenMatchMode::MATCH_WIDTH_OR_HEIGHT: {
        const float t = math::Clamp01(matchWidthOrHeight);
        // Blending logarithms weighs doubling and halving alike: ratios 2 and 0.5 at t 0.5 give 1,
        // where a plain average would give 1.25.
        return std::exp2(std::log2(sx) * (1 - t) + std::log2(sy) * t);
    }
    }
    return 1.0f;
}

void CanvasScaler::Register(TypeRegistry& registry) {
    registry.Add<CanvasScaler>("CanvasScaler")
        .Field("referenceResolution", &CanvasScaler::referenceResolution, "the design size in pixels")
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode, "EXPAND, SHRINK or MATCH_WIDTH_OR_HEIGHT")
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight, "MATCH_WIDTH_OR_HEIGHT: 0 width … 1 height");
}

} // namespace engine
