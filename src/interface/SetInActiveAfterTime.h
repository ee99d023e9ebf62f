#pragma once
// Presentation timers that deactivate their object, returning a pooled effect to its
// pool: SetInActiveAfterTime a given time after each enable, SetInActiveAfterTimeOnDemand
// a given time after each StartTimer call (every call starts one more wait).
#include "engine/loop/Routine.h"
#include "engine/object/Component.h"

namespace engine { class TypeRegistry; }

namespace game {

class SetInActiveAfterTime : public engine::Component {
public:
    float secondsToWait = 1.0f;
    void OnEnable() override;
    void FrameStep() override;
    static void Register(engine::TypeRegistry& registry);

private:
    // A deadline in game time rather than a routine: these run on every hit effect,
    // and a routine's frame is a heap allocation.
    double deadline = 0.0;
};

class SetInActiveAfterTimeOnDemand : public engine::Component {
public:
    float secondsToWait = 1.0f;
    void StartTimer();
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
