/*
 * Two components share one self-renewing timer. OnEnable halts current playback and schedules
 * SetAnimation, which plays and schedules itself again, so the first play comes after a wait and
 * not at the enable. ScheduleNext finds the method by name, so both types must register
 * SetAnimation under METHOD.
 */
#include "interface/AnimationTimeOffset.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ClipAnimation.h"
#include "engine/loop/Log.h"
#include "engine/loop/Random.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"

namespace game {

namespace {

/// One chain per component: whatever wait is pending gives way to the new one.
void ScheduleNext(engine::Component& component, float randomPeriod, float constantPeriod) {
    // Without the cancel, an enable during a pending wait would add a second chain.
    component.CancelInvoke(AnimationTimeOffset::METHOD);
    // With a random period of 2 and a constant of 1, a draw of 0.25 waits 0.25 * 2 + 1 = 1.5
    // seconds; the range is 1 to 3.
    component.Invoke(AnimationTimeOffset::METHOD, engine::Random::Value() * randomPeriod + constantPeriod);
}

} // namespace

void AnimationTimeOffset::OnEnable() {
    if (auto* animator = Owner().GetComponent<engine::Animator>()) animator->StopPlayback();
    else engine::Log::Warning("AnimationTimeOffset on \"", Owner().Name(), "\": no animator");
    ScheduleNext(*this, randomPeriodToWaitFor, constantPeriodToWaitFor);
}

// The animator is looked up at each call and the next wait is set even when there is none, so the
// chain survives a missing animator.
void AnimationTimeOffset::SetAnimation() {
    if (auto* animator = Owner().GetComponent<engine::Animator>()) animator->Play(animation, 0, 0);
    ScheduleNext(*this, randomPeriodToWaitFor, constantPeriodToWaitFor);
}

// The method is registered under the constant that ScheduleNext passes to Invoke; the two must
// stay the same.
void AnimationTimeOffset::Register(engine::TypeRegistry& registry) {
    registry.Add<AnimationTimeOffset>("AnimationTimeOffset")
        .Field("animation", &AnimationTimeOffset::animation, "the animator state played from its start")
        .Field("randomPeriodToWaitFor", &AnimationTimeOffset::randomPeriodToWaitFor, "seconds, times a random 0..1")
        .Field("constantPeriodToWaitFor", &AnimationTimeOffset::constantPeriodToWaitFor, "seconds added to every wait")
        .Method(METHOD, &AnimationTimeOffset::SetAnimation);
}

void AnimationTimeOffsetForAnimations::OnEnable() {
    if (auto* clips = Owner().GetComponent<engine::ClipAnimation>()) clips->Stop();
    else engine::Log::Warning("AnimationTimeOffsetForAnimations on \"", Owner().Name(), "\": no clip player");
    ScheduleNext(*this, randomPeriodToWaitFor, constantPeriodToWaitFor);
}

// Same chain as above, but the clip player chooses what to play, so no state name is needed.
void AnimationTimeOffsetForAnimations::SetAnimation() {
    if (auto* clips = Owner().GetComponent<engine::ClipAnimation>()) clips->Play();
    ScheduleNext(*this, randomPeriodToWaitFor, constantPeriodToWaitFor);
}

void AnimationTimeOffsetForAnimations::Register(engine::TypeRegistry& registry) {
    registry.Add<AnimationTimeOffsetForAnimations>("AnimationTimeOffsetForAnimations")
        .Field("randomPeriodToWaitFor", &AnimationTimeOffsetForAnimations::randomPeriodToWaitFor,
               "seconds, times a random 0..1")
        .Field("constantPeriodToWaitFor", &AnimationTimeOffsetForAnimations::constantPeriodToWaitFor,
               "seconds added to every wait")
        .Method(AnimationTimeOffset::METHOD, &AnimationTimeOffsetForAnimations::SetAnimation);
}

} // namespace game
