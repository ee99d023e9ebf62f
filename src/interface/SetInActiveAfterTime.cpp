/*
 * Two components that switch their object off after a wait: one compares the clock with a deadline
 * every frame, counting from each enable, while the other does nothing until StartTimer begins a
 * routine.
 */
#include "interface/SetInActiveAfterTime.h"

#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"

namespace game {

namespace {

/// Waits game time, then switches the object off, which hands a pooled effect back.
engine::Routine DeactivateAfter(engine::GameObject* object, double seconds) {
    co_await engine::WaitSeconds{seconds};
    object->SetActive(false);
}

} // namespace

// Set anew on each enable, so a reused object gets its full wait: enabled at 10 with a wait of 2,
// it goes off in the first frame at or after 12.
void SetInActiveAfterTime::OnEnable() { deadline = engine::Time::time() + static_cast<double>(secondsToWait); }

void SetInActiveAfterTime::FrameStep() {
    if (engine::Time::time() >= deadline) Owner().SetActive(false);
}

void SetInActiveAfterTime::Register(engine::TypeRegistry& registry) {
    registry.Add<SetInActiveAfterTime>("SetInActiveAfterTime").Field("secondsToWait", &SetInActiveAfterTime::secondsToWait);
}

// The wait is passed by value, so changing secondsToWait later does not affect a running timer.
void SetInActiveAfterTimeOnDemand::StartTimer() { StartRoutine(DeactivateAfter(&Owner(), secondsToWait)); }

void SetInActiveAfterTimeOnDemand::Register(engine::TypeRegistry& registry) {
    registry.Add<SetInActiveAfterTimeOnDemand>("SetInActiveAfterTimeOnDemand")
        .Field("secondsToWait", &SetInActiveAfterTimeOnDemand::secondsToWait)
        .Method("StartTimer", &SetInActiveAfterTimeOnDemand::StartTimer);
}

} // namespace game
