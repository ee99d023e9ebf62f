#pragma once
// A component that follows the remote tuning values. After each update of
// RemoteTuningVariables, NotifyAll reaches every RemotelyTuned component of the loaded
// scenes, inactive objects included (a decoration switched off by the scene must
// still be able to come on). One that comes after the first update (made, or in a
// scene loaded later) is told at once, so it shows the values already there. Each
// component hears each update once. A derived class that overrides OnCreate calls
// this one's.
#include <cstdint>

#include "engine/object/Component.h"

namespace engine { class Scene; }

namespace game {

class RemotelyTuned : public engine::Component {
public:
    /// Called after each update of the tuning values.
    virtual void RemoteVariablesUpdated() = 0;

    /// Calls RemoteVariablesUpdated on every RemotelyTuned of the active and persistent scenes.
    static void NotifyAll();
    /// The same for one scene (a scene loaded after an update).
    static void NotifyScene(engine::Scene& scene);

    void OnCreate() override;

private:
    /// Calls RemoteVariablesUpdated unless this update was already told.
    void Deliver();

    uint64_t toldUpdate = 0;
};

} // namespace game
