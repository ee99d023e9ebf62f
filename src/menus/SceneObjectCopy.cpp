/*
 * Rebuilds an object from its description in the active scene's file instead of cloning the live
 * one. The live original supplies only the names on its path; the JSON node found there is copied
 * and instantiated.
 */
#include "menus/SceneObjectCopy.h"

#include <string>
#include <vector>

#include "engine/content/ContentSceneSource.h"
#include "engine/content/Json.h"
#include "engine/content/ResourceIndex.h"
#include "engine/content/Templates.h"
#include "engine/loop/Engine.h"
#include "engine/object/GameObject.h"

namespace game {

namespace {
// The first match wins, and the result points into the list, so it lasts only as long as the
// document.
const engine::Json* Named(const engine::Json& list, const std::string& name) {
    if (!list.is_array()) return nullptr;
    for (const engine::Json& node : list)
        if (node.is_object() && node.value("name", std::string()) == name) return &node;
    return nullptr;
}
} // namespace

engine::GameObject* CopySceneObject(const engine::GameObject& original, engine::GameObject* parent) {
    engine::Templates* templates = engine::Templates::Current();
    engine::Engine* running = engine::Engine::Current();
    if (!templates || !running) return nullptr;
    const std::string resource = engine::ContentSceneSource::ResourcePath(running->Scenes().ActiveScene().Name());
    const engine::Json* document = templates->Index().LoadJson(resource);
    if (!document || !document->is_object() || !document->contains("objects")) return nullptr;

    std::vector<const std::string*> names;
    for (const engine::GameObject* at = &original; at; at = at->Parent()) names.push_back(&at->Name());
    const engine::Json* node = Named((*document)["objects"], *names.back());
    // Names were gathered leaf first: for Canvas/Map/Dot they are Dot, Map, Canvas. Canvas is
    // looked up among the root objects, then this loop descends to Map and Dot, stopping at the
    // first miss.
    for (auto name = names.rbegin() + 1; node && name != names.rend(); ++name) {
        auto children = node->find("children");
        node = children == node->end() ? nullptr : Named(*children, **name);
    }
    if (!node) return nullptr;
    // Edited as a copy because the loaded document is const.
    engine::Json copy = *node;
    copy["active"] = true;
    return templates->InstantiateTree(copy, parent, resource);
}

} // namespace game
