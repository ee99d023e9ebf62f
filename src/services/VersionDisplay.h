#pragma once
// The version label: "v " and the application's version in its child text. On the
// very first main-menu visit the services are made in the same frame, after this
// label started, so it removes itself when no screen logger exists yet.
#include "engine/object/Component.h"

namespace engine { class TypeRegistry; }

namespace game {

class VersionDisplay : public engine::Component {
public:
    void Start() override;
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
