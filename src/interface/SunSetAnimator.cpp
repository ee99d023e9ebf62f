/*
 * Interpolates a material's texture offset and scale linearly over game time. Start looks up the
 * renderer once; FrameStep adds up the time and writes both values from it on every frame, also
 * after the end, when the progress stays at 1.
 */
#include "interface/SunSetAnimator.h"

#include <algorithm>

#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Renderer.h"

namespace game {

void SunSetAnimator::Start() { renderer = Owner().GetComponent<engine::Renderer>(); }

void SunSetAnimator::FrameStep() {
    // Counted before the renderer check, so the sunset's time goes on even with nothing to draw it
    // on. A registered start value above 0 begins the sunset partway.
    timePassed += engine::Time::DeltaTime();
    engine::Renderer* target = renderer.Get();
    if (!target) return;
    // A length of 0 (or less) shows the goal at once.
    const float p = animationLengthInSeconds > 0.0f ? std::clamp(timePassed / animationLengthInSeconds, 0.0f, 1.0f) : 1.0f;
    engine::Material& material = target->material;
    // With the default values, 30 of 60 s give p = 0.5 and a y offset of 0.25, while the y scale
    // stays 0.5 because its start and goal are equal.
    material.SetTextureOffset(engine::Material::MAIN_TEXTURE, {OFFSET_X, initialOffsetY + (goalOffsetY - initialOffsetY) * p});
    material.SetTextureScale(engine::Material::MAIN_TEXTURE, {SCALE_X, initialYScale + (goalYScale - initialYScale) * p});
}

void SunSetAnimator::Register(engine::TypeRegistry& registry) {
    registry.Add<SunSetAnimator>("SunSetAnimator")
        .Field("animationLengthInSeconds", &SunSetAnimator::animationLengthInSeconds, "game seconds of the whole sunset")
        .Field("initialOffsetY", &SunSetAnimator::initialOffsetY, "texture window y offset at the start")
        .Field("goalOffsetY", &SunSetAnimator::goalOffsetY, "texture window y offset at the end")
        .Field("initialYScale", &SunSetAnimator::initialYScale, "texture window height at the start")
        .Field("goalYScale", &SunSetAnimator::goalYScale, "texture window height at the end")
        .Field("timePassed", &SunSetAnimator::timePassed, "game seconds of the sunset so far");
}

} // namespace game
