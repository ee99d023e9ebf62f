#pragma once
// The screen logger: a persistent component that writes one debug line for every
// scene that is loaded. Its presence also tells the version label whether to show.
#include <string>

#include "engine/object/PersistentSingleton.h"

namespace engine {
class Scene;
class TypeRegistry;
} // namespace engine

namespace game {

class GoogleAnalyticsKorrath : public engine::PersistentSingleton<GoogleAnalyticsKorrath> {
public:
    /// The label of a loaded scene: its name, except that "Game" tells the mode apart.
    static std::string SceneLabel(const engine::Scene& scene);

    static void Register(engine::TypeRegistry& registry);

protected:
    void OnSingletonCreate() override;
};

} // namespace game
