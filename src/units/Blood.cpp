#include "units/Blood.h"

#include "engine/anim/Animator.h"
#include "engine/loop/Random.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"

namespace game {

namespace {

/// Past the state's end before the animator stops, so the final pose is surely written.
constexpr float SETTLE_SECONDS = 0.1f;

} // namespace

void Blood::OnEnable() {
    // A splash switched off early and on again lasts its full time anew.
    CancelInvoke("SetInActive");
    CancelInvoke("StopAnimating");
    if (engine::Animator* animator = Owner().GetComponent<engine::Animator>()) {
        animator->SetEnabled(true);
        animator->Play("Blood", engine::Random::Value(), 0);
        const float rate = animator->speed > 0 ? animator->speed : 1.0f;
        const float left = (1.0f - animator->NormalisedTime(0)) * animator->CurrentStateLength(0) / rate;
        if (left + SETTLE_SECONDS < LIFE_SECONDS) Invoke("StopAnimating", left + SETTLE_SECONDS);
    }
    Invoke("SetInActive", LIFE_SECONDS);
}

void Blood::SetInActive() { Owner().SetActive(false); }

void Blood::StopAnimating() {
    if (engine::Animator* animator = Owner().GetComponent<engine::Animator>()) animator->SetEnabled(false);
}

void Blood::Register(engine::TypeRegistry& registry) {
    registry.Add<Blood>("Blood")
        .Method("SetInActive", &Blood::SetInActive)
        .Method("StopAnimating", &Blood::StopAnimating);
}

} // namespace game
