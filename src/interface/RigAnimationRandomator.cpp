/*
 * Keeps a figure changing between weighted animations. Start sums the weights and listens for
 * completions on each skeleton that has a state; every completion runs Next, which lets Pick
 * choose an entry and then sets it at a new speed. Until the first completion the figure plays
 * whatever it was already given.
 */
#include "interface/RigAnimationRandomator.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/loop/Random.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"

namespace game {

void RigAnimationRandomator::WeightedAnimation::Describe(engine::FieldTable<WeightedAnimation>& t) {
    t.Field("animation", &WeightedAnimation::animation, "animation name")
        .Field("weight", &WeightedAnimation::weight, "relative chance");
}

void RigAnimationRandomator::Start() {
    // Summed once here, so weights changed after the start would no longer match the total Pick
    // uses.
    total = 0.0f;
    for (const WeightedAnimation& entry : animations) total += entry.weight;
    for (engine::SkeletonAnimation* skeleton : Owner().GetComponents<engine::SkeletonAnimation>()) {
        engine::AnimationState* state = skeleton->State();
        if (!state) continue;
        const bool ui = dynamic_cast<engine::SkeletonGraphic*>(skeleton) != nullptr;
        const float lo = ui ? UI_SPEED_MIN : WORLD_SPEED_MIN, hi = ui ? UI_SPEED_MAX : WORLD_SPEED_MAX;
        state->onComplete.AddListener(this, [this, state, lo, hi](engine::TrackEntry&) { Next(*state, lo, hi); });
    }
}

const RigAnimationRandomator::WeightedAnimation* RigAnimationRandomator::Pick(float v) const {
    float sum = 0.0f;
    for (const WeightedAnimation& entry : animations) {
        sum += entry.weight;
        // With weights 1 and 3 the total is 4: a draw of 0.2 gives 0.8, below 1, and picks the
        // first; 0.25 gives 1, not below 1, and picks the second. The strict comparison also keeps
        // an entry of weight 0 from being picked.
        if (v * total < sum) return &entry;
    }
    return nullptr;
}

void RigAnimationRandomator::Next(engine::AnimationState& state, float minSpeed, float maxSpeed) {
    const WeightedAnimation* chosen = Pick(engine::Random::Value());
    if (!chosen) return;
    // Looping keeps completions coming even when a later pick returns null.
    state.SetAnimation(0, chosen->animation, true);
    state.timeScale = engine::Random::Range(minSpeed, maxSpeed);
}

void RigAnimationRandomator::Register(engine::TypeRegistry& registry) {
    registry.Add<RigAnimationRandomator>("RigAnimationRandomator")
        .Field("animations", &RigAnimationRandomator::animations, "animations to choose from, with weights");
}

} // namespace game
