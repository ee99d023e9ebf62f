/*
 * Remembers one world skeleton at start and steps it by hand while game time stands still.
 */
#include "interface/RigAnimatorWhenGamePaused.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"

namespace game {

void RigAnimatorWhenGamePaused::Start() {
    // An interface skeleton is also a SkeletonAnimation, so the search returns it too and the cast
    // has to rule it out; the first one left is kept.
    for (engine::SkeletonAnimation* candidate : Owner().GetComponents<engine::SkeletonAnimation>())
        if (!dynamic_cast<engine::SkeletonGraphic*>(candidate)) {
            skeleton = candidate;
            return;
        }
}

void RigAnimatorWhenGamePaused::FrameStep() {
    engine::SkeletonAnimation* rig = skeleton.Get();
    // Only a scale of exactly 0 counts as paused: in slow motion at 0.1 this returns.
    if (!rig || rig->useUnscaledTime || engine::Time::TimeScale() != 0.0f) return;
    rig->Update(engine::Time::UnscaledDeltaTime());
}

void RigAnimatorWhenGamePaused::Register(engine::TypeRegistry& registry) {
    registry.Add<RigAnimatorWhenGamePaused>("RigAnimatorWhenGamePaused");
}

} // namespace game
