#pragma once
// Grows the shop's counter with the screen's width and moves it left as it grows, so
// it keeps clear of the corner on wide screens. Runs every frame from its start.
// Limits: the offset is measured from the placed position plus one unit, so at 4:3
// the counter stands one unit left of where it was placed.
#include "engine/object/Component.h"
#include "engine/object/Math.h"

namespace engine { class TypeRegistry; }

namespace game {

class ShopCounterScaler : public engine::Component {
public:
    float scalingFactor = 1;
    float aspectRatioXOffsetFactor = 1;
    /// The local position the object had at start.
    engine::Vec3 startPosition{};

    /// The 4:3 aspect, where the counter has its placed scale.
    static constexpr float BASE_ASPECT = 1.3333f;

    void Start() override;
    void FrameStep() override;
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
