/*
 * Holds the object's animator off from OnEnable until the next FrameStep; every later step enables
 * it again, so an animator disabled elsewhere does not stay off while this component is stepping.
 */
#include "interface/AnimateAfterLoad.h"

#include "engine/anim/Animator.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"

namespace game {

void AnimateAfterLoad::OnEnable() {
    if (auto* animator = Owner().GetComponent<engine::Animator>()) animator->SetEnabled(false);
}

void AnimateAfterLoad::FrameStep() {
    if (auto* animator = Owner().GetComponent<engine::Animator>()) animator->SetEnabled(true);
}

void AnimateAfterLoad::Register(engine::TypeRegistry& registry) { registry.Add<AnimateAfterLoad>("AnimateAfterLoad"); }

} // namespace game
