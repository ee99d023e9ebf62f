/*
 * Loads scenes from JSON resources in two steps. Prepare reads the document, checks its shape and
 * expands each object through the templates into a PreparedScene; Build hands those finished nodes
 * back to the templates to create the objects. The checks thus come before Build touches a scene,
 * and a null result from Prepare means there is nothing to build.
 */
#include "engine/content/ContentSceneSource.h"

#include <cassert>

#include "engine/content/Json.h"
#include "engine/content/ResourceIndex.h"
#include "engine/content/Templates.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Log.h"

namespace engine {

namespace {
struct PreparedScene {
    std::string resource;
    Json objects; // array of nodes, bases applied
};
} // namespace

std::string ContentSceneSource::ResourcePath(std::string_view sceneName) { return "scenes/" + std::string(sceneName); }

std::shared_ptr<const void> ContentSceneSource::Prepare(std::string_view sceneName) {
    const std::string resource = ResourcePath(sceneName);
    ResourceIndex& index = templates.Index();
    const Json* document = index.LoadJson(resource);
    if (!document) {
        // A malformed file was reported by the index.
        if (!index.FilePath(resource, {"json"})) Log::Error("Scene ", resource, ": no such resource");
        return nullptr;
    }
    if (!document->is_object()) {
        Log::Error("Scene ", resource, ": not a JSON object");
        return nullptr;
    }
    for (auto it = document->begin(); it != document->end(); ++it)
        if (it.key() != "objects") Log::Warning("Scene ", resource, ": unknown member \"", it.key(), "\" skipped");
    auto scene = std::make_shared<PreparedScene>();
    scene->resource = resource;
    scene->objects = Json::array();
    auto objects = document->find("objects");
    if (objects == document->end()) return scene; // an empty scene
    if (!objects->is_array()) {
        Log::Error("Scene ", resource, ": \"objects\" must be a list (", objects->type_name(), ")");
        return nullptr;
    }
    for (size_t i = 0; i < objects->size(); ++i) {
        const Json& node = (*objects)[i];
        if (!node.is_object()) {
            Log::Error("Scene ", resource, ": object ", i, " is not a JSON object");
            return nullptr;
        }
        std::optional<Json> expanded = templates.Expand(node, resource);
        // One object that cannot be expanded drops the whole scene, so a partial list is never
        // returned.
        if (!expanded) return nullptr;
        scene->objects.push_back(std::move(*expanded));
    }
    return scene;
}

void ContentSceneSource::Build(const std::shared_ptr<const void>& prepared, Scene& scene) {
    // BuildScene gets no scene argument, so `scene` has to be the engine's active one already.
    assert(prepared && Engine::Current() && &Engine::Current()->Scenes().ActiveScene() == &scene);
    (void)scene;
    // The cast is unchecked: `prepared` must come from Prepare, which hides the type behind a void
    // pointer.
    const auto& data = *static_cast<const PreparedScene*>(prepared.get());
    templates.BuildScene(data.objects, data.resource);
}

} // namespace engine
