/*
 * Delivers each tuning update to the components that follow it. Creation, a global notice and a
 * scene notice all end in Deliver, which compares the process-wide update count with the number
 * the component last heard. The routes may therefore overlap without telling a component twice.
 */
#include "services/RemotelyTuned.h"

#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneManager.h"
#include "engine/loop/Engine.h"
#include "services/RemoteTuningVariables.h"

namespace game {

namespace {

// Gathers handles before anyone is called, so a listener that changes the object tree cannot
// disturb the walk over it.
void Collect(engine::Scene& scene, std::vector<engine::Handle<RemotelyTuned>>& into) {
    for (engine::GameObject* root : scene.Roots())
        for (RemotelyTuned* tuned : root->GetComponentsInChildren<RemotelyTuned>(true)) into.emplace_back(tuned);
}

// A listener may switch objects on or off or destroy them; each is called through its handle.
void Tell(std::vector<engine::Handle<RemotelyTuned>>& listeners, void (*deliver)(RemotelyTuned&)) {
    for (auto& tuned : listeners)
        if (tuned) deliver(*tuned);
}

} // namespace

void RemotelyTuned::Deliver() {
    const uint64_t update = RemoteTuningVariables::Updates();
    if (update == 0 || update == toldUpdate) return;
    // Recorded before the call, so a notice raised from inside RemoteVariablesUpdated does not
    // tell this component again. A component at 1 when the count is 3 gets one call and moves to
    // 3.
    toldUpdate = update;
    RemoteVariablesUpdated();
}

void RemotelyTuned::OnCreate() { Deliver(); }

void RemotelyTuned::NotifyAll() {
    engine::Engine* running = engine::Engine::Current();
    if (!running) return;
    std::vector<engine::Handle<RemotelyTuned>> listeners;
    Collect(running->Scenes().ActiveScene(), listeners);
    Collect(running->Scenes().PersistentScene(), listeners);
    Tell(listeners, [](RemotelyTuned& tuned) { tuned.Deliver(); });
}

void RemotelyTuned::NotifyScene(engine::Scene& scene) {
    std::vector<engine::Handle<RemotelyTuned>> listeners;
    Collect(scene, listeners);
    Tell(listeners, [](RemotelyTuned& tuned) { tuned.Deliver(); });
}

} // namespace game
