#pragma once
// How many screen pixels a canvas unit is, so that an interface designed at the
// reference resolution fits any screen. EXPAND (the default) keeps the whole
// reference area on screen at every aspect (21:9 phones get room at the sides, 4:3
// tablets above and below), so edge-anchored controls stay reachable and nothing
// designed at 1920 × 1080 falls off. MATCH_WIDTH_OR_HEIGHT blends the width and
// height ratios logarithmically by `matchWidthOrHeight` (0 width, 1 height).
#include <utility>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/Math.h"

namespace engine {

class TypeRegistry;

class CanvasScaler : public Component {
public:
    enum class ScreenMatchMode { EXPAND, SHRINK, MATCH_WIDTH_OR_HEIGHT };

    Vec2 referenceResolution{1920, 1080};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::EXPAND;
    float matchWidthOrHeight = 0.5f;

    /// Pixels per canvas unit on a screen of this size (positive).
    float ScaleFactor(Vec2 screen) const;

    static void Register(TypeRegistry& registry);
};

} // namespace engine

template <> struct engine::EnumNames<engine::CanvasScaler::ScreenMatchMode> {
    static constexpr std::pair<engine::CanvasScaler::ScreenMatchMode, const char*> VALUES[] = {
        {engine::CanvasScaler::ScreenMatchMode::EXPAND, "EXPAND"},
        {engine::CanvasScaler::ScreenMatchMode::SHRINK, "SHRINK"},
        {engine::CanvasScaler::ScreenMatchMode::MATCH_WIDTH_OR_HEIGHT, "MATCH_WIDTH_OR_HEIGHT"}};
};
