#pragma once
// Starts its skeleton's track 0 `offset` seconds in, when it starts, so copies of a
// figure placed together do not move in step.
#include "engine/object/Component.h"

namespace engine { class TypeRegistry; }

namespace game {

class RigAnimationOffset : public engine::Component {
public:
    float offset = 0.0f; ///< seconds

    void Start() override;
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
