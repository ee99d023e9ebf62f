#include "services/RemotelyTuned.h"

#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneManager.h"
#include "engine/loop/Engine.h"

namespace game {

void RemotelyTuned::NotifyAll() {
    engine::Engine* running = engine::Engine::Current();
    if (!running) return;
    std::vector<engine::Handle<RemotelyTuned>> listeners;
    for (engine::Scene* scene : {&running->Scenes().ActiveScene(), &running->Scenes().PersistentScene()})
        for (engine::GameObject* root : scene->Roots())
            for (RemotelyTuned* tuned : root->GetComponentsInChildren<RemotelyTuned>(true)) listeners.emplace_back(tuned);
    // A listener may switch objects on or off; each is called through its handle.
    for (auto& tuned : listeners)
        if (tuned) tuned->RemoteVariablesUpdated();
}

} // namespace game
