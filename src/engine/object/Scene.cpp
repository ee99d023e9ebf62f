/*
 * Keeps a scene's list of root pointers: lookup by name skips roots being destroyed, and adding a
 * listed root or removing an unlisted one changes nothing.
 */
#include "engine/object/Scene.h"

#include <algorithm>

#include "engine/object/GameObject.h"

namespace engine {

GameObject* Scene::FindRoot(std::string_view rootName) const {
    for (GameObject* root : roots)
        if (!root->IsDestroying() && root->Name() == rootName) return root;
    return nullptr;
}

void Scene::AddRoot(GameObject* object) {
    if (std::find(roots.begin(), roots.end(), object) == roots.end()) roots.push_back(object);
}

void Scene::RemoveRoot(GameObject* object) { std::erase(roots, object); }

} // namespace engine
