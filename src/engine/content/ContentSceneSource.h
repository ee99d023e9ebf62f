#pragma once
// Scenes from content: the scene "Main" is the resource "scenes/Main" (the file
// content/scenes/Main.json), {"objects": [node, node, ...]} with nodes as in
// Templates.h ("base" allowed). Prepare reads, applies the bases and checks the
// scene; Build makes its root objects in the new scene with every hook deferred
// (the SceneManager runs them after Build).
#include <memory>
#include <string>
#include <string_view>

#include "engine/object/SceneManager.h"

namespace engine {

class Templates;

class ContentSceneSource final : public SceneSource {
public:
    explicit ContentSceneSource(Templates& templates) : templates(templates) {}

    /// "scenes/<name>".
    static std::string ResourcePath(std::string_view sceneName);

    /// Null (logged) when the scene is missing, malformed or a base fails.
    std::shared_ptr<const void> Prepare(std::string_view sceneName) override;
    /// `scene` must be the active scene (the SceneManager makes it so before Build).
    void Build(const std::shared_ptr<const void>& prepared, Scene& scene) override;

private:
    Templates& templates;
};

} // namespace engine
