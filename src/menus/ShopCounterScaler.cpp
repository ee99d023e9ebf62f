/*
 * Recomputes the counter's scale and position each frame from the camera's aspect, working from
 * the position saved in Start.
 */
#include "menus/ShopCounterScaler.h"

#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Camera.h"

namespace game {

void ShopCounterScaler::Start() {
    // Saved once; measuring from the current position would add the offset again each frame.
    startPosition = Owner().GetTransform().LocalPosition();
    FrameStep();
}

void ShopCounterScaler::FrameStep() {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    // At 16:9 with both factors at 1, wider is about 0.444, so the scale and the shift left are
    // both about 1.444.
    const float wider = camera->Aspect() - BASE_ASPECT;
    const float scale = wider * scalingFactor + 1;
    engine::Transform& transform = Owner().GetTransform();
    transform.SetLocalScale({scale, scale, scale});
    transform.SetLocalPosition(
        {startPosition.x - (wider * aspectRatioXOffsetFactor + 1), startPosition.y, startPosition.z});
}

void ShopCounterScaler::Register(engine::TypeRegistry& registry) {
    registry.Add<ShopCounterScaler>("ShopCounterScaler")
        .Field("scalingFactor", &ShopCounterScaler::scalingFactor, "scale added per unit of aspect above 4:3")
        .Field("aspectRatioXOffsetFactor", &ShopCounterScaler::aspectRatioXOffsetFactor,
               "units moved left per unit of aspect above 4:3");
}

} // namespace game
