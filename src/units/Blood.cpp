#include "units/Blood.h"

#include "engine/anim/Animator.h"
#include "engine/loop/Random.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"

namespace game {

void Blood::OnEnable() {
    if (engine::Animator* animator = Owner().GetComponent<engine::Animator>())
        animator->Play("Blood", engine::Random::Value(), 0);
    // A splash switched off early and on again lasts its full time anew.
    CancelInvoke("SetInActive");
    Invoke("SetInActive", LIFE_SECONDS);
}

void Blood::SetInActive() { Owner().SetActive(false); }

void Blood::Register(engine::TypeRegistry& registry) {
    registry.Add<Blood>("Blood").Method("SetInActive", &Blood::SetInActive);
}

} // namespace game
