#pragma once
// Slides the sky's picture through a sunset: over `animationLengthInSeconds` of
// game time the main texture window of its renderer's material moves from the
// initial to the goal y offset and y scale (x stays at offset 0.2, scale 0.5), and
// holds there after.
#include "engine/object/Component.h"
#include "engine/object/Handle.h"

namespace engine {
class Renderer;
class TypeRegistry;
} // namespace engine

namespace game {

class SunSetAnimator : public engine::Component {
public:
    static constexpr float OFFSET_X = 0.2f;
    static constexpr float SCALE_X = 0.5f;

    float animationLengthInSeconds = 60.0f;
    float initialOffsetY = 0.0f;
    float goalOffsetY = 0.5f;
    float initialYScale = 0.5f;
    float goalYScale = 0.5f;
    float timePassed = 0.0f;

    void Start() override;
    void FrameStep() override;
    static void Register(engine::TypeRegistry& registry);

private:
    engine::Handle<engine::Renderer> renderer; ///< whose material it moves
};

} // namespace game
