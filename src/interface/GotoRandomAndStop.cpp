/*
 * Replays the animator's current state on layer 0 from a random point and freezes it there; an
 * object without an animator only logs a warning.
 */
#include "interface/GotoRandomAndStop.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/loop/Log.h"
#include "engine/loop/Random.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"

namespace game {

void GotoRandomAndStop::Start() {
    auto* animator = Owner().GetComponent<engine::Animator>();
    if (!animator) {
        engine::Log::Warning("GotoRandomAndStop on \"", Owner().Name(), "\": no animator");
        return;
    }
    const std::string state = animator->CurrentStateName(0);
    animator->Play(state, engine::Random::Value(), 0);
    // Playback is held by the speed alone, so the animator stays in place and its state is kept.
    animator->speed = 0;
    animator->Advance(0); // the frame shows at once, not only after the first late step
}

void GotoRandomAndStop::Register(engine::TypeRegistry& registry) { registry.Add<GotoRandomAndStop>("GotoRandomAndStop"); }

} // namespace game
