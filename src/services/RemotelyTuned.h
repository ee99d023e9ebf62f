#pragma once
// A component that follows the remote tuning values: after each update of
// RemoteTuningVariables the tuning service calls NotifyAll, which reaches every
// RemotelyTuned component of the loaded scenes, inactive objects included (a
// decoration switched off by the scene must still be able to come on).
#include "engine/object/Component.h"

namespace game {

class RemotelyTuned : public engine::Component {
public:
    /// Called after each update of the tuning values.
    virtual void RemoteVariablesUpdated() = 0;

    /// Calls RemoteVariablesUpdated on every RemotelyTuned of the active and persistent scenes.
    static void NotifyAll();
};

} // namespace game
